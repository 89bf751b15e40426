#pragma once
// The INI reader of the skin description text.
//
// Rules: every line is trimmed of blanks and control characters; empty
// lines and lines starting with ";" are ignored; a line starting with "["
// and ending with "]" starts a section (the name between them trimmed);
// lines before the first section are ignored; "key=value" splits at the
// first "=" with both sides trimmed, a line without "=" is a key with an
// empty value. Section and key names match without regard to ASCII case.
// A missing key gives the default; a key present with an empty value
// gives "". When a section name occurs twice, the first section counts;
// when a key occurs twice in it, the first line counts. Values are taken as
// they stand: no quotes are removed and nothing is unescaped.

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class TStringList;

class TMemIniFile {
public:
  TMemIniFile() = default;
  explicit TMemIniFile(const TStringList& lines) { SetStrings(lines); }

  void SetStrings(const TStringList& lines);
  // The same as SetStrings of the text's lines, without making them.
  void SetText(std::string_view text);
  void Clear();

  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  // The first value of key in section (the first section of that name).
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;
  // Decimal, or hexadecimal after "0x"/"0X" (hexadecimal may use all 32
  // bits); "$" and a bare "x" are not prefixes here. Missing or unparsable
  // gives the default.
  int ReadInteger(const std::string& section, const std::string& key, int defaultValue) const;
  // True only when the value reads as the integer 1; a missing or
  // unparsable value gives the default.
  bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;

  // For readers of many keys of one section: the section's position (-1
  // when there is none), and the first value of a key in it (null when
  // missing). Positions stay valid while the file is not cleared.
  int SectionIndex(const std::string& section) const;
  const std::string* FindValue(int sectionIndex, std::string_view key) const;
  // The integer form ReadInteger reads; false when the text is not one.
  static bool ParseInteger(const std::string& text, int& value);

  std::vector<std::string> SectionNames() const;
  // The keys of a section in file order.
  std::vector<std::string> SectionKeys(const std::string& section) const;
  // The key=value lines of a section in file order (duplicates included).
  std::vector<std::pair<std::string, std::string>> SectionEntries(const std::string& section) const;

  // Writing, used when saving a description: sets the first key=value of the
  // first section of that name, or adds the key (and the section) at the end.
  // WriteBool writes "1" or "0".
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int value);
  void WriteBool(const std::string& section, const std::string& key, bool value);
  // The text as lines: "[section]" then "key=value" lines, sections in order.
  void GetStrings(TStringList& lines) const;

private:
  struct TEntry {
    std::string Key;
    std::string Value;
  };
  struct TSection {
    std::string Name;
    std::vector<TEntry> Entries;
  };
  const TSection* FindSection(const std::string& name) const;
  const TEntry* FindEntry(const std::string& section, const std::string& key) const;
  static const TEntry* FindEntryIn(const TSection& section, std::string_view key);
  TSection& AddSection(const std::string& name);
  // One line of the text; `current` is the section lines go into.
  void AddLine(std::string_view line, TSection*& current);

  std::vector<TSection> FSections;
  // Upper-cased section name -> index of its first section in FSections.
  std::unordered_map<std::string, size_t> FSectionIndex;
};
