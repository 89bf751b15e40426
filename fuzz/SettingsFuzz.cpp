// Fuzz target for the reader of the wizard's configuration file
// (settings.dat): every field is taken from arbitrary text in record order,
// as loading does. A value is always a piece of the text as normalised.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/SettingsFile.h"
#include "base/StrUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string normalised = NormalizeLineBreaks(text);
  TSettingsReader reader(text);
  for (const char* name : SettingsFieldNames) {
    const std::string value = reader.ExtractField(name);
    if (value.size() > normalised.size() || normalised.find(value) == std::string::npos)
      std::abort();
  }
  return 0;
}
