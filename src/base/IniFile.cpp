/*
 * Parses INI-style text into an ordered list of sections, each an ordered list of key/value
 * entries. Sections are found through FSectionIndex, keyed by the upper-cased name. Keys are
 * matched with SameText by a linear scan. Every header line appends a section, but the index keeps
 * the first section of a given name, so lookups, writes and SectionNames see only that one, while
 * GetStrings writes them all. Integers follow a strict decimal or 0x-hexadecimal grammar, and a
 * value that does not fit it gives the default.
 */
#include "base/IniFile.h"

#include <cstdint>

#include "base/StrUtils.h"
#include "base/StringList.h"

namespace {

// Trim's rule (blanks and control characters off both ends) without a copy:
// a description has thousands of lines.
std::string_view TrimmedView(std::string_view s)
{
  size_t begin = 0;
  size_t end = s.size();
  // Every byte up to and including space counts as blank; the comparison is unsigned so bytes 128
  // and above are kept.
  while (begin < end && static_cast<unsigned char>(s[begin]) <= ' ')
    ++begin;
  while (end > begin && static_cast<unsigned char>(s[end - 1]) <= ' ')
    --end;
  return s.substr(begin, end - begin);
}

}  // namespace

void TMemIniFile::SetStrings(const TStringList& lines)
{
  // Clearing first makes a load replace the content rather than add to it.
  Clear();
  TSection* current = nullptr;
  for (const std::string& line : lines)
    AddLine(line, current);
}

void TMemIniFile::SetText(std::string_view text)
{
  Clear();
  TSection* current = nullptr;
  ForEachLine(text, [this, &current](std::string_view line) { AddLine(line, current); });
}

void TMemIniFile::AddLine(std::string_view raw, TSection*& current)
{
  const std::string_view line = TrimmedView(raw);
  // After trimming, a line starting with ';' is a comment and is dropped.
  if (line.empty() || line[0] == ';')
    return;
  // A header needs brackets at both ends of the trimmed line; "[]" makes a section with an empty
  // name.
  if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
    current = &AddSection(std::string(TrimmedView(line.substr(1, line.size() - 2))));
    return;
  }
  // Lines before the first header belong to no section and are dropped.
  if (current == nullptr)
    return;
  const size_t equals = line.find('=');
  // A line without '=' becomes a key with an empty value.
  if (equals == std::string_view::npos)
    current->Entries.push_back({std::string(line), ""});
  else
    current->Entries.push_back({std::string(TrimmedView(line.substr(0, equals))),
                                std::string(TrimmedView(line.substr(equals + 1)))});
}

void TMemIniFile::Clear()
{
  FSections.clear();
  FSectionIndex.clear();
}

TMemIniFile::TSection& TMemIniFile::AddSection(const std::string& name)
{
  // emplace leaves an existing entry alone, so after "[A]" and a later "[a]" the index still
  // points at the first; the second section's entries stay stored but no name lookup reaches them.
  FSectionIndex.emplace(UpperCase(name), FSections.size());
  FSections.push_back({name, {}});
  return FSections.back();
}

const TMemIniFile::TSection* TMemIniFile::FindSection(const std::string& name) const
{
  const int index = SectionIndex(name);
  return index < 0 ? nullptr : &FSections[static_cast<size_t>(index)];
}

const TMemIniFile::TEntry* TMemIniFile::FindEntry(const std::string& section, const std::string& key) const
{
  const TSection* found = FindSection(section);
  return found != nullptr ? FindEntryIn(*found, key) : nullptr;
}

const TMemIniFile::TEntry* TMemIniFile::FindEntryIn(const TSection& section, std::string_view key)
{
  // When a key repeats within a section, the first entry wins.
  for (const TEntry& entry : section.Entries)
    if (SameText(entry.Key, key))
      return &entry;
  return nullptr;
}

bool TMemIniFile::SectionExists(const std::string& section) const
{
  return FindSection(section) != nullptr;
}

bool TMemIniFile::ValueExists(const std::string& section, const std::string& key) const
{
  return FindEntry(section, key) != nullptr;
}

std::string TMemIniFile::ReadString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue) const
{
  const TEntry* entry = FindEntry(section, key);
  return entry ? entry->Value : defaultValue;
}

namespace {

// The description's integer form: an optional sign, then decimal digits or
// "0x"/"0X" and hexadecimal digits. Other prefixes ("$", a bare "x") are not
// part of it. Hexadecimal stands for a 32-bit pattern, so colours may use
// the top bit; decimal must fit a signed 32-bit number.
bool TryReadDescriptionInteger(const std::string& text, int& value)
{
  size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
    negative = text[pos] == '-';
    ++pos;
  }
  // A prefix needs both characters, and "0x" with nothing after it fails the check below.
  const bool hex = pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X');
  if (hex)
    pos += 2;
  if (pos >= text.size())
    return false;
  uint64_t magnitude = 0;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    unsigned digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<unsigned>(c - '0');
    else if (hex && c >= 'a' && c <= 'f')
      digit = static_cast<unsigned>(c - 'a' + 10);
    else if (hex && c >= 'A' && c <= 'F')
      digit = static_cast<unsigned>(c - 'A' + 10);
    else
      return false;
    magnitude = magnitude * (hex ? 16 : 10) + digit;
    // The check runs after each digit, so the magnitude never grows past 32 bits plus one digit
    // and cannot overflow 64 bits.
    if (magnitude > 0xFFFFFFFFu)
      return false;
  }
  if (hex) {
    uint32_t bits = static_cast<uint32_t>(magnitude);
    // The negation wraps within 32 bits: "-0x1" and "0xFFFFFFFF" both read as -1.
    if (negative)
      bits = 0u - bits;
    value = static_cast<int32_t>(bits);
    return true;
  }
  // A negative value may reach 2147483648, so "-2147483648" reads as the smallest int.
  if (magnitude > (negative ? 2147483648u : 2147483647u))
    return false;
  value = static_cast<int>(negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude));
  return true;
}

}  // namespace

bool TMemIniFile::ParseInteger(const std::string& text, int& value)
{
  return TryReadDescriptionInteger(text, value);
}

int TMemIniFile::SectionIndex(const std::string& section) const
{
  const auto found = FSectionIndex.find(UpperCase(section));
  return found == FSectionIndex.end() ? -1 : static_cast<int>(found->second);
}

const std::string* TMemIniFile::FindValue(int sectionIndex, std::string_view key) const
{
  if (sectionIndex < 0 || static_cast<size_t>(sectionIndex) >= FSections.size())
    return nullptr;
  const TEntry* entry = FindEntryIn(FSections[static_cast<size_t>(sectionIndex)], key);
  return entry != nullptr ? &entry->Value : nullptr;
}

int TMemIniFile::ReadInteger(const std::string& section, const std::string& key, int defaultValue) const
{
  const TEntry* entry = FindEntry(section, key);
  int value = 0;
  return entry && TryReadDescriptionInteger(entry->Value, value) ? value : defaultValue;
}

bool TMemIniFile::ReadBool(const std::string& section, const std::string& key, bool defaultValue) const
{
  // Only a stored 1 is true, so "2" reads as false; a missing or unreadable value gives the
  // default through 1 or 0.
  return ReadInteger(section, key, defaultValue ? 1 : 0) == 1;
}

std::vector<std::string> TMemIniFile::SectionNames() const
{
  std::vector<std::string> names;
  for (size_t i = 0; i < FSections.size(); ++i)
    if (FSectionIndex.at(UpperCase(FSections[i].Name)) == i)
      names.push_back(FSections[i].Name);
  return names;
}

std::vector<std::pair<std::string, std::string>> TMemIniFile::SectionEntries(const std::string& section) const
{
  std::vector<std::pair<std::string, std::string>> entries;
  if (const TSection* found = FindSection(section))
    for (const TEntry& entry : found->Entries)
      entries.emplace_back(entry.Key, entry.Value);
  return entries;
}

std::vector<std::string> TMemIniFile::SectionKeys(const std::string& section) const
{
  std::vector<std::string> keys;
  if (const TSection* found = FindSection(section))
    for (const TEntry& entry : found->Entries)
      keys.push_back(entry.Key);
  return keys;
}

void TMemIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
  const TSection* found = FindSection(section);
  // The pointer difference recovers the index, which gives a writable reference to the found
  // section.
  TSection& target = found ? FSections[static_cast<size_t>(found - FSections.data())] : AddSection(section);
  for (TEntry& entry : target.Entries)
    if (SameText(entry.Key, key)) {
      entry.Value = value;
      return;
    }
  // A new key keeps the caller's spelling and goes at the end of the section.
  target.Entries.push_back({key, value});
}

void TMemIniFile::WriteInteger(const std::string& section, const std::string& key, int value)
{
  WriteString(section, key, IntToStr(value));
}

void TMemIniFile::WriteBool(const std::string& section, const std::string& key, bool value)
{
  WriteString(section, key, value ? "1" : "0");
}

void TMemIniFile::GetStrings(TStringList& lines) const
{
  lines.Clear();
  for (const TSection& section : FSections) {
    // Every stored section is written, repeated names included; comments and lines outside any
    // section were dropped on load and do not come back.
    lines.Add("[" + section.Name + "]");
    for (const TEntry& entry : section.Entries)
      lines.Add(entry.Key + "=" + entry.Value);
  }
}
