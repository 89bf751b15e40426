/*
 * Tests popup menus against a headless display: item trees and their errors, radio groups,
 * shortcut text, accelerator letters, and the popup loop driven by mouse and keys. The fixture
 * installs a plain menu presenter, shows a borderless form and creates one popup menu owned by
 * that form. Popup returns only once the menu has closed, so each test first queues a script with
 * Script. The presenter calls OnIdle whenever the open menu waits for input, and each call runs
 * the next step. Key, ClickItem and Hover act through the display, while Expect checks the open
 * levels and the highlight and then runs on at once.
 */
#include "VclTest.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "vcl/Menus.h"
#include "vcl/Threads.h"

namespace {

// A borderless form at screen (100, 100), 300 by 200, so the press at (20, 20) in the escape test
// lies outside both the form and any menu shown at (200, 150).
class TPlainForm : public TForm {
public:
  explicit TPlainForm(TComponent* owner) : TForm(owner)
  {
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetBounds(100, 100, 300, 200);
    FinishCreate();
  }
};

TPoint Center(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

// Counts top-level windows of class MenuPopup, so a test can tell whether a menu level is on
// screen at a given moment.
int MenuWindowsOnScreen()
{
  int count = 0;
  for (HWND hwnd : EnumTopLevelWindows())
    if (GetClassName(hwnd) == "MenuPopup")
      ++count;
  return count;
}

class Menus : public VclTest {
protected:
  // The presenter is installed before any menu can be shown, and the form is shown and pumped
  // before the menu is created on it.
  void SetUp() override
  {
    VclTest::SetUp();
    SetDefaultMenuPresenter(&Presenter);
    Form = App->CreateForm<TPlainForm>();
    Form->Show();
    Pump();
    Menu = new TPopupMenu(Form);
  }

  void TearDown() override
  {
    // Unhooks the presenter, a member of this fixture, before the base class tears down the
    // application.
    SetDefaultMenuPresenter(nullptr);
    VclTest::TearDown();
  }

  // Adds an item whose click is logged by caption.
  TMenuItem* Add(TMenuItem* parent, const std::string& caption, bool enabled = true)
  {
    // The form owns each item, while parent->Add only lists it. The click log keeps the caption as
    // given, marks included, such as "Cu&t".
    auto* item = new TMenuItem(Form);
    item->SetCaption(caption);
    item->SetEnabled(enabled);
    item->OnClick = [this](TComponent* sender) {
      Clicks.push_back(static_cast<TMenuItem*>(sender)->Caption());
    };
    parent->Add(item);
    return item;
  }

  // The context menu of an edit field: Undo (disabled), -, Cut, Copy
  // (disabled), Paste, -, Select All.
  void AddEditItems()
  {
    Add(Menu->Items(), "&Undo", false);
    Add(Menu->Items(), "-");
    Add(Menu->Items(), "Cu&t");
    Add(Menu->Items(), "&Copy", false);
    Add(Menu->Items(), "&Paste");
    Add(Menu->Items(), "-");
    Add(Menu->Items(), "Select &All");
  }

  // Runs one step each time the open menu waits for input. A menu still open
  // after the last step is a failure; it is cancelled so the test ends.
  void Script(std::vector<std::function<void()>> steps)
  {
    // The lambda holds its own copy of the steps and the index, and mutable lets the index advance
    // across calls. A finished script fails on any further idle, so each Popup needs a new Script.
    size_t next = 0;
    Presenter.OnIdle = [this, steps, next]() mutable {
      if (next < steps.size()) {
        steps[next++]();
        return;
      }
      ADD_FAILURE() << "the menu is still open after the last step";
      Presenter.Cancel();
    };
  }

  // Screen point at the middle of one item, where level 0 is the outermost menu.
  TPoint ItemPoint(int level, int index) const { return Center(Presenter.ItemScreenRect(level, index)); }
  std::function<void()> Key(int key)
  {
    return [this, key] { Display.KeyPress(key); };
  }
  std::function<void()> ClickItem(int level, int index)
  {
    return [this, level, index] { Display.Click(ItemPoint(level, index)); };
  }
  std::function<void()> Hover(int level, int index)
  {
    return [this, level, index] { Display.MoveMouse(ItemPoint(level, index)); };
  }
  // Checks how many menu levels are open and which item index one level highlights, where -1 means
  // none.
  std::function<void()> Expect(int levels, int level, int highlighted)
  {
    return [this, levels, level, highlighted] {
      EXPECT_EQ(Presenter.LevelCount(), levels);
      EXPECT_EQ(Presenter.Highlighted(level), highlighted);
      Presenter.OnIdle();  // checking takes no input: go straight on
    };
  }

  TPlainMenuPresenter Presenter;
  TForm* Form = nullptr;
  TPopupMenu* Menu = nullptr;
  std::vector<std::string> Clicks;
};

TEST_F(Menus, ItemsKeepTheirSubItemsInOrderAndRefuseBadInserts)
{
  TMenuItem root(nullptr);
  auto* a = new TMenuItem(nullptr);
  auto* b = new TMenuItem(nullptr);
  auto* c = new TMenuItem(nullptr);
  root.Add(a);
  root.Add(c);
  // Inserting at 1, between a and c, gives the order a, b, c.
  root.Insert(1, b);
  EXPECT_EQ(root.Count(), 3);
  EXPECT_EQ(root.Items(1), b);
  EXPECT_EQ(root.IndexOf(c), 2);
  EXPECT_EQ(c->Parent(), &root);
  EXPECT_EQ(c->MenuIndex(), 2);

  EXPECT_THROW(root.Add(a), EMenuError);        // already in a menu
  EXPECT_THROW(a->Add(&root), EMenuError);      // would contain itself
  EXPECT_THROW(root.Add(nullptr), EMenuError);
  // Index 3 is past the last of three items and throws, as does inserting at 5.
  EXPECT_THROW(root.Items(3), EMenuError);
  auto* loose = new TMenuItem(nullptr);
  EXPECT_THROW(root.Insert(5, loose), EMenuError);

  root.Remove(b);  // the caller owns it again
  EXPECT_EQ(root.IndexOf(b), -1);
  EXPECT_EQ(b->Parent(), nullptr);
  b->Add(loose);
  delete b;  // frees its own sub-item
  // With b gone, index 0 is a, so only c is left.
  root.Delete(0);
  EXPECT_EQ(root.Count(), 1);
  EXPECT_EQ(root.Items(0), c);
  TMenuItem stranger(nullptr);
  EXPECT_THROW(root.Remove(&stranger), EMenuError);
  // root lives on the stack, and Clear empties it before it goes out of scope.
  root.Clear();
  EXPECT_EQ(root.Count(), 0);
}

TEST_F(Menus, AnItemFreedByItsOwnerLeavesItsParentMenu)
{
  auto* item = Add(Menu->Items(), "Copy");
  Add(item, "Inner");
  EXPECT_EQ(Menu->Items()->Count(), 1);
  delete item;  // owned by the form, listed by the menu
  EXPECT_EQ(Menu->Items()->Count(), 0);
  delete Menu;  // its items go with it, without touching the form's others
  // No components are left on the form, so the sub-item went with its deleted parent and the freed
  // menu left the form's list.
  EXPECT_EQ(Form->ComponentCount(), 0);
}

TEST_F(Menus, CheckingARadioItemClearsItsGroupOnly)
{
  TMenuItem* left = Add(Menu->Items(), "Left");
  TMenuItem* right = Add(Menu->Items(), "Right");
  TMenuItem* other = Add(Menu->Items(), "Other group");
  TMenuItem* plain = Add(Menu->Items(), "Plain check");
  // Left and Right keep the same group index while Other moves to group 1. Checking Right
  // therefore unchecks Left, but neither Other nor Plain, which is not a radio item.
  for (TMenuItem* item : {left, right, other})
    item->SetRadioItem(true);
  other->SetGroupIndex(1);
  other->SetChecked(true);
  plain->SetChecked(true);
  left->SetChecked(true);
  right->SetChecked(true);
  EXPECT_FALSE(left->Checked());
  EXPECT_TRUE(right->Checked());
  EXPECT_TRUE(other->Checked());
  EXPECT_TRUE(plain->Checked());
}

TEST_F(Menus, ShortCutsHaveTheirTextAndReadBack)
{
  struct TCase {
    TShortCut ShortCut;
    std::string Text;
  } cases[] = {
      {ShortCut('C', ssCtrl), "Ctrl+C"},
      {ShortCut(VK_F4, ssAlt), "Alt+F4"},
      {ShortCut(VK_F4, ssCtrl), "Ctrl+F4"},
      {ShortCut(VK_DELETE, ssShift), "Shift+Del"},
      {ShortCut('Z', ssShift | ssCtrl), "Shift+Ctrl+Z"},
      {ShortCut(VK_RETURN, 0), "Enter"},
      {ShortCut(VK_F12, 0), "F12"},
      {ShortCut('5', ssAlt), "Alt+5"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ShortCutToText(c.ShortCut), c.Text);
    EXPECT_EQ(TextToShortCut(c.Text), c.ShortCut) << c.Text;
  }
  // Modifier names are read without regard to case.
  EXPECT_EQ(TextToShortCut("ctrl+c"), ShortCut('C', ssCtrl));
  EXPECT_EQ(ShortCutToText(scNone), "");
  EXPECT_EQ(ShortCutToText(ShortCut(VK_SHIFT, ssCtrl)), "");  // a key without a name
  // An unknown key name, or nothing after the plus, gives scNone.
  EXPECT_EQ(TextToShortCut("Ctrl+Banana"), scNone);
  EXPECT_EQ(TextToShortCut("Ctrl+"), scNone);
  // ShortCut itself returns scNone for a key code it does not accept.
  EXPECT_EQ(ShortCut(0x1234, ssCtrl), scNone);

  TMenuItem item(nullptr);
  item.SetShortCut(ShortCut('C', ssCtrl));
  EXPECT_EQ(item.ShortCutText(), "Ctrl+C");
}

TEST_F(Menus, AcceleratorMarksAreFoundAndStripped)
{
  struct TCase {
    std::string Caption;
    char Hotkey;
    std::string Shown;
  } cases[] = {
      {"&Copy", 'C', "Copy"},   {"Select &all", 'A', "Select all"}, {"Save && &quit", 'Q', "Save & quit"},
      {"Plain", 0, "Plain"},    {"Trailing&", 0, "Trailing&"},      {"&\xe9t\xe9", '\xc9', "\xe9t\xe9"},
  };
  // A double ampersand shows one ampersand and is no mark. A mark at the very end has no letter
  // after it, so it is kept and gives no hotkey.
  for (const TCase& c : cases) {
    EXPECT_EQ(GetHotkey(c.Caption), c.Hotkey) << c.Caption;
    EXPECT_EQ(StripHotkey(c.Caption), c.Shown) << c.Caption;
  }
  AddEditItems();
  // Find compares the shown text without regard to case, so "select all" finds "Select &All" at
  // index 6.
  EXPECT_EQ(Menu->Items()->Find("select all"), Menu->Items()->Items(6));
  EXPECT_EQ(Menu->Items()->Find("Redo"), nullptr);
}

TEST_F(Menus, OnPopupRunsBeforeShowingAndTheClickRunsAfterTheMenuIsGone)
{
  std::vector<std::string> log;
  // OnPopup runs before any menu window exists and can still add items.
  Menu->OnPopup = [&](TComponent*) {
    log.push_back("popup, windows: " + std::to_string(MenuWindowsOnScreen()));
    Add(Menu->Items(), "Added late");
  };
  Add(Menu->Items(), "First");
  Menu->Items()->Items(0)->OnClick = [&](TComponent*) {
    log.push_back("click, windows: " + std::to_string(MenuWindowsOnScreen()) +
                  ", capture: " + (GetCapture() == nullptr ? "none" : "held"));
  };
  // The first step logs once the window is up and then calls OnIdle itself to go on. Expect then
  // confirms one level with nothing highlighted before the click.
  Script({[&] { log.push_back("shown, windows: " + std::to_string(MenuWindowsOnScreen())); Presenter.OnIdle(); },
          Expect(1, 0, -1), ClickItem(0, 0)});
  Menu->Popup(200, 150);
  // The order shows that the click handler runs only after the menu window is destroyed and
  // capture is released.
  EXPECT_EQ(log, (std::vector<std::string>{"popup, windows: 0", "shown, windows: 1",
                                           "click, windows: 0, capture: none"}));
  // No level is left in the presenter once Popup has returned.
  EXPECT_EQ(Presenter.LevelCount(), 0);
}

TEST_F(Menus, TheMouseHighlightsAndChoosesEnabledItemsOnly)
{
  AddEditItems();
  // Hovering Paste, index 4, highlights it. After the separator click, Expect shows that the
  // highlight is dropped rather than moved to the separator.
  Script({Hover(0, 4), Expect(1, 0, 4),
          ClickItem(0, 3),                        // disabled: stays open
          [this] { Display.Click(Center(Presenter.ItemScreenRect(0, 1))); },  // separator
          Expect(1, 0, -1), ClickItem(0, 2)});
  Menu->Popup(200, 150);
  // Only Cut was chosen. The disabled item and the separator added nothing to the log.
  EXPECT_EQ(Clicks, std::vector<std::string>{"Cu&t"});
}

TEST_F(Menus, ArrowKeysSkipSeparatorsAndDisabledItemsAndEnterChooses)
{
  AddEditItems();
  // The indexes follow AddEditItems: 0 disabled, 1 separator, 2 Cut, 3 disabled, 4 Paste, 5
  // separator, 6 Select All. From no highlight, Down goes to 2, then 4, then 6. The next Down
  // passes 0 and 1 and wraps to 2, and Up from 2 wraps to 6. Home and End go to 2 and 6, and the
  // last Up from 6 stops on 4, which Enter chooses.
  Script({Key(VK_DOWN), Expect(1, 0, 2), Key(VK_DOWN), Expect(1, 0, 4), Key(VK_DOWN), Expect(1, 0, 6),
          Key(VK_DOWN), Expect(1, 0, 2),  // wraps round
          Key(VK_UP), Expect(1, 0, 6), Key(VK_HOME), Expect(1, 0, 2), Key(VK_END), Expect(1, 0, 6),
          Key(VK_UP), Key(VK_RETURN)});
  Menu->Popup(200, 150);
  EXPECT_EQ(Clicks, std::vector<std::string>{"&Paste"});
}

TEST_F(Menus, EscapeAndAPressOutsideCloseWithoutAChoice)
{
  AddEditItems();
  // Each closer gets a fresh popup: Esc, a left or a right press away from the form and the menu,
  // Alt alone, and losing application focus.
  const std::vector<std::function<void()>> closers = {
      Key(VK_ESCAPE),
      [this] { Display.Click({20, 20}); },
      [this] { Display.Click({20, 20}, TMouseButton::Right); },
      Key(VK_MENU),
      [this] { Display.SetApplicationFocus(false); },  // another program took the keyboard
  };
  for (const auto& close : closers) {
    // Down first sets a highlight, so closing with an item highlighted still chooses nothing.
    Script({Key(VK_DOWN), close});
    Menu->Popup(200, 150);
    EXPECT_EQ(MenuWindowsOnScreen(), 0);
    EXPECT_EQ(GetCapture(), nullptr);
    // Drains the messages left by closing before the next popup.
    Pump();
  }
  Display.SetApplicationFocus(true);
  EXPECT_TRUE(Clicks.empty());
}

TEST_F(Menus, AcceleratorLettersChooseOrCycleThroughTheirItems)
{
  AddEditItems();
  // Adds a second item whose letter is P, at index 7, so p has two matches.
  Add(Menu->Items(), "&Second P");
  // "c" matches only the disabled Copy: nothing; "p" matches two: cycles.
  Script({[this] { Display.Type("c"); }, Expect(1, 0, -1), [this] { Display.Type("p"); }, Expect(1, 0, 4),
          [this] { Display.Type("P"); }, Expect(1, 0, 7), [this] { Display.Type("t"); }});
  Menu->Popup(200, 150);
  // t had a single enabled match, so it chose Cut without Enter.
  EXPECT_EQ(Clicks, std::vector<std::string>{"Cu&t"});

  Clicks.clear();
  // Without the mark, p matches only Paste, and a single match is chosen at once rather than
  // highlighted.
  Menu->Items()->Items(7)->SetCaption("Second");
  Script({[this] { Display.Type("p"); }});
  Menu->Popup(200, 150);
  EXPECT_EQ(Clicks, std::vector<std::string>{"&Paste"});
}

TEST_F(Menus, SubMenusOpenAndCloseByMouseAndKeys)
{
  Add(Menu->Items(), "Top");
  TMenuItem* more = Add(Menu->Items(), "&More");
  // The sub-item indexes are 0 disabled, 1 Inner one and 2 Inner two, which is why entering the
  // sub-menu highlights 1.
  Add(more, "Inner disabled", false);
  Add(more, "Inner one");
  Add(more, "Inner two");
  Add(Menu->Items(), "Bottom");
  Script({// The pointer opens the sub-menu without entering it.
          Hover(0, 1), Expect(2, 1, -1),
          // Back on a plain item of the outer menu: the sub-menu goes.
          Hover(0, 0), Expect(1, 0, 0),
          // Right opens and enters it, selecting its first enabled item.
          Key(VK_DOWN), Key(VK_RIGHT), Expect(2, 1, 1), Key(VK_DOWN), Expect(2, 1, 2),
          // Left closes it again, keeping the outer highlight.
          Key(VK_LEFT), Expect(1, 0, 1),
          // Enter opens too; Esc closes one level only.
          Key(VK_RETURN), Expect(2, 1, 1), Key(VK_ESCAPE), Expect(1, 0, 1),
          // An item with a sub-menu is never chosen itself.
          ClickItem(0, 1), Expect(2, 0, 1), ClickItem(1, 2)});
  Menu->Popup(200, 150);
  EXPECT_EQ(Clicks, std::vector<std::string>{"Inner two"});
}

TEST_F(Menus, TheMenuStaysInsideTheWorkAreaFlippingLeftAndUp)
{
  TMenuItem* more = Add(Menu->Items(), "More");
  Add(more, "Inner");
  Add(Menu->Items(), "Other");
  TRect root;
  TRect sub;
  TRect parentItem;
  // measure records the root window and hovers the item with the sub-menu. The next step, run once
  // that hover has opened the sub-menu, records it and the parent item's rect and then cancels.
  auto measure = [&] {
    root = GetWindowRect(Presenter.LevelWindow(0));
    Display.MoveMouse(ItemPoint(0, 0));
  };
  auto measureSub = [&] {
    sub = GetWindowRect(Presenter.LevelWindow(1));
    parentItem = Presenter.ItemScreenRect(0, 0);
    Presenter.Cancel();
  };

  Script({measure, measureSub});
  Menu->Popup(100, 100);  // room everywhere
  EXPECT_EQ(root.TopLeft(), (TPoint{100, 100}));
  EXPECT_EQ(sub.Left, parentItem.Right);
  EXPECT_EQ(sub.Top, parentItem.Top - 3);

  Script({measure, measureSub});
  // Near the bottom-right corner the menu flips, so its right and bottom edges meet the point
  // instead of its top-left.
  Menu->Popup(1000, 730);  // work area (0, 0, 1024, 738)
  EXPECT_EQ(root.Right, 1000);
  EXPECT_EQ(root.Bottom, 730);
  EXPECT_EQ(sub.Right, parentItem.Left);  // no room on the right

  // Below a button, or above it and ending at its right edge when there is
  // no room.
  Script({measure, measureSub});
  Menu->PopupAt({300, 200, 380, 220});
  EXPECT_EQ(root.TopLeft(), (TPoint{300, 220}));
  Script({measure, measureSub});
  // Below this rect there is no room, so the menu goes above: its bottom lies on the rect's top at
  // 700 and its right on the rect's right at 1010.
  Menu->PopupAt({990, 700, 1010, 720});
  EXPECT_EQ(root.Right, 1010);
  EXPECT_EQ(root.Bottom, 700);

  // On a second monitor the menu keeps to that monitor's work area.
  Display.SetMonitors({{{0, 0, 1024, 768}, {0, 0, 1024, 738}}, {{1024, 0, 2048, 768}, {1024, 0, 2048, 700}}});
  Script({measure, measureSub});
  Menu->Popup(2040, 690);
  EXPECT_EQ(root.Right, 2040);
  EXPECT_EQ(root.Bottom, 690);
  EXPECT_EQ(sub.Right, parentItem.Left);
  Script({measure, measureSub});
  Menu->Popup(1500, 10);
  EXPECT_EQ(root.TopLeft(), (TPoint{1500, 10}));
}

TEST_F(Menus, ThePlainLookShowsBorderHighlightAndSeparator)
{
  AddEditItems();
  TBitmap pixels;
  TRect highlighted;
  TRect separator;
  TRect window;
  // After Cut is hovered, the step turns the item rects into window coordinates and copies the
  // back buffer before cancelling, so the pixels are those of the open menu.
  Script({Hover(0, 2), [&] {
            window = GetWindowRect(Presenter.LevelWindow(0));
            highlighted = Presenter.ItemScreenRect(0, 2).Offset(-window.Left, -window.Top);
            separator = Presenter.ItemScreenRect(0, 1).Offset(-window.Left, -window.Top);
            pixels = *GetBackBuffer(Presenter.LevelWindow(0));
            Presenter.Cancel();
          }});
  Menu->Popup(200, 150);
  auto at = [&](int x, int y) { return pixels.Pixel(x, y); };
  const int w = window.Width();
  const int h = window.Height();
  // The border is two pixels deep: light outside and highlight inside at the top-left, dark shadow
  // outside and shadow inside at the bottom-right.
  EXPECT_EQ(at(0, 0), ColorToRGB(cl3DLight));
  EXPECT_EQ(at(1, 1), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(at(w - 1, h - 1), ColorToRGB(cl3DDkShadow));
  EXPECT_EQ(at(w - 2, h - 2), ColorToRGB(clBtnShadow));
  // Points just inside opposite corners of Cut show that the highlight colour fills the item.
  EXPECT_EQ(at(highlighted.Left + 1, highlighted.Top + 1), ColorToRGB(clHighlight));
  EXPECT_EQ(at(highlighted.Right - 2, highlighted.Bottom - 1), ColorToRGB(clHighlight));
  // The separator draws a shadow row just above its middle and a highlight row under it. With top
  // 20 and height 8, line is 23, so rows 22, 23 and 24 are menu colour, shadow and highlight.
  const int line = separator.Top + separator.Height() / 2 - 1;
  EXPECT_EQ(at(separator.Left + 5, line), ColorToRGB(clBtnShadow));
  EXPECT_EQ(at(separator.Left + 5, line + 1), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(at(separator.Left + 5, line - 1), ColorToRGB(clMenu));
}

TEST_F(Menus, AnItemFreedWhileTheMenuIsOpenClosesItWithoutAChoice)
{
  AddEditItems();
  // Down highlights Cut at index 2, and the item is deleted while the menu is open. The menu
  // closes, and its click handler never runs.
  Script({Key(VK_DOWN), [this] { delete Menu->Items()->Items(2); }});
  Menu->Popup(200, 150);
  EXPECT_EQ(MenuWindowsOnScreen(), 0);
  EXPECT_TRUE(Clicks.empty());

  // A menu freed by its own OnPopup is not shown at all.
  Menu->OnPopup = [this](TComponent*) { delete Menu; };
  Presenter.OnIdle = [this] {
    ADD_FAILURE() << "shown";
    Presenter.Cancel();
  };
  Menu->Popup(200, 150);
}

TEST_F(Menus, ASecondMenuIsRefusedWhileOneIsOpen)
{
  Add(Menu->Items(), "First");
  auto* second = new TPopupMenu(Form);
  Add(second->Items(), "Second");
  Script({[&] {
            second->Popup(300, 300);  // from a timer, say: returns at once
            // The count is still one level, so the second menu opened nothing. The step then calls
            // OnIdle itself to reach the click.
            EXPECT_EQ(Presenter.LevelCount(), 1);
            Presenter.OnIdle();
          },
          ClickItem(0, 0)});
  Menu->Popup(200, 150);
  EXPECT_EQ(Clicks, std::vector<std::string>{"First"});
}

TEST_F(Menus, SynchronizeCallsRunWhileTheMenuIsOpen)
{
  Add(Menu->Items(), "Item");
  std::atomic<bool> ran{false};
  std::thread worker;
  bool started = false;
  // The first idle starts a worker whose Synchronize can finish only if the open menu's loop runs
  // queued calls. Later idles press Escape once the call has run, so the menu stays open until
  // then.
  Presenter.OnIdle = [&] {
    if (!started) {
      started = true;
      worker = std::thread([&] { TThread::Synchronize(nullptr, [&] { ran = true; }); });
    } else if (ran) {
      Display.KeyPress(VK_ESCAPE);
    }
  };
  Menu->Popup(200, 150);
  // The worker ends only after its call has run, so joining after Popup returns cannot hang.
  worker.join();
  EXPECT_TRUE(ran);
}

TEST_F(Menus, AMenuWithoutVisibleItemsShowsNothing)
{
  // The only item is hidden, so Popup shows no window and the failing OnIdle is never called.
  Add(Menu->Items(), "Hidden")->SetVisible(false);
  Presenter.OnIdle = [this] {
    ADD_FAILURE() << "shown";
    Presenter.Cancel();
  };
  Menu->Popup(200, 150);
  EXPECT_EQ(MenuWindowsOnScreen(), 0);
}

TEST_F(Menus, ARightClickOrTheMenuKeyShowsTheControlsPopupMenu)
{
  // A windowed box and a windowless spot, each with its own popup menu, check that both kinds of
  // control answer a right click.
  auto* box = new TBox(Form, Form);
  box->SetBounds(10, 10, 100, 60);
  auto* spot = new TSpot(Form, Form);
  spot->SetBounds(150, 10, 40, 40);
  auto* spotMenu = new TPopupMenu(Form);
  Add(spotMenu->Items(), "Spot item");
  Add(Menu->Items(), "Box item");
  box->SetPopupMenu(Menu);
  spot->SetPopupMenu(spotMenu);
  Pump();

  TPoint shownAt;
  // record notes where the root window appeared and clicks its first item, which closes the menu
  // and logs the caption.
  auto record = [&] {
    shownAt = GetWindowRect(Presenter.LevelWindow(0)).TopLeft();
    Display.Click(ItemPoint(0, 0));
  };
  const TPoint boxPoint = box->ClientToScreen({30, 20});
  Script({record});
  Display.Click(boxPoint, TMouseButton::Right);
  Pump();
  // The menu's top-left is the pressed point, and PopupComponent names the control that asked for
  // it.
  EXPECT_EQ(shownAt, boxPoint);
  EXPECT_EQ(Menu->PopupComponent(), box);

  const TPoint spotPoint = spot->ClientToScreen({5, 5});
  Script({record});
  Display.Click(spotPoint, TMouseButton::Right);
  Pump();
  EXPECT_EQ(shownAt, spotPoint);
  EXPECT_EQ(spotMenu->PopupComponent(), spot);
  EXPECT_EQ(Clicks, (std::vector<std::string>{"Box item", "Spot item"}));

  // From the keyboard: at the control's centre.
  box->SetFocus();
  Pump();
  Script({record});
  Display.KeyPress(VK_APPS);
  Pump();
  // The box is 100 by 60, so its client centre is (50, 30).
  EXPECT_EQ(shownAt, box->ClientToScreen({50, 30}));

  // Without AutoPopup nothing shows.
  Menu->SetAutoPopup(false);
  Presenter.OnIdle = [this] {
    ADD_FAILURE() << "shown";
    Presenter.Cancel();
  };
  Display.Click(boxPoint, TMouseButton::Right);
  Pump();
  // There are still three clicks, from the two right clicks and the menu key; the right click with
  // AutoPopup off added none.
  EXPECT_EQ(Clicks.size(), 3u);

  delete box;
  // Freeing the control clears the menu's PopupComponent.
  EXPECT_EQ(Menu->PopupComponent(), nullptr);
}

TEST_F(Menus, AControlWithoutAMenuLeavesTheRequestToItsParent)
{
  auto* panel = new TBox(Form, Form);
  panel->SetBounds(10, 10, 200, 150);
  // inner sits inside panel and has no popup menu of its own.
  auto* inner = new TBox(Form, panel);
  inner->SetBounds(10, 10, 50, 50);
  Add(Menu->Items(), "Panel item");
  panel->SetPopupMenu(Menu);
  Pump();

  TPoint shownAt;
  Script({[&] {
    shownAt = GetWindowRect(Presenter.LevelWindow(0)).TopLeft();
    Display.KeyPress(VK_ESCAPE);
  }});
  const TPoint point = inner->ClientToScreen({5, 5});
  Display.Click(point, TMouseButton::Right);
  Pump();
  EXPECT_EQ(shownAt, point);
  // The menu shows at the press inside inner, but the recorded component is panel, whose menu it
  // is.
  EXPECT_EQ(Menu->PopupComponent(), panel);

  // Shift+F10 asks from the keyboard: the menu of the parent shows at the
  // parent's centre.
  inner->SetFocus();
  Pump();
  Script({[&] {
    shownAt = GetWindowRect(Presenter.LevelWindow(0)).TopLeft();
    Display.KeyPress(VK_ESCAPE);
  }});
  Display.KeyDown(VK_SHIFT);
  Display.KeyPress(VK_F10);
  Display.KeyUp(VK_SHIFT);
  Pump();
  // The panel is 200 by 150, so its client centre is (100, 75).
  EXPECT_EQ(shownAt, panel->ClientToScreen({100, 75}));
}

}  // namespace
