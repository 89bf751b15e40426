#pragma once
// The wizard's configuration file: 21 tagged records in a fixed order.
//
// A record is "<%%Name%%>" value "<%%/Name%%>" CR LF; values are written as
// they are, so a memo's line breaks sit inside its record. Reading searches
// the tags without regard to case, each search starting where the previous
// record ended, so records are found in the fixed order only.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "app/PageRender.h"

// The largest configuration file read or written: a real one holds a few
// kilobytes of text, a long sign-up form included.
inline constexpr int64_t MaxSettingsFileBytes = 1 << 20;

// The field names in record order.
extern const std::array<const char*, 21> SettingsFieldNames;

// The file's text for the given values (colours as #RRGGBB, sizes decimal).
std::string BuildSettingsText(const TPageSettings& settings);

// Writes the settings file, replacing the old one only once the new one is
// complete. Raises EFCreateError when it cannot be written, and without
// writing when its text would be larger than MaxSettingsFileBytes, which
// loading refuses.
void SaveSettingsFile(const std::string& fileName, const TPageSettings& settings);

// Takes values out of a settings text one record after another.
class TSettingsReader {
public:
  // The text's line breaks are normalised first (a NUL ends it).
  explicit TSettingsReader(const std::string& text);
  // The value between the first open tag at or after the current position
  // and the close tag after it; "" when either is missing. The position
  // moves past the open tag when found, and to the close tag when found.
  std::string ExtractTagValue(const std::string& openTag, const std::string& closeTag);
  // ExtractTagValue with the tags of a field name.
  std::string ExtractField(const std::string& name);

private:
  std::string FText;
  size_t FPosition = 0;
};

// Reads the settings file and hands each field's value, in record order, to
// apply(name, value) before taking the next one; an exception from apply
// ends the load there. Returns false, calling nothing, when the file does not
// exist; a file that cannot be opened, is not a regular file (a FIFO, a
// device) or is larger than MaxSettingsFileBytes raises EFOpenError before
// anything is applied.
bool LoadSettingsFile(const std::string& fileName,
                      const std::function<void(const std::string& name, const std::string& value)>& apply);
