#include "SkinCtrlsTest.h"

#include <vector>

#include "skinctrls/bsSkinButton.h"
#include "vcl/EditCtrls.h"
#include "wm/Window.h"

namespace {

// The button images of the test skin, in the control picture.
constexpr TRect NormalRect{0, 0, 40, 20};
constexpr TRect ActiveRect{40, 0, 80, 20};
constexpr TRect DownRect{80, 0, 120, 20};
constexpr TRect DisabledRect{120, 0, 160, 20};
// A point of the left edge inside the border: the state's fill colour, clear
// of the caption.
constexpr TPoint Probe{2, 10};

class SkinButton : public SkinCtrlsTest {
protected:
  TbsSkinButton* MakeButton(int left = 10, int top = 10)
  {
    auto* button = new TbsSkinButton(Form);
    button->SetParent(Form);
    button->SetBounds(left, top, 125, 20);
    button->SetCaption("Start Wizard");
    button->SetSkinData(Skin);
    button->SetCanFocused(false);  // as on the tool bar
    button->OnClick = [this](TComponent*) { ++Clicks; };
    return button;
  }
  TColor Fill(const TRect& state) { return SkinPixel(state.Left + Probe.X, state.Top + Probe.Y); }
  TColor Shown(TbsSkinButton& button) { return ScreenAt(button, Probe); }

  int Clicks = 0;
};

TEST_F(SkinButton, EachStateDrawsItsOwnSkinImage)
{
  TbsSkinButton* button = MakeButton();
  ShowForm();
  LoadSkin();
  EXPECT_EQ(Shown(*button), Fill(NormalRect));
  MoveTo(*button, {60, 10});
  Ticks(6);
  EXPECT_EQ(Shown(*button), Fill(ActiveRect));
  Display.Press(button->ClientToScreen({60, 10}));
  Pump();
  EXPECT_EQ(Shown(*button), Fill(DownRect));
  Display.Release(button->ClientToScreen({60, 10}));
  MoveTo(*button, {300, 200});
  Ticks(6);
  button->SetEnabled(false);
  EXPECT_EQ(Shown(*button), Fill(DisabledRect));
  // The other skin: the same places, its own colours.
  button->SetEnabled(true);
  LoadSkin(2);
  EXPECT_EQ(Shown(*button), Fill(NormalRect));
}

TEST_F(SkinButton, TheHotLookFadesInAndOutInFiveTicksOfTwentyMilliseconds)
{
  TbsSkinButton* button = MakeButton();
  ShowForm();
  LoadSkin();
  MoveTo(*button, {60, 10});
  std::vector<double> factors;
  for (int tick = 0; tick < 6; ++tick) {
    Ticks(1);
    factors.push_back(button->MorphFactor());
  }
  EXPECT_EQ(factors, (std::vector<double>{0.2, 0.4, 0.6, 0.8, 1.0, 1.0}));
  MoveTo(*button, {300, 200});
  Ticks(2);
  EXPECT_EQ(button->MorphFactor(), 0.6);
  // Half way the image is a blend of the two, neither one nor the other.
  const TColor blend = Shown(*button);
  EXPECT_NE(blend, Fill(NormalRect));
  EXPECT_NE(blend, Fill(ActiveRect));
  Ticks(3);
  EXPECT_EQ(button->MorphFactor(), 0.0);
  EXPECT_EQ(Shown(*button), Fill(NormalRect));
}

TEST_F(SkinButton, WithoutASkinTheStatesUseTheDefaultColours)
{
  TbsSkinButton* button = MakeButton();
  button->SetCanFocused(false);
  ShowForm();
  EXPECT_EQ(Shown(*button), ColorToRGB(clBtnFace));
  EXPECT_EQ(ScreenAt(*button, {0, 0}), ColorToRGB(clBtnShadow));
  MoveTo(*button, {60, 10});
  EXPECT_EQ(Shown(*button), TColor(0x00D2BDB6));
  EXPECT_EQ(ScreenAt(*button, {0, 0}), TColor(0x00800000));
  Display.Press(button->ClientToScreen({60, 10}));
  Pump();
  EXPECT_EQ(Shown(*button), TColor(0x00B59385));
}

TEST_F(SkinButton, AClickNeedsTheReleaseOverTheButton)
{
  TbsSkinButton* button = MakeButton();
  button->SetCanFocused(true);
  ShowForm();
  LoadSkin();
  const TPoint inside = button->ClientToScreen({60, 10});
  const TPoint outside = button->ClientToScreen({60, 60});
  Display.Press(inside);
  Pump();
  Display.MoveMouse(outside);
  Pump();
  EXPECT_FALSE(button->IsHot());
  EXPECT_EQ(Shown(*button), Fill(ActiveRect));  // focused, no longer pressed
  Display.Release(outside);
  Pump();
  EXPECT_EQ(Clicks, 0);

  Display.Press(inside);
  Pump();
  Display.MoveMouse(outside);
  Pump();
  Display.MoveMouse(inside);
  Pump();
  EXPECT_EQ(Shown(*button), Fill(DownRect));
  Display.Release(inside);
  Pump();
  EXPECT_EQ(Clicks, 1);
  EXPECT_FALSE(button->Down());

  // A release away from the button with no move reported before it (the
  // desktop may deliver the two together) is no click either.
  Display.Press(inside);
  Pump();
  Display.Release(outside);
  Pump();
  EXPECT_EQ(Clicks, 1);
  EXPECT_FALSE(button->Down());
}

TEST_F(SkinButton, RepeatModeClicksEveryIntervalWhileHeldOverTheButton)
{
  TbsSkinButton* button = MakeButton();
  button->SetRepeatMode(true);
  ShowForm();
  const TPoint inside = button->ClientToScreen({60, 10});
  Display.Press(inside);
  Pump();
  Wait(100);
  Wait(100);
  Wait(100);
  Wait(50);
  EXPECT_EQ(Clicks, 3);
  // Off the button the repeat pauses; back on it resumes.
  Display.MoveMouse(button->ClientToScreen({60, 60}));
  Pump();
  Wait(300);
  EXPECT_EQ(Clicks, 3);
  Display.MoveMouse(inside);
  Pump();
  Wait(100);
  EXPECT_EQ(Clicks, 4);
  Display.Release(inside);
  Pump();
  EXPECT_EQ(Clicks, 5);
}

TEST_F(SkinButton, KeysClickAFocusableButtonOnly)
{
  TbsSkinButton* button = MakeButton();
  button->SetCanFocused(true);
  TbsSkinButton* toolButton = MakeButton(10, 40);
  ShowForm();
  button->SetFocus();
  Pump();
  Display.KeyDown(VK_SPACE);
  Pump();
  EXPECT_TRUE(button->Down());
  EXPECT_EQ(Clicks, 0);
  Display.KeyUp(VK_SPACE);
  Pump();
  EXPECT_EQ(Clicks, 1);
  Display.KeyPress(VK_RETURN);
  Pump();
  EXPECT_EQ(Clicks, 2);

  // A button that takes no focus leaves it where it was, and clicks.
  ClickOn(*toolButton, {60, 10});
  EXPECT_EQ(Clicks, 3);
  EXPECT_TRUE(button->Focused());
  EXPECT_FALSE(toolButton->TabStop());
}

TEST_F(SkinButton, TheDefaultButtonLooksActiveWhileAFieldHasTheFocusAndTakesItsEnter)
{
  auto* edit = new TEdit(Form);
  edit->SetParent(Form);
  edit->SetBounds(10, 100, 100, 20);
  TbsSkinButton* other = MakeButton(10, 40);
  TbsSkinButton* button = MakeButton();
  other->SetCanFocused(true);
  button->SetCanFocused(true);
  button->SetDefault(true);
  ShowForm();
  LoadSkin();
  edit->SetFocus();
  Ticks(6);
  EXPECT_TRUE(button->IsHot());
  EXPECT_EQ(Shown(*button), Fill(ActiveRect));
  other->SetFocus();
  Ticks(6);
  EXPECT_FALSE(button->IsHot());
  EXPECT_EQ(Shown(*button), Fill(NormalRect));
  edit->SetFocus();
  Pump();
  Display.KeyPress(VK_RETURN);
  Pump();
  EXPECT_EQ(Clicks, 1);

  // A default button that is freed leaves no Enter behind.
  delete button;
  Display.KeyPress(VK_RETURN);
  Pump();
  EXPECT_EQ(Clicks, 1);
}

TEST_F(SkinButton, GroupedButtonsStayDownOneAtATime)
{
  TbsSkinButton* a = MakeButton();
  TbsSkinButton* b = MakeButton(10, 40);
  a->SetGroupIndex(1);
  b->SetGroupIndex(1);
  EXPECT_FALSE(a->CanFocused());
  ShowForm();
  ClickOn(*a, {60, 10});
  EXPECT_TRUE(a->Down());
  EXPECT_EQ(Clicks, 1);  // a grouped button clicks on the press
  ClickOn(*b, {60, 10});
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down());
  ClickOn(*b, {60, 10});  // pressing a down button does nothing
  EXPECT_TRUE(b->Down());
  EXPECT_EQ(Clicks, 2);
}

TEST(ButtonLayout, GlyphAndTextPlaces)
{
  const TRect r{0, 0, 100, 40};  // centre (50, 20)
  struct Case {
    TbsButtonLayout layout;
    int margin;
    TPoint glyph, text;
  } cases[] = {
      {TbsButtonLayout::blGlyphLeft, -1, {50 - 38, 12}, {50 + 38 - 60, 13}},
      {TbsButtonLayout::blGlyphLeft, 4, {4, 12}, {4 + 16 + 1, 13}},
      {TbsButtonLayout::blGlyphRight, -1, {50 + 38 - 16, 12}, {50 - 38, 13}},
      {TbsButtonLayout::blGlyphRight, 4, {100 - 16 - 4, 12}, {100 - 16 - 4 - 1 - 60, 13}},
      {TbsButtonLayout::blGlyphTop, -1, {42, 20 - 15}, {20, 20 + 15 - 14}},
      {TbsButtonLayout::blGlyphBottom, 2, {42, 40 - 16 - 2}, {20, 40 - 16 - 2 - 1 - 14}},
  };
  for (const Case& c : cases) {
    const TbsGlyphTextLayout at = LayoutGlyphAndText(r, c.layout, c.margin, 1, 16, 16, 60, 14);
    EXPECT_EQ(at.Glyph, c.glyph) << static_cast<int>(c.layout) << " margin " << c.margin;
    EXPECT_EQ(at.Text, c.text) << static_cast<int>(c.layout) << " margin " << c.margin;
  }
  // No glyph: a 60-pixel caption starts 30 pixels left of the centre.
  EXPECT_EQ(LayoutGlyphAndText(r, TbsButtonLayout::blGlyphLeft, -1, 1, 0, 0, 60, 14).Text.X, 20);
}

}  // namespace
