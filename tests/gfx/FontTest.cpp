/*
 * Tests the font engine against the real font files. Classic names must map to metric-compatible
 * families, a positive height sets the cell height and a negative one the character height from
 * the OS/2 table, and point sizes convert at 96 dpi. OnChange must fire only on a real change,
 * faces and glyphs must be shared per face and size, text must be read as Windows-1252, and faces
 * must work from several threads. TFontFile opens the same file with FreeType directly to give
 * reference values.
 */
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <thread>

#include "gfx/Font.h"
#include "gfx/FontFace.h"

namespace {

// Name, height and style are set in that order on a default font.
TFont MakeFont(const std::string& name, int height, TFontStyles style = 0)
{
  TFont font;
  font.SetName(name);
  font.SetHeight(height);
  font.SetStyle(style);
  return font;
}

// Reads the font file on its own, to compare with what the engine made of it.
class TFontFile {
public:
  explicit TFontFile(const std::string& path)
  {
    EXPECT_EQ(FT_Init_FreeType(&FLibrary), 0);
    EXPECT_EQ(FT_New_Face(FLibrary, path.c_str(), 0, &FFace), 0);
  }
  ~TFontFile()
  {
    FT_Done_Face(FFace);
    FT_Done_FreeType(FLibrary);
  }
  const TT_OS2& Os2() const { return *static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(FFace, FT_SFNT_OS2)); }
  int UnitsPerEm() const { return FFace->units_per_EM; }
  // The hinted advance of a Unicode character at a pixel size.
  int Advance(char32_t character, int pixelsPerEm)
  {
    // Char size is given in 26.6 fixed point at 72 dpi, so pixelsPerEm * 64 gives exactly that
    // many pixels per em.
    FT_Set_Char_Size(FFace, 0, pixelsPerEm * 64, 72, 72);
    FT_Load_Glyph(FFace, FT_Get_Char_Index(FFace, character), FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP);
    // The advance is 26.6 fixed point; adding 32 before the shift rounds to the nearest pixel,
    // e.g. 1000 gives (1000 + 32) >> 6 = 16 rather than 15.
    return static_cast<int>((FFace->glyph->advance.x + 32) >> 6);
  }

private:
  FT_Library FLibrary = nullptr;
  FT_Face FFace = nullptr;
};

}  // namespace

TEST(Font, ClassicNamesResolveToMetricCompatibleFamilies)
{
  for (auto [name, family] : {std::pair{"Arial", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"},
                              {"Courier New", "Liberation Mono"}, {"MS Sans Serif", "Liberation Sans"},
                              {"arial", "Liberation Sans"}}) {
    // The lowercase "arial" shows that name lookup ignores case.
    EXPECT_EQ(MakeFont(name, 16).Face()->FamilyName(), family) << name;
  }
  // An unknown family still gives a usable face.
  const TFont unknown = MakeFont("No Such Family Anywhere", 16);
  EXPECT_GT(unknown.Metrics().Height, 0);
}

TEST(Font, PositiveHeightIsTheCellHeight)
{
  for (int height : {8, 11, 13, 16, 20, 33, 72}) {
    const TFontMetrics metrics = MakeFont("Arial", height).Metrics();
    EXPECT_EQ(metrics.Height, height);
    // With a positive height, ascent and descent together fill the whole cell.
    EXPECT_EQ(metrics.Ascent + metrics.Descent, height);
    EXPECT_GT(metrics.Ascent, metrics.Descent);
  }
}

TEST(Font, NegativeHeightIsTheCharacterHeight)
{
  const TFont probe = MakeFont("Arial", -16);
  TFontFile file(probe.Face()->FileName());
  const TT_OS2& os2 = file.Os2();
  const double unitsPerEm = file.UnitsPerEm();
  for (int size : {8, 11, 12, 16, 24, 48}) {
    const TFontMetrics metrics = MakeFont("Arial", -size).Metrics();
    // The engine must scale the file's Windows ascent and descent from font units to pixels and
    // round. The character height is then the cell height minus the internal leading.
    const int ascent = static_cast<int>(std::lround(os2.usWinAscent * size / unitsPerEm));
    const int descent = static_cast<int>(std::lround(os2.usWinDescent * size / unitsPerEm));
    EXPECT_EQ(metrics.Ascent, ascent) << size;
    EXPECT_EQ(metrics.Height, ascent + descent) << size;
    EXPECT_EQ(metrics.Height - metrics.InternalLeading, size) << size;
  }
}

TEST(Font, SizeInPointsAtNinetySixDpi)
{
  TFont font;
  font.SetSize(8);
  // At 96 dpi a point is 96/72 pixels: 8 pt gives 10.67, rounded to 11, and 12 pt gives 16; the
  // minus sign marks a character height.
  EXPECT_EQ(font.Height(), -11);
  EXPECT_EQ(font.Size(), 8);
  font.SetSize(12);
  EXPECT_EQ(font.Height(), -16);
  EXPECT_EQ(font.Size(), 12);
}

TEST(Font, ChangesFireOnChangeOnlyWhenSomethingChanges)
{
  TFont font;
  int changes = 0;
  font.OnChange = [&] { ++changes; };
  font.SetName("Arial");
  // Setting the same name or colour again fires nothing, so the four new values give four events.
  font.SetName("Arial");
  font.SetHeight(20);
  font.SetStyle(fsBold);
  font.SetColor(clRed);
  font.SetColor(clRed);
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(font.Metrics().Height, 20);

  TFont copy;
  copy.Assign(font);
  EXPECT_TRUE(copy.SameAs(font));
  copy.SetHeight(-20);
  EXPECT_FALSE(copy.SameAs(font));
  // A character height of 20 yields a cell taller than 20 by the internal leading.
  EXPECT_NE(copy.Metrics().Height, 20);
}

TEST(Font, FacesAndTheirGlyphsAreSharedPerFaceAndSize)
{
  const TFont a = MakeFont("Arial", 14), b = MakeFont("Liberation Sans", 14);
  // Arial resolves to Liberation Sans, so both fonts get one face object and one cached glyph.
  EXPECT_EQ(a.Face(), b.Face());
  EXPECT_EQ(&a.Face()->Glyph('A'), &b.Face()->Glyph('A'));
  EXPECT_NE(a.Face(), MakeFont("Arial", 15).Face());
  EXPECT_NE(a.Face(), MakeFont("Arial", 14, fsBold).Face());
  // Underline and strike-out are drawn lines, not other faces.
  EXPECT_EQ(a.Face(), MakeFont("Arial", 14, fsUnderline | fsStrikeOut).Face());
}

TEST(Font, TextWidthGrowsWithTheTextAndTheWeight)
{
  const std::shared_ptr<TFontFace> face = MakeFont("Arial", -16).Face();
  int previous = -1;
  // Each text extends the previous one, starting from the empty string, so the widths must
  // strictly increase.
  for (const char* text : {"", "W", "Wi", "Wid", "Wide text"}) {
    const int width = face->TextWidth(text);
    EXPECT_GT(width, previous) << text;
    previous = width;
  }
  EXPECT_EQ(face->TextWidth(""), 0);
  // The width must equal the plain sum of the glyph advances.
  EXPECT_EQ(face->TextWidth("ab"), face->Glyph('a').Advance + face->Glyph('b').Advance);
  EXPECT_GT(MakeFont("Arial", -16, fsBold).Face()->TextWidth("Wide text"), face->TextWidth("Wide text"));
}

TEST(Font, TextIsWindows1252)
{
  // 0x80 is the euro sign and 0xE9 e-acute, not the code points 0x80 and 0xE9 of another code page.
  const std::shared_ptr<TFontFace> face = MakeFont("Arial", -40).Face();
  TFontFile file(face->FileName());
  // In Windows-1252, 0x80 must give the euro sign U+20AC and 0x97 U+2014, each matching the file's
  // own hinted advance at 40 pixels per em.
  EXPECT_EQ(face->Glyph(0x80).Advance, file.Advance(0x20AC, 40));
  EXPECT_EQ(face->Glyph(0x97).Advance, file.Advance(0x2014, 40));  // em dash
  EXPECT_EQ(face->Glyph(0xE9).Advance, file.Advance(0xE9, 40));
  EXPECT_GT(face->Glyph(0x80).Width, 0);
}

TEST(Font, FacesTellWhichCharactersTheyHave)
{
  const std::shared_ptr<TFontFace> face = MakeFont("Arial", -12).Face();
  EXPECT_TRUE(face->HasCharacter('A'));
  EXPECT_TRUE(face->HasCharacter(0x80));  // the euro sign
  EXPECT_FALSE(face->HasCharacter(0x81));  // a control character, never drawn
}

TEST(Font, FamilyListHoldsTheClassicNamesSortedAndUnique)
{
  const std::vector<std::string> families = ScreenFontFamilies();
  auto has = [&](const std::string& name) { return std::find(families.begin(), families.end(), name) != families.end(); };
  EXPECT_TRUE(has("Arial"));
  EXPECT_TRUE(has("Times New Roman"));
  EXPECT_TRUE(has("Courier New"));
  EXPECT_TRUE(has("Liberation Sans"));
  auto lower = [](std::string s) {
    for (char& c : s)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  // Lowercased neighbours must compare strictly less, so names differing only in case count as
  // duplicates.
  for (size_t i = 1; i < families.size(); ++i)
    EXPECT_LT(lower(families[i - 1]), lower(families[i])) << "sorted and unique without regard to case";
}

TEST(Font, FacesCanBeUsedFromSeveralThreads)
{
  // Dialogs of the crash reporter draw text on their own threads.
  std::vector<std::thread> threads;
  std::vector<int> widths(4);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &widths] {
      int total = 0;
      for (int height = 10; height < 30; ++height) {
        const TFont font = MakeFont(t % 2 ? "Arial" : "Courier New", -height);
        for (int c = 32; c < 256; ++c)
          total += font.Face()->Glyph(static_cast<uint8_t>(c)).Advance;
      }
      widths[t] = total;
    });
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(widths[0], widths[2]);
  EXPECT_EQ(widths[1], widths[3]);
  EXPECT_GT(widths[1], 0);
}
