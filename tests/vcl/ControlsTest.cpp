/*
 * Tests layout, painting, mouse routing, cursors and removal of child controls on a borderless 300
 * x 200 form at screen (100, 100). The expected screen points are therefore 100 plus the client
 * coordinate, for example client (25, 35) is screen (125, 135).
 */
#include "VclTest.h"

#include <string>
#include <vector>

#include "gfx/Canvas.h"

namespace {

class TPlainForm : public TForm {
public:
  explicit TPlainForm(TComponent* owner) : TForm(owner)
  {
    // With no border the client area starts at the form's top-left corner, which the screen
    // arithmetic in the tests relies on.
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetBounds(100, 100, 300, 200);
    FinishCreate();
  }
};

using Controls = VclTest;

TEST_F(Controls, DockedControlsFollowTheDockingOrderAndHiddenOnesTakeNoSpace)
{
  auto* form = App->CreateForm<TPlainForm>();
  auto make = [form](TAlign align, int size) {
    auto* box = new TBox(form, form);
    box->SetBounds(0, 0, size, size);
    box->SetAlign(align);
    return box;
  };
  TBox* toolBar = make(TAlign::alTop, 33);
  TBox* banner = make(TAlign::alTop, 65);
  TBox* links = make(TAlign::alBottom, 33);
  TBox* wizard = make(TAlign::alBottom, 37);
  TBox* notebook = make(TAlign::alClient, 10);
  form->Show();
  Pump();
  // Top-docked boxes stack downward in creation order: tool bar 0-33, then banner 33-98.
  // Bottom-docked ones stack upward: links 167-200, then wizard 130-167. The client box takes what
  // is left, 98-130.
  EXPECT_EQ(toolBar->BoundsRect(), (TRect{0, 0, 300, 33}));
  EXPECT_EQ(banner->BoundsRect(), (TRect{0, 33, 300, 98}));
  EXPECT_EQ(links->BoundsRect(), (TRect{0, 167, 300, 200}));
  EXPECT_EQ(wizard->BoundsRect(), (TRect{0, 130, 300, 167}));
  EXPECT_EQ(notebook->BoundsRect(), (TRect{0, 98, 300, 130}));

  wizard->Hide();
  banner->Hide();
  // Hidden boxes take no space, so the notebook stretches from the tool bar's bottom (33) to the
  // top of the links (167).
  EXPECT_EQ(notebook->BoundsRect(), (TRect{0, 33, 300, 167}));
  wizard->Show();
  // The wizard shown again returns to its place in the docking order, above the links, and the
  // notebook shrinks back to 130.
  EXPECT_EQ(wizard->BoundsRect(), (TRect{0, 130, 300, 167}));
  EXPECT_EQ(notebook->BoundsRect(), (TRect{0, 33, 300, 130}));
}

TEST_F(Controls, AnchoredControlsKeepTheirDistanceToTheAnchoredEdges)
{
  auto* form = App->CreateForm<TPlainForm>();
  auto* right = new TBox(form, form);
  right->SetBounds(250, 10, 40, 20);
  right->SetAnchors(akTop | akRight);
  auto* stretch = new TBox(form, form);
  stretch->SetBounds(10, 50, 280, 20);
  stretch->SetAnchors(akLeft | akTop | akRight | akBottom);
  form->Show();
  Pump();
  form->SetBounds(100, 100, 400, 250);
  Pump();
  // The form grows by 100 in width and 50 in height. The right-anchored box moves 100 to the right
  // (250 to 350). The box anchored on all sides grows to right 390 and bottom 70 + 50 = 120.
  EXPECT_EQ(right->BoundsRect(), (TRect{350, 10, 390, 30}));
  EXPECT_EQ(stretch->BoundsRect(), (TRect{10, 50, 390, 120}));
}

TEST_F(Controls, WindowlessControlsPaintOnTheirParentAndTakeItsMouse)
{
  auto* form = App->CreateForm<TPlainForm>();
  form->SetColor(clWhite);
  auto* spot = new TSpot(form, form);
  spot->SetBounds(20, 30, 10, 10);
  spot->SetColor(clRed);
  std::vector<std::string> log;
  spot->OnMouseEnter = [&log](TComponent*) { log.push_back("enter"); };
  spot->OnMouseLeave = [&log](TComponent*) { log.push_back("leave"); };
  spot->OnClick = [&log](TComponent*) { log.push_back("click"); };
  form->OnClick = [&log](TComponent*) { log.push_back("form click"); };
  form->Show();
  Pump();
  // The spot covers screen 120-129 by 130-139. Point (125, 135) is inside it, and x 131 is just
  // past its right edge, where the form's white shows.
  EXPECT_EQ(Display.ScreenPixel(100 + 25, 100 + 35), clRed);
  EXPECT_EQ(Display.ScreenPixel(100 + 31, 100 + 35), clWhite);

  Display.MoveMouse({125, 135});
  Pump();
  Display.Click({125, 135});
  Pump();
  Display.MoveMouse({160, 160});
  Pump();
  Display.Click({160, 160});
  Pump();
  // Moving in gives enter. The click goes to the spot, moving out gives leave, and a click on
  // empty form area goes to the form.
  EXPECT_EQ(log, (std::vector<std::string>{"enter", "click", "leave", "form click"}));
}

TEST_F(Controls, AClickNeedsTheReleaseInsideTheControl)
{
  auto* form = App->CreateForm<TPlainForm>();
  auto* spot = new TSpot(form, form);
  spot->SetBounds(20, 30, 10, 10);
  int clicks = 0;
  spot->OnClick = [&clicks](TComponent*) { ++clicks; };
  form->Show();
  Pump();
  // The press lands inside the spot but the release is outside, so no click is reported.
  Display.Press({125, 135});
  Pump();
  Display.MoveMouse({180, 180});
  Pump();
  Display.Release({180, 180});
  Pump();
  EXPECT_EQ(clicks, 0);
}

TEST_F(Controls, DisabledAndHiddenControlsGetNoClicks)
{
  auto* form = App->CreateForm<TPlainForm>();
  auto* box = new TBox(form, form);
  box->SetBounds(20, 30, 30, 30);
  int boxClicks = 0;
  int formClicks = 0;
  box->OnClick = [&boxClicks](TComponent*) { ++boxClicks; };
  form->OnClick = [&formClicks](TComponent*) { ++formClicks; };
  form->Show();
  Pump();
  box->SetEnabled(false);
  // Screen (130, 140) is client (30, 40), inside the box at 20..50 by 30..60. While the box is
  // disabled, and again while it is hidden, the click falls through to the form; once the box is
  // shown again it takes the click. That gives 1 box click and 2 form clicks.
  Display.Click({130, 140});
  Pump();
  box->SetEnabled(true);
  box->Hide();
  Display.Click({130, 140});
  Pump();
  box->Show();
  Display.Click({130, 140});
  Pump();
  EXPECT_EQ(boxClicks, 1);
  EXPECT_EQ(formClicks, 2);
}

TEST_F(Controls, TheCursorOfTheControlUnderThePointerIsShown)
{
  auto* form = App->CreateForm<TPlainForm>();
  auto* spot = new TSpot(form, form);
  spot->SetBounds(20, 30, 10, 10);
  spot->SetCursor(crHandPoint);
  form->Show();
  Pump();
  Display.MoveMouse({125, 135});
  Pump();
  // The shape follows the control under the pointer. Over bare form it returns to the arrow.
  EXPECT_EQ(Display.CursorShape(), IDC_HAND);
  Display.MoveMouse({200, 180});
  Pump();
  EXPECT_EQ(Display.CursorShape(), IDC_ARROW);
}

TEST_F(Controls, DestroyingAControlTakesItOutOfItsParent)
{
  auto* form = App->CreateForm<TPlainForm>();
  auto* box = new TBox(form, form);
  new TSpot(box, box);
  form->Show();
  Pump();
  EXPECT_EQ(form->ControlCount(), 1);
  // Deleting the box removes it from the form's control list, along with the spot placed inside
  // it.
  delete box;
  EXPECT_EQ(form->ControlCount(), 0);
  Pump();
}

}  // namespace
