#include "skin/bsSkinMessages.h"

namespace {

TSkinFormListProvider& Provider()
{
  static TSkinFormListProvider provider;
  return provider;
}

}  // namespace

void SetSkinFormListProvider(TSkinFormListProvider provider)
{
  Provider() = std::move(provider);
}

std::vector<TSkinMessageTarget*> SkinFormList()
{
  const TSkinFormListProvider& provider = Provider();
  return provider ? provider() : std::vector<TSkinMessageTarget*>{};
}
