#include "SkinCtrlsTest.h"

#include <vector>

#include "skinctrls/bsSkinSpinEdit.h"

namespace {

class SkinSpinEdit : public SkinCtrlsTest {
protected:
  TbsSkinSpinEdit* MakeSpin(double value = 34)
  {
    auto* spin = new TbsSkinSpinEdit(Form);
    spin->SetParent(Form);
    spin->SetBounds(10, 10, 120, 20);
    spin->SetSkinData(Skin);
    spin->SetValue(value);
    spin->OnChange = [this](TComponent* sender) { Changes.push_back(static_cast<TbsSkinSpinEdit*>(sender)->Value()); };
    return spin;
  }
  TPoint Centre(const TRect& r) const { return {r.Left + r.Width() / 2, r.Top + r.Height() / 2}; }
  TPoint UpButton(const TbsSkinSpinEdit& spin) const { return Centre(spin.StepButtons().Buttons[0].Rect); }
  TPoint DownButton(const TbsSkinSpinEdit& spin) const { return Centre(spin.StepButtons().Buttons[1].Rect); }
  void Press(TControl& control, TPoint p)
  {
    Display.Press(control.ClientToScreen(p));
    Pump();
  }
  void Release(TControl& control, TPoint p)
  {
    Display.Release(control.ClientToScreen(p));
    Pump();
  }
  // Lets time pass in 10 ms steps, so no timer tick is lost.
  void Hold(int milliseconds)
  {
    for (int t = 0; t < milliseconds; t += 10)
      Wait(10);
  }
  void TypeInto(TbsSkinSpinEdit& spin, const std::string& text)
  {
    spin.Editor().SetFocus();
    Pump();
    Display.Type(text);
    Pump();
  }

  std::vector<double> Changes;
};

TEST_F(SkinSpinEdit, AClickOnTheUpButtonStepsOnceOnRelease)
{
  TbsSkinSpinEdit* spin = MakeSpin();
  ShowForm();
  Changes.clear();
  Press(*spin, UpButton(*spin));
  EXPECT_TRUE(Changes.empty());
  Release(*spin, UpButton(*spin));
  EXPECT_EQ(spin->Value(), 35);
  EXPECT_EQ(spin->Editor().Text(), "35");
  EXPECT_EQ(Changes, std::vector<double>{35});
  // Released away from the button: no step.
  Press(*spin, DownButton(*spin));
  Release(*spin, {5, 5});
  EXPECT_EQ(spin->Value(), 35);
}

TEST_F(SkinSpinEdit, AHeldButtonRepeatsAfterHalfASecondEveryTenthAndOnReentering)
{
  TbsSkinSpinEdit* spin = MakeSpin();
  ShowForm();
  Changes.clear();
  Press(*spin, UpButton(*spin));
  Hold(590);
  EXPECT_EQ(spin->Value(), 34);
  Hold(420);  // ticks at 600, 700, 800, 900 and 1000 ms
  EXPECT_EQ(spin->Value(), 39);
  Release(*spin, UpButton(*spin));
  EXPECT_EQ(spin->Value(), 40);
  EXPECT_EQ(Changes.size(), 6u);

  // Leaving the held button stops the repeat; coming back restarts it
  // after 50 ms.
  Press(*spin, DownButton(*spin));
  Hold(600);
  EXPECT_EQ(spin->Value(), 39);
  MoveTo(*spin, {5, 5});
  Hold(300);
  EXPECT_EQ(spin->Value(), 39);
  EXPECT_FALSE(spin->StepButtons().Buttons[1].MouseIn);
  MoveTo(*spin, DownButton(*spin));
  Hold(40);
  EXPECT_EQ(spin->Value(), 39);
  Hold(20);
  EXPECT_EQ(spin->Value(), 38);
  Release(*spin, {5, 5});
  EXPECT_EQ(spin->StepButtons().Pressed(), -1);
  EXPECT_EQ(spin->StepButtons().RepeatMode(), 0);
  Hold(500);
  EXPECT_EQ(spin->Value(), 38);
}

TEST_F(SkinSpinEdit, TypedTextIsReadBackWhileItIsANumber)
{
  TbsSkinSpinEdit* spin = MakeSpin(0);
  ShowForm();
  spin->Editor().SetText("");
  Changes.clear();
  TypeInto(*spin, "12");
  EXPECT_EQ(Changes, (std::vector<double>{1, 12}));
  spin->Editor().SelectAll();
  Display.KeyPress(VK_BACK);
  Pump();
  EXPECT_EQ(spin->Editor().Text(), "");
  EXPECT_EQ(spin->Value(), 12);

  // A letter is refused with a beep; "-" only first and once.
  const int beeps = Display.Beeps();
  TypeInto(*spin, "4a");
  EXPECT_EQ(spin->Editor().Text(), "4");
  EXPECT_EQ(Display.Beeps(), beeps + 1);
  TypeInto(*spin, "-");
  EXPECT_EQ(spin->Editor().Text(), "4");
  spin->Editor().SetSelStart(0);
  Display.Type("--");
  Pump();
  EXPECT_EQ(spin->Editor().Text(), "-4");
  EXPECT_EQ(spin->Value(), -4);
  EXPECT_EQ(Display.Beeps(), beeps + 3);
}

TEST_F(SkinSpinEdit, BoundsLimitTypedAndSteppedValues)
{
  TbsSkinSpinEdit* spin = MakeSpin(0);
  ShowForm();
  // No bounds: below zero is fine.
  spin->StepDown();
  EXPECT_EQ(spin->Value(), -1);

  spin->SetMaxValue(99);
  spin->SetMinValue(1);
  EXPECT_EQ(spin->Value(), 1);
  spin->Editor().SetText("");
  TypeInto(*spin, "150");
  EXPECT_EQ(spin->Value(), 99);
  EXPECT_EQ(spin->Editor().Text(), "99");

  // Stepping at a bound keeps the value and still tells.
  Changes.clear();
  spin->StepUp();
  EXPECT_EQ(spin->Value(), 99);
  EXPECT_EQ(Changes, std::vector<double>{99});
}

TEST_F(SkinSpinEdit, KeysAndWheelStep)
{
  TbsSkinSpinEdit* spin = MakeSpin(10);
  ShowForm();
  spin->SetFocus();
  Pump();
  EXPECT_TRUE(spin->Editor().Focused());
  Display.KeyPress(VK_UP);
  Pump();
  EXPECT_EQ(spin->Value(), 11);
  Display.KeyPress(VK_DOWN);
  Display.KeyPress(VK_DOWN);
  Pump();
  EXPECT_EQ(spin->Value(), 9);
  const TPoint field = spin->Editor().ClientToScreen({3, 3});
  Display.Wheel(-120, field);  // towards the user: up
  Pump();
  EXPECT_EQ(spin->Value(), 10);
  Display.Wheel(120, field);
  Pump();
  EXPECT_EQ(spin->Value(), 9);
}

// Leaving the field shows the number the control will use: a text that is
// no number, or that has too many digits to be taken, gives way to the value.
TEST_F(SkinSpinEdit, LeavingTheFieldShowsTheValueInUse)
{
  TbsSkinSpinEdit* spin = MakeSpin(34);
  auto* other = new TbsSkinSpinEdit(Form);
  other->SetParent(Form);
  other->SetBounds(10, 40, 120, 20);
  ShowForm();
  spin->Editor().SetFocus();
  Pump();
  Display.KeyPress(VK_END);
  Display.KeyPress(VK_BACK);
  Display.KeyPress(VK_BACK);
  Pump();
  EXPECT_EQ(spin->Editor().Text(), "");
  EXPECT_EQ(spin->Value(), 3);
  other->Editor().SetFocus();
  Pump();
  EXPECT_EQ(spin->Editor().Text(), "3");

  struct Case {
    const char* Typed;
    const char* Shown;
    double Value;
  };
  for (const Case& c : {Case{"-", "3", 3}, Case{"99999999999", "999999999", 999999999}, Case{"007", "7", 7},
                        Case{"-12", "-12", -12}}) {
    spin->Editor().SetFocus();
    Pump();
    spin->Editor().SelectAll();
    Display.Type(c.Typed);
    Pump();
    EXPECT_EQ(spin->Editor().Text(), c.Typed);
    other->Editor().SetFocus();
    Pump();
    EXPECT_EQ(spin->Editor().Text(), c.Shown) << c.Typed;
    EXPECT_EQ(spin->Value(), c.Value) << c.Typed;
  }
}

// Clicking one size field after another: only the focused one keeps the
// active body, also after the pointer has gone on to the next field.
TEST_F(SkinSpinEdit, OnlyTheFocusedOrHoveredFieldLooksActive)
{
  std::vector<TbsSkinSpinEdit*> spins;
  for (int i = 0; i < 3; ++i) {
    spins.push_back(MakeSpin(10 + i));
    spins.back()->SetBounds(10, 10 + 40 * i, 120, 20);
  }
  LoadSkin();
  ShowForm();
  MoveTo(*Form, {300, 250});
  ASSERT_NE(SkinPixel(2, 127), SkinPixel(62, 127));
  for (size_t clicked = 0; clicked < spins.size(); ++clicked) {
    ClickOn(spins[clicked]->Editor(), {5, 5});
    Pump();
    ASSERT_TRUE(spins[clicked]->Editor().Focused());
    MoveTo(*Form, {300, 250});
    for (size_t i = 0; i < spins.size(); ++i) {
      SCOPED_TRACE("clicked " + std::to_string(clicked) + ", field " + std::to_string(i));
      EXPECT_EQ(spins[i]->IsActive(), i == clicked);
      EXPECT_EQ(ScreenAt(*spins[i], {2, 2}), i == clicked ? SkinPixel(62, 127) : SkinPixel(2, 127));
    }
  }
  // The pointer over a field that has no focus shows it active until it
  // leaves again, through the buttons or straight from the field.
  MoveTo(spins[0]->Editor(), {5, 5});
  EXPECT_TRUE(spins[0]->IsActive());
  MoveTo(*spins[0], UpButton(*spins[0]));
  EXPECT_TRUE(spins[0]->IsActive());
  MoveTo(*Form, {300, 250});
  EXPECT_FALSE(spins[0]->IsActive());
  MoveTo(spins[1]->Editor(), {5, 5});
  EXPECT_TRUE(spins[1]->IsActive());
  MoveTo(*Form, {300, 250});
  EXPECT_FALSE(spins[1]->IsActive());
  EXPECT_TRUE(spins[2]->IsActive());
}

TEST_F(SkinSpinEdit, ValuesAreWrittenInTheirTypesFormat)
{
  TbsSkinSpinEdit* spin = MakeSpin(0);
  struct Case {
    double Value;
    const char* Text;
  };
  for (const Case& c : {Case{2.5, "2"}, Case{3.5, "4"}, Case{-0.4, "0"}, Case{-7, "-7"}}) {
    spin->SetValue(c.Value);
    EXPECT_EQ(spin->Editor().Text(), c.Text) << c.Value;
  }
  spin->SetValueType(TbsValueType::vtFloat);
  spin->SetIncrement(0.5);
  spin->SetValue(1);
  spin->StepUp();
  EXPECT_EQ(spin->Editor().Text(), "1.50");
  spin->SetDecimal(0);
  spin->StepUp();
  EXPECT_EQ(spin->Editor().Text(), "2");
  // Back to whole numbers: the increment is rounded, and never 0.
  spin->SetIncrement(0.4);
  spin->SetValueType(TbsValueType::vtInteger);
  EXPECT_EQ(spin->Increment(), 1);
}

TEST_F(SkinSpinEdit, TheSkinFixesTheHeightAndDrawsTheButtonStates)
{
  TbsSkinSpinEdit* spin = MakeSpin();
  spin->SetBounds(10, 10, 120, 40);
  LoadSkin();
  ShowForm();
  EXPECT_EQ(spin->Height(), 20);
  // The buttons right of the stretch point move with the right edge.
  EXPECT_EQ(spin->StepButtons().Buttons[0].Rect, (TRect{104, 2, 118, 10}));
  EXPECT_EQ(spin->StepButtons().Buttons[1].Rect, (TRect{104, 10, 118, 18}));
  const TPoint up = UpButton(*spin);
  // The focused field shows the active body, its right part at the end.
  ASSERT_TRUE(spin->IsActive());
  EXPECT_EQ(ScreenAt(*spin, up), SkinPixel(60 + 51, 125 + 6));
  MoveTo(*spin, up);
  EXPECT_EQ(ScreenAt(*spin, up), SkinPixel(127, 129));  // hot
  Press(*spin, up);
  EXPECT_EQ(ScreenAt(*spin, up), SkinPixel(147, 129));  // pressed
  Release(*spin, up);
  MoveTo(*spin, DownButton(*spin));
  EXPECT_EQ(ScreenAt(*spin, DownButton(*spin)), SkinPixel(127, 139));

  // Without a skin: the default look at any height.
  NotifySkinControls(*Form, SKINMSG_BEFORECHANGE, Skin);
  spin->SetSkinData(nullptr);
  spin->SetBounds(10, 10, 120, 30);
  EXPECT_EQ(spin->Height(), 30);
  EXPECT_EQ(spin->StepButtons().Buttons[0].Rect, (TRect{103, 2, 118, 15}));
}

// A field that follows its height draws its buttons from the skin's
// "resizebutton" section, sized to each button: normal, hot and pressed.
TEST_F(SkinSpinEdit, WithoutTheSkinSizeTheButtonsComeFromTheResizeButton)
{
  TbsSkinSpinEdit* spin = MakeSpin();
  spin->SetUseSkinSize(false);
  LoadSkin();
  spin->SetBounds(10, 10, 120, 40);
  ShowForm();
  EXPECT_EQ(spin->Height(), 40);
  const TRect upRect = spin->StepButtons().Buttons[0].Rect;
  const TRect downRect = spin->StepButtons().Buttons[1].Rect;
  EXPECT_EQ(upRect.Bottom, downRect.Top);
  EXPECT_GT(downRect.Height(), 10);  // the buttons share the height
  // A point of the fill left of the arrow, and the border's corner.
  const TPoint upFill{upRect.Left + 3, upRect.Top + 3};
  EXPECT_EQ(ScreenAt(*spin, upFill), SkinPixel(160 + 3, 125 + 3));
  EXPECT_EQ(ScreenAt(*spin, {upRect.Left, upRect.Top}), SkinPixel(160, 125));
  EXPECT_EQ(ScreenAt(*spin, {upRect.Right - 1, upRect.Bottom - 1}), SkinPixel(179, 144));
  MoveTo(*spin, UpButton(*spin));
  EXPECT_EQ(ScreenAt(*spin, upFill), SkinPixel(180 + 3, 125 + 3));
  Press(*spin, UpButton(*spin));
  EXPECT_EQ(ScreenAt(*spin, upFill), SkinPixel(200 + 3, 125 + 3));
  Release(*spin, UpButton(*spin));
  EXPECT_EQ(ScreenAt(*spin, {downRect.Left + 3, downRect.Bottom - 4}), SkinPixel(160 + 3, 125 + 16));
}

TEST_F(SkinSpinEdit, TheUpDownStepsItsPositionInsideItsRange)
{
  auto* updown = new TbsSkinUpDown(Form);
  updown->SetParent(Form);
  updown->SetBounds(10, 10, 50, 25);
  int changes = 0;
  updown->OnChange = [&](TComponent*) { ++changes; };
  ShowForm();
  // Horizontal: down on the left half, up on the right.
  Press(*updown, {40, 12});
  Release(*updown, {40, 12});
  EXPECT_EQ(updown->Position(), 1);
  Press(*updown, {5, 12});
  Release(*updown, {5, 12});
  Press(*updown, {5, 12});
  Release(*updown, {5, 12});
  EXPECT_EQ(updown->Position(), 0);  // -1 lies outside 0..100
  EXPECT_EQ(changes, 2);
  updown->SetPosition(101);
  EXPECT_EQ(updown->Position(), 0);
  Press(*updown, {40, 12});
  Hold(1010);
  Release(*updown, {40, 12});
  EXPECT_EQ(updown->Position(), 6);
}

}  // namespace
