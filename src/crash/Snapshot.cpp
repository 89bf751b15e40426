/*
 * Matches a name against the error's class chain, ignoring case and surrounding blanks.
 */
#include "crash/Snapshot.h"

#include "base/StrUtils.h"

bool TCrashSnapshot::InheritsFrom(const std::string& name) const
{
  const std::string wanted = Trim(name);
  for (const std::string& className : ClassNames)
    if (SameText(Trim(className), wanted))
      return true;
  return false;
}
