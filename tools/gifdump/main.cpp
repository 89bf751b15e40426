// gifdump FILE DIR: reads a GIF through TGIFImage and writes what it holds.
//
// DIR/info.txt: first line "width height frames loops background" (loops is
// "-" without a loop extension, background #RRGGBB or "none"), then one line
// per frame: "index left top width height time disposal key damaged" (time in
// milliseconds, key #RRGGBB or "none", damaged 0 or 1). DIR/frame-N.ppm: each
// frame's decoded bitmap as a binary PPM at the frame's own size.
// An error prints its message and ends with exit code 1.
//
// gifdump --play DIR FILE: plays the GIF once through the animator, on an
// in-memory screen whose clock moves only from one frame's end to the next,
// so a long animation plays in no time. DIR/play.txt gets one line per
// frame shown: "index start file", start in milliseconds from the first
// frame; DIR/play-N.ppm is the N-th shown frame as composed on the logical
// screen.

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "gif/GIFAnimator.h"
#include "gif/GIFImage.h"
#include "vcl/Forms.h"
#include "vcl/ThreadTimer.h"
#include "wm/Window.h"
#include "wm/headless/HeadlessDisplay.h"

namespace {

std::string ColorText(TColor color)
{
  if (color == clNone)
    return "none";
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(color), GetGValue(color), GetBValue(color));
  return text;
}

void WritePpm(const std::string& fileName, const TBitmap& bitmap)
{
  std::string data = "P6\n" + std::to_string(bitmap.Width()) + " " + std::to_string(bitmap.Height()) + "\n255\n";
  for (int y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      data.push_back(static_cast<char>(row[3 * x + 2]));
      data.push_back(static_cast<char>(row[3 * x + 1]));
      data.push_back(static_cast<char>(row[3 * x]));
    }
  }
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  if (!out)
    throw std::runtime_error("Cannot write " + fileName);
}

class TPlayForm : public TForm {
public:
  explicit TPlayForm(TComponent* owner) : TForm(owner)
  {
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetBounds(0, 0, 64, 64);
    FinishCreate();
  }
};

// Lets the animator's worker catch up after the clock moved: hand-overs run
// until every running timer worker waits on the clock again for a deadline
// still to come, and nothing was handed over for a couple of rounds.
void Settle(TApplication& application, TVirtualClock& clock)
{
  int quietRounds = 0;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (quietRounds < 2 && std::chrono::steady_clock::now() < giveUp) {
    const bool ran = CheckSynchronize();
    application.ProcessMessages();
    const bool asleep = clock.DueWaiters() == 0 && clock.Waiters() == TThreadTimer::RunningWorkers();
    quietRounds = !ran && asleep ? quietRounds + 1 : 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

int Play(const std::string& folder, const std::string& fileName)
{
  THeadlessDisplay display;
  SetDisplay(&display);
  TVirtualClock& clock = display.VirtualClock();
  int result = 0;
  struct TDisplayReset {
    ~TDisplayReset() { SetDisplay(nullptr); }
  } displayReset;
  {
    TApplication application(nullptr);
    auto* form = application.CreateForm<TPlayForm>();
    auto* animator = new TGIFAnimator(form);
    animator->SetParent(form);
    animator->Image().LoadFromFile(fileName);
    std::filesystem::create_directories(folder);
    form->Show();
    application.ProcessMessages();

    std::ostringstream play;
    const int64_t start = clock.Now();
    int shown = 0;
    bool looped = false;
    auto record = [&] {
      TColor key = clNone;
      const TBitmap* composed = animator->ComposeFrame(animator->FrameIndex(), key);
      const std::string name = "play-" + std::to_string(shown) + ".ppm";
      if (composed != nullptr)
        WritePpm(folder + "/" + name, *composed);
      play << animator->FrameIndex() << ' ' << clock.Now() - start << ' ' << (composed ? name : "-") << '\n';
      ++shown;
    };
    record();
    animator->OnFrameChanged = [&](TComponent*) {
      if (animator->FrameIndex() == 0)
        looped = true;
    };
    animator->SetAnimate(true);
    Settle(application, clock);
    // One loop: frame by frame until the animation is back at frame 0.
    while (!looped && animator->Image().FrameCount() > 1) {
      const int before = animator->FrameIndex();
      const int64_t next = clock.NextDeadline();
      if (next < 0)
        break;
      clock.Advance(next - clock.Now());
      Settle(application, clock);
      if (!looped && animator->FrameIndex() != before)
        record();
    }
    animator->SetAnimate(false);
    std::ofstream out(folder + "/play.txt", std::ios::binary | std::ios::trunc);
    out << play.str();
    if (!out) {
      std::fprintf(stderr, "Cannot write %s/play.txt\n", folder.c_str());
      result = 1;
    }
  }
  return result;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc == 4 && std::string(argv[1]) == "--play") {
    try {
      return Play(argv[2], argv[3]);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "%s\n", error.what());
      return 1;
    }
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: gifdump FILE DIR\n       gifdump --play DIR FILE\n");
    return 2;
  }
  try {
    const std::string folder = argv[2];
    TGIFImage image;
    image.LoadFromFile(argv[1]);
    std::filesystem::create_directories(folder);

    // Decoding comes first: it is what marks damaged frames.
    for (int i = 0; i < image.FrameCount(); ++i)
      WritePpm(folder + "/frame-" + std::to_string(i) + ".ppm", image.Frame(i).DecodedBitmap());

    std::ostringstream info;
    info << image.LogicalWidth() << ' ' << image.LogicalHeight() << ' ' << image.FrameCount() << ' '
         << (image.HasLoopBlock() ? std::to_string(image.LoopCount()) : std::string("-")) << ' '
         << ColorText(image.ScreenBackground()) << '\n';
    for (int i = 0; i < image.FrameCount(); ++i) {
      const TGIFFrame& frame = image.Frame(i);
      info << i << ' ' << frame.Origin().X << ' ' << frame.Origin().Y << ' ' << frame.Width() << ' '
           << frame.Height() << ' ' << frame.DisplayTime() << ' ' << frame.Disposal() << ' '
           << ColorText(frame.KeyColor()) << ' ' << (frame.Damaged() ? 1 : 0) << '\n';
    }
    std::ofstream out(folder + "/info.txt", std::ios::binary | std::ios::trunc);
    out << info.str();
    if (!out)
      throw std::runtime_error("Cannot write " + folder + "/info.txt");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
