/*
 * Checks the colour name table: 52 entries in standard, extended and system order, each colour
 * distinct. ColorToIdent and IdentToColor must turn every entry into the other and back.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "gfx/Color.h"

namespace {

TEST(ColorNames, TheTableHoldsStandardExtendedAndSystemColoursInItsOrder)
{
  ASSERT_EQ(ColorNameCount(), 52);
  const TColorName* names = ColorNames();
  EXPECT_STREQ(names[0].Ident, "clBlack");
  EXPECT_STREQ(names[15].Ident, "clWhite");
  EXPECT_STREQ(names[StandardColorCount].Ident, "clMoneyGreen");
  EXPECT_EQ(names[StandardColorCount + ExtendedColorCount - 1].Color, clMedGray);
  EXPECT_STREQ(names[20].Ident, "clActiveBorder");
  EXPECT_STREQ(names[51].Ident, "clWindowText");
  std::set<TColor> colors;
  for (int i = 0; i < ColorNameCount(); ++i)
    colors.insert(names[i].Color);
  EXPECT_EQ(colors.size(), 52u) << "every colour once";
}

TEST(ColorNames, IdentsAndColoursConvertBothWays)
{
  for (int i = 0; i < ColorNameCount(); ++i) {
    const TColorName& entry = ColorNames()[i];
    std::string ident;
    ASSERT_TRUE(ColorToIdent(entry.Color, ident));
    EXPECT_EQ(ident, entry.Ident);
    // Preset to a value outside the table, so a lookup that left color untouched would fail.
    TColor color = 0x12345678;
    ASSERT_TRUE(IdentToColor(ident, color));
    EXPECT_EQ(color, entry.Color);
  }
  TColor color = 0;
  // Identifier lookup ignores case.
  EXPECT_TRUE(IdentToColor("CLSKYBLUE", color));
  EXPECT_EQ(color, RGB(166, 202, 240));
  EXPECT_FALSE(IdentToColor("clNoSuchColour", color));
  // A failed lookup leaves the output as it was; an unnamed colour also gets an empty display
  // name.
  EXPECT_EQ(color, RGB(166, 202, 240));
  std::string ident = "unchanged";
  EXPECT_FALSE(ColorToIdent(RGB(1, 2, 3), ident));
  EXPECT_EQ(ident, "unchanged");
  EXPECT_EQ(ColorDisplayName(clMedGray), "Medium Gray");
  EXPECT_EQ(ColorDisplayName(RGB(1, 2, 3)), "");
}

}  // namespace
