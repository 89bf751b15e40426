/*
 * Tests for the skinned scroll bar. MakeBar builds a vertical bar, 19 pixels wide and using the
 * "vscrollbar" skin section, and counts OnChange calls. Press and Release send mouse events at
 * client points through Display and pump messages. Hold lets time pass so the repeat timers can
 * fire. The tests cover position clamping, the part geometry without a skin, arrow and page
 * auto-repeat, dragging the thumb, and the skinned drawing of each state.
 */
#include "SkinCtrlsTest.h"

#include "skinctrls/bsSkinScrollBar.h"

namespace {

class SkinScrollBar : public SkinCtrlsTest {
protected:
  TbsSkinScrollBar* MakeBar(int height = 200)
  {
    auto* bar = new TbsSkinScrollBar(Form);
    bar->SetParent(Form);
    bar->SetKind(TScrollBarKind::sbVertical);
    bar->SetSkinDataName("vscrollbar");
    bar->SetBounds(10, 10, 19, height);
    bar->SetSkinData(Skin);
    bar->OnChange = [this](TComponent*) { ++Changes; };
    return bar;
  }
  TPoint Centre(const TRect& r) const { return {r.Left + r.Width() / 2, r.Top + r.Height() / 2}; }
  void Press(TbsSkinScrollBar& bar, TPoint p)
  {
    Display.Press(bar.ClientToScreen(p));
    Pump();
  }
  void Release(TbsSkinScrollBar& bar, TPoint p)
  {
    Display.Release(bar.ClientToScreen(p));
    Pump();
  }
  // Lets time pass in 10 ms steps, so no timer tick is lost.
  void Hold(int milliseconds)
  {
    for (int t = 0; t < milliseconds; t += 10)
      Wait(10);
  }

  int Changes = 0;
};

TEST_F(SkinScrollBar, ThePositionStaysInsideTheRangeAndThePage)
{
  TbsSkinScrollBar* bar = MakeBar();
  // With min 0, max 10 and a page of 4, the highest position is 10 - 4 + 1 = 7, so setting 9
  // stores 7 and fires OnChange once.
  bar->SetScrollRange(0, 10, 4, 0);
  bar->SetPosition(9);
  EXPECT_EQ(bar->Position(), 7);
  EXPECT_EQ(Changes, 1);
  // 7 is already the position, so this call fires nothing. Then -3 is clamped to 0, which is the
  // second change.
  bar->SetPosition(7);
  bar->SetPosition(-3);
  EXPECT_EQ(bar->Position(), 0);
  EXPECT_EQ(Changes, 2);
  bar->SetPosition(5);
  bar->SetPageSize(7);  // 5 + 7 passes 11: ignored
  EXPECT_EQ(bar->PageSize(), 4);
  bar->SetScrollRange(0, 3, 0, 8);  // stored clamped, without OnChange
  EXPECT_EQ(bar->Position(), 3);
  // The third change is SetPosition(5). The range call's clamp from 8 to 3 adds none.
  EXPECT_EQ(Changes, 3);
  // Lowering the maximum to 1 also pulls position 3 down to 1.
  bar->SetMax(1);
  EXPECT_EQ(bar->Position(), 1);
}

TEST_F(SkinScrollBar, TheDefaultGeometryOfAVerticalBar)
{
  TbsSkinScrollBar* bar = MakeBar(200);
  bar->SetScrollRange(5, 5, 0, 5);
  bar->CalcRects();
  // The bar's 1-pixel frame insets every part. Each arrow is 16 high, which leaves a track from 17
  // to 183, 166 pixels long.
  EXPECT_EQ(bar->PartRect(TbsSkinScrollBar::DownPart), (TRect{1, 1, 18, 17}));
  EXPECT_EQ(bar->PartRect(TbsSkinScrollBar::UpPart), (TRect{1, 183, 18, 199}));
  EXPECT_EQ(bar->TrackRect(), (TRect{1, 17, 18, 183}));
  // Min = Max: the thumb sits at the track's start.
  EXPECT_EQ(bar->PartRect(TbsSkinScrollBar::ThumbPart), (TRect{1, 17, 18, 33}));
  bar->SetScrollRange(0, 100, 0, 100);
  bar->CalcRects();
  // Position 100 equals the maximum, so the default 16-pixel thumb ends at the track's end:
  // 167..183.
  EXPECT_EQ(bar->PartRect(TbsSkinScrollBar::ThumbPart), (TRect{1, 167, 18, 183}));
  // A page of half the range: a thumb of rnd(166 / 2) = 83, kept even (82).
  bar->SetScrollRange(0, 99, 50, 0);
  bar->CalcRects();
  EXPECT_EQ(bar->PartRect(TbsSkinScrollBar::ThumbPart), (TRect{1, 17, 18, 99}));
}

TEST_F(SkinScrollBar, HoldingAnArrowStepsAtOnceThenAfter550MsEvery50Ms)
{
  TbsSkinScrollBar* bar = MakeBar();
  ShowForm();
  bar->CalcRects();
  const TPoint up = Centre(bar->PartRect(TbsSkinScrollBar::UpPart));
  // The press steps once at once, before any timer tick.
  Press(*bar, up);
  EXPECT_EQ(bar->Position(), 1);
  // The first repeat comes at 550 ms. The later ones at 600 and 650 ms raise the position to 4.
  Hold(540);
  EXPECT_EQ(bar->Position(), 1);
  Hold(10);
  EXPECT_EQ(bar->Position(), 2);
  Hold(100);
  EXPECT_EQ(bar->Position(), 4);
  // Off the arrow the repeat pauses; back on it, it goes on.
  Display.MoveMouse(bar->ClientToScreen({9, 100}));
  Pump();
  Hold(200);
  EXPECT_EQ(bar->Position(), 4);
  Display.MoveMouse(bar->ClientToScreen(up));
  Pump();
  Hold(50);
  EXPECT_EQ(bar->Position(), 5);
  Release(*bar, up);
  Hold(200);
  EXPECT_EQ(bar->Position(), 5);
}

TEST_F(SkinScrollBar, PagingRepeatsUntilTheThumbReachesThePointer)
{
  TbsSkinScrollBar* bar = MakeBar();
  // A press in the track below the thumb pages down by LargeChange at once and fires OnPageDown.
  bar->SetLargeChange(10);
  int pages = 0;
  bar->OnPageDown = [&pages](TComponent*) { ++pages; };
  ShowForm();
  const TPoint target{9, 100};
  Press(*bar, target);
  EXPECT_EQ(bar->Position(), 10);
  EXPECT_EQ(pages, 1);
  Hold(2000);
  // The thumb now covers the pointer: paging has stopped there.
  bar->CalcRects();
  EXPECT_TRUE(bar->PartRect(TbsSkinScrollBar::ThumbPart).Contains(target));
  const int reached = bar->Position();
  EXPECT_GT(reached, 10);
  EXPECT_LT(reached, 100);
  Release(*bar, target);

  // Leaving the bar with the button held stops a page repeat.
  bar->SetPosition(0);
  Press(*bar, target);
  // At x = 200 the pointer is off the bar, so only the first page step of 10 remains.
  Display.MoveMouse(bar->ClientToScreen({200, 100}));
  Pump();
  Hold(1000);
  EXPECT_EQ(bar->Position(), 10);
  Release(*bar, {200, 100});
}

TEST_F(SkinScrollBar, DraggingTheThumbPastEitherEndGivesTheEnds)
{
  TbsSkinScrollBar* bar = MakeBar();
  // The same range as above: dragging far down gives the highest position, 7, and dragging far up
  // gives 0.
  bar->SetScrollRange(0, 10, 4, 0);
  int lastChanges = 0;
  bar->OnLastChange = [&lastChanges](TComponent*) { ++lastChanges; };
  ShowForm();
  bar->CalcRects();
  const TPoint grip = Centre(bar->PartRect(TbsSkinScrollBar::ThumbPart));
  Press(*bar, grip);
  Display.MoveMouse(bar->ClientToScreen({grip.X, grip.Y + 500}));
  Pump();
  EXPECT_EQ(bar->Position(), 7);
  Display.MoveMouse(bar->ClientToScreen({grip.X, grip.Y - 500}));
  Pump();
  EXPECT_EQ(bar->Position(), 0);
  // OnLastChange does not fire during the drag, only on release.
  EXPECT_EQ(lastChanges, 0);
  Release(*bar, {grip.X, grip.Y - 500});
  EXPECT_EQ(lastChanges, 1);
}

TEST_F(SkinScrollBar, TheSkinnedPartsFollowTheStateAndADisabledBarHasNoThumb)
{
  TbsSkinScrollBar* bar = MakeBar(150);
  ShowForm();
  LoadSkin();
  // With the skin, the arrow buttons span the full 19-pixel width and are 17 high, so on a
  // 150-pixel bar the up button takes 133..150.
  bar->CalcRects();
  // The down button at the top and the up button moved to the bottom.
  EXPECT_EQ(bar->PartRect(TbsSkinScrollBar::DownPart), (TRect{0, 0, 19, 17}));
  EXPECT_EQ(bar->PartRect(TbsSkinScrollBar::UpPart), (TRect{0, 133, 19, 150}));
  const TRect thumb = bar->PartRect(TbsSkinScrollBar::ThumbPart);
  EXPECT_EQ(thumb, (TRect{0, 17, 19, 33}));
  EXPECT_EQ(ScreenAt(*bar, {9, 20}), SkinPixel(209, 5));          // the thumb
  EXPECT_EQ(ScreenAt(*bar, {9, 5}), SkinPixel(169, 5));           // the down button
  MoveTo(*bar, {9, 5});
  EXPECT_EQ(ScreenAt(*bar, {9, 5}), SkinPixel(189, 25));          // hot
  Press(*bar, {9, 5});
  EXPECT_EQ(ScreenAt(*bar, {9, 5}), SkinPixel(189, 65));          // pressed
  Release(*bar, {9, 5});
  // A disabled bar draws no thumb, so the track shows where the thumb was.
  bar->SetEnabled(false);
  EXPECT_EQ(ScreenAt(*bar, {9, 20}), SkinPixel(169, 20));         // the track shows
}

}  // namespace
