/*
 * Checks the pixel effects of TbsEffectBmp and the free morph helpers against exact expected
 * values. The helpers build small images: Grey from a list of values, Solid from one value, Row
 * from a counting run and Noisy from a seeded generator. Values reads the red channels back, row
 * by row. Most tests pass one small image through an effect or ApplyMorph and compare it with
 * hand-worked numbers. The large-image tests compare each pixel with BlendOne, a 1 x 1 blend, so
 * the whole-image path and the single-pixel path must agree. The timing tests walk MorphStep,
 * MorphIsBlending and TbsMorphProgress to their ends.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "skin/bsEffects.h"

namespace {

// A grey image, one value per pixel, row after row.
TbsEffectBmp Grey(int width, int height, const std::vector<int>& values)
{
  // Pixel i goes to column i % width, row i / width, so with width 2 the value at i = 3 lands at
  // (1, 1); values must hold at least width * height entries.
  TbsEffectBmp image(width, height);
  for (int i = 0; i < width * height; ++i)
    image.SetPixel(i % width, i / width, RGB(values[i], values[i], values[i]));
  return image;
}

TbsEffectBmp Solid(int width, int height, int value)
{
  return Grey(width, height, std::vector<int>(static_cast<size_t>(width * height), value));
}

// The red channel of every pixel (the tests keep all channels equal unless noted).
std::vector<int> Values(const TbsEffectBmp& image)
{
  // Only red is read, so tests whose channels differ check GetPixel directly.
  std::vector<int> values;
  for (int y = 0; y < image.EffectHeight(); ++y)
    for (int x = 0; x < image.EffectWidth(); ++x)
      values.push_back(GetRValue(image.GetPixel(x, y)));
  return values;
}

// A row of distinct pixels: A's columns are 10, 11, ..., B's 20, 21, ...
TbsEffectBmp Row(int width, int base)
{
  // Column x gets base + x, so every pixel is distinct and a moved column can be identified by its
  // value.
  std::vector<int> values;
  for (int x = 0; x < width; ++x)
    values.push_back(base + x);
  return Grey(width, 1, values);
}

}  // namespace

TEST(TbsEffectBmp, StoresPaddedBlueGreenRedRows)
{
  TbsEffectBmp image(5, 2);
  EXPECT_EQ(image.EffectWidth(), 5);
  EXPECT_EQ(image.EffectHeight(), 2);
  // A row of 5 pixels takes 15 bytes, padded to 16 (a multiple of 4), so two rows take 32.
  EXPECT_EQ(image.ByteSize(), 16 * 2);
  image.SetPixel(1, 1, RGB(10, 20, 30));
  // Pixel (1, 1) starts after one padded row (16) and one 3-byte pixel; blue is stored first, so
  // byte 0 holds 30 and byte 2 holds 10.
  const uint8_t* p = image.PixelData() + 16 + 3;
  EXPECT_EQ(p[0], 30);
  EXPECT_EQ(p[2], 10);

  // The row buffer is the unpadded 15 bytes; the copies move pixel bytes only.
  uint8_t row[15] = {};
  image.CopyRowOut(1, row);
  EXPECT_EQ(row[3], 30);
  // Row 1 is copied into row 0 with its first byte (blue of x = 0) set to 99, so pixel (1, 0)
  // takes row 1's colour.
  row[0] = 99;
  image.CopyRowIn(0, row);
  EXPECT_EQ(image.GetPixel(0, 0), RGB(0, 0, 99));
  EXPECT_EQ(image.GetPixel(1, 0), RGB(10, 20, 30));
}

TEST(TbsEffectBmp, FlipIntoWritesRowsUpsideDown)
{
  const TbsEffectBmp image = Grey(2, 3, {1, 2, 3, 4, 5, 6});
  TbsEffectBmp target(1, 1);
  // The 1 x 1 target comes back with the source's 2 x 3 size, and row y holds source row 2 - y.
  image.FlipInto(target);
  EXPECT_EQ(Values(target), (std::vector<int>{5, 6, 3, 4, 1, 2}));
}

TEST(Effects, RoundExactlyOnTheDoubleConstantsWithTiesToEven)
{
  struct Case {
    const char* Name;
    void (*Apply)(TbsEffectBmp&);
    std::vector<int> Before, After;
  };
  // Each effect is v + k (255 - v) or v - k v, rounded with ties to even: 100 + 0.5 * 155 = 177.5
  // gives 178 and 5 - 1.5 = 3.5 gives 4; k is clamped to [0, 1].
  const Case cases[] = {
      // 127.5 rounds to even: 128.
      {"Brightness(0.5)", [](TbsEffectBmp& i) { i.Brightness(0.5); }, {0, 255, 100, 1, 37}, {128, 255, 178, 128, 146}},
      // 255 - 0.29999999999999998889... * 255 lies just above 178.5.
      {"Darkness(0.3)", [](TbsEffectBmp& i) { i.Darkness(0.3); }, {0, 255, 100, 1, 37, 5}, {0, 179, 70, 1, 26, 4}},
      {"Brightness(2) clamps k", [](TbsEffectBmp& i) { i.Brightness(2); }, {0, 90}, {255, 255}},
      {"Brightness(-1) clamps k", [](TbsEffectBmp& i) { i.Brightness(-1); }, {0, 90}, {0, 90}},
      {"Darkness(1)", [](TbsEffectBmp& i) { i.Darkness(1); }, {7, 255}, {0, 0}},
      {"Invert", [](TbsEffectBmp& i) { i.Invert(); }, {0, 255, 100}, {255, 0, 155}},
      {"SplitBlur(0)", [](TbsEffectBmp& i) { i.SplitBlur(0); }, {0, 255, 100}, {0, 255, 100}},
  };
  for (const Case& c : cases) {
    // Each case is one row, as wide as its list.
    TbsEffectBmp image = Grey(static_cast<int>(c.Before.size()), 1, c.Before);
    c.Apply(image);
    EXPECT_EQ(Values(image), c.After) << c.Name;
  }
}

TEST(Effects, GrayscaleWeighsRedGreenAndBlue)
{
  struct Case {
    TColor Color;
    int Grey;
  };
  // Pure red: 0.3 * 255 is 76.5 to double precision and just below it exactly; 76 either way.
  for (const Case& c : {Case{RGB(255, 0, 0), 76}, Case{RGB(0, 255, 0), 150}, Case{RGB(0, 0, 255), 28},
                        Case{RGB(255, 255, 255), 255}, Case{RGB(10, 20, 30), 18}, Case{RGB(1, 1, 1), 1},
                        Case{RGB(200, 100, 50), 124}}) {
    TbsEffectBmp image(1, 1);
    image.SetPixel(0, 0, c.Color);
    image.Grayscale();
    EXPECT_EQ(image.GetPixel(0, 0), RGB(c.Grey, c.Grey, c.Grey)) << std::hex << c.Color;
  }
}

TEST(Effects, InvertTwiceRestoresTheImage)
{
  TbsEffectBmp image(3, 2);
  image.SetPixel(0, 0, RGB(1, 2, 3));
  image.SetPixel(2, 1, RGB(200, 100, 50));
  // Comparing whole bitmaps covers the untouched black pixels and the row padding as well.
  const TBitmap before = image.Handle();
  image.Invert();
  EXPECT_EQ(image.GetPixel(0, 0), RGB(254, 253, 252));
  image.Invert();
  EXPECT_EQ(image.Handle(), before);
}

TEST(Effects, NoiseMovesAllThreeChannelsOfAPixelByOneOffset)
{
  TbsEffectBmp image(16, 16);
  image.Handle().Fill(RGB(100, 110, 120));
  std::mt19937 random(7);
  // The seed is fixed, so the run repeats. For n = 50 each pixel draws one offset d in [-25, 24]
  // and adds it to all three channels.
  image.Noise(50, random);
  bool changed = false;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const TColor c = image.GetPixel(x, y);
      const int d = GetRValue(c) - 100;
      EXPECT_GE(d, -25);
      EXPECT_LE(d, 24);
      EXPECT_EQ(GetGValue(c), 110 + d);
      EXPECT_EQ(GetBValue(c), 120 + d);
      changed |= d != 0;
    }
  // This fails if every offset drawn was zero.
  EXPECT_TRUE(changed);

  // Offsets are clamped at the channel ends; n = 1 always draws 0.
  TbsEffectBmp edges = Grey(2, 1, {0, 255});
  // With n = 1 the only offset is 0, so 0 and 255 stay; with n = 200 the offsets are larger than
  // the room left, and the results must still stay within 0..255.
  edges.Noise(1, random);
  EXPECT_EQ(Values(edges), (std::vector<int>{0, 255}));
  edges.Noise(200, random);
  for (int v : Values(edges)) {
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 255);
  }
}

TEST(Effects, SplitBlurReadsTheBufferAsItStands)
{
  // Rows above the current one are already blurred; the current row is not.
  TbsEffectBmp image = Grey(3, 3, {0, 40, 80, 120, 160, 200, 240, 20, 60});
  image.SplitBlur(1);
  // These values depend on the blur reading rows that are already blurred; blurring from a
  // separate copy of the image would give different numbers.
  EXPECT_EQ(Values(image), (std::vector<int>{80, 100, 100, 110, 120, 60, 115, 85, 120}));

  TbsEffectBmp wide = Grey(4, 4, {0, 40, 80, 120, 120, 160, 200, 240, 240, 20, 60, 100, 8, 16, 24, 32});
  wide.SplitBlur(2);
  EXPECT_EQ(Values(wide), (std::vector<int>{95, 70, 95, 30, 88, 112, 88, 88, 122, 55, 122, 45, 88, 100, 88, 112}));

  // One pixel high: the far row is kept on the image.
  TbsEffectBmp thin = Grey(4, 1, {0, 100, 200, 40});
  thin.SplitBlur(1);
  EXPECT_EQ(Values(thin), (std::vector<int>{50, 100, 70, 150}));
}

TEST(MorphBlend, BlendsEveryChannelExactly)
{
  const std::vector<int> a{0, 255, 100, 3, 17}, b{255, 0, 201, 4, 250};
  struct Case {
    double K;
    std::vector<int> Result;
  };
  // Each channel becomes round(a + k (b - a)) with ties to even: at k = 0.5, 100 + 50.5 = 150.5
  // gives 150 and 3.5 gives 4. The sum 0.2 + 0.2 + 0.2 is 0.6000000000000001 and gives 161 for
  // 160.6. A k of -3 or 9 is clamped to 0 or 1.
  for (const Case& c : {Case{0.2, {51, 204, 120, 3, 64}}, Case{0.4, {102, 153, 140, 3, 110}},
                        Case{0.2 + 0.2 + 0.2, {153, 102, 161, 4, 157}}, Case{0.8, {204, 51, 181, 4, 203}},
                        Case{0.5, {128, 128, 150, 4, 134}}, Case{0.25, {64, 191, 125, 3, 75}},
                        Case{0.7, {178, 77, 171, 4, 180}}, Case{0.0, a}, Case{1.0, b}, Case{-3, a}, Case{9, b}}) {
    TbsEffectBmp image = Grey(5, 1, a);
    image.MorphBlend(Grey(5, 1, b), c.K);
    EXPECT_EQ(Values(image), c.Result) << c.K;
  }
}

TEST(Morph, BlendsBetweenImagesOfDifferentSizesDoNothing)
{
  // Kinds 0 to 6 all leave A unchanged when B has a different height.
  for (int kind = 0; kind <= 6; ++kind) {
    TbsEffectBmp image = Solid(4, 2, 9);
    ApplyMorph(image, Solid(4, 3, 200), kind, 0.5);
    EXPECT_EQ(Values(image), std::vector<int>(8, 9)) << kind;
  }
}

TEST(Morph, GradientsFadeFromBIntoA)
{
  struct Case {
    int Kind;
    int Width, Height;
    double K;
    std::vector<int> Result;
  };
  // Left gradient (kind 2), 7 wide at k 0.5: nearbyint(3.5) = 4 columns, weights 0, 1/4, 2/4, 3/4,
  // then 1; column 1 is 10 + 190/4 = 57.5, so 58. Horizontal kind 1, 8 wide at k 0.25: thirds, so
  // 10 + 190 * 2/3 ≈ 136.7 gives 137.
  const Case cases[] = {
      {2, 7, 1, 0.5, {10, 58, 105, 152, 200, 200, 200}},
      {2, 7, 1, 0.0, {10, 200, 200, 200, 200, 200, 200}},  // at least one column
      {2, 3, 1, 1.0, {10, 105, 200}},                      // at most width - 1
      {3, 7, 1, 0.5, {200, 200, 200, 152, 105, 58, 10}},
      {3, 7, 1, 0.0, {200, 200, 200, 200, 200, 200, 10}},
      {3, 7, 1, 1.0, {173, 146, 119, 91, 64, 37, 10}},
      // Horizontal: a band of B in the middle, steps of 1 / ((width - a) div 2).
      {1, 8, 1, 0.25, {200, 137, 73, 10, 10, 10, 73, 137}},
      {1, 8, 1, 0.0, {200, 152, 105, 58, 10, 58, 105, 152}},
      {1, 7, 1, 0.3, {200, 105, 10, 10, 10, 105, 200}},
      // Vertical (taller than wide): steps of 1 / ((height - 1 - a) div 2).
      {1, 1, 8, 0.25, {200, 200, 105, 10, 10, 10, 105, 200}},
      {1, 1, 8, 0.0, {200, 200, 137, 73, 10, 73, 137, 200}},
      {1, 1, 7, 0.3, {200, 105, 10, 10, 10, 105, 200}},
      {1, 1, 6, 1.0, {10, 10, 10, 10, 10, 10}},
  };
  for (const Case& c : cases) {
    TbsEffectBmp image = Solid(c.Width, c.Height, 200);
    ApplyMorph(image, Solid(c.Width, c.Height, 10), c.Kind, c.K);
    EXPECT_EQ(Values(image), c.Result) << "kind " << c.Kind << " " << c.Width << "x" << c.Height << " k " << c.K;
  }
}

TEST(Morph, GradientRowsAllFollowTheColumnWeights)
{
  TbsEffectBmp image = Solid(7, 3, 200);
  // Each of the 3 rows must repeat the single-row result of the same case above.
  image.MorphLeftGradient(Solid(7, 3, 10), 0.5);
  const std::vector<int> row{10, 58, 105, 152, 200, 200, 200};
  std::vector<int> expected;
  for (int y = 0; y < 3; ++y)
    expected.insert(expected.end(), row.begin(), row.end());
  EXPECT_EQ(Values(image), expected);
}

TEST(Morph, SlidesAndPushMoveColumnsOfB)
{
  struct Case {
    int Kind;
    double K;
    std::vector<int> Result;  // A's columns are 10.., B's 20..
  };
  // Slides show between 1 and width - 1 columns of B: at k 0.4, 5 * 0.4 = 2 columns. Push (kind 6)
  // shows s + 1 of B's last columns, capped at the width, and shifts A right by that many: s = 2
  // gives 22, 23, 24 and then 10, 11.
  const Case cases[] = {
      {4, 0.0, {24, 11, 12, 13, 14}},  // a left slide always moves one column
      {4, 0.4, {23, 24, 12, 13, 14}},
      {4, 1.0, {21, 22, 23, 24, 14}},
      {5, 0.0, {10, 11, 12, 13, 20}},
      {5, 0.4, {10, 11, 12, 20, 21}},
      {5, 1.0, {10, 20, 21, 22, 23}},
      {6, 0.4, {22, 23, 24, 10, 11}},
      {6, 0.0, {24, 10, 11, 12, 13}},
      {6, 0.1, {23, 24, 10, 11, 12}},  // 5 * 0.1 is just above 0.5 exactly: s = 1
      {6, 1.0, {20, 21, 22, 23, 24}},
  };
  for (const Case& c : cases) {
    TbsEffectBmp image = Row(5, 10);
    ApplyMorph(image, Row(5, 20), c.Kind, c.K);
    EXPECT_EQ(Values(image), c.Result) << "kind " << c.Kind << " k " << c.K;
  }
}

TEST(InactiveEffect, SelectsTheEffectWithItsFixedParameter)
{
  struct Case {
    int Effect;
    int Result;  // of a grey 255 pixel
  };
  // Effect 1 takes 255 to 179, as Darkness(0.3) does; effect 5 takes it to 0; effects 0, 2, 4 and
  // 9 leave white unchanged.
  for (const Case& c : {Case{0, 255}, Case{1, 179}, Case{2, 255}, Case{4, 255}, Case{5, 0}, Case{9, 255}}) {
    TbsEffectBmp image = Solid(2, 2, 255);
    ApplyInactiveEffect(image, c.Effect);
    EXPECT_EQ(Values(image), std::vector<int>(4, c.Result)) << c.Effect;
  }
  TbsEffectBmp black = Solid(1, 1, 0);
  ApplyInactiveEffect(black, 0);
  // Effect 0 lifts black to 128, as Brightness(0.5) does.
  EXPECT_EQ(Values(black), std::vector<int>{128});
}

TEST(MorphTiming, StepsByAFifthTowardTheGoal)
{
  double k = 0;
  int ticks = 0;
  // Each step moves k by 0.2 toward 1 while hot and toward 0 otherwise, and it stops exactly on
  // the goal.
  while (MorphIsBlending(k, true)) {
    k = MorphStep(k, true);
    ++ticks;
  }
  EXPECT_EQ(k, 1.0);
  EXPECT_EQ(ticks, 5);
  EXPECT_FALSE(MorphIsBlending(1.0, true));
  EXPECT_TRUE(MorphIsBlending(1.0, false));
  // A release step from 0.1 lands on 0 rather than going below it.
  EXPECT_EQ(MorphStep(0.1, false), 0.0);
  EXPECT_FALSE(MorphIsBlending(0.0, false));
}

namespace {

TbsEffectBmp Noisy(int width, int height, uint32_t seed)
{
  TbsEffectBmp image(width, height);
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.SetPixel(x, y, random() & 0xFFFFFF);
  return image;
}

// round(from + t (to - from)) for one pixel, by the blend of two 1 x 1 images.
TColor BlendOne(TColor from, TColor to, double t)
{
  // The 1 x 1 blend is the reference against which each pixel of a large image is checked.
  TbsEffectBmp a(1, 1), b(1, 1);
  a.SetPixel(0, 0, from);
  b.SetPixel(0, 0, to);
  a.MorphBlend(b, t);
  return a.GetPixel(0, 0);
}

}  // namespace

TEST(MorphBlend, EveryPixelOfALargeImageBlendsAsItWouldAlone)
{
  // 37 columns take 111 bytes per row, padded to 112, so the blend must skip the padding
  // correctly.
  const TbsEffectBmp a = Noisy(37, 5, 1), b = Noisy(37, 5, 2);
  for (double k : {0.2, 0.4, 0.2 + 0.2 + 0.2, 0.8, 0.5, 0.25, 0.7, 0.123456789, 1.0 / 3, 0.999}) {
    TbsEffectBmp image = a;
    image.MorphBlend(b, k);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 37; ++x)
        ASSERT_EQ(image.GetPixel(x, y), BlendOne(a.GetPixel(x, y), b.GetPixel(x, y), k))
            << "k " << k << " at " << x << "," << y;
  }
}

TEST(MorphTiming, AFadeEitherWayTakesExactlyFiveTicks)
{
  // Releasing by repeated subtraction of 0.2 used to stop at 5.6e-17 and
  // take a sixth tick.
  for (bool hot : {true, false}) {
    double k = hot ? 0.0 : 1.0;
    TbsMorphProgress progress;
    // When releasing, the progress starts full, so both directions cover the whole range.
    progress.SetFull(!hot);
    int ticks = 0, counted = 0;
    // The ticks < 10 bound stops the loop if the goal is never reached exactly.
    while (MorphIsBlending(k, hot) && ticks < 10) {
      k = MorphStep(k, hot);
      ++ticks;
    }
    while (progress.Step(hot))
      ++counted;
    EXPECT_EQ(ticks, 5) << "hot " << hot;
    EXPECT_EQ(k, hot ? 1.0 : 0.0);
    EXPECT_EQ(counted, 5) << "hot " << hot;
    EXPECT_EQ(progress.Factor(), hot ? 1.0 : 0.0);
  }
  TbsMorphProgress progress;
  progress.Step(true);
  progress.Step(true);
  progress.Step(true);
  // The factor equals the literal 0.6, which three double additions of 0.2 would miss, because
  // they give 0.6000000000000001.
  EXPECT_EQ(progress.Factor(), 0.6);
}

TEST(MorphBlend, TheMorphStepsBlendEveryPairOfChannelValuesExactly)
{
  // Red runs over every value of A against every value of B; green and blue
  // take the pair the other way round and mixed.
  TbsEffectBmp a(256, 256), b(256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      a.SetPixel(x, y, RGB(static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x ^ y)));
      b.SetPixel(x, y, RGB(static_cast<uint8_t>(y), static_cast<uint8_t>(x), static_cast<uint8_t>(255 - x)));
    }
  // These are the four factors passed on the way from 0 to 1 in steps of 0.2, built by repeated
  // addition.
  for (double k : {0.2, 0.2 + 0.2, 0.2 + 0.2 + 0.2, 0.2 + 0.2 + 0.2 + 0.2}) {
    TbsEffectBmp image = a;
    image.MorphBlend(b, k);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x)
        ASSERT_EQ(image.GetPixel(x, y), BlendOne(a.GetPixel(x, y), b.GetPixel(x, y), k))
            << "k " << k << " at " << x << "," << y;
  }
}

TEST(Morph, GradientColumnsBlendBIntoAByTheirAccumulatedWeight)
{
  // Left gradient: column x (0 <= x <= w) has weight x steps of 1 / w,
  // accumulated and capped at 1; each pixel is round(b + t (a - b)).
  const int width = 41, height = 3;
  const TbsEffectBmp a = Noisy(width, height, 3), b = Noisy(width, height, 4);
  for (double k : {0.3, 0.5, 0.75, 0.05}) {
    TbsEffectBmp image = a;
    image.MorphLeftGradient(b, k);
    // For k = 0.05, 41 * 0.05 = 2.05 rounds to 2, so weights 0, 0.5 and 1 cover columns 0 to 2.
    const int w = std::max(1, std::min(static_cast<int>(std::nearbyint(width * k)), width - 1));
    std::vector<double> weight(width, 1.0);
    double t = 0;
    for (int x = 0; x <= w; ++x) {
      weight[x] = t;
      t = std::min(t + 1.0 / w, 1.0);
    }
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        ASSERT_EQ(image.GetPixel(x, y), BlendOne(b.GetPixel(x, y), a.GetPixel(x, y), weight[x]))
            << "k " << k << " at " << x << "," << y;
  }
}

TEST(Morph, VerticalGradientTreatsEveryColumnAlike)
{
  // Taller than wide: each column blends exactly as a one-pixel-wide image
  // of that column does.
  const int width = 7, height = 23;
  const TbsEffectBmp a = Noisy(width, height, 5), b = Noisy(width, height, 6);
  for (double k : {0.0, 0.2, 0.4, 0.5, 0.8, 1.0}) {
    TbsEffectBmp image = a;
    image.MorphGradient(b, k);
    // Each column is rebuilt as a 1 x height image and blended alone, so any mixing across columns
    // shows up as a mismatch.
    for (int x = 0; x < width; ++x) {
      TbsEffectBmp columnA(1, height), columnB(1, height);
      for (int y = 0; y < height; ++y) {
        columnA.SetPixel(0, y, a.GetPixel(x, y));
        columnB.SetPixel(0, y, b.GetPixel(x, y));
      }
      columnA.MorphGradient(columnB, k);
      for (int y = 0; y < height; ++y)
        ASSERT_EQ(image.GetPixel(x, y), columnA.GetPixel(0, y)) << "k " << k << " at " << x << "," << y;
    }
  }
}
