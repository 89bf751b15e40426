/*
 * Tests TGIFAnimator, a control on a borderless form, with hand-built one-row GIF images whose
 * pixels are written and read back as letters. BuildImage turns a list of frame plans into a
 * TGIFImage, and SetImage hands it to the animator. A test then either calls ComposeFrame directly
 * or pumps messages and reads screen pixels at the control's place. Timing tests drive the
 * display's virtual clock through RunUntil, and RecordFrames logs each frame change with its clock
 * time in Shown. SetUp gives each test a fresh form and animator.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "base/Stream.h"
#include "gif/GIFAnimator.h"
#include "gif/GifTestSupport.h"
#include "vcl/ClockSteps.h"
#include "vcl/VclTest.h"

namespace {

// Colours of the hand-worked pictures, one letter each.
TColor ColorOf(char letter)
{
  // Any letter outside these six gives clBlack. Letters and ScreenRow never look for black, so it
  // reads back as '?'.
  switch (letter) {
  case 'R': return clRed;
  case 'G': return clLime;
  case 'B': return clBlue;
  case 'Y': return clYellow;
  case 'M': return clFuchsia;  // the transparent colour of the tests
  case 'W': return clWhite;    // the window background: the fill without a key
  default: return clBlack;
  }
}

// A one-row picture from letters.
TBitmap Row(const std::string& letters)
{
  // The width is the letter count and the height is 1. For example, "GM" gives lime at x 0 and
  // fuchsia at x 1.
  TBitmap bitmap(static_cast<int>(letters.size()), 1);
  for (size_t x = 0; x < letters.size(); ++x)
    bitmap.SetPixel(static_cast<int>(x), 0, ColorOf(letters[x]));
  return bitmap;
}

// Inverse of Row, reading row 0. A pixel matching none of the six colours reads as '?', so a '?'
// in a result marks a colour the tests never drew.
std::string Letters(const TBitmap& bitmap)
{
  std::string letters;
  for (int x = 0; x < bitmap.Width(); ++x) {
    char letter = '?';
    // If two letters mapped to one colour, the later letter would win; all six colours here
    // differ.
    for (char candidate : std::string("RGBYMW"))
      if (bitmap.Pixel(x, 0) == ColorOf(candidate))
        letter = candidate;
    letters += letter;
  }
  return letters;
}

// One frame of a test image, placed at (Left, 0). In the composition cases, Disposal 0 and 1 draw
// over what is there, 2 fills the frame's rectangle and 3 restores what was there before.
struct TFramePlan {
  int Left;
  std::string Pixels;
  int Disposal;
  bool Keyed;  // M is the frame's transparent colour
  // In milliseconds, so an unset time shows a frame for 100 ms.
  int DisplayTime = 100;
};

// An image of one-row frames on a logical screen as wide as the widest.
void BuildImage(TGIFImage& image, const std::vector<TFramePlan>& frames)
{
  // Cleared first so that reusing an image holds only the planned frames.
  image.Clear();
  for (const TFramePlan& plan : frames) {
    // AppendFrame returns the new frame's index, which is used to set the frame's properties.
    const int index = image.AppendFrame(Row(plan.Pixels), {plan.Left, 0});
    TGIFFrame& frame = image.Frame(index);
    frame.SetDisposal(plan.Disposal);
    // clNone leaves the frame without a transparent colour.
    frame.SetKeyColor(plan.Keyed ? clFuchsia : clNone);
    frame.SetDisplayTime(static_cast<uint16_t>(plan.DisplayTime));
  }
  image.SetActiveFrame(0);
}

// With no border, the animator at (10, 10) inside a form at (100, 100) lands at screen (110, 110),
// where ScreenRow reads. The gray colour lets '.' mark pixels the animator did not paint.
class TAnimatorForm : public TForm {
public:
  explicit TAnimatorForm(TComponent* owner) : TForm(owner)
  {
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetBounds(100, 100, 300, 200);
    SetColor(clGray);
    FinishCreate();
  }
};

}  // namespace

class GIFAnimator : public VclTest {
protected:
  void SetUp() override
  {
    VclTest::SetUp();
    // The control's 105 x 105 size lasts only until SetImage, because AutoSize then takes the
    // image's logical screen size.
    Form = App->CreateForm<TAnimatorForm>();
    Animator = new TGIFAnimator(Form);
    Animator->SetParent(Form);
    Animator->SetBounds(10, 10, 105, 105);
    Form->Show();
    // Pumped so the form is painted before any test reads the screen.
    Pump();
  }

  TVirtualClock& Clock() { return Display.VirtualClock(); }
  // Pump is the callback RunClockUntil gets, so pending messages are handled while the virtual
  // clock runs up to end.
  void RunUntil(int64_t end) { RunClockUntil(Clock(), end, [this] { Pump(); }); }

  // Records the time and index of every frame change.
  void RecordFrames()
  {
    Animator->OnFrameChanged = [this](TComponent*) {
      // FrameIndex is read inside the event, so each entry holds the index the animator changed
      // to.
      Shown.push_back({Clock().Now(), Animator->FrameIndex()});
    };
  }

  // The animator's pixels on the screen, as letters.
  std::string ScreenRow(int width)
  {
    std::string letters;
    for (int x = 0; x < width; ++x) {
      // Row 110 is the control's top row. Reading starts at its left edge, x 110, and goes on past
      // the control's right edge when width is larger.
      const TColor color = Display.ScreenPixel(110 + x, 110);
      // Gray means the form shows through; any other colour not among the six reads as '?'.
      char letter = color == clGray ? '.' : '?';
      for (char candidate : std::string("RGBYMW"))
        if (color == ColorOf(candidate))
          letter = candidate;
      letters += letter;
    }
    return letters;
  }

  TAnimatorForm* Form = nullptr;
  TGIFAnimator* Animator = nullptr;
  // Pairs of (virtual time in ms, frame index) in the order the changes happened.
  std::vector<std::pair<int64_t, int>> Shown;
};

// ---------------------------------------------------------------------------
// Composition

TEST_F(GIFAnimator, ComposesEveryFrameByTheDisposalOfTheOneBefore)
{
  struct TCase {
    const char* Name;
    std::vector<TFramePlan> Frames;
    // Only the first four pixels are compared. For example, in the background case frame 1 (GG at
    // x 1, disposal 2) is wiped to W before B lands at x 3, which gives RWWB. In the
    // keyed-first-frame case, M becomes the fill, so wiping GG gives MMMR and then MMMB.
    std::vector<std::string> Expected;  // the composed screen after each frame
  } cases[] = {
      {"none and keep draw over what is there, the key colour left out",
       {{0, "RRRR", 1, false}, {1, "GM", 0, true}, {2, "B", 1, false}},
       {"RRRR", "RGRR", "RGBR"}},
      {"background fills the frame's rectangle with the fill colour",
       {{0, "RRRR", 1, false}, {1, "GG", 2, false}, {3, "B", 0, false}},
       {"RRRR", "RGGR", "RWWB"}},
      {"previous brings back what was there before the frame",
       {{0, "RRRR", 1, false}, {1, "GG", 3, false}, {3, "B", 0, false}},
       {"RRRR", "RGGR", "RRRB"}},
      {"a first frame with a key colour makes that colour the fill",
       {{0, "MRMR", 1, true}, {0, "GG", 2, false}, {3, "B", 0, false}},
       {"MRMR", "GGMR", "MMMB"}},
      {"a full-screen frame without a key starts the replay",
       {{0, "RRRR", 2, false}, {0, "YYYY", 0, false}, {1, "MG", 0, true}},
       {"RRRR", "YYYY", "YYGY"}},
  };
  for (const TCase& c : cases) {
    TGIFImage image;
    BuildImage(image, c.Frames);
    Animator->SetImage(image);
    // First pass: every frame is composed in order on one SetImage, so each step builds on the one
    // before.
    for (size_t target = 0; target < c.Expected.size(); ++target) {
      TColor key = clNone;
      // The test checks only the pixels; key is passed in for ComposeFrame to use as it needs.
      const TBitmap* composed = Animator->ComposeFrame(static_cast<int>(target), key);
      ASSERT_NE(composed, nullptr) << c.Name;
      EXPECT_EQ(Letters(*composed).substr(0, 4), c.Expected[target]) << c.Name << ", in order, frame " << target;
    }
    // Straight to each frame (a new bitmap and a replay) gives the same.
    for (size_t target = 0; target < c.Expected.size(); ++target) {
      // Setting the image again before each target makes every frame be composed without the
      // earlier passes' state. The results must still match the in-order ones above.
      Animator->SetImage(image);
      TColor key = clNone;
      const TBitmap* composed = Animator->ComposeFrame(static_cast<int>(target), key);
      EXPECT_EQ(Letters(*composed).substr(0, 4), c.Expected[target]) << c.Name << ", directly, frame " << target;
    }
  }
}

TEST_F(GIFAnimator, PaintsTheComposedFrameWhereCenterAndStretchPlaceIt)
{
  TGIFImage image;
  BuildImage(image, {{0, "RGBY", 1, false}, {0, "YYYY", 1, false}});
  Animator->SetImage(image);
  // BuildImage's widest extent here is four pixels (RGBY at 0), so AutoSize makes the control 4 x
  // 1 and the two extra pixels read gray.
  EXPECT_EQ(Animator->BoundsRect(), Bounds(10, 10, 4, 1)) << "AutoSize takes the logical screen";
  Pump();
  EXPECT_EQ(ScreenRow(6), "RGBY..");

  Animator->SetAutoSize(false);
  Animator->SetBounds(10, 10, 8, 1);
  // Centred in 8 pixels, the 4-pixel picture starts at (8 - 4) / 2 = 2. The ninth pixel read lies
  // past the control.
  Animator->SetCenter(true);
  Pump();
  EXPECT_EQ(ScreenRow(9), "..RGBY...");

  // Stretch scales 4 pixels to the control's 8, so each source pixel covers two.
  Animator->SetStretch(true);
  Pump();
  EXPECT_EQ(ScreenRow(9), "RRGGBBYY.");

  // Centred in a control narrower than the picture: it starts left of the
  // control and is clipped on both sides.
  Animator->SetStretch(false);
  // (2 - 4) / 2 = -1: picture x 1 and 2 (G and B) fill the two-pixel control.
  Animator->SetBounds(10, 10, 2, 1);
  Pump();
  EXPECT_EQ(ScreenRow(3), "GB.");
}

TEST_F(GIFAnimator, AFirstFrameWithAKeyColourLetsTheParentShowThrough)
{
  TGIFImage image;
  // Frame 0 is keyed on M, so M becomes the fill colour, and frame 1's G lands on x 1.
  BuildImage(image, {{0, "MRMR", 1, true}, {1, "G", 0, false}});
  Animator->SetImage(image);
  Pump();
  // With transparency on, pixels of the fill colour are not painted and the gray form shows.
  EXPECT_EQ(ScreenRow(4), ".R.R");
  Animator->SetFrameIndex(1);
  Pump();
  EXPECT_EQ(ScreenRow(4), ".G.R");

  Animator->SetTransparent(false);
  Pump();
  // Composed row after frame 1 is MGMR. Only the painting step changes with SetTransparent.
  EXPECT_EQ(ScreenRow(4), "MGMR") << "without transparency the fill colour shows";
}

// ---------------------------------------------------------------------------
// Timing

TEST_F(GIFAnimator, EachFrameShowsForItsDisplayTimeClampedTo50To10000Milliseconds)
{
  TGIFImage image;
  // Display times in ms as read from delays of 0, 1, 4, 10 and 2000 hundredths.
  BuildImage(image, {{0, "R", 1, false, 0},
                     {0, "G", 1, false, 10},
                     {0, "B", 1, false, 40},
                     {0, "Y", 1, false, 100},
                     {0, "W", 1, false, 20000}});
  Animator->SetImage(image);
  // The stored 20000 comes back clamped to 10000. Index 5 is past the last frame and gives 0.
  EXPECT_EQ(Animator->FrameDisplayTime(4), 10000);
  EXPECT_EQ(Animator->FrameDisplayTime(5), 0);
  RecordFrames();
  Animator->SetAnimate(true);
  RunUntil(20400);
  // The clamped times are 50, 50, 50, 100 and 10000 ms. Changes come at 50, 100, 150, 250 and
  // 10250 (back to frame 0), then the cycle repeats. The next change after 10500 would be at
  // 20500, past 20400, so the white frame is still shown.
  EXPECT_EQ(Shown, (std::vector<std::pair<int64_t, int>>{
                       {50, 1}, {100, 2}, {150, 3}, {250, 4}, {10250, 0}, {10300, 1}, {10350, 2}, {10400, 3},
                       {10500, 4}}));
  EXPECT_EQ(ScreenRow(1), "W");
}

TEST_F(GIFAnimator, WithoutLoopItStopsOnFrame0AndTheImagesLoopCountIsNotConsulted)
{
  TGIFImage image;
  BuildImage(image, {{0, "R", 1, false, 100}, {0, "G", 1, false, 100}});
  // A count of 3 is stored in the image, but the test expects the animator to ignore it.
  image.SetLoopCount(3);
  Animator->SetImage(image);
  int stops = 0;
  Animator->OnStop = [&stops](TComponent*) { ++stops; };
  RecordFrames();
  Animator->SetAnimate(true);
  RunUntil(1000);
  // Each 100 ms brings one change, at 100 through 1000. The change at 1000 goes to frame 0.
  EXPECT_EQ(Shown.size(), 10u) << "looping goes on past the image's three plays";

  Shown.clear();
  Animator->SetLoop(false);
  RunUntil(1500);
  // With looping off, frame 0 shown at 1000 moves to 1 at 1100. The change back to 0 at 1200 ends
  // the run, fires OnStop once and clears Animate.
  EXPECT_EQ(Shown, (std::vector<std::pair<int64_t, int>>{{1100, 1}, {1200, 0}}));
  EXPECT_FALSE(Animator->Animate());
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(ScreenRow(1), "R");
}

TEST_F(GIFAnimator, StopsAndStartsWithAnimate)
{
  TGIFImage image;
  BuildImage(image, {{0, "R", 1, false, 100}, {0, "G", 1, false, 200}, {0, "B", 1, false, 300}});
  Animator->SetImage(image);
  int starts = 0, stops = 0;
  Animator->OnStart = [&starts](TComponent*) { ++starts; };
  Animator->OnStop = [&stops](TComponent*) { ++stops; };
  RecordFrames();
  Animator->SetAnimate(true);
  RunUntil(150);
  Animator->SetAnimate(false);
  RunUntil(2000);
  // Only the change at 100 to G happens before stopping at 150. Nothing moves in the next 1850 ms.
  EXPECT_EQ(Shown, (std::vector<std::pair<int64_t, int>>{{100, 1}}));
  EXPECT_EQ(ScreenRow(1), "G");

  // Started again, the shown frame gets its whole display time from now.
  Animator->SetAnimate(true);
  RunUntil(2450);
  // Restarted at 2000, G's 200 ms run to 2200. B's 300 ms would end at 2500, past 2450. Each
  // SetAnimate(true) counts as a start.
  EXPECT_EQ(Shown, (std::vector<std::pair<int64_t, int>>{{100, 1}, {2200, 2}}));
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(stops, 1);
}

TEST_F(GIFAnimator, ANewImageWhilePlayingStartsAtItsFirstFrameWithItsOwnTimes)
{
  TGIFImage first;
  BuildImage(first, {{0, "RR", 1, false, 100}, {0, "GG", 1, false, 100}, {0, "BB", 1, false, 100}});
  Animator->SetImage(first);
  int changes = 0;
  Animator->OnChange = [&changes](TComponent*) { ++changes; };
  RecordFrames();
  Animator->SetAnimate(true);
  RunUntil(150);
  // The run has changed from frame 0 to frame 1 at 100 ms.
  ASSERT_EQ(Animator->FrameIndex(), 1);

  TGIFImage second;
  BuildImage(second, {{0, "Y", 1, false, 500}, {0, "W", 1, false, 500}});
  Animator->SetImage(second);
  // The new image fires OnChange once.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Animator->FrameIndex(), 0);
  EXPECT_EQ(Animator->Width(), 1) << "the control takes the new screen's size";
  Pump();
  EXPECT_EQ(ScreenRow(2), "Y.");
  RunUntil(700);
  // The second image starts at 150 with Y, whose 500 ms end at 650. Its W frame would hold until
  // 1150, so no further change is logged.
  EXPECT_EQ(Shown, (std::vector<std::pair<int64_t, int>>{{100, 1}, {650, 1}}));
  EXPECT_EQ(ScreenRow(1), "W");
}

TEST_F(GIFAnimator, FrameIndexIgnoresTheCurrentAndInvalidValuesAndAHiddenAnimatorStays)
{
  TGIFImage image;
  BuildImage(image, {{0, "R", 1, false}, {0, "G", 1, false}});
  Animator->SetImage(image);
  RecordFrames();
  for (int ignored : {0, -1, 2, 50})
    Animator->SetFrameIndex(ignored);
  EXPECT_TRUE(Shown.empty());
  Animator->SetFrameIndex(1);
  EXPECT_EQ(Shown.size(), 1u);

  Shown.clear();
  Animator->SetVisible(false);
  Animator->SetAnimate(true);
  // With Animate on but the control hidden, no frame change happens in 1000 ms.
  RunUntil(1000);
  EXPECT_TRUE(Shown.empty());
  EXPECT_EQ(Animator->FrameIndex(), 1);
}

TEST_F(GIFAnimator, AOneFrameImageShowsWithoutTicks)
{
  TGIFImage image;
  BuildImage(image, {{0, "B", 1, false, 100}});
  Animator->SetImage(image);
  RecordFrames();
  Animator->SetAnimate(true);
  RunUntil(5000);
  EXPECT_TRUE(Shown.empty());
  // A single frame gives no ticks, so nothing waits on the virtual clock.
  EXPECT_EQ(Clock().Waiters(), 0) << "an interval of 0 parks the worker";
  EXPECT_EQ(ScreenRow(1), "B");
}

TEST_F(GIFAnimator, AsyncDrawingComposesOnTheWorkerAndStillShowsEveryFrame)
{
  TGIFImage image;
  BuildImage(image, {{0, "R", 1, false, 100}, {0, "G", 1, false, 100}});
  Animator->SetImage(image);
  Animator->SetAsyncDrawing(true);
  // With asynchronous drawing the timer does not run its event in sync.
  EXPECT_FALSE(Animator->Timer().SyncEvent());
  std::vector<bool> onMainThread;
  Animator->OnFrameChanged = [&](TComponent*) { onMainThread.push_back(IsMainThread()); };
  Animator->SetAnimate(true);
  RunUntil(250);
  // Changes at 100 (to G) and 200 (back to R). Both events still run on the main thread, and R is
  // what shows at 250.
  EXPECT_EQ(onMainThread, (std::vector<bool>{true, true}));
  EXPECT_EQ(ScreenRow(1), "R");
}

TEST_F(GIFAnimator, AHugeLogicalScreenCostsOnlyWhatTheWindowShows)
{
  // Two 1 x 1 frames on a 16000 x 4000 screen (70 bytes of file): the
  // control takes the declared size, far beyond its 300 x 200 window, yet no
  // bitmap larger than the window is ever made for it.
  const uint64_t saved = ImageControlMaxPixels();
  // 60000 pixels, far below the 64000000 of the declared 16000 x 4000 screen.
  SetImageControlMaxPixels(300 * 200);
  const std::string data = TGifBuilder()
                               .Header(16000, 4000, {clRed, clLime})
                               .Control(10, 1)
                               .Frame(0, 0, 1, 1, {0})
                               .Control(10, 1)
                               .Frame(1, 0, 1, 1, {1})
                               .Trailer()
                               .Data();
  TMemoryStream stream;
  stream.WriteString(data);
  stream.SetPosition(0);
  try {
    Animator->Image().ReadFromStream(stream);
    EXPECT_EQ(Animator->BoundsRect(), Bounds(10, 10, 16000, 4000));
    Pump();
    // Frame 0 is a red pixel at x 0. Pixels no frame covers show W, the fill when no frame has a
    // key.
    EXPECT_EQ(ScreenRow(3), "RWW");
    Animator->SetFrameIndex(1);
    Pump();
    // Frame 1 adds a lime pixel at x 1 over the kept red one.
    EXPECT_EQ(ScreenRow(3), "RGW");

    // Centred, the middle of the screen shows: the window's background.
    Animator->SetAutoSize(false);
    Animator->SetBounds(10, 10, 100, 100);
    // Centring offsets the picture by (100 - 16000) / 2 in x, so only screen pixels no frame
    // touches are visible.
    Animator->SetCenter(true);
    Pump();
    EXPECT_EQ(ScreenRow(3), "WWW");

    // The whole screen at once is over the limit.
    TColor key = clNone;
    try {
      // Composing the full logical screen would need a bitmap over the 60000-pixel limit.
      Animator->ComposeFrame(0, key);
      ADD_FAILURE() << "the whole screen was composed";
    } catch (const EOutOfMemory& error) {
      EXPECT_STREQ(error.what(), "Out of memory");
    }
  } catch (...) {
    // The limit is restored before rethrowing, so a failure here does not leave later tests with
    // the lowered limit.
    SetImageControlMaxPixels(saved);
    throw;
  }
  SetImageControlMaxPixels(saved);
}

// ---------------------------------------------------------------------------
// Damaged files

TEST_F(GIFAnimator, DamagedFilesPlayWhatTheyCanAndNeverCrash)
{
  namespace fs = std::filesystem;
  int played = 0;
  for (const char* folder : {"gif-fuzz", "gif-artificial"}) {
    // Only .gif files in the two test-data folders are tried. Each one is loaded into the
    // animator's own image, not through SetImage.
    for (const auto& entry : fs::directory_iterator(fs::path(CORVELLA_TESTDATA) / folder)) {
      if (entry.path().extension() != ".gif")
        continue;
      try {
        // A load that throws keeps what was read before the error, and the frames read so far are
        // still played.
        Animator->Image().LoadFromFile(entry.path().string());
      } catch (const Exception&) {
        // Unreadable files keep what was read before the error.
      }
      // At most 64 frames per file, each selected and painted, to keep large damaged files quick.
      for (int i = 0; i < Animator->Image().FrameCount() && i < 64; ++i) {
        Animator->SetFrameIndex(i);
        Pump();
      }
      ++played;
    }
  }
  // Guards against the folders being empty or missing files, which would make the loop pass
  // trivially.
  EXPECT_GT(played, 100);
}
