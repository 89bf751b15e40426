/*
 * Holds the form list registered for the skin broadcast, not owned, null until set.
 */
#include "skin/bsSkinMessages.h"

namespace {

TSkinFormList* RegisteredFormList = nullptr;

}  // namespace

void SetSkinFormList(TSkinFormList* formList)
{
  RegisteredFormList = formList;
}

TSkinFormList* SkinFormList()
{
  return RegisteredFormList;
}
