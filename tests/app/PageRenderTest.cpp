/*
 * Tests the page-rendering helpers. RenderTemplate fills %%NAME%% placeholders from TPageSettings
 * in a fixed order, removes the snippets of empty bullets, turns template line breaks into CRLF
 * and adds one trailing CRLF. RenderTemplateFile loads a template by name, matching the file
 * without regard to case. Further tests cover converting between TColor and HTML colour text,
 * stripping a final CRLF, and the size limits on templates and pages. Sample gives settings whose
 * autoresponder form itself holds a placeholder.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/PageRender.h"
#include "base/Exception.h"
#include "support/TempFolder.h"

namespace {

TPageSettings Sample()
{
  TPageSettings s;
  s.Title = "T";
  s.Headline = "H";
  s.Introduction = "I";
  s.Metatags = "M";
  // Red sits in the low byte: red FF, green 80, blue 00, which renders as #FF8000.
  s.HColor = 0x000080FF;
  s.HFont = "Arial";
  s.HSize = 12;
  s.Bullets = {"one", "two", "three", "four", "five", "six"};
  s.Autoresponder = "<form>%%TITLE%%</form>";
  return s;
}

TEST(RenderPage, FillsEveryPlaceholderAndLeavesTheSignUpFormUntouched)
{
  const std::string page = RenderTemplate(
      "%%TITLE%%|%%HCOLOR%%|%%HFONT%%|%%HSIZE%%px|%%BULLET6%%|%%AUTORESPONDER%%", Sample());
  // The page always ends with one added CRLF, and the form's own %%TITLE%% is not filled.
  EXPECT_EQ(page, "T|#FF8000|Arial|12px|six|<form>%%TITLE%%</form>\r\n");
}

TEST(RenderPage, FollowsThePlaceholderOrder)
{
  struct Case {
    const char* name;
    std::string title;
    std::string headline;
    std::string expected;
  };
  const Case cases[] = {
      // The headline is filled after the title, so a title naming it gets it.
      {"later placeholder in a value is filled", "%%HEADLINE%%", "H", "H"},
      // The font is filled before the title: it stays literal.
      {"earlier placeholder in a value stays", "%%HFONT%%", "H", "%%HFONT%%"},
      // The replacement is not scanned again for the same placeholder.
      {"value holding its own placeholder", "%%TITLE%%x", "H", "%%TITLE%%x"},
  };
  for (const Case& c : cases) {
    TPageSettings s = Sample();
    s.Title = c.title;
    s.Headline = c.headline;
    EXPECT_EQ(RenderTemplate("%%TITLE%%", s), c.expected + "\r\n") << c.name;
  }
}

TEST(RenderPage, EmptyBulletRemovesItsSnippetOnlyWhenWrittenExactly)
{
  TPageSettings s = Sample();
  s.Bullets[0] = "";
  s.Bullets[1] = "";
  s.Bullets[2] = "   ";  // blanks are not empty
  // Bullet 3 is only blanks, so its snippet stays and is filled; the last piece uses single
  // quotes, so it is not the exact snippet and its %%BULLET2%% is filled with empty text.
  const std::string text = BulletSnippet(1) + BulletSnippet(2) + BulletSnippet(3) +
                           "<li class='list_bullet'>%%BULLET2%%</li>";
  EXPECT_EQ(RenderTemplate(text, s),
            "<li class=\"list_bullet\">   </li><li class='list_bullet'></li>\r\n");
}

TEST(RenderPage, ASnippetTypedIntoTheTitleIsRemovedForAnEmptyBullet)
{
  TPageSettings s = Sample();
  s.Bullets[3] = "";
  // The snippet arrives through the title, so snippet removal must run after the title is filled.
  s.Title = "a" + BulletSnippet(4) + "b";
  EXPECT_EQ(RenderTemplate("%%TITLE%%", s), "ab\r\n");
}

TEST(RenderPage, LineBreaksOfTheTemplateBecomeCrLfButValuesKeepTheirs)
{
  TPageSettings s = Sample();
  s.Title = "x\ny";
  // \r, \n and \r\n in the template each become one CRLF, while the title's lone \n survives, so
  // inserted values are not converted.
  EXPECT_EQ(RenderTemplate("a\rb\nc\r\n%%TITLE%%", s), "a\r\nb\r\nc\r\nx\ny\r\n");
  EXPECT_EQ(RenderTemplate("plain", s), "plain\r\n");
  // The text ends at the embedded NUL: "ab\0cd" gives "ab" plus CRLF.
  EXPECT_EQ(RenderTemplate(std::string("ab\0cd", 5), s), "ab\r\n");
}

TEST(RenderPage, TwoOccurrencesAreBothReplaced)
{
  EXPECT_EQ(RenderTemplate("%%INTRO%% %%INTRO%%", Sample()), "I I\r\n");
}

TEST(RenderPage, TemplateFileIsFoundWithoutRegardToCaseAndAMissingOneRaises)
{
  TTempFolder folder;
  folder.Write("Offer.TEM", "%%TITLE%%");
  // "Offer" finds Offer.TEM although the extension's case differs.
  EXPECT_EQ(RenderTemplateFile(folder.Path(), "Offer", Sample()), "T\r\n");
  EXPECT_THROW(RenderTemplateFile(folder.Path(), "Missing", Sample()), EFOpenError);
}

TEST(ColorToHtml, WritesRedGreenBlueIgnoringTheHighByte)
{
  const std::pair<TColor, const char*> cases[] = {
      {0x00000000, "#000000"}, {0x00FFFFFF, "#FFFFFF"}, {0x000000FF, "#FF0000"},
      {0x000080FF, "#FF8000"}, {0xFF00000F, "#0F0000"}, {0xFF000000, "#000000"},
  };
  for (const auto& [color, text] : cases)
    EXPECT_EQ(ColorToHtml(color), text) << std::hex << color;
}

TEST(HtmlToColor, ReadsShortAndCaseMixedTexts)
{
  const std::pair<const char*, TColor> cases[] = {
      {"#ff0000", 0x000000FF}, {"00FF00", 0x0000FF00}, {"#12", 0x00000012},
      {"#", 0},                {"", 0},                {"#FF8000", 0x000080FF},
      {"#123456789", 0x00563412}, {"##AbCdEf", 0x00EFCDAB},
  };
  for (const auto& [text, color] : cases)
    EXPECT_EQ(HtmlToColor(text), color) << text;
}

TEST(HtmlToColor, NonHexDigitRaisesTheIntegerError)
{
  try {
    HtmlToColor("#GG0011");
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    // The message shows the digit pairs reversed behind a $ sign: "GG0011" is read as "$001100GG".
    EXPECT_EQ(e.Message(), "'$001100GG' is not a valid integer value");
  }
}

TEST(StripTrailingCRLF, RemovesOnePairOnly)
{
  // Only one final CRLF is removed, and a lone \n is left alone.
  EXPECT_EQ(StripTrailingCRLF("a\r\n\r\n"), "a\r\n");
  EXPECT_EQ(StripTrailingCRLF("\r\n"), "");
  EXPECT_EQ(StripTrailingCRLF(""), "");
  EXPECT_EQ(StripTrailingCRLF("a\n"), "a\n");
}

}  // namespace

namespace {

TEST(RenderPage, AnOversizedTemplateIsRefusedAndAPageThatWouldPassTheLimitIsNotMade)
{
  TTempFolder folder;
  // One byte over MaxTemplateFileBytes makes loading fail with EFOpenError.
  folder.Write("Big.tem", std::string(static_cast<size_t>(MaxTemplateFileBytes) + 1, ' '));
  EXPECT_THROW(RenderTemplateFile(folder.Path(), "Big", Sample()), EFOpenError);

  // A hundred placeholders and a megabyte title would make 100 MB.
  TPageSettings settings = Sample();
  settings.Title = std::string(1 << 20, 't');
  std::string text;
  for (int i = 0; i < 100; ++i)
    text += "%%TITLE%%";
  try {
    // 100 × 1 MiB would exceed the 64 MB cap, so EOutOfMemory is expected instead of a page.
    RenderTemplate(text, settings);
    ADD_FAILURE() << "rendered";
  } catch (const EOutOfMemory& error) {
    EXPECT_EQ(error.Message(), "The page would be larger than 64 MB: the template repeats %%TITLE%% too often for its text.");
  }
  // Up to the limit the page is made.
  settings.Title = std::string(1 << 16, 't');
  // 100 × 65536 = 6,553,600 characters plus the trailing CRLF stays under the limit.
  EXPECT_EQ(RenderTemplate(text, settings).size(), (size_t{100} << 16) + 2);
}

}  // namespace
