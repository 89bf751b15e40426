// Fuzz target for the INI reader of the skin description: any text parses,
// every value reads, and the text written back parses to the same values.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/IniFile.h"
#include "base/StringList.h"

namespace {
void Check(bool condition)
{
  if (!condition)
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  TStringList lines;
  lines.SetText(std::string(reinterpret_cast<const char*>(data), size));
  const TMemIniFile ini(lines);

  TStringList written;
  ini.GetStrings(written);
  const TMemIniFile again(written);

  for (const std::string& section : ini.SectionNames()) {
    Check(again.SectionExists(section));
    for (const std::string& key : ini.SectionKeys(section)) {
      const std::string value = ini.ReadString(section, key, "\x01missing");
      Check(value != "\x01missing");
      Check(again.ReadString(section, key, "\x01missing") == value);
      Check(ini.ReadInteger(section, key, 12345) == again.ReadInteger(section, key, 12345));
      Check(ini.ReadBool(section, key, false) == again.ReadBool(section, key, false));
    }
  }
  Check(ini.SectionNames() == again.SectionNames());
  return 0;
}
