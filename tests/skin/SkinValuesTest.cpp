/*
 * Checks the text conversions for skin values. Rectangles and points are read as comma-separated
 * fields that keep only their decimal digits, so signs, letters and spaces vanish. A field left
 * with no digits, or one too large for 32 bits, raises EConvertError. Font styles are found as
 * lowercase words anywhere in the text. Enumerations must match a lowercase name exactly, and any
 * other text gives a fallback chosen per kind.
 */
#include <gtest/gtest.h>

#include "base/Exception.h"
#include "skin/bsSkinValues.h"

TEST(SkinValues, RectFieldsKeepOnlyTheirDigits)
{
  // Each row pairs input text with the rectangle expected once every non-digit character of each
  // field is dropped, so "-5" gives 5, "x8" gives 8 and "1 0" gives 10.
  const struct {
    const char* Text;
    TRect Expected;
  } cases[] = {
      {"1,2,3,4", {1, 2, 3, 4}},
      {" 1, 2 ,3,4", {1, 2, 3, 4}},
      {"-5,0,10,10", {5, 0, 10, 10}},
      {"+7,x8,9px,1 0", {7, 8, 9, 10}},
      {"1,2,3,4,5", {1, 2, 3, 4}},        // a fifth field is ignored
      {"1,2,3,4,,junk", {1, 2, 3, 4}},    // and so is anything after it
      {"0x10,0,0,0", {10, 0, 0, 0}},      // no hexadecimal: "x" is dropped
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseSkinRect(c.Text), c.Expected) << c.Text;
}

TEST(SkinValues, RectOrPointWithoutDigitsInAFieldIsAConversionError)
{
  // Each text leaves some field empty or missing, so the message always quotes the empty string
  // that field was reduced to.
  for (const char* text : {"", "1,2,3", "1,2,,4", "1,2,3,-", "a,b,c,d", "1,2,3,"}) {
    try {
      ParseSkinRect(text);
      ADD_FAILURE() << "no error for '" << text << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "'' is not a valid integer value") << text;
    }
  }
  EXPECT_THROW(ParseSkinPoint("5"), EConvertError);
  EXPECT_THROW(ParseSkinPoint(""), EConvertError);
}

TEST(SkinValues, RectFieldTooLargeForThirtyTwoBitsIsAConversionError)
{
  try {
    // All eleven digits are kept, which exceeds a signed 32-bit int, so the error quotes them in
    // full.
    ParseSkinRect("1,2,3,99999999999");
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'99999999999' is not a valid integer value");
  }
  // The largest signed 32-bit value is still accepted.
  EXPECT_EQ(ParseSkinRect("0,0,0,2147483647").Bottom, 2147483647);
}

TEST(SkinValues, PointsParseLikeRects)
{
  EXPECT_EQ(ParseSkinPoint("3,4"), (TPoint{3, 4}));
  // The sign and the spaces are dropped and the third field is ignored, just as extra fields are
  // for rectangles.
  EXPECT_EQ(ParseSkinPoint(" -3 , 4 ,9"), (TPoint{3, 4}));
  EXPECT_EQ(SkinPointToText({3, 4}), "3,4");
  EXPECT_EQ(SkinRectToText({1, 2, 3, 4}), "1,2,3,4");
}

TEST(SkinValues, FontStyleSearchesItsWordsCaseSensitively)
{
  // The search is case-sensitive on lowercase words, so "fsBold" matches nothing while "xfsboldx"
  // contains "fsbold".
  EXPECT_EQ(ParseSkinFontStyle("fsBold"), 0);
  EXPECT_EQ(ParseSkinFontStyle("xfsboldx"), fsBold);
  EXPECT_EQ(ParseSkinFontStyle("fsstrikeout,fsitalic"), fsItalic | fsStrikeOut);
  EXPECT_EQ(ParseSkinFontStyle("fsbold fsunderline"), fsBold | fsUnderline);
  // Output lists the set styles in the fixed order bold, underline, strikeout, joined by commas.
  EXPECT_EQ(SkinFontStyleToText(fsStrikeOut | fsBold | fsUnderline), "fsbold,fsunderline,fsstrikeout");
  EXPECT_EQ(SkinFontStyleToText(0), "");
}

TEST(SkinValues, EnumerationsCompareExactlyAndFallBackPerKind)
{
  // Names match whole and lowercase only. Anything else gives the kind's fallback: 2 for inactive
  // effects, 0 for morph kinds, 6 for button commands and taRightJustify for alignment.
  const struct {
    const TbsEnumeration* Kind;
    const char* Text;
    int Expected;
  } cases[] = {
      {&bsInactiveEffectNames, "iebrightness", 0}, {&bsInactiveEffectNames, "ieinvert", 5},
      {&bsInactiveEffectNames, "blur", 2},         {&bsInactiveEffectNames, "IEDARKNESS", 2},
      {&bsMorphKindNames, "mkpush", 6},            {&bsMorphKindNames, "mkgradient", 1},
      {&bsMorphKindNames, "mkPush", 0},            {&bsButtonCommandNames, "cmclose", 0},
      {&bsButtonCommandNames, "CMCLOSE", 6},       {&bsButtonCommandNames, "cmminimizetotray", 6},
      {&bsButtonCommandNames, "cmclose2", 6},      {&bsButtonCommandNames, "cmrollup", 5},
      {&bsAlignmentNames, "tacenter", taCenter},   {&bsAlignmentNames, "taleftjustify", taLeftJustify},
      {&bsAlignmentNames, "tarightjustify", taRightJustify}, {&bsAlignmentNames, "right", taRightJustify},
      {&bsAlignmentNames, "TACENTER", taRightJustify},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseSkinEnumeration(*c.Kind, c.Text), c.Expected) << c.Text;
  EXPECT_EQ(SkinEnumerationToText(bsButtonCommandNames, cmMinimizeToTray), "cmminimizetotray");
  EXPECT_EQ(SkinEnumerationToText(bsAlignmentNames, taCenter), "tacenter");
}
