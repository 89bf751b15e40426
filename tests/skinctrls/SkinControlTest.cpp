#include "SkinCtrlsTest.h"

#include "gfx/Canvas.h"
#include "skin/bsUtils.h"
#include "wm/Window.h"

namespace {

using SkinControl = SkinCtrlsTest;

// A nine-slice geometry of a 100 x 40 skin rect.
TbsSkinGeometry NineSlice()
{
  TbsSkinGeometry g;
  g.SkinRect = {0, 0, 100, 40};
  g.LeftTopPoint = {10, 5};
  g.RightTopPoint = {90, 5};
  g.LeftBottomPoint = {10, 35};
  g.RightBottomPoint = {90, 35};
  g.ClientRect = {10, 5, 90, 35};
  g.SkinResizeMode = 1;
  return g;
}

TEST(SkinGeometry, TheResizeModeDecidesWhichSideMayChange)
{
  struct Case {
    int mode;
    TSize asked, got;
    TRect sizedClient;
  } cases[] = {
      {0, {150, 60}, {100, 40}, {10, 5, 90, 35}},
      {1, {150, 60}, {150, 60}, {10, 5, 140, 55}},
      {2, {150, 60}, {150, 40}, {10, 5, 140, 35}},
      {3, {150, 60}, {100, 60}, {10, 5, 90, 55}},
      {-1, {150, 60}, {150, 60}, {}},
  };
  for (const Case& c : cases) {
    TbsSkinGeometry g = NineSlice();
    g.SkinResizeMode = c.mode;
    int width = c.asked.cx, height = c.asked.cy;
    g.ComputeSkinSize(width, height);
    EXPECT_EQ(width, c.got.cx) << "mode " << c.mode;
    EXPECT_EQ(height, c.got.cy) << "mode " << c.mode;
    EXPECT_EQ(g.SizedClientRect, c.sizedClient) << "mode " << c.mode;
  }
  TbsSkinGeometry g = NineSlice();
  int width = 150, height = 40;
  g.ComputeSkinSize(width, height);
  EXPECT_EQ(g.SizedRightTopPoint, (TPoint{140, 5}));
  EXPECT_EQ(g.SizedRightBottomPoint, (TPoint{140, 35}));
}

TEST(SkinGeometry, MapSkinRectMovesCornerPiecesAndWidensSpans)
{
  // The control is 50 wider and 20 taller than the skin rect.
  struct Case {
    int mode;
    TRect in, out;
  } cases[] = {
      {1, {2, 1, 8, 4}, {2, 1, 8, 4}},           // left-top corner: stays
      {1, {92, 1, 98, 4}, {142, 1, 148, 4}},     // right-top corner: moves right
      {1, {2, 36, 8, 39}, {2, 56, 8, 59}},       // left-bottom: moves down
      {1, {92, 36, 98, 39}, {142, 56, 148, 59}}, // right-bottom: moves both ways
      {1, {2, 1, 95, 4}, {2, 1, 145, 4}},        // left-top to right-top: widens
      {1, {2, 1, 8, 38}, {2, 1, 8, 58}},         // left-top to left-bottom: grows down
      {1, {2, 1, 95, 38}, {2, 1, 145, 58}},      // across the middle: both
      {2, {5, 0, 95, 10}, {5, 0, 145, 10}},      // spans the stretched middle
      {2, {92, 0, 98, 10}, {142, 0, 148, 10}},   // right of it
      {2, {2, 0, 8, 10}, {2, 0, 8, 10}},
      {3, {0, 2, 10, 38}, {0, 2, 10, 58}},
      {3, {0, 36, 10, 39}, {0, 56, 10, 59}},
      {0, {92, 36, 98, 39}, {92, 36, 98, 39}},
  };
  for (const Case& c : cases) {
    TbsSkinGeometry g = NineSlice();
    g.SkinResizeMode = c.mode;
    EXPECT_EQ(g.MapSkinRect(c.in, 150, 60), c.out) << "mode " << c.mode << " rect " << c.in.Left << "," << c.in.Top;
  }
}

TEST_F(SkinControl, DrawsFromTheSkinAndFallsBackToTheDefaultLook)
{
  auto* control = new TbsSkinCustomControl(Form);
  control->SetParent(Form);
  control->SetSkinDataName("panel");
  control->SetBounds(10, 10, 100, 60);
  control->SetSkinData(Skin);
  ShowForm();
  // No skin loaded: the default look.
  EXPECT_EQ(control->RecordIndex(), -1);
  EXPECT_EQ(ScreenAt(*control, {50, 30}), ColorToRGB(clBtnFace));

  LoadSkin();
  ASSERT_NE(control->RecordIndex(), -1);
  EXPECT_EQ(control->SkinResizeMode(), 1);
  // The panel skin rect is (0, 20, 60, 60): border corners and the tiled
  // client part land at their places in the 100 x 60 control.
  EXPECT_EQ(ScreenAt(*control, {0, 0}), SkinPixel(0, 20));
  EXPECT_EQ(ScreenAt(*control, {99, 59}), SkinPixel(59, 59));
  EXPECT_EQ(ScreenAt(*control, {50, 30}), SkinPixel(30, 40));
  EXPECT_EQ(control->Geometry().SizedClientRect, (TRect{2, 2, 98, 58}));

  // Before the change the record is dropped, so a repaint in between draws
  // the default look; the other variant then shows its own colours.
  NotifySkinControls(*Form, SKINMSG_BEFORECHANGE, Skin);
  EXPECT_EQ(control->RecordIndex(), -1);
  const TColor first = SkinPixel(30, 40);
  LoadSkin(2);
  EXPECT_NE(SkinPixel(30, 40), first);
  EXPECT_EQ(ScreenAt(*control, {50, 30}), SkinPixel(30, 40));
}

TEST_F(SkinControl, SkinChangesReachOnlyControlsOfTheSendingSkinData)
{
  auto* other = new TbsSkinData(Form);
  auto* mine = new TbsSkinCustomControl(Form);
  auto* theirs = new TbsSkinCustomControl(Form);
  auto* holder = new TBox(Form, Form);
  holder->SetBounds(0, 0, 200, 200);
  mine->SetParent(holder);
  theirs->SetParent(holder);
  mine->SetSkinDataName("panel");
  theirs->SetSkinDataName("panel");
  mine->SetSkinData(Skin);
  theirs->SetSkinData(other);
  LoadSkin();
  EXPECT_NE(mine->RecordIndex(), -1);
  EXPECT_EQ(theirs->RecordIndex(), -1);
}

TEST_F(SkinControl, TheSizeFollowsTheRecordOrTheDefaultSize)
{
  auto* missing = new TbsSkinCustomControl(Form);
  missing->SetParent(Form);
  missing->SetSkinDataName("no such section");
  missing->SetBounds(0, 0, 50, 50);
  missing->SetDefaultWidth(80);
  missing->SetDefaultHeight(30);
  EXPECT_EQ(missing->Width(), 80);  // no record: the default size at once
  missing->SetSkinData(Skin);
  missing->SetBounds(0, 0, 50, 50);
  LoadSkin();
  EXPECT_EQ(missing->RecordIndex(), -1);
  EXPECT_EQ((TSize{missing->Width(), missing->Height()}), (TSize{80, 30}));

  // The check box record has an empty skin rect: any size stays.
  auto* box = new TbsSkinCustomControl(Form);
  box->SetParent(Form);
  box->SetSkinDataName("checkbox");
  box->SetSkinData(Skin);
  box->SetBounds(0, 0, 77, 21);
  EXPECT_EQ(box->SkinResizeMode(), -1);
  EXPECT_EQ((TSize{box->Width(), box->Height()}), (TSize{77, 21}));

  // The scroll bar record resizes vertically only.
  auto* bar = new TbsSkinCustomControl(Form);
  bar->SetParent(Form);
  bar->SetSkinDataName("vscrollbar");
  bar->SetSkinData(Skin);
  bar->SetBounds(0, 0, 40, 150);
  EXPECT_EQ(bar->SkinResizeMode(), 3);
  EXPECT_EQ((TSize{bar->Width(), bar->Height()}), (TSize{19, 150}));
}

TEST_F(SkinControl, TheSkinMaskShapesTheWindowUntilTheSkinGoes)
{
  auto* control = new TbsSkinCustomControl(Form);
  control->SetParent(Form);
  control->SetSkinDataName("button");
  control->SetBounds(10, 10, 100, 25);
  control->SetSkinData(Skin);
  ShowForm();
  LoadSkin();
  auto shape = GetWindowRgn(control->Handle());
  ASSERT_TRUE(shape.has_value());
  // The mask cuts a 2 x 2 corner at both ends of the top edge, at any width.
  EXPECT_FALSE(shape->Contains({0, 0}));
  EXPECT_FALSE(shape->Contains({99, 1}));
  EXPECT_TRUE(shape->Contains({2, 0}));
  EXPECT_TRUE(shape->Contains({50, 12}));
  EXPECT_TRUE(shape->Contains({99, 24}));
  EXPECT_EQ(ScreenAt(*control, {0, 0}), ColorToRGB(Form->Color()));

  delete Skin;  // the reference is cleared; the next skin change drops the shape
  Skin = nullptr;
  EXPECT_EQ(control->SkinData(), nullptr);
  NotifySkinControls(*Form, SKINMSG_CHANGE, nullptr);
  EXPECT_FALSE(GetWindowRgn(control->Handle()).has_value());
}

TEST_F(SkinControl, AWindowlessControlDrawsAndSizesLikeAWindowedOne)
{
  auto* control = new TbsGraphicSkinCustomControl(Form);
  control->SetParent(Form);
  control->SetSkinDataName("vscrollbar");
  control->SetBounds(10, 10, 40, 150);
  control->SetSkinData(Skin);
  ShowForm();
  EXPECT_EQ(ScreenAt(*control, {5, 5}), ColorToRGB(clBtnFace));
  LoadSkin();
  EXPECT_EQ((TSize{control->Width(), control->Height()}), (TSize{19, 150}));
  // Three-slice: the top and bottom parts fixed, the middle tiled.
  EXPECT_EQ(ScreenAt(*control, {5, 5}), SkinPixel(165, 5));
  EXPECT_EQ(ScreenAt(*control, {5, 145}), SkinPixel(165, 95));
  EXPECT_EQ(ScreenAt(*control, {5, 75}), SkinPixel(165, 50));
  NotifySkinControls(*Form, SKINMSG_BEFORECHANGE, Skin);
  EXPECT_EQ(control->RecordIndex(), -1);
}

TEST_F(SkinControl, DrawParentImageShowsTheParentAndItsWindowlessChildren)
{
  auto* parent = new TBox(Form, Form);
  parent->SetBounds(0, 0, 100, 100);
  parent->SetColor(clRed);
  auto* spot = new TSpot(Form, parent);
  spot->SetBounds(20, 20, 10, 10);
  spot->SetColor(clBlue);
  auto* control = new TbsSkinCustomControl(Form);
  control->SetParent(parent);
  control->SetBounds(15, 15, 30, 30);

  TBitmap bitmap(30, 30);
  bitmap.Fill(clWhite);
  TCanvas canvas(bitmap);
  canvas.SetOrigin({0, 0});
  DrawParentImage(*control, canvas);
  EXPECT_EQ(bitmap.Pixel(0, 0), clRed);
  EXPECT_EQ(bitmap.Pixel(5, 5), clBlue);    // the spot at (20, 20) of the parent
  EXPECT_EQ(bitmap.Pixel(14, 14), clBlue);
  EXPECT_EQ(bitmap.Pixel(15, 15), clRed);
  EXPECT_EQ(canvas.Origin(), (TPoint{0, 0}));

  // On a form only the form's background is erased into the canvas.
  auto* onForm = new TbsSkinCustomControl(Form);
  onForm->SetParent(Form);
  onForm->SetBounds(150, 150, 10, 10);
  Form->SetColor(clGreen);
  bitmap.Fill(clWhite);
  DrawParentImage(*onForm, canvas);
  EXPECT_EQ(bitmap.Pixel(0, 0), clGreen);
  EXPECT_EQ(bitmap.Pixel(29, 29), clGreen);  // clipped to the form's client area only
}

}  // namespace
