// Checks the page templates shipped in data/Templates against what the page
// renderer and the template list rely on: every template is listed and found
// again by its display name, holds every placeholder, keeps every bullet in
// its exact list item (so an empty bullet leaves no empty item behind), is
// plain 8-bit text with CR LF line ends, loads nothing from outside the page,
// and has a preview picture that fits the preview box.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/PageRender.h"
#include "app/TemplateCatalog.h"
#include "base/FileUtils.h"

namespace {

// CORVELLA_DATA is a macro the build must define as the data folder.
const std::string KTemplateFolder = std::string(CORVELLA_DATA) + "/Templates/";

// The twenty placeholders the renderer fills. Every template must hold each of them at least once.
const char* const KPlaceholders[] = {
  "%%HCOLOR%%", "%%HFONT%%", "%%HSIZE%%", "%%ICOLOR%%", "%%IFONT%%", "%%ISIZE%%",
  "%%BCOLOR%%", "%%BFONT%%", "%%BSIZE%%", "%%TITLE%%", "%%METATAGS%%", "%%HEADLINE%%",
  "%%INTRO%%", "%%BULLET1%%", "%%BULLET2%%", "%%BULLET3%%", "%%BULLET4%%", "%%BULLET5%%",
  "%%BULLET6%%", "%%AUTORESPONDER%%"};

struct TTemplate {
  std::string Name;  // the display name
  // The whole file as ReadFileBytes returns it.
  std::string Bytes;
};

// Every template the template list shows, read through its display name.
std::vector<TTemplate> LoadTemplates()
{
  std::vector<TTemplate> templates;
  for (const std::string& name : ListTemplateNames(KTemplateFolder)) {
    // ResolveFileName finds the file whatever its case and gives an empty string when none exists.
    // A listed name with no file is reported but not loaded, so the other checks still run on the
    // rest.
    const std::string fileName = ResolveFileName(TemplatePath(KTemplateFolder, name));
    EXPECT_FALSE(fileName.empty()) << "no template file for the listed name " << name;
    if (!fileName.empty())
      templates.push_back({name, ReadFileBytes(fileName)});
  }
  return templates;
}

size_t CountOf(const std::string& text, const std::string& needle)
{
  size_t count = 0;
  // Searching again past the whole match counts copies that do not overlap. For example, "aa" in
  // "aaa" counts 1.
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
    ++count;
  return count;
}

// Only A-Z change, so bytes above 0x7F are untouched whatever the locale.
std::string LowerAscii(std::string text)
{
  for (char& c : text)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return text;
}

TPageSettings SampleSettings()
{
  TPageSettings settings;
  settings.Title = "Sample title";
  settings.Metatags = "<meta name=\"description\" content=\"Sample\">";
  settings.Headline = "Sample headline";
  settings.Introduction = "Sample introduction\r\nin two lines";
  settings.HColor = 0x00203040;
  settings.HFont = "Arial";
  settings.HSize = 34;
  settings.IColor = 0x00506070;
  settings.IFont = "Verdana";
  settings.ISize = 13;
  settings.BColor = 0x00808080;
  settings.BFont = "Georgia";
  settings.BSize = 14;
  for (int i = 0; i < 6; ++i)
    settings.Bullets[i] = "Sample bullet " + std::to_string(i + 1);
  settings.Autoresponder = "<form action=\"#\"><input type=\"email\" name=\"email\"></form>";
  return settings;
}

// Width and height from the frame header of a JPEG file; nothing when the
// bytes are not a JPEG or end before the frame header.
std::optional<std::pair<int, int>> JpegSize(const std::string& bytes)
{
  // Reads each byte as unsigned, so 0xFF compares correctly where char is signed.
  auto byte = [&](size_t at) { return static_cast<uint8_t>(bytes[at]); };
  // A JPEG starts with FF D8. Fewer than four bytes cannot hold even one segment header.
  if (bytes.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8)
    return std::nullopt;
  size_t at = 2;
  while (at + 4 <= bytes.size() && byte(at) == 0xFF) {
    const uint8_t marker = byte(at + 1);
    // The big-endian segment length counts its own two bytes but not the marker, which is why the
    // step below adds 2.
    const size_t length = byte(at + 2) << 8 | byte(at + 3);
    // Markers C0 to CF are frame headers, except C4, C8 and CC, which lie in that range but are
    // not.
    const bool isFrameHeader = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 &&
                               marker != 0xC8 && marker != 0xCC;
    if (isFrameHeader) {
      if (at + 9 > bytes.size())
        return std::nullopt;
      // In a frame header, bytes 5 and 6 hold the height and bytes 7 and 8 the width, so the pair
      // comes back as width then height.
      return std::make_pair(byte(at + 7) << 8 | byte(at + 8), byte(at + 5) << 8 | byte(at + 6));
    }
    // For example, a segment at 2 with length 16 moves the position to 20.
    at += 2 + length;
  }
  return std::nullopt;
}

} // namespace

TEST(Templates, AtLeastFourAreListed)
{
  EXPECT_GE(LoadTemplates().size(), 4u);
}

TEST(Templates, HoldEveryPlaceholder)
{
  for (const TTemplate& page : LoadTemplates()) {
    SCOPED_TRACE(page.Name);
    for (const char* placeholder : KPlaceholders)
      EXPECT_TRUE(page.Bytes.find(placeholder) != std::string::npos) << "missing " << placeholder;
  }
}

TEST(Templates, HoldEachBulletOnlyInsideItsExactListItem)
{
  for (const TTemplate& page : LoadTemplates()) {
    SCOPED_TRACE(page.Name);
    for (int n = 1; n <= 6; ++n) {
      const std::string placeholder = "%%BULLET" + std::to_string(n) + "%%";
      // Each bullet snippet must appear at least once, and the placeholder must occur exactly as
      // often as its snippet. So every copy of the placeholder sits inside its list item, where
      // leaving out an empty bullet removes the whole item.
      EXPECT_GE(CountOf(page.Bytes, BulletSnippet(n)), 1u) << BulletSnippet(n);
      EXPECT_EQ(CountOf(page.Bytes, placeholder), CountOf(page.Bytes, BulletSnippet(n))) << placeholder;
    }
  }
}

TEST(Templates, RenderWithEveryPlaceholderFilledAndEmptyBulletsLeftOut)
{
  for (const TTemplate& page : LoadTemplates()) {
    SCOPED_TRACE(page.Name);
    TPageSettings settings = SampleSettings();
    // With every field filled, no %% may remain, and exactly six list items appear, each holding
    // its bullet text.
    const std::string full = RenderTemplateFile(KTemplateFolder, page.Name, settings);
    EXPECT_EQ(full.find("%%"), std::string::npos);
    EXPECT_EQ(CountOf(full, "<li class=\"list_bullet\""), 6u);
    for (const std::string& bullet : settings.Bullets)
      EXPECT_NE(full.find(">" + bullet + "</li>"), std::string::npos) << bullet;

    // Only bullet 2 is set, so the five empty items must be dropped, leaving exactly one list
    // item.
    settings.Bullets = {"", "Only bullet", "", "", "", ""};
    const std::string sparse = RenderTemplateFile(KTemplateFolder, page.Name, settings);
    EXPECT_EQ(sparse.find("%%"), std::string::npos);
    EXPECT_EQ(CountOf(sparse, "<li class=\"list_bullet\""), 1u);
    EXPECT_NE(sparse.find("<li class=\"list_bullet\">Only bullet</li>"), std::string::npos);
  }
}

TEST(Templates, AreAsciiTextWithCrLfLineEnds)
{
  for (const TTemplate& page : LoadTemplates()) {
    SCOPED_TRACE(page.Name);
    const std::string& bytes = page.Bytes;
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    for (size_t i = 0; i < bytes.size(); ++i) {
      const uint8_t c = static_cast<uint8_t>(bytes[i]);
      // A zero byte or any byte from 0x80 up fails at once, and the message gives its offset.
      ASSERT_TRUE(c != 0 && c < 0x80) << "byte " << int(c) << " at " << i;
      // Every CR must be followed by LF and every LF preceded by CR, so a file with mixed line
      // ends fails.
      if (c == '\r') {
        ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "lone CR at " << i;
      }
      if (c == '\n') {
        ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "lone LF at " << i;
      }
    }
  }
}

TEST(Templates, LoadNothingFromOutsideThePage)
{
  // Covers absolute addresses, addresses starting with // in attributes and in CSS url(), and
  // @import. The text is lowered first, so upper-case forms are caught as well.
  const char* const outsideReferences[] = {"://", "@import", "=\"//", "='//", "url(//",
                                           "url(\"//", "url('//"};
  for (const TTemplate& page : LoadTemplates()) {
    SCOPED_TRACE(page.Name);
    const std::string lower = LowerAscii(page.Bytes);
    for (const char* reference : outsideReferences)
      EXPECT_TRUE(lower.find(reference) == std::string::npos) << "holds " << reference;
  }
}

TEST(Templates, HaveAPreviewThatFitsThePreviewBox)
{
  for (const TTemplate& page : LoadTemplates()) {
    SCOPED_TRACE(page.Name);
    const std::string preview = ResolveFileName(PreviewPath(KTemplateFolder, page.Name));
    ASSERT_FALSE(preview.empty()) << "no preview";
    const std::optional<std::pair<int, int>> size = JpegSize(ReadFileBytes(preview));
    ASSERT_TRUE(size.has_value()) << "not a JPEG picture";
    // JpegSize gives width then height, so every preview must be 400 wide and 290 high.
    EXPECT_EQ(*size, std::make_pair(400, 290));
  }
}
