/*
 * Looks up one value in profile text line by line without building a table. ReadProfileString
 * walks the lines, keeps track of whether the current section name matches, and returns the first
 * matching key's value after FinishValue has shaped it. GetPrivateProfileString only loads the
 * file's bytes and passes them on.
 */
#include "base/ProfileFile.h"

#include "base/Exception.h"
#include "base/FileUtils.h"
#include "base/StrUtils.h"

namespace {

// The value buffer of the platform's reader holds 2048 characters with its
// terminating NUL.
constexpr size_t MaxValueLength = 2047;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s)
{
  while (!s.empty() && IsBlank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back()))
    s.remove_suffix(1);
  return s;
}

// The value as the caller receives it: trimmed, cut at a NUL, unquoted and
// cut to the buffer length.
std::string FinishValue(std::string_view value)
{
  const size_t nul = value.find('\0');
  if (nul != std::string_view::npos)
    value = value.substr(0, nul);
  value = TrimBlanks(value);
  // Quotes come off only when the same quote character opens and closes a value of at least two
  // characters, so a lone " or the pair 'x" stays as written; e.g. `  "a b"  ` gives `a b`.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  // The cut to MaxValueLength comes last, after unquoting, so the removed quotes do not count
  // against the limit.
  return std::string(value.substr(0, MaxValueLength));
}

}  // namespace

std::string ReadProfileString(std::string_view text, const std::string& section, const std::string& key,
                              const std::string& defaultValue)
{
  // A UTF-8 byte-order mark is dropped first so it cannot become part of the first line.
  if (text.substr(0, 3) == "\xEF\xBB\xBF")
    text.remove_prefix(3);
  bool inSection = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos)
      end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // A CR followed directly by LF is one line end; any other CR or LF ends a line alone, so CR CR
    // gives an empty line, which is then skipped.
    pos = end + 1;
    if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n')
      ++pos;

    while (!line.empty() && IsBlank(line.front()))
      line.remove_prefix(1);
    if (line.empty() || line.front() == ';')
      continue;
    if (line.front() == '[') {
      const size_t close = line.find(']');
      // Without a ']' the name runs to the line's end, so "[Skin" names the section Skin.
      const std::string_view name = line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
      inSection = SameText(TrimBlanks(name), section);
      continue;
    }
    if (!inSection)
      continue;
    const size_t equals = line.find('=');
    const std::string_view name = TrimBlanks(line.substr(0, equals));
    if (!SameText(name, key))
      continue;
    // A matching key without '=' reads as an empty string, not the default; the scan stops at the
    // first match, even when it is in a later section of the same name.
    return equals == std::string_view::npos ? std::string() : FinishValue(line.substr(equals + 1));
  }
  return defaultValue;
}

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, const std::string& fileName)
{
  std::string text;
  try {
    text = ReadFileBytes(fileName);
  } catch (const EStreamError&) {
    return defaultValue;
  }
  return ReadProfileString(text, section, key, defaultValue);
}
