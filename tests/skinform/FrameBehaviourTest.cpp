#include "skinform/FrameTest.h"

#include "vcl/ExtCtrls.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

namespace {

using FrameBehaviour = FrameTest;

struct THit {
  TPoint Point;
  int Code;
};

void ExpectHits(TbsSkinForm& frame, const std::vector<THit>& hits)
{
  for (const THit& hit : hits)
    EXPECT_EQ(frame.HitTest(hit.Point), hit.Code) << hit.Point.X << "," << hit.Point.Y;
}

TEST_F(FrameBehaviour, HitTestMapWithASkin)
{
  ApplyFrameSkin();
  Form->SetBounds(100, 100, 400, 300);
  Frame->FormWidth = 400;
  Frame->FormHeight = 300;
  Frame->UpdateFrame();
  ExpectHits(*Frame, {{{398, 150}, HTRIGHT},
                      {{398, 5}, HTTOPRIGHT},
                      {{1, 1}, HTTOPLEFT},
                      {{1, 150}, HTLEFT},
                      {{200, 1}, HTTOP},
                      {{200, 298}, HTBOTTOM},
                      {{1, 298}, HTBOTTOMLEFT},
                      {{398, 298}, HTBOTTOMRIGHT},
                      {{200, 100}, HTCLIENT},
                      {{200, 15}, HTOBJECT}});
  // Maximized: no border codes.
  Frame->WindowState = fwsMaximized;
  ExpectHits(*Frame, {{{398, 150}, HTOBJECT}, {{200, 100}, HTCLIENT}});
}

TEST_F(FrameBehaviour, HitTestFollowsTheMaskNearCutCorners)
{
  TSkinPictures pictures;
  pictures.Picture = FramePicture();
  pictures.Mask = TBitmap(300, 200);
  pictures.Mask.Fill(0);
  pictures.Mask.FillRect({0, 0, 8, 8}, 0x00FFFFFF);
  ApplySkin(pictures, FrameDescription({"maskrectarea=5,5,295,195", "borderwidth=2"}));
  Form->SetBounds(100, 100, 400, 300);
  Frame->FormWidth = 400;
  Frame->FormHeight = 300;
  Frame->UpdateFrame();
  // (6, 3) is inside the shape, but 2 pixels up it is cut away.
  EXPECT_EQ(Frame->HitTest({6, 3}), HTTOPLEFT);
  // (20, 3) is well inside the shape's top edge: not near any edge.
  EXPECT_EQ(Frame->HitTest({20, 3}), HTOBJECT);
}

TEST_F(FrameBehaviour, HitTestMapWithoutASkin)
{
  Form->SetBounds(0, 0, 300, 200);
  Frame->SetBorderIcons(biSystemMenu | biMinimize | biMaximize);
  ExpectHits(*Frame, {{{1, 1}, HTTOPLEFT},
                      {{299, 100}, HTRIGHT},
                      {{150, 10}, HTCAPTION},
                      {{150, 100}, HTCLIENT},
                      {{250, 10}, HTOBJECT}});
  Frame->WindowState = fwsMaximized;
  ExpectHits(*Frame, {{{150, 10}, HTCAPTION}, {{1, 1}, HTOBJECT}, {{299, 100}, HTOBJECT}});
}

// Screen point of a window point of the form.
TPoint At(TForm& form, int x, int y) { return {form.Left() + x, form.Top() + y}; }

// The move and size loops take their input while they run: the whole drag
// is queued before the messages are handled.
void Drag(THeadlessDisplay& display, TApplication& app, TPoint from, TPoint by)
{
  display.MoveMouse(from);
  app.ProcessMessages();
  display.Press(from);
  display.MoveMouse({from.X + by.X / 2, from.Y + by.Y / 2});
  display.MoveMouse({from.X + by.X, from.Y + by.Y});
  display.Release({from.X + by.X, from.Y + by.Y});
  app.ProcessMessages();
}

TEST_F(FrameBehaviour, ClickingTheDefaultCloseButtonClosesTheForm)
{
  Frame->SetBorderIcons(biSystemMenu | biMinimize | biMaximize);
  ShowActive();
  Display.MoveMouse(At(*Form, 390, 10));
  Pump();
  Display.Click(At(*Form, 390, 10));
  Pump();
  EXPECT_FALSE(Form->Visible());
}

// With ShowObjectHint and a hint window, a hot object's hint shows below
// the pointer and goes when the object cools; without the flag it stays
// hidden, and a hint window freed first is forgotten.
TEST_F(FrameBehaviour, AnObjectsHintShowsWhileItIsHot)
{
  auto* hint = new TbsSkinHint(App.get());
  Frame->SetSkinHint(hint);
  ShowActive();
  Object("closebutton").Hint = "Close";
  const auto moveTo = [&](TPoint p) {
    Display.MoveMouse(p);
    Pump();
    Display.Advance(50);
    Pump();
  };
  moveTo(At(*Form, 390, 10));
  EXPECT_FALSE(hint->Showing());
  moveTo(At(*Form, 200, 150));

  Frame->ShowObjectHint = true;
  const TPoint onClose = At(*Form, 390, 10);
  moveTo(onClose);
  ASSERT_TRUE(hint->Showing());
  EXPECT_EQ(hint->Text(), "Close");
  EXPECT_EQ(hint->WindowBounds().TopLeft(), (TPoint{onClose.X, onClose.Y + 20}));
  EXPECT_NE(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetActiveWindow(), Form->Handle());  // the hint takes no activation
  moveTo(At(*Form, 200, 150));
  EXPECT_FALSE(hint->Showing());

  // In the corner of the work area it stays inside, above the pointer.
  hint->ActivateHint({1020, 730}, "Close");
  const TRect corner = hint->WindowBounds();
  EXPECT_LE(corner.Right, 1024);
  EXPECT_EQ(corner.Bottom, 730);
  hint->HideHint();

  delete hint;
  EXPECT_EQ(Frame->SkinHint(), nullptr);
  moveTo(onClose);  // no hint window: nothing to show
}

TEST_F(FrameBehaviour, APressDraggedOffTheCloseButtonDoesNothing)
{
  int upEvents = 0;
  Frame->OnMouseUpEvent = [&upEvents](const std::string&, int, int, const TRect&, TMouseButton) { ++upEvents; };
  ShowActive();
  Display.MoveMouse(At(*Form, 390, 10));
  Pump();
  Display.Press(At(*Form, 390, 10));
  Pump();
  auto& close = static_cast<TbsSkinButtonObject&>(Object("closebutton"));
  EXPECT_TRUE(close.Down);
  Display.MoveMouse(At(*Form, 200, 150));
  Pump();
  Display.Release(At(*Form, 200, 150));
  Pump();
  EXPECT_TRUE(Form->Visible());
  EXPECT_FALSE(close.Down);
  EXPECT_EQ(upEvents, 0);
}

TEST_F(FrameBehaviour, AHotButtonCoolsWhenThePointerLeavesTheWindow)
{
  ShowActive();
  // The hover poll runs every 50 ms while the window is active.
  const auto moveTo = [&](TPoint p) {
    Display.MoveMouse(p);
    Pump();
    Display.Advance(50);
    Pump();
  };
  moveTo(At(*Form, 390, 10));
  auto& close = Object("closebutton");
  EXPECT_TRUE(close.MouseIn);
  moveTo({900, 700});  // over the desktop
  EXPECT_FALSE(close.MouseIn);
  EXPECT_EQ(Frame->HotObjectIndex, -1);
  moveTo(At(*Form, 390, 10));
  EXPECT_TRUE(close.MouseIn);
  moveTo(At(*Form, 200, 150));  // into the client area
  EXPECT_FALSE(close.MouseIn);
}

TEST_F(FrameBehaviour, MaximizeAndRestoreByTheCaptionButton)
{
  ShowActive();
  const TRect before = Form->BoundsRect();
  const auto clickMaximize = [&] {
    const TRect r = Object("maxbutton").ObjectRect;
    const TPoint p = At(*Form, r.Left + 5, r.Top + 5);
    Display.MoveMouse(p);
    Pump();
    Display.Click(p);
    Pump();
  };
  clickMaximize();
  EXPECT_EQ(Frame->WindowState, fwsMaximized);
  EXPECT_EQ(Form->BoundsRect(), (TRect{0, 0, 1024, 738}));
  // A maximized window cannot be dragged by its caption.
  Drag(Display, *App, At(*Form, 200, 10), {40, 40});
  EXPECT_EQ(Form->BoundsRect(), (TRect{0, 0, 1024, 738}));
  clickMaximize();
  EXPECT_EQ(Frame->WindowState, fwsNormal);
  EXPECT_EQ(Form->BoundsRect(), before);
}

TEST_F(FrameBehaviour, DraggingTheCaptionMovesTheWindowAndSnapsWhenMagnetic)
{
  Frame->Magnetic = true;
  ShowActive();
  Drag(Display, *App, At(*Form, 200, 10), {-97, -98});
  // Left 3 and top 2 are within 5 pixels of the work area's edges.
  EXPECT_EQ(Form->Left(), 0);
  EXPECT_EQ(Form->Top(), 0);
}

TEST_F(FrameBehaviour, SnappingRules)
{
  struct TCase {
    TRect Proposed;
    TPoint Expected;
  };
  const TCase cases[] = {
      {{3, 200, 103, 300}, {0, 200}},        // left edge
      {{5, 200, 105, 300}, {5, 200}},        // 5 away: strict, no snap
      {{300, -4, 400, 96}, {300, 0}},        // top edge
      {{921, 300, 1021, 400}, {924, 300}},   // right edge
      {{300, 640, 400, 740}, {300, 638}},    // bottom edge
      {{2, 2, 1022, 736}, {4, 4}},           // right and bottom win over left and top
  };
  for (const TCase& c : cases) {
    const TRect r = Frame->SnapToWorkArea(c.Proposed.Left, c.Proposed.Top, c.Proposed.Width(), c.Proposed.Height());
    EXPECT_EQ(r.TopLeft(), c.Expected) << c.Proposed.Left << "," << c.Proposed.Top;
    EXPECT_EQ(r.Width(), c.Proposed.Width());
  }
}

TEST_F(FrameBehaviour, RollUpKeepsOnlyTheFrameAndUnrollsToTheOldHeight)
{
  ApplyFrameSkin();
  ShowActive();
  Form->SetBounds(100, 100, 400, 300);
  int changes = 0;
  Frame->OnChangeRollUpState = [&changes](TComponent*) { ++changes; };
  Frame->SetRollUp(true);
  EXPECT_EQ(Form->Height(), 35);
  EXPECT_EQ(changes, 1);
  Frame->SetRollUp(false);
  EXPECT_EQ(Form->Height(), 300);
  // Without biRollUp nothing happens.
  Frame->SetBorderIcons(biSystemMenu);
  Frame->SetRollUp(true);
  EXPECT_EQ(Form->Height(), 300);
}

TEST_F(FrameBehaviour, CaptionDoubleClickWithoutMaximizeRollsUp)
{
  Frame->SetBorderIcons(biSystemMenu | biRollUp);
  ShowActive();
  Frame->CaptionDblClick();
  EXPECT_TRUE(Frame->RollUpState);
  EXPECT_EQ(Form->Height(), 25);
  Frame->CaptionDblClick();
  EXPECT_FALSE(Frame->RollUpState);
  EXPECT_EQ(Form->Height(), 300);
  Frame->SetBorderIcons(biSystemMenu | biMaximize | biRollUp);
  Frame->CaptionDblClick();
  EXPECT_EQ(Frame->WindowState, fwsMaximized);
  Frame->CaptionDblClick();
  EXPECT_EQ(Frame->WindowState, fwsNormal);
  EXPECT_EQ(Form->BoundsRect(), (TRect{100, 100, 500, 400}));
}

TEST_F(FrameBehaviour, AMinimizedOtherFormBecomesABarAtTheWorkAreasBottom)
{
  ShowActive();
  Frame->SetWindowState(fwsMinimized);
  EXPECT_EQ(Form->BoundsRect(), (TRect{0, 738 - 25, 120, 738}));
  Frame->SetWindowState(fwsNormal);
  EXPECT_EQ(Form->BoundsRect(), (TRect{100, 100, 500, 400}));
}

// Minimized forms stack along the bottom of the 1024 x 738 work area in
// bars of the built-in look's minimum size (120 x 25): eight to a row, then
// a row above. A hidden minimized form and a restored one free their place.
TEST_F(FrameBehaviour, MinimizedFormsStackAlongTheWorkAreasBottom)
{
  std::vector<TFrameForm*> forms;
  for (int i = 0; i < 10; ++i) {
    forms.push_back(new TFrameForm(App.get()));
    forms.back()->Show();
  }
  for (TFrameForm* form : forms)
    form->Frame->SetWindowState(fwsMinimized);
  const TPoint expected[] = {{0, 713},   {120, 713}, {240, 713}, {360, 713}, {480, 713},
                             {600, 713}, {720, 713}, {840, 713}, {0, 688},   {120, 688}};
  for (size_t i = 0; i < forms.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(forms[i]->BoundsRect(), (TRect{expected[i].X, expected[i].Y, expected[i].X + 120, expected[i].Y + 25}));
  }
  forms[1]->Frame->SetWindowState(fwsNormal);
  forms[2]->Hide();
  ShowActive();
  Frame->SetWindowState(fwsMinimized);
  EXPECT_EQ(Form->BoundsRect().TopLeft(), (TPoint{120, 713}));
  forms[1]->Frame->SetWindowState(fwsMinimized);
  EXPECT_EQ(forms[1]->BoundsRect().TopLeft(), (TPoint{240, 713}));
}

// With every place of the work area taken the next one goes to the start.
TEST_F(FrameBehaviour, AFullWorkAreaPutsTheNextMinimizedFormAtTheStart)
{
  // 29 rows of 8 bars fill the 738 pixels (the 30th row would start at -12).
  for (int i = 0; i < 29 * 8; ++i) {
    auto* form = new TFrameForm(App.get());
    form->Show();
    form->Frame->SetWindowState(fwsMinimized);
  }
  ShowActive();
  Frame->SetWindowState(fwsMinimized);
  EXPECT_EQ(Form->BoundsRect().TopLeft(), (TPoint{0, 713}));
}

TEST_F(FrameBehaviour, TheSystemMenuListsWhatTheStateAllows)
{
  Frame->SetBorderIcons(biSystemMenu | biMinimize | biMaximize | biRollUp);
  TPopupMenu* menu = Frame->GetSystemMenu();
  std::vector<std::string> names;
  for (int i = 0; i < menu->Items()->Count(); ++i)
    names.push_back(menu->Items()->Items(i)->Caption());
  EXPECT_EQ(names, (std::vector<std::string>{"Mi&nimize", "Ma&ximize", "Ro&llUp", "-", "&Close"}));
  Frame->WindowState = fwsMaximized;
  menu = Frame->GetSystemMenu();
  names.clear();
  for (int i = 0; i < menu->Items()->Count(); ++i)
    names.push_back(menu->Items()->Items(i)->Caption());
  EXPECT_EQ(names, (std::vector<std::string>{"Mi&nimize", "&Restore", "Ro&llUp", "-", "&Close"}));
}

// A control that records the skin messages it gets.
class TSkinListener : public TCustomControl {
public:
  explicit TSkinListener(TWinControl* parent) : TCustomControl(parent) { SetParent(parent); }
  std::vector<unsigned> Messages;

protected:
  void WndProc(TMessage& message) override
  {
    if (message.Msg >= SKINMSG_BEFORECHANGE && message.Msg <= SKINMSG_AFTERCHANGE)
      Messages.push_back(message.Msg);
    TCustomControl::WndProc(message);
  }
};

TEST_F(FrameBehaviour, SkinChangesReachTheFormsControls)
{
  auto* panel = new TPanel(Form);
  panel->SetParent(Form);
  auto* listener = new TSkinListener(panel);
  ApplyFrameSkin();
  EXPECT_EQ(listener->Messages, (std::vector<unsigned>{SKINMSG_BEFORECHANGE, SKINMSG_CHANGE, SKINMSG_AFTERCHANGE}));
  EXPECT_TRUE(Frame->SkinSupport);
}

TEST_F(FrameBehaviour, ASkinReplacedByAnEmptyOneLeavesTheBuiltInLook)
{
  ApplyFrameSkin({}, {"close:stdbutton"}, {"[close]", "command=cmclose"});
  EXPECT_EQ(Frame->ObjectList.size(), 1u);
  Skin->ClearSkin();
  Frame->SetSkinData(Skin);
  EXPECT_FALSE(Frame->SkinSupport);
  EXPECT_TRUE(Frame->ObjectList.empty());
  delete Skin;
  Skin = nullptr;
  EXPECT_EQ(Frame->SkinData(), nullptr);
}

TEST_F(FrameBehaviour, FadeInStepsUpToTheAlphaValue)
{
  Display.SetSystemVersion(5, 1);
  Frame->AlphaBlendAnimation = true;
  Frame->SetAlphaBlendValue(20);
  Frame->SetAlphaBlend(true);
  Frame->AlphaSteps.clear();
  Form->Show();
  Pump();
  Display.Advance(5);
  Pump();
  EXPECT_EQ(Frame->AlphaSteps, (std::vector<int>{0, 5, 10, 15, 20}));
  EXPECT_EQ(Display.NativeAlpha(Form->Handle()), 20);
  // Clearing the alpha blend gives the window its full opacity back.
  Frame->SetAlphaBlend(false);
  EXPECT_EQ(Display.NativeAlpha(Form->Handle()), 255);
}

}  // namespace

// The main form minimizes the whole program to the desktop's task bar when a
// window manager keeps it there; without one it becomes the frame's own
// minimized bar, which stays on the screen and restores from there.
TEST_F(FrameBehaviour, TheMainFormGoesToTheTaskBarOrWithoutAWindowManagerBecomesABar)
{
  auto* main = App->CreateForm<TFrameForm>();
  ASSERT_EQ(App->MainForm(), main);
  main->SetBounds(100, 100, 400, 300);
  main->Show();
  Pump();
  main->Frame->SetWindowState(fwsMinimized);
  Pump();
  EXPECT_TRUE(Display.IsIconified(main->Handle()));
  EXPECT_EQ(main->Frame->WindowState, fwsNormal);
  App->Restore();
  Pump();
  ASSERT_TRUE(Display.IsShown(main->Handle()));

  Display.SetWindowManagerPresent(false);
  main->Frame->SetWindowState(fwsMinimized);
  Pump();
  EXPECT_FALSE(Display.IsIconified(main->Handle()));
  EXPECT_TRUE(Display.IsShown(main->Handle()));
  EXPECT_EQ(main->Frame->WindowState, fwsMinimized);
  EXPECT_EQ(main->BoundsRect(), (TRect{0, 738 - 25, 120, 738}));
  main->Frame->SetWindowState(fwsNormal);
  EXPECT_EQ(main->BoundsRect(), (TRect{100, 100, 500, 400}));
}
