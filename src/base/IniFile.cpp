#include "base/IniFile.h"

#include "base/StrUtils.h"
#include "base/StringList.h"

void TMemIniFile::SetStrings(const TStringList& lines)
{
  Clear();
  TSection* current = nullptr;
  for (const std::string& raw : lines) {
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == ';')
      continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      current = &AddSection(Trim(std::string_view(line).substr(1, line.size() - 2)));
      continue;
    }
    if (current == nullptr)
      continue;
    const size_t equals = line.find('=');
    if (equals == std::string::npos)
      current->Entries.push_back({line, ""});
    else
      current->Entries.push_back({Trim(std::string_view(line).substr(0, equals)),
                                  Trim(std::string_view(line).substr(equals + 1))});
  }
}

void TMemIniFile::Clear()
{
  FSections.clear();
  FSectionIndex.clear();
}

TMemIniFile::TSection& TMemIniFile::AddSection(const std::string& name)
{
  FSectionIndex.emplace(UpperCase(name), FSections.size());
  FSections.push_back({name, {}});
  return FSections.back();
}

const TMemIniFile::TSection* TMemIniFile::FindSection(const std::string& name) const
{
  const auto found = FSectionIndex.find(UpperCase(name));
  return found == FSectionIndex.end() ? nullptr : &FSections[found->second];
}

const TMemIniFile::TEntry* TMemIniFile::FindEntry(const std::string& section, const std::string& key) const
{
  const TSection* found = FindSection(section);
  if (found == nullptr)
    return nullptr;
  for (const TEntry& entry : found->Entries)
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

int TMemIniFile::ReadInteger(const std::string& section, const std::string& key, int defaultValue) const
{
  const TEntry* entry = FindEntry(section, key);
  return entry ? StrToIntDef(entry->Value, defaultValue) : defaultValue;
}

bool TMemIniFile::ReadBool(const std::string& section, const std::string& key, bool defaultValue) const
{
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
  TSection& target = found ? FSections[static_cast<size_t>(found - FSections.data())] : AddSection(section);
  for (TEntry& entry : target.Entries)
    if (SameText(entry.Key, key)) {
      entry.Value = value;
      return;
    }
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
    lines.Add("[" + section.Name + "]");
    for (const TEntry& entry : section.Entries)
      lines.Add(entry.Key + "=" + entry.Value);
  }
}
