// Fuzz target for the profile reader of the branding file: every key the
// branding file uses is read from arbitrary text; a value found is never
// longer than 2047 characters and never holds a line break or a NUL.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/ProfileFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static const char* const keys[] = {
      "AppName",     "AfiliateID",  "BannerPath1", "BannerPath2", "BannerPath3", "BannerURL1",
      "BannerURL2",  "BannerURL3",  "Link1URL",    "Link2URL",    "Link3URL",    "Link4URL",
      "Link1Name",   "Link2Name",   "Link3Name",   "Link4Name",   "IconPath",    "",
  };
  const std::string missing = "\x01missing";
  for (const char* section : {"Settings", "", "a"})
    for (const char* key : keys) {
      const std::string value = ReadProfileString(text, section, key, missing);
      if (value == missing)
        continue;
      if (value.size() > 2047 || value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
        std::abort();
    }
  return 0;
}
