/*
 * Checks ReadProfileString, which looks up one key of one section in INI text, and
 * GetPrivateProfileString, which reads it from a file. Section and key names match without regard
 * to case, and the sections are searched in order: a key absent from the first matching section is
 * still found in a later copy. The tests cover trimming and unquoting, a 2047-character limit on
 * values, a byte order mark, embedded NULs, and a file name found without regard to case.
 */
#include <gtest/gtest.h>

#include "base/ProfileFile.h"
#include "support/TempFolder.h"

TEST(ProfileFile, ValueRules)
{
  // Line ends mix CRLF, LF and lone CR. The header " [ settings ] trailing" still counts despite
  // its leading blank and the text after ']'.
  const std::string text =
      "AppName=outside any section\r\n"
      "[Other]\r\n"
      "AfiliateID=from another section\r\n"
      " [ settings ] trailing\r\n"
      "appname =  \tMy Builder \t \r\n"
      "APPNAME=second copy\r\n"
      ";Link1URL=commented\r\n"
      "Link1URL=\"http://example.com/a\"\n"
      "Link1Name='single quoted'\r"
      "Link2Name=\"unmatched'\n"
      "Link3Name=\"  inner blanks kept  \"\n"
      "Link4Name=\"\"\n"
      "BannerURL1=\"\n"
      "BannerPath1\n"
      "IconPath=C:\\icons\\app.ico ; not a comment\n"
      "[Settings]\n"
      "AfiliateID=from a later copy of the section\n"
      "AppName=never reached\n";
  // Values lose blanks and tabs at both ends, then one pair of matching double or single quotes,
  // whose inner blanks stay. Mismatched quotes or a lone quote are kept as written, and a later
  // ';' is ordinary text. AppName takes the first copy; AfiliateID comes from the later Settings.
  const std::pair<const char*, const char*> cases[] = {
      {"AppName", "My Builder"},
      {"Link1URL", "http://example.com/a"},
      {"link1name", "single quoted"},
      {"Link2Name", "\"unmatched'"},
      {"Link3Name", "  inner blanks kept  "},
      {"Link4Name", ""},
      {"BannerURL1", "\""},
      {"BannerPath1", ""},
      {"IconPath", "C:\\icons\\app.ico ; not a comment"},
      {"AfiliateID", "from a later copy of the section"},
      {"Missing", "default"},
  };
  for (const auto& [key, value] : cases)
    EXPECT_EQ(ReadProfileString(text, "SETTINGS", key, "default"), value) << key;
  // An absent section, or empty text, gives the default.
  EXPECT_EQ(ReadProfileString(text, "Nothing", "AppName", "default"), "default");
  EXPECT_EQ(ReadProfileString("", "Settings", "AppName", ""), "");
}

TEST(ProfileFile, ValuesKeepAtMost2047Characters)
{
  const std::string longValue(3000, 'x');
  // A's 3000 characters are cut to 2047. B's line holds 2049 characters with its quotes, yet all
  // 2047 inner ones survive, so the limit applies after unquoting.
  const std::string text = "[Settings]\nA=" + longValue + "\nB=\"" + std::string(2047, 'y') + "\"\nC=" +
                           std::string(2047, 'z') + "\n";
  EXPECT_EQ(ReadProfileString(text, "Settings", "A", ""), std::string(2047, 'x'));
  EXPECT_EQ(ReadProfileString(text, "Settings", "B", ""), std::string(2047, 'y'));  // quotes do not count
  EXPECT_EQ(ReadProfileString(text, "Settings", "C", ""), std::string(2047, 'z'));
}

TEST(ProfileFile, ByteOrderMarkAndNulBytes)
{
  // A leading UTF-8 byte order mark is skipped, so the first header still matches.
  EXPECT_EQ(ReadProfileString("\xEF\xBB\xBF[Settings]\nA=1\n", "Settings", "A", ""), "1");
  // The explicit length keeps the embedded NUL. A's value ends at the NUL, but B on the next line
  // is still found.
  const std::string withNul("[Settings]\nA=ab\0cd\nB=2\n", 24);
  EXPECT_EQ(ReadProfileString(withNul, "Settings", "A", ""), "ab");
  EXPECT_EQ(ReadProfileString(withNul, "Settings", "B", ""), "2");
}

TEST(ProfileFile, ReadsTheFileFoundWithoutRegardToCase)
{
  TTempFolder folder;
  folder.Write("DBConfig.dat", "[Settings]\r\nAppName=Branded\r\n");
  // The file is written as DBConfig.dat but asked for as dbconfig.dat. A missing file, or a path
  // that names a folder, gives the default.
  EXPECT_EQ(GetPrivateProfileString("Settings", "AppName", "", folder.File("dbconfig.dat")), "Branded");
  EXPECT_EQ(GetPrivateProfileString("Settings", "AppName", "none", folder.File("missing.dat")), "none");
  EXPECT_EQ(GetPrivateProfileString("Settings", "AppName", "none", folder.Path()), "none");  // a folder
}
