// The cost of a playing GIF banner.
//
// A 10-frame 468 x 60 banner at 100 ms per frame (every frame a full
// picture), and the first house banner (one full frame, then strips), are
// composed frame after frame as the animator does while it plays; a memcpy
// of one frame's pixels is the baseline. Then the banner really plays for a
// few seconds of real time on the in-memory screen (timer thread, hand-overs
// and painting included) and the processor time of the whole process per
// second is printed next to the cost of composing those frames alone.

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include "support/TimesReporter.h"

#include "base/Clock.h"
#include "gif/GIFAnimator.h"
#include "vcl/Forms.h"
#include "wm/Window.h"
#include "wm/headless/HeadlessDisplay.h"

namespace {

constexpr int BannerWidth = 468;
constexpr int BannerHeight = 60;
constexpr int FrameCount = 10;
constexpr int FrameTime = 100;

// Ten full frames of a diagonal colour ramp, each shifted a little further.
void MakeBanner(TGIFImage& image)
{
  for (int frame = 0; frame < FrameCount; ++frame) {
    TBitmap picture(BannerWidth, BannerHeight);
    for (int y = 0; y < BannerHeight; ++y)
      for (int x = 0; x < BannerWidth; ++x) {
        const int shade = (x + y + frame * 12) & 0xFF;
        picture.SetPixel(x, y, RGB(shade, 255 - shade, (shade * 3) & 0xFF));
      }
    const int index = image.AppendFrame(picture);
    image.Frame(index).SetDisplayTime(FrameTime);
    image.Frame(index).SetDisposal(1);
  }
  image.SetActiveFrame(0);
}

std::string HouseBannerPath()
{
  return std::string(CORVELLA_DATA) + "/branding/dbimg1.dat";
}

void ComposeFrames(benchmark::State& state, bool house)
{
  TGIFAnimator animator(nullptr);
  if (house)
    animator.Image().LoadFromFile(HouseBannerPath());
  else
    MakeBanner(animator.Image());
  const int frames = animator.Image().FrameCount();
  int frame = 0;
  for (auto _ : state) {
    TColor key = clNone;
    benchmark::DoNotOptimize(animator.ComposeFrame(frame, key));
    frame = (frame + 1) % frames;
  }
  state.SetItemsProcessed(state.iterations());
}

void CopyFrame(benchmark::State& state)
{
  TBitmap from(BannerWidth, BannerHeight);
  TBitmap to(BannerWidth, BannerHeight);
  for (auto _ : state) {
    std::memcpy(to.Bits(), from.Bits(), from.ByteSize());
    benchmark::ClobberMemory();
  }
}

double ProcessCpuMilliseconds()
{
  timespec time{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
  return static_cast<double>(time.tv_sec) * 1000.0 + static_cast<double>(time.tv_nsec) / 1e6;
}

class TBannerForm : public TForm {
public:
  explicit TBannerForm(TComponent* owner) : TForm(owner)
  {
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetBounds(0, 0, BannerWidth + 20, BannerHeight + 20);
    FinishCreate();
  }
};

struct TPlayResult {
  double CpuPerSecond = 0;  // ms of processor time per second of playing
  int Frames = 0;           // frames shown
};

// Plays the banner for `seconds` of real time and measures the process.
TPlayResult PlayBanner(double seconds)
{
  // Real time for the timer's waits; the user-interface thread sleeps on
  // its own condition until a hand-over wakes it, as the real program's
  // loop sleeps in the window system.
  SetProcessClock(nullptr);
  std::mutex lock;
  std::condition_variable woken;
  bool pending = false;
  SetWakeMainThread([&] {
    std::lock_guard<std::mutex> guard(lock);
    pending = true;
    woken.notify_one();
  });

  auto* form = Application->CreateForm<TBannerForm>();
  auto* animator = new TGIFAnimator(form);
  animator->SetParent(form);
  animator->SetBounds(10, 10, BannerWidth, BannerHeight);
  MakeBanner(animator->Image());
  TPlayResult result;
  animator->OnFrameChanged = [&result](TComponent*) { ++result.Frames; };
  form->Show();
  Application->ProcessMessages();

  animator->SetAnimate(true);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  const double cpuBefore = ProcessCpuMilliseconds();
  while (std::chrono::steady_clock::now() < end) {
    {
      std::unique_lock<std::mutex> guard(lock);
      woken.wait_until(guard, end, [&] { return pending; });
      pending = false;
    }
    Application->ProcessMessages();
  }
  result.CpuPerSecond = (ProcessCpuMilliseconds() - cpuBefore) / seconds;
  animator->SetAnimate(false);
  delete form;
  return result;
}

}  // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  THeadlessDisplay display;
  SetDisplay(&display);
  TApplication application(nullptr);

  benchmark::RegisterBenchmark("Animator/compose/10 full frames", ComposeFrames, false);
  benchmark::RegisterBenchmark("Animator/compose/house banner", ComposeFrames, true);
  benchmark::RegisterBenchmark("Animator/memcpy one frame", CopyFrame);
  TTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\ncomposing one frame / memcpy of one frame's pixels\n");
  reporter.PrintRatio("10 full frames", "Animator/compose/10 full frames", "Animator/memcpy one frame");
  reporter.PrintRatio("house banner", "Animator/compose/house banner", "Animator/memcpy one frame");

  const double composeNs = reporter.Cpu("Animator/compose/10 full frames");
  if (composeNs > 0) {
    const TPlayResult play = PlayBanner(3.0);
    const double framesPerSecond = 1000.0 / FrameTime;
    const double composeOnlyMs = composeNs * framesPerSecond / 1e6;
    std::printf("\nplaying a 10-frame 468 x 60 banner at %d ms per frame (%d frames in 3 s)\n", FrameTime,
                play.Frames);
    std::printf("  processor time of the whole process   %8.3f ms per second (%.2f%% of one core)\n",
                play.CpuPerSecond, play.CpuPerSecond / 10.0);
    std::printf("  composing those frames alone          %8.3f ms per second\n", composeOnlyMs);
    if (composeOnlyMs > 0)
      std::printf("  playing / composing alone             %8.2f\n", play.CpuPerSecond / composeOnlyMs);
  }
  SetDisplay(nullptr);
  benchmark::Shutdown();
  return 0;
}
