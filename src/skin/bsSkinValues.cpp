/*
 * Parses and prints the text forms the skin description uses for rects, points, font styles and
 * named enumerations, and implements the two field visitors that apply them to one INI section.
 * TbsIniFieldReader looks each key up in a section found once at construction and falls back to
 * the visited default. TbsIniFieldWriter ignores defaults and writes every key. ReadIndexedEntries
 * collects numbered list entries, and EraseIniSection rewrites the whole text without one section
 * so a save can start from an empty section.
 */
#include "skin/bsSkinValues.h"

#include <climits>
#include <vector>

#include "base/Exception.h"
#include "base/IniFile.h"
#include "base/StrUtils.h"
#include "base/StringList.h"

namespace {

// The position of each name is its enum value, so these arrays and the counts passed to the
// TbsEnumeration records below must stay in step.
const char* const InactiveEffectNames[] = {"iebrightness", "iedarkness",  "iegrayscale",
                                           "ienoise",      "iesplitblur", "ieinvert"};
const char* const MorphKindNames[] = {"mkdefault",   "mkgradient",   "mkleftgradient", "mkrightgradient",
                                      "mkleftslide", "mkrightslide", "mkpush"};
const char* const ButtonCommandNames[] = {"cmclose",   "cmmaximize", "cmminimize",      "cmsysmenu",
                                          "cmdefault", "cmrollup",   "cmminimizetotray"};
const char* const AlignmentNames[] = {"taleftjustify", "tarightjustify", "tacenter"};

[[noreturn]] void RaiseNotAnInteger(const std::string& text)
{
  throw EConvertError("'" + text + "' is not a valid integer value");
}

// One rect or point field: its digits only, as a non-negative number.
int ParseDigitsField(std::string_view field)
{
  // Accumulating in long long and checking after each digit keeps the value at most 10*INT_MAX+9,
  // so the multiplication never overflows. For example, "2147483648" passes INT_MAX at its last
  // digit and throws naming "2147483648".
  long long value = 0;
  bool anyDigit = false;
  for (char c : field) {
    if (c < '0' || c > '9')
      continue;
    anyDigit = true;
    value = value * 10 + (c - '0');
    if (value > INT_MAX) {
      // The message names every digit of the field, not only those read so far. So "99999999999x1"
      // overflows at its tenth digit but names "999999999991".
      std::string digits;
      for (char d : field)
        if (d >= '0' && d <= '9')
          digits += d;
      RaiseNotAnInteger(digits);
    }
  }
  if (!anyDigit)
    RaiseNotAnInteger("");
  return static_cast<int>(value);
}

// The first `count` numbers of a comma-separated value, into `numbers`.
void ParseNumberFields(std::string_view text, int* numbers, size_t count)
{
  // After the last field, start is set one past the end, which makes the next iteration raise. For
  // "1,2,3" and a count of 4, the fields are 1, 2 and 3, then start is 6, past size 5. A trailing
  // comma, as in "1,2,3,", instead gives an empty fourth field, which raises the same message from
  // ParseDigitsField.
  size_t start = 0;
  for (size_t i = 0; i < count; ++i) {
    if (start > text.size())
      RaiseNotAnInteger("");  // too few fields
    const size_t comma = text.find(',', start);
    const size_t end = comma == std::string_view::npos ? text.size() : comma;
    numbers[i] = ParseDigitsField(text.substr(start, end - start));
    start = comma == std::string_view::npos ? text.size() + 1 : comma + 1;
  }
}

struct TFontStyleWord {
  const char* Word;
  TFontStyle Style;
};
const TFontStyleWord FontStyleWords[] = {
    {"fsbold", fsBold}, {"fsitalic", fsItalic}, {"fsunderline", fsUnderline}, {"fsstrikeout", fsStrikeOut}};

}  // namespace

// Both trailing values are enum values used as indexes into the names. For commands, a missing key
// reads "cmdefault" and unknown text gives cmMinimizeToTray. For inactive effects, a missing key
// gives ieBrightness and unknown text gives ieGrayScale.
const TbsEnumeration bsInactiveEffectNames{InactiveEffectNames, 6, ieBrightness, ieGrayScale};
const TbsEnumeration bsMorphKindNames{MorphKindNames, 7, mkDefault, mkDefault};
const TbsEnumeration bsButtonCommandNames{ButtonCommandNames, 7, cmDefault, cmMinimizeToTray};
const TbsEnumeration bsAlignmentNames{AlignmentNames, 3, taCenter, taRightJustify};

TRect ParseSkinRect(const std::string& text)
{
  int n[4];
  ParseNumberFields(text, n, 4);
  return {n[0], n[1], n[2], n[3]};
}

TPoint ParseSkinPoint(const std::string& text)
{
  int n[2];
  ParseNumberFields(text, n, 2);
  return {n[0], n[1]};
}

std::string SkinRectToText(const TRect& rect)
{
  return IntToStr(rect.Left) + "," + IntToStr(rect.Top) + "," + IntToStr(rect.Right) + "," +
         IntToStr(rect.Bottom);
}

std::string SkinPointToText(const TPoint& point)
{
  return IntToStr(point.X) + "," + IntToStr(point.Y);
}

TFontStyles ParseSkinFontStyle(const std::string& text)
{
  TFontStyles style = 0;
  // This is a substring search, so "fsbold fsitalic" and "fsboldfsitalic" both give bold and
  // italic, while "FSBOLD" gives no style at all.
  for (const TFontStyleWord& w : FontStyleWords)
    if (text.find(w.Word) != std::string::npos)
      style |= w.Style;
  return style;
}

std::string SkinFontStyleToText(TFontStyles style)
{
  std::string text;
  // Words go out in table order, so "fsunderline,fsbold" is saved back as "fsbold,fsunderline".
  for (const TFontStyleWord& w : FontStyleWords)
    if ((style & w.Style) != 0)
      text += (text.empty() ? "" : ",") + std::string(w.Word);
  return text;
}

uint8_t ParseSkinEnumeration(const TbsEnumeration& enumeration, const std::string& text)
{
  // The matching index is the value, so "mkpush" in bsMorphKindNames gives 6.
  for (int i = 0; i < enumeration.Count; ++i)
    if (text == enumeration.Names[i])
      return static_cast<uint8_t>(i);
  return enumeration.OtherValue;
}

std::string SkinEnumerationToText(const TbsEnumeration& enumeration, uint8_t value)
{
  // A value outside the table is written as the OtherValue name, so reading it back yields
  // OtherValue.
  if (value < enumeration.Count)
    return enumeration.Names[value];
  return enumeration.Names[enumeration.OtherValue];
}

std::map<int, std::string> ReadIndexedEntries(const TMemIniFile& ini, const std::string& section,
                                              const std::string& countKey)
{
  std::map<int, std::string> entries;
  const int count = ini.ReadInteger(section, countKey, 0);
  // A missing, non-numeric or non-positive count means an empty list, even if numbered keys exist.
  if (count <= 0)
    return entries;
  for (const auto& [key, value] : ini.SectionEntries(section)) {
    // Only the decimal spelling of an index names it: no sign, no leading
    // zero, no blank.
    if (key.empty() || key.size() > 10 || (key.size() > 1 && key[0] == '0'))
      continue;
    int64_t index = 0;
    bool digits = true;
    for (char c : key) {
      if (c < '0' || c > '9') {
        digits = false;
        break;
      }
      index = index * 10 + (c - '0');
    }
    // The check index < count keeps the cast within int. With count 3 and keys "0", "2", "02", "5"
    // and "x", the result is {0, 2}. try_emplace keeps the first of duplicate keys.
    if (digits && index < count)
      entries.try_emplace(static_cast<int>(index), value);
  }
  return entries;
}

// ---------------------------------------------------------------------------

TbsIniFieldReader::TbsIniFieldReader(const TMemIniFile& ini, std::string section)
    : FIni(ini), FSection(std::move(section)), FSectionIndex(ini.SectionIndex(FSection))
{
}

// A record reads dozens of keys from its section: the section is found
// once, and keys are looked up without building strings.
const std::string* TbsIniFieldReader::Find(const char* key) const
{
  return FIni.FindValue(FSectionIndex, key);
}

void TbsIniFieldReader::Text(const char*, const char* key, std::string& value, const char* defaultValue)
{
  if (key == nullptr)
    return;  // the record's name, set at creation
  const std::string* found = Find(key);
  // Only a missing key gives defaultValue; a key that is present with an empty value stays empty.
  value = found != nullptr ? *found : std::string(defaultValue);
}

void TbsIniFieldReader::Integer(const char*, const char* key, int& value, int defaultValue)
{
  const std::string* found = Find(key);
  // A key that is present but whose text is not an integer also gives the default.
  if (found == nullptr || !TMemIniFile::ParseInteger(*found, value))
    value = defaultValue;
}

void TbsIniFieldReader::Color(const char* field, const char* key, TColor& value, TColor defaultValue)
{
  int number = 0;
  Integer(field, key, number, static_cast<int>(defaultValue));
  value = static_cast<TColor>(number);
}

void TbsIniFieldReader::Boolean(const char* field, const char* key, bool& value)
{
  int number = 0;
  Integer(field, key, number, 0);
  // Only 1 is true: "2", "-1" or "true" all read as false, and the writer stores 1 or 0.
  value = number == 1;
}

// A rect or point that does not parse stops the load; its message says
// which section and key it comes from.
void TbsIniFieldReader::Rect(const char*, const char* key, TRect& value)
{
  const std::string* found = Find(key);
  try {
    // A missing key gives a default TRect without error. Only text that is present but malformed
    // raises, and it is rethrown as, for example, "[caption] textrect: '' is not a valid integer
    // value".
    value = found != nullptr ? ParseSkinRect(*found) : TRect{};
  } catch (const EConvertError& e) {
    throw EConvertError(Format("[%s] %s: %s", FSection.c_str(), key, e.Message().c_str()));
  }
}

void TbsIniFieldReader::Point(const char*, const char* key, TPoint& value)
{
  const std::string* found = Find(key);
  try {
    value = found != nullptr ? ParseSkinPoint(*found) : TPoint{};
  } catch (const EConvertError& e) {
    throw EConvertError(Format("[%s] %s: %s", FSection.c_str(), key, e.Message().c_str()));
  }
}

void TbsIniFieldReader::FontStyle(const char*, const char* key, TFontStyles& value)
{
  const std::string* found = Find(key);
  // A missing key gives no styles, and text holding none of the four words gives no styles as
  // well.
  value = found != nullptr ? ParseSkinFontStyle(*found) : 0;
}

void TbsIniFieldReader::Enumeration(const char*, const char* key, uint8_t& value,
                                    const TbsEnumeration& enumeration)
{
  const std::string* found = Find(key);
  // A missing key is parsed as the name at MissingValue, which maps back to MissingValue because
  // that name is in the table.
  value = ParseSkinEnumeration(enumeration,
                               found != nullptr ? *found : std::string(enumeration.Names[enumeration.MissingValue]));
}

// ---------------------------------------------------------------------------

void TbsIniFieldWriter::Text(const char*, const char* key, std::string& value, const char*)
{
  if (key != nullptr)
    FIni.WriteString(FSection, key, value);
}

void TbsIniFieldWriter::Integer(const char*, const char* key, int& value, int)
{
  // Defaults are ignored, so every key is written even when it equals its default, and a saved
  // section lists all keys.
  FIni.WriteInteger(FSection, key, value);
}

void TbsIniFieldWriter::Color(const char*, const char* key, TColor& value, TColor)
{
  FIni.WriteInteger(FSection, key, static_cast<int>(value));
}

void TbsIniFieldWriter::Boolean(const char*, const char* key, bool& value)
{
  FIni.WriteInteger(FSection, key, value ? 1 : 0);
}

void TbsIniFieldWriter::Rect(const char*, const char* key, TRect& value)
{
  FIni.WriteString(FSection, key, SkinRectToText(value));
}

void TbsIniFieldWriter::Point(const char*, const char* key, TPoint& value)
{
  FIni.WriteString(FSection, key, SkinPointToText(value));
}

void TbsIniFieldWriter::FontStyle(const char*, const char* key, TFontStyles& value)
{
  FIni.WriteString(FSection, key, SkinFontStyleToText(value));
}

void TbsIniFieldWriter::Enumeration(const char*, const char* key, uint8_t& value,
                                    const TbsEnumeration& enumeration)
{
  FIni.WriteString(FSection, key, SkinEnumerationToText(enumeration, value));
}

void EraseIniSection(TMemIniFile& ini, const std::string& section)
{
  // The reader offers no way to drop a section, so rebuild it from its text
  // without the lines of that section.
  TStringList lines;
  // Lines before the first header are kept, since skipping starts false. Each header line resets
  // skipping, so keeping resumes at the next section with another name. For example, "[ Caption ]"
  // and all lines up to the next header are dropped for section "caption". Kept lines are copied
  // untrimmed.
  ini.GetStrings(lines);
  TStringList kept;
  bool skipping = false;
  for (const std::string& raw : lines) {
    const std::string line = Trim(raw);
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
      skipping = SameText(Trim(line.substr(1, line.size() - 2)), section);
    if (!skipping)
      kept.Add(raw);
  }
  ini.SetStrings(kept);
}
