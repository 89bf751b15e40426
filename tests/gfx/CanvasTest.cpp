/*
 * Draws on small white bitmaps through a canvas and compares the result with text pictures, one
 * character a pixel, or, for text, with ink bounds and single pixels. Helpers turn a bitmap into
 * such a picture, make white bitmaps and find the box around every non-white pixel. Each test
 * builds a canvas on a fresh bitmap, sets pen, brush, font, origin or clip state, then draws.
 * Together they fix how lines end, how shapes and fills split edges, how logical coordinates map
 * to the bitmap and how text is measured and placed.
 */
#include <gtest/gtest.h>

#include <functional>

#include "gfx/Canvas.h"
#include "gfx/FontFace.h"

namespace {

// Pictures of tiny bitmaps, one character a pixel, one line a row:
// '.' white, '#' black, 'r' red, 'b' blue, 'g' lime, '?' anything else.
std::string Picture(const TBitmap& bitmap)
{
  // Each row ends with a newline, so a 5x5 bitmap gives 30 characters.
  std::string out;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      switch (bitmap.Pixel(x, y)) {
      case clWhite: out += '.'; break;
      case clBlack: out += '#'; break;
      case clRed: out += 'r'; break;
      case clBlue: out += 'b'; break;
      case clLime: out += 'g'; break;
      default: out += '?'; break;
      }
    }
    out += '\n';
  }
  return out;
}

TBitmap WhiteBitmap(int width, int height)
{
  TBitmap bitmap(width, height);
  bitmap.Fill(clWhite);
  return bitmap;
}

// The smallest rectangle holding every pixel that differs from white.
TRect InkBounds(const TBitmap& bitmap)
{
  // Starts empty; UnionRect grows it one 1x1 pixel rectangle at a time, so an all-white bitmap
  // gives an empty rectangle.
  TRect ink;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      if (bitmap.Pixel(x, y) != clWhite)
        ink = UnionRect(ink, {x, y, x + 1, y + 1});
  return ink;
}

bool Inside(const TRect& inner, const TRect& outer)
{
  // An empty inner rectangle counts as inside, so a test can pass with no ink unless it also
  // checks that the ink is not empty.
  return inner.IsEmpty() ||
         (inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right && inner.Bottom <= outer.Bottom);
}

}  // namespace

TEST(Canvas, LinesLeaveOutTheirLastPoint)
{
  struct TCase {
    TPoint From, To;
    const char* Expected;
  };
  // From 0,0 to 4,2 the line steps two columns per row and stops before 4,2, giving "##" then "##"
  // one row lower; a zero-length line draws nothing.
  const TCase cases[] = {
      {{0, 1}, {4, 1}, ".....\n####.\n.....\n.....\n.....\n"},
      {{4, 1}, {0, 1}, ".....\n.####\n.....\n.....\n.....\n"},
      {{2, 0}, {2, 3}, "..#..\n..#..\n..#..\n.....\n.....\n"},
      {{0, 0}, {4, 4}, "#....\n.#...\n..#..\n...#.\n.....\n"},
      {{4, 0}, {0, 4}, "....#\n...#.\n..#..\n.#...\n.....\n"},
      {{0, 0}, {4, 2}, "##...\n..##.\n.....\n.....\n.....\n"},
      {{3, 3}, {3, 3}, ".....\n.....\n.....\n.....\n.....\n"},
  };
  for (const TCase& c : cases) {
    TBitmap bitmap = WhiteBitmap(5, 5);
    TCanvas canvas(bitmap);
    canvas.MoveTo(c.From.X, c.From.Y);
    canvas.LineTo(c.To.X, c.To.Y);
    EXPECT_EQ(Picture(bitmap), c.Expected) << c.From.X << "," << c.From.Y << " to " << c.To.X << "," << c.To.Y;
    // The pen always ends on the target point, even though that point is not painted.
    EXPECT_EQ(canvas.PenPos(), c.To);
  }
}

TEST(Canvas, PolylineMissesOnlyTheFinalPoint)
{
  TBitmap bitmap = WhiteBitmap(5, 4);
  TCanvas canvas(bitmap);
  // Polyline starts at its own first point and ignores the pen position; the expectation shows
  // that 4,3 is neither drawn from nor changed.
  canvas.MoveTo(4, 3);
  canvas.Polyline({{0, 0}, {3, 0}, {3, 2}, {1, 2}});
  // Segments 0,0 to 3,0, then down to 3,2, then left to 1,2; each corner is painted once by the
  // segment that starts there, and only 1,2 stays white.
  EXPECT_EQ(Picture(bitmap),
            "####.\n"
            "...#.\n"
            "..##.\n"
            ".....\n");
  EXPECT_EQ(canvas.PenPos(), (TPoint{4, 3}));
}

TEST(Canvas, LinesFarOutsideTheBitmapAreClippedCheaply)
{
  TBitmap bitmap = WhiteBitmap(4, 4);
  TCanvas canvas(bitmap);
  // The span from -2,000,000,000 to 2,000,000,000 is 4,000,000,000, more than an int can hold, so
  // the line must be clipped without its full length in an int.
  canvas.MoveTo(-2000000000, 1);
  canvas.LineTo(2000000000, 1);
  canvas.MoveTo(2, -2000000000);
  canvas.LineTo(2, 2000000000);
  // A diagonal across the whole coordinate range passes through (0, 0) to (3, 3).
  canvas.Pen().Color = clRed;
  canvas.MoveTo(-2000000000, -2000000000);
  canvas.LineTo(2000000000, 2000000000);
  // The red diagonal, drawn last, covers the black horizontal at 1,1 and the black vertical at
  // 2,2.
  EXPECT_EQ(Picture(bitmap),
            "r.#.\n"
            "#r##\n"
            "..r.\n"
            "..#r\n");
}

TEST(Canvas, RectangleOutlinesWithThePenAndFillsWithTheBrush)
{
  TBitmap bitmap = WhiteBitmap(6, 5);
  TCanvas canvas(bitmap);
  canvas.Brush().Color = clRed;
  // The outline takes columns 0 to 4 and rows 0 to 3: Right and Bottom lie outside, and the brush
  // fills what the pen leaves.
  canvas.Rectangle({0, 0, 5, 4});
  EXPECT_EQ(Picture(bitmap),
            "#####.\n"
            "#rrr#.\n"
            "#rrr#.\n"
            "#####.\n"
            "......\n");

  bitmap.Fill(clWhite);
  canvas.Brush().Style = TBrushStyle::bsClear;
  canvas.Pen().Color = clBlue;
  canvas.Rectangle({1, 1, 4, 4});
  EXPECT_EQ(Picture(bitmap),
            "......\n"
            ".bbb..\n"
            ".b.b..\n"
            ".bbb..\n"
            "......\n");

  // With a clear pen the fill leaves out the last column and row.
  bitmap.Fill(clWhite);
  canvas.Brush().Style = TBrushStyle::bsSolid;
  canvas.Pen().Style = TPenStyle::psClear;
  // With no outline the fill takes columns 1 to 3 of {1, 1, 5, 4} and rows 1 to 2.
  canvas.Rectangle({1, 1, 5, 4});
  EXPECT_EQ(Picture(bitmap),
            "......\n"
            ".rrr..\n"
            ".rrr..\n"
            "......\n"
            "......\n");
}

TEST(Canvas, FillFrameAndBevels)
{
  TBitmap bitmap = WhiteBitmap(5, 4);
  TCanvas canvas(bitmap);
  canvas.Brush().Color = clBlue;
  canvas.Brush().Style = TBrushStyle::bsClear;  // FillRect ignores the style
  canvas.FillRect({1, 1, 3, 3});
  EXPECT_EQ(Picture(bitmap), ".....\n.bb..\n.bb..\n.....\n");

  bitmap.Fill(clWhite);
  // FrameRect paints the rectangle's border in the brush colour and leaves the inside alone.
  canvas.FrameRect({0, 0, 4, 4});
  EXPECT_EQ(Picture(bitmap), "bbbb.\nb..b.\nb..b.\nbbbb.\n");

  bitmap.Fill(clWhite);
  // Top and left edges take the first colour and right and bottom the second; the two far corners
  // go to the second colour.
  canvas.Frame3D({0, 0, 5, 4}, clRed, clBlue, 1);
  EXPECT_EQ(Picture(bitmap),
            "rrrrb\n"
            "r...b\n"
            "r...b\n"
            "rbbbb\n");
  bitmap.Fill(clWhite);
  // A width of 2 adds a second ring inset by one pixel, {1, 1, 4, 3}, painted the same way.
  canvas.Frame3D({0, 0, 5, 4}, clRed, clBlue, 2);
  EXPECT_EQ(Picture(bitmap),
            "rrrrb\n"
            "rrrbb\n"
            "rrbbb\n"
            "rbbbb\n");
}

TEST(Canvas, PolygonFillsPixelCentresInsideAndOutlinesWithThePen)
{
  TBitmap bitmap = WhiteBitmap(7, 6);
  TCanvas canvas(bitmap);
  canvas.Brush().Color = clRed;
  canvas.Pen().Style = TPenStyle::psClear;
  // A pixel is filled when its centre lies inside: centres 1.5 to 4.5 fall within 1 to 5, so
  // columns and rows 1 to 4 turn red and 5 stays white.
  canvas.Polygon({{1, 1}, {5, 1}, {5, 5}, {1, 5}});
  EXPECT_EQ(Picture(bitmap),
            ".......\n"
            ".rrrr..\n"
            ".rrrr..\n"
            ".rrrr..\n"
            ".rrrr..\n"
            ".......\n");

  bitmap.Fill(clWhite);
  canvas.Pen().Style = TPenStyle::psSolid;
  // With a solid pen the outline is drawn over the fill along every edge, including the closing
  // edge back to 0,0.
  canvas.Polygon({{0, 0}, {6, 0}, {0, 5}});
  EXPECT_EQ(Picture(bitmap),
            "#######\n"
            "#rrrr#.\n"
            "#rr##..\n"
            "#r#....\n"
            "##.....\n"
            "#......\n");

  // Even-odd: the inner square of a figure that winds twice stays empty.
  bitmap.Fill(clWhite);
  canvas.Pen().Style = TPenStyle::psClear;
  // The path returns to 0,0 and then traces the inner square, so the inner pixels lie inside twice
  // and even-odd filling leaves them out.
  canvas.Polygon({{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}});
  EXPECT_EQ(Picture(bitmap),
            "rrrrrr.\n"
            "rrrrrr.\n"
            "rr..rr.\n"
            "rr..rr.\n"
            "rrrrrr.\n"
            "rrrrrr.\n");
}

TEST(Canvas, EllipseStaysInsideItsRectangle)
{
  TBitmap bitmap = WhiteBitmap(9, 9);
  TCanvas canvas(bitmap);
  canvas.Brush().Color = clRed;
  // Filled red with a black outline from the default pen.
  canvas.Ellipse({1, 1, 8, 8});
  EXPECT_TRUE(Inside(InkBounds(bitmap), {1, 1, 8, 8}));
  EXPECT_EQ(InkBounds(bitmap), (TRect{1, 1, 8, 8}));
  EXPECT_EQ(bitmap.Pixel(4, 4), clRed);
  EXPECT_EQ(bitmap.Pixel(4, 1), clBlack);
  EXPECT_EQ(bitmap.Pixel(1, 1), clWhite);  // corners stay outside
  EXPECT_EQ(bitmap.Pixel(7, 7), clWhite);
  // Symmetric about both axes.
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      // Mirroring x about column 4 and y about row 4 must give the same colour, since 8 - x maps 1
      // to 7 and 4 to itself.
      EXPECT_EQ(bitmap.Pixel(x, y), bitmap.Pixel(8 - x, y));
      EXPECT_EQ(bitmap.Pixel(x, y), bitmap.Pixel(x, 8 - y));
    }
}

TEST(Canvas, DrawingIsClippedToTheRegionAndShiftedByTheOrigin)
{
  TBitmap bitmap = WhiteBitmap(6, 4);
  TCanvas canvas(bitmap);
  // The region is two separate rectangles; the oversized fill shows only inside them.
  canvas.SetClipRegion(TRegion::FromRects({{0, 0, 2, 2}, {3, 2, 5, 4}}));
  canvas.Brush().Color = clBlue;
  canvas.FillRect({-10, -10, 100, 100});
  EXPECT_EQ(Picture(bitmap),
            "bb....\n"
            "bb....\n"
            "...bb.\n"
            "...bb.\n");

  bitmap.Fill(clWhite);
  canvas.SetClipRegion(std::nullopt);
  // The origin shifts logical coordinates by (2, 1) in device pixels, so logical 0,0 is bitmap
  // pixel 2,1.
  canvas.SetOrigin({2, 1});
  canvas.SetPixel(0, 0, clRed);
  EXPECT_EQ(canvas.Pixel(0, 0), clRed);
  EXPECT_EQ(bitmap.Pixel(2, 1), clRed);
  // The clip rectangle is given in logical coordinates and reported in them.
  canvas.IntersectClipRect({0, 0, 2, 2});
  EXPECT_EQ(canvas.ClipRect(), (TRect{0, 0, 2, 2}));
  EXPECT_EQ(canvas.ClipRegion()->Bounds(), (TRect{2, 1, 4, 3}));
  // Removing logical column 0 leaves device column 3, rows 1 and 2; the line at logical y 1 runs
  // along device row 2, so only device pixel 3,2 turns blue.
  canvas.ExcludeClipRect({0, 0, 1, 2});
  canvas.Pen().Color = clBlue;
  canvas.MoveTo(-2, 1);
  canvas.LineTo(5, 1);
  EXPECT_EQ(Picture(bitmap),
            "......\n"
            "..r...\n"
            "...b..\n"
            "......\n");
}

TEST(Canvas, RestoreBringsBackTheSavedState)
{
  TBitmap bitmap = WhiteBitmap(4, 4);
  TCanvas canvas(bitmap);
  canvas.Pen().Color = clRed;
  canvas.Save();
  canvas.Pen().Color = clBlue;
  canvas.Brush().Style = TBrushStyle::bsClear;
  canvas.Font().SetHeight(30);
  canvas.SetOrigin({1, 1});
  // Every item changed after Save is checked below to come back: pen, brush, font, origin, clip
  // and text transparency.
  canvas.IntersectClipRect({0, 0, 1, 1});
  canvas.SetTransparentText(true);
  canvas.Restore();
  EXPECT_EQ(canvas.Pen().Color, clRed);
  EXPECT_EQ(canvas.Brush().Style, TBrushStyle::bsSolid);
  // -11 is the height of the default font that Restore brings back.
  EXPECT_EQ(canvas.Font().Height(), -11);
  EXPECT_EQ(canvas.Origin(), (TPoint{0, 0}));
  EXPECT_FALSE(canvas.ClipRegion().has_value());
  EXPECT_FALSE(canvas.TransparentText());
  // Restore with nothing saved keeps the red pen, as the line drawn next shows.
  canvas.Restore();  // nothing saved: no change
  canvas.MoveTo(0, 3);
  canvas.LineTo(4, 3);
  EXPECT_EQ(Picture(bitmap), "....\n....\n....\nrrrr\n");
}

TEST(Canvas, StretchIsNearestNeighbour)
{
  TBitmap source(4, 1);
  source.SetPixel(0, 0, clRed);
  source.SetPixel(1, 0, clBlue);
  source.SetPixel(2, 0, clLime);
  source.SetPixel(3, 0, clWhite);

  struct TCase {
    int Width;
    const char* Expected;
  };
  // src = srcLeft + dx * sourceWidth div destWidth
  for (const TCase& c : {TCase{8, "rrbbgg..\n"}, TCase{4, "rbg.\n"}, TCase{3, "rbg\n"}, TCase{2, "rg\n"},
                         TCase{6, "rrbgg.\n"}}) {
    TBitmap target(c.Width, 1);
    TCanvas canvas(target);
    // With 4 source pixels and 6 destination pixels, dx 0 to 5 gives 0, 0, 1, 2, 2, 3 by integer
    // division, that is "rrbgg.".
    canvas.StretchDraw({0, 0, c.Width, 1}, source);
    EXPECT_EQ(Picture(target), c.Expected) << c.Width;
  }
  // Part of the source, upwards in both directions, clipped by the bitmap.
  TBitmap target = WhiteBitmap(5, 3);
  TCanvas canvas(target);
  // Three source pixels stretch over six destination columns, so each appears twice: b, b, g, g,
  // white, white at x -1 to 4. Clipping drops x -1, and the single source row fills both
  // destination rows.
  canvas.CopyRect({-1, 0, 5, 2}, source, {1, 0, 4, 1});
  EXPECT_EQ(Picture(target), "bgg..\nbgg..\n.....\n");
  // 10 + 5 * 3 / 7 = 10 + 15 / 7 = 10 + 2 = 12.
  EXPECT_EQ(StretchSourceIndex(10, 5, 3, 7), 12);
}

TEST(Canvas, CopiesNeverReadOutsideTheSource)
{
  TBitmap source(2, 2);
  source.Fill(clRed);
  TBitmap target = WhiteBitmap(4, 4);
  TCanvas canvas(target);
  // The source rectangle runs one pixel past the 2x2 source on every side; those positions are
  // skipped, so the white border stays.
  canvas.CopyRect({0, 0, 4, 4}, source, {-1, -1, 3, 3});
  EXPECT_EQ(Picture(target), "....\n.rr.\n.rr.\n....\n");
  canvas.Draw(3, 3, source);
  // Each draw puts the 2x2 source with only one pixel on the bitmap: 3,3 and 0,0 respectively.
  canvas.Draw(-1, -1, source);
  EXPECT_EQ(Picture(target), "r...\n.rr.\n.rr.\n...r\n");
}

TEST(Canvas, ASameSizeCopyKeepsToTheOriginAndTheClip)
{
  TBitmap source(3, 2);
  source.Fill(clRed);
  source.SetPixel(0, 0, clBlue);
  TBitmap target = WhiteBitmap(5, 3);
  TCanvas canvas(target);
  canvas.SetOrigin({1, 1});
  // Logical columns 0 to 1 after the origin shift are device columns 1 and 2, so the third source
  // column is clipped away.
  canvas.IntersectClipRect({0, 0, 2, 5});  // device columns 1 and 2 only
  canvas.Draw(0, 0, source);
  EXPECT_EQ(Picture(target), ".....\n.br..\n.rr..\n");
}

TEST(Canvas, CopyOntoItselfUsesTheOldPixels)
{
  TBitmap bitmap = WhiteBitmap(4, 1);
  bitmap.SetPixel(0, 0, clRed);
  bitmap.SetPixel(1, 0, clBlue);
  TCanvas canvas(bitmap);
  // Shifting right by one within the same bitmap: reading pixels after they were overwritten, left
  // to right, would spread red over all four.
  canvas.CopyRect({1, 0, 4, 1}, bitmap, {0, 0, 3, 1});
  EXPECT_EQ(Picture(bitmap), "rrb.\n");
}

TEST(Canvas, TransparentCopySkipsTheKeyColour)
{
  TBitmap source(3, 2);
  source.Fill(clLime);
  source.SetPixel(1, 0, clRed);
  source.SetPixel(2, 1, clBlue);
  TBitmap target = WhiteBitmap(4, 3);
  TCanvas canvas(target);
  canvas.SetOrigin({1, 0});
  // Logical 0,1 plus the origin gives device 1,1, so source red at 1,0 lands on 2,1 and blue at
  // 2,1 on 3,2; every lime pixel is skipped.
  canvas.DrawTransparent(0, 1, source, source.BoundsRect(), clLime);
  EXPECT_EQ(Picture(target), "....\n..r.\n...b\n");
}

TEST(Canvas, DashedAndWidePens)
{
  TBitmap bitmap = WhiteBitmap(8, 5);
  TCanvas canvas(bitmap);
  canvas.Pen().Style = TPenStyle::psDot;
  canvas.MoveTo(0, 0);
  canvas.LineTo(8, 0);
  canvas.Pen().Style = TPenStyle::psSolid;
  canvas.Pen().Width = 3;
  canvas.MoveTo(1, 3);
  canvas.LineTo(5, 3);
  // The dotted row shows runs of three on and three off. The 3-wide pen paints a 3x3 square at
  // each point from 1 to 4 (the last point left out again), covering columns 0 to 5 and rows 2 to
  // 4.
  EXPECT_EQ(Picture(bitmap),
            "###...##\n"
            "........\n"
            "######..\n"
            "######..\n"
            "######..\n");
}

TEST(Canvas, TextMeasuresWithTheFontCell)
{
  TBitmap bitmap(10, 10);
  TCanvas canvas(bitmap);
  canvas.Font().SetName("Arial");
  canvas.Font().SetHeight(16);
  // A positive font height is the full cell height, and an empty string still reports a line's
  // height.
  EXPECT_EQ(canvas.TextHeight("Hello"), 16);
  EXPECT_EQ(canvas.TextHeight(""), 16);
  EXPECT_EQ(canvas.TextWidth(""), 0);
  EXPECT_LT(canvas.TextWidth("Hell"), canvas.TextWidth("Hello"));
  EXPECT_EQ(canvas.TextExtent("Hello"), (TSize{canvas.TextWidth("Hello"), 16}));
}

TEST(Canvas, TextChangesPixelsOnlyInsideItsExtent)
{
  for (bool transparent : {true, false}) {
    TBitmap bitmap = WhiteBitmap(80, 40);
    TCanvas canvas(bitmap);
    canvas.Font().SetName("Arial");
    canvas.Font().SetHeight(-14);
    canvas.Font().SetColor(clBlack);
    canvas.Brush().Color = clRed;
    canvas.SetTransparentText(transparent);
    canvas.SetOrigin({3, 2});
    // Logical 5,6 plus origin 3,2 puts the text cell's top-left at device 8,8.
    canvas.TextOut(5, 6, "Hello");
    const TSize extent = canvas.TextExtent("Hello");
    const TRect cell = Bounds(8, 8, extent.cx, extent.cy);
    const TRect ink = InkBounds(bitmap);
    EXPECT_FALSE(ink.IsEmpty());
    EXPECT_TRUE(Inside(ink, cell)) << transparent;
    if (!transparent) {
      // An opaque text fills its whole cell with the brush, so the ink box is exactly the cell.
      EXPECT_EQ(ink, cell);  // the cell is filled with the brush
      EXPECT_EQ(bitmap.Pixel(cell.Left, cell.Top), clRed);
    }
    // TextOut moves the pen to the end of the text in logical coordinates.
    EXPECT_EQ(canvas.PenPos(), (TPoint{5 + extent.cx, 6}));
  }
}

TEST(Canvas, TextIsClipped)
{
  TBitmap bitmap = WhiteBitmap(60, 30);
  TCanvas canvas(bitmap);
  canvas.Font().SetHeight(-20);
  canvas.SetTransparentText(true);
  // Only device columns 0 to 11 are drawable, so most of "MMMMMM" is cut off.
  canvas.IntersectClipRect({0, 0, 12, 30});
  canvas.TextOut(2, 2, "MMMMMM");
  EXPECT_TRUE(Inside(InkBounds(bitmap), {0, 0, 12, 30}));
  EXPECT_FALSE(InkBounds(bitmap).IsEmpty());

  // Text far off the bitmap draws nothing and writes nowhere.
  bitmap.Fill(clWhite);
  canvas.SetClipRegion(std::nullopt);
  canvas.TextOut(-1000, 5, "MMMM");
  canvas.TextOut(55, -15, "MMMM");
  canvas.TextOut(50, 25, "MMMM");
  // Text left of the bitmap, above it, or at its bottom-right corner may show only partly, within
  // columns 50 to 59.
  EXPECT_TRUE(Inside(InkBounds(bitmap), {50, 0, 60, 30}));
}

TEST(Canvas, DrawTextCalcRectMeasuresLines)
{
  TBitmap bitmap(10, 10);
  TCanvas canvas(bitmap);
  canvas.Font().SetName("Arial");
  canvas.Font().SetHeight(15);
  // Lines times the cell height, and the room the tall accents take above
  // the first line.
  const int overhang = canvas.Font().Face()->TopOverhang();
  TRect rect{10, 20, 10, 20};
  // DT_CALCRECT returns the height and widens and deepens the rectangle from its own left and top:
  // 10 + width and 20 + 15 + overhang.
  EXPECT_EQ(canvas.DrawText("Save", rect, DT_CALCRECT | DT_SINGLELINE), 15 + overhang);
  EXPECT_EQ(rect, (TRect{10, 20, 10 + canvas.TextWidth("Save"), 35 + overhang}));

  rect = {0, 0, 0, 0};
  // "\r\n", a lone "\r" and a trailing "\n" each end a line, giving "one", "two words", "three"
  // and an empty line: 4 * 15 = 60.
  EXPECT_EQ(canvas.DrawText("one\r\ntwo words\rthree\n", rect, DT_CALCRECT), 60 + overhang);
  EXPECT_EQ(rect.Right, canvas.TextWidth("two words"));

  // Prefixes: "&S" underlines S, "&&" is one "&".
  rect = {0, 0, 0, 0};
  canvas.DrawText("&Save && close", rect, DT_CALCRECT | DT_SINGLELINE);
  // The prefix ampersand takes no width and "&&" measures as one "&".
  EXPECT_EQ(rect.Width(), canvas.TextWidth("Save & close"));
  rect = {0, 0, 0, 0};
  canvas.DrawText("&Save", rect, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(rect.Width(), canvas.TextWidth("&Save"));

  // Word breaks keep lines within the width, except a word wider than it.
  const int width = canvas.TextWidth("alpha beta");
  rect = {0, 0, width, 0};
  // "alpha beta" fits the width and "gamma" drops to a second line, so two lines of 15.
  EXPECT_EQ(canvas.DrawText("alpha beta gamma", rect, DT_CALCRECT | DT_WORDBREAK), 30 + overhang);
  EXPECT_LE(rect.Width(), width);
  rect = {0, 0, 5, 0};
  EXPECT_EQ(canvas.DrawText("unbreakable word", rect, DT_CALCRECT | DT_WORDBREAK), 30 + overhang);
  // A word wider than the rectangle stays whole on its own line and the rectangle widens to fit
  // it.
  EXPECT_EQ(rect.Width(), canvas.TextWidth("unbreakable"));
}

// Capitals with accents rise above the cell once hinted. Text in a box of
// its measured size, top-aligned or centred, shows them as whole as text
// drawn with nothing in its way.
TEST(Canvas, TallAccentsStayInsideTheMeasuredBox)
{
  const std::string accented = "\xDC" "ber \xC4rger \xC9" "COLE \xD1 \xC5";
  const std::string bare = "Uber Arger ECOLE N A";
  // The number of rows in which the accented text differs from the bare one.
  const auto accentRows = [&](int height, const std::function<void(TCanvas&, const std::string&)>& draw, TSize size) {
    TBitmap pictures[2] = {WhiteBitmap(size.cx, size.cy), WhiteBitmap(size.cx, size.cy)};
    for (int i = 0; i < 2; ++i) {
      TCanvas canvas(pictures[i]);
      canvas.Font().SetName("Arial");
      canvas.Font().SetHeight(height);
      canvas.Font().SetColor(clBlack);
      canvas.SetTransparentText(true);
      draw(canvas, i == 0 ? bare : accented);
    }
    int rows = 0;
    for (int y = 0; y < size.cy; ++y)
      for (int x = 0; x < size.cx; ++x)
        if (pictures[0].Pixel(x, y) != pictures[1].Pixel(x, y)) {
          ++rows;
          break;
        }
    return rows;
  };
  // Positive and negative heights are both checked.
  for (const int height : {13, 14, 15, 16, -12, -16}) {
    SCOPED_TRACE(height);
    TBitmap scratch(1, 1);
    TCanvas measure(scratch);
    measure.Font().SetName("Arial");
    measure.Font().SetHeight(height);
    TRect box{0, 0, 0, 0};
    measure.DrawText(accented, box, DT_CALCRECT | DT_SINGLELINE);
    const int cell = measure.TextHeight(accented);
    // Drawn at y = cell in a bitmap three cells tall and 4 pixels wider than the box, so nothing
    // limits the accents; their rows give the count that the boxed drawings must match.
    const int unclipped = accentRows(
        height, [cell](TCanvas& canvas, const std::string& text) { canvas.TextOut(2, cell, text); },
        {box.Width() + 4, 3 * cell});
    EXPECT_GT(unclipped, 0);
    // The bitmap is exactly the measured box, so any accent row cut off by the box would lower the
    // count.
    EXPECT_EQ(accentRows(
                  height,
                  [box](TCanvas& canvas, const std::string& text) {
                    TRect r = box;
                    canvas.DrawText(text, r, DT_SINGLELINE);
                  },
                  {box.Width(), box.Height()}),
              unclipped)
        << "top-aligned";
    EXPECT_EQ(accentRows(
                  height,
                  [box](TCanvas& canvas, const std::string& text) {
                    TRect r = box;
                    canvas.DrawText(text, r, DT_SINGLELINE | DT_VCENTER);
                  },
                  {box.Width(), box.Height()}),
              unclipped)
        << "centred";
  }
}

TEST(Canvas, DrawTextAlignsClipsAndShortens)
{
  TBitmap bitmap = WhiteBitmap(120, 40);
  TCanvas canvas(bitmap);
  canvas.Font().SetName("Arial");
  canvas.Font().SetHeight(16);
  canvas.SetTransparentText(true);
  const int width = canvas.TextWidth("Right");

  TRect rect{10, 5, 110, 35};
  canvas.DrawText("Right", rect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  // The rectangle is 30 tall and the cell 16, so centring puts the text on rows 12 to 27; right
  // alignment ends it at 110.
  EXPECT_TRUE(Inside(InkBounds(bitmap), {110 - width, 12, 110, 28}));
  // Stops text that is right-aligned only up to its left half from passing.
  EXPECT_GT(InkBounds(bitmap).Right, 110 - width / 2);

  bitmap.Fill(clWhite);
  canvas.DrawText("Centre", rect, DT_CENTER | DT_BOTTOM | DT_SINGLELINE);
  const TRect ink = InkBounds(bitmap);
  const int centreWidth = canvas.TextWidth("Centre");
  // The rectangle's centre is x 60; bottom alignment puts the 16-high cell on rows 19 to 34, with
  // one pixel of slack each side for rounding the half width.
  EXPECT_TRUE(Inside(ink, {60 - centreWidth / 2 - 1, 19, 60 + centreWidth / 2 + 1, 35}));

  // Text wider than the rectangle is clipped to it, or shortened with "...".
  bitmap.Fill(clWhite);
  TRect narrow{10, 5, 40, 25};
  // Without DT_NOCLIP the caption is cut at the rectangle; with it the text runs past x 40.
  canvas.DrawText("A long caption", narrow, DT_SINGLELINE);
  EXPECT_TRUE(Inside(InkBounds(bitmap), narrow));
  bitmap.Fill(clWhite);
  canvas.DrawText("A long caption", narrow, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(InkBounds(bitmap).Right, 40);
  bitmap.Fill(clWhite);
  // DT_END_ELLIPSIS shortens the caption itself, so even without clipping the ink stays inside.
  canvas.DrawText("A long caption", narrow, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  EXPECT_TRUE(Inside(InkBounds(bitmap), narrow));
}

TEST(Canvas, PrefixUnderlinesItsCharacter)
{
  TBitmap plain = WhiteBitmap(60, 30), marked = WhiteBitmap(60, 30);
  for (TBitmap* bitmap : {&plain, &marked}) {
    TCanvas canvas(*bitmap);
    canvas.Font().SetName("Arial");
    canvas.Font().SetHeight(20);
    canvas.SetTransparentText(true);
    TRect rect{0, 0, 60, 30};
    // Both bitmaps get the same text, one with "&" before "b", so any difference is the underline.
    canvas.DrawText(bitmap == &plain ? "ab" : "a&b", rect, DT_SINGLELINE);
  }
  TCanvas canvas(plain);
  canvas.Font().SetName("Arial");
  canvas.Font().SetHeight(20);
  const std::shared_ptr<TFontFace> face = canvas.Font().Face();
  // The underline row is the baseline (ascent) plus the face's underline offset.
  const int row = face->Metrics().Ascent + face->UnderlineOffset();
  const int a = canvas.TextWidth("a"), b = canvas.TextWidth("b");
  // Under "b", which starts after "a" is advanced, every pixel of that row must be black.
  for (int x = a; x < a + b; ++x)
    EXPECT_EQ(marked.Pixel(x, row), clBlack) << x;
  // Under "a" nothing changes, so the underline covers only the prefixed character.
  for (int x = 0; x < a; ++x)
    EXPECT_EQ(marked.Pixel(x, row), plain.Pixel(x, row)) << x;
}
