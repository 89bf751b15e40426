/*
 * Checks the page settings file. SaveSettingsFile writes exactly the text BuildSettingsText
 * builds, and LoadSettingsFile reads it back one record at a time, passing each name and value to
 * a callback. TApplied acts as that callback the way the wizard does: it keeps every raw text and
 * converts sizes and colours. Because of that conversion, a bad size raises EConvertError partway
 * through, and the records before it stay applied. TSettingsReader is tested on its own for its
 * forward-only search.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/SettingsFile.h"
#include "base/Exception.h"
#include "base/StrUtils.h"
#include "support/TempFolder.h"

namespace {

// Fills every field with values that test the format: markup in the title, CR LF inside text,
// empty bullets, a negative size and colours with different bytes, so a round trip that swaps or
// drops a field fails.
TPageSettings Sample()
{
  TPageSettings s;
  s.Title = "My <b>offer</b>";
  s.Metatags = "<meta name=\"a\">\r\n<meta name=\"b\">";
  s.Headline = "Head\r\nline";
  s.Introduction = "Intro";
  s.HColor = 0x000080FF;
  s.HFont = "Arial";
  s.HSize = 24;
  s.IColor = 0x00123456;
  s.IFont = "Verdana";
  s.ISize = 12;
  s.BColor = 0x00FFFFFF;
  s.BFont = "Tahoma";
  s.BSize = -3;
  s.Bullets = {"b1", "", "b3\r\nmore", "", "", "b6"};
  s.Autoresponder = "<form action=\"x\">\r\n</form>";
  s.Filename = "page.html";
  return s;
}

// Applies values the way the wizard does: sizes read as integers, colours
// through their #RRGGBB text, text as it is.
struct TApplied {
  std::map<std::string, std::string> Text;
  TPageSettings Settings;

  void Apply(const std::string& name, const std::string& value)
  {
    // Every value is stored as text first. This lets a test read records that have no typed field
    // here, and tell from a missing key that a record was never applied.
    Text[name] = value;
    // StrToInt runs only after the text is stored. When it raises, the failing record is already
    // in Text but no later record is.
    if (name == "HSize") Settings.HSize = StrToInt(value);
    else if (name == "ISize") Settings.ISize = StrToInt(value);
    else if (name == "BSize") Settings.BSize = StrToInt(value);
    else if (name == "HColor") Settings.HColor = HtmlToColor(value);
    else if (name == "IColor") Settings.IColor = HtmlToColor(value);
    else if (name == "BColor") Settings.BColor = HtmlToColor(value);
  }
};

// Returns what LoadSettingsFile returns: false when the file cannot be read. Exceptions raised by
// a conversion pass through to the caller.
bool Load(const std::string& fileName, TApplied& applied)
{
  return LoadSettingsFile(fileName, [&](const std::string& n, const std::string& v) { applied.Apply(n, v); });
}

TEST(SettingsFile, SaveThenLoadGivesBackEveryEntry)
{
  TTempFolder folder;
  const TPageSettings s = Sample();
  SaveSettingsFile(folder.File("settings.dat"), s);
  // The saved file must equal the built text byte for byte, so saving adds nothing around the
  // records.
  EXPECT_EQ(TTempFolder::Read(folder.File("settings.dat")), BuildSettingsText(s));

  TApplied applied;
  ASSERT_TRUE(Load(folder.File("settings.dat"), applied));
  EXPECT_EQ(applied.Text["Title"], s.Title);
  EXPECT_EQ(applied.Text["Metatags"], s.Metatags);
  EXPECT_EQ(applied.Text["Bullet3"], s.Bullets[2]);
  EXPECT_EQ(applied.Text["Bullet2"], "");
  EXPECT_EQ(applied.Text["Autoresponder"], s.Autoresponder);
  EXPECT_EQ(applied.Text["Filename"], s.Filename);
  EXPECT_EQ(applied.Settings.HColor, s.HColor);
  EXPECT_EQ(applied.Settings.IColor, s.IColor);
  EXPECT_EQ(applied.Settings.BSize, -3);
}

TEST(SettingsFile, RecordsAreWrittenInTheFixedOrderWithCrLf)
{
  TPageSettings s;
  const std::string text = BuildSettingsText(s);
  // The 33 characters are the empty Title record (11 plus 12), its CR LF (2) and "<%%Metat" (8).
  // This pins both the order of the first two records and the line end.
  EXPECT_EQ(text.substr(0, 33), "<%%Title%%><%%/Title%%>\r\n<%%Metat");
  // A default colour is written as #000000, and HFont directly follows HColor.
  EXPECT_NE(text.find("<%%HColor%%>#000000<%%/HColor%%>\r\n<%%HFont%%>"), std::string::npos);
  // The 31 characters are the empty Filename record (14 plus 15) and CR LF, so Filename is the
  // last record and the text ends with a line break.
  EXPECT_EQ(text.substr(text.size() - 31), "<%%Filename%%><%%/Filename%%>\r\n");
}

TEST(SettingsFile, MissingFileIsNotReadAndAppliesNothing)
{
  TTempFolder folder;
  TApplied applied;
  EXPECT_FALSE(Load(folder.File("settings.dat"), applied));
  EXPECT_TRUE(applied.Text.empty());
}

TEST(SettingsFile, LowerCaseTagsWrittenByHandLoadAlike)
{
  TTempFolder folder;
  // Lowering the text lowers the tags and the values alike, so the title comes back lowered. The
  // callback still receives the names as Title, HSize and Filename.
  const std::string text = LowerCase(BuildSettingsText(Sample()));
  folder.Write("settings.dat", text);
  TApplied applied;
  ASSERT_TRUE(Load(folder.File("settings.dat"), applied));
  EXPECT_EQ(applied.Text["Title"], LowerCase(Sample().Title));
  EXPECT_EQ(applied.Settings.HSize, 24);
  EXPECT_EQ(applied.Text["Filename"], "page.html");
}

TEST(SettingsFile, AMissingSizeRecordStopsTheLoadThere)
{
  TTempFolder folder;
  std::string text = BuildSettingsText(Sample());
  // Cuts from the HSize tag up to the IColor tag, which removes the HSize record and its line end.
  const size_t from = text.find("<%%HSize%%>");
  const size_t to = text.find("<%%IColor%%>");
  text.erase(from, to - from);
  folder.Write("settings.dat", text);

  TApplied applied;
  try {
    Load(folder.File("settings.dat"), applied);
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    // The missing record reaches the callback as an empty value, which StrToInt refuses. HFont,
    // before it, was applied; IColor, after it, never was.
    EXPECT_EQ(e.Message(), "'' is not a valid integer value");
  }
  EXPECT_EQ(applied.Text["HFont"], "Arial");
  EXPECT_EQ(applied.Text.count("IColor"), 0u);
}

TEST(SettingsFile, ATitleHoldingItsCloseTagLoadsCutButTheRestLoads)
{
  TTempFolder folder;
  TPageSettings s = Sample();
  // The value holds the close tag in upper case. The loader ends Title at that first match, but it
  // still finds every later record.
  s.Title = "before<%%/TITLE%%>after";
  SaveSettingsFile(folder.File("settings.dat"), s);
  TApplied applied;
  ASSERT_TRUE(Load(folder.File("settings.dat"), applied));
  EXPECT_EQ(applied.Text["Title"], "before");
  EXPECT_EQ(applied.Text["Metatags"], s.Metatags);
  EXPECT_EQ(applied.Text["Filename"], s.Filename);
}

TEST(SettingsReader, FindsRecordsOnlyInOrderAndTheFirstCopyCounts)
{
  // B lies before A, and each search starts where the last match ended. Once A has been read, B is
  // out of reach. The second search for A starts after the first copy and finds the second.
  TSettingsReader reader("<%%B%%>late<%%/B%%><%%A%%>1<%%/A%%><%%A%%>2<%%/A%%><%%C%%>open");
  EXPECT_EQ(reader.ExtractField("A"), "1");
  EXPECT_EQ(reader.ExtractField("A"), "2");
  EXPECT_EQ(reader.ExtractField("B"), "");  // lies before the position reached
  EXPECT_EQ(reader.ExtractField("C"), "");  // no close tag
}

TEST(SettingsFile, AnEmptyColourRecordLoadsBlack)
{
  TTempFolder folder;
  // A file with only HColor and HSize records. The empty colour converts to 0 through HtmlToColor
  // and overwrites the white set below.
  folder.Write("settings.dat", "<%%HColor%%><%%/HColor%%>\r\n<%%HSize%%>7<%%/HSize%%>");
  TApplied applied;
  applied.Settings.HColor = 0x00FFFFFF;
  try {
    Load(folder.File("settings.dat"), applied);
  } catch (const EConvertError&) {
    // ISize is missing in this file; the load stops there.
  }
  EXPECT_EQ(applied.Settings.HColor, 0u);
  EXPECT_EQ(applied.Settings.HSize, 7);
}

}  // namespace

namespace {

// The autoresponder alone is MaxSettingsFileBytes long, so the whole text is over the limit. The
// save raises EFCreateError, and the old content stays.
TEST(SettingsFile, EntriesLargerThanAConfigurationFileMayHoldAreNotSavedAndTheOldFileStays)
{
  TTempFolder folder;
  const std::string file = folder.Write("settings.dat", "old");
  TPageSettings s = Sample();
  s.Autoresponder = std::string(static_cast<size_t>(MaxSettingsFileBytes), 'x');
  try {
    SaveSettingsFile(file, s);
    ADD_FAILURE() << "saved";
  } catch (const EFCreateError& error) {
    EXPECT_EQ(error.Message(), "Cannot create file \"" + file +
                                   "\". The entries are larger than 1 MB, more than a configuration file may hold.");
  }
  EXPECT_EQ(TTempFolder::Read(file), "old");
}

}  // namespace
