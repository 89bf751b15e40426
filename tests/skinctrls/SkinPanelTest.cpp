#include "SkinCtrlsTest.h"

#include <string>
#include <vector>

#include "skinctrls/bsSkinLabels.h"
#include "skinctrls/bsSkinPanel.h"

namespace {

using SkinPanel = SkinCtrlsTest;

// The panel record's skin rect in the control picture.
constexpr TRect PanelRect{0, 20, 60, 60};

TEST_F(SkinPanel, ABorderlessPanelShowsOnlyTheClientTextureAndGivesItsChildrenTheWholeArea)
{
  auto* framed = new TbsSkinPanel(Form);
  framed->SetParent(Form);
  framed->SetBounds(0, 0, 200, 100);
  auto* bare = new TbsSkinPanel(Form);
  bare->SetParent(Form);
  bare->SetBounds(0, 120, 200, 100);
  bare->SetBorderStyle(TbsSkinBorderStyle::bvNone);
  std::vector<TBox*> children;
  for (TbsSkinPanel* panel : {framed, bare}) {
    auto* child = new TBox(Form, panel);
    child->SetAlign(TAlign::alClient);
    children.push_back(child);
    panel->SetSkinData(Skin);
  }
  ShowForm();
  // Without a skin: a one-pixel inset unless borderless.
  EXPECT_EQ(children[0]->BoundsRect(), (TRect{1, 1, 199, 99}));
  EXPECT_EQ(children[1]->BoundsRect(), (TRect{0, 0, 200, 100}));

  LoadSkin();
  EXPECT_EQ(children[0]->BoundsRect(), (TRect{2, 2, 198, 98}));
  EXPECT_EQ(children[1]->BoundsRect(), (TRect{0, 0, 200, 100}));
  children[0]->Hide();
  children[1]->Hide();
  // The framed panel has the skin's border; the bare one the client texture
  // from its corner on (the client part starts at (2, 2) of the skin rect).
  EXPECT_EQ(ScreenAt(*framed, {0, 0}), SkinPixel(PanelRect.Left, PanelRect.Top));
  EXPECT_EQ(ScreenAt(*bare, {0, 0}), SkinPixel(PanelRect.Left + 2, PanelRect.Top + 2));
  EXPECT_EQ(ScreenAt(*bare, {199, 99}), SkinPixel(PanelRect.Left + 2, PanelRect.Top + 2));
}

TEST_F(SkinPanel, TheGroupBoxCaptionBarFollowsTheSkinOrTheDefaultHeight)
{
  auto* box = new TbsSkinGroupBox(Form);
  box->SetParent(Form);
  box->SetBounds(10, 10, 400, 290);
  box->SetCaption("Preview");
  auto* child = new TBox(Form, box);
  child->SetAlign(TAlign::alClient);
  box->SetSkinData(Skin);
  ShowForm();
  EXPECT_EQ(child->BoundsRect().TopLeft(), (TPoint{1, 23}));
  EXPECT_EQ(ScreenAt(*box, {200, 0}), ColorToRGB(clBtnShadow));  // the caption bar's frame

  LoadSkin();
  EXPECT_EQ(box->SkinDataName(), "groupbox");
  // The caption spans from the left-top to the right-top corner: it widens.
  EXPECT_EQ(box->SizedCaptionRect(), (TRect{4, 2, 56 + 340, 16}));
  EXPECT_EQ(child->BoundsRect(), (TRect{4, 18, 396, 286}));
}

TEST_F(SkinPanel, CheckModeTogglesFromTheCaptionAndEnablesTheChildren)
{
  auto* panel = new TbsSkinPanel(Form);
  panel->SetParent(Form);
  panel->SetBounds(10, 10, 200, 100);
  panel->SetCaption("Options");
  auto* child = new TBox(Form, panel);
  child->SetBounds(5, 40, 20, 20);
  int checkedEvents = 0;
  panel->OnChecked = [&checkedEvents](TComponent*) { ++checkedEvents; };
  panel->SetChecked(true);  // outside check mode: nothing but the event
  EXPECT_EQ(checkedEvents, 1);
  EXPECT_TRUE(child->Enabled());

  panel->SetCaptionMode(true);
  panel->SetCheckedMode(true);
  ShowForm();
  ClickOn(*panel, {50, 10});  // in the caption bar
  EXPECT_FALSE(panel->Checked());
  EXPECT_FALSE(child->Enabled());
  EXPECT_EQ(checkedEvents, 2);
  ClickOn(*panel, {50, 60});  // below it: nothing
  EXPECT_FALSE(panel->Checked());
}

TEST_F(SkinPanel, RollUpFoldsToTheCaptionAndBack)
{
  auto* panel = new TbsSkinPanel(Form);
  panel->SetParent(Form);
  panel->SetBounds(10, 10, 200, 100);
  panel->SetCaption("Fold");
  auto* child = new TBox(Form, panel);
  child->SetBounds(5, 40, 20, 20);
  panel->SetRollUpState(true);  // outside roll-up mode it stays false
  EXPECT_FALSE(panel->RollUpState());
  panel->SetCaptionMode(true);
  panel->SetRollUpMode(true);
  ShowForm();
  ClickOn(*panel, {50, 10});
  EXPECT_TRUE(panel->RollUpState());
  EXPECT_EQ(panel->Height(), 23);
  EXPECT_EQ(panel->RealHeight(), 100);
  EXPECT_FALSE(child->Visible());
  panel->SetRollUpState(false);
  EXPECT_EQ(panel->Height(), 100);
  EXPECT_EQ(panel->RealHeight(), -1);
  EXPECT_TRUE(child->Visible());
}

// A link label that records what it would hand to the desktop.
class TRecordingLink : public TbsSkinLinkLabel {
public:
  using TbsSkinLinkLabel::TbsSkinLinkLabel;
  std::vector<std::string> Opened;

protected:
  void OpenURL(const std::string& url) override { Opened.push_back(url); }
};

TEST_F(SkinPanel, LabelsTakeTheSkinsFontAndColours)
{
  auto* label = new TbsSkinStdLabel(Form);
  label->SetParent(Form);
  label->SetCaption("Title:");
  label->SetSkinData(Skin);
  auto* heading = new TbsSkinStdLabel(Form);
  heading->SetParent(Form);
  heading->SetUseSkinFont(false);
  TFont bold;
  bold.SetName("Arial");
  bold.SetHeight(13);
  bold.SetStyle(fsBold);
  heading->SetFont(bold);
  heading->SetSkinData(Skin);
  auto* link = new TRecordingLink(Form);
  link->SetParent(Form);
  link->SetBounds(10, 200, 60, 20);
  link->SetCaption("Google");
  link->SetSkinData(Skin);
  ShowForm();
  // No skin: the default fonts, the link blue while the pointer is on it.
  EXPECT_EQ(label->TextFont().Name(), label->DefaultFont().Name());
  EXPECT_EQ(link->TextFont().Style(), fsUnderline);
  MoveTo(*link, {2, 2});
  EXPECT_EQ(link->TextFont().Color(), TColor(0x00FF0000));

  LoadSkin();
  EXPECT_EQ(label->TextFont().Color(), TColor(0x000080));
  EXPECT_EQ(label->TextFont().Height(), 14);
  // A heading keeps its own font but takes the skin's colour.
  EXPECT_EQ(heading->TextFont().Style(), fsBold);
  EXPECT_EQ(heading->TextFont().Height(), 13);
  EXPECT_EQ(heading->TextFont().Color(), TColor(0x000080));
  EXPECT_EQ(link->TextFont().Color(), TColor(0xFF0000));  // active: the record's
  MoveTo(*link, {300, 10});
  EXPECT_EQ(link->TextFont().Color(), TColor(0x000080));
  EXPECT_EQ(link->TextFont().Style(), fsUnderline);
}

TEST_F(SkinPanel, ALinkClickFiresOnClickAndOpensItsAddressEvenWhenEmpty)
{
  auto* link = new TRecordingLink(Form);
  link->SetParent(Form);
  link->SetBounds(10, 10, 60, 20);
  link->SetCaption("Google");
  std::vector<std::string> order;
  link->OnClick = [&order, link](TComponent*) { order.push_back("click, opened " + std::to_string(link->Opened.size())); };
  ShowForm();
  ClickOn(*link);
  link->SetURL("https://example.com/");
  ClickOn(*link);
  EXPECT_EQ(order, (std::vector<std::string>{"click, opened 0", "click, opened 1"}));
  EXPECT_EQ(link->Opened, (std::vector<std::string>{"", "https://example.com/"}));
  EXPECT_EQ(link->Cursor(), crHandPoint);
}

}  // namespace
