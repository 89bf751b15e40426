/*
 * Tests the single-line edit, memo and spin edit by driving a simulated display with keys, mouse
 * buttons, the wheel and the passing of time, then checking text, selection, scroll position,
 * pixels and change events. The fixture shows a borderless form and places each control on it. Its
 * helpers pump pending messages after every action so that assertions see the settled result.
 * Control subclasses override WndProc or DoContextPopup to observe erase, paste and context-menu
 * requests. A menu presenter near the end records the offered context-menu items and picks one by
 * caption.
 */
#include "VclTest.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "gfx/FontFace.h"
#include "vcl/EditCtrls.h"
#include "vcl/Menus.h"

namespace {

// Form with no border at fixed bounds, so control positions and pixel checks are measured from a
// known place.
class TPlainForm : public TForm {
public:
  explicit TPlainForm(TComponent* owner) : TForm(owner)
  {
    // Border style and bounds are set before FinishCreate, so the form is completed with them.
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetBounds(100, 100, 400, 300);
    FinishCreate();
  }
};

class EditTest : public VclTest {
protected:
  // The base setup runs first because it provides App and Display, which the rest of this setup
  // uses. Pumping after Show lets the form settle before any control is made.
  void SetUp() override
  {
    VclTest::SetUp();
    Form = App->CreateForm<TPlainForm>();
    Form->Show();
    Pump();
  }

  // Owned by and parented to the form, at the given position with its default size. Every control
  // made here bumps Changes from OnChange, so tests can count change events without wiring them up
  // themselves.
  template <class T>
  T* Make(int left = 10, int top = 10)
  {
    auto* control = new T(Form);
    control->SetParent(Form);
    control->SetLeft(left);
    control->SetTop(top);
    control->OnChange = [this](TComponent*) { ++Changes; };
    Pump();
    return control;
  }

  // Focuses a new control and puts the caret after its initial text.
  template <class T>
  T* MakeFocused(const std::string& text = std::string())
  {
    T* control = Make<T>();
    control->SetText(text);
    control->SetFocus();
    Pump();
    // The caret is placed after focusing and pumping, so it overrides whatever focusing did to the
    // selection.
    control->SetSelStart(static_cast<int>(text.size()));
    // Zeroed last, so the change fired by SetText above is not counted by the test.
    Changes = 0;
    return control;
  }

  // Presses a key with the modifiers held.
  void Key(int key, TShiftState shift = 0)
  {
    // The modifiers nest around the key: Ctrl goes down before Shift and comes up after it. For
    // example, Key(VK_END, ssCtrl | ssShift) sends Ctrl down, Shift down, End, Shift up, Ctrl up.
    if (shift & ssCtrl)
      Display.KeyDown(VK_CONTROL);
    if (shift & ssShift)
      Display.KeyDown(VK_SHIFT);
    Display.KeyPress(key);
    if (shift & ssShift)
      Display.KeyUp(VK_SHIFT);
    if (shift & ssCtrl)
      Display.KeyUp(VK_CONTROL);
    Pump();
  }

  void Type(const std::string& text)
  {
    Display.Type(text);
    Pump();
  }

  // The screen point of a character position of a field (its left edge).
  static TPoint ScreenPosOf(TCustomEdit& edit, int index)
  {
    // EM_POSFROMCHAR packs client x and y into one result; the GET_ macros sign-extend each half.
    // Adding 2 to y moves the point off the cell's top edge into the character.
    const LRESULT packed = edit.Perform(EM_POSFROMCHAR, static_cast<WPARAM>(index));
    return edit.ClientToScreen({GET_X_LPARAM(packed), GET_Y_LPARAM(packed) + 2});
  }

  static TRect TextRect(TCustomEdit& edit)
  {
    TRect rect;
    // EM_GETRECT writes the formatting rectangle in client coordinates through the pointer passed
    // as lParam.
    edit.Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rect));
    return rect;
  }

  TForm* Form = nullptr;
  // Counts OnChange calls from every control built by Make, reset by MakeFocused.
  int Changes = 0;
};

// --- Typing and keys --------------------------------------------------------

TEST_F(EditTest, TypingInsertsAtTheCaretAndFiresOnChangeForEachCharacter)
{
  // Caret at 1 between 'a' and 'd'. Typing "bc" inserts there, giving "abcd" with the caret at 3
  // and one change per character.
  auto* edit = MakeFocused<TEdit>("ad");
  edit->SetSelStart(1);
  Type("bc");
  EXPECT_EQ(edit->Text(), "abcd");
  EXPECT_EQ(edit->SelStart(), 3);
  EXPECT_EQ(Changes, 2);
  EXPECT_TRUE(edit->Modified());

  // Backspace removes the 'c' before the caret and Delete removes the 'd' after it, leaving "ab"
  // and two more changes, 4 in all.
  Key(VK_BACK);
  Key(VK_DELETE);
  EXPECT_EQ(edit->Text(), "ab");
  EXPECT_EQ(Changes, 4);

  // Setting the text is a change too, and clears the modified flag.
  edit->SetText("new");
  EXPECT_EQ(Changes, 5);
  EXPECT_FALSE(edit->Modified());
  // Setting the text also resets the caret to the start.
  EXPECT_EQ(edit->SelStart(), 0);
  // Moving the caret is none.
  Key(VK_END);
  EXPECT_EQ(Changes, 5);
}

TEST_F(EditTest, KeysMoveAndExtendTheSelection)
{
  // One scenario: the keys pressed in order with their modifiers, then the selection expected
  // afterwards.
  struct TCase {
    const char* Name;
    std::vector<std::pair<int, TShiftState>> Keys;
    int SelStart;
    int SelLength;
  };
  // Text "one two  three", caret after "one t" (5) at the start of each case.
  const std::vector<TCase> cases = {
      {"left", {{VK_LEFT, 0}}, 4, 0},
      {"shift right twice", {{VK_RIGHT, ssShift}, {VK_RIGHT, ssShift}}, 5, 2},
      {"ctrl right to the next word", {{VK_RIGHT, ssCtrl}}, 9, 0},
      {"ctrl left to the word start", {{VK_LEFT, ssCtrl}}, 4, 0},
      {"ctrl left twice", {{VK_LEFT, ssCtrl}, {VK_LEFT, ssCtrl}}, 0, 0},
      {"shift home", {{VK_HOME, ssShift}}, 0, 5},
      {"shift end", {{VK_END, ssShift}}, 5, 9},
      {"ctrl shift end", {{VK_END, ssCtrl | ssShift}}, 5, 9},
      {"left collapses a selection to its start", {{VK_END, ssShift}, {VK_LEFT, 0}}, 5, 0},
      {"right collapses a selection to its end", {{VK_HOME, ssShift}, {VK_RIGHT, 0}}, 5, 0},
      {"ctrl a selects all", {{'A', ssCtrl}}, 0, 14},
  };
  // Positions in "one two  three": "two" starts at 4, the two blanks are at 7 and 8, and "three"
  // starts at 9. So Ctrl+Right from 5 skips both blanks to 9, and Shift+End from 5 selects the 9
  // characters up to 14.
  auto* edit = MakeFocused<TEdit>("one two  three");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts again from position 5 rather than from where the previous case left the
    // caret.
    edit->SetSelStart(5);
    for (const auto& [key, shift] : c.Keys)
      Key(key, shift);
    EXPECT_EQ(edit->SelStart(), c.SelStart);
    EXPECT_EQ(edit->SelLength(), c.SelLength);
  }
}

TEST_F(EditTest, MemoKeysMoveByLinesAndTreatALineBreakAsOneCharacter)
{
  // Positions: "abcd" 0 to 3, its CR LF 4 and 5, "xy" 6 and 7, its CR LF 8 and 9, then "longer
  // line" from 10.
  auto* memo = MakeFocused<TMemo>("abcd\r\nxy\r\nlonger line");
  memo->SetSelStart(3);
  // From column 3, Down lands past the end of the two-character line "xy", so the caret is clamped
  // to its end at 8.
  Key(VK_DOWN);  // "xy" is shorter: the caret goes to its end
  EXPECT_EQ(memo->SelStart(), 8);
  Key(VK_DOWN);
  // On the last line the remembered column 3 applies again, so only the line number is checked
  // here.
  const int onLastLine = memo->SelStart();
  EXPECT_EQ(memo->Perform(EM_LINEFROMCHAR, static_cast<WPARAM>(onLastLine)), 2);
  // The column the moves started from is kept across them.
  Key(VK_UP, ssShift);
  Key(VK_UP, ssShift);
  EXPECT_EQ(memo->SelStart(), 3);
  // Shift+Up twice returns to 3 and keeps the anchor on the last line, so the selection spans from
  // 3 to where the caret was there.
  EXPECT_EQ(memo->SelLength(), onLastLine - 3);
  Key(VK_END, ssCtrl);
  Key(VK_HOME, ssCtrl);
  EXPECT_EQ(memo->SelStart(), 0);

  memo->SetSelStart(6);  // start of "xy"
  Key(VK_LEFT);
  // Left from the start of "xy" steps over CR and LF together, from 6 to 4.
  EXPECT_EQ(memo->SelStart(), 4);
  // Delete at 4 removes the whole CR LF pair, joining the first two lines.
  Key(VK_DELETE);
  EXPECT_EQ(memo->Text(), "abcdxy\r\nlonger line");
  // Typing a CR inserts a full CR LF pair, leaving the caret after it at 6.
  Type("\r");
  EXPECT_EQ(memo->Text(), "abcd\r\nxy\r\nlonger line");
  EXPECT_EQ(memo->SelStart(), 6);
  Key(VK_BACK);
  EXPECT_EQ(memo->Text(), "abcdxy\r\nlonger line");
}

TEST_F(EditTest, EnterAndEscapeInASingleLineEditOnlyReachOnKeyPress)
{
  auto* edit = MakeFocused<TEdit>("text");
  std::string pressed;
  edit->OnKeyPress = [&pressed](TComponent*, char& key) { pressed += key; };
  Key(VK_RETURN);
  Key(VK_ESCAPE);
  Key(VK_TAB);
  EXPECT_EQ(edit->Text(), "text");
  // Enter and Escape arrive at OnKeyPress as CR and ESC; Tab does not arrive at all. None of the
  // three edits the text or fires OnChange.
  EXPECT_EQ(pressed, "\r\x1b");
  EXPECT_EQ(Changes, 0);
}

TEST_F(EditTest, MemoTakesEnterWhenItWantsReturnsAndTabWhenItWantsTabs)
{
  // With the defaults the memo takes Enter as a new line and leaves Tab alone. After the two
  // setters below the roles swap: Tab inserts a tab character and Enter inserts nothing.
  auto* memo = MakeFocused<TMemo>("a");
  Key(VK_RETURN);
  Key(VK_TAB);
  EXPECT_EQ(memo->Text(), "a\r\n");
  memo->SetWantTabs(true);
  memo->SetWantReturns(false);
  Key(VK_TAB);
  Key(VK_RETURN);
  EXPECT_EQ(memo->Text(), "a\r\n\t");
}

TEST_F(EditTest, MaxLengthLimitsWhatTheUserEntersButNotTheProgram)
{
  auto* edit = MakeFocused<TEdit>("abc");
  edit->SetMaxLength(5);
  // "abc" plus "defg" would be 7 characters, so only "de" fits within the 5.
  Type("defg");
  EXPECT_EQ(edit->Text(), "abcde");
  SetClipboardText("XYZ");
  // Pasting "XYZ" over the selected 'b' leaves room for one character, so only "X" replaces it.
  edit->SetSelStart(1);
  edit->SetSelLength(1);
  Key('V', ssCtrl);
  EXPECT_EQ(edit->Text(), "aXcde");
  // Text set by the program is not cut to the maximum length.
  edit->SetText("longer than five");
  EXPECT_EQ(edit->Text(), "longer than five");
}

TEST_F(EditTest, NoEditHoldsMoreThanItsPositionsCanCount)
{
  // A lone line feed grows to CR LF in a memo, past the limit here; the cut
  // never leaves half a line break.
  const size_t most = static_cast<size_t>(TCustomEdit::MaxTextLength);
  auto* memo = MakeFocused<TMemo>();
  // The LF would grow to CR LF, ending one character past the limit. The whole break is dropped
  // rather than keeping its CR.
  memo->SetText(std::string(most - 1, 'a') + "\n");
  EXPECT_EQ(memo->Text(), std::string(most - 1, 'a'));

  // Two characters short of the limit, so pasting "XYZ" at the end keeps only "XY" and fills the
  // field to exactly the limit.
  auto* edit = MakeFocused<TEdit>(std::string(most - 2, 'a'));
  SetClipboardText("XYZ");
  Key(VK_END);
  Key('V', ssCtrl);
  EXPECT_EQ(edit->Text().size(), most);
  EXPECT_EQ(edit->Text().substr(most - 3), "aXY");
}

// --- Mouse -------------------------------------------------------------------

TEST_F(EditTest, ClickPlacesTheCaretShiftClickAndDragExtendDoubleClickSelectsAWord)
{
  // Positions in "alpha beta gamma": "beta" is 6 to 9 and "gamma" 11 to 15.
  auto* edit = MakeFocused<TEdit>("alpha beta gamma");
  Display.Click(ScreenPosOf(*edit, 7));
  Pump();
  EXPECT_EQ(edit->SelStart(), 7);
  EXPECT_EQ(edit->SelLength(), 0);

  // Shift-click at 2 extends from the caret at 7, which stays as the anchor: start 2, length 5.
  Display.KeyDown(VK_SHIFT);
  Display.Click(ScreenPosOf(*edit, 2));
  Display.KeyUp(VK_SHIFT);
  Pump();
  EXPECT_EQ(edit->SelStart(), 2);
  EXPECT_EQ(edit->SelLength(), 5);

  // Press at 11, drag to 14 and release there: the selection covers positions 11 to 13, "gam".
  Display.Press(ScreenPosOf(*edit, 11));
  Display.MoveMouse(ScreenPosOf(*edit, 14));
  Display.Release(ScreenPosOf(*edit, 14));
  Pump();
  EXPECT_EQ(edit->SelText(), "gam");

  Display.Advance(1000);  // no double click with the earlier clicks
  Display.Click(ScreenPosOf(*edit, 8));
  // Two clicks at 8, inside "beta", make a double click that selects just that word without the
  // blank after it.
  Display.Click(ScreenPosOf(*edit, 8));
  Pump();
  EXPECT_EQ(edit->SelText(), "beta");
}

TEST_F(EditTest, DraggingBelowAMemoScrollsItWhileTheButtonIsHeld)
{
  auto* memo = MakeFocused<TMemo>();
  std::string text;
  for (int i = 0; i < 30; ++i)
    text += "line " + std::to_string(i) + "\r\n";
  memo->SetText(text);
  // Press at the first character, then drag below the client area while the button stays down.
  Display.Press(ScreenPosOf(*memo, 0));
  const TPoint below = memo->ClientToScreen({5, memo->ClientHeight() + 10});
  Display.MoveMouse(below);
  Pump();
  // Moving below the memo scrolls it at once, so the first visible line is already past 0.
  const int first = static_cast<int>(memo->Perform(EM_GETFIRSTVISIBLELINE));
  EXPECT_GT(first, 0);
  Display.Advance(100);
  Pump();
  Display.Advance(100);
  Pump();
  // While the mouse stays below, each 100 ms advance scrolls one more line.
  EXPECT_EQ(memo->Perform(EM_GETFIRSTVISIBLELINE), first + 2);
  Display.Release(below);
  Pump();
  Display.Advance(300);
  Pump();
  // After the release, further time scrolls nothing and the selection keeps its anchor at 0.
  EXPECT_EQ(memo->Perform(EM_GETFIRSTVISIBLELINE), first + 2);
  EXPECT_EQ(memo->SelStart(), 0);
  EXPECT_GT(memo->SelLength(), 0);
}

// --- Undo and clipboard ------------------------------------------------------

TEST_F(EditTest, UndoRevertsTheLastEditGroupAndAnUndoIsItselfUndone)
{
  auto* edit = MakeFocused<TEdit>("start ");
  // Fresh text from MakeFocused leaves nothing to undo.
  EXPECT_FALSE(edit->CanUndo());
  Type("abc");
  Key(VK_LEFT);
  Key(VK_RIGHT);
  // Moving the caret away and back ends the "abc" group, so "de" forms its own group.
  Type("de");  // a new group after the caret moved
  Key('Z', ssCtrl);
  EXPECT_EQ(edit->Text(), "start abc");
  // A second Ctrl+Z undoes the undo, bringing "de" back.
  Key('Z', ssCtrl);
  EXPECT_EQ(edit->Text(), "start abcde");

  Key(VK_END);
  // Three backspaces in a row form one group, so a single Undo restores all three characters.
  Key(VK_BACK);
  Key(VK_BACK);
  Key(VK_BACK);
  EXPECT_EQ(edit->Text(), "start ab");
  edit->Undo();
  EXPECT_EQ(edit->Text(), "start abcde");

  // Typing over a selection is undone in one step, selection and all.
  edit->SetSelStart(0);
  edit->SetSelLength(5);
  Type("go");
  EXPECT_EQ(edit->Text(), "go abcde");
  edit->Undo();
  EXPECT_EQ(edit->Text(), "start abcde");

  edit->ClearUndo();
  EXPECT_FALSE(edit->CanUndo());
  // With the undo history cleared, Undo leaves the text as it is.
  edit->Undo();
  EXPECT_EQ(edit->Text(), "start abcde");
  // Setting the text from the program also empties the undo history.
  edit->SetText("fresh");
  EXPECT_FALSE(edit->CanUndo());
}

TEST_F(EditTest, ClipboardKeysCutCopyAndPaste)
{
  auto* edit = MakeFocused<TEdit>("copy me");
  SetClipboardText("");
  // The clipboard is emptied first, so the copied text can only come from this copy.
  edit->SelectAll();
  Key('C', ssCtrl);
  EXPECT_EQ(GetClipboardText(), "copy me");
  // Selects "me", positions 5 and 6 of "copy me".
  edit->SetSelStart(5);
  edit->SetSelLength(2);
  Key('X', ssCtrl);
  EXPECT_EQ(GetClipboardText(), "me");
  EXPECT_EQ(edit->Text(), "copy ");
  Key(VK_HOME);
  // Pasted at the start, in front of the remaining "copy ".
  Key('V', ssCtrl);
  EXPECT_EQ(edit->Text(), "mecopy ");

  // The classic keys do the same.
  edit->SetSelStart(2);
  edit->SetSelLength(4);
  // Ctrl+Insert copies, Shift+Delete cuts and Shift+Insert pastes at the caret, which the cut left
  // at 2.
  Key(VK_INSERT, ssCtrl);
  EXPECT_EQ(GetClipboardText(), "copy");
  Key(VK_DELETE, ssShift);
  EXPECT_EQ(edit->Text(), "me ");
  Key(VK_INSERT, ssShift);
  EXPECT_EQ(edit->Text(), "mecopy ");

  // A single-line field takes the first line of what is pasted, a memo all
  // of it with CR LF line breaks.
  SetClipboardText("one\ntwo");
  edit->SelectAll();
  edit->PasteFromClipboard();
  EXPECT_EQ(edit->Text(), "one");
  auto* memo = MakeFocused<TMemo>();
  memo->PasteFromClipboard();
  EXPECT_EQ(memo->Text(), "one\r\ntwo");
}

TEST_F(EditTest, ReadOnlyIgnoresEditingButStillCopies)
{
  // Every editing attempt below, from typing to cut and paste, must leave the text and the change
  // count untouched.
  auto* memo = MakeFocused<TMemo>("keep this");
  memo->SetReadOnly(true);
  SetClipboardText("pasted");
  memo->SelectAll();
  Type("x");
  Key(VK_DELETE);
  Key(VK_BACK);
  Key(VK_RETURN);
  Key('X', ssCtrl);
  Key('V', ssCtrl);
  memo->ClearSelection();
  EXPECT_EQ(memo->Text(), "keep this");
  EXPECT_EQ(Changes, 0);
  // The whole text is still selected, so copying works despite read-only.
  Key('C', ssCtrl);
  EXPECT_EQ(GetClipboardText(), "keep this");

  memo->SetReadOnly(false);
  // Typing replaces the still-selected whole text with "x". Back in read-only mode, Undo is
  // refused and "x" stays.
  Type("x");
  memo->SetReadOnly(true);
  memo->Undo();
  EXPECT_EQ(memo->Text(), "x");
  // The program may still replace the selection.
  memo->SelectAll();
  // SetSelText still replaces the selection while the field is read-only.
  memo->SetSelText("by program");
  EXPECT_EQ(memo->Text(), "by program");
}

// --- Lines and scrolling -----------------------------------------------------

TEST_F(EditTest, MemoAnswersLineQueriesAndKeepsTheCaretInView)
{
  auto* memo = MakeFocused<TMemo>("first\nsecond\rthird");
  // A lone LF and a lone CR each become CR LF.
  EXPECT_EQ(memo->Text(), "first\r\nsecond\r\nthird");
  EXPECT_EQ(memo->Perform(EM_GETLINECOUNT), 3);
  EXPECT_EQ(memo->Perform(EM_LINEINDEX, 2), 15);
  EXPECT_EQ(memo->Perform(EM_LINEINDEX, 3), -1);
  // Position 9 lies in "second", so that line's length, 6, is returned.
  EXPECT_EQ(memo->Perform(EM_LINELENGTH, 9), 6);
  EXPECT_EQ(memo->Perform(EM_LINEFROMCHAR, 16), 2);

  memo->SetText("");
  for (int i = 0; i < 20; ++i)
    Type("x\r");
  // Twenty "x" CR LF lines plus the empty line after the last break make 21.
  EXPECT_EQ(memo->Perform(EM_GETLINECOUNT), 21);
  const int lineHeight = memo->Font().Metrics().Height;
  // Whole lines that fit in the formatting rectangle; a partial last line is not counted.
  const int visible = TextRect(*memo).Height() / lineHeight;
  // The caret sits on the last line, 20, which is the lowest line shown, so the view starts
  // visible-1 lines above it.
  EXPECT_EQ(memo->Perform(EM_GETFIRSTVISIBLELINE), 21 - visible);
  // The caret's line is the last one shown.
  const LRESULT caret = memo->Perform(EM_POSFROMCHAR, static_cast<WPARAM>(memo->SelStart()));
  EXPECT_EQ(GET_Y_LPARAM(caret), TextRect(*memo).Top + (visible - 1) * lineHeight);
  Key(VK_HOME, ssCtrl);
  EXPECT_EQ(memo->Perform(EM_GETFIRSTVISIBLELINE), 0);
  // A page down moves the view and the caret by a page.
  Key(VK_NEXT);
  EXPECT_EQ(memo->Perform(EM_GETFIRSTVISIBLELINE), visible);
  EXPECT_EQ(memo->Perform(EM_LINEFROMCHAR, static_cast<WPARAM>(memo->SelStart())), visible);
  Key(VK_PRIOR, ssShift);
  EXPECT_EQ(memo->Perform(EM_GETFIRSTVISIBLELINE), 0);
  EXPECT_EQ(memo->SelStart(), 0);
  // Shift+Page Up from the start of line visible keeps the anchor there. Each line before it holds
  // "x" and CR LF, 3 characters, so 3 × visible are selected.
  EXPECT_EQ(memo->SelLength(), 3 * visible);  // "x" and a line break per line
}

TEST_F(EditTest, MemoScrollRequestsMoveTheFirstVisibleLineWithinItsRange)
{
  auto* memo = MakeFocused<TMemo>();
  std::string text;
  for (int i = 0; i < 40; ++i)
    text += "row\r\n";
  // Forty "row" CR LF lines plus an empty line after the final break.
  memo->SetText(text);  // 41 lines, the last one empty
  const int visible = TextRect(*memo).Height() / memo->Font().Metrics().Height;
  // Highest first visible line: the one that puts the last line at the bottom of the view.
  const int last = 41 - visible;
  auto first = [memo] { return static_cast<int>(memo->Perform(EM_GETFIRSTVISIBLELINE)); };

  // EM_LINESCROLL answers 1 when it has scrolled.
  EXPECT_EQ(memo->Perform(EM_LINESCROLL, 0, 5), 1);
  EXPECT_EQ(first(), 5);
  memo->Perform(EM_LINESCROLL, 0, -2);
  EXPECT_EQ(first(), 3);
  memo->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 12));
  EXPECT_EQ(first(), 12);
  memo->Perform(WM_VSCROLL, SB_LINEDOWN);
  EXPECT_EQ(first(), 13);
  memo->Perform(WM_VSCROLL, SB_PAGEUP);
  EXPECT_EQ(first(), 13 - visible);
  memo->Perform(WM_VSCROLL, SB_BOTTOM);
  EXPECT_EQ(first(), last);
  // Scrolling past the end stops at the last possible first line; SB_LINEUP at the top stays at 0.
  memo->Perform(EM_LINESCROLL, 0, 100);
  EXPECT_EQ(first(), last);
  memo->Perform(WM_VSCROLL, SB_TOP);
  EXPECT_EQ(first(), 0);
  memo->Perform(WM_VSCROLL, SB_LINEUP);
  EXPECT_EQ(first(), 0);

  // The wheel scrolls three lines a notch, towards the start when turned away.
  Display.Wheel(-120, memo->ClientToScreen({5, 5}));
  Pump();
  EXPECT_EQ(first(), 3);
  Display.Wheel(120, memo->ClientToScreen({5, 5}));
  Pump();
  EXPECT_EQ(first(), 0);
  // Scrolling does not move the caret.
  EXPECT_EQ(memo->SelStart(), 0);
}

TEST_F(EditTest, WordWrapBreaksAtBlanksToFitTheTextRectangle)
{
  auto* memo = MakeFocused<TMemo>();
  // Narrow enough that the ten four-letter words cannot share one line.
  memo->SetWidth(120);
  const std::string words = "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj";
  memo->SetText(words);
  const int lines = static_cast<int>(memo->Perform(EM_GETLINECOUNT));
  EXPECT_GT(lines, 1);
  // Every line after the first starts with a word.
  for (int i = 1; i < lines; ++i) {
    const auto start = static_cast<size_t>(memo->Perform(EM_LINEINDEX, static_cast<WPARAM>(i)));
    // Each wrapped line must start on a letter that directly follows a blank, so breaks fall only
    // at blanks.
    EXPECT_NE(words[start], ' ');
    EXPECT_EQ(words[start - 1], ' ');
  }
  memo->SetWordWrap(false);
  EXPECT_EQ(memo->Perform(EM_GETLINECOUNT), 1);
  // Without wrapping the view follows the caret sideways.
  Key(VK_END, ssCtrl);
  // Position words.size() is the end of the text, where Ctrl+End put the caret.
  const LRESULT caret = memo->Perform(EM_POSFROMCHAR, words.size());
  EXPECT_LT(GET_X_LPARAM(caret), TextRect(*memo).Right);
  EXPECT_GE(GET_X_LPARAM(caret), TextRect(*memo).Left);
}

TEST_F(EditTest, SingleLineEditScrollsSidewaysToKeepTheCaretVisible)
{
  // Narrow field, so the typed line overflows it.
  auto* edit = MakeFocused<TEdit>();
  edit->SetWidth(60);
  Type("a rather long line of text that does not fit");
  // For a single-line field this query reports the first visible character, which is past 0 once
  // the view has moved right.
  EXPECT_GT(edit->Perform(EM_GETFIRSTVISIBLELINE), 0);
  const LRESULT caret = edit->Perform(EM_POSFROMCHAR, static_cast<WPARAM>(edit->SelStart()));
  EXPECT_LT(GET_X_LPARAM(caret), TextRect(*edit).Right);
  Key(VK_HOME);
  EXPECT_EQ(edit->Perform(EM_GETFIRSTVISIBLELINE), 0);
}

// --- Geometry, border and painting ------------------------------------------

TEST_F(EditTest, MarginsAndTheTextRectanglePlaceTheText)
{
  // No size is given, so the field keeps its default size.
  auto* edit = Make<TEdit>();
  edit->SetText("abc");
  // The sunken border takes two pixels on each side. The first line starts
  // low enough for the accents that rise above its cell, as far as the
  // client has room below a whole line.
  EXPECT_EQ(edit->ClientRect(), (TRect{0, 0, 117, 17}));
  const std::shared_ptr<TFontFace> face = edit->Font().Face();
  // For example, with an overhang of 3 and a line height of 15, the top is min(3, 17 - 15) = 2.
  const int top = std::min(face->TopOverhang(), 17 - face->Metrics().Height);
  EXPECT_EQ(TextRect(*edit), (TRect{0, top, 117, 17}));

  edit->Perform(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(5, 7));
  EXPECT_EQ(edit->Perform(EM_GETMARGINS), MAKELPARAM(5, 7));
  // Left margin 5; the right edge moves in by 7, from 117 to 110.
  EXPECT_EQ(TextRect(*edit), (TRect{5, top, 110, 17}));
  EXPECT_EQ(GET_X_LPARAM(edit->Perform(EM_POSFROMCHAR, 0)), 5);

  const TRect custom{20, 3, 90, 15};
  edit->Perform(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&custom));
  EXPECT_EQ(TextRect(*edit), custom);
  // Character 0 now sits at the custom rectangle's top-left.
  EXPECT_EQ(edit->Perform(EM_POSFROMCHAR, 0), MAKELPARAM(20, 3));
  // A click left of the rectangle lands on the first character.
  EXPECT_EQ(LOWORD(static_cast<uintptr_t>(edit->Perform(EM_CHARFROMPOS, 0, MAKELPARAM(2, 5)))), 0);
  // Resizing gives the text back the whole client less the margins.
  edit->SetWidth(200);
  Pump();
  // The new client width is 200 minus 4 border pixels, 196, less the right margin of 7. The custom
  // rectangle is replaced.
  EXPECT_EQ(TextRect(*edit), (TRect{5, top, 196 - 7, 17}));

  edit->SetBorderStyle(TBorderStyle::bsNone);
  Pump();
  // Without the border, the client fills the whole 200 by 21 window.
  EXPECT_EQ(edit->ClientRect(), (TRect{0, 0, 200, 21}));
}

TEST_F(EditTest, TheBorderIsTheClassicSunkenEdge)
{
  auto* edit = Make<TEdit>(20, 30);
  Pump();
  HWND form = Form->Handle();
  // Reads a pixel of the form at a point relative to the field's top-left, which Make placed at
  // 20, 30.
  auto pixel = [&](int x, int y) { return Display.WindowPixel(form, 20 + x, 30 + y); };
  EXPECT_EQ(pixel(0, 0), ColorToRGB(clBtnShadow));
  EXPECT_EQ(pixel(1, 1), ColorToRGB(cl3DDkShadow));
  // The window is 121 by 21, so 120, 20 is its bottom-right pixel: the outer edge is the highlight
  // and the pixel inside it the light colour.
  EXPECT_EQ(pixel(120, 20), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(pixel(119, 19), ColorToRGB(cl3DLight));
  EXPECT_EQ(pixel(60, 10), ColorToRGB(clWindow));
  edit->SetBorderStyle(TBorderStyle::bsNone);
  Pump();
  EXPECT_EQ(pixel(0, 0), ColorToRGB(clWindow));
}

// A field whose erase step paints the background red, as a skinned field
// paints its skin picture.
class TRedBackEdit : public TEdit {
public:
  using TEdit::TEdit;

protected:
  void WndProc(TMessage& message) override
  {
    // Only a nonzero WParam is taken as a canvas. Every other message, including an erase without
    // a canvas, goes to TEdit.
    if (message.Msg == WM_ERASEBKGND && message.WParam != 0) {
      auto& canvas = *reinterpret_cast<TCanvas*>(message.WParam);
      canvas.Brush().Color = clRed;
      canvas.FillRect(ClientRect());
      // Result 1 reports the background as erased.
      message.Result = 1;
      return;
    }
    TEdit::WndProc(message);
  }
};

TEST_F(EditTest, TransparentTextLetsTheErasedBackgroundShowAndRedrawsOnEveryChange)
{
  auto* edit = Make<TRedBackEdit>(20, 30);
  edit->SetText("x");
  Pump();
  HWND form = Form->Handle();
  // Without transparent text the text painting covers the red erase with the window colour.
  EXPECT_EQ(Display.WindowPixel(form, 20 + 80, 30 + 10), ColorToRGB(clWindow));
  edit->SetTransparentText(true);
  Pump();
  EXPECT_EQ(Display.WindowPixel(form, 20 + 80, 30 + 10), ColorToRGB(clRed));
  // Even a caret move asks for a new paint with erasing.
  edit->SetSelStart(1);
  // Checked before any pump, while the repaint request is still pending.
  EXPECT_FALSE(GetUpdateRegion(edit->Handle()).IsEmpty());
}

TEST_F(EditTest, TheCaretFollowsTheSelectionWhileFocused)
{
  auto* edit = MakeFocused<TEdit>("abcdef");
  edit->SetSelStart(3);
  Pump();
  const LRESULT at = edit->Perform(EM_POSFROMCHAR, 3);
  // While focused, the caret is placed where the selection's character 3 is drawn.
  EXPECT_EQ(GetCaretPos(), (TPoint{GET_X_LPARAM(at), GET_Y_LPARAM(at)}));
  Display.Advance(GetCaretBlinkTime());
  Pump();
  // After one blink period the caret's state is read, so the next period can be compared with it.
  const bool shown = IsCaretShown();
  Display.Advance(GetCaretBlinkTime());
  Pump();
  EXPECT_NE(IsCaretShown(), shown);  // blinking
}

TEST_F(EditTest, AutoSelectSelectsAllWhenTabbedIntoButNotWhenClicked)
{
  auto* first = Make<TEdit>(10, 10);
  auto* second = Make<TEdit>(10, 40);
  second->SetText("whole text");
  first->SetFocus();
  Pump();
  Key(VK_TAB);
  EXPECT_TRUE(second->Focused());
  // "whole text" has 10 characters, all selected when entered with Tab.
  EXPECT_EQ(second->SelLength(), 10);
  first->SetFocus();
  Pump();
  Display.Click(ScreenPosOf(*second, 3));
  Pump();
  EXPECT_EQ(second->SelStart(), 3);
  // A click only places the caret at 3, with nothing selected.
  EXPECT_EQ(second->SelLength(), 0);
}

// --- Hooks for controls in front ---------------------------------------------

class THookedEdit : public TEdit {
public:
  using TEdit::TEdit;
  // Screen points passed to each context-popup request, in order.
  std::vector<TPoint> Popups;
  // Counts WM_PASTE messages that reached this field.
  int PastesSeen = 0;

protected:
  void WndProc(TMessage& message) override
  {
    if (message.Msg == WM_PASTE) {
      ++PastesSeen;
      // Returning without calling TEdit keeps the paste from reaching the base control, so the
      // text stays unchanged.
      return;  // refused in front of the engine
    }
    TEdit::WndProc(message);
  }
  void DoContextPopup(TPoint screenPos) override { Popups.push_back(screenPos); }
};

TEST_F(EditTest, ControlsInFrontSeeEditRequestsAndTheContextMenu)
{
  auto* edit = MakeFocused<THookedEdit>("abc");
  SetClipboardText("zzz");
  Key('V', ssCtrl);
  Key(VK_INSERT, ssShift);
  edit->PasteFromClipboard();
  // Ctrl+V, Shift+Insert and PasteFromClipboard each arrive as one WM_PASTE.
  EXPECT_EQ(edit->PastesSeen, 3);
  EXPECT_EQ(edit->Text(), "abc");

  const TPoint point = edit->ClientToScreen({30, 5});
  Display.Click(point, TMouseButton::Right);
  Pump();
  Key(VK_F10, ssShift);
  ASSERT_EQ(edit->Popups.size(), 2u);
  EXPECT_EQ(edit->Popups[0], point);
  const TRect window = GetWindowRect(edit->Handle());
  // A right click reports the click point. Shift+F10 has no point, so the centre of the window
  // rectangle is reported.
  EXPECT_EQ(edit->Popups[1], (TPoint{(window.Left + window.Right) / 2, (window.Top + window.Bottom) / 2}));
}

// --- Memo lines and scroll bars ----------------------------------------------

TEST_F(EditTest, MemoLinesStayInStepWithTheText)
{
  auto* memo = Make<TMemo>();
  TMemoLines& lines = memo->Lines();
  EXPECT_EQ(lines.Count(), 0);
  lines.Add("one");
  lines.Add("three");
  // Inserting at index 1 puts "two" between the earlier two lines.
  lines.Insert(1, "two");
  EXPECT_EQ(memo->Text(), "one\r\ntwo\r\nthree");
  EXPECT_EQ(lines.Count(), 3);
  EXPECT_EQ(lines[1], "two");
  lines.Delete(0);
  EXPECT_EQ(memo->Text(), "two\r\nthree");

  memo->SetText("a\nb\n");  // a final line break makes no empty line
  EXPECT_EQ(lines.Count(), 2);
  lines.Add("c");
  EXPECT_EQ(lines.Text(), "a\r\nb\r\nc\r\n");
  EXPECT_THROW(lines[3], EListError);
  EXPECT_THROW(lines.Insert(5, "x"), EListError);
  EXPECT_THROW(lines.Delete(-1), EListError);
  lines.Clear();
  EXPECT_EQ(memo->Text(), "");
  // Seven calls changed the text: Add, Add, Insert, Delete, SetText, Add and Clear. The throwing
  // calls add none.
  EXPECT_EQ(Changes, 7);
}

TEST_F(EditTest, MemoScrollBarTakesRoomAndScrollsWhenItsArrowIsPressed)
{
  auto* memo = Make<TMemo>(10, 10);
  std::string text;
  for (int i = 0; i < 30; ++i)
    text += "line\r\n";
  // Thirty lines plus the empty one after the final break, 31 in all.
  memo->SetText(text);
  const int clientWidth = memo->ClientWidth();
  memo->SetScrollBars(TScrollStyle::ssVertical);
  Pump();
  // The vertical bar takes 16 pixels of client width.
  EXPECT_EQ(memo->ClientWidth(), clientWidth - 16);

  // The down arrow at the bottom of the bar: one line at once, then repeats
  // after half a second.
  const TRect window = GetWindowRect(memo->Handle());
  // Midpoint of the bottom arrow: 2 pixels of border, then half of the 16-pixel button.
  const TPoint arrow{window.Right - 2 - 8, window.Bottom - 2 - 8};
  Display.Press(arrow);
  Pump();
  EXPECT_EQ(memo->Perform(EM_GETFIRSTVISIBLELINE), 1);
  Display.Advance(500);
  Pump();
  Display.Advance(50);
  Pump();
  EXPECT_EQ(memo->Perform(EM_GETFIRSTVISIBLELINE), 3);
  Display.Release(arrow);
  Pump();
  Display.Advance(500);
  Pump();
  EXPECT_EQ(memo->Perform(EM_GETFIRSTVISIBLELINE), 3);

  // Dragging the thumb to the bottom shows the last lines; the first press
  // below the up arrow lands on the thumb, which sits near the top.
  const int visible = memo->ClientHeight() / memo->Font().Metrics().Height;
  memo->Perform(WM_VSCROLL, SB_TOP);
  // Below the 2-pixel border and the 16-pixel up arrow, 3 pixels down into the thumb while the
  // view is at the top.
  const TPoint thumb{window.Right - 2 - 8, window.Top + 2 + 16 + 3};
  Display.Press(thumb);
  Display.MoveMouse({thumb.X, window.Bottom + 20});
  Pump();
  // Dragging far below the bar shows the last lines: 31 lines less those visible.
  EXPECT_EQ(memo->Perform(EM_GETFIRSTVISIBLELINE), 31 - visible);
  Display.MoveMouse(thumb);
  Display.Release(thumb);
  Pump();
  // Moving back to the press point before releasing returns the view to the top.
  EXPECT_EQ(memo->Perform(EM_GETFIRSTVISIBLELINE), 0);
}

// --- Spin edit -----------------------------------------------------------------

class SpinEditTest : public EditTest {
protected:
  void SetUp() override
  {
    EditTest::SetUp();
    Spin = new TSpinEdit(Form);
    Spin->SetParent(Form);
    Spin->SetBounds(10, 10, 120, 20);
    // Records the value after each change, in order.
    Spin->OnChange = [this](TComponent*) { Values.push_back(Spin->Value()); };
    Pump();
  }

  // The buttons are at the right of the 120 by 20 spin box: up in the upper half, down in the
  // lower half.
  TPoint UpButton() const { return Spin->ClientToScreen({110, 5}); }
  TPoint DownButton() const { return Spin->ClientToScreen({110, 14}); }

  TSpinEdit* Spin = nullptr;
  std::vector<int> Values;
};

TEST_F(SpinEditTest, AButtonStepsOnceWhenReleasedOverIt)
{
  EXPECT_EQ(Spin->Editor().Text(), "0");
  Spin->SetValue(34);
  Values.clear();
  Display.Press(UpButton());
  Pump();
  // Pressing alone steps nothing; the step comes when the button is released over it.
  EXPECT_TRUE(Values.empty());
  Display.Release(UpButton());
  Pump();
  EXPECT_EQ(Values, (std::vector<int>{35}));
  EXPECT_EQ(Spin->Editor().Text(), "35");

  // Released elsewhere, a press steps nothing.
  Display.Press(DownButton());
  // The press started on the down button but ends over the text field, so no step is made.
  Display.MoveMouse(Spin->ClientToScreen({40, 10}));
  Display.Release(Spin->ClientToScreen({40, 10}));
  Pump();
  EXPECT_EQ(Spin->Value(), 35);
}

TEST_F(SpinEditTest, AHeldButtonRepeatsAfterHalfASecondEveryTenthOfASecond)
{
  Display.Press(UpButton());
  Pump();
  for (int elapsed = 0; elapsed < 1000; elapsed += 100) {
    Display.Advance(100);
    Pump();
  }
  // Five repeats happen within the first second while the button is held.
  EXPECT_EQ(Values, (std::vector<int>{1, 2, 3, 4, 5}));
  Display.Release(UpButton());
  Pump();
  // The release over the button adds one more step, to 6; time after it steps nothing.
  EXPECT_EQ(Spin->Value(), 6);
  Display.Advance(1000);
  Pump();
  EXPECT_EQ(Spin->Value(), 6);
}

TEST_F(SpinEditTest, TypedTextIsReadBackAsSoonAsItIsANumber)
{
  Spin->Editor().SetText("");
  Spin->Editor().SetFocus();
  Pump();
  Values.clear();
  const int beeps = Display.Beeps();
  Type("1x2");
  // The 'x' is refused with a beep. "1" and then "12" are each read back as they appear.
  EXPECT_EQ(Values, (std::vector<int>{1, 12}));
  EXPECT_EQ(Display.Beeps(), beeps + 1);
  Spin->Editor().SelectAll();
  Key(VK_BACK);
  // Empty text is no number, so the value stays 12.
  EXPECT_EQ(Spin->Value(), 12);
  EXPECT_EQ(Spin->Editor().Text(), "");

  // "-" only in front and only once; no bounds let the value go below zero.
  Type("5-");
  Key(VK_HOME);
  // After "5-" the '-' was refused; at the start one '-' is taken and the second refused. Counting
  // the 'x', that makes three beeps.
  Type("--");
  EXPECT_EQ(Spin->Editor().Text(), "-5");
  EXPECT_EQ(Spin->Value(), -5);
  Key(VK_DOWN);
  EXPECT_EQ(Spin->Value(), -6);
  EXPECT_EQ(Display.Beeps(), beeps + 3);
}

TEST_F(SpinEditTest, BoundsLimitTypedAndSteppedValues)
{
  Spin->SetMaxValue(99);
  Spin->SetMinValue(1);
  // Raising the minimum to 1 lifts the value from 0.
  EXPECT_EQ(Spin->Value(), 1);
  Spin->Editor().SetFocus();
  Pump();
  Spin->Editor().SelectAll();
  Type("150");
  // "1" and "15" fit the bounds; "150" exceeds 99, so the text is replaced by the maximum.
  EXPECT_EQ(Spin->Editor().Text(), "99");
  EXPECT_EQ(Spin->Value(), 99);
  Values.clear();
  // Stepping at a bound keeps the value and still reports it.
  Key(VK_UP);
  EXPECT_EQ(Values, (std::vector<int>{99}));
  // A wheel delta of -120 steps down once.
  Display.Wheel(-120, Spin->Editor().ClientToScreen({2, 2}));
  Pump();
  EXPECT_EQ(Spin->Value(), 98);

  // Unbounded, a step stops at the end of the number range.
  Spin->SetMinValue(0);
  Spin->SetMaxValue(0);
  Spin->SetValue(std::numeric_limits<int>::max());
  Spin->StepUp();
  EXPECT_EQ(Spin->Value(), std::numeric_limits<int>::max());
  // Stepping up at the largest int keeps it rather than wrapping.
  EXPECT_EQ(Spin->Editor().Text(), "2147483647");
}

TEST_F(SpinEditTest, WithTheEditorDisabledOnlyTheButtonsAndKeysChangeTheValue)
{
  Spin->SetEditorEnabled(false);
  Spin->Editor().SetFocus();
  Pump();
  Type("7");
  Key(VK_BACK);
  // With the editor disabled, typing and backspace leave the text unchanged.
  EXPECT_EQ(Spin->Editor().Text(), "0");
  Key(VK_UP);
  // The up key and the up button still step the value.
  EXPECT_EQ(Spin->Value(), 1);
  Display.Click(UpButton());
  Pump();
  EXPECT_EQ(Spin->Value(), 2);
}

TEST_F(SpinEditTest, TheFocusPassesToTheFieldAndLeavesItInBothDirections)
{
  auto* after = Make<TEdit>(10, 60);
  Spin->SetFocus();
  Pump();
  // Focusing the spin box hands the focus to its text field.
  EXPECT_TRUE(Spin->Editor().Focused());
  Key(VK_TAB);
  EXPECT_TRUE(after->Focused());
  Key(VK_TAB, ssShift);
  EXPECT_TRUE(Spin->Editor().Focused());
  Key(VK_TAB, ssShift);
  // From the spin field, Shift+Tab wraps around to the last field on the form.
  EXPECT_TRUE(after->Focused());
}

}  // namespace

// --- The standard context menu ---------------------------------------------------

namespace {

// Records the items a menu offers and chooses one by caption.
class TChoosingPresenter : public TMenuPresenter {
public:
  // Lists every item's caption, marking disabled ones " (off)". It returns the last enabled item
  // whose caption equals Choose, or null so that nothing is chosen.
  TMenuItem* Track(TMenuItem& menu, const TRect&) override
  {
    Offered.clear();
    TMenuItem* chosen = nullptr;
    for (int i = 0; i < menu.Count(); ++i) {
      TMenuItem* item = menu.Items(i);
      Offered.push_back(item->Caption() + (item->Enabled() ? "" : " (off)"));
      if (item->Caption() == Choose && item->Enabled())
        chosen = item;
    }
    return chosen;
  }
  // Track finishes before returning, so no menu is ever left tracking and Cancel has nothing to
  // stop.
  bool IsTracking() const override { return false; }
  void Cancel() override {}
  std::string Choose;
  std::vector<std::string> Offered;
};

}  // namespace

TEST_F(EditTest, TheContextMenuOffersTheEditingCommandsAsTheyApply)
{
  TChoosingPresenter presenter;
  // Installed for all menus until reset at the end, because the presenter is local to this test.
  SetDefaultMenuPresenter(&presenter);
  auto* edit = MakeFocused<TEdit>("hello world");
  SetClipboardText("");
  edit->SetSelStart(0);
  edit->SetSelLength(5);
  presenter.Choose = "Copy";
  Display.Click(edit->ClientToScreen({10, 5}), TMouseButton::Right);
  Pump();
  // No edits have been made yet, so Undo is off; the clipboard is empty, so Paste is off.
  EXPECT_EQ(presenter.Offered, (std::vector<std::string>{"Undo (off)", "-", "Cut", "Copy", "Paste (off)", "Delete",
                                                         "-", "Select All"}));
  EXPECT_EQ(GetClipboardText(), "hello");

  // Read-only: nothing that changes the text; everything selected: no Select All.
  edit->SetReadOnly(true);
  edit->SelectAll();
  presenter.Choose = "Delete";
  Key(VK_F10, ssShift);
  // In read-only mode everything that would change the text is off. With everything selected,
  // Select All is off too.
  EXPECT_EQ(presenter.Offered, (std::vector<std::string>{"Undo (off)", "-", "Cut (off)", "Copy", "Paste (off)",
                                                         "Delete (off)", "-", "Select All (off)"}));
  // "Delete" is offered only disabled, so Track returns null and the text stays.
  EXPECT_EQ(edit->Text(), "hello world");
  SetDefaultMenuPresenter(nullptr);
}
