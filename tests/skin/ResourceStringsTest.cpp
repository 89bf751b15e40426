/*
 * Checks the resource string table: a new TbsResourceStrData holds 115 default KEY=Text lines,
 * each with its own key, and char set 1. After SetResStrings replaces the lines, GetResStr matches
 * keys without regard to case, takes the first matching line, returns everything after the first
 * '=' and returns empty for a missing key.
 */
#include <gtest/gtest.h>

#include "skin/bsResourceStrings.h"

TEST(ResourceStrData, StartsWithTheDefaultLinesAndCharSetOne)
{
  TbsResourceStrData strings(nullptr);
  EXPECT_EQ(strings.ResStrings().Count(), 115);
  EXPECT_EQ(strings.CharSet(), 1);
  const struct {
    const char* Key;
    const char* Text;
  } cases[] = {
      {"MI_MINCAPTION", "Mi&nimize"},     {"MI_ROLLUPCAPTION", "Ro&llUp"},
      {"MENUBUTTON_HINT", "System menu"}, {"EDIT_SELECTALL", "Select All"},
      {"MSG_BTN_OK", "OK"},               {"MSG_BTN_NOTOALL", "N&oToAll"},
      {"MSG_CAP_CONFIRM", "Confirm"},     {"DB_DELETE_QUESTION", "Delete record?"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(strings.GetResStr(c.Key), c.Text) << c.Key;
  // Every default line is KEY=Text with a key of its own.
  for (const std::string& line : strings.ResStrings()) {
    const size_t equals = line.find('=');
    ASSERT_NE(equals, std::string::npos) << line;
    // IndexOfName finds the first line with a given key, so matching this line's own index shows
    // that no earlier line uses the same key.
    EXPECT_EQ(strings.ResStrings().IndexOfName(line.substr(0, equals)), strings.ResStrings().IndexOf(line));
  }
}

TEST(ResourceStrData, GetResStrTakesTheFirstLineWhoseKeyMatchesWithoutCase)
{
  TbsResourceStrData strings(nullptr);
  TStringList lines;
  lines.Add("Other=x");
  lines.Add("close=A=B");
  lines.Add("CLOSE=second");
  lines.Add("EMPTY=");
  strings.SetResStrings(lines);
  // The first '=' splits the line, so the value keeps its own '='; the earlier "close" line wins
  // over "CLOSE".
  EXPECT_EQ(strings.GetResStr("Close"), "A=B");
  EXPECT_EQ(strings.GetResStr("empty"), "");
  // The defaults are gone once the lines are replaced.
  EXPECT_EQ(strings.GetResStr("MI_MINCAPTION"), "");
  // Keys must match in full; a prefix does not match.
  EXPECT_EQ(strings.GetResStr("Oth"), "");
}
