/*
 * Class tests and name lists walk the TExceptionClass parent links from the dynamic class to the
 * root "Exception", whose metaclass has no parent; Abort raises EAbort for silent cancellation.
 */
#include "base/Exception.h"

bool TExceptionClass::InheritsFrom(std::string_view name) const
{
  for (const TExceptionClass* c = this; c != nullptr; c = c->Parent)
    if (name == c->Name)
      return true;
  return false;
}

const TExceptionClass& Exception::StaticClass()
{
  static const TExceptionClass metaclass{"Exception", nullptr};
  return metaclass;
}

std::vector<std::string> Exception::ClassNames() const
{
  std::vector<std::string> names;
  for (const TExceptionClass* c = &ClassType(); c != nullptr; c = c->Parent)
    names.emplace_back(c->Name);
  return names;
}

void Abort()
{
  throw EAbort("Operation aborted");
}
