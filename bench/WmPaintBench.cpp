// The window system's paint path against a plain copy of the same bytes.
//
// A 780 x 580 top-level window with its whole client invalid is painted and
// presented on the headless display: WM_ERASEBKGND fills the class
// background, WM_PAINT draws the client through its clipped canvas, and the
// changed area is copied to the display's screen copy. The reference copies
// the same 780 x 580 pixels twice with memcpy (draw, present), the least any
// compositor must do. After the benchmarks the ratio ours / reference is printed.

#include <benchmark/benchmark.h>

#include "support/TimesReporter.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "gfx/Bitmap.h"
#include "gfx/Canvas.h"
#include "wm/Window.h"
#include "wm/headless/HeadlessDisplay.h"

namespace {

constexpr int Width = 780;
constexpr int Height = 580;

LRESULT PaintProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (message == WM_PAINT) {
    TPaintDC paint(hwnd);
    paint.Canvas().Brush().Color = RGB(212, 208, 200);
    paint.Canvas().FillRect(GetClientRect(hwnd));
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

void ComposeAndPresent(benchmark::State& state)
{
  THeadlessDisplay display;
  SetDisplay(&display);
  RegisterClass({"TBenchWindow", 0, PaintProc, IDC_ARROW, clWhite});
  HWND hwnd = CreateWindowEx(0, "TBenchWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, Width, Height, nullptr);
  ProcessPendingMessages();
  for (auto _ : state) {
    InvalidateRect(hwnd, std::nullopt, true);
    ProcessPendingMessages();
  }
  benchmark::DoNotOptimize(display.WindowPixel(hwnd, 1, 1));
  DestroyWindow(hwnd);
  SetDisplay(nullptr);
  state.SetBytesProcessed(state.iterations() * TBitmap::StrideFor(Width) * Height);
}

void PlainCopy(benchmark::State& state)
{
  TBitmap source(Width, Height), drawn(Width, Height), shown(Width, Height);
  source.Fill(RGB(212, 208, 200));
  for (auto _ : state) {
    std::memcpy(drawn.Bits(), source.Bits(), source.ByteSize());
    std::memcpy(shown.Bits(), drawn.Bits(), drawn.ByteSize());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * source.ByteSize());
}

BENCHMARK(ComposeAndPresent)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  TTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double ours = reporter.Cpu("ComposeAndPresent"), reference = reporter.Cpu("PlainCopy");
  if (ours > 0 && reference > 0)
    std::printf("\nCompose and present 780 x 580 vs plain copy (cpu, lower is better): %.2f (%.1f us vs %.1f us)\n",
                ours / reference, ours, reference);
  benchmark::Shutdown();
  return 0;
}
