#pragma once
// The INI reader of the skin description text.
//
// Rules: every line is trimmed; empty lines and lines starting with ";" are
// ignored; "[name]" starts a section (name trimmed); lines before the first
// section are ignored; "key=value" splits at the first "=" with both sides
// trimmed, a line without "=" is a key with an empty value. Section and key
// names match without regard to case. A missing key gives the default; a key
// present with an empty value gives "".

#include <string>
#include <vector>

class TStringList;

class TMemIniFile {
public:
  TMemIniFile() = default;
  explicit TMemIniFile(const TStringList& lines) { SetStrings(lines); }

  void SetStrings(const TStringList& lines);
  void Clear();

  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  // The first value of key in section (the first section of that name).
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;
  // Decimal, or hexadecimal after "0x"/"0X"; missing or unparsable gives the default.
  int ReadInteger(const std::string& section, const std::string& key, int defaultValue) const;
  // True only when the value reads as the integer 1.
  bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;

  std::vector<std::string> SectionNames() const;
  // The keys of a section in file order.
  std::vector<std::string> SectionKeys(const std::string& section) const;

  // Writing, used when saving a description: sets or adds key=value.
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

  std::vector<TSection> FSections;
};
