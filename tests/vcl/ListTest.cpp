/*
 * Tests the list box, combo box, colour box and font box controls by driving them through a
 * simulated display and checking selection, scrolling, drop-down placement, events and parent
 * notifications. Each test first calls MakeForm, because MakeList and MakeCombo use Form as owner
 * and parent, then adds controls, and usually calls ShowForm before sending input. Input goes
 * through Display (presses, moves, keys, wheel, clock advances), and Pump processes the resulting
 * messages before the assertions. Events are counted by lambdas set on the controls, and
 * WM_COMMAND codes are counted through the form's Notifications.
 */
#include "VclTest.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "vcl/ListCtrls.h"

namespace {

// A borderless form at (100, 100) that records the notifications its
// children send it.
class TListForm : public TForm {
public:
  explicit TListForm(TComponent* owner) : TForm(owner)
  {
    // With no border the client origin equals the window origin, so a child at (10, 10) sits at
    // screen (110, 110); later tests build expected screen points from that.
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetBounds(100, 100, 300, 300);
    FinishCreate();
  }

  // Holds the notification code from the high word of each WM_COMMAND, in arrival order with
  // duplicates. It is never cleared, so counts add up over a whole test.
  std::vector<int> Notifications;

protected:
  void WndProc(TMessage& message) override
  {
    if (message.Msg == WM_COMMAND)
      Notifications.push_back(HIWORD(message.WParam));
    // The message is still passed on after it is recorded, so the form's own handling is
    // unchanged.
    TForm::WndProc(message);
  }
};

class Lists : public VclTest {
protected:
  TListForm* MakeForm()
  {
    // Form must be set before MakeList or MakeCombo, which dereference it.
    Form = App->CreateForm<TListForm>();
    return Form;
  }

  void ShowForm()
  {
    Form->Show();
    // Pumping lets the show and paint messages run before a test inspects the controls.
    Pump();
  }

  // A list box of 60 x 100 at (10, 10) with rows 10 pixels high.
  TListBox* MakeList(int items)
  {
    auto* list = new TListBox(Form);
    list->SetParent(Form);
    list->SetBounds(10, 10, 60, 100);
    // Row r covers client y from 10r to 10r + 9, so a point at y 25 falls in row 2.
    list->SetItemHeight(10);
    for (int i = 0; i < items; ++i)
      list->Items().Add("Item " + std::to_string(i));
    return list;
  }

  // A combo box of 120 x 21 at (10, top) with rows 10 pixels high.
  TComboBox* MakeCombo(const std::vector<std::string>& items, int top = 10)
  {
    auto* combo = new TComboBox(Form);
    combo->SetParent(Form);
    combo->SetBounds(10, top, 120, 21);
    combo->SetItemHeight(10);
    for (const std::string& item : items)
      combo->Items().Add(item);
    return combo;
  }

  // The screen point in the middle of row `row` of the open list.
  TPoint ListRow(TComboBox& combo, int row)
  {
    // Rows are counted from the first visible row, not from item 0. For example, with TopIndex 3,
    // row 0 gives (20, 5), which lands on item 3.
    return combo.ListBox().ClientToScreen({20, row * 10 + 5});
  }

  TListForm* Form = nullptr;
};

// ---------------------------------------------------------------------------
// The list box

TEST_F(Lists, ItemChangesKeepTheSelectionOnItsItem)
{
  MakeForm();
  TListBox* list = MakeList(4);
  list->SetItemIndex(2);
  // Inserting before the selected item moves the selection from 2 to 3 so that it stays on the
  // same text. Deleting after it leaves it alone, and deleting the selected item clears it.
  list->Items().Insert(0, "First");
  EXPECT_EQ(list->ItemIndex(), 3);
  list->Items().Delete(0);
  EXPECT_EQ(list->ItemIndex(), 2);
  list->Items().Delete(3);
  EXPECT_EQ(list->ItemIndex(), 2);
  list->Items().Delete(2);
  EXPECT_EQ(list->ItemIndex(), -1);
  list->SetItemIndex(1);
  list->Items().Clear();
  EXPECT_EQ(list->ItemIndex(), -1);
  EXPECT_EQ(list->Items().Count(), 0);

  // Lines split on both "\r\n" and "\n", and Text joins them with "\r\n" after every line,
  // including the last. IndexOf ignores case, so "B" finds "b".
  list->Items().SetText("a\r\nb\nc");
  EXPECT_EQ(list->Items().Count(), 3);
  EXPECT_EQ(list->Items().IndexOf("B"), 1);
  EXPECT_EQ(list->Items().Text(), "a\r\nb\r\nc\r\n");
  int object = 0;
  list->Items().SetObjects(1, &object);
  EXPECT_EQ(list->Items().Objects(1), &object);
  // The object pointer is the same value that LB_GETITEMDATA returns for the row.
  EXPECT_EQ(list->Perform(LB_GETITEMDATA, 1), reinterpret_cast<LRESULT>(&object));
}

TEST_F(Lists, BadIndexesRaiseListErrors)
{
  MakeForm();
  TListBox* list = MakeList(2);
  EXPECT_THROW(list->SetItemIndex(2), EListError);
  EXPECT_THROW(list->SetItemIndex(-2), EListError);
  EXPECT_THROW(list->Items().Delete(2), EListError);
  // Insert accepts positions 0 to Count, so with 2 items position 3 is the first bad one.
  EXPECT_THROW(list->Items().Insert(3, "x"), EListError);
  EXPECT_THROW((void)list->Items()[-1], EListError);
  try {
    list->SetItemIndex(5);
  } catch (const EListError& e) {
    // The message carries the rejected index.
    EXPECT_STREQ(e.what(), "List index out of bounds (5)");
  }
  list->SetSorted(true);
  // Once the list is sorted, placing an item at a position or overwriting it throws.
  EXPECT_THROW(list->Items().Insert(0, "x"), EListError);
  EXPECT_THROW(list->Items().SetStrings(0, "x"), EListError);
}

TEST_F(Lists, SortedListsSortWithoutRegardToCaseAndKeepTheSelection)
{
  MakeForm();
  // The list is never given a parent, so these checks run on the items alone.
  auto* list = new TListBox(Form);
  for (const char* text : {"pear", "Apple", "fig", "banana"})
    list->Items().Add(text);
  list->SetItemIndex(2);  // "fig"
  list->SetSorted(true);
  EXPECT_EQ(list->Items().Text(), "Apple\r\nbanana\r\nfig\r\npear\r\n");
  // The selection follows "fig" from its old index 2 to its sorted index 2.
  EXPECT_EQ(list->ItemIndex(), 2);
  // "Cherry" sorts between banana and fig without regard to case, so fig moves to 3. "apple" then
  // goes at 1, after the equal "Apple", and fig moves to 4.
  EXPECT_EQ(list->Items().Add("Cherry"), 2);
  EXPECT_EQ(list->Items().Add("apple"), 1);  // after the equal one
  EXPECT_EQ(list->ItemIndex(), 4);
}

TEST_F(Lists, NativeMessagesWorkOnTheItems)
{
  MakeForm();
  TListBox* list = MakeList(0);
  EXPECT_EQ(list->Perform(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("alpha")), 0);
  EXPECT_EQ(list->Perform(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("beta")), 1);
  // Inserting at 0 moves "beta" to index 2. LB_GETTEXT returns the copied length, 4.
  EXPECT_EQ(list->Perform(LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("gamma")), 0);
  EXPECT_EQ(list->Perform(LB_GETCOUNT), 3);
  char buffer[16] = {};
  EXPECT_EQ(list->Perform(LB_GETTEXT, 2, reinterpret_cast<LPARAM>(buffer)), 4);
  EXPECT_STREQ(buffer, "beta");
  // LB_FINDSTRING matches a prefix without regard to case, so "AL" finds "alpha" at 1.
  // LB_FINDSTRINGEXACT needs the whole string, so "al" finds nothing.
  EXPECT_EQ(list->Perform(LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("AL")), 1);
  EXPECT_EQ(list->Perform(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("al")), LB_ERR);
  EXPECT_EQ(list->Perform(LB_SETCURSEL, 1), 1);
  EXPECT_EQ(list->ItemIndex(), 1);
  // An out-of-range LB_SETCURSEL returns LB_ERR and also clears the selection, as the following -1
  // shows.
  EXPECT_EQ(list->Perform(LB_SETCURSEL, 7), LB_ERR);
  EXPECT_EQ(list->Perform(LB_GETCURSEL), -1);
  // LB_DELETESTRING returns the number of items left.
  EXPECT_EQ(list->Perform(LB_DELETESTRING, 0), 2);
  EXPECT_EQ(list->Perform(LB_DELETESTRING, 5), LB_ERR);
  EXPECT_EQ(list->Perform(LB_GETITEMHEIGHT), 10);
}

// A list box that puts itself in front through WindowProc keeps the native
// behaviour of the messages it passes on.
TEST_F(Lists, ASubclassThatCallsOnKeepsNativeBehaviour)
{
  MakeForm();
  TListBox* list = MakeList(3);
  std::vector<UINT> seen;
  // The old handler is copied before WindowProc is replaced and captured by value. The new lambda
  // forwards every message through it, which is what lets the down key move the selection from 0
  // to 1.
  auto previous = list->WindowProc;
  list->WindowProc = [&seen, previous](TMessage& message) {
    if (message.Msg == LB_SETCURSEL || message.Msg == WM_KEYDOWN)
      seen.push_back(message.Msg);
    previous(message);
  };
  ShowForm();
  list->Perform(LB_SETCURSEL, 0);
  Display.KeyPress(VK_DOWN);
  Pump();
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(seen, (std::vector<UINT>{LB_SETCURSEL, WM_KEYDOWN}));
}

TEST_F(Lists, UserSelectionsClickAndNotifyTheParentButCodeDoesNot)
{
  MakeForm();
  TListBox* list = MakeList(20);
  int clicks = 0;
  int doubleClicks = 0;
  list->OnClick = [&clicks](TComponent*) { ++clicks; };
  list->OnDblClick = [&doubleClicks](TComponent*) { ++doubleClicks; };
  ShowForm();
  // A selection made in code raises no OnClick.
  list->SetItemIndex(3);
  EXPECT_EQ(clicks, 0);

  ClickOn(*list, {5, 25});  // row 2
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(clicks, 1);
  // A second click on row 2 while it is already selected counts as a double click, but it raises
  // no click because the selection does not change.
  ClickOn(*list, {5, 25});  // the same row again: no change
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(doubleClicks, 1);
  Display.Advance(1000);

  struct {
    int Key;
    int Expected;
  } keys[] = {{VK_DOWN, 3}, {VK_UP, 2}, {VK_END, 19}, {VK_PRIOR, 11}, {VK_HOME, 0}, {VK_NEXT, 8}, {VK_UP, 7}};
  for (const auto& k : keys) {
    Display.KeyPress(k.Key);
    Pump();
    EXPECT_EQ(list->ItemIndex(), k.Expected) << k.Key;
    EXPECT_GE(list->ItemIndex(), list->TopIndex());
    EXPECT_LT(list->ItemIndex(), list->TopIndex() + list->VisibleRows());
  }
  // Each of the seven keys changes the selection, so each adds a click.
  EXPECT_EQ(clicks, 1 + 7);
  Display.KeyPress(VK_HOME);
  Display.KeyPress(VK_HOME);  // no change: no click
  Pump();
  EXPECT_EQ(clicks, 9);
  const int selChanges = static_cast<int>(std::count(Form->Notifications.begin(), Form->Notifications.end(),
                                                     static_cast<int>(LBN_SELCHANGE)));
  // Nine LBN_SELCHANGE: the row-2 click, the seven keys and the first Home. The code change at the
  // start sent none.
  EXPECT_EQ(selChanges, 9);
  EXPECT_EQ(std::count(Form->Notifications.begin(), Form->Notifications.end(), static_cast<int>(LBN_DBLCLK)), 1);
}

TEST_F(Lists, DraggingTheSelectionPastTheBottomScrolls)
{
  MakeForm();
  TListBox* list = MakeList(20);
  int clicks = 0;
  list->OnClick = [&clicks](TComponent*) { ++clicks; };
  ShowForm();
  Display.Press(list->ClientToScreen({5, 5}));
  Pump();
  // Dragging below the 96-pixel client selects and scrolls. At the end, rows 2 to 10 are shown
  // with the selection on the last of them, and the drag raises a single click.
  Display.MoveMouse(list->ClientToScreen({5, 150}));
  Pump();
  Display.MoveMouse(list->ClientToScreen({5, 151}));
  Pump();
  Display.Release(list->ClientToScreen({5, 151}));
  Pump();
  EXPECT_EQ(list->ItemIndex(), 10);
  EXPECT_EQ(list->TopIndex(), 2);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Lists, TypedLettersFindItemsAndQuickTypingExtendsTheSearch)
{
  MakeForm();
  auto* list = new TListBox(Form);
  list->SetParent(Form);
  for (const char* text : {"Arial", "Courier", "Roman", "Arvo", "Rockwell"})
    list->Items().Add(text);
  ShowForm();
  // The first "r" finds the first item starting with R, Roman. After a 500 ms pause, a new "r"
  // searches on from the selection and finds Rockwell.
  Display.Type("r");
  Pump();
  EXPECT_EQ(list->ItemIndex(), 2);  // Roman
  Display.Advance(500);
  Display.Type("r");
  Pump();
  EXPECT_EQ(list->ItemIndex(), 4);  // Rockwell, the next one with R
  Display.Advance(500);
  Display.Type("a");
  Display.Advance(100);
  Display.Type("r");
  Display.Advance(100);
  Display.Type("v");
  Pump();
  // Letters 100 ms apart build the string "arv", which is searched from the first item, so Arial
  // is passed over for Arvo.
  EXPECT_EQ(list->ItemIndex(), 3);  // "arv" from the first item
  Display.Advance(500);
  Display.Type("x");
  Pump();
  // A letter that starts no item leaves the selection where it was.
  EXPECT_EQ(list->ItemIndex(), 3);
}

TEST_F(Lists, TheScrollBarShowsOnlyWhenTheItemsDoNotFit)
{
  MakeForm();
  TListBox* list = MakeList(9);
  ShowForm();
  // 100 high with a 2-pixel sunken border: 96 pixels hold 9 rows.
  EXPECT_FALSE(list->ScrollBarShown());
  // The client width is 60 less 4 for the border, which is 56.
  EXPECT_EQ(list->ClientRect(), (TRect{0, 0, 56, 96}));
  list->Items().Add("Item 9");
  list->Items().Add("Item 10");
  EXPECT_TRUE(list->ScrollBarShown());
  // With 11 rows the bar appears and takes 16 pixels of the width. MaxTopIndex is 11 items less 9
  // visible rows, which is 2.
  EXPECT_EQ(list->ClientRect(), (TRect{0, 0, 40, 96}));
  EXPECT_EQ(list->MaxTopIndex(), 2);
  list->Items().Delete(10);
  list->Items().Delete(9);
  EXPECT_FALSE(list->ScrollBarShown());
  EXPECT_EQ(list->ClientWidth(), 56);
}

TEST_F(Lists, TheScrollBarWheelAndScrollMessagesMoveTheTopIndex)
{
  MakeForm();
  TListBox* list = MakeList(30);
  ShowForm();
  ASSERT_TRUE(list->ScrollBarShown());
  // 30 items less 9 visible rows gives a MaxTopIndex of 21.
  EXPECT_EQ(list->MaxTopIndex(), 21);
  const TPoint origin = list->ClientToScreen({0, 0});
  // x 48 falls in the bar beside the 40-pixel client. y 90 hits its down arrow and y 4 its up
  // arrow.
  const TPoint downArrow{origin.X + 48, origin.Y + 90};
  const TPoint upArrow{origin.X + 48, origin.Y + 4};
  Display.Click(downArrow);
  Pump();
  EXPECT_EQ(list->TopIndex(), 1);
  Display.Click(upArrow);
  // The second up click stops at 0.
  Display.Click(upArrow);
  Pump();
  EXPECT_EQ(list->TopIndex(), 0);
  // The track below the thumb pages down.
  Display.Click({origin.X + 48, origin.Y + 70});
  Pump();
  // Paging adds 8, the same page size the keys use.
  EXPECT_EQ(list->TopIndex(), 8);

  Display.Wheel(-120, list->ClientToScreen({5, 5}));
  Pump();
  // One -120 notch scrolls 3 rows, from 8 to 11. Ten notches would go past 21 and are clamped to
  // it.
  EXPECT_EQ(list->TopIndex(), 11);
  Display.Wheel(-1200, list->ClientToScreen({5, 5}));
  Pump();
  EXPECT_EQ(list->TopIndex(), 21);

  // SB_THUMBPOSITION carries the new top index in the high word.
  list->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 4));
  EXPECT_EQ(list->TopIndex(), 4);
  list->Perform(WM_VSCROLL, SB_TOP);
  EXPECT_EQ(list->TopIndex(), 0);
  list->Perform(WM_VSCROLL, SB_BOTTOM);
  EXPECT_EQ(list->TopIndex(), 21);
}

TEST_F(Lists, HoldingAnArrowRepeatsAfterADelay)
{
  MakeForm();
  TListBox* list = MakeList(30);
  ShowForm();
  const TPoint downArrow = list->ClientToScreen({48, 90});
  Display.Press(downArrow);
  Pump();
  // The first step happens on the press itself. The repeat starts only after 500 ms (499 is not
  // enough) and then steps every 50 ms, so three more intervals reach 5.
  EXPECT_EQ(list->TopIndex(), 1);
  Display.Advance(499);
  Pump();
  EXPECT_EQ(list->TopIndex(), 1);
  Display.Advance(1);
  Pump();
  EXPECT_EQ(list->TopIndex(), 2);
  for (int i = 0; i < 3; ++i) {
    Display.Advance(50);
    Pump();
  }
  EXPECT_EQ(list->TopIndex(), 5);
  Display.Release(downArrow);
  Pump();
  Display.Advance(500);
  Pump();
  EXPECT_EQ(list->TopIndex(), 5);
  // Release ends the repeat and gives up the mouse capture.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Lists, DraggingTheThumbScrollsInProportion)
{
  MakeForm();
  TListBox* list = MakeList(30);
  ShowForm();
  const TPoint origin = list->ClientToScreen({0, 0});
  // The thumb starts at the top of the track, just below the up arrow.
  Display.Press({origin.X + 48, origin.Y + 20});
  Pump();
  // Dragging the thumb far past the track clamps to the maximum of 21. Dragging it back to the
  // start returns to 0, and dragging the thumb never selects an item.
  Display.MoveMouse({origin.X + 48, origin.Y + 400});
  Pump();
  EXPECT_EQ(list->TopIndex(), 21);
  Display.MoveMouse({origin.X + 48, origin.Y + 20});
  Pump();
  EXPECT_EQ(list->TopIndex(), 0);
  Display.Release({origin.X + 48, origin.Y + 20});
  Pump();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(list->ItemIndex(), -1);
}

TEST_F(Lists, OwnerDrawnListsDrawEveryVisibleRow)
{
  MakeForm();
  TListBox* list = MakeList(20);
  list->SetStyle(TListBoxStyle::lbOwnerDrawFixed);
  std::map<int, TOwnerDrawState> drawn;
  list->OnDrawItem = [&drawn, list](TWinControl* control, int index, const TRect& rect, TOwnerDrawState state) {
    EXPECT_EQ(control, list);
    EXPECT_EQ(rect, list->ItemRect(index));
    // Only the odSelected bit of the state is recorded, so other state flags do not affect the
    // comparisons.
    drawn[index] = state & odSelected;
    list->Canvas().FillRect(rect);
  };
  // Selecting 12 before showing scrolls it into view as the last whole row, which puts the top at
  // 4. Nine rows take 90 of the 96 pixels, and the remaining 6 show part of row 13.
  list->SetItemIndex(12);
  ShowForm();
  // Nine whole rows ending with the selected one, and part of the next.
  ASSERT_EQ(drawn.size(), 10u);
  EXPECT_EQ(drawn.begin()->first, 4);
  EXPECT_EQ(drawn.rbegin()->first, 13);
  EXPECT_EQ(drawn[12], static_cast<TOwnerDrawState>(odSelected));
  EXPECT_EQ(drawn[13], 0u);
}

// ---------------------------------------------------------------------------
// The combo box

TEST_F(Lists, ComboTextFollowsTheSelectionAndChangesFireWhenTheTextChanges)
{
  MakeForm();
  TComboBox* combo = MakeCombo({"One", "Two", "Three"});
  std::vector<std::string> changes;
  // OnChange fires only when the text actually changes. SetText changes fire no event here, so the
  // expected log holds only "Two" and the later "One".
  combo->OnChange = [&changes, combo](TComponent*) { changes.push_back(combo->Text()); };
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Text(), "");
  combo->SetItemIndex(1);
  EXPECT_EQ(combo->Text(), "Two");
  combo->SetItemIndex(1);  // the same text: no change
  // Text names an item without regard to case and takes its spelling.
  combo->SetText("three");
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(combo->Text(), "Three");
  // A text no item has is kept, with nothing selected.
  combo->SetText("none of them");
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Text(), "none of them");
  // -1 and removing the selected item leave the text alone.
  combo->SetItemIndex(0);
  combo->SetItemIndex(-1);
  EXPECT_EQ(combo->Text(), "One");
  // The text is already "One", so this fires no change.
  combo->SetItemIndex(0);
  combo->Items().Delete(0);
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Text(), "One");
  // Clearing the items leaves the kept text as well.
  combo->Items().Clear();
  EXPECT_EQ(combo->Text(), "One");
  EXPECT_THROW(combo->SetItemIndex(0), EListError);
  EXPECT_EQ(changes, (std::vector<std::string>{"Two", "One"}));

  combo->Items().Add("Two");
  combo->Items().Add("Three");
  // After the clear and the two Adds, index 1 is "Three", whose length is 5. CB_ADDSTRING on the
  // unsorted list appends at 2.
  EXPECT_EQ(combo->Perform(CB_SETCURSEL, 1), 1);
  EXPECT_EQ(combo->Perform(CB_GETCURSEL), 1);
  EXPECT_EQ(combo->Perform(CB_GETLBTEXTLEN, 1), 5);
  EXPECT_EQ(combo->Perform(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Four")), 2);
  // A failed CB_SETCURSEL leaves the text it had.
  EXPECT_EQ(combo->Perform(CB_SETCURSEL, 9), CB_ERR);
  EXPECT_EQ(combo->Text(), "Three");
}

TEST_F(Lists, ComboSortedItems)
{
  MakeForm();
  TComboBox* combo = MakeCombo({"delta", "Alpha", "charlie"});
  combo->SetItemIndex(0);
  // Sorting moves "delta" to index 2, and the field text stays on it. The later "bravo" sorts to
  // 1.
  combo->SetSorted(true);
  EXPECT_EQ(combo->Items().Text(), "Alpha\r\ncharlie\r\ndelta\r\n");
  EXPECT_EQ(combo->Text(), "delta");
  combo->Items().Add("bravo");
  EXPECT_EQ(combo->Items()[1], "bravo");
  EXPECT_EQ(combo->Text(), "delta");
}

TEST_F(Lists, ClickingOpensTheListBelowAndPickingAnItemChangesOnce)
{
  MakeForm();
  TComboBox* combo = MakeCombo({"One", "Two", "Three", "Four", "Five"});
  combo->SetItemIndex(0);
  std::vector<std::string> log;
  combo->OnChange = [&log, combo](TComponent*) { log.push_back("change " + combo->Text()); };
  combo->OnClick = [&log](TComponent*) { log.push_back("click"); };
  combo->OnCloseUp = [&log](TComponent*) { log.push_back("closeup"); };
  ShowForm();
  HWND formHandle = Form->Handle();

  ClickOn(*combo, {60, 10});
  ASSERT_TRUE(combo->DroppedDown());
  HWND list = combo->ListBox().Handle();
  EXPECT_TRUE(Display.IsShown(list));
  EXPECT_TRUE(Display.NativeInfo(list).Popup);
  // Five rows of 10 pixels and a one-pixel frame, at the field's bottom-left corner.
  EXPECT_EQ(GetWindowRect(list), (Bounds(110, 131, 120, 52)));
  EXPECT_FALSE(combo->ListBox().ScrollBarShown());
  // Opening the list leaves the form as the active window and the combo focused.
  EXPECT_EQ(GetActiveWindow(), formHandle);
  EXPECT_TRUE(combo->Focused());

  Display.MoveMouse(ListRow(*combo, 2));
  Pump();
  EXPECT_EQ(combo->ListBox().ItemIndex(), 2);
  EXPECT_EQ(combo->ItemIndex(), 0);  // the field keeps its item while the list is open
  Display.Click(ListRow(*combo, 2));
  Pump();
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_FALSE(Display.IsShown(list));
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(GetActiveWindow(), formHandle);
  EXPECT_TRUE(Form->Active());
  // A pick raises click, then change, then close-up, in that order.
  EXPECT_EQ(log, (std::vector<std::string>{"click", "change Three", "closeup"}));

  // Picking the same item again clicks without a change.
  log.clear();
  ClickOn(*combo, {60, 10});
  Display.Click(ListRow(*combo, 2));
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"click", "closeup"}));
  // After both picks there is one CBN_SELCHANGE but two CBN_DROPDOWN.
  EXPECT_EQ(std::count(Form->Notifications.begin(), Form->Notifications.end(), static_cast<int>(CBN_SELCHANGE)), 1);
  EXPECT_EQ(std::count(Form->Notifications.begin(), Form->Notifications.end(), static_cast<int>(CBN_DROPDOWN)), 2);
}

TEST_F(Lists, PressingOnTheFieldAndReleasingOnAnItemPicksIt)
{
  MakeForm();
  TComboBox* combo = MakeCombo({"One", "Two", "Three"});
  ShowForm();
  // The button is not released before the move, so the press, move and release form one gesture
  // that picks on release.
  Display.Press(combo->ClientToScreen({60, 10}));
  Pump();
  ASSERT_TRUE(combo->DroppedDown());
  Display.MoveMouse(ListRow(*combo, 1));
  Pump();
  Display.Release(ListRow(*combo, 1));
  Pump();
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->Text(), "Two");
}

TEST_F(Lists, DraggingBelowTheOpenListMovesTheHighlightEvery25Ms)
{
  MakeForm();
  std::vector<std::string> items;
  for (int i = 0; i < 20; ++i)
    items.push_back("Item " + std::to_string(i));
  TComboBox* combo = MakeCombo(items);
  ShowForm();
  Display.Press(combo->ClientToScreen({60, 10}));
  Pump();
  Display.MoveMouse(ListRow(*combo, 6));
  Pump();
  EXPECT_EQ(combo->ListBox().ItemIndex(), 6);
  const TPoint below = combo->ListBox().ClientToScreen({20, 100});
  Display.MoveMouse(below);
  Pump();
  // The client shows 8 rows, 80 pixels. Moving below it steps the highlight to 7 at once, and each
  // 25 ms adds one more, so three steps reach 10 with rows 3 to 10 shown.
  EXPECT_EQ(combo->ListBox().ItemIndex(), 7);
  for (int i = 0; i < 3; ++i) {
    Display.Advance(25);
    Pump();
  }
  EXPECT_EQ(combo->ListBox().ItemIndex(), 10);
  EXPECT_EQ(combo->ListBox().TopIndex(), 3);
  // Releasing outside the list after it was entered closes it without a choice.
  Display.Release(below);
  Pump();
  EXPECT_FALSE(combo->DroppedDown());
  // Nothing was chosen before, so the combo stays at -1. Once the list is closed, further time
  // does not move its highlight.
  EXPECT_EQ(combo->ItemIndex(), -1);
  Display.Advance(100);
  Pump();
  EXPECT_EQ(combo->ListBox().ItemIndex(), -1);
}

TEST_F(Lists, TheListClosesWithoutAChoiceOnOutsideClicksEscapeAndTheField)
{
  MakeForm();
  TComboBox* combo = MakeCombo({"One", "Two", "Three"});
  combo->SetItemIndex(1);
  int changes = 0;
  int closeUps = 0;
  combo->OnChange = [&changes](TComponent*) { ++changes; };
  combo->OnCloseUp = [&closeUps](TComponent*) { ++closeUps; };
  ShowForm();
  // Each round opens the list and moves the highlight to row 0, away from the selected item 1, so
  // that a close without a choice can be told apart from a pick.
  auto openAndHover = [&] {
    ClickOn(*combo, {60, 10});
    ASSERT_TRUE(combo->DroppedDown());
    Display.MoveMouse(ListRow(*combo, 0));
    Pump();
    ASSERT_EQ(combo->ListBox().ItemIndex(), 0);
  };
  openAndHover();
  // The form spans 100 to 400 on both axes, so (600, 600) is outside it.
  Display.Click({600, 600});  // outside every window of the program
  Pump();
  EXPECT_FALSE(combo->DroppedDown());
  openAndHover();
  Display.Click({250, 250});  // on the form
  Pump();
  EXPECT_FALSE(combo->DroppedDown());
  openAndHover();
  Display.KeyPress(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(combo->DroppedDown());
  openAndHover();
  // x 110 of the 120-pixel field is on the button.
  ClickOn(*combo, {110, 10});  // the button again
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex(), 1);
  // After closing without a choice, the list's highlight is back on the combo's item.
  EXPECT_EQ(combo->ListBox().ItemIndex(), 1);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(closeUps, 4);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Lists, KeysOnTheClosedFieldChooseItemsAndOpenTheList)
{
  MakeForm();
  std::vector<std::string> items;
  for (int i = 0; i < 20; ++i)
    items.push_back("Item " + std::to_string(i));
  TComboBox* combo = MakeCombo(items);
  int changes = 0;
  combo->OnChange = [&changes](TComponent*) { ++changes; };
  ShowForm();
  struct {
    int Key;
    int Expected;
  } keys[] = {{VK_DOWN, 0}, {VK_DOWN, 1}, {VK_RIGHT, 2}, {VK_UP, 1}, {VK_LEFT, 0}, {VK_UP, 0},
              {VK_NEXT, 7}, {VK_END, 19}, {VK_DOWN, 19}, {VK_PRIOR, 12}, {VK_HOME, 0}};
  for (const auto& k : keys) {
    Display.KeyPress(k.Key);
    Pump();
    EXPECT_EQ(combo->ItemIndex(), k.Expected) << k.Key;
  }
  EXPECT_EQ(changes, 9);

  Display.KeyPress(VK_F4);
  Pump();
  ASSERT_TRUE(combo->DroppedDown());
  // While the list is open, the arrows move only the highlight, so the field stays at 0 until
  // Return picks item 2.
  Display.KeyPress(VK_DOWN);
  Display.KeyPress(VK_DOWN);
  Pump();
  EXPECT_EQ(combo->ItemIndex(), 0);
  Display.KeyPress(VK_RETURN);
  Pump();
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(changes, 10);

  // Alt+Down also opens the list.
  Display.KeyDown(VK_MENU);
  Display.KeyPress(VK_DOWN);
  Display.KeyUp(VK_MENU);
  Pump();
  EXPECT_TRUE(combo->DroppedDown());
  Display.KeyPress(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(combo->DroppedDown());

  // Typing a letter searches on from item 2 and finds the next item starting with "i", which is 3.
  Display.Type("i");
  Pump();
  EXPECT_EQ(combo->ItemIndex(), 3);
  EXPECT_EQ(changes, 11);
}

TEST_F(Lists, TheWheelStepsThroughTheItemsOfTheClosedField)
{
  MakeForm();
  TComboBox* combo = MakeCombo({"One", "Two", "Three"});
  combo->SetItemIndex(0);
  int changes = 0;
  combo->OnChange = [&changes](TComponent*) { ++changes; };
  ShowForm();
  const TPoint over = combo->ClientToScreen({20, 10});
  Display.Wheel(-120, over);
  Pump();
  EXPECT_EQ(combo->ItemIndex(), 1);
  Display.Wheel(120, over);
  // The second upward notch finds the field already at 0 and raises no change.
  Display.Wheel(120, over);
  Pump();
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_EQ(changes, 2);
}

TEST_F(Lists, ALongListShowsDropDownCountRowsWithAScrollBar)
{
  MakeForm();
  std::vector<std::string> items;
  for (int i = 0; i < 12; ++i)
    items.push_back("Item " + std::to_string(i));
  TComboBox* combo = MakeCombo(items);
  combo->SetItemIndex(10);
  ShowForm();
  combo->SetDroppedDown(true);
  Pump();
  TCustomListBox& list = combo->ListBox();
  // Eight rows of 10 pixels plus the frame give a height of 82.
  EXPECT_EQ(list.Height(), 8 * 10 + 2);
  EXPECT_TRUE(list.ScrollBarShown());
  // Item 10 cannot be the top row, because 12 items less 8 rows caps the top index at 4.
  EXPECT_EQ(list.TopIndex(), 4);  // as near the top as the selected item can be
  EXPECT_EQ(list.ItemIndex(), 10);
  combo->SetDropDownCount(0);  // ignored
  EXPECT_EQ(combo->DropDownCount(), 8);
  combo->SetDroppedDown(false);
  EXPECT_FALSE(Display.IsShown(list.Handle()));
}

TEST_F(Lists, TheOpenListsScrollBarWorksWhileTheComboHoldsTheMouse)
{
  MakeForm();
  std::vector<std::string> items;
  for (int i = 0; i < 20; ++i)
    items.push_back("Item " + std::to_string(i));
  TComboBox* combo = MakeCombo(items);
  ShowForm();
  ClickOn(*combo, {60, 10});
  TCustomListBox& list = combo->ListBox();
  ASSERT_TRUE(list.ScrollBarShown());
  // The list's client is 102 x 80 inside a one-pixel frame; the bar is beside it.
  const TPoint downArrow = list.ClientToScreen({110, 75});
  Display.Press(downArrow);
  Pump();
  EXPECT_EQ(list.TopIndex(), 1);
  Display.Advance(500);
  Pump();
  Display.Advance(50);
  Pump();
  // The press scrolls 1, the 500 ms delay adds 1 and one 50 ms repeat adds another, for a top
  // index of 3.
  EXPECT_EQ(list.TopIndex(), 3);
  Display.Release(downArrow);
  Pump();
  Display.Advance(500);
  Pump();
  EXPECT_EQ(list.TopIndex(), 3);
  EXPECT_TRUE(combo->DroppedDown());
  // Scrolling with the bar keeps the list open and highlights nothing.
  EXPECT_EQ(list.ItemIndex(), -1);
  Display.Click(ListRow(*combo, 0));
  Pump();
  EXPECT_EQ(combo->Text(), "Item 3");
}

TEST_F(Lists, NearTheBottomOfTheWorkAreaTheListOpensAbove)
{
  MakeForm();
  // The form starts at y 680 with no border, so a combo at top 20 spans screen y 700 to 721.
  Form->SetBounds(100, 680, 300, 58);
  TComboBox* combo = MakeCombo({"One", "Two", "Three", "Four", "Five"}, 20);
  ShowForm();
  ClickOn(*combo, {60, 10});
  ASSERT_TRUE(combo->DroppedDown());
  // The field spans 700 to 721; 52 pixels of list below it would pass 738.
  EXPECT_EQ(GetWindowRect(combo->ListBox().Handle()), (Bounds(110, 700 - 52, 120, 52)));
  Display.Click(ListRow(*combo, 4));
  Pump();
  EXPECT_EQ(combo->Text(), "Five");
}

TEST_F(Lists, LosingTheFocusClosesTheList)
{
  MakeForm();
  TComboBox* combo = MakeCombo({"One", "Two"});
  auto* other = MakeCombo({"x"}, 60);
  ShowForm();
  ClickOn(*combo, {60, 10});
  ASSERT_TRUE(combo->DroppedDown());
  // Giving the focus to another control is enough to close and hide the list.
  other->SetFocus();
  Pump();
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_FALSE(Display.IsShown(combo->ListBox().Handle()));
}

// ---------------------------------------------------------------------------
// The colour box and the font box

TEST_F(Lists, TheColourBoxOffersTheNamedColoursWithBlackSelected)
{
  MakeForm();
  auto* box = new TColorBox(Form);
  ASSERT_EQ(box->Items().Count(), 50);
  EXPECT_EQ(box->ItemIndex(), 0);
  EXPECT_EQ(box->Text(), "Black");
  // The default list has 50 named colours, with Black first and selected.
  EXPECT_EQ(box->Selected(), clBlack);
  EXPECT_EQ(box->Items()[16], "Money Green");
  EXPECT_EQ(box->Items()[49], "Window Text");
  EXPECT_EQ(box->Items().IndexOf("None"), -1);
  EXPECT_EQ(box->Items().IndexOf("Default"), -1);

  box->SetStyle(cbStandardColors | cbSystemColors | cbIncludeNone);
  EXPECT_EQ(box->Items().Count(), 16 + 31);
  EXPECT_EQ(box->Selected(), clBlack);
  // With only extended colours there are 4 items and Black is not among them, so nothing is
  // selected.
  box->SetStyle(cbExtendedColors);
  EXPECT_EQ(box->Items().Count(), 4);
  EXPECT_EQ(box->ItemIndex(), -1);
}

TEST_F(Lists, TheColourBoxSelectsOnlyColoursItOffers)
{
  MakeForm();
  auto* box = new TColorBox(Form);
  box->SetSelected(clBlue);
  EXPECT_EQ(box->Text(), "Blue");
  box->SetSelected(clBtnFace);
  EXPECT_EQ(box->Text(), "Button Face");
  EXPECT_EQ(box->Selected(), clBtnFace);

  // A colour the list does not offer selects nothing and reads as no colour.
  box->SetSelected(RGB(86, 52, 18));
  EXPECT_EQ(box->ItemIndex(), -1);
  EXPECT_EQ(box->Items().Count(), 50);
  EXPECT_EQ(box->Selected(), TColorBox::NoColorSelected);
  box->SetSelected(clNone);  // not offered by default
  EXPECT_EQ(box->ItemIndex(), -1);
  // A raw value equal to clBlue selects the Blue item.
  box->SetSelected(0x00FF0000);
  EXPECT_EQ(box->Text(), "Blue");
  EXPECT_EQ(box->Selected(), clBlue);
}

TEST_F(Lists, TheColourBoxFieldShowsTheSwatch)
{
  MakeForm();
  auto* box = new TColorBox(Form);
  box->SetParent(Form);
  box->SetBounds(10, 10, 120, 21);
  box->SetSelected(clRed);
  // The list sits at top 60 under the colour box and takes the focus in the lines below.
  auto* list = MakeList(1);  // takes the focus away from the colour box
  list->SetTop(60);
  ShowForm();
  list->SetFocus();
  Pump();
  // Field at (2, 2), item inset by one, swatch two pixels further in.
  EXPECT_EQ(Display.ScreenPixel(110 + 8, 110 + 10), clRed);
  EXPECT_EQ(Display.ScreenPixel(110 + 5, 110 + 5), clBlack);  // the swatch's frame
}

TEST_F(Lists, TheFieldShowsTheKeptTextWhenNoItemIsSelected)
{
  MakeForm();
  auto* combo = MakeCombo({"one", "two"});
  combo->SetText("not an item");
  ASSERT_EQ(combo->ItemIndex(), -1);
  auto* empty = MakeCombo({}, 40);
  ShowForm();
  // Something besides the field's colour is drawn in the first field (the
  // text), nothing in the second, whose text is empty.
  auto inkIn = [this](TComboBox& box) {
    // The counted area is 76 x 13 pixels starting 4 pixels into the field. Each pixel whose colour
    // differs from the field's RGB colour counts as ink.
    const TPoint from = box.ClientToScreen({4, 4});
    const TRect field{from.X, from.Y, from.X + 76, from.Y + 13};
    int ink = 0;
    for (int y = field.Top; y < field.Bottom; ++y)
      for (int x = field.Left; x < field.Right; ++x)
        ink += Display.ScreenPixel(x, y) != ColorToRGB(box.Color()) ? 1 : 0;
    return ink;
  };
  EXPECT_GT(inkIn(*combo), 10);
  EXPECT_EQ(inkIn(*empty), 0);
}

TEST_F(Lists, TheFontBoxSelectsArialOrElseTheFirstFamily)
{
  MakeForm();
  auto* box = new TFontComboBox(Form);
  // The font box is sorted from the start.
  EXPECT_TRUE(box->Sorted());
  // Arial is an alias of an installed family, which the list names as such.
  EXPECT_EQ(box->Text(), "Arial");
  EXPECT_EQ(box->Items().Count(), static_cast<int>(ScreenFontFamilies().size()));

  box->SetFamilies({"Zeta Sans", "alpha Serif", "Mono"});
  // Families sort without regard to case, and with no Arial the first family is selected.
  EXPECT_EQ(box->Items().Text(), "alpha Serif\r\nMono\r\nZeta Sans\r\n");
  EXPECT_EQ(box->Text(), "alpha Serif");
  box->SetItemIndex(2);
  // The shown family, Zeta Sans, is still in the new list, so it stays selected. In the next list
  // it is gone, and Arial is chosen.
  box->SetFamilies({"Arial", "Zeta Sans", "Mono"});
  EXPECT_EQ(box->FontName(), "Zeta Sans");  // the shown family stays
  box->SetFamilies({"Mono", "Arial"});
  EXPECT_EQ(box->FontName(), "Arial");
  // Names match without regard to case and take the list's spelling.
  box->SetFontName("MONO");
  EXPECT_EQ(box->FontName(), "Mono");
  // A family the list does not have selects none; the field keeps its name.
  box->SetFontName("Not Installed");
  EXPECT_EQ(box->ItemIndex(), -1);
  EXPECT_EQ(box->FontName(), "Mono");
  // Emptying the list keeps the last name in the field.
  box->SetFamilies({});
  EXPECT_EQ(box->ItemIndex(), -1);
  EXPECT_EQ(box->FontName(), "Mono");
}

TEST_F(Lists, TheFontBoxListDrawsEveryFamily)
{
  MakeForm();
  auto* box = new TFontComboBox(Form);
  box->SetParent(Form);
  box->SetBounds(10, 10, 160, 21);
  // The family that is not installed still gets its own row.
  box->SetFamilies({"Arial", "No Such Family", "Courier New"});
  ShowForm();
  box->SetDroppedDown(true);
  Pump();
  EXPECT_TRUE(Display.IsShown(box->ListBox().Handle()));
  EXPECT_EQ(box->ListBox().Items().Count(), 3);
  box->SetDroppedDown(false);
}

}  // namespace
