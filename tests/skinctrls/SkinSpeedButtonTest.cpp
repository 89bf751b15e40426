/*
 * Tests for the skinned speed button. MakeButton places a 60 by 25 button at the given left edge,
 * using the "button" skin section, and counts OnClick calls. The tests cover the flat button
 * showing its parent, the timed fade between skinned states, group buttons where only one stays
 * down, and the width chosen by ShowCaption.
 */
#include "SkinCtrlsTest.h"

#include <vector>

#include "skinctrls/bsSkinSpeedButton.h"

namespace {

class SkinSpeedButton : public SkinCtrlsTest {
protected:
  TbsSkinSpeedButton* MakeButton(int left)
  {
    auto* button = new TbsSkinSpeedButton(Form);
    button->SetParent(Form);
    button->SetBounds(left, 10, 60, 25);
    button->SetSkinDataName("button");
    button->SetSkinData(Skin);
    button->OnClick = [this](TComponent*) { ++Clicks; };
    return button;
  }
  int Clicks = 0;
};

TEST_F(SkinSpeedButton, AFlatButtonShowsItsParentUntilItIsHot)
{
  // A white form lets the test tell whether the flat button paints its own face or lets the parent
  // show through.
  Form->SetColor(clWhite);
  TbsSkinSpeedButton* flat = MakeButton(10);
  flat->SetFlat(true);
  TbsSkinSpeedButton* plain = MakeButton(100);
  ShowForm();
  EXPECT_EQ(ScreenAt(*flat, {1, 1}), TColor(clWhite));
  EXPECT_EQ(ScreenAt(*plain, {1, 1}), ColorToRGB(clBtnFace));
  MoveTo(*flat, {30, 12});
  EXPECT_EQ(ScreenAt(*flat, {1, 1}), TColor(0x00D2BDB6));
  Display.Press(flat->ClientToScreen({30, 12}));
  Pump();
  EXPECT_EQ(ScreenAt(*flat, {1, 1}), TColor(0x00B59385));
  Display.Release(flat->ClientToScreen({30, 12}));
  Pump();
  EXPECT_EQ(Clicks, 1);
  // Once the pointer leaves, the flat button shows the white parent again.
  MoveTo(*flat, {30, 80});
  EXPECT_EQ(ScreenAt(*flat, {1, 1}), TColor(clWhite));
}

TEST_F(SkinSpeedButton, SkinnedStatesFadeAndGroupedButtonsStayDownOneAtATime)
{
  TbsSkinSpeedButton* a = MakeButton(10);
  TbsSkinSpeedButton* b = MakeButton(100);
  ShowForm();
  LoadSkin();
  EXPECT_EQ(ScreenAt(*a, {2, 12}), SkinPixel(2, 10));
  MoveTo(*a, {30, 12});
  std::vector<double> factors;
  for (int i = 0; i < 6; ++i) {
    // Each tick raises MorphFactor by 0.2 up to 1.0, so the fade to the hot image completes after
    // five ticks and the sixth changes nothing.
    Ticks(1);
    factors.push_back(a->MorphFactor());
  }
  EXPECT_EQ(factors, (std::vector<double>{0.2, 0.4, 0.6, 0.8, 1.0, 1.0}));
  // When the fade completes, the pixel comes from the hot image, 40 pixels right of the normal one
  // in the skin picture.
  EXPECT_EQ(ScreenAt(*a, {2, 12}), SkinPixel(42, 10));

  // Buttons sharing group index 2 behave as one set: clicking b releases a. Both clicks still fire
  // OnClick, giving 2.
  a->SetGroupIndex(2);
  b->SetGroupIndex(2);
  ClickOn(*a, {30, 12});
  EXPECT_TRUE(a->Down());
  EXPECT_EQ(ScreenAt(*a, {2, 12}), SkinPixel(82, 10));  // pressed
  ClickOn(*b, {30, 12});
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down());
  EXPECT_EQ(Clicks, 2);
}

TEST_F(SkinSpeedButton, ShowCaptionSwitchesBetweenTheTwoWidths)
{
  TbsSkinSpeedButton* button = MakeButton(10);
  button->SetWidthWithCaption(80);
  button->SetWidthWithoutCaption(25);
  // ShowCaption picks between the two stored widths: 25 without the caption and 80 with it.
  button->SetShowCaption(false);
  EXPECT_EQ(button->Width(), 25);
  button->SetShowCaption(true);
  EXPECT_EQ(button->Width(), 80);
}

}  // namespace
