// Drawing costs that the skin engine pays on every paint: building a window
// shape from a mask's pixel runs, clipping through it, stretching skin
// pictures, drawing captions, and opening a font at a size not used before
// (which measures how far its characters rise above the cell).

#include <benchmark/benchmark.h>

#include "gfx/Canvas.h"

namespace {

// The runs of a round-cornered 400 x 300 mask, one rectangle per row run, as
// a skin mask gives them.
std::vector<TRect> MaskRuns()
{
  std::vector<TRect> runs;
  for (int y = 0; y < 300; ++y) {
    const int inset = y < 20 ? 20 - y : (y >= 280 ? y - 279 : 0);
    runs.push_back({inset, y, 400 - inset, y + 1});
    if (y % 10 == 0)
      runs.push_back({100, y, 300, y + 1});  // overlapping runs get merged
  }
  return runs;
}

void RegionFromMaskRuns(benchmark::State& state)
{
  const std::vector<TRect> runs = MaskRuns();
  for (auto _ : state)
    benchmark::DoNotOptimize(TRegion::FromRects(runs));
}
BENCHMARK(RegionFromMaskRuns);

void FillThroughShapedClip(benchmark::State& state)
{
  TBitmap bitmap(400, 300);
  TCanvas canvas(bitmap);
  canvas.SetClipRegion(TRegion::FromRects(MaskRuns()));
  canvas.Brush().Color = clBtnFace;
  for (auto _ : state)
    canvas.FillRect({0, 0, 400, 300});
}
BENCHMARK(FillThroughShapedClip);

void StretchSkinPicture(benchmark::State& state)
{
  TBitmap source(64, 64), target(640, 480);
  source.Fill(clSilver);
  TCanvas canvas(target);
  for (auto _ : state)
    canvas.StretchDraw({0, 0, 640, 480}, source);
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(StretchSkinPicture);

void DrawCaption(benchmark::State& state)
{
  TBitmap bitmap(400, 30);
  TCanvas canvas(bitmap);
  canvas.Font().SetName("Arial");
  canvas.Font().SetHeight(14);
  canvas.SetTransparentText(true);
  TRect rect{0, 0, 400, 30};
  for (auto _ : state)
    canvas.DrawText("Squeeze Page Builder - Step 2 of 4", rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}
BENCHMARK(DrawCaption);

void OpenFontAtNewSize(benchmark::State& state)
{
  // Heights cycle through more sizes than the face cache keeps, so every
  // face is opened anew.
  int height = 8;
  for (auto _ : state) {
    TFont font;
    font.SetName("Arial");
    font.SetHeight(height);
    benchmark::DoNotOptimize(font.Metrics());
    height = height >= 200 ? 8 : height + 1;
  }
}
BENCHMARK(OpenFontAtNewSize);

}  // namespace

BENCHMARK_MAIN();
