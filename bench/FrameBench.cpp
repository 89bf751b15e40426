// Speed of painting a skinned window frame: the whole frame of a 780 x 580
// window from a 300 x 200 skin picture with a caption and three caption
// buttons, once for an active window and once for an inactive one (the
// skin's inactive effect applied to every strip), each against a memcpy of
// the whole window's pixels. The ratios are printed after the runs.

#include <benchmark/benchmark.h>

#include "support/TimesReporter.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "gfx/Canvas.h"
#include "gfx/Codecs.h"
#include "skin/bsSkinData.h"
#include "skin/bsStoredSkin.h"
#include "skinform/bsSkinForm.h"
#include "vcl/Forms.h"
#include "wm/Window.h"
#include "wm/headless/HeadlessDisplay.h"

namespace {

constexpr int WindowWidth = 780;
constexpr int WindowHeight = 580;

// The skin's settings as an INI text: a 300 x 200 frame picture with its client, corner and
// caption rectangles, and one extra picture, buttons.bmp, from which the close, maximize and
// minimize buttons each take a 16 x 14 cell side by side (0-16, 16-32, 32-48). The inactive look
// is rendered automatically with the brightness effect, which the inactive run measures.
const char* const Description =
    "[VERSION]\r\nskinname=Bench\r\n[PICTURES]\r\npicture=frame.bmp\r\nactivepicturescount=1\r\n0=buttons.bmp\r\n"
    "[FORMINFO]\r\nclientrect=5,30,295,195\r\nlefttoppoint=10,30\r\nrighttoppoint=290,30\r\n"
    "leftbottompoint=10,195\r\nrightbottompoint=290,195\r\ncaptionrect=5,5,295,25\r\nbuttonsoffset=2\r\n"
    "autorenderinginactiveimage=1\r\ninactiveeffect=iebrightness\r\n"
    "[SKINOBJECTS]\r\ncount=4\r\n0=caption:caption\r\n1=close:stdbutton\r\n2=max:stdbutton\r\n3=min:stdbutton\r\n"
    "[caption]\r\nskinrect=5,5,295,25\r\ntextrect=5,0,285,20\r\nfontcolor=16777215\r\n"
    "[close]\r\ncommand=cmclose\r\nskinrectinapicture=1\r\nactivepictureindex=0\r\nskinrect=0,0,16,14\r\n"
    "[max]\r\ncommand=cmmaximize\r\nskinrectinapicture=1\r\nactivepictureindex=0\r\nskinrect=16,0,32,14\r\n"
    "[min]\r\ncommand=cmminimize\r\nskinrectinapicture=1\r\nactivepictureindex=0\r\nskinrect=32,0,48,14\r\n"
    "[SKINCONTROLS]\r\ncount=0\r\n";

// The colour changes along both axes, so each strip cut from the picture differs from its
// neighbours; the mask 255 keeps the blue term within 0..255.
TBitmap Pattern(int width, int height)
{
  TBitmap picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.SetPixel(x, y, RGB(x * 3, y * 5, (x * y) & 255));
  return picture;
}

// The program's objects on a headless screen: a form with the skinned frame,
// and a second form to take the activation away.
struct TFrameBench {
  // The display is set before the application is made. The skin files are written, loaded into the
  // stored skin, and the folder is deleted before the skin data reads the stored skin, so that
  // load works only from what the stored skin already holds. The frame gets its skin data before
  // the skin is loaded into it. The second form is placed away from the first so that it can take
  // the activation.
  TFrameBench()
  {
    SetDisplay(&Display);
    App = std::make_unique<TApplication>(nullptr);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "corvella-frame-bench";
    std::filesystem::create_directories(folder);
    SaveBmpFile((folder / "frame.bmp").string(), Pattern(300, 200));
    SaveBmpFile((folder / "buttons.bmp").string(), Pattern(48, 14));
    std::ofstream((folder / "skin.ini").string(), std::ios::binary) << Description;
    Stored = new TbsCompressedStoredSkin(App.get());
    Stored->LoadFromSkinIni((folder / "skin.ini").string());
    std::filesystem::remove_all(folder);
    Skin = new TbsSkinData(App.get());
    Form = new TForm(App.get());
    Form->SetCaption("Corvella");
    Form->SetBounds(10, 10, WindowWidth, WindowHeight);
    Frame = new TbsSkinForm(Form);
    Frame->SetSkinData(Skin);
    Skin->LoadCompressedStoredSkin(*Stored);
    Other = new TForm(App.get());
    Other->SetBounds(900, 700, 100, 50);
    Form->Show();
    Other->Show();
    App->ProcessMessages();
  }
  // The application is destroyed while the headless display is still set, and only then is the
  // display cleared. Display is declared first, so it is the last member destroyed.
  ~TFrameBench()
  {
    App.reset();
    SetDisplay(nullptr);
  }
  // Processing messages after the call lets the activation reach the frame before anything is
  // painted.
  void Activate(TForm* form)
  {
    SetActiveWindow(form->Handle());
    App->ProcessMessages();
  }

  THeadlessDisplay Display;
  std::unique_ptr<TApplication> App;
  TbsCompressedStoredSkin* Stored = nullptr;
  TbsSkinData* Skin = nullptr;
  TForm* Form = nullptr;
  TForm* Other = nullptr;
  TbsSkinForm* Frame = nullptr;
};

// The forms and skin are built once, on first use, and shared by both frame benchmarks. The object
// is destroyed only at program exit.
TFrameBench& Bench()
{
  static TFrameBench bench;
  return bench;
}

void PaintFrame(benchmark::State& state, bool active)
{
  TFrameBench& bench = Bench();
  bench.Activate(active ? bench.Form : bench.Other);
  // The run is skipped rather than timed if the activation did not land where it was asked, or if
  // the frame has no skin to paint.
  if (bench.Frame->IsWindowActive() != active || !bench.Frame->SkinSupport) {
    state.SkipWithError("the frame is not in the state to measure");
    return;
  }
  TBitmap window(WindowWidth, WindowHeight);
  TCanvas canvas(window);
  // The frame is painted at the benchmark's full window size, whatever size the form itself has.
  bench.Frame->FormWidth = WindowWidth;
  bench.Frame->FormHeight = WindowHeight;
  for (auto _ : state) {
    // Each pass starts with no clip region, so every pass paints under the same conditions.
    canvas.SetClipRegion(std::nullopt);
    bench.Frame->PaintFrameTo(canvas);
    benchmark::DoNotOptimize(window.Bits());
  }
}

void BM_FrameActive780x580(benchmark::State& state) { PaintFrame(state, true); }
void BM_FrameInactive780x580(benchmark::State& state) { PaintFrame(state, false); }

// The baseline: one copy of all 780 x 580 pixels of a window-sized bitmap.
void BM_Memcpy780x580(benchmark::State& state)
{
  TBitmap source = Pattern(WindowWidth, WindowHeight);
  TBitmap target(WindowWidth, WindowHeight);
  for (auto _ : state) {
    std::memcpy(target.Bits(), source.Bits(), source.ByteSize());
    benchmark::DoNotOptimize(target.Bits());
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_FrameActive780x580);
BENCHMARK(BM_FrameInactive780x580);
BENCHMARK(BM_Memcpy780x580);

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  // Arguments that the benchmark library does not recognise end the program with status 1.
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  TTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nRatios (operation time / baseline time):\n");
  reporter.PrintRatio("active frame 780x580 / memcpy", "BM_FrameActive780x580", "BM_Memcpy780x580");
  reporter.PrintRatio("inactive frame 780x580 / memcpy", "BM_FrameInactive780x580", "BM_Memcpy780x580");
  benchmark::Shutdown();
  return 0;
}
