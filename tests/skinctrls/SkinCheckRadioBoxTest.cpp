/*
 * Tests of the skinned check and radio box: which boxes of a group exclude each other, when a
 * click or key toggles a box, and how it draws over its parent with and without a skin. MakeBox
 * builds every box the same way, in group 1 and on the test skin, and each box appends its own
 * name to Log on every OnClick, so the tests check both the checked states and the order of the
 * events. The drawing tests compare screen pixels with pixels of the skin's 13-pixel check images.
 */
#include "SkinCtrlsTest.h"

#include <string>
#include <vector>

#include "skinctrls/bsSkinCheckRadioBox.h"
#include "wm/Window.h"

namespace {

// The check images of the test skin: checked, unchecked, then the hot pair.
constexpr TRect CheckedImage{0, 80, 13, 93};
constexpr TRect UncheckedImage{13, 80, 26, 93};
// The fourth 13-pixel cell of the strip (3 × 13 = 39).
constexpr TRect HotUncheckedImage{39, 80, 52, 93};

class SkinCheckRadioBox : public SkinCtrlsTest {
protected:
  TbsSkinCheckRadioBox* MakeBox(TWinControl* parent, const std::string& name, int top, bool radio = true)
  {
    auto* box = new TbsSkinCheckRadioBox(Form);
    box->SetParent(parent);
    box->SetBounds(36, top, 189, 25);
    box->SetCaption(name);
    box->SetRadio(radio);
    // Every box joins group 1, so boxes under the same parent exclude each other unless a test
    // resets the index.
    box->SetGroupIndex(1);
    box->SetSkinDataName(radio ? "radiobox" : "checkbox");
    box->SetSkinData(Skin);
    // The name is captured by value, so each box logs its own caption even after the argument is
    // gone.
    box->OnClick = [this, name](TComponent*) { Log.push_back(name); };
    return box;
  }
  // The centre of the image's inside, in a 25-pixel-high box.
  TPoint ImageCentre() const { return {3 + 6, 25 / 2 - 13 / 2 + 6}; }
  TColor ImageFill(const TRect& image) { return SkinPixel(image.Left + 6, image.Top + 6); }

  std::vector<std::string> Log;
};

TEST_F(SkinCheckRadioBox, ClickingARadioBoxChecksItAloneAndFiresOnlyForIt)
{
  TbsSkinCheckRadioBox* web = MakeBox(Form, "web", 35);
  TbsSkinCheckRadioBox* clip = MakeBox(Form, "clip", 86);
  web->SetChecked(true);
  // Checking web above already logged a click, so the log starts empty only from here.
  Log.clear();
  ShowForm();
  ClickOn(*clip, {50, 12});
  EXPECT_TRUE(clip->Checked());
  EXPECT_FALSE(web->Checked());
  EXPECT_EQ(Log, (std::vector<std::string>{"clip"}));
  ClickOn(*clip, {50, 12});  // already checked: nothing
  EXPECT_TRUE(clip->Checked());
  EXPECT_EQ(Log.size(), 1u);
  clip->SetChecked(true);  // the setter fires even without a change
  EXPECT_EQ(Log.size(), 2u);
}

TEST_F(SkinCheckRadioBox, GroupedCheckBoxesExcludeEachOtherOnlyUnderOneParent)
{
  // c gets a different parent from a and b, so a shares group 1 with c without sharing a parent.
  auto* other = new TBox(Form, Form);
  other->SetBounds(250, 0, 150, 150);
  TbsSkinCheckRadioBox* a = MakeBox(Form, "a", 10, false);
  TbsSkinCheckRadioBox* b = MakeBox(Form, "b", 40, false);
  TbsSkinCheckRadioBox* c = MakeBox(other, "c", 10, false);
  c->SetBounds(0, 10, 100, 25);
  a->SetChecked(true);
  c->SetChecked(true);
  Log.clear();
  b->SetChecked(true);
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(c->Checked());
  EXPECT_EQ(Log, (std::vector<std::string>{"a", "b"}));  // the unchecked one first
}

TEST_F(SkinCheckRadioBox, ReleasingOffTheBoxCancelsAndKeysNeedAFocusableBox)
{
  TbsSkinCheckRadioBox* box = MakeBox(Form, "box", 10, false);
  // Group 0 keeps the two check boxes from unchecking each other.
  box->SetGroupIndex(0);
  TbsSkinCheckRadioBox* plain = MakeBox(Form, "plain", 60, false);
  plain->SetGroupIndex(0);
  plain->SetCanFocused(false);
  ShowForm();
  Display.Press(box->ClientToScreen({50, 12}));
  Pump();
  Display.MoveMouse(box->ClientToScreen({50, 80}));
  Pump();
  Display.Release(box->ClientToScreen({50, 80}));
  Pump();
  // The press gave the box the focus, but the release away from it left it unchecked.
  EXPECT_FALSE(box->Checked());
  EXPECT_TRUE(box->Focused());

  // Space toggles once, on its release.
  Display.KeyDown(VK_SPACE);
  Pump();
  EXPECT_FALSE(box->Checked());
  Display.KeyUp(VK_SPACE);
  Pump();
  EXPECT_TRUE(box->Checked());

  ClickOn(*plain, {50, 12});
  EXPECT_TRUE(plain->Checked());
  EXPECT_TRUE(box->Focused());  // the plain box took no focus
  EXPECT_FALSE(plain->TabStop());
}

TEST_F(SkinCheckRadioBox, AFlatBoxShowsItsCheckImageOverTheParentAndKeepsItsSize)
{
  Form->SetColor(clWhite);
  TbsSkinCheckRadioBox* box = MakeBox(Form, "", 35);
  ShowForm();
  // Default look: a shadow outline, no fill, the form behind it.
  EXPECT_EQ(ScreenAt(*box, {3, 12}), ColorToRGB(clBtnShadow));
  EXPECT_EQ(ScreenAt(*box, {10, 12}), TColor(clWhite));
  EXPECT_EQ(ScreenAt(*box, {150, 12}), TColor(clWhite));

  LoadSkin();
  EXPECT_EQ(ScreenAt(*box, ImageCentre()), ImageFill(UncheckedImage));
  // The image's bottom-left pixel, at offset (0, 12) from its top-left (3, 6).
  EXPECT_EQ(ScreenAt(*box, {3, 25 / 2 - 13 / 2 + 12}), TColor(clWhite));  // the magenta corner is transparent
  EXPECT_EQ(ScreenAt(*box, {150, 12}), TColor(clWhite));
  box->SetChecked(true);
  EXPECT_EQ(ScreenAt(*box, ImageCentre()), ImageFill(CheckedImage));
  box->SetChecked(false);
  MoveTo(*box, {50, 12});
  EXPECT_EQ(ScreenAt(*box, ImageCentre()), ImageFill(HotUncheckedImage));
  EXPECT_EQ((TSize{box->Width(), box->Height()}), (TSize{189, 25}));
  // No window region: the transparent parts are painted over, not cut out.
  EXPECT_FALSE(GetWindowRgn(box->Handle()).has_value());
}

TEST_F(SkinCheckRadioBox, SettingRadioAtRunTimeKeepsSectionAndGroup)
{
  TbsSkinCheckRadioBox* box = MakeBox(Form, "box", 10, false);
  box->SetRadio(true);
  // Switching to radio at run time leaves the section name and group as set.
  EXPECT_EQ(box->SkinDataName(), "checkbox");
  EXPECT_EQ(box->GroupIndex(), 1);
  box->SetChecked(true);
  box->Toggle();  // a checked radio box stays checked
  EXPECT_TRUE(box->Checked());
}

}  // namespace
