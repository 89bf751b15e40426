/*
 * Tests for the notebook, check box, radio button, static text, panel, group box, image and scroll
 * bar, run against a headless display. Most tests build a borderless white form at screen (100,
 * 100) with ShowForm and add controls to it. They feed mouse and keyboard input through Display
 * and call Pump after each input so the messages are handled before the checks. The checks then
 * look at control state, logs kept by event handlers, and screen pixels. Repeats driven by timers
 * are checked by moving the display's clock with Wait instead of sleeping.
 */
#include "VclTest.h"

#include <string>
#include <vector>

#include "base/Exception.h"
#include "gfx/FontFace.h"
#include "vcl/ButtonCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/StdCtrls.h"

namespace {

// A borderless 300 x 200 form at (100, 100): client points are screen
// points minus 100.
class TPlainForm : public TForm {
public:
  // The white colour is the background that pixel checks in later tests expect wherever no control
  // draws.
  explicit TPlainForm(TComponent* owner) : TForm(owner)
  {
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetBounds(100, 100, 300, 200);
    SetColor(clWhite);
    FinishCreate();
  }
};

// A form whose notebook gets its pages and a stored page index while the
// form is still loading, as a form built with design-time values does.
class TNotebookForm : public TForm {
public:
  // The handler captures pageChanges by reference, so the counter must outlive the form; the test
  // keeps it in its own scope for the whole run.
  TNotebookForm(TComponent* owner, int& pageChanges) : TForm(owner)
  {
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetBounds(100, 100, 300, 200);
    // A new notebook already holds one page, so after the two Adds it has three; index 1 is then
    // the "Step 1" page.
    Notebook = new TNotebook(this);
    Notebook->SetParent(this);
    Notebook->Pages().Add("Step 1");
    Notebook->Pages().Add("Step 2");
    Notebook->SetPageIndex(1);
    // The handler is attached only after the page index is stored, so the counter sees only what
    // FinishCreate and later calls do.
    Notebook->OnPageChanged = [&pageChanges](TComponent*) { ++pageChanges; };
    FinishCreate();
  }
  TNotebook* Notebook;
};

class ExtCtrls : public VclTest {
protected:
  // Shows and pumps before returning, so controls the test adds go onto a form that is already on
  // screen.
  TPlainForm* ShowForm()
  {
    auto* form = App->CreateForm<TPlainForm>();
    form->Show();
    Pump();
    return form;
  }

  // Presses at a client point of control, moves to another, releases there.
  void Drag(TControl& control, TPoint from, TPoint to)
  {
    // Each point is turned from client into screen coordinates because the display works in screen
    // points. Pumping between steps makes the press, the move and the release arrive as separate
    // messages.
    Display.Press(control.ClientToScreen(from));
    Pump();
    Display.MoveMouse(control.ClientToScreen(to));
    Pump();
    Display.Release(control.ClientToScreen(to));
    Pump();
  }

  // Moves the display's clock rather than sleeping, then pumps so any timer that has come due
  // fires before the next check.
  void Wait(int milliseconds)
  {
    Display.Advance(milliseconds);
    Pump();
  }
};

// Every pixel gets the colour. The graphic comes back as a unique_ptr so the caller can move it
// into a picture's SetGraphic.
std::unique_ptr<TBitmapGraphic> SolidBitmap(int width, int height, TColor color)
{
  TBitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bitmap.SetPixel(x, y, color);
  auto graphic = std::make_unique<TBitmapGraphic>();
  graphic->SetBitmap(std::move(bitmap));
  return graphic;
}

// ---------------------------------------------------------------------------
// Notebook

TEST_F(ExtCtrls, NotebookIgnoresPageIndexValuesThatSelectNoOtherPage)
{
  auto* form = ShowForm();
  auto* notebook = new TNotebook(form);
  notebook->SetParent(form);
  notebook->Pages().Add("One");
  notebook->Pages().Add("Two");
  // One default page plus two Adds gives three pages, and each Add selects the page it added, so
  // the index is 2.
  ASSERT_EQ(notebook->PageCount(), 3);
  ASSERT_EQ(notebook->PageIndex(), 2);
  int changes = 0;
  notebook->OnPageChanged = [&changes](TComponent*) { ++changes; };
  // 2 is already the current page; -1, 3, 100 and -7 fall outside 0..2. None of them may change
  // the index or fire OnPageChanged.
  for (int ignored : {2, -1, 3, 100, -7}) {
    notebook->SetPageIndex(ignored);
    EXPECT_EQ(notebook->PageIndex(), 2) << ignored;
  }
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(notebook->Page(2)->Visible());
}

TEST_F(ExtCtrls, NotebookShowsTheNewPageAndHidesTheOldOneBeforeOnPageChanged)
{
  auto* form = ShowForm();
  auto* notebook = new TNotebook(form);
  notebook->SetParent(form);
  notebook->SetAlign(TAlign::alClient);
  // Renames the default page instead of adding one, so the notebook has exactly two pages.
  notebook->Pages().SetStrings(0, "Start");
  notebook->Pages().Add("Step 1");
  notebook->SetPageIndex(0);
  auto* red = new TBox(form, notebook->Page(0));
  red->SetBounds(0, 0, 50, 50);
  red->SetColor(clRed);
  auto* blue = new TBox(form, notebook->Page(1));
  blue->SetBounds(0, 0, 50, 50);
  blue->SetColor(clBlue);
  Pump();
  // The notebook fills the form, so screen (110, 110) is client (10, 10) of page 0, inside the red
  // box.
  EXPECT_EQ(Display.ScreenPixel(110, 110), clRed);

  std::vector<std::string> log;
  notebook->OnPageChanged = [&](TComponent* sender) {
    EXPECT_EQ(sender, notebook);
    log.push_back("changed to " + std::to_string(notebook->PageIndex()) + ", page 0 " +
                  (notebook->Page(0)->Visible() ? "shown" : "hidden") + ", page 1 " +
                  (notebook->Page(1)->Visible() ? "shown" : "hidden"));
  };
  // The handler records visibility at the moment it runs, which proves the swap happened before
  // the event.
  notebook->SetPageIndex(1);
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"changed to 1, page 0 hidden, page 1 shown"}));
  EXPECT_EQ(Display.ScreenPixel(110, 110), clBlue);
  // The newly shown page is sized to fill the notebook's client area.
  EXPECT_EQ(notebook->Page(1)->BoundsRect(), notebook->ClientRect());
}

TEST_F(ExtCtrls, NotebookPagesAreAddedInsertedDeletedAndFoundByCaption)
{
  auto* form = ShowForm();
  auto* notebook = new TNotebook(form);
  notebook->SetParent(form);
  std::vector<int> changes;
  notebook->OnPageChanged = [&](TComponent*) { changes.push_back(notebook->PageIndex()); };
  TNotebookPages& pages = notebook->Pages();
  // Add returns the new page's index; the default page already sits at 0.
  EXPECT_EQ(pages.Add("One"), 1);
  EXPECT_EQ(pages.Add("Two"), 2);
  TPage* two = notebook->Page(2);

  // Inserting before the current page selects the new one and hides the old.
  pages.Insert(0, "Zero");
  EXPECT_EQ(notebook->PageIndex(), 0);
  // Inserting at 0 moved "Two" from index 2 to 3, and Objects holds the page that goes with each
  // caption.
  EXPECT_EQ(pages.Objects(3), two);
  EXPECT_FALSE(two->Visible());
  EXPECT_EQ(notebook->ActivePage(), "Zero");

  // The lookup ignores case, so "TWO" finds "Two". An unknown caption leaves the index where it
  // was and fires no event.
  notebook->SetActivePage("TWO");
  EXPECT_EQ(notebook->PageIndex(), 3);
  notebook->SetActivePage("no such page");
  EXPECT_EQ(notebook->PageIndex(), 3);

  // Deleting always selects page 0, also when the deleted page was page 0
  // and the current one: the page that moves up must show.
  pages.Delete(3);
  EXPECT_EQ(notebook->PageIndex(), 0);
  pages.Delete(0);
  EXPECT_EQ(notebook->PageIndex(), 0);
  // The pages went Zero, Default, One, Two; deleting 3 and then 0 leaves Default and One.
  EXPECT_EQ(pages[0], "Default");
  EXPECT_TRUE(notebook->Page(0)->Visible());
  // One entry per event: Add One 1, Add Two 2, Insert 0, SetActivePage 3, Delete(3) 0, Delete(0)
  // 0. The unknown caption added nothing.
  EXPECT_EQ(changes, (std::vector<int>{1, 2, 0, 3, 0, 0}));

  // Showing a page selects it.
  notebook->Page(1)->Show();
  // Page 1 is now "One"; showing it selects it and hides page 0.
  EXPECT_EQ(notebook->PageIndex(), 1);
  EXPECT_FALSE(notebook->Page(0)->Visible());

  try {
    // Only two pages are left, so index 2 is out of range. The message carries the bad index.
    notebook->Page(2);
    FAIL() << "no error for a page outside the list";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (2)");
  }
  // Insert accepts positions up to the page count (2 here), so 5 throws.
  EXPECT_THROW(pages.Insert(5, "x"), EListError);

  pages.Clear();
  EXPECT_EQ(notebook->PageCount(), 0);
  // An empty notebook reports -1, and ActivePage then has no page to name, so it throws.
  EXPECT_EQ(notebook->PageIndex(), -1);
  EXPECT_THROW(notebook->ActivePage(), EListError);
  // The first page added to an empty notebook lands at 0 and becomes the selected, visible page.
  EXPECT_EQ(pages.Add("Again"), 0);
  EXPECT_EQ(notebook->PageIndex(), 0);
  EXPECT_TRUE(notebook->Page(0)->Visible());
}

TEST_F(ExtCtrls, NotebookMovesTheFocusToTheFirstTabStopOfTheNewPage)
{
  auto* form = ShowForm();
  auto* notebook = new TNotebook(form);
  notebook->SetParent(form);
  // Page 0 is the default page and page 1 is "Second"; each gets one button.
  notebook->Pages().Add("Second");
  notebook->SetPageIndex(0);
  auto* first = new TButton(form);
  first->SetParent(notebook->Page(0));
  auto* second = new TButton(form);
  second->SetParent(notebook->Page(1));
  first->SetFocus();
  Pump();
  ASSERT_TRUE(first->Focused());
  notebook->SetPageIndex(1);
  Pump();
  EXPECT_TRUE(second->Focused());

  // Deleting the page that holds the focus hands it to the page that shows next.
  notebook->Pages().Delete(1);
  Pump();
  // Deleting page 1 selects page 0, so the focus goes to the button on it.
  EXPECT_TRUE(first->Focused());
}

TEST_F(ExtCtrls, NotebookLoadedWithAStoredPageIndexShowsItWithoutTheEvent)
{
  int changes = 0;
  // std::ref makes the form's constructor bind its int& to this counter rather than to a copy.
  auto* form = App->CreateForm<TNotebookForm>(std::ref(changes));
  TNotebook* notebook = form->Notebook;
  EXPECT_EQ(notebook->PageIndex(), 1);
  EXPECT_TRUE(notebook->Page(1)->Visible());
  EXPECT_FALSE(notebook->Page(0)->Visible());
  EXPECT_FALSE(notebook->Page(2)->Visible());
  // The stored index shows page 1 with the other pages hidden, yet no OnPageChanged ran during
  // loading. A change made afterwards fires it once.
  EXPECT_EQ(changes, 0);
  notebook->SetPageIndex(0);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(notebook->Page(1)->Visible());
}

// ---------------------------------------------------------------------------
// Check box and radio button

TEST_F(ExtCtrls, CheckBoxTogglesOnClickAndOnSpaceRelease)
{
  auto* form = ShowForm();
  auto* box = new TCheckBox(form);
  box->SetParent(form);
  box->SetBounds(10, 10, 100, 17);
  box->SetCaption("Remember");
  std::vector<bool> clicks;
  box->OnClick = [&](TComponent*) { clicks.push_back(box->Checked()); };
  Pump();
  // Screen (200, 112) is client (100, 12). That point is inside the box's 10..110 by 10..27 bounds
  // but past its caption, and it shows the form's white.
  EXPECT_EQ(Display.ScreenPixel(200, 112), clWhite) << "the parent's colour";

  // Clicking toggles the check and takes the focus, so the keyboard steps below go to the box.
  ClickOn(*box);
  EXPECT_TRUE(box->Checked());
  EXPECT_TRUE(box->Focused());

  // While Space is held the box only shows as pressed; the toggle waits for the key-up.
  Display.KeyDown(VK_SPACE);
  Pump();
  EXPECT_TRUE(box->Checked()) << "Space toggles when released";
  EXPECT_TRUE(box->Pressed());
  Display.KeyUp(VK_SPACE);
  Pump();
  EXPECT_FALSE(box->Checked());

  // Pressing, leaving the box and releasing elsewhere does not toggle.
  Drag(*box, {5, 5}, {5, 60});
  EXPECT_FALSE(box->Checked());
  EXPECT_FALSE(box->Pressed());

  // The setter fires OnClick on a change only.
  box->SetChecked(false);
  box->SetChecked(true);
  // Mouse click gives true and Space gives false. The drag fired nothing, SetChecked(false)
  // changed nothing, and SetChecked(true) gives the final true.
  EXPECT_EQ(clicks, (std::vector<bool>{true, false, true}));
}

TEST_F(ExtCtrls, CheckBoxWithAllowGrayedPassesThroughGrayed)
{
  auto* form = ShowForm();
  auto* box = new TCheckBox(form);
  box->SetParent(form);
  box->SetAllowGrayed(true);
  std::vector<TCheckBoxState> seen;
  for (int i = 0; i < 3; ++i) {
    // With AllowGrayed each Click moves unchecked to grayed, grayed to checked, and checked to
    // unchecked.
    box->Click();
    seen.push_back(box->State());
  }
  EXPECT_EQ(seen, (std::vector<TCheckBoxState>{TCheckBoxState::cbGrayed, TCheckBoxState::cbChecked,
                                               TCheckBoxState::cbUnchecked}));
  box->SetState(TCheckBoxState::cbGrayed);
  // Grayed does not count as checked. SetChecked(false) still moves the state from grayed to
  // unchecked even though Checked() was already false.
  EXPECT_FALSE(box->Checked());
  box->SetChecked(false);
  EXPECT_EQ(box->State(), TCheckBoxState::cbUnchecked);
}

TEST_F(ExtCtrls, AcceleratorsFocusAndToggleTheCheckBoxOrFocusTheStaticTextsControl)
{
  auto* form = ShowForm();
  auto* box = new TCheckBox(form);
  box->SetParent(form);
  // The ampersand marks R as this caption's accelerator.
  box->SetCaption("&Remember");
  auto* edit = new TButton(form);
  edit->SetParent(form);
  edit->SetTop(40);
  auto* text = new TStaticText(form);
  text->SetParent(form);
  text->SetTop(80);
  text->SetCaption("&Output:");
  text->SetFocusControl(edit);
  Pump();

  // Perform returns 1 when some control took the character. 'R' toggles and focuses the box; 'o'
  // matches the "O" of "&Output:" whatever its case and focuses the text's FocusControl; 'x'
  // matches nothing and returns 0.
  EXPECT_EQ(form->Perform(CM_DIALOGCHAR, 'R'), 1);
  EXPECT_TRUE(box->Checked());
  EXPECT_TRUE(box->Focused());
  EXPECT_EQ(form->Perform(CM_DIALOGCHAR, 'o'), 1);
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(form->Perform(CM_DIALOGCHAR, 'x'), 0);

  box->SetEnabled(false);
  // A disabled box neither takes its accelerator nor toggles.
  EXPECT_EQ(form->Perform(CM_DIALOGCHAR, 'r'), 0);
  EXPECT_TRUE(box->Checked());
}

TEST_F(ExtCtrls, StaticTextSizesItselfToItsCaptionAndBorder)
{
  auto* form = ShowForm();
  auto* text = new TStaticText(form);
  text->SetParent(form);
  text->SetCaption("&Output:");
  TBitmap scratch(1, 1);
  TCanvas canvas(scratch);
  canvas.Font().Assign(text->Font());
  // The width is measured without the ampersand, which is not drawn.
  const int width = canvas.TextWidth("Output:");
  // A line of text and the room above it for tall accents.
  const int height = canvas.TextHeight("Output:") + canvas.Font().Face()->TopOverhang();
  EXPECT_EQ(text->Width(), width);
  EXPECT_EQ(text->Height(), height);
  text->SetBorderStyle(TStaticBorderStyle::sbsSunken);
  // The sunken border adds 2 pixels on each side, so 4 to width and height.
  EXPECT_EQ(text->Width(), width + 4);
  EXPECT_EQ(text->Height(), height + 4);
}

TEST_F(ExtCtrls, CheckingARadioButtonUnchecksOnlyItsOwnGroup)
{
  auto* form = ShowForm();
  // A button's group is defined both by its parent and by its GroupIndex; the four buttons below
  // vary one or the other.
  auto make = [form](TWinControl* parent, int top, int group, const char* name) {
    auto* button = new TRadioButton(form);
    button->SetParent(parent);
    button->SetBounds(10, top, 100, 17);
    button->SetGroupIndex(group);
    button->SetName(name);
    return button;
  };
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(150, 10, 140, 100);
  TRadioButton* web = make(form, 10, 1, "web");
  TRadioButton* clipboard = make(form, 30, 1, "clipboard");
  TRadioButton* otherGroup = make(form, 50, 2, "otherGroup");
  TRadioButton* otherParent = make(panel, 10, 1, "otherParent");
  std::vector<std::string> log;
  for (TRadioButton* button : {web, clipboard, otherGroup, otherParent})
    button->OnClick = [&log](TComponent* sender) { log.push_back(sender->Name()); };
  web->SetChecked(true);
  otherGroup->SetChecked(true);
  otherParent->SetChecked(true);
  // Clears whatever the setup SetChecked calls logged, so only the clicks below are counted.
  log.clear();
  Pump();

  ClickOn(*clipboard);
  EXPECT_TRUE(clipboard->Checked());
  EXPECT_FALSE(web->Checked());
  EXPECT_TRUE(otherGroup->Checked());
  EXPECT_TRUE(otherParent->Checked());
  // Only web shares both parent and group 1 with clipboard. Unchecking it fired no OnClick of its
  // own.
  EXPECT_EQ(log, (std::vector<std::string>{"clipboard"}));

  // A click on the checked button changes nothing and fires nothing.
  ClickOn(*clipboard);
  EXPECT_TRUE(clipboard->Checked());
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(ExtCtrls, ArrowKeysMoveTheCheckAlongTheGroupSkippingDisabledButtons)
{
  auto* form = ShowForm();
  std::vector<TRadioButton*> buttons;
  for (int i = 0; i < 4; ++i) {
    auto* button = new TRadioButton(form);
    button->SetParent(form);
    button->SetBounds(10, 10 + 20 * i, 100, 17);
    buttons.push_back(button);
  }
  // All four buttons share the form and the default group index. Button 2 is disabled, so arrow
  // keys must skip it.
  buttons[2]->SetEnabled(false);
  buttons[0]->SetChecked(true);
  buttons[0]->SetFocus();
  Pump();
  auto press = [this](int key) {
    Display.KeyPress(key);
    Pump();
  };
  // Down goes from 0 to 1. Right from 1 skips the disabled 2 and lands on 3. Down from 3 wraps to
  // 0, and Up from 0 wraps back to 3. The focus follows the check each time.
  press(VK_DOWN);
  EXPECT_TRUE(buttons[1]->Checked());
  EXPECT_TRUE(buttons[1]->Focused());
  EXPECT_FALSE(buttons[0]->Checked());
  press(VK_RIGHT);
  EXPECT_TRUE(buttons[3]->Checked());
  press(VK_DOWN);
  EXPECT_TRUE(buttons[0]->Checked()) << "the group wraps around";
  press(VK_UP);
  EXPECT_TRUE(buttons[3]->Checked());
  EXPECT_TRUE(buttons[3]->Focused());
}

// ---------------------------------------------------------------------------
// Panel and group box

TEST_F(ExtCtrls, PanelChildrenAreAlignedInsideBorderAndBevels)
{
  struct TCase {
    TPanelBevel Outer;
    TPanelBevel Inner;
    int BevelWidth;
    int BorderWidth;
    TBorderStyle Border;
    int Inset;
  };
  // Inset is the sum of every frame layer. Case 1: raised bevel of width 1 gives 1. Cases 2 and 3:
  // no bevels give 0 whatever the width. Case 4: two bevels of 2 plus a border of 3 give 7. Case
  // 5: one bevel of 1 plus a single border of 2 gives 3.
  const TCase cases[] = {
      {TPanelBevel::bvRaised, TPanelBevel::bvNone, 1, 0, TBorderStyle::bsNone, 1},
      {TPanelBevel::bvNone, TPanelBevel::bvNone, 1, 0, TBorderStyle::bsNone, 0},
      {TPanelBevel::bvNone, TPanelBevel::bvNone, 3, 0, TBorderStyle::bsNone, 0},
      {TPanelBevel::bvRaised, TPanelBevel::bvLowered, 2, 3, TBorderStyle::bsNone, 7},
      {TPanelBevel::bvLowered, TPanelBevel::bvNone, 1, 0, TBorderStyle::bsSingle, 3},
  };
  auto* form = ShowForm();
  for (const TCase& c : cases) {
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(10, 10, 100, 60);
    auto* child = new TBox(panel, panel);
    // The child is aligned before the panel's setters run, so the check also shows that each
    // setter realigns children already there.
    child->SetAlign(TAlign::alClient);
    panel->SetBevelOuter(c.Outer);
    panel->SetBevelInner(c.Inner);
    panel->SetBevelWidth(c.BevelWidth);
    panel->SetBorderWidth(c.BorderWidth);
    panel->SetBorderStyle(c.Border);
    EXPECT_EQ(child->BoundsRect(), (TRect{c.Inset, c.Inset, 100 - c.Inset, 60 - c.Inset})) << c.Inset;
    // Each case builds and deletes its own panel, so no setting carries over to the next case.
    delete panel;
  }
}

TEST_F(ExtCtrls, PanelRejectsBevelAndBorderWidthsThatCannotBeDrawn)
{
  auto* form = ShowForm();
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  // A bevel width of 0 and a negative border width are refused, and both values stay at their
  // defaults of 1 and 0.
  EXPECT_THROW(panel->SetBevelWidth(0), EInvalidOperation);
  EXPECT_THROW(panel->SetBorderWidth(-1), EInvalidOperation);
  EXPECT_EQ(panel->BevelWidth(), 1);
  EXPECT_EQ(panel->BorderWidth(), 0);
}

TEST_F(ExtCtrls, RaisedPanelIsLightAtTheTopLeftAndDarkAtTheBottomRight)
{
  auto* form = ShowForm();
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(10, 10, 40, 20);
  Pump();
  // The panel spans screen 110..149 by 110..129. The corners show the 1-pixel bevel, and (120,
  // 112) lies inside it on the face colour. System colours go through ColorToRGB to compare with
  // pixels.
  EXPECT_EQ(Display.ScreenPixel(110, 110), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(Display.ScreenPixel(149, 129), ColorToRGB(clBtnShadow));
  EXPECT_EQ(Display.ScreenPixel(120, 112), ColorToRGB(clBtnFace));
  panel->SetBevelOuter(TPanelBevel::bvLowered);
  Pump();
  EXPECT_EQ(Display.ScreenPixel(110, 110), ColorToRGB(clBtnShadow));
  EXPECT_EQ(Display.ScreenPixel(149, 129), ColorToRGB(clBtnHighlight));
}

TEST_F(ExtCtrls, GroupBoxKeepsItsChildrenInsideTheFrameBelowTheCaption)
{
  auto* form = ShowForm();
  auto* group = new TGroupBox(form);
  group->SetParent(form);
  group->SetBounds(10, 10, 120, 80);
  group->SetCaption("Preview");
  auto* child = new TBox(group, group);
  child->SetAlign(TAlign::alClient);
  const TRect inside = child->BoundsRect();
  // The frame takes 2 pixels at the left, right and bottom: 120 - 2 = 118 and 80 - 2 = 78. The
  // caption makes the top larger than 2.
  EXPECT_EQ(inside.Left, 2);
  EXPECT_EQ(inside.Right, 118);
  EXPECT_EQ(inside.Bottom, 78);
  EXPECT_GT(inside.Top, 2);
  // A bigger font pushes the children further down.
  group->Font().SetHeight(group->Font().Height() * 2);
  EXPECT_GT(child->Top(), inside.Top);
}

// ---------------------------------------------------------------------------
// Image

TEST_F(ExtCtrls, ImageWithAutoSizeFollowsItsPictureAndRepaintsOnChange)
{
  auto* form = ShowForm();
  auto* image = new TImage(form);
  image->SetParent(form);
  image->SetBounds(10, 10, 50, 50);
  image->SetAutoSize(true);
  image->Picture().SetGraphic(SolidBitmap(7, 5, clRed));
  // AutoSize shrinks the 50 x 50 bounds to the 7 x 5 bitmap, giving right 10 + 7 = 17 and bottom
  // 10 + 5 = 15.
  EXPECT_EQ(image->BoundsRect(), (TRect{10, 10, 17, 15}));
  Pump();
  // Client (16, 14) is the picture's last pixel; one pixel to the right is past it and shows the
  // form.
  EXPECT_EQ(Display.ScreenPixel(116, 114), clRed);
  EXPECT_EQ(Display.ScreenPixel(117, 114), clWhite);

  // Changing the graphic itself reaches the image through its picture.
  auto* graphic = static_cast<TBitmapGraphic*>(image->Picture().Graphic());
  TBitmap blue(3, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x)
      blue.SetPixel(x, y, clBlue);
  graphic->SetBitmap(std::move(blue));
  EXPECT_EQ(image->BoundsRect(), (TRect{10, 10, 13, 14}));
  Pump();
  EXPECT_EQ(Display.ScreenPixel(112, 113), clBlue);
  EXPECT_EQ(Display.ScreenPixel(116, 114), clWhite);
}

TEST_F(ExtCtrls, ImagePlacesThePictureByCenterStretchAndProportional)
{
  struct TCase {
    int PictureWidth, PictureHeight;
    bool Center, Stretch, Proportional;
    TRect Expected;
  };
  // The control is 20 x 10.
  const TCase cases[] = {
      {10, 4, false, false, false, {0, 0, 10, 4}},
      {10, 4, true, false, false, {5, 3, 15, 7}},
      {10, 4, false, true, false, {0, 0, 20, 10}},
      {10, 4, false, true, true, {0, 0, 20, 8}},
      {10, 4, true, true, true, {0, 1, 20, 9}},
      {10, 4, false, false, true, {0, 0, 10, 4}},    // small pictures are not enlarged
      {40, 10, false, false, true, {0, 0, 20, 5}},   // large ones shrink to fit
      {10, 20, true, false, true, {7, 0, 12, 10}},
      {30, 16, true, false, false, {-5, -3, 25, 13}},  // larger than the control, clipped
  };
  auto* form = ShowForm();
  auto* image = new TImage(form);
  image->SetParent(form);
  image->SetBounds(0, 0, 20, 10);
  for (const TCase& c : cases) {
    image->Picture().SetGraphic(SolidBitmap(c.PictureWidth, c.PictureHeight, clRed));
    image->SetCenter(c.Center);
    image->SetStretch(c.Stretch);
    image->SetProportional(c.Proportional);
    EXPECT_EQ(image->DestRect(), c.Expected) << c.PictureWidth << "x" << c.PictureHeight << " center " << c.Center
                                            << " stretch " << c.Stretch << " proportional " << c.Proportional;
  }
}

TEST_F(ExtCtrls, CentredTransparentImageShowsTheParentAroundAndThroughIt)
{
  auto* form = ShowForm();
  auto* image = new TImage(form);
  image->SetParent(form);
  image->SetBounds(10, 10, 6, 6);
  image->SetCenter(true);
  image->SetTransparent(true);
  // The bottom-left pixel's colour (green) is the see-through colour.
  auto graphic = SolidBitmap(2, 2, clRed);
  TBitmap bitmap = graphic->Bitmap();
  bitmap.SetPixel(0, 1, clLime);
  graphic->SetBitmap(std::move(bitmap));
  image->Picture().SetGraphic(std::move(graphic));
  Pump();
  EXPECT_EQ(Display.ScreenPixel(112, 112), clRed);
  // The bottom-left picture pixel is lime, the see-through colour, so the form's white shows at
  // screen (112, 113).
  EXPECT_EQ(Display.ScreenPixel(112, 113), clWhite);
  EXPECT_EQ(Display.ScreenPixel(111, 111), clWhite);
}

// ---------------------------------------------------------------------------
// Scroll bar

TEST_F(ExtCtrls, ScrollBarClampsThePositionAndReportsOnlyRealChanges)
{
  auto* form = ShowForm();
  auto* bar = new TScrollBar(form);
  bar->SetParent(form);
  int changes = 0;
  bar->OnChange = [&changes](TComponent*) { ++changes; };
  // Range 0..10 with a page of 4 lets the position reach 10 - 4 + 1 = 7.
  bar->SetParams(0, 0, 10);
  bar->SetPageSize(4);
  struct TCase {
    int Set;
    int Stored;
  };
  // 9 clamps to 7 (change 1), 7 stays (no change), -3 clamps to 0 (2), 5 (3), 1000 clamps to 7
  // (4).
  for (const TCase& c : {TCase{9, 7}, TCase{7, 7}, TCase{-3, 0}, TCase{5, 5}, TCase{1000, 7}}) {
    bar->SetPosition(c.Set);
    EXPECT_EQ(bar->Position(), c.Stored) << c.Set;
  }
  EXPECT_EQ(changes, 4);

  // A narrower range pulls the position back and says so.
  bar->SetMax(8);
  // With Max 8 the position can reach 8 - 4 + 1 = 5, so 7 is pulled back to 5, and that counts as
  // change 5.
  EXPECT_EQ(bar->Position(), 5);
  EXPECT_EQ(changes, 5);

  // Ranges that cannot hold the page are refused and change nothing.
  EXPECT_THROW(bar->SetParams(0, 5, 4), EInvalidOperation);
  EXPECT_THROW(bar->SetParams(0, 0, 2), EInvalidOperation);
  EXPECT_THROW(bar->SetPageSize(10), EInvalidOperation);
  EXPECT_THROW(bar->SetPageSize(-1), EInvalidOperation);
  EXPECT_EQ(bar->Min(), 0);
  EXPECT_EQ(bar->Max(), 8);
  EXPECT_EQ(bar->PageSize(), 4);
  EXPECT_EQ(bar->Position(), 5);
}

TEST_F(ExtCtrls, DraggingTheThumbFollowsThePointerAndStopsAtTheEnds)
{
  auto* form = ShowForm();
  auto* bar = new TScrollBar(form);
  bar->SetParent(form);
  bar->SetBounds(10, 10, 200, 17);
  std::vector<TScrollCode> codes;
  bar->OnScroll = [&codes](TComponent*, TScrollCode code, int&) { codes.push_back(code); };
  Pump();
  // The 200-pixel bar keeps 17 pixels for each arrow, so the track runs 17..183. The 17-pixel
  // thumb starts at the track's left end.
  EXPECT_EQ(bar->TrackRect(), (TRect{17, 0, 183, 17}));
  EXPECT_EQ(bar->ThumbRect(), (TRect{17, 0, 34, 17}));

  Display.Press(bar->ClientToScreen({20, 8}));
  Pump();
  // Half-way along the room of the thumb: 17 + 149 / 2 plus the grab offset.
  Display.MoveMouse(bar->ClientToScreen({20 + 75, 8}));
  Pump();
  EXPECT_EQ(bar->Position(), 50);
  EXPECT_EQ(bar->ThumbRect(), (TRect{92, 0, 109, 17}));
  // The captured mouse can go past the control; the thumb stays in the track.
  Display.MoveMouse(bar->ClientToScreen({400, 60}));
  Pump();
  EXPECT_EQ(bar->Position(), 100);
  Display.MoveMouse(bar->ClientToScreen({-300, 8}));
  Pump();
  EXPECT_EQ(bar->Position(), 0);
  Display.Release(bar->ClientToScreen({-300, 8}));
  Pump();
  EXPECT_EQ(bar->Position(), 0);
  // Dragging reports scTrack first; the release reports scPosition and then scEndScroll last.
  ASSERT_GE(codes.size(), 3u);
  EXPECT_EQ(codes[0], TScrollCode::scTrack);
  EXPECT_EQ(codes[codes.size() - 2], TScrollCode::scPosition);
  EXPECT_EQ(codes.back(), TScrollCode::scEndScroll);
}

TEST_F(ExtCtrls, OnScrollMayChangeTheProposedPosition)
{
  auto* form = ShowForm();
  auto* bar = new TScrollBar(form);
  bar->SetParent(form);
  bar->SetBounds(10, 10, 200, 17);
  bar->OnScroll = [](TComponent*, TScrollCode code, int& position) {
    if (code == TScrollCode::scLineDown)
      position += 10;
  };
  Pump();
  // x 190 is on the down arrow (183..200). It proposes position 1 with scLineDown, and the
  // handler's +10 makes the stored value 11.
  ClickOn(*bar, {190, 8});
  EXPECT_EQ(bar->Position(), 11);
}

TEST_F(ExtCtrls, HoldingAnArrowStepsAtOnceThenAfter550MsThenEvery50)
{
  auto* form = ShowForm();
  auto* bar = new TScrollBar(form);
  bar->SetParent(form);
  bar->SetBounds(10, 10, 200, 17);
  Pump();
  const TPoint arrow = bar->ClientToScreen({190, 8});
  Display.Press(arrow);
  Pump();
  // The press steps once at once. The next step comes 550 ms after the press (500 + 49 + 1), and
  // further steps come every 50 ms.
  EXPECT_EQ(bar->Position(), 1);
  Wait(500);
  EXPECT_EQ(bar->Position(), 1);
  Wait(49);
  EXPECT_EQ(bar->Position(), 1);
  Wait(1);
  EXPECT_EQ(bar->Position(), 2);
  Wait(50);
  EXPECT_EQ(bar->Position(), 3);

  // Off the arrow the repeat pauses; back on it, it goes on.
  Display.MoveMouse(bar->ClientToScreen({100, 60}));
  Pump();
  Wait(50);
  Wait(50);
  EXPECT_EQ(bar->Position(), 3);
  Display.MoveMouse(arrow);
  Pump();
  Wait(50);
  EXPECT_EQ(bar->Position(), 4);

  Display.Release(arrow);
  Pump();
  // After the release no step comes, even past the first 550 ms delay.
  Wait(50);
  Wait(500);
  EXPECT_EQ(bar->Position(), 4);
}

TEST_F(ExtCtrls, HoldingTheTrackPagesUntilTheThumbReachesThePointer)
{
  auto* form = ShowForm();
  auto* bar = new TScrollBar(form);
  bar->SetParent(form);
  bar->SetBounds(10, 10, 200, 17);
  bar->SetLargeChange(10);
  Pump();
  const TPoint point = bar->ClientToScreen({150, 8});
  Display.Press(point);
  Pump();
  // x 150 is past the thumb, so the press pages once by LargeChange at once.
  EXPECT_EQ(bar->Position(), 10);
  Wait(500);
  for (int i = 0; i < 20; ++i)
    Wait(50);
  // At 80 the thumb (136..153) covers the pointer at 150.
  EXPECT_EQ(bar->Position(), 80);
  Display.Release(point);
  Pump();
}

TEST_F(ExtCtrls, FocusedScrollBarStepsWithTheKeyboard)
{
  auto* form = ShowForm();
  auto* bar = new TScrollBar(form);
  bar->SetParent(form);
  bar->SetLargeChange(10);
  bar->SetPageSize(20);
  bar->SetFocus();
  Pump();
  struct TCase {
    int Key;
    int Position;
  };
  // A page of 20 on the default range puts the highest position at 81. Arrows step by 1, Next and
  // Prior by LargeChange 10, and End and Home jump to the ends. Down at 81 and Up at 0 stay put.
  for (const TCase& c : {TCase{VK_RIGHT, 1}, TCase{VK_DOWN, 2}, TCase{VK_LEFT, 1}, TCase{VK_NEXT, 11},
                         TCase{VK_END, 81}, TCase{VK_DOWN, 81}, TCase{VK_PRIOR, 71}, TCase{VK_HOME, 0},
                         TCase{VK_UP, 0}}) {
    Display.KeyPress(c.Key);
    Pump();
    EXPECT_EQ(bar->Position(), c.Position) << c.Key;
  }
}

TEST_F(ExtCtrls, DisabledScrollBarShowsNoThumbAndIgnoresTheMouse)
{
  auto* form = ShowForm();
  auto* bar = new TScrollBar(form);
  bar->SetParent(form);
  bar->SetBounds(10, 10, 200, 17);
  bar->SetPosition(50);
  bar->SetEnabled(false);
  Pump();
  EXPECT_TRUE(bar->ThumbRect().IsEmpty());
  ClickOn(*bar, {190, 8});
  EXPECT_EQ(bar->Position(), 50);
  // The track shows its pattern where the thumb would be.
  const TColor a = Display.ScreenPixel(110 + 100, 110 + 8);
  const TColor b = Display.ScreenPixel(110 + 101, 110 + 8);
  EXPECT_NE(a, b);
}

TEST_F(ExtCtrls, VerticalScrollBarLaysOutTopToBottom)
{
  auto* form = ShowForm();
  auto* bar = new TScrollBar(form);
  bar->SetParent(form);
  bar->SetKind(TScrollBarKind::sbVertical);
  EXPECT_EQ(bar->Width(), 17);
  EXPECT_EQ(bar->Height(), 121);
  bar->SetParams(0, 0, 9);
  bar->SetPageSize(5);
  // The 17-pixel arrows sit at the top and at the bottom of the 121-pixel height, leaving a track
  // of 87 from y 17 to 104.
  EXPECT_EQ(bar->LineUpRect(), (TRect{0, 0, 17, 17}));
  EXPECT_EQ(bar->LineDownRect(), (TRect{0, 104, 17, 121}));
  // The thumb takes the page's share of the track: 87 * 5 / 10.
  EXPECT_EQ(bar->ThumbRect(), (TRect{0, 17, 17, 60}));
  bar->SetPosition(5);
  // Position 5 is the highest, since 9 - 5 + 1 = 5. The 43-pixel thumb travels 87 - 43 = 44
  // pixels, so it moves to 17 + 44 = 61 and ends at the track's bottom, 104.
  EXPECT_EQ(bar->ThumbRect(), (TRect{0, 61, 17, 104}));
}

}  // namespace
