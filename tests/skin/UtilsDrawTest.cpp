/*
 * Draws skin glyphs, text, effect images and regions onto small white bitmaps and compares the
 * results pixel by pixel. The helpers in the anonymous namespace turn a bitmap into rows of '#'
 * and '.', find the bounds of the non-white pixels, build a black-and-white mask and sample a
 * region back into rows, so the expected pictures can be written inline. The SkinText fixture
 * gives each text test a 120 x 40 white bitmap with a 16-pixel black Arial font. The last tests
 * check that a mask becomes a region of its black pixels, and that a nine-slice region joins the
 * inner rectangle with a border resized to a new size.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/Canvas.h"
#include "gfx/Region.h"
#include "skin/bsEffects.h"
#include "skin/bsUtils.h"

namespace {

// The pixels of a bitmap as rows of '#' (not white) and '.' (white).
std::vector<std::string> Ink(const TBitmap& bitmap)
{
  std::vector<std::string> rows;
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::string row;
    for (int x = 0; x < bitmap.Width(); ++x)
      row += bitmap.Pixel(x, y) == clWhite ? '.' : '#';
    rows.push_back(row);
  }
  return rows;
}

TBitmap White(int width, int height)
{
  TBitmap bitmap(width, height);
  bitmap.Fill(clWhite);
  return bitmap;
}

// The bounds of the pixels that are not white; empty when there are none.
TRect InkBounds(const TBitmap& bitmap)
{
  // Each non-white pixel adds its one-pixel cell, so the result's Right and Bottom lie one past
  // the last ink.
  TRect bounds;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      if (bitmap.Pixel(x, y) != clWhite)
        bounds = UnionRect(bounds, {x, y, x + 1, y + 1});
  return bounds;
}

// A mask from rows of '#' (black) and '.' (white).
TBitmap Mask(const std::vector<std::string>& rows)
{
  // The width comes from the first row, so at least one row is needed and every row must be as
  // long as the first.
  TBitmap mask(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < mask.Height(); ++y)
    for (int x = 0; x < mask.Width(); ++x)
      mask.SetPixel(x, y, rows[y][x] == '#' ? clBlack : clWhite);
  return mask;
}

// Samples the region at each integer pixel, showing which pixel cells it contains.
std::vector<std::string> RegionRows(const TRegion& region, int width, int height)
{
  std::vector<std::string> rows;
  for (int y = 0; y < height; ++y) {
    std::string row;
    for (int x = 0; x < width; ++x)
      row += region.Contains(x, y) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

TEST(Glyphs, CaptionGlyphsAreDrawnPixelForPixel)
{
  struct Case {
    const char* Name;
    void (*Draw)(TCanvas&, int, int, TColor);
    std::vector<std::string> Pixels;  // 11 x 10 at (0, 0)
  };
  const Case cases[] = {
      {"close", DrawCloseGlyph,
       {"...........", ".##.....##.", "..##...##..", "...##.##...", "....###....", "....###....",
        "...##.##...", "..##...##..", ".##.....##.", "..........."}},
      {"system menu", DrawSysMenuGlyph,
       {"...........", "...........", "...........", ".########..", ".#......#..", ".########..",
        "...........", "...........", "...........", "..........."}},
      {"minimize", DrawMinimizeGlyph,
       {"...........", "...........", "...........", "...........", "...........", "...........",
        "...........", "...........", ".########..", ".########.."}},
      {"maximize", DrawMaximizeGlyph,
       {"###########", "###########", "#.........#", "#.........#", "#.........#", "#.........#",
        "#.........#", "#.........#", "#.........#", "###########"}},
      {"restore", DrawRestoreGlyph,
       {"..########.", "..########.", "..#......#.", "..#......#.", "#######..#.", "##########.",
        "#.....#....", "#.....#....", "#.....#....", "#######...."}},
      {"roll down", DrawRollDownGlyph,
       {"...........", "...........", ".########..", "..######...", "...####....", "....##.....",
        "...........", "...........", "...........", "..........."}},
      {"roll up", DrawRollUpGlyph,
       {"...........", "...........", "...........", "....##.....", "...####....", "..######...",
        ".########..", "...........", "...........", "..........."}},
      {"minimize to tray", DrawMinimizeToTrayGlyph,
       {"...........", "...........", "..#####....", "..#####....", "..#####....", "..#####....",
        "..#####....", "...........", "...........", "..........."}},
  };
  for (const Case& c : cases) {
    // The pen and brush get colours unlike the glyph colour, so the checks below can tell whether
    // drawing left them changed.
    TBitmap bitmap = White(11, 10);
    TCanvas canvas(bitmap);
    canvas.Pen().Color = clRed;
    canvas.Brush().Color = clLime;
    c.Draw(canvas, 0, 0, clBlack);
    EXPECT_EQ(Ink(bitmap), c.Pixels) << c.Name;
    // The caller's pen and brush are kept.
    EXPECT_EQ(canvas.Pen().Color, clRed) << c.Name;
    EXPECT_EQ(canvas.Brush().Color, clLime) << c.Name;
    EXPECT_EQ(canvas.Brush().Style, TBrushStyle::bsSolid) << c.Name;
  }
}

TEST(Glyphs, ArrowsPointTheirWayFromTheCentre)
{
  struct Case {
    int Direction;
    // Each expected arrow is a triangle four pixels deep around the centre (4, 4), with its point
    // toward the named direction, for example columns 2 to 5 for adLeft.
    std::vector<std::string> Pixels;  // r = (0, 0, 8, 8): centre (4, 4)
  };
  const Case cases[] = {
      {adLeft, {"........", ".....#..", "....##..", "...###..", "..####..", "...###..", "....##..", ".....#.."}},
      {adRight, {"........", "...#....", "...##...", "...###..", "...####.", "...###..", "...##...", "...#...."}},
      {adUp, {"........", "........", "....#...", "...###..", "..#####.", ".#######", "........", "........"}},
      {adDown, {"........", "........", "........", ".#######", "..#####.", "...###..", "....#...", "........"}},
  };
  for (const Case& c : cases) {
    TBitmap bitmap = White(8, 8);
    TCanvas canvas(bitmap);
    DrawArrow(canvas, {0, 0, 8, 8}, clBlack, c.Direction);
    EXPECT_EQ(Ink(bitmap), c.Pixels) << c.Direction;
  }
}

TEST(Glyphs, CheckMarkAndFilledSquare)
{
  TBitmap bitmap = White(8, 8);
  TCanvas canvas(bitmap);
  DrawCheckMark(canvas, 0, 0, clBlack);
  EXPECT_EQ(Ink(bitmap), (std::vector<std::string>{"........", "......#.", ".....##.", "#...###.", "##.###..",
                                                   "#####...", ".###....", "..#....."}));

  TBitmap square = White(8, 8);
  TCanvas squareCanvas(square);
  DrawFilledSquare(squareCanvas, 1, 1, clBlue);
  // The square is six pixels wide from the given corner, so (1, 1) inks columns and rows 1 to 6.
  EXPECT_EQ(InkBounds(square), (TRect{1, 1, 7, 7}));
  EXPECT_EQ(square.Pixel(3, 3), clBlue);
  EXPECT_EQ(square.Pixel(1, 1), clBlue);
}

TEST(Glyphs, GlyphFrameUsesItsBottomLeftPixelAsTransparent)
{
  // Three 2 x 2 frames; frame 2 has a green key pixel at its bottom left.
  TBitmap strip(6, 2);
  strip.Fill(clRed);
  strip.SetPixel(2, 1, clLime);
  strip.SetPixel(3, 0, clLime);
  strip.SetPixel(3, 1, clBlue);
  TBitmap bitmap = White(4, 3);
  TCanvas canvas(bitmap);
  // The frame number is one-based, so frame 2 of 3 is source columns 2 and 3. Red at (2, 0) lands
  // at (1, 1), and blue at (3, 1) lands at (2, 2). The lime pixel at (3, 0) is skipped as well, so
  // every pixel of the key colour is transparent, not only the corner.
  DrawGlyphFrame(canvas, 1, 1, 2, 3, strip);
  EXPECT_EQ(bitmap.Pixel(1, 1), clRed);
  EXPECT_EQ(bitmap.Pixel(2, 1), clWhite);  // key colour
  EXPECT_EQ(bitmap.Pixel(1, 2), clWhite);  // key colour
  EXPECT_EQ(bitmap.Pixel(2, 2), clBlue);
  EXPECT_EQ(bitmap.Pixel(0, 0), clWhite);

  // Nothing for an empty strip or a frame out of range.
  TBitmap untouched = White(4, 3);
  TCanvas other(untouched);
  DrawGlyphFrame(other, 0, 0, 1, 1, TBitmap());
  // Frame 4 of 3 and frame 1 of 0 are out of range, just as the empty strip is.
  DrawGlyphFrame(other, 0, 0, 4, 3, strip);
  DrawGlyphFrame(other, 0, 0, 1, 0, strip);
  EXPECT_TRUE(InkBounds(untouched).IsEmpty());
}

namespace {

class SkinText : public ::testing::Test {
protected:
  // Binding the canvas in the initializer works because FBitmap is declared before FCanvas and is
  // therefore constructed first.
  SkinText() : FCanvas(FBitmap)
  {
    FCanvas.Font().SetName("Arial");
    FCanvas.Font().SetHeight(16);
    FCanvas.Font().SetColor(clBlack);
  }

  TBitmap FBitmap = White(120, 40);
  TCanvas FCanvas;
};

}  // namespace

TEST_F(SkinText, FitTextWithEllipsisDropsLettersUntilTheDotsFit)
{
  // Text that fits comes back unchanged. Otherwise letters are dropped from the end until the rest
  // plus "..." fits, so one pixel less than "Won..." leaves "Wo...". When even "..." does not fit,
  // the dots are still returned, and empty text stays empty.
  EXPECT_EQ(FitTextWithEllipsis(FCanvas, "Hello", FCanvas.TextWidth("Hello")), "Hello");
  EXPECT_EQ(FitTextWithEllipsis(FCanvas, "Hello", FCanvas.TextWidth("He...")), "He...");
  EXPECT_EQ(FitTextWithEllipsis(FCanvas, "Wonderful", FCanvas.TextWidth("Won...") - 1), "Wo...");
  EXPECT_EQ(FitTextWithEllipsis(FCanvas, "Hello", FCanvas.TextWidth("...")), "...");
  EXPECT_EQ(FitTextWithEllipsis(FCanvas, "Hello", 0), "...");
  EXPECT_EQ(FitTextWithEllipsis(FCanvas, "", 0), "");
}

TEST_F(SkinText, DrawTextVCenterCentresOneLineVertically)
{
  const TRect r{10, 0, 110, 40};
  DrawTextVCenter(FCanvas, "Hxg", r);
  const TRect ink = InkBounds(FBitmap);
  ASSERT_FALSE(ink.IsEmpty());
  // The cell top assumes the one line is centred in the 40-pixel rectangle, and the ink must stay
  // within that cell. The left check allows up to 3 pixels between r.Left and the first ink.
  const int cellTop = (40 - FCanvas.TextHeight("Hxg")) / 2;
  EXPECT_GE(ink.Top, cellTop);
  EXPECT_LE(ink.Bottom, cellTop + FCanvas.TextHeight("Hxg"));
  EXPECT_GE(ink.Left, 10);
  EXPECT_LT(ink.Left, 14);
}

TEST_F(SkinText, DrawTextInRectFillsWithTheBrushAndClips)
{
  const TRect r{20, 5, 60, 35};
  FCanvas.Brush().Color = clYellow;
  DrawTextInRect(FCanvas, "Hide text that does not fit", r, 3);
  // An opaque brush fills the whole rectangle, so both inclusive corners take the brush colour.
  EXPECT_EQ(FBitmap.Pixel(20, 5), clYellow);
  EXPECT_EQ(FBitmap.Pixel(59, 34), clYellow);
  EXPECT_EQ(InkBounds(FBitmap), r);  // filled, and nothing drawn outside
  // The text starts at r.Left + 2 + offset.
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Left + 4; ++x)
      EXPECT_EQ(FBitmap.Pixel(x, y), clYellow) << x << "," << y;

  TBitmap clear = White(120, 40);
  TCanvas canvas(clear);
  canvas.Font().SetHeight(16);
  canvas.Font().SetColor(clBlack);
  // With a clear brush nothing is filled: the corner stays white, only the text inks, and offset 0
  // still keeps the 2-pixel margin.
  canvas.Brush().Style = TBrushStyle::bsClear;
  DrawTextInRect(canvas, "Hi", r, 0);
  EXPECT_EQ(clear.Pixel(59, 34), clWhite);
  const TRect ink = InkBounds(clear);
  ASSERT_FALSE(ink.IsEmpty());
  EXPECT_GE(ink.Left, r.Left + 2);
}

TEST(TbsEffectBmp, DrawToCopiesTheWholeBuffer)
{
  // A 2 x 2 buffer drawn at (1, 2) must cover exactly x 1 to 2 and y 2 to 3.
  TbsEffectBmp image(2, 2);
  image.Handle().Fill(clBlue);
  TBitmap bitmap = White(4, 4);
  TCanvas canvas(bitmap);
  image.DrawTo(canvas, 1, 2);
  EXPECT_EQ(InkBounds(bitmap), (TRect{1, 2, 3, 4}));
  EXPECT_EQ(bitmap.Pixel(2, 3), clBlue);
}

TEST(RegionFromMask, CoversTheBlackPixels)
{
  const TBitmap mask = Mask({".##.", "####", "#..#"});
  const TRegion region = RegionFromMask(mask);
  EXPECT_EQ(RegionRows(region, 4, 3), (std::vector<std::string>{".##.", "####", "#..#"}));
  // A mask without black pixels gives an empty region.
  EXPECT_TRUE(RegionFromMask(Mask({"...", "..."})).IsEmpty());
}

TEST(BuildNineSliceRegion, UnitesTheInnerRectWithTheResizedBorder)
{
  const TBitmap mask = Mask({"..#.#..", ".#####.", "#######", "#######", ".#####.", "..###.."});
  const TRect MR{1, 1, 6, 5};
  const TbsSliceGeometry source{{2, 2}, {4, 2}, {2, 4}, {4, 4}, {1, 1, 6, 5}};
  const TbsSliceGeometry resized = ResizeSliceGeometry(source, 3, 2);
  // Resizing by (3, 2) grows the 7 x 6 mask to 10 x 8. The region unites the inner rectangle {1,
  // 1, 9, 7} with border pixels taken from the mask, so the ragged top row "..#.#.." is widened to
  // "..#.#.##..".
  const std::optional<TRegion> region = BuildNineSliceRegion(mask, MR, source, resized, {1, 1, 9, 7}, 10);
  ASSERT_TRUE(region.has_value());
  EXPECT_EQ(RegionRows(*region, 10, 8), (std::vector<std::string>{"..#.#.##..", ".########.", "##########",
                                                                  "##########", "##########", "##########",
                                                                  ".########.", "..######.."}));

  // A target narrower than the corners: no region, the element keeps its rectangle.
  const TbsSliceGeometry narrow = ResizeSliceGeometry(source, -3, 0);
  // Shrinking by 3 leaves a width of 4, and a null result tells the caller to keep its plain
  // rectangle.
  EXPECT_FALSE(BuildNineSliceRegion(mask, MR, source, narrow, {1, 1, 3, 5}, 4).has_value());
}
