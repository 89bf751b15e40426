/*
 * Checks the skin geometry helpers and the image builders that cut a skin picture into corners,
 * edges and a middle and put them back together at a new size. CodedPicture paints each pixel of a
 * chosen rectangle with its own offset in red and green. SourceGrid reads a built image back as
 * those offsets, so each expected grid shows which source pixel landed where. Mask and MaskRows
 * turn black-and-white masks into rows of text and back for the mask tests. A fake TSkinPlatform,
 * installed through PlatformGuard, lets the last tests set the reported system version and monitor
 * count and record alpha calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skin/bsUtils.h"

namespace {

// A picture whose pixels inside `coded` name their position relative to
// coded's top-left, so a built image can be read back as "which source pixel
// landed here": the grid shows "xy" per pixel, "--" where nothing was
// painted and "##" for a pixel taken from outside `coded`.
constexpr TColor kOutside = RGB(250, 250, 250);

TBitmap CodedPicture(int width, int height, const TRect& coded)
{
  TBitmap picture(width, height);
  picture.Fill(kOutside);
  for (int y = coded.Top; y < coded.Bottom; ++y)
    for (int x = coded.Left; x < coded.Right; ++x)
      picture.SetPixel(x, y, RGB(1 + x - coded.Left, 1 + y - coded.Top, 77));
  return picture;
}

std::vector<std::string> SourceGrid(const TBitmap& image)
{
  std::vector<std::string> rows;
  for (int y = 0; y < image.Height(); ++y) {
    std::string row;
    for (int x = 0; x < image.Width(); ++x) {
      const TColor c = image.Pixel(x, y);
      if (!row.empty())
        row += ' ';
      if (c == clBlack)
        row += "--";
      else if (c == kOutside)
        row += "##";
      else
        row += std::to_string(GetRValue(c) - 1) + std::to_string(GetGValue(c) - 1);
    }
    rows.push_back(row);
  }
  return rows;
}

// A mask from rows of '#' (black) and '.' (white).
TBitmap Mask(const std::vector<std::string>& rows)
{
  TBitmap mask(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < mask.Height(); ++y)
    for (int x = 0; x < mask.Width(); ++x)
      mask.SetPixel(x, y, rows[y][x] == '#' ? clBlack : clWhite);
  return mask;
}

std::vector<std::string> MaskRows(const TBitmap& mask)
{
  std::vector<std::string> rows;
  for (int y = 0; y < mask.Height(); ++y) {
    std::string row;
    for (int x = 0; x < mask.Width(); ++x)
      row += mask.Pixel(x, y) == clBlack ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// The first row of a one-row-high image as source x positions.
std::vector<std::string> FirstRow(const TBitmap& image) { return {SourceGrid(image).at(0)}; }

}  // namespace

TEST(RectHelpers, FollowTheSkinGeometryRules)
{
  EXPECT_EQ(RectWidth({2, 3, 7, 9}), 5);
  EXPECT_EQ(RectHeight({2, 3, 7, 9}), 6);
  // A rectangle is null when its width or height is zero or negative, for example when Right lies
  // left of Left.
  EXPECT_TRUE(IsNullRect({0, 0, 0, 5}));
  EXPECT_TRUE(IsNullRect({4, 0, 2, 5}));
  EXPECT_FALSE(IsNullRect({0, 0, 1, 1}));
  EXPECT_TRUE(IsNullRect(NullRect));

  // A point is null when either coordinate is zero; a negative coordinate alone does not make it
  // null.
  EXPECT_TRUE(IsNullPoint({5, 0}));
  EXPECT_TRUE(IsNullPoint({0, 5}));
  EXPECT_FALSE(IsNullPoint({5, 5}));
  EXPECT_FALSE(IsNullPoint({-1, 2}));

  // Both the right and bottom edges count as inside here.
  EXPECT_TRUE(PointInRectInclusive({0, 0, 10, 10}, {10, 10}));
  EXPECT_TRUE(PointInRectInclusive({0, 0, 10, 10}, {0, 0}));
  EXPECT_FALSE(PointInRectInclusive({0, 0, 10, 10}, {11, 5}));

  // An equal rectangle is not inside, while a smaller one sharing the top-left corner is.
  EXPECT_FALSE(RectInRect({0, 0, 10, 10}, {0, 0, 10, 10}));
  EXPECT_TRUE(RectInRect({0, 0, 9, 9}, {0, 0, 10, 10}));
  EXPECT_FALSE(RectInRect({-1, 0, 5, 5}, {0, 0, 10, 10}));
}

TEST(TbsFBitmap, HoldsAPaddedCopyWithARowTable)
{
  // Each row holds three bytes per pixel, padded to a multiple of four. Width 5 gives 15 bytes
  // plus 1 of padding, a 16-byte stride; width 4 needs no padding.
  for (auto [width, padding, stride] : {std::tuple{1, 1, 4}, {2, 2, 8}, {3, 3, 12}, {4, 0, 12}, {5, 1, 16}}) {
    TBitmap source(width, 3);
    source.SetPixel(width - 1, 2, RGB(1, 2, 3));
    const TbsFBitmap fast(source);
    EXPECT_EQ(fast.BitmapWidth(), width);
    EXPECT_EQ(fast.BitmapHeight(), 3);
    EXPECT_EQ(fast.RowPadding(), padding) << width;
    EXPECT_EQ(fast.RowStride(), stride) << width;
    EXPECT_EQ(fast.ByteSize(), stride * 3);
    ASSERT_EQ(fast.RowTable().size(), 3u);
    // The row table points at each row's start, top row first, one stride apart.
    EXPECT_EQ(fast.RowTable()[0], fast.PixelData());
    EXPECT_EQ(fast.RowTable()[2], fast.PixelData() + 2 * stride);
    // The last pixel of the bottom row sits (width - 1) * 3 bytes into that row.
    const uint8_t* last = fast.RowTable()[2] + (width - 1) * 3;
    EXPECT_EQ(last[0], 3);  // blue, green, red
    EXPECT_EQ(last[1], 2);
    EXPECT_EQ(last[2], 1);
  }
}

TEST(BuildHorzThreeSliceImage, TilesTheMiddleFromTheLeftEnd)
{
  const TBitmap picture = CodedPicture(12, 3, {1, 1, 11, 2});
  TBitmap target;
  // Ends of 3 pixels leave source columns 3 to 6 as the middle and target columns 3 to 16 to fill.
  // The result is one row high because the skin rectangle is.
  BuildHorzThreeSliceImage(target, 3, 3, 20, picture, {1, 1, 11, 2});
  ASSERT_EQ(target.Width(), 20);
  ASSERT_EQ(target.Height(), 1);
  // Middle tiles at 3, 7, 11 and a cut tile of 2 pixels at 15.
  EXPECT_EQ(FirstRow(target),
            std::vector<std::string>{"00 10 20 30 40 50 60 30 40 50 60 30 40 50 60 30 40 70 80 90"});

  // Narrower than both ends: the ends overlap and no middle is drawn.
  BuildHorzThreeSliceImage(target, 3, 3, 4, picture, {1, 1, 11, 2});
  // The right end is drawn after the left one, starting at x = 1, so only the first column of the
  // left end survives.
  EXPECT_EQ(FirstRow(target), std::vector<std::string>{"00 70 80 90"});
}

TEST(BuildHorzThreeSliceImage, AnEmptyMiddleRepeatsOneColumn)
{
  const TBitmap picture = CodedPicture(6, 1, {0, 0, 6, 1});
  TBitmap target;
  // Ends of 3 in a 6-pixel source leave no middle, so column 3, the right end's first column,
  // fills target columns 3 to 5.
  BuildHorzThreeSliceImage(target, 3, 3, 9, picture, {0, 0, 6, 1});
  EXPECT_EQ(FirstRow(target), std::vector<std::string>{"00 10 20 30 30 30 30 40 50"});
}

TEST(BuildVertThreeSliceImage, TilesTheMiddleAndSkipsAnEmptyOne)
{
  const TBitmap picture = CodedPicture(1, 6, {0, 0, 1, 6});
  TBitmap target;
  // A top of 2 and a bottom of 1 leave source rows 2 to 4 as the middle, tiled twice over target
  // rows 2 to 7.
  BuildVertThreeSliceImage(target, 2, 1, 9, picture, {0, 0, 1, 6});
  ASSERT_EQ(target.Width(), 1);
  std::vector<std::string> column = SourceGrid(target);
  EXPECT_EQ(column, (std::vector<std::string>{"00", "01", "02", "03", "04", "02", "03", "04", "05"}));

  // A middle of length 0 gives one empty tile: those rows stay unpainted.
  TBitmap fresh;
  // The horizontal builder repeats a column for an empty middle, but the vertical one paints
  // nothing there.
  BuildVertThreeSliceImage(fresh, 3, 3, 8, picture, {0, 0, 1, 6});
  column = SourceGrid(fresh);
  EXPECT_EQ(column, (std::vector<std::string>{"00", "01", "02", "--", "--", "03", "04", "05"}));
}

TEST(TileSkinRect, TilesTheSubRectFromTheOrigin)
{
  const TBitmap picture = CodedPicture(8, 8, {2, 2, 8, 8});
  TBitmap target;
  // The sub-rectangle is relative to the skin rectangle, so {1, 1, 3, 3} selects offsets 1 to 2.
  // Its 2 x 2 tile repeats from (0, 0) and is cut at the 5 x 3 target's edge.
  TileSkinRect(target, 5, 3, picture, {2, 2, 8, 8}, {1, 1, 3, 3});
  EXPECT_EQ(SourceGrid(target), (std::vector<std::string>{"11 21 11 21 11", "12 22 12 22 12", "11 21 11 21 11"}));

  TBitmap untouched;
  TileSkinRect(untouched, 3, 1, picture, {2, 2, 2, 8}, {0, 0, 1, 1});
  // A skin rectangle with no width paints nothing, but the target is still sized 3 x 1.
  EXPECT_EQ(SourceGrid(untouched), std::vector<std::string>{"-- -- --"});
}

namespace {

// An 8 x 8 skin rect at (1, 1) of a 10 x 10 picture, resized to 11 x 10.
struct NineSliceCase {
  TBitmap Picture = CodedPicture(10, 10, {1, 1, 9, 9});
  TRect R{1, 1, 9, 9};
  TbsSliceGeometry Source{{3, 3}, {5, 2}, {2, 6}, {6, 5}, {2, 2, 6, 6}};
  // LT stays put, while the right-hand coordinates move by the width change and the lower ones by
  // the height change. So RT.X 5 becomes 8, RB (6, 5) becomes (9, 7) and CL grows to {2, 2, 9, 8},
  // as the next test checks.
  TbsSliceGeometry Resized = ResizeSliceGeometry(Source, 3, 2);
};

}  // namespace

TEST(BuildNineSliceImage, CopiesCornersTilesEdgesAndFillsTheClient)
{
  const NineSliceCase c;
  EXPECT_EQ(c.Resized.RT, (TPoint{8, 2}));
  EXPECT_EQ(c.Resized.LB, (TPoint{2, 8}));
  EXPECT_EQ(c.Resized.RB, (TPoint{9, 7}));
  EXPECT_EQ(c.Resized.CL, (TRect{2, 2, 9, 8}));
  TBitmap target;
  // In the top row, the 3-column top-left corner comes first. The top edge, source columns 3 to 4,
  // is then tiled from x = 3 up to the resized RT.X of 8, followed by the 3-column top-right
  // corner. In client rows, source CL {2, 2, 6, 6} is tiled across target columns 2 to 8 because
  // the fill flag is true.
  BuildNineSliceImage(target, 11, 10, c.Picture, c.R, c.Source, c.Resized, true);
  const std::vector<std::string> expected{
      "00 10 20 30 40 30 40 30 50 60 70",
      "01 11 21 31 41 31 41 31 51 61 71",
      "02 12 22 32 42 52 22 32 42 62 72",
      "03 13 23 33 43 53 23 33 43 63 73",
      "04 14 24 34 44 54 24 34 44 64 74",
      "05 15 25 35 45 55 25 35 45 62 72",
      "03 13 22 32 42 52 22 32 42 63 73",
      "04 14 23 33 43 53 23 33 43 65 75",
      "06 16 26 36 46 56 26 36 46 66 76",
      "07 17 27 37 47 57 27 37 47 67 77"};
  EXPECT_EQ(SourceGrid(target), expected);
}

TEST(BuildNineSliceImage, StretchesFlaggedEdgesAndLeavesTheClientWithoutFill)
{
  const NineSliceCase c;
  TBitmap target;
  // Stretching maps the 2-column top edge onto 5 target columns as source columns 3, 3, 3, 4, 4.
  // The false fill flag leaves the client unpainted.
  BuildNineSliceImageStretched(target, 11, 10, c.Picture, c.R, c.Source, c.Resized, false, {true, true, true, true});
  const std::vector<std::string> expected{
      "00 10 20 30 30 30 40 40 50 60 70",
      "01 11 21 31 31 31 41 41 51 61 71",
      "02 12 -- -- -- -- -- -- -- 62 72",
      "03 13 -- -- -- -- -- -- -- 62 72",
      "03 13 -- -- -- -- -- -- -- 63 73",
      "04 14 -- -- -- -- -- -- -- 63 73",
      "04 14 -- -- -- -- -- -- -- 64 74",
      "05 15 -- -- -- -- -- -- -- 65 75",
      "06 16 26 26 36 36 46 46 56 66 76",
      "07 17 27 27 37 37 47 47 57 67 77"};
  EXPECT_EQ(SourceGrid(target), expected);
}

TEST(BuildNineSliceImage, PaintsNothingForDegenerateGeometryOrAnEmptyPicture)
{
  const NineSliceCase c;
  TbsSliceGeometry flat = c.Source;
  // Moving RB.X onto LT.X makes the geometry degenerate. The builder still sizes the target to 4 x
  // 3 but paints nothing.
  flat.RB.X = flat.LT.X;
  TBitmap target;
  BuildNineSliceImage(target, 4, 3, c.Picture, c.R, flat, ResizeSliceGeometry(flat, -4, -5), true);
  EXPECT_EQ(target.Width(), 4);
  EXPECT_EQ(target.Height(), 3);
  EXPECT_EQ(SourceGrid(target)[1], "-- -- -- --");

  // An empty picture also leaves a sized but unpainted target.
  BuildNineSliceImage(target, 5, 2, TBitmap(), c.R, c.Source, c.Resized, true);
  EXPECT_EQ(SourceGrid(target), (std::vector<std::string>{"-- -- -- -- --", "-- -- -- -- --"}));
}

TEST(BuildNineSliceImage, SkipsAnEdgeWithAnEmptySourceSpan)
{
  const NineSliceCase c;
  TbsSliceGeometry source = c.Source;
  source.RT.X = source.LT.X;  // no top edge
  TBitmap target;
  // The resized RT.X is 6, so target columns 3 to 5 lie between the corners. The top-right corner,
  // now source columns 3 to 7, fills columns 6 to 10.
  BuildNineSliceImage(target, 11, 10, c.Picture, c.R, source, ResizeSliceGeometry(source, 3, 2), false);
  // The corners now meet at x = 3 and x = 6; the top edge between them stays empty.
  EXPECT_EQ(SourceGrid(target)[0], "00 10 20 -- -- -- 30 40 50 60 70");
}

TEST(BuildFrameBorderImages, TilesStripsFromZeroThenCopiesTheCorners)
{
  const TBitmap picture = CodedPicture(8, 8, {0, 0, 8, 8});
  const TbsSliceGeometry source{{3, 3}, {5, 2}, {2, 6}, {6, 5}, {2, 2, 6, 6}};
  // Without stretch flags, each strip is tiled along its whole length starting at 0, and the
  // corners are copied over it afterwards. The tile phase therefore counts from position 0: at x =
  // 3 the top strip shows source column 4, not 3.
  const TbsFrameBorderImages tiled =
      BuildFrameBorderImages(picture, {0, 0, 8, 8}, source, ResizeSliceGeometry(source, 3, 2), {}, 11, 10);
  EXPECT_EQ(SourceGrid(tiled.Top), (std::vector<std::string>{"00 10 20 40 30 40 30 40 50 60 70",
                                                             "01 11 21 41 31 41 31 41 51 61 71"}));
  EXPECT_EQ(SourceGrid(tiled.Bottom), (std::vector<std::string>{"06 16 46 56 26 36 46 56 26 66 76",
                                                                "07 17 47 57 27 37 47 57 27 67 77"}));
  EXPECT_EQ(SourceGrid(tiled.Left), (std::vector<std::string>{"02 12", "04 14", "05 15", "03 13", "04 14", "05 15"}));
  EXPECT_EQ(SourceGrid(tiled.Right), (std::vector<std::string>{"62 72", "63 73", "64 74", "62 72", "63 73", "65 75"}));

  const TbsFrameBorderImages stretched = BuildFrameBorderImages(
      picture, {0, 0, 8, 8}, source, ResizeSliceGeometry(source, 3, 2), {true, true, true, true}, 11, 10);
  EXPECT_EQ(SourceGrid(stretched.Top), (std::vector<std::string>{"00 10 20 30 30 30 40 40 50 60 70",
                                                                 "01 11 21 31 31 31 41 41 51 61 71"}));
  EXPECT_EQ(SourceGrid(stretched.Bottom), (std::vector<std::string>{"06 16 26 26 36 36 46 46 56 66 76",
                                                                    "07 17 27 27 37 37 47 47 57 67 77"}));
  EXPECT_EQ(SourceGrid(stretched.Left),
            (std::vector<std::string>{"02 12", "03 13", "03 13", "04 14", "04 14", "05 15"}));
  EXPECT_EQ(SourceGrid(stretched.Right),
            (std::vector<std::string>{"62 72", "62 72", "63 73", "63 73", "64 74", "65 75"}));
}

TEST(BuildFrameBorderImages, LeavesAStripEmptyWhenItHasNoSize)
{
  const TBitmap picture = CodedPicture(8, 8, {0, 0, 8, 8});
  const TbsSliceGeometry source{{3, 3}, {3, 2}, {2, 6}, {6, 5}, {0, 2, 6, 6}};
  const TbsFrameBorderImages images =
      BuildFrameBorderImages(picture, {0, 0, 8, 8}, source, ResizeSliceGeometry(source, 3, 2), {}, 11, 10);
  EXPECT_TRUE(images.Top.Empty());   // RT.X = LT.X
  EXPECT_TRUE(images.Left.Empty());  // no left width
  EXPECT_FALSE(images.Bottom.Empty());
  EXPECT_FALSE(images.Right.Empty());
}

TEST(MaskToRegionData, EmitsOneRectPerBlackRun)
{
  // An all-white mask yields no rectangles.
  EXPECT_TRUE(MaskToRegionData(Mask({"...", "..."}), 0, 0).Rects.empty());

  // Each black run becomes its own one-pixel-high rectangle; runs on consecutive rows are not
  // merged, and Bounds covers them all.
  const TbsRegionData black = MaskToRegionData(Mask({"###", "###"}), 0, 0);
  EXPECT_EQ(black.Rects, (std::vector<TRect>{{0, 0, 3, 1}, {0, 1, 3, 2}}));
  EXPECT_EQ(black.Bounds, (TRect{0, 0, 3, 2}));

  // The offsets (10, 20) shift every rectangle, and runs are listed row by row, left to right.
  const TbsRegionData ragged = MaskToRegionData(Mask({"#.##.", "....#", ".###."}), 10, 20);
  EXPECT_EQ(ragged.Bounds, (TRect{10, 20, 15, 23}));
  EXPECT_EQ(ragged.Rects, (std::vector<TRect>{{10, 20, 11, 21}, {12, 20, 14, 21}, {14, 21, 15, 22}, {11, 22, 14, 23}}));
}

TEST(MaskToRegionData, OnlyPureBlackCountsAndLongRunsEndExactly)
{
  // Runs longer than a machine word, ended by a pixel with one non-zero channel.
  for (int runEnd : {5, 8, 11, 13, 17}) {
    TBitmap mask(20, 1);
    mask.FillRect({runEnd, 0, 20, 1}, clWhite);
    // The pixel ending the run differs from black in one channel only, so the run must stop there
    // and not at the white after it.
    mask.SetPixel(runEnd, 0, RGB(0, 0, 1));
    const TbsRegionData data = MaskToRegionData(mask, 0, 0);
    EXPECT_EQ(data.Rects, (std::vector<TRect>{{0, 0, runEnd, 1}})) << runEnd;
    const TbsFBitmap fast(mask);
    // A TbsFBitmap copy of the same mask must give the same rectangles.
    EXPECT_EQ(MaskToRegionData(fast, 0, 0).Rects, data.Rects);
  }
  // No limit on the number of runs.
  TBitmap stripes(400, 60);
  for (int y = 0; y < 60; ++y)
    for (int x = 1; x < 400; x += 2)
      stripes.SetPixel(x, y, RGB(0, 1, 0));
  EXPECT_EQ(MaskToRegionData(stripes, 0, 0).Rects.size(), 12000u);
}

namespace {

// A 7 x 6 mask with a ragged top and bottom, its solid inner rect, resized
// to 10 wide and 2 taller.
struct MaskCase {
  TBitmap MaskBitmap = Mask({"..#.#..", ".#####.", "#######", "#######", ".#####.", "..###.."});
  TRect MR{1, 1, 6, 5};
  TbsSliceGeometry Source{{2, 2}, {4, 2}, {2, 4}, {4, 4}, {1, 1, 6, 5}};
  TbsSliceGeometry Resized = ResizeSliceGeometry(Source, 3, 2);
  TRect NMR{1, 1, 9, 7};
};

}  // namespace

TEST(BuildMaskBorderPieces, TilesTheBorderOfTheMask)
{
  const MaskCase c;
  // Top and bottom come out one row high and 10 wide, the width passed in. The sides are one
  // column wide and 6 tall, the height of NMR.
  const TbsMaskPieces pieces = BuildMaskBorderPieces(c.MaskBitmap, c.MR, c.Source, c.Resized, c.NMR, 10);
  EXPECT_EQ(MaskRows(pieces.Top), std::vector<std::string>{"..#.#.##.."});
  EXPECT_EQ(MaskRows(pieces.Bottom), std::vector<std::string>{"..######.."});
  EXPECT_EQ(MaskRows(pieces.Left), (std::vector<std::string>{".", "#", "#", "#", "#", "."}));
  EXPECT_EQ(MaskRows(pieces.Right), (std::vector<std::string>{".", "#", "#", "#", "#", "."}));
}

namespace {

// Reports a settable system version and monitor count and fixed monitor, screen and work-area
// rectangles, and records each SetWindowAlpha call.
struct TFakePlatform : TSkinPlatform {
  TSystemVersion Version{6, 1};
  int Monitors = 1;
  std::vector<std::pair<TSkinWindow, int>> AlphaCalls;

  TSystemVersion CompatibilityVersion() const override { return Version; }
  void SetWindowAlpha(TSkinWindow window, uint8_t alpha) override { AlphaCalls.push_back({window, alpha}); }
  std::optional<TRect> MonitorRect(TSkinWindow, bool workArea) const override
  {
    // The monitor rectangles sit at x = 1024, so results taken from them can be told apart from
    // the screen size and the system work area.
    return workArea ? TRect{1024, 0, 2048, 740} : TRect{1024, 0, 2048, 768};
  }
  int MonitorCount() const override { return Monitors; }
  TSize ScreenSize() const override { return {800, 600}; }
  TRect SystemWorkArea() const override { return {0, 0, 800, 570}; }
};

struct PlatformGuard {
  // The platform is installed for the guard's scope and reset to nullptr on exit, so later tests
  // see the built-in behaviour again.
  explicit PlatformGuard(TSkinPlatform* platform) { SetSkinPlatform(platform); }
  ~PlatformGuard() { SetSkinPlatform(nullptr); }
};

}  // namespace

TEST(SkinPlatform, LayeredAlphaOnlyOnVersionsFiveZeroToFiveTwo)
{
  TFakePlatform platform;
  PlatformGuard guard(&platform);
  struct Case {
    TSystemVersion Version;
    bool Layered, Is51;
  };
  // Layered alpha is on only for versions 5.0 to 5.2, and IsSystemVersion51 holds only for 5.1.
  for (const Case& c : {Case{{5, 0}, true, false}, Case{{5, 1}, true, true}, Case{{5, 2}, true, false},
                        Case{{4, 0}, false, false}, Case{{6, 1}, false, false}, Case{{5, 3}, false, false}}) {
    platform.Version = c.Version;
    EXPECT_EQ(SupportsLayeredAlpha(), c.Layered) << c.Version.Major << "." << c.Version.Minor;
    EXPECT_EQ(IsSystemVersion51(), c.Is51) << c.Version.Major << "." << c.Version.Minor;
  }
}

TEST(SkinPlatform, DefaultHasNoAlphaAndOneScreen)
{
  // With no platform installed, layered alpha is off and alpha calls are ignored. The area is a
  // fixed 1024 x 768 screen, 30 pixels shorter when the work area is asked for.
  EXPECT_FALSE(SupportsLayeredAlpha());
  SetWindowAlpha(nullptr, 128);  // does nothing, does not fail
  EXPECT_EQ(GetMonitorWorkArea(nullptr, false), (TRect{0, 0, 1024, 768}));
  EXPECT_EQ(GetMonitorWorkArea(nullptr, true), (TRect{0, 0, 1024, 738}));
}

TEST(SkinPlatform, WindowCallsReachTheInstalledPlatform)
{
  TFakePlatform platform;
  PlatformGuard guard(&platform);
  // The address of a local int serves as a window handle; it is only passed through and compared.
  int window = 0;
  SetWindowAlpha(&window, 200);
  ASSERT_EQ(platform.AlphaCalls.size(), 1u);
  EXPECT_EQ(platform.AlphaCalls[0].first, &window);
  EXPECT_EQ(platform.AlphaCalls[0].second, 200);

  // One monitor: the system work area or the whole screen.
  EXPECT_EQ(GetMonitorWorkArea(&window, true), (TRect{0, 0, 800, 570}));
  EXPECT_EQ(GetMonitorWorkArea(&window, false), (TRect{0, 0, 800, 600}));
  // Several: the nearest monitor's.
  platform.Monitors = 2;
  EXPECT_EQ(GetMonitorWorkArea(&window, true), (TRect{1024, 0, 2048, 740}));
  EXPECT_EQ(GetMonitorWorkArea(&window, false), (TRect{1024, 0, 2048, 768}));
}
