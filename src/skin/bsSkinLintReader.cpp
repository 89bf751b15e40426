/*
 * Implements the lint's field reader. Each visitor call looks up its key through Raw, which
 * records the field's key, the lower-cased key and whether the section gives it. The call then
 * parses the raw text with the loader's own parsers and reports, through FReport, every value that
 * fails, is cut short or reads differently from how it is written. Each call also stores the value
 * the record ends up with in the shared TbsLintFields, so later checks can find rects, points,
 * numbers and texts by field name.
 */
#include "skin/bsSkinLintReader.h"

#include <algorithm>

#include "base/Exception.h"
#include "base/IniFile.h"
#include "skin/bsUtils.h"

namespace {

// Text with more than the digits, commas and blanks the rect and point reader
// keeps: signs and letters are silently dropped.
bool HasDroppedCharacters(const std::string& text)
{
  // Tabs count as blanks too. Any other character, such as the '-' in '-5,0,10,10', makes this
  // true.
  return std::any_of(text.begin(), text.end(), [](char c) {
    return !(c >= '0' && c <= '9') && c != ',' && c != ' ' && c != '\t';
  });
}

int FieldCount(const std::string& text)
{
  // Counts commas, not numbers: '1,2,3,4,5' gives 5, and an empty text gives 1.
  return static_cast<int>(std::count(text.begin(), text.end(), ',')) + 1;
}

}  // namespace

std::string LintRectText(const TRect& r)
{
  return Format("%d,%d,%d,%d", r.Left, r.Top, r.Right, r.Bottom);
}

TbsLintFieldReader::TbsLintFieldReader(TbsLintReport report, const TMemIniFile& ini, std::string section,
                                       TbsLintFields& fields)
    : FReport(std::move(report)), FIni(ini), FSection(std::move(section)), FSectionIndex(ini.SectionIndex(FSection)),
      FFields(fields)
{
}

void TbsLintFieldReader::Error(const char* key, const std::string& message)
{
  FReport(TbsLintLevel::Error, FSection, key, message);
}

void TbsLintFieldReader::Warning(const char* key, const std::string& message)
{
  FReport(TbsLintLevel::Warning, FSection, key, message);
}

const std::string* TbsLintFieldReader::Raw(const char* field, const char* key)
{
  // Recorded before the lookup, so a key counts as read even when the section lacks it. ReadKeys
  // holds lower case so keys can be compared without regard to case.
  FFields.KeyOf[field] = key;
  FFields.ReadKeys.insert(LowerCase(key));
  const std::string* raw = FIni.FindValue(FSectionIndex, key);
  if (raw != nullptr)
    FFields.Present.insert(field);
  return raw;
}

bool TbsLintFieldReader::ParseNumber(const char* key, const std::string& raw, int& value, int defaultValue)
{
  if (TMemIniFile::ParseInteger(raw, value))
    return true;
  // Reading goes on after the error with the default. Integer ignores the false result because
  // value already holds the default.
  Error(key, Format("'%s' is not a number; the default %d is used", raw.c_str(), defaultValue));
  value = defaultValue;
  return false;
}

void TbsLintFieldReader::Text(const char* field, const char* key, std::string& value, const char* defaultValue)
{
  // A null key means the record has no key for this field: nothing is read, recorded or stored,
  // and value keeps what it had.
  if (key == nullptr)
    return;
  const std::string* raw = Raw(field, key);
  value = raw != nullptr ? *raw : std::string(defaultValue);
  FFields.Texts[field] = value;
}

void TbsLintFieldReader::Integer(const char* field, const char* key, int& value, int defaultValue)
{
  const std::string* raw = Raw(field, key);
  // Set first, so an absent key and an unparsable one both end at defaultValue.
  value = defaultValue;
  if (raw != nullptr)
    ParseNumber(key, *raw, value, defaultValue);
  FFields.Numbers[field] = value;
}

namespace {

// True when text is prefix followed by exactly six hexadecimal digits.
bool SixHexDigitsAfter(const std::string& text, const char* prefix)
{
  const size_t start = std::string_view(prefix).size();
  // Only the text's prefix is lowered, so '0X' matches "0x"; prefix itself must be written in
  // lower case.
  if (text.size() != start + 6 || LowerCase(text.substr(0, start)) != prefix)
    return false;
  return text.find_first_not_of("0123456789abcdefABCDEF", start) == std::string::npos;
}

// The skin's colour value (0x00BBGGRR) of the HTML colour RRGGBB.
int FromHtmlOrder(const std::string& digits)
{
  // For "FF8000", rgb is 0xFF8000; swapping the outer bytes gives 0x0080FF, the same colour in
  // blue, green, red order.
  const int rgb = static_cast<int>(std::stoul(digits, nullptr, 16));
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

}  // namespace

void TbsLintFieldReader::Color(const char* field, const char* key, TColor& value, TColor defaultValue)
{
  const std::string* raw = Raw(field, key);
  int number = static_cast<int>(defaultValue);
  if (raw != nullptr) {
    // A text such as '#FF8000' does not parse as an integer and lands here. The error then adds
    // the value that HTML colour has in the skin's order.
    if (!TMemIniFile::ParseInteger(*raw, number)) {
      number = static_cast<int>(defaultValue);
      std::string message = Format("'%s' is not a colour; the default %d is used. A colour is the number "
                                   "0x00BBGGRR (blue, green, red), written in decimal or after 0x",
                                   raw->c_str(), number);
      if (SixHexDigitsAfter(*raw, "#")) {
        const int colour = FromHtmlOrder(raw->substr(1));
        message += Format("; %s is %d (0x%06X)", raw->c_str(), colour, colour);
      }
      Error(key, message);
    } else if (SixHexDigitsAfter(*raw, "0x")) {
      Warning(key, Format("'%s' is read in the order blue, green, red, as #%06X; if the HTML colour #%s is meant, "
                          "write %d (0x%06X)",
                          raw->c_str(), ((number & 0xFF) << 16) | (number & 0xFF00) | ((number >> 16) & 0xFF),
                          UpperCase(raw->substr(2)).c_str(), FromHtmlOrder(raw->substr(2)),
                          FromHtmlOrder(raw->substr(2))));
    }
  }
  FFields.Numbers[field] = number;
  value = static_cast<TColor>(number);
}

void TbsLintFieldReader::Boolean(const char* field, const char* key, bool& value)
{
  const std::string* raw = Raw(field, key);
  int number = 0;
  // Anything but a parsed 0 or 1, such as '2' or 'true', is reported and read as false.
  if (raw != nullptr && (!TMemIniFile::ParseInteger(*raw, number) || (number != 0 && number != 1))) {
    Warning(key, Format("'%s' reads as false; only 1 is true", raw->c_str()));
    number = 0;
  }
  value = number == 1;
  FFields.Numbers[field] = value ? 1 : 0;
}

void TbsLintFieldReader::Rect(const char* field, const char* key, TRect& value)
{
  const std::string* raw = Raw(field, key);
  // Reset first so an absent key leaves the all-zero rect.
  value = TRect{};
  if (raw != nullptr) {
    try {
      value = ParseSkinRect(*raw);
      if (FieldCount(*raw) > 4)
        Warning(key, Format("'%s' has more than four numbers; the rest are ignored", raw->c_str()));
      if (HasDroppedCharacters(*raw))
        FReport(TbsLintLevel::Warning, FSection, key,
                      Format("'%s' reads as %s; signs and other characters are dropped", raw->c_str(),
                             LintRectText(value).c_str()));
      // The all-zero rect is how a rect that is not given reads, so it draws no warning. Only a
      // non-zero rect with no width or height is reported.
      if (IsNullRect(value) && value != TRect{})
        FReport(TbsLintLevel::Warning, FSection, key,
                      Format("%s has no width or height and counts as not given", LintRectText(value).c_str()));
    } catch (const Exception&) {
      Error(key, Format("'%s' is not a rect L,T,R,B; the skin does not load", raw->c_str()));
      value = TRect{};
      // Erased so later checks treat the field as not given instead of checking the zero rect.
      FFields.Present.erase(field);
    }
  }
  FFields.Rects[field] = value;
}

void TbsLintFieldReader::Point(const char* field, const char* key, TPoint& value)
{
  const std::string* raw = Raw(field, key);
  value = TPoint{};
  if (raw != nullptr) {
    try {
      value = ParseSkinPoint(*raw);
      if (FieldCount(*raw) > 2)
        Warning(key, Format("'%s' has more than two numbers; the rest are ignored", raw->c_str()));
      if (HasDroppedCharacters(*raw))
        FReport(TbsLintLevel::Warning, FSection, key,
                      Format("'%s' reads as %d,%d; signs and other characters are dropped", raw->c_str(), value.X,
                             value.Y));
    } catch (const Exception&) {
      Error(key, Format("'%s' is not a point X,Y; the skin does not load", raw->c_str()));
      value = TPoint{};
      FFields.Present.erase(field);
    }
  }
  FFields.Points[field] = value;
}

void TbsLintFieldReader::FontStyle(const char* field, const char* key, TFontStyles& value)
{
  const std::string* raw = Raw(field, key);
  // The loader's parser decides the style. The loop below only checks each comma-separated word,
  // case-sensitively, against the lower-case names.
  value = raw != nullptr ? ParseSkinFontStyle(*raw) : 0;
  if (raw == nullptr)
    return;
  static const std::set<std::string> words{"fsbold", "fsitalic", "fsunderline", "fsstrikeout"};
  size_t start = 0;
  // Using '<=' makes the text after the last comma get checked too. Empty words, as in
  // 'fsbold,,fsitalic' or an empty value, are skipped.
  while (start <= raw->size()) {
    size_t end = raw->find(',', start);
    if (end == std::string::npos)
      end = raw->size();
    const std::string word = Trim(raw->substr(start, end - start));
    if (!word.empty() && words.count(word) == 0)
      FReport(TbsLintLevel::Warning, FSection, key,
                    Format("'%s' is not a style word (fsbold, fsitalic, fsunderline, fsstrikeout, in lower case)",
                           word.c_str()));
    start = end + 1;
  }
}

void TbsLintFieldReader::Enumeration(const char* field, const char* key, uint8_t& value,
                                   const TbsEnumeration& enumeration)
{
  const std::string* raw = Raw(field, key);
  // A missing key gives MissingValue with no finding. A present one must match one of Names
  // exactly, case included.
  value = raw != nullptr ? ParseSkinEnumeration(enumeration, *raw) : enumeration.MissingValue;
  if (raw == nullptr)
    return;
  for (int i = 0; i < enumeration.Count; ++i)
    if (*raw == enumeration.Names[i])
      return;
  // The warning names Names[OtherValue] as the value the unknown word reads as.
  FReport(TbsLintLevel::Warning, FSection, key,
                Format("'%s' is not one of its words and reads as %s", raw->c_str(),
                       enumeration.Names[enumeration.OtherValue]));
}
