// Speed of the skin builders and blends, each measured against a plain
// memory pass over the same number of bytes: a memcpy for the builders and
// blends, a byte scan for the mask conversion. The ratios are printed after
// the runs, from CPU time (steadier than wall time on a shared machine).
// The nine-slice target is reused at the same size, as a control rebuilding
// its image is; the blends run at k = 0.4, a morph step.

#include <benchmark/benchmark.h>

#include "support/TimesReporter.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "skin/bsEffects.h"
#include "skin/bsUtils.h"

namespace {

// A 60 x 40 skin rect with 8-pixel corners, patterned so no copy is trivial.
TBitmap SkinPicture()
{
  TBitmap picture(60, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x)
      picture.SetPixel(x, y, RGB(x * 4, y * 6, (x * y) & 255));
  return picture;
}

TbsEffectBmp Pattern(int width, int height, int seed)
{
  TbsEffectBmp image(width, height);
  uint32_t state = static_cast<uint32_t>(seed) * 2654435761u + 1;
  for (int y = 0; y < height; ++y) {
    uint8_t* row = image.PixelData() + static_cast<size_t>(y) * TBitmap::StrideFor(width);
    for (int i = 0; i < width * 3; ++i) {
      state = state * 1664525u + 1013904223u;
      row[i] = static_cast<uint8_t>(state >> 24);
    }
  }
  return image;
}

// An 800 x 600 mask: black inside an ellipse-like shape whose border wobbles
// from row to row, white outside, as a rounded skinned window's mask.
TBitmap RaggedMask()
{
  TBitmap mask(800, 600);
  mask.Fill(clWhite);
  for (int y = 0; y < 600; ++y) {
    const double dy = (y - 300) / 300.0;
    const int half = static_cast<int>(400 * std::sqrt(std::max(0.0, 1 - dy * dy))) - (y * 7919 % 13);
    if (half > 0)
      mask.FillRect({400 - half, y, 400 + half - (y % 5), y + 1}, clBlack);
    if (y % 3 == 0)  // a notch in some rows
      mask.FillRect({390, y, 396, y + 1}, clWhite);
  }
  return mask;
}

void CopyBytes(benchmark::State& state, size_t bytes)
{
  std::vector<uint8_t> from(bytes, 7), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

void BM_Memcpy800x600(benchmark::State& state) { CopyBytes(state, TBitmap(800, 600).ByteSize()); }
void BM_Memcpy100x30(benchmark::State& state) { CopyBytes(state, TBitmap(100, 30).ByteSize()); }

void BM_NineSlice800x600(benchmark::State& state)
{
  const TBitmap picture = SkinPicture();
  const TbsSliceGeometry source{{8, 8}, {52, 8}, {8, 32}, {52, 32}, {8, 8, 52, 32}};
  const TbsSliceGeometry resized = ResizeSliceGeometry(source, 800 - 60, 600 - 40);
  TBitmap target;
  for (auto _ : state) {
    BuildNineSliceImage(target, 800, 600, picture, {0, 0, 60, 40}, source, resized, true);
    benchmark::DoNotOptimize(target.Bits());
    benchmark::ClobberMemory();
  }
}

template <void (TbsEffectBmp::*Blend)(const TbsEffectBmp&, double)>
void RunBlend(benchmark::State& state, int width, int height)
{
  TbsEffectBmp a = Pattern(width, height, 1);
  const TbsEffectBmp b = Pattern(width, height, 2);
  for (auto _ : state) {
    (a.*Blend)(b, 0.4);
    benchmark::DoNotOptimize(a.PixelData());
    benchmark::ClobberMemory();
  }
}

void BM_MorphBlend100x30(benchmark::State& state) { RunBlend<&TbsEffectBmp::MorphBlend>(state, 100, 30); }
void BM_MorphBlend800x600(benchmark::State& state) { RunBlend<&TbsEffectBmp::MorphBlend>(state, 800, 600); }
void BM_MorphGradient100x30(benchmark::State& state) { RunBlend<&TbsEffectBmp::MorphGradient>(state, 100, 30); }
void BM_MorphGradient800x600(benchmark::State& state) { RunBlend<&TbsEffectBmp::MorphGradient>(state, 800, 600); }

void BM_ScanMaskBytes800x600(benchmark::State& state)
{
  const TBitmap mask = RaggedMask();
  for (auto _ : state) {
    size_t zeros = 0;
    for (size_t i = 0; i < mask.ByteSize(); ++i)
      zeros += mask.Bits()[i] == 0;
    benchmark::DoNotOptimize(zeros);
  }
}

void BM_MaskToRegionData800x600(benchmark::State& state)
{
  const TBitmap mask = RaggedMask();
  for (auto _ : state) {
    TbsRegionData data = MaskToRegionData(mask, 0, 0);
    benchmark::DoNotOptimize(data.Rects.data());
  }
}

BENCHMARK(BM_Memcpy800x600);
BENCHMARK(BM_Memcpy100x30);
BENCHMARK(BM_NineSlice800x600);
BENCHMARK(BM_MorphBlend100x30);
BENCHMARK(BM_MorphBlend800x600);
BENCHMARK(BM_MorphGradient100x30);
BENCHMARK(BM_MorphGradient800x600);
BENCHMARK(BM_ScanMaskBytes800x600);
BENCHMARK(BM_MaskToRegionData800x600);

}  // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  TTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nRatios (operation time / baseline time):\n");
  reporter.PrintRatio("nine-slice 800x600 / memcpy", "BM_NineSlice800x600", "BM_Memcpy800x600");
  reporter.PrintRatio("MorphBlend 100x30 / memcpy", "BM_MorphBlend100x30", "BM_Memcpy100x30");
  reporter.PrintRatio("MorphBlend 800x600 / memcpy", "BM_MorphBlend800x600", "BM_Memcpy800x600");
  reporter.PrintRatio("MorphGradient 100x30 / memcpy", "BM_MorphGradient100x30", "BM_Memcpy100x30");
  reporter.PrintRatio("MorphGradient 800x600 / memcpy", "BM_MorphGradient800x600", "BM_Memcpy800x600");
  reporter.PrintRatio("MaskToRegionData 800x600 / byte scan", "BM_MaskToRegionData800x600",
                      "BM_ScanMaskBytes800x600");
  benchmark::Shutdown();
  return 0;
}
