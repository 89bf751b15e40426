#include "skinform/FrameTest.h"

#include "skinctrls/bsSkinEdit.h"

#include "gfx/Canvas.h"
#include "skinctrls/bsSkinMenuPresenter.h"

namespace {

// The presenter's look, measured and painted without a window.
class TProbePresenter : public TbsSkinMenuPresenter {
public:
  using TbsSkinMenuPresenter::LayoutMenu;
  using TbsSkinMenuPresenter::PaintMenu;
};

constexpr TColor PopupBorder = 0x00102030;
constexpr TColor PopupInside = 0x00A0B0C0;
constexpr TColor ItemNormal = 0x00204060;
constexpr TColor ItemActive = 0x00608040;

class SkinMenuPresenter : public FrameTest {
protected:
  void SetUp() override
  {
    FrameTest::SetUp();
    Menu = new TPopupMenu(App.get());
    for (const char* caption : {"&Restore", "-", "&Close"}) {
      auto* item = new TMenuItem(Menu);
      item->SetCaption(caption);
      Menu->Items()->Add(item);
    }
    for (int i = 0; i < Menu->Items()->Count(); ++i)
      Items.push_back(Menu->Items()->Items(i));
  }

  // A 40 x 40 popup picture (a 4-pixel border round its items rect) and a
  // 20 x 40 item strip: the normal image above the active one.
  void ApplyMenuSkin()
  {
    TBitmap popup(40, 40);
    popup.FillRect({0, 0, 40, 40}, PopupBorder);
    popup.FillRect({4, 4, 36, 36}, PopupInside);
    TBitmap strip(20, 40);
    strip.FillRect({0, 0, 20, 20}, ItemNormal);
    strip.FillRect({0, 20, 20, 40}, ItemActive);
    ApplyFrameSkin({}, {"sysitem:menuitem"},
                   {"[POPUPWINDOW]", "windowpictureindex=0", "lefttoppoint=4,4", "righttoppoint=36,4",
                    "leftbottompoint=4,36", "rightbottompoint=36,36", "itemsrect=4,4,36,36", "[sysitem]",
                    "activepictureindex=1", "skinrect=0,0,20,20", "activeskinrect=0,20,20,40", "itemleftoffset=2",
                    "itemrightoffset=2", "fontcolor=0", "activefontcolor=16777215"},
                   {popup, strip});
    Presenter.SetSkinData(Skin);
  }

  TBitmap Paint(const TMenuLayout& layout, int highlighted)
  {
    TBitmap bitmap(layout.Size.cx, layout.Size.cy);
    TCanvas canvas(bitmap);
    Presenter.PaintMenu(canvas, Items, layout, highlighted);
    return bitmap;
  }

  TProbePresenter Presenter;
  TPopupMenu* Menu = nullptr;
  std::vector<TMenuItem*> Items;
};

TEST_F(SkinMenuPresenter, WithoutAPopupPictureTheMenuHasTheClassicLook)
{
  TBitmap scratch(1, 1);
  TCanvas canvas(scratch);
  // No skin, then a skin without [POPUPWINDOW].
  EXPECT_EQ(Presenter.LayoutMenu(canvas, Items).Insets, (TRect{3, 3, 3, 3}));
  ApplyFrameSkin();
  Presenter.SetSkinData(Skin);
  const TMenuLayout layout = Presenter.LayoutMenu(canvas, Items);
  EXPECT_EQ(layout.Insets, (TRect{3, 3, 3, 3}));
  const TBitmap painted = Paint(layout, 0);
  EXPECT_EQ(painted.Pixel(layout.ItemRects[0].Left + 2, layout.ItemRects[0].Top + 1), ColorToRGB(clHighlight));
}

TEST_F(SkinMenuPresenter, TheSkinGivesTheFrameTheItemHeightsAndTheItemImages)
{
  ApplyMenuSkin();
  TBitmap scratch(1, 1);
  TCanvas canvas(scratch);
  const TMenuLayout layout = Presenter.LayoutMenu(canvas, Items);
  EXPECT_EQ(layout.Insets, (TRect{4, 4, 4, 4}));
  ASSERT_EQ(layout.ItemRects.size(), 3u);
  // Items as high as the skin rect; the separator keeps the classic 9.
  EXPECT_EQ(layout.ItemRects[0], (TRect{4, 4, layout.Size.cx - 4, 24}));
  EXPECT_EQ(layout.ItemRects[1].Height(), 9);
  EXPECT_EQ(layout.ItemRects[2].Top, 33);
  EXPECT_EQ(layout.Size.cy, 33 + 20 + 4);

  const TBitmap painted = Paint(layout, 2);
  // The popup picture's border, nine-sliced to the window's size.
  EXPECT_EQ(painted.Pixel(0, 0), PopupBorder);
  EXPECT_EQ(painted.Pixel(layout.Size.cx - 1, layout.Size.cy - 1), PopupBorder);
  EXPECT_EQ(painted.Pixel(2, layout.Size.cy / 2), PopupBorder);
  // The first item in the normal image, the highlighted last in the active
  // one (left of the text column), the separator's etched line on the fill.
  EXPECT_EQ(painted.Pixel(6, 5), ItemNormal);
  EXPECT_EQ(painted.Pixel(layout.Size.cx - 6, 5), ItemNormal);
  EXPECT_EQ(painted.Pixel(6, 34), ItemActive);
  EXPECT_EQ(painted.Pixel(6, layout.ItemRects[1].Top + 3), ColorToRGB(clBtnShadow));
}

// The system menu of a frame goes through the frame's presenter, with the
// menus' skin, else the frame's.
TEST_F(SkinMenuPresenter, TheFramesSystemMenuUsesTheSkinnedPresenter)
{
  ApplyMenuSkin();
  TPopupMenu* system = Frame->GetSystemMenu();
  EXPECT_EQ(system->Presenter(), &Frame->MenuPresenter());
}

// The memo's context menu takes the skinned presenter when its skin gives
// menus a look, and the default presenter otherwise.
class TProbeMemo : public TbsSkinMemo {
public:
  using TbsSkinMemo::TbsSkinMemo;
  using TbsSkinMemo::MenuPresenter;
};

TEST_F(SkinMenuPresenter, TheMemosContextMenuTakesTheSkinsMenuLook)
{
  auto* memo = new TProbeMemo(Form);
  memo->SetParent(Form);
  EXPECT_EQ(memo->MenuPresenter(), nullptr);  // no skin
  ApplyFrameSkin();
  memo->SetSkinData(Skin);
  EXPECT_EQ(memo->MenuPresenter(), nullptr);  // a skin without a menu look
  ApplyMenuSkin();
  auto* skinned = dynamic_cast<TbsSkinMenuPresenter*>(memo->MenuPresenter());
  ASSERT_NE(skinned, nullptr);
  EXPECT_EQ(skinned->SkinData(), Skin);
}

}  // namespace
