/*
 * Checks TRegion against brute-force pixel sets on a 12 by 12 grid. Regions built from rectangles
 * must cover the same pixels and keep the canonical band form. Union, Intersect, Subtract, Xor and
 * copy must agree with Combine and with the set arithmetic. Pixels expands regions or raw
 * rectangle lists into coordinate sets, ExpectCanonical checks the band rules, and RandomRects
 * gives seeded input, so failures repeat.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "gfx/Region.h"

namespace {

// Coordinates run from 0 to GridSize inclusive and rectangles are half-open, so every pixel lies
// in 0..11.
constexpr int GridSize = 12;

using TPixelSet = std::set<std::pair<int, int>>;

TPixelSet Pixels(const TRegion& region)
{
  TPixelSet pixels;
  // A region's rectangles must not cover a pixel twice; a failed insert reports the overlap.
  for (const TRect& r : region.Rects())
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        EXPECT_TRUE(pixels.insert({x, y}).second) << "rectangles overlap at " << x << "," << y;
  return pixels;
}

TPixelSet Pixels(const std::vector<TRect>& rects)
{
  // Raw input rectangles may overlap, so duplicates simply merge here.
  TPixelSet pixels;
  for (const TRect& r : rects)
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        pixels.insert({x, y});
  return pixels;
}

// The banding rules that make equal pixel sets compare equal.
void ExpectCanonical(const TRegion& region)
{
  const std::vector<TRect>& rects = region.Rects();
  TRect bounds;
  for (size_t i = 0; i < rects.size(); ++i) {
    const TRect& r = rects[i];
    ASSERT_FALSE(r.IsEmpty());
    // The union of all rectangles is collected to compare with Bounds afterwards.
    bounds = UnionRect(bounds, r);
    if (i == 0)
      continue;
    const TRect& p = rects[i - 1];
    // Rectangles with the same top form one band and must run left to right with a gap between
    // them; a new band must start at or below the previous one's bottom.
    if (p.Top == r.Top) {
      ASSERT_EQ(p.Bottom, r.Bottom) << "a band has one height";
      ASSERT_LT(p.Right, r.Left) << "rectangles in a band neither overlap nor touch";
    } else {
      ASSERT_LE(p.Bottom, r.Top) << "bands are sorted and disjoint";
    }
  }
  EXPECT_EQ(region.Bounds(), bounds);
  // Touching bands must differ in their spans, or they would have been merged.
  std::vector<std::vector<TRect>> bands;
  for (const TRect& r : rects) {
    // Consecutive rectangles with the same top are grouped into one band.
    if (bands.empty() || bands.back()[0].Top != r.Top)
      bands.emplace_back();
    bands.back().push_back(r);
  }
  for (size_t i = 1; i < bands.size(); ++i) {
    // Only bands that touch and have equal rectangle counts can be identical, so all others are
    // skipped.
    if (bands[i - 1][0].Bottom != bands[i][0].Top || bands[i - 1].size() != bands[i].size())
      continue;
    bool same = true;
    for (size_t k = 0; k < bands[i].size(); ++k)
      same = same && bands[i - 1][k].Left == bands[i][k].Left && bands[i - 1][k].Right == bands[i][k].Right;
    EXPECT_FALSE(same) << "equal touching bands at y=" << bands[i][0].Top;
  }
}

std::vector<TRect> RandomRects(std::mt19937& random, int count)
{
  std::uniform_int_distribution<int> coordinate(0, GridSize);
  std::vector<TRect> rects;
  for (int i = 0; i < count; ++i) {
    int l = coordinate(random), r = coordinate(random), t = coordinate(random), b = coordinate(random);
    // min and max order the corners; equal coordinates give empty rectangles, which tests empty
    // input too.
    rects.push_back({std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)});
  }
  return rects;
}

}  // namespace

TEST(Region, FromRectsMergesIntoCanonicalBands)
{
  // Two overlapping squares: three bands, the middle one a single span.
  const TRegion region = TRegion::FromRects({{0, 0, 4, 4}, {2, 2, 6, 6}});
  // The squares overlap in rows 2..4, where x spans 0..6. That gives bands x 0..4 above, 0..6 in
  // the middle and 2..6 below.
  EXPECT_EQ(region.Rects(), (std::vector<TRect>{{0, 0, 4, 2}, {0, 2, 6, 4}, {2, 4, 6, 6}}));
  EXPECT_EQ(region.Bounds(), (TRect{0, 0, 6, 6}));
  // Side by side rectangles touching become one; stacked equal ones too.
  EXPECT_EQ(TRegion::FromRects({{0, 0, 2, 2}, {2, 0, 5, 2}}).Rects(), (std::vector<TRect>{{0, 0, 5, 2}}));
  EXPECT_EQ(TRegion::FromRects({{1, 0, 3, 2}, {1, 2, 3, 7}}).Rects(), (std::vector<TRect>{{1, 0, 3, 7}}));
  // The first rectangle has zero width and the second has right and bottom below left and top, so
  // neither holds a pixel.
  EXPECT_TRUE(TRegion::FromRects({{3, 3, 3, 9}, {5, 5, 1, 1}}).IsEmpty());
}

TEST(Region, EqualPixelSetsCompareEqual)
{
  // An L shape cut into rectangles two different ways, in different orders.
  const TRegion byRows = TRegion::FromRects({{0, 0, 2, 4}, {2, 2, 5, 4}});
  const TRegion byColumns = TRegion::FromRects({{2, 2, 5, 4}, {0, 0, 2, 2}, {0, 2, 2, 4}});
  EXPECT_EQ(byRows, byColumns);
  const TRegion built = TRegion({0, 0, 5, 4}).Subtract(TRegion({2, 0, 5, 2}));
  EXPECT_EQ(built, byRows);
  EXPECT_FALSE(built == TRegion({0, 0, 5, 4}));
}

TEST(Region, AlgebraMatchesPixelSets)
{
  std::mt19937 random(1234);
  // The fixed seed 1234 makes the rounds repeat. A gets 1 to 5 rectangles and B 1 to 4.
  for (int round = 0; round < 300; ++round) {
    const std::vector<TRect> rectsA = RandomRects(random, 1 + round % 5);
    const std::vector<TRect> rectsB = RandomRects(random, 1 + round % 4);
    const TRegion a = TRegion::FromRects(rectsA);
    const TRegion b = TRegion::FromRects(rectsB);
    const TPixelSet pa = Pixels(rectsA), pb = Pixels(rectsB);
    ASSERT_EQ(Pixels(a), pa);
    ExpectCanonical(a);

    struct TCase {
      TRegionCombine Mode;
      TRegion Result;
    };
    for (const TCase& c : {TCase{RGN_OR, a.Union(b)}, TCase{RGN_AND, a.Intersect(b)}, TCase{RGN_DIFF, a.Subtract(b)},
                           TCase{RGN_XOR, a.Xor(b)}, TCase{RGN_COPY, TRegion::Combine(a, b, RGN_COPY)}}) {
      TPixelSet expected;
      for (int y = 0; y < GridSize; ++y)
        for (int x = 0; x < GridSize; ++x) {
          const bool inA = pa.count({x, y}) > 0, inB = pb.count({x, y}) > 0;
          // RGN_COPY, the last choice, keeps A alone.
          const bool set = c.Mode == RGN_OR    ? inA || inB
                           : c.Mode == RGN_AND ? inA && inB
                           : c.Mode == RGN_DIFF ? inA && !inB
                           : c.Mode == RGN_XOR ? inA != inB
                                               : inA;
          if (set)
            expected.insert({x, y});
          ASSERT_EQ(c.Result.Contains(x, y), set) << "mode " << c.Mode << " at " << x << "," << y;
        }
      ASSERT_EQ(Pixels(c.Result), expected) << "mode " << c.Mode << " round " << round;
      ExpectCanonical(c.Result);
      // The canonical form of a pixel set is unique.
      ASSERT_EQ(c.Result, TRegion::FromRects(c.Result.Rects()));
      ASSERT_EQ(c.Result, TRegion::Combine(a, b, c.Mode));
    }
  }
}

TEST(Region, OffsetMovesRectanglesAndBounds)
{
  TRegion region = TRegion::FromRects({{0, 0, 2, 2}, {4, 4, 6, 6}});
  region.Offset(-3, 10);
  // Bounds 0,0..6,6 moved by -3,10 becomes -3,10..3,16. Right and bottom are exclusive, so
  // Contains(3, 15) is false.
  EXPECT_EQ(region.Bounds(), (TRect{-3, 10, 3, 16}));
  EXPECT_TRUE(region.Contains(-3, 10));
  EXPECT_FALSE(region.Contains(0, 10));
  EXPECT_TRUE(region.Contains(2, 15));
  EXPECT_FALSE(region.Contains(3, 15));
}

TEST(Region, IntersectsAndEmptyResults)
{
  const TRegion region = TRegion::FromRects({{0, 0, 2, 2}, {4, 4, 6, 6}});
  EXPECT_TRUE(region.Intersects({1, 1, 5, 2}));
  // This rectangle touches both squares only at their corners and shares no pixel with either.
  EXPECT_FALSE(region.Intersects({2, 2, 4, 4}));  // the gap between the two
  EXPECT_FALSE(region.Intersects({6, 0, 9, 9}));

  const TRegion none = region.Subtract(TRegion({0, 0, 10, 10}));
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_TRUE(none.Bounds().IsEmpty());
  EXPECT_EQ(none, TRegion());
  EXPECT_EQ(region.Union(TRegion()), region);
  EXPECT_TRUE(region.Intersect(TRegion()).IsEmpty());
  // Right 2 lies left of left 5, so the rectangle is empty.
  EXPECT_TRUE(TRegion(TRect{5, 5, 2, 9}).IsEmpty());
}
