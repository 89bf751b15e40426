// Repainting the whole wizard window in skin look (every skinned panel,
// button, label and the notebook page composing its image off screen and the
// window presenting it) against a memcpy of the window's pixels. The skin is
// the skinned controls' test skin; the window runs on the headless display.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "support/TimesReporter.h"
#include "app/FMain.h"
#include "base/FileUtils.h"
#include "skin/bsSkinData.h"
#include "vcl/Forms.h"
#include "wm/Window.h"
#include "wm/headless/HeadlessDisplay.h"

namespace {

struct TWizard {
  THeadlessDisplay Display;
  std::unique_ptr<TApplication> App;
  TfrmMain* Form = nullptr;
  std::string Folder;
};

TWizard& Wizard()
{
  static TWizard wizard;
  return wizard;
}

void Open(TWizard& w)
{
  SetDisplay(&w.Display);
  w.App = std::make_unique<TApplication>(nullptr);
  char pattern[] = "/tmp/corvella-ctrls-XXXXXX";
  w.Folder = IncludeTrailingPathDelimiter(mkdtemp(pattern));
  ForceDirectories(w.Folder + "Templates");
  WriteFileBytes(w.Folder + "dbconfig.dat", "[Settings]\r\nAppName=Corvella\r\n");
  WriteFileBytes(w.Folder + "dbskin.dat", ReadFileBytes(CORVELLA_CTRLS_SKIN "/testskin.dat"));
  TMainFormEnvironment environment;
  environment.ProgramFolder = w.Folder;
  environment.Pick = [](int) { return 0; };
  w.Form = w.App->CreateForm<TfrmMain>(environment);
  w.Form->Show();
  w.App->ProcessMessages();
  w.Form->btnStartClick(nullptr);  // the wizard bar and step 1 show too
  w.App->ProcessMessages();
  if (w.Form->bsSkinData1->IsEmpty())
    std::printf("the test skin did not load\n");
}

void BM_RepaintSkinnedWizard(benchmark::State& state)
{
  TWizard& w = Wizard();
  const HWND window = w.Form->Handle();
  for (auto _ : state) {
    RedrawWindow(window, std::nullopt, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    w.App->ProcessMessages();
  }
  benchmark::DoNotOptimize(w.Display.WindowPixel(window, 10, 10));
}
BENCHMARK(BM_RepaintSkinnedWizard)->Unit(benchmark::kMicrosecond);

void BM_CopyWindowPixels(benchmark::State& state)
{
  TWizard& w = Wizard();
  const TBitmap source = w.Display.WindowPixels(w.Form->Handle());
  TBitmap target(source.Width(), source.Height());
  for (auto _ : state) {
    std::memcpy(target.Bits(), source.Bits(), source.ByteSize());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.ByteSize()));
}
BENCHMARK(BM_CopyWindowPixels)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  Open(Wizard());
  TTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nRatio (skinned repaint of the wizard window / memcpy of its pixels):\n");
  reporter.PrintRatio("repaint 773 x 556 in skin look", "BM_RepaintSkinnedWizard", "BM_CopyWindowPixels");
  benchmark::Shutdown();
  TWizard& w = Wizard();
  w.App.reset();
  SetDisplay(nullptr);
  std::filesystem::remove_all(w.Folder);
  return 0;
}
