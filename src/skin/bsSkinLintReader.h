#pragma once
// The lint's reading of one record section: the record's own field list
// (VisitFields) walked with a reader that reports every value the loader
// would reject, ignore or read differently from how it is written.

#include <functional>
#include <map>
#include <set>
#include <string>

#include "base/StrUtils.h"
#include "skin/bsSkinLint.h"
#include "skin/bsSkinValues.h"

class TMemIniFile;

using TbsLintReport = std::function<void(TbsLintLevel level, const std::string& section, const std::string& key,
                                         const std::string& message)>;

// The values a record read, by field name, and which of them its section
// gave explicitly.
struct TbsLintFields {
  std::map<std::string, TRect> Rects;
  std::map<std::string, TPoint> Points;
  std::map<std::string, int> Numbers;  // integers, colours and booleans
  std::map<std::string, std::string> Texts;
  std::map<std::string, std::string> KeyOf;  // field -> key
  std::set<std::string> Present;             // fields whose key is in the section
  std::set<std::string> ReadKeys;            // lower-case keys the record reads

  bool Has(const std::string& field) const { return Present.count(field) != 0; }
  TRect Rect(const std::string& field) const
  {
    auto it = Rects.find(field);
    return it != Rects.end() ? it->second : TRect{};
  }
  TPoint Point(const std::string& field) const
  {
    auto it = Points.find(field);
    return it != Points.end() ? it->second : TPoint{};
  }
  int Number(const std::string& field, int otherwise = 0) const
  {
    auto it = Numbers.find(field);
    return it != Numbers.end() ? it->second : otherwise;
  }
  std::string Key(const std::string& field) const
  {
    auto it = KeyOf.find(field);
    return it != KeyOf.end() ? it->second : LowerCase(field);
  }
};

// Reads a record's keys as the loader does, but leniently: every value that
// the loader would reject, ignore or read differently from how it is written
// becomes a finding, and the record gets the value the loader would give it
// (or its default where the loader would stop).
class TbsLintFieldReader : public TbsSkinFieldVisitor {
public:
  TbsLintFieldReader(TbsLintReport report, const TMemIniFile& ini, std::string section, TbsLintFields& fields);

  void Text(const char* field, const char* key, std::string& value, const char* defaultValue) override;
  void Integer(const char* field, const char* key, int& value, int defaultValue) override;
  void Color(const char* field, const char* key, TColor& value, TColor defaultValue) override;
  void Boolean(const char* field, const char* key, bool& value) override;
  void Rect(const char* field, const char* key, TRect& value) override;
  void Point(const char* field, const char* key, TPoint& value) override;
  void FontStyle(const char* field, const char* key, TFontStyles& value) override;
  void Enumeration(const char* field, const char* key, uint8_t& value, const TbsEnumeration& enumeration) override;

private:
  void Error(const char* key, const std::string& message);
  void Warning(const char* key, const std::string& message);
  const std::string* Raw(const char* field, const char* key);
  bool ParseNumber(const char* key, const std::string& raw, int& value, int defaultValue);

  TbsLintReport FReport;
  const TMemIniFile& FIni;
  std::string FSection;
  int FSectionIndex;
  TbsLintFields& FFields;
};

// "L,T,R,B".
std::string LintRectText(const TRect& rect);
