/*
 * Tests the frame's active objects: hover animation and morphing, which are driven by a virtual
 * clock (Display.Advance then Pump so due timers fire), and which image a maximize button draws in
 * each state. Further tests check hiding and disabling by border icons and the custom-object
 * callback, default hints, and the double click on the system menu button. Objects are looked up
 * by name through the fixture after ApplyFrameSkin has built them.
 */
#include "skinform/FrameTest.h"

#include "gfx/Canvas.h"
#include "skin/bsResourceStrings.h"
#include "skin/bsUtils.h"

namespace {

using FrameObjects = FrameTest;

// An animation strip of four 10 x 10 frames, frame k coloured k.
TBitmap AnimationStrip()
{
  TBitmap strip(40, 10);
  for (int k = 0; k < 4; ++k)
    strip.FillRect({k * 10, 0, k * 10 + 10, 10}, static_cast<TColor>(k + 1));
  return strip;
}

class FrameAnimation : public FrameTest {
protected:
  void Make(bool cycle)
  {
    // The object's own 10 x 10 place is 20,5..30,15, and its active rect spans the whole 40 x 10
    // strip of four frames. A 50 ms interval against 25 ms ticks advances the frame on every
    // second tick.
    ApplyFrameSkin({}, {"anim:animate"},
                   {"[anim]", "skinrect=20,5,30,15", "activeskinrect=0,0,40,10", "activepictureindex=0",
                    "countframes=4", "timerinterval=50", "buttonstyle=1", std::string("cycle=") + (cycle ? "1" : "0")},
                   {AnimationStrip()});
    // The "animate" kind produces a TbsSkinAnimateObject, which this cast relies on.
    Anim = static_cast<TbsSkinAnimateObject*>(&Object("anim"));
  }
  // The frame shown after each 25 ms tick of the virtual clock.
  std::vector<int> Run(int ticks)
  {
    std::vector<int> frames;
    for (int i = 0; i < ticks; ++i) {
      Display.Advance(25);
      Pump();
      frames.push_back(Anim->CurrentFrame);
    }
    return frames;
  }
  TbsSkinAnimateObject* Anim = nullptr;
};

TEST_F(FrameAnimation, PlaysForwardOnEnterAndBackOnLeaveThenStops)
{
  Make(false);
  Anim->MouseEnter();
  // The first tick already shows frame 1, then each frame lasts two ticks. After frame 4 a
  // non-cycling animation stops.
  EXPECT_EQ(Run(7), (std::vector<int>{1, 2, 2, 3, 3, 4, 4}));
  EXPECT_FALSE(Anim->Active);
  Anim->MouseLeave();
  // Leaving plays back from frame 4 down to 1 at the same pace, then stops again.
  EXPECT_EQ(Run(7), (std::vector<int>{4, 3, 3, 2, 2, 1, 1}));
  EXPECT_FALSE(Anim->Active);
}

TEST_F(FrameAnimation, LeavingHalfwayTurnsBackFromTheCurrentFrame)
{
  Make(false);
  Anim->MouseEnter();
  EXPECT_EQ(Run(4), (std::vector<int>{1, 2, 2, 3}));
  Anim->MouseLeave();
  // The reverse run starts from frame 3, where entering had got to, not from the last frame.
  EXPECT_EQ(Run(4), (std::vector<int>{3, 2, 2, 1}));
}

TEST_F(FrameAnimation, ACyclingAnimationKeepsGoing)
{
  Make(true);
  Anim->MouseEnter();
  // Cycling wraps from frame 4 back to 1 instead of stopping.
  EXPECT_EQ(Run(10), (std::vector<int>{1, 2, 2, 3, 3, 4, 4, 1, 1, 2}));
}

TEST_F(FrameAnimation, DrawsTheCurrentFrameOfTheStrip)
{
  Make(false);
  Anim->CurrentFrame = 3;
  TBitmap bitmap(100, 50);
  TCanvas canvas(bitmap);
  Anim->Draw(canvas, false);
  // (20,5) and (29,14) are the first and last pixels of the object's 10 x 10 rect.
  EXPECT_EQ(bitmap.Pixel(20, 5), TColor(3));
  EXPECT_EQ(bitmap.Pixel(29, 14), TColor(3));
}

TEST_F(FrameObjects, MorphingStepsByAFifthEveryTwentyMilliseconds)
{
  TBitmap pictures(40, 20);
  ApplyFrameSkin({}, {"b:button"},
                 {"[b]", "skinrect=20,5,30,15", "activeskinrect=0,0,10,10", "activepictureindex=0", "morphing=1"},
                 {pictures});
  ShowActive();
  auto& button = Object("b");
  button.MouseEnter();
  std::vector<double> factors;
  for (int i = 0; i < 6; ++i) {
    Display.Advance(20);
    Pump();
    factors.push_back(button.MorphFactor);
  }
  const std::vector<double> expected = {0.2, 0.4, 0.6, 0.8, 1.0, 1.0};
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(factors[i], expected[i], 1e-9) << i;
  button.MouseLeave();
  Display.Advance(20);
  Pump();
  // Leaving steps the factor back down by the same 0.2 per tick.
  EXPECT_NEAR(button.MorphFactor, 0.8, 1e-9);
}

TEST_F(FrameObjects, ObjectsWithoutAValidActivePictureDoNotMorph)
{
  // Active picture index 2 names no supplied picture, so the active picture, its rect and morphing
  // are all dropped.
  ApplyFrameSkin({}, {"b:button"}, {"[b]", "skinrect=1,1,5,5", "activeskinrect=0,0,4,4", "activepictureindex=2",
                                    "morphing=1"});
  auto& button = Object("b");
  EXPECT_EQ(button.ActivePicture, nullptr);
  EXPECT_TRUE(IsNullRect(button.ActiveSkinRect));
  EXPECT_FALSE(button.Morphing);
}

TEST_F(FrameObjects, AMaximizeButtonShowsItsRestoreImagesWhileMaximized)
{
  TBitmap images(40, 10);
  images.FillRect({0, 0, 10, 10}, 0x000001);   // normal
  images.FillRect({10, 0, 20, 10}, 0x000002);  // hot
  images.FillRect({20, 0, 30, 10}, 0x000003);  // restore
  images.FillRect({30, 0, 40, 10}, 0x000004);  // restore hot
  ApplyFrameSkin({}, {"max:stdbutton"},
                 {"[max]", "skinrectinapicture=1", "skinrect=0,0,10,10", "activeskinrect=10,0,20,10",
                  "restorerect=20,0,30,10", "restoreactiverect=30,0,40,10", "activepictureindex=0",
                  "command=cmmaximize"},
                 {images});
  ShowActive();
  auto& max = Object("max");
  // The rect is placed at the origin so drawing lands in the 10 x 10 test bitmap.
  max.ObjectRect = {0, 0, 10, 10};
  const auto shown = [&] {
    TBitmap bitmap(10, 10);
    TCanvas canvas(bitmap);
    max.Draw(canvas, true);
    return bitmap.Pixel(5, 5);
  };
  EXPECT_EQ(shown(), TColor(1));
  Frame->WindowState = fwsMaximized;
  // While maximized, the normal image is replaced by the restore image (3) and the hot image by
  // restore-hot (4).
  EXPECT_EQ(shown(), TColor(3));
  max.Active = true;
  EXPECT_EQ(shown(), TColor(4));
  Frame->WindowState = fwsNormal;
  EXPECT_EQ(shown(), TColor(2));
}

TEST_F(FrameObjects, BorderIconFilterAndCustomObjects)
{
  std::vector<std::string> seen;
  Frame->OnActivateCustomObject = [&seen](const std::string& name, bool& visible) {
    seen.push_back(name);
    visible = name == "shown";
  };
  Frame->SetBorderIcons(biSystemMenu | biMinimize | biMaximize);
  // "roll" and "hidden" are floating buttons, while "shown" and "anchoredroll" have no
  // skinrectinapicture and stay anchored. Only the cmdefault objects are handed to
  // OnActivateCustomObject, in list order, and its visible flag decides theirs.
  ApplyFrameSkin({}, {"roll:stdbutton", "hidden:stdbutton", "shown:stdbutton", "anchoredroll:stdbutton"},
                 {"[roll]", "skinrectinapicture=1", "skinrect=0,0,5,5", "command=cmrollup", "[hidden]",
                  "skinrectinapicture=1", "command=cmdefault", "[shown]", "command=cmdefault", "[anchoredroll]",
                  "skinrect=1,1,6,6", "command=cmrollup"});
  EXPECT_FALSE(Object("roll").Visible);
  EXPECT_FALSE(Object("roll").Enabled);
  // An anchored button stays in the picture but no longer reacts.
  EXPECT_TRUE(Object("anchoredroll").Visible);
  EXPECT_FALSE(Object("anchoredroll").Enabled);
  EXPECT_FALSE(Object("hidden").Visible);
  EXPECT_TRUE(Object("shown").Visible);
  EXPECT_EQ(seen, (std::vector<std::string>{"hidden", "shown"}));

  Frame->OnActivateCustomObject = nullptr;
  Frame->HideCaptionButtons = true;
  // ApplyBorderIcons reruns the filter. Hiding caption buttons disables "shown" but leaves it
  // visible, as it is anchored.
  Frame->ApplyBorderIcons();
  EXPECT_FALSE(Object("shown").Enabled);
  EXPECT_TRUE(Object("shown").Visible);  // anchored
}

TEST_F(FrameObjects, DefaultHintsComeFromTheSkinsTextsOrTheBuiltInOnes)
{
  ApplyFrameSkin({}, {"close:stdbutton", "custom:stdbutton"},
                 {"[close]", "command=cmclose", "[custom]", "command=cmdefault", "hint=Mine"});
  // Without a hint line a standard button gets the built-in text, while a hint line overrides it.
  EXPECT_EQ(Object("close").Hint, "Close");
  EXPECT_EQ(Object("custom").Hint, "Mine");
  TbsResourceStrData strings(nullptr);
  Skin->SetResourceStrData(&strings);
  // Pumping lets the new resource strings reach the objects before the hint is read again.
  Pump();
  EXPECT_EQ(Object("close").Hint, strings.GetResStr("CLOSEBUTTON_HINT"));
  // Detached so the skin does not keep a pointer to the local strings past this test.
  Skin->SetResourceStrData(nullptr);
}

// A double click on the system menu button closes the window: the first
// press opens the menu, whose loop takes the second press; landing on the
// button within the double-click time, it closes the window as well as the
// menu. Later, or elsewhere, it only closes the menu.
TEST_F(FrameObjects, ADoubleClickOnTheSystemMenuButtonClosesTheWindow)
{
  struct TCase {
    int64_t Pause;
    TPoint Offset;  // of the second press from the first
    bool Closes;
  };
  // A 100 ms pause on the same point closes the window. A 600 ms pause, or a press 250 pixels
  // away, only closes the menu.
  for (const TCase& c : {TCase{100, {0, 0}, true}, TCase{600, {0, 0}, false}, TCase{100, {250, 0}, false}}) {
    SCOPED_TRACE(c.Pause);
    ShowActive();
    TbsSkinStdButtonObject* button = nullptr;
    for (auto& object : Frame->ObjectList)
      if (auto* standard = dynamic_cast<TbsSkinStdButtonObject*>(object.get());
          standard != nullptr && standard->Command == cmSysMenu)
        button = standard;
    ASSERT_NE(button, nullptr);
    const TRect r = button->ObjectRect;
    // Screen point at the centre of the button: form origin plus the centre of its frame-relative
    // rect.
    const TPoint first{Form->Left() + (r.Left + r.Right) / 2, Form->Top() + (r.Top + r.Bottom) / 2};
    bool pressed = false;
    bool menuShown = false;
    // Runs while the menu's loop is idle. The pressed flag makes it inject the second press only
    // once, after checking that exactly one menu level is open.
    Frame->MenuPresenter().OnIdle = [&] {
      if (pressed)
        return;
      pressed = true;
      menuShown = Frame->MenuPresenter().LevelCount() == 1;
      Display.Advance(c.Pause);
      Display.Click({first.X + c.Offset.X, first.Y + c.Offset.Y});
    };
    Display.Click(first);
    Pump();
    Frame->MenuPresenter().OnIdle = nullptr;
    EXPECT_TRUE(menuShown);
    EXPECT_FALSE(Frame->MenuPresenter().IsTracking());
    EXPECT_EQ(Form->Visible(), !c.Closes);
    // Moves the clock on so the next case's first press is not paired with this case's presses.
    Display.Advance(1000);
  }
}

}  // namespace
