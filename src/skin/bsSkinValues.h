#pragma once
// The value encodings of the skin description text, and the field visitor that
// lets one list of fields per record class drive loading, saving and dumping.
//
// Every record class names each of its fields once, in declaration order, with
// its key and its default (VisitFields). Reading from the INI text, writing it
// back and printing a record are visitors over that list, so the three can
// never disagree about a key or a default.

#include <cstdint>
#include <map>
#include <string>

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Types.h"

class TMemIniFile;

// How an inactive window's picture is rendered.
enum TbsInactiveEffect : uint8_t {
  ieBrightness = 0,
  ieDarkness = 1,
  ieGrayScale = 2,
  ieNoise = 3,
  ieSplitBlur = 4,
  ieInvert = 5,
};

// How a morphing object blends between its normal and active images.
enum TbsMorphKind : uint8_t {
  mkDefault = 0,
  mkGradient = 1,
  mkLeftGradient = 2,
  mkRightGradient = 3,
  mkLeftSlide = 4,
  mkRightSlide = 5,
  mkPush = 6,
};

// What a click on a caption button or animated button does.
enum TbsButtonCommand : uint8_t {
  cmClose = 0,
  cmMaximize = 1,
  cmMinimize = 2,
  cmSysMenu = 3,
  cmDefault = 4,
  cmRollUp = 5,
  cmMinimizeToTray = 6,
};

// An enumeration read by exact, case-sensitive comparison with its names: the
// i-th name gives the value i. A missing key gives MissingValue, any text that
// is not one of the names gives OtherValue.
struct TbsEnumeration {
  const char* const* Names;
  int Count;
  uint8_t MissingValue;
  uint8_t OtherValue;
};
extern const TbsEnumeration bsInactiveEffectNames;
extern const TbsEnumeration bsMorphKindNames;
extern const TbsEnumeration bsButtonCommandNames;
extern const TbsEnumeration bsAlignmentNames;

// Rect "L,T,R,B" and point "X,Y": the value is split at ","; each field keeps
// only its digits (blanks, signs and letters are dropped) and must hold at
// least one. A field without digits, or too few fields, raises EConvertError
// "'' is not a valid integer value"; a field too large for 32 bits raises the
// same error naming its digits. Fields past the fourth (second) are ignored.
TRect ParseSkinRect(const std::string& text);
TPoint ParseSkinPoint(const std::string& text);
std::string SkinRectToText(const TRect& rect);
std::string SkinPointToText(const TPoint& point);

// Font style: the words "fsbold", "fsitalic", "fsunderline", "fsstrikeout"
// searched case-sensitively anywhere in the text; written joined by ",".
TFontStyles ParseSkinFontStyle(const std::string& text);
std::string SkinFontStyleToText(TFontStyles style);

uint8_t ParseSkinEnumeration(const TbsEnumeration& enumeration, const std::string& text);
std::string SkinEnumerationToText(const TbsEnumeration& enumeration, uint8_t value);

// An indexed list of a section: the count under countKey, then keys "0",
// "1", ... up to count-1. Returns index -> value for the indexes that have a
// key (the first line of each), in index order. Only the keys that exist are
// visited, so a damaged count costs nothing: an index without a key reads as
// the empty text.
std::map<int, std::string> ReadIndexedEntries(const TMemIniFile& ini, const std::string& section,
                                              const std::string& countKey);

// The list of fields of a record, seen one at a time. `field` is the field's
// name as the code spells it, `key` the INI key (null for a field that has no
// key, such as IDName).
class TbsSkinFieldVisitor {
public:
  virtual ~TbsSkinFieldVisitor() = default;
  virtual void Text(const char* field, const char* key, std::string& value, const char* defaultValue) = 0;
  virtual void Integer(const char* field, const char* key, int& value, int defaultValue) = 0;
  virtual void Color(const char* field, const char* key, TColor& value, TColor defaultValue) = 0;
  virtual void Boolean(const char* field, const char* key, bool& value) = 0;
  virtual void Rect(const char* field, const char* key, TRect& value) = 0;
  virtual void Point(const char* field, const char* key, TPoint& value) = 0;
  virtual void FontStyle(const char* field, const char* key, TFontStyles& value) = 0;
  virtual void Enumeration(const char* field, const char* key, uint8_t& value,
                           const TbsEnumeration& enumeration) = 0;

  // Typed front for the enumerations stored as their own enum types.
  template <typename TEnum>
  void Enum(const char* field, const char* key, TEnum& value, const TbsEnumeration& enumeration)
  {
    uint8_t raw = static_cast<uint8_t>(value);
    Enumeration(field, key, raw, enumeration);
    value = static_cast<TEnum>(raw);
  }
};

// Reads every visited field from one section of the parsed description; a
// missing key gives the visited default.
class TbsIniFieldReader : public TbsSkinFieldVisitor {
public:
  TbsIniFieldReader(const TMemIniFile& ini, std::string section);

  void Text(const char* field, const char* key, std::string& value, const char* defaultValue) override;
  void Integer(const char* field, const char* key, int& value, int defaultValue) override;
  void Color(const char* field, const char* key, TColor& value, TColor defaultValue) override;
  void Boolean(const char* field, const char* key, bool& value) override;
  void Rect(const char* field, const char* key, TRect& value) override;
  void Point(const char* field, const char* key, TPoint& value) override;
  void FontStyle(const char* field, const char* key, TFontStyles& value) override;
  void Enumeration(const char* field, const char* key, uint8_t& value,
                   const TbsEnumeration& enumeration) override;

private:
  const std::string* Find(const char* key) const;

  const TMemIniFile& FIni;
  std::string FSection;
  int FSectionIndex;
};

// Writes every visited field into one section in the same text forms.
class TbsIniFieldWriter : public TbsSkinFieldVisitor {
public:
  TbsIniFieldWriter(TMemIniFile& ini, std::string section) : FIni(ini), FSection(std::move(section)) {}

  void Text(const char* field, const char* key, std::string& value, const char* defaultValue) override;
  void Integer(const char* field, const char* key, int& value, int defaultValue) override;
  void Color(const char* field, const char* key, TColor& value, TColor defaultValue) override;
  void Boolean(const char* field, const char* key, bool& value) override;
  void Rect(const char* field, const char* key, TRect& value) override;
  void Point(const char* field, const char* key, TPoint& value) override;
  void FontStyle(const char* field, const char* key, TFontStyles& value) override;
  void Enumeration(const char* field, const char* key, uint8_t& value,
                   const TbsEnumeration& enumeration) override;

private:
  TMemIniFile& FIni;
  std::string FSection;
};

// Removes a section (every section of that name, matched without regard to
// case) with all its keys.
void EraseIniSection(TMemIniFile& ini, const std::string& section);
