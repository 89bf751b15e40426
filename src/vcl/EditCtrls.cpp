/*
 * Implements a text field that stores, lays out, paints and edits its own text rather than
 * wrapping a native control. TCustomEdit keeps the text in FEditText and splits it into FLines;
 * HandleEditMessage answers the standard edit messages, so the property setters work by calling
 * Perform. Every edit passes through ReplaceRange. ReplaceRange clips the text to the length
 * limit, records one undo step, marks the layout stale, scrolls the caret into view, repaints and
 * calls Change. Layout and font metrics are rebuilt lazily: writers call TextLayoutChanged and
 * readers call EnsureLayout or EnsureMetrics first. The scroll bars are drawn and tracked in the
 * non-client area. TEdit and TMemo are preset fields; TMemoLines presents the memo text as a list
 * of lines; TSpinEdit hosts a TSpinInnerEdit that accepts only number text, beside two
 * auto-repeating buttons.
 */
#include "vcl/EditCtrls.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/Exception.h"
#include "base/StrUtils.h"
#include "gfx/Canvas.h"
#include "gfx/FontFace.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "wm/Window.h"

namespace {

// In pixels. It is the width of the vertical bar and the height of the horizontal bar, and
// WM_NCCALCSIZE subtracts it from the client area for each bar shown.
constexpr int BarSize = 16;            // thickness of a scroll bar
// The thumb is never drawn shorter than this. A track shorter than this gets no thumb at all, so
// clicks on it do nothing.
constexpr int MinThumbSize = 8;
// The two timer ids differ so that WM_TIMER can tell the drag-scroll ticks from the scroll-bar
// repeat ticks.
constexpr uintptr_t DragScrollTimer = 1;
constexpr uintptr_t BarRepeatTimer = 2;
// A held scroll-bar part steps once when pressed, again after BarFirstDelayMs, then every
// BarRepeatMs. A drag outside the text scrolls every DragScrollMs.
constexpr UINT DragScrollMs = 100;
constexpr UINT BarFirstDelayMs = 500;
constexpr UINT BarRepeatMs = 50;
// One wheel notch. HandleWheel collects smaller deltas until they add up to a whole notch.
constexpr int WheelDelta = 120;
constexpr int WheelLines = 3;          // lines scrolled per wheel notch
constexpr int TabStopChars = 8;        // tab stops every 8 average characters

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsBreakChar(char c) { return c == '\r' || c == '\n'; }

// Word motion and double-click selection treat each run of one class as a unit.
enum TCharClass { ccBlank, ccBreak, ccWord };

TCharClass ClassOf(char c)
{
  if (IsBlank(c))
    return ccBlank;
  if (IsBreakChar(c))
    return ccBreak;
  return ccWord;
}

// The text up to a NUL byte with every lone CR or LF turned into CR LF.
std::string ToCrLf(const std::string& text)
{
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\0')
      break;
    if (c == '\r') {
      result += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n')
        ++i;
    } else if (c == '\n') {
      result += "\r\n";
    } else {
      result += c;
    }
  }
  return result;
}

// The text up to its first line break or NUL byte.
std::string FirstLine(const std::string& text)
{
  // The explicit length 3 puts the NUL into the search set; a plain literal would end before it.
  const size_t end = text.find_first_of(std::string("\r\n\0", 3));
  return end == std::string::npos ? text : text.substr(0, end);
}

// Returns the whole text when it holds no NUL.
std::string UpToNul(const std::string& text)
{
  const size_t end = text.find('\0');
  return end == std::string::npos ? text : text.substr(0, end);
}

// Reads a pointer-sized message parameter as signed, so a -1 passed through WPARAM comes back as
// -1 and not as a huge unsigned value.
int SignedParam(uintptr_t value) { return static_cast<int>(static_cast<intptr_t>(value)); }

}  // namespace

// ---------------------------------------------------------------------------
// TCustomEdit: construction and properties

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner)
{
  // FOpaque starts true and is afterwards kept as the opposite of FTransparentText.
  SetColor(clWindow);
  SetCursor(crIBeam);
  SetTabStop(true);
  FOpaque = true;
}

TCustomEdit::~TCustomEdit() = default;

void TCustomEdit::CreateParams(TCreateParams& params)
{
  TWinControl::CreateParams(params);
  params.WinClassName = "TCustomEdit";
}

// SWP_FRAMECHANGED makes the window send WM_NCCALCSIZE again, so a new border or scroll-bar
// setting resizes the client area; the redraw then repaints the frame. Without a handle there is
// nothing to update yet.
void TCustomEdit::FrameChanged()
{
  if (!HandleAllocated())
    return;
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  RedrawWindow(Handle(), std::nullopt, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

// Switching multi-line on turns lone CR and LF into CR LF pairs and cuts the text to
// MaxTextLength. Switching it off leaves the bytes as they are, so line breaks stay in the text of
// a single-line field.
void TCustomEdit::SetMultiLine(bool value)
{
  if (value == FMultiLine)
    return;
  FMultiLine = value;
  if (value) {
    // The text can grow here, because each lone CR or LF becomes two bytes.
    FEditText = ToCrLf(FEditText);
    if (FEditText.size() > static_cast<size_t>(MaxTextLength)) {
      FEditText.resize(static_cast<size_t>(MaxTextLength));
      // If the cut falls between a CR and its LF, the CR is dropped so that no half line break
      // remains.
      if (FEditText.back() == '\r')
        FEditText.pop_back();
    }
  }
  // The old positions may now lie past the end of the text or inside a CR LF pair.
  FAnchor = Snap(FAnchor);
  FCaret = Snap(FCaret);
  // Both scroll positions restart at zero, because the line count and the line widths have
  // changed.
  FTopLine = 0;
  FScrollX = 0;
  TextLayoutChanged();
  FrameChanged();
  ScrollCaret();
  ChangedView();
  UpdateCaret();
}

void TCustomEdit::SetAlignment(TAlignment value)
{
  if (value == FAlignment)
    return;
  FAlignment = value;
  ScrollCaret();
  ChangedView();
  UpdateCaret();
}

void TCustomEdit::SetTransparentText(bool value)
{
  if (value == FTransparentText)
    return;
  FTransparentText = value;
  FOpaque = !value;
  ChangedView();
}

void TCustomEdit::SetBorderStyle(TBorderStyle value)
{
  if (value == FBorderStyle)
    return;
  FBorderStyle = value;
  FrameChanged();
}

void TCustomEdit::SetWordWrap(bool value)
{
  if (value == FWordWrap)
    return;
  FWordWrap = value;
  FScrollX = 0;
  TextLayoutChanged();
  ScrollCaret();
  ChangedView();
  UpdateCaret();
}

void TCustomEdit::SetScrollBars(TScrollStyle value)
{
  if (value == FScrollBars)
    return;
  FScrollBars = value;
  FrameChanged();
}

// Goes through the message so that a program sending EM_SETREADONLY and this setter follow one
// path; the handler stores FReadOnly and repaints.
void TCustomEdit::SetReadOnly(bool value)
{
  Perform(EM_SETREADONLY, value ? 1 : 0);
}

void TCustomEdit::SetMaxLength(int value)
{
  // A negative length becomes 0. The handler stores it in FMaxLength, and ReplaceRange then
  // applies only MaxTextLength.
  Perform(EM_LIMITTEXT, static_cast<WPARAM>(std::max(0, value)));
}

void TCustomEdit::SetHideSelection(bool value)
{
  if (value == FHideSelection)
    return;
  FHideSelection = value;
  ChangedView();
}

// Perform is not const, so the cast lets this getter read the flag through EM_GETMODIFY.
bool TCustomEdit::Modified() const
{
  return const_cast<TCustomEdit*>(this)->Perform(EM_GETMODIFY) != 0;
}

void TCustomEdit::SetModified(bool value)
{
  Perform(EM_SETMODIFY, value ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Selection and clipboard, through the messages

int TCustomEdit::SelStart()
{
  DWORD start = 0, end = 0;
  Perform(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // EM_GETSEL reports the lower end of the selection, wherever the caret is.
  return static_cast<int>(start);
}

void TCustomEdit::SetSelStart(int value)
{
  Perform(EM_SETSEL, static_cast<WPARAM>(value), static_cast<LPARAM>(value));
}

int TCustomEdit::SelLength()
{
  DWORD start = 0, end = 0;
  Perform(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // Always zero or more, since EM_GETSEL returns the lower and the upper end.
  return static_cast<int>(end) - static_cast<int>(start);
}

// Keeps the lower end and moves the upper one, which also puts the caret at the upper end.
// Example: start 3 and value 4 select 3..7; a negative value gives an empty selection.
void TCustomEdit::SetSelLength(int value)
{
  const int start = SelStart();
  Perform(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(start + std::max(0, value)));
}

// Copies the whole text through GetText. A start past the end gives an empty string, and substr
// clips an end beyond the text.
std::string TCustomEdit::SelText()
{
  DWORD start = 0, end = 0;
  Perform(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const std::string text = GetText();
  if (start >= text.size())
    return {};
  return text.substr(start, end - start);
}

void TCustomEdit::SetSelText(const std::string& text)
{
  // WParam 1 makes the replacement undoable.
  Perform(EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(text.c_str()));
}

// An end of -1 is out of range, so the EM_SETSEL handler replaces it with the text length.
void TCustomEdit::SelectAll() { Perform(EM_SETSEL, 0, -1); }
void TCustomEdit::ClearSelection() { Perform(WM_CLEAR); }
void TCustomEdit::CutToClipboard() { Perform(WM_CUT); }
void TCustomEdit::CopyToClipboard() { Perform(WM_COPY); }
void TCustomEdit::PasteFromClipboard() { Perform(WM_PASTE); }
void TCustomEdit::Undo() { Perform(EM_UNDO); }
bool TCustomEdit::CanUndo() { return Perform(EM_CANUNDO) != 0; }
void TCustomEdit::ClearUndo() { Perform(EM_EMPTYUNDOBUFFER); }

// Fires OnChange after each change of the text; TSpinInnerEdit overrides it to pass the change on
// to its spin edit.
void TCustomEdit::Change()
{
  if (OnChange)
    OnChange(this);
}

// Right-click or menu-key handler. The states of the standard items are read at the moment the
// menu opens.
void TCustomEdit::DoContextPopup(TPoint screenPos)
{
  // The control's own menu, when it has one.
  if (ContextPopup(PointToLParam(screenPos)))
    return;
  // Otherwise the standard editing commands, built anew so that their
  // states are those of this moment.
  const int start = SelStart();
  const int length = SelLength();
  const int textLength = static_cast<int>(Text().size());
  const bool selection = length > 0;
  const bool writable = !ReadOnly();
  TPopupMenu menu(nullptr);
  // A "-" caption becomes a separator as it is; every other caption goes through MenuCaption.
  // Items with no action get no OnClick.
  const auto add = [this, &menu](const char* caption, bool enabled, std::function<void()> action) {
    auto* item = new TMenuItem(nullptr);
    item->SetCaption(std::string(caption) == "-" ? std::string(caption) : MenuCaption(caption));
    item->SetEnabled(enabled);
    if (action)
      item->OnClick = [action](TComponent*) { action(); };
    menu.Items()->Add(item);
  };
  // Each item sends the message, not a direct call, so the read-only and empty-selection checks in
  // HandleEditMessage still apply.
  add("Undo", CanUndo(), [this] { Perform(WM_UNDO); });
  add("-", true, nullptr);
  add("Cut", selection && writable, [this] { Perform(WM_CUT); });
  add("Copy", selection, [this] { Perform(WM_COPY); });
  // Paste is enabled only while the clipboard holds some text.
  add("Paste", writable && !GetClipboardText().empty(), [this] { Perform(WM_PASTE); });
  add("Delete", selection && writable, [this] { Perform(WM_CLEAR); });
  add("-", true, nullptr);
  // Disabled when the whole text is already selected. An empty text counts as fully selected (0,
  // 0, 0), so the item is disabled then too.
  add("Select All", !(start == 0 && length == textLength), [this] { Perform(EM_SETSEL, 0, -1); });
  menu.SetPresenter(MenuPresenter());
  menu.Popup(screenPos.X, screenPos.Y);
}

// The arrow keys always stay with the field. Return and Tab stay with it only in a multi-line
// field that asks for them; every other key answers false.
bool TCustomEdit::WantsKey(uint16_t key) const
{
  switch (key) {
  case VK_LEFT:
  case VK_RIGHT:
  case VK_UP:
  case VK_DOWN:
    return true;
  case VK_RETURN:
    return FMultiLine && FWantReturns;
  case VK_TAB:
    return FMultiLine && FWantTabs;
  default:
    return false;
  }
}

// Runs after TControl has stored new text, for example from SetText.
void TCustomEdit::TextChanged()
{
  // TControl stored the new text; the engine takes it over as WM_SETTEXT
  // would, so a control in front sees the change as a message.
  const std::string text = TControl::GetText();
  // With a handle, SendMessage passes the text through the window procedure; without one, Perform
  // delivers it directly. Either way it reaches SetEditText, which resets the selection, the undo
  // step and the modified flag.
  if (HandleAllocated())
    SendMessage(Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  else
    Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  TWinControl::TextChanged();
}

// Dropping the face makes EnsureMetrics load the new one. The caret is recreated because its
// height is the line height.
void TCustomEdit::DoFontChanged()
{
  TWinControl::DoFontChanged();
  FFace.reset();
  TextLayoutChanged();
  if (FCaretCreated)
    CreateFocusCaret();
  ScrollCaret();
}

// A rectangle set by EM_SETRECT is kept only until the client size actually changes. A Resize with
// the same size keeps it.
void TCustomEdit::Resize()
{
  TWinControl::Resize();
  const TRect client = ClientRect();
  if (client.Width() != FLastClientWidth || client.Height() != FLastClientHeight) {
    // A text rectangle of the program's lasts until the field is resized.
    FHasCustomRect = false;
    FLastClientWidth = client.Width();
    FLastClientHeight = client.Height();
  }
  ScrollCaret();
  UpdateCaret();
}

// ---------------------------------------------------------------------------
// Metrics and layout

void TCustomEdit::EnsureMetrics()
{
  // Metrics are cached per font. A font equal to the cached one and an existing face skip all the
  // work below.
  if (FFace && FMetricsFont.SameAs(Font()))
    return;
  FMetricsFont.Assign(Font());
  FFace = Font().Face();
  // An entry of -1 means that byte's advance has not been measured yet; CharWidth fills the
  // entries in on first use.
  FAdvance.fill(-1);
  const TFontMetrics& metrics = FFace->Metrics();
  FLineHeight = std::max(1, metrics.Height);
  FAverageCharWidth = std::max(1, metrics.AveCharWidth);
  // Example: an average width of 7 gives tab stops every 56 pixels.
  FTabWidth = TabStopChars * FAverageCharWidth;
  // The cached widths of the lines no longer match the new font.
  FLayoutValid = false;
}

// A tab reaches the next tab stop after x. With FTabWidth 56, a tab at x 20 is 36 wide, and a tab
// exactly at x 56 is a full 56, so a tab is never zero wide. Other bytes use their cached glyph
// advance.
int TCustomEdit::CharWidth(unsigned char c, int x)
{
  if (c == '\t')
    return FTabWidth - x % FTabWidth;
  int& width = FAdvance[c];
  if (width < 0)
    width = FFace->Glyph(c).Advance;
  return width;
}

// Measuring always starts at x 0 at lineStart, so tabs are placed relative to the line start;
// callers must pass a line's Start for tab widths to match the layout.
int TCustomEdit::RunWidth(int lineStart, int end)
{
  int x = 0;
  for (int i = lineStart; i < end; ++i)
    x += CharWidth(static_cast<unsigned char>(FEditText[static_cast<size_t>(i)]), x);
  return x;
}

int TCustomEdit::LineHeight()
{
  EnsureMetrics();
  return FLineHeight;
}

void TCustomEdit::TextLayoutChanged()
{
  FLayoutValid = false;
}

// A wrapWidth of -1 means no wrapping. The layout is rebuilt when it is flagged stale or when the
// wrap width has changed, such as after a resize of a wrapping memo.
void TCustomEdit::EnsureLayout()
{
  EnsureMetrics();
  const int wrapWidth = (FMultiLine && FWordWrap) ? std::max(1, FormatRect().Width()) : -1;
  if (FLayoutValid && wrapWidth == FLayoutWidth)
    return;
  FLines.clear();
  const int length = static_cast<int>(FEditText.size());
  if (!FMultiLine) {
    // A single-line field is a single line holding the whole text; any line breaks in it are
    // measured as ordinary bytes.
    FLines.push_back({0, length, 0, RunWidth(0, length)});
  } else {
    int start = 0;
    for (;;) {
      // Each CR LF pair ends a paragraph, and each paragraph is wrapped on its own.
      const size_t found = FEditText.find("\r\n", static_cast<size_t>(start));
      const int end = found == std::string::npos ? length : static_cast<int>(found);
      WrapParagraph(start, end, wrapWidth);
      if (found == std::string::npos)
        break;
      // The last line of the paragraph records the two-byte break, so a line's span never includes
      // the CR LF. Text ending with CR LF gets a final empty line, because the next loop wraps the
      // empty paragraph after it.
      FLines.back().BreakLength = 2;
      start = end + 2;
    }
  }
  FLayoutValid = true;
  FLayoutWidth = wrapWidth;
}

// Without a width the paragraph becomes a single line. With one, lines are cut greedily and each
// line keeps its measured width.
void TCustomEdit::WrapParagraph(int start, int end, int width)
{
  if (width < 0) {
    FLines.push_back({start, end - start, 0, RunWidth(start, end)});
    return;
  }
  // Greedy: a line ends after the last run of blanks that fits; blanks hang
  // at the end of their line; a word wider than the line is cut where it
  // no longer fits.
  int lineStart = start;
  int x = 0;
  int breakAt = -1;
  for (int i = start; i < end; ++i) {
    const char c = FEditText[static_cast<size_t>(i)];
    int w = CharWidth(static_cast<unsigned char>(c), x);
    // Blanks never force a break, so they can run past the width. The i > lineStart test keeps at
    // least one character on every line, so a character wider than the line still advances the
    // loop.
    if (!IsBlank(c) && x + w > width && i > lineStart) {
      // Example: width 40, text "ab cd", every character 10 wide. At 'd' x is 40 and 40 + 10 > 40,
      // and breakAt is 3, just after the blank. The first line is "ab " (width 30), and the next
      // one starts at 'c'.
      const int cut = breakAt > lineStart ? breakAt : i;
      FLines.push_back({lineStart, cut - lineStart, 0, RunWidth(lineStart, cut)});
      lineStart = cut;
      breakAt = -1;
      // Recomputed from the new line start, because tab widths depend on the position within the
      // line.
      x = RunWidth(lineStart, i);
      w = CharWidth(static_cast<unsigned char>(c), x);
    }
    x += w;
    if (IsBlank(c))
      breakAt = i + 1;
  }
  // The rest of the paragraph; it has zero length when the paragraph is empty.
  FLines.push_back({lineStart, end - lineStart, 0, x});
}

int TCustomEdit::LineCount()
{
  EnsureLayout();
  return static_cast<int>(FLines.size());
}

int TCustomEdit::LineFromChar(int index)
{
  EnsureLayout();
  auto it = std::upper_bound(FLines.begin(), FLines.end(), index,
                             [](int value, const TLine& line) { return value < line.Start; });
  if (it == FLines.begin())
    return 0;
  return static_cast<int>(it - FLines.begin()) - 1;
}

// Like LineFromChar, but a caret flagged as at the line end, sitting exactly where a wrapped line
// ends, counts as the wrapped line and not the next one.
int TCustomEdit::CaretLine()
{
  int line = LineFromChar(FCaret);
  if (FCaretAtLineEnd && line > 0) {
    const TLine& previous = FLines[static_cast<size_t>(line - 1)];
    if (FLines[static_cast<size_t>(line)].Start == FCaret && previous.BreakLength == 0 &&
        previous.Start + previous.Length == FCaret)
      --line;
  }
  return line;
}

// Example: with a width of 100 and a line of 60, right alignment gives 39 and centering gives 20.
// Lines at least as wide as the rectangle always start at 0.
int TCustomEdit::LineOffset(const TLine& line)
{
  const int width = FormatRect().Width();
  if (FAlignment == TAlignment::taLeftJustify || line.Width >= width)
    return 0;
  // One pixel is kept free for the caret after the last character.
  if (FAlignment == TAlignment::taRightJustify)
    return std::max(0, width - line.Width - 1);
  return std::max(0, (width - line.Width) / 2);
}

int TCustomEdit::MaxLineWidth()
{
  EnsureLayout();
  int widest = 0;
  for (const TLine& line : FLines)
    widest = std::max(widest, line.Width);
  return widest;
}

// At least 1 even when the rectangle is shorter than a line, so paging and scrolling always move.
int TCustomEdit::VisibleLines()
{
  return std::max(1, FormatRect().Height() / LineHeight());
}

int TCustomEdit::MaxTopLine()
{
  return FMultiLine ? std::max(0, LineCount() - VisibleLines()) : 0;
}

// Wrapped text never scrolls sideways. Otherwise the +1 leaves room for the caret after the widest
// line: widest 200 and width 150 give 51.
int TCustomEdit::MaxScrollX()
{
  if (FMultiLine && FWordWrap)
    return 0;
  return std::max(0, MaxLineWidth() + 1 - FormatRect().Width());
}

// Clamps to 0..length and keeps positions out of the middle of a CR LF pair.
int TCustomEdit::Snap(int position) const
{
  const int length = static_cast<int>(FEditText.size());
  position = std::clamp(position, 0, length);
  // Never between the CR and the LF of a line break.
  if (FMultiLine && position > 0 && position < length && FEditText[static_cast<size_t>(position - 1)] == '\r' &&
      FEditText[static_cast<size_t>(position)] == '\n')
    --position;
  return position;
}

// A CR LF pair counts as one step backwards; position 0 stays 0.
int TCustomEdit::PrevPosition(int position) const
{
  if (position <= 0)
    return 0;
  if (position >= 2 && FEditText.compare(static_cast<size_t>(position - 2), 2, "\r\n") == 0)
    return position - 2;
  return position - 1;
}

// A CR LF pair counts as one step forwards; the end of the text stays put.
int TCustomEdit::NextPosition(int position) const
{
  const int length = static_cast<int>(FEditText.size());
  if (position >= length)
    return length;
  if (FEditText.compare(static_cast<size_t>(position), 2, "\r\n") == 0)
    return position + 2;
  return position + 1;
}

// Skips blanks, then either steps back over one line break or goes to the start of the word run.
// Examples: "ab  cd" with the caret at 6 gives 4; with the caret at 4 it gives 0.
int TCustomEdit::PrevWordStart(int position) const
{
  auto at = [this](int i) { return ClassOf(FEditText[static_cast<size_t>(i)]); };
  while (position > 0 && at(position - 1) == ccBlank)
    --position;
  if (position > 0 && at(position - 1) == ccBreak)
    return PrevPosition(position);
  while (position > 0 && at(position - 1) == ccWord)
    --position;
  return position;
}

// A line break is a single step. Otherwise it skips the rest of the word and then the blanks,
// landing at the next word or just before a line break.
int TCustomEdit::NextWordStart(int position) const
{
  const int length = static_cast<int>(FEditText.size());
  auto at = [this](int i) { return ClassOf(FEditText[static_cast<size_t>(i)]); };
  if (position >= length)
    return length;
  if (at(position) == ccBreak)
    return NextPosition(position);
  while (position < length && at(position) == ccWord)
    ++position;
  while (position < length && at(position) == ccBlank)
    ++position;
  return position;
}

// x is measured from the line's first character. A point left of a character's middle lands before
// it: with 10-pixel characters, x 4 gives i and x 5 gives i + 1. Past the last character the
// result is the line end, flagged as a line end when the line is wrapped, so the caret shows there
// and not at the start of the next line.
int TCustomEdit::CharAtX(int lineIndex, int x, bool* atLineEnd)
{
  const TLine& line = FLines[static_cast<size_t>(lineIndex)];
  const int end = line.Start + line.Length;
  int cx = 0;
  for (int i = line.Start; i < end; ++i) {
    const int w = CharWidth(static_cast<unsigned char>(FEditText[static_cast<size_t>(i)]), cx);
    if (x < cx + (w + 1) / 2) {
      if (atLineEnd)
        *atLineEnd = false;
      return i;
    }
    cx += w;
  }
  if (atLineEnd)
    *atLineEnd = line.BreakLength == 0 && lineIndex + 1 < static_cast<int>(FLines.size());
  return end;
}

// Returns the character index nearest to a client point.
int TCustomEdit::CharFromPoint(TPoint point, bool* atLineEnd)
{
  EnsureLayout();
  const TRect rect = FormatRect();
  int lineIndex = 0;
  if (FMultiLine) {
    const int dy = point.Y - rect.Top;
    // Rounds down, so points above the rectangle give negative rows: dy -1 with a line height of
    // 16 gives row -1. The clamp keeps the line index inside the text.
    const int row = dy >= 0 ? dy / LineHeight() : -((-dy + LineHeight() - 1) / LineHeight());
    lineIndex = std::clamp(FTopLine + row, 0, static_cast<int>(FLines.size()) - 1);
  }
  const TLine& line = FLines[static_cast<size_t>(lineIndex)];
  // Turns the client x into an x within the line by removing the left edge and the alignment
  // offset and adding the horizontal scroll.
  return CharAtX(lineIndex, point.X - rect.Left + FScrollX - LineOffset(line), atLineEnd);
}

// Returns the top-left of index's cell in client coordinates; it may lie outside the rectangle
// when that line is scrolled out of view.
TPoint TCustomEdit::PosFromChar(int index, bool atLineEnd)
{
  EnsureLayout();
  const TRect rect = FormatRect();
  int lineIndex = LineFromChar(index);
  if (atLineEnd && lineIndex > 0) {
    const TLine& previous = FLines[static_cast<size_t>(lineIndex - 1)];
    if (previous.BreakLength == 0 && previous.Start + previous.Length == index)
      --lineIndex;
  }
  const TLine& line = FLines[static_cast<size_t>(lineIndex)];
  const int x = rect.Left + LineOffset(line) + RunWidth(line.Start, index) - FScrollX;
  const int y = FMultiLine ? rect.Top + (lineIndex - FTopLine) * LineHeight() : rect.Top;
  return {x, y};
}

// ---------------------------------------------------------------------------
// Geometry

TRect TCustomEdit::FormatRect()
{
  // A rectangle set by EM_SETRECT is used as it is, without the margins or the overhang room.
  if (FHasCustomRect)
    return FCustomRect;
  const TRect client = ClientRect();
  TRect rect = client;
  // Margins larger than the client width are clamped so that the rectangle never turns inside out.
  rect.Left = std::min(client.Right, client.Left + FLeftMargin);
  rect.Right = std::max(rect.Left, client.Right - FRightMargin);
  // The first line starts low enough for the accents that rise above its
  // cell, as far as the client area has room for them below a whole line.
  const int lineHeight = LineHeight();
  // Example: client height 20, line height 16 and overhang 3 give a top offset of 3; a client
  // height of 17 gives 1; a client shorter than one line gives 0.
  rect.Top += std::clamp(client.Height() - lineHeight, 0, FFace->TopOverhang());
  return rect;
}

bool TCustomEdit::HasVBar() const
{
  // Single-line fields never show scroll bars, whatever FScrollBars says.
  return FMultiLine && (FScrollBars == TScrollStyle::ssVertical || FScrollBars == TScrollStyle::ssBoth);
}

bool TCustomEdit::HasHBar() const
{
  return FMultiLine && (FScrollBars == TScrollStyle::ssHorizontal || FScrollBars == TScrollStyle::ssBoth);
}

// ---------------------------------------------------------------------------
// Editing

void TCustomEdit::SetSelection(int anchor, int caret, bool scroll, bool atLineEnd)
{
  // The new ends are snapped first. FGoalX is reset, so the next vertical move starts from the new
  // column. Closing the undo step means the next keystroke starts a new step.
  anchor = Snap(anchor);
  caret = Snap(caret);
  const bool hadSelection = FAnchor != FCaret;
  const bool changed = anchor != FAnchor || caret != FCaret || atLineEnd != FCaretAtLineEnd;
  FAnchor = anchor;
  FCaret = caret;
  FCaretAtLineEnd = atLineEnd;
  FGoalX = -1;
  FUndo.Open = false;
  if (scroll)
    ScrollCaret();
  // Repaints when the selection changed while some selection is visible before or after, or when
  // the text is transparent. Moving a bare caret otherwise only needs UpdateCaret.
  if (changed && (FTransparentText || hadSelection || anchor != caret))
    ChangedView();
  UpdateCaret();
}

std::string TCustomEdit::NormalizeIncoming(const std::string& text) const
{
  // Multi-line text gets CR LF breaks; a single-line field keeps only the first line.
  return FMultiLine ? ToCrLf(text) : FirstLine(text);
}

// All edits pass through here. The range is snapped and ordered, the insertion is clipped to the
// limit, the undo step is recorded or extended, then the text changes and the caret moves to the
// end of the insertion.
void TCustomEdit::ReplaceRange(int start, int end, const std::string& text, TUndo::TKind kind, bool canUndo)
{
  start = Snap(start);
  end = Snap(end);
  if (start > end)
    std::swap(start, end);
  std::string inserted = text;
  {
    // FMaxLength applies when positive, otherwise only MaxTextLength. room is the limit minus the
    // length left after removing the range. Example: limit 10, text 8, replacing 2 bytes with
    // "abcdef" leaves room 4, so "abcd" is inserted and a beep sounds.
    const int limit = FMaxLength > 0 ? std::min(FMaxLength, MaxTextLength) : MaxTextLength;
    const int64_t room =
        std::max<int64_t>(0, limit - (static_cast<int64_t>(FEditText.size()) - (end - start)));
    if (static_cast<int64_t>(inserted.size()) > room) {
      inserted.resize(static_cast<size_t>(room));
      if (!inserted.empty() && inserted.back() == '\r')
        inserted.pop_back();  // half a line break is none
      MessageBeep();
      // Nothing fits and nothing is removed, so the text is unchanged. A non-empty range is still
      // deleted.
      if (inserted.empty() && start == end)
        return;
    }
  }
  if (start == end && inserted.empty())
    return;
  const std::string removed = FEditText.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));

  // A change with no undo record discards the pending step, whose offsets would no longer describe
  // the text.
  if (!canUndo) {
    FUndo = TUndo();
  } else {
    // Steps join when the same kind continues exactly where the last one stopped. Typing inserts
    // right after the previous insertion. Backspace removes just before the previous start. Delete
    // removes again at the same start.
    const bool joins =
        FUndo.Open && FUndo.Kind == kind &&
        ((kind == TUndo::ukTyping && removed.empty() &&
          start == FUndo.Start + static_cast<int>(FUndo.Inserted.size())) ||
         (kind == TUndo::ukBackspace && inserted.empty() && FUndo.Inserted.empty() && end == FUndo.Start) ||
         (kind == TUndo::ukDelete && inserted.empty() && FUndo.Inserted.empty() && start == FUndo.Start));
    if (joins) {
      if (kind == TUndo::ukTyping) {
        FUndo.Inserted += inserted;
      } else if (kind == TUndo::ukBackspace) {
        // Backspace removes earlier text, so it is prepended. Example: in "xyz" the first
        // backspace removes "z" with Start 2, and the next one removes "y", giving Start 1 and
        // Removed "yz".
        FUndo.Removed = removed + FUndo.Removed;
        FUndo.Start = start;
      } else {
        FUndo.Removed += removed;
      }
    } else {
      FUndo.Kind = kind;
      FUndo.Start = start;
      FUndo.Removed = removed;
      FUndo.Inserted = inserted;
    }
    // ukOther steps close at once, so a paste or cut never joins with what follows.
    FUndo.Open = kind == TUndo::ukTyping || kind == TUndo::ukBackspace || kind == TUndo::ukDelete;
  }

  FEditText.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), inserted);
  FModified = true;
  TextLayoutChanged();
  // The selection collapses to a caret after the inserted text.
  FAnchor = FCaret = start + static_cast<int>(inserted.size());
  FCaretAtLineEnd = false;
  FGoalX = -1;
  ScrollCaret();
  ChangedView();
  UpdateCaret();
  // OnChange sees the new text with the caret and the view already updated.
  Change();
}

void TCustomEdit::ReplaceSelection(const std::string& text, TUndo::TKind kind, bool canUndo)
{
  ReplaceRange(std::min(FAnchor, FCaret), std::max(FAnchor, FCaret), text, kind, canUndo);
}

void TCustomEdit::SetEditText(const std::string& text)
{
  // A single-line field only cuts at the first NUL, unlike paste and EM_REPLACESEL, which keep
  // just the first line.
  FEditText = FMultiLine ? ToCrLf(text) : UpToNul(text);
  if (FEditText.size() > static_cast<size_t>(MaxTextLength)) {
    FEditText.resize(static_cast<size_t>(MaxTextLength));
    if (FMultiLine && FEditText.back() == '\r')
      FEditText.pop_back();  // half a line break is none
  }
  // New text starts unmodified, with the caret at 0, no undo step and no scroll.
  FAnchor = FCaret = 0;
  FCaretAtLineEnd = false;
  FGoalX = -1;
  FUndo = TUndo();
  FModified = false;
  TextLayoutChanged();
  SetScroll(0, 0);
  ChangedView();
  UpdateCaret();
  Change();
}

// Swaps the step's inserted text for its removed text, then stores the inverse as a ukOther step,
// so a second undo redoes. Example: typing "ab" at 5 records Start 5, Inserted "ab", Removed "";
// undo deletes 5..7, and the new step holds Inserted "", Removed "ab".
bool TCustomEdit::DoUndo()
{
  if (FUndo.Kind == TUndo::ukNone)
    return false;
  const TUndo undo = FUndo;
  FEditText.replace(static_cast<size_t>(undo.Start), undo.Inserted.size(), undo.Removed);
  // Undoing is itself undone by the next undo.
  FUndo = TUndo();
  FUndo.Kind = TUndo::ukOther;
  FUndo.Start = undo.Start;
  FUndo.Removed = undo.Inserted;
  FUndo.Inserted = undo.Removed;
  FModified = true;
  TextLayoutChanged();
  FAnchor = FCaret = undo.Start;
  // Selects the restored text; when undo only removed text this is a bare caret at Start.
  SetSelection(undo.Start, undo.Start + static_cast<int>(undo.Removed.size()));
  // SetSelection may see no change after the positions were set directly above, so the repaint is
  // forced here.
  ChangedView();
  Change();
  return true;
}

// With no selection the clipboard is left as it was.
void TCustomEdit::DoCopy()
{
  if (FAnchor == FCaret)
    return;
  const int start = std::min(FAnchor, FCaret);
  SetClipboardText(FEditText.substr(static_cast<size_t>(start), static_cast<size_t>(std::abs(FCaret - FAnchor))));
}

void TCustomEdit::MoveCaret(int position, bool extend, bool atLineEnd)
{
  // extend keeps the anchor, which gives Shift-selection.
  SetSelection(extend ? FAnchor : position, position, true, atLineEnd);
}

void TCustomEdit::MoveVertically(int lines, bool extend)
{
  EnsureLayout();
  const int current = CaretLine();
  const TLine& line = FLines[static_cast<size_t>(current)];
  const int goal = FGoalX >= 0 ? FGoalX : LineOffset(line) + RunWidth(line.Start, FCaret);
  const int target = std::clamp(current + lines, 0, static_cast<int>(FLines.size()) - 1);
  bool atLineEnd = false;
  const int index =
      CharAtX(target, goal - LineOffset(FLines[static_cast<size_t>(target)]), &atLineEnd);
  MoveCaret(index, extend, atLineEnd);
  // Set after MoveCaret, because SetSelection resets FGoalX.
  FGoalX = goal;
}

// ---------------------------------------------------------------------------
// View: scrolling, caret, invalidation

void TCustomEdit::ScrollCaret()
{
  // Scrolls as little as needed to bring the caret into view.
  EnsureLayout();
  const TRect rect = FormatRect();
  const int lineIndex = CaretLine();
  int top = FTopLine;
  if (FMultiLine) {
    const int visible = VisibleLines();
    if (lineIndex < top)
      top = lineIndex;
    else if (lineIndex >= top + visible)
      top = lineIndex - visible + 1;
  }
  int scrollX = FScrollX;
  if (!(FMultiLine && FWordWrap)) {
    const TLine& line = FLines[static_cast<size_t>(lineIndex)];
    const int x = LineOffset(line) + RunWidth(line.Start, FCaret);
    const int width = std::max(1, rect.Width());
    // Example: width 100, scroll 0 and caret at x 130 give a scroll of 31, putting the caret in
    // the last column.
    if (x < scrollX)
      scrollX = x;
    else if (x >= scrollX + width)
      scrollX = x - width + 1;
  }
  SetScroll(top, scrollX);
}

// Clamps both values to their ranges and returns whether anything moved; only a real move
// repaints, moves the caret and calls ScrollChanged.
bool TCustomEdit::SetScroll(int topLine, int scrollX)
{
  topLine = std::clamp(topLine, 0, MaxTopLine());
  scrollX = std::clamp(scrollX, 0, MaxScrollX());
  if (topLine == FTopLine && scrollX == FScrollX)
    return false;
  FTopLine = topLine;
  FScrollX = scrollX;
  ChangedView();
  UpdateCaret();
  ScrollChanged();
  return true;
}

void TCustomEdit::ChangedView()
{
  if (!HandleAllocated())
    return;
  // When bars are shown the frame is invalidated too, so the thumbs follow the text.
  if (HasVBar() || HasHBar())
    RedrawWindow(Handle(), std::nullopt, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
  else
    InvalidateRect(Handle(), std::nullopt, true);
}

void TCustomEdit::CreateFocusCaret()
{
  if (!HandleAllocated())
    return;
  // The caret is 1 pixel wide and one line high. A new caret starts hidden, so FCaretShown is
  // cleared and UpdateCaret shows it where it belongs.
  FCaretCreated = CreateCaret(Handle(), 1, LineHeight());
  FCaretShown = false;
  UpdateCaret();
}

// The caret is shown only while its cell overlaps the text rectangle vertically; horizontal
// position is not checked.
void TCustomEdit::UpdateCaret()
{
  if (!FCaretCreated || !HandleAllocated())
    return;
  const TPoint p = PosFromChar(FCaret, FCaretAtLineEnd);
  const TRect rect = FormatRect();
  const bool visible = p.Y + LineHeight() > rect.Top && p.Y < rect.Bottom;
  SetCaretPos(p);
  if (visible != FCaretShown) {
    FCaretShown = visible;
    if (visible)
      ShowCaret(Handle());
    else
      HideCaret(Handle());
  }
}

void TCustomEdit::DragTo(TPoint point)
{
  // Beyond the text the selection reaches one line or character further, so
  // the view scrolls by one step for each move or timer tick.
  const TRect rect = FormatRect();
  // Example: a pointer far below the field is clamped to just under the last visible line, so
  // CharFromPoint picks the next line and ScrollCaret scrolls by one line.
  if (FMultiLine)
    point.Y = std::clamp(point.Y, rect.Top - 1, rect.Top + VisibleLines() * LineHeight());
  point.X = std::clamp(point.X, rect.Left - 1, std::max(rect.Left, rect.Right));
  bool atLineEnd = false;
  const int index = CharFromPoint(point, &atLineEnd);
  SetSelection(FAnchor, index, true, atLineEnd);
}

// ---------------------------------------------------------------------------
// Painting

void TCustomEdit::PaintWindow(TCanvas& canvas)
{
  // The background is filled unless the text is transparent. The text itself is always drawn
  // without a background, and PaintLine fills the selection behind it.
  EnsureLayout();
  if (!FTransparentText) {
    canvas.Brush().Color = Color();
    canvas.Brush().Style = TBrushStyle::bsSolid;
    canvas.FillRect(ClientRect());
  }
  canvas.Font().Assign(Font());
  canvas.SetTransparentText(true);
  const TRect rect = FormatRect();
  canvas.Save();
  // Characters that rise above a line's cell are drawn into the room above
  // the first line (the lines below reach into the line above them).
  canvas.IntersectClipRect({rect.Left, rect.Top - FFace->TopOverhang(), rect.Right, rect.Bottom});
  const int lineHeight = LineHeight();
  const int count = static_cast<int>(FLines.size());
  int y = rect.Top;
  for (int i = FMultiLine ? FTopLine : 0; i < count && y < rect.Bottom; ++i, y += lineHeight)
    PaintLine(canvas, i, rect, y);
  canvas.Restore();
}

// Draws a line in one run when no visible selection touches it. Otherwise it draws three runs,
// with the highlight filled behind the middle one. The selection is hidden while unfocused if
// FHideSelection is set.
void TCustomEdit::PaintLine(TCanvas& canvas, int lineIndex, const TRect& rect, int y)
{
  const TLine& line = FLines[static_cast<size_t>(lineIndex)];
  const int lineX = rect.Left + LineOffset(line) - FScrollX;
  const int start = line.Start;
  const int end = line.Start + line.Length;
  const TColor textColor = Enabled() ? Font().Color() : clGrayText;
  const int selStart = std::min(FAnchor, FCaret);
  const int selEnd = std::max(FAnchor, FCaret);
  const bool showSelection = selStart != selEnd && (!FHideSelection || Focused());
  canvas.Font().SetColor(textColor);
  if (!showSelection || selEnd <= start || selStart >= end) {
    DrawRun(canvas, lineX, y, line, start, end);
    return;
  }
  const int from = std::max(selStart, start);
  const int to = std::min(selEnd, end);
  DrawRun(canvas, lineX, y, line, start, from);
  const int left = lineX + RunWidth(start, from);
  const int right = lineX + RunWidth(start, to);
  canvas.Brush().Color = clHighlight;
  // Only the selected characters are highlighted; the line break after them is not.
  canvas.FillRect({left, y, right, y + LineHeight()});
  canvas.Font().SetColor(clHighlightText);
  DrawRun(canvas, lineX, y, line, from, to);
  canvas.Font().SetColor(textColor);
  DrawRun(canvas, lineX, y, line, to, end);
}

// x is measured from the line start so that tabs land on the same stops as in the layout. Tabs are
// left as gaps, and each stretch between tabs goes out in one TextOut call.
void TCustomEdit::DrawRun(TCanvas& canvas, int lineX, int y, const TLine& line, int from, int to)
{
  int x = RunWidth(line.Start, from);
  int i = from;
  while (i < to) {
    const char c = FEditText[static_cast<size_t>(i)];
    if (c == '\t') {
      x += CharWidth('\t', x);
      ++i;
      continue;
    }
    int j = i;
    int width = 0;
    while (j < to && FEditText[static_cast<size_t>(j)] != '\t') {
      // x 0 is enough here, because the stretch holds no tabs.
      width += CharWidth(static_cast<unsigned char>(FEditText[static_cast<size_t>(j)]), 0);
      ++j;
    }
    canvas.TextOut(lineX + x, y, FEditText.substr(static_cast<size_t>(i), static_cast<size_t>(j - i)));
    x += width;
    i = j;
  }
}

// ---------------------------------------------------------------------------
// Non-client area: the sunken border and the scroll bars

TRect TCustomEdit::WindowLocalRect()
{
  // The window's own size with its origin at 0,0, the coordinates used for non-client painting and
  // hit tests.
  const TRect window = GetWindowRect(Handle());
  return {0, 0, window.Width(), window.Height()};
}

TRect TCustomEdit::VBarRect()
{
  const TRect r = WindowLocalRect();
  const int b = BorderWidth();
  // When both bars show, the vertical bar stops short of the horizontal one, leaving the corner
  // square.
  return {r.Right - b - BarSize, r.Top + b, r.Right - b, r.Bottom - b - (HasHBar() ? BarSize : 0)};
}

TRect TCustomEdit::HBarRect()
{
  const TRect r = WindowLocalRect();
  const int b = BorderWidth();
  return {r.Left + b, r.Bottom - b - BarSize, r.Right - b - (HasVBar() ? BarSize : 0), r.Bottom - b};
}

// Paints the non-client frame directly through a window DC.
void TCustomEdit::PaintBorderAndBars()
{
  TWindowDC dc(Handle(), TWindowDC::Window);
  TCanvas& canvas = dc.Canvas();
  TRect r = WindowLocalRect();
  if (FBorderStyle == TBorderStyle::bsSingle) {
    // An outer and an inner frame give the sunken border.
    canvas.Frame3D(r, clBtnShadow, clBtnHighlight, 1);
    canvas.Frame3D({r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, cl3DDkShadow, cl3DLight, 1);
  }
  if (HasVBar())
    PaintBar(canvas, true);
  if (HasHBar())
    PaintBar(canvas, false);
  if (HasVBar() && HasHBar()) {
    const TRect v = VBarRect();
    canvas.Brush().Color = clBtnFace;
    // Fills the corner square between the two bars.
    canvas.FillRect({v.Left, v.Bottom, v.Right, v.Bottom + BarSize});
  }
}

// Vertical values count lines: 10 lines with 4 visible give maximum 9 and page 4. Horizontal
// values count pixels. The result says whether the content is larger than the page. It is always
// false for the horizontal bar of wrapped text, although the values are still filled in.
bool TCustomEdit::BarInfo(bool vertical, int& maximum, int& page, int& position)
{
  EnsureLayout();
  if (vertical) {
    maximum = LineCount() - 1;
    page = VisibleLines();
    position = FTopLine;
  } else {
    maximum = MaxLineWidth();
    page = std::max(1, FormatRect().Width());
    position = FScrollX;
    if (FWordWrap)
      return false;
  }
  return maximum + 1 > page;
}

void TCustomEdit::BarLayout(bool vertical, TRect& back, TRect& track, TRect& forward)
{
  const TRect bar = vertical ? VBarRect() : HBarRect();
  const int length = vertical ? bar.Height() : bar.Width();
  // Each button is BarSize long but no more than half the bar, so on a short bar the two buttons
  // meet and the track is empty.
  const int button = std::min(BarSize, length / 2);
  if (vertical) {
    back = {bar.Left, bar.Top, bar.Right, bar.Top + button};
    forward = {bar.Left, bar.Bottom - button, bar.Right, bar.Bottom};
    track = {bar.Left, back.Bottom, bar.Right, forward.Top};
  } else {
    back = {bar.Left, bar.Top, bar.Left + button, bar.Bottom};
    forward = {bar.Right - button, bar.Top, bar.Right, bar.Bottom};
    track = {back.Right, bar.Top, forward.Left, bar.Bottom};
  }
}

// Example: track 100, range 10, page 4 give a thumb of 40 and travel of 60; maxPosition is 6, so
// position 3 puts the thumb at offset 30.
TRect TCustomEdit::BarThumbRect(bool vertical)
{
  int maximum = 0, page = 0, position = 0;
  if (!BarInfo(vertical, maximum, page, position))
    return {};
  TRect back, track, forward;
  BarLayout(vertical, back, track, forward);
  const int trackLength = vertical ? track.Height() : track.Width();
  const int range = maximum + 1;
  const int thumb = std::min(trackLength, std::max(MinThumbSize, trackLength * page / range));
  const int travel = trackLength - thumb;
  const int maxPosition = range - page;
  const int offset = maxPosition > 0 ? travel * std::clamp(position, 0, maxPosition) / maxPosition : 0;
  if (thumb <= 0 || trackLength < MinThumbSize)
    return {};
  if (vertical)
    return {track.Left, track.Top + offset, track.Right, track.Top + offset + thumb};
  return {track.Left + offset, track.Top, track.Left + offset + thumb, track.Bottom};
}

namespace {

// A pressed button gets a flat frame; otherwise two frames give a raised look.
void DrawBarButton(TCanvas& canvas, const TRect& r, bool pressed)
{
  canvas.Brush().Color = clBtnFace;
  canvas.FillRect(r);
  if (pressed) {
    canvas.Brush().Color = clBtnShadow;
    canvas.FrameRect(r);
    return;
  }
  canvas.Frame3D(r, cl3DLight, cl3DDkShadow, 1);
  canvas.Frame3D({r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, clBtnHighlight, clBtnShadow, 1);
}

// A small filled triangle pointing up, down, left or right in the middle of r.
void DrawBarArrow(TCanvas& canvas, const TRect& r, int direction, bool enabled)
{
  const int cx = (r.Left + r.Right) / 2;
  const int cy = (r.Top + r.Bottom) / 2;
  const TColor color = enabled ? clBtnText : clGrayText;
  canvas.Pen().Color = color;
  canvas.Brush().Color = color;
  std::vector<TPoint> points;
  switch (direction) {
  case 0: points = {{cx - 3, cy + 1}, {cx + 3, cy + 1}, {cx, cy - 2}}; break;   // up
  case 1: points = {{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}}; break;   // down
  case 2: points = {{cx + 1, cy - 3}, {cx + 1, cy + 3}, {cx - 2, cy}}; break;   // left
  default: points = {{cx - 1, cy - 3}, {cx - 1, cy + 3}, {cx + 2, cy}}; break;  // right
  }
  canvas.Polygon(points);
}

}  // namespace

// The arrows are greyed when the field is disabled or there is nothing to scroll; the thumb is
// drawn only when scrolling is possible.
void TCustomEdit::PaintBar(TCanvas& canvas, bool vertical)
{
  int maximum = 0, page = 0, position = 0;
  const bool enabled = Enabled() && BarInfo(vertical, maximum, page, position);
  TRect back, track, forward;
  BarLayout(vertical, back, track, forward);
  // Only the part held on this bar is drawn pressed.
  const bool tracking = FBarTracking && FBarVertical == vertical;
  canvas.Brush().Color = clBtnHighlight;
  canvas.FillRect(track);
  DrawBarButton(canvas, back, tracking && FBarPart == TBarPart::bpLineBack);
  DrawBarButton(canvas, forward, tracking && FBarPart == TBarPart::bpLineForward);
  DrawBarArrow(canvas, back, vertical ? 0 : 2, enabled);
  DrawBarArrow(canvas, forward, vertical ? 1 : 3, enabled);
  if (enabled) {
    const TRect thumb = BarThumbRect(vertical);
    if (!thumb.IsEmpty())
      DrawBarButton(canvas, thumb, false);
  }
}

// p is in window coordinates. A click in the track counts as paging only when a thumb exists.
TCustomEdit::TBarPart TCustomEdit::BarPartAt(bool vertical, TPoint p)
{
  TRect back, track, forward;
  BarLayout(vertical, back, track, forward);
  if (back.Contains(p))
    return TBarPart::bpLineBack;
  if (forward.Contains(p))
    return TBarPart::bpLineForward;
  if (!track.Contains(p))
    return TBarPart::bpNone;
  const TRect thumb = BarThumbRect(vertical);
  if (thumb.IsEmpty())
    return TBarPart::bpNone;
  if (thumb.Contains(p))
    return TBarPart::bpThumb;
  const bool before = vertical ? p.Y < thumb.Top : p.X < thumb.Left;
  return before ? TBarPart::bpPageBack : TBarPart::bpPageForward;
}

// Sends the request as a scroll message, so HandleVScroll or HandleHScroll does the clamping and
// repainting. Thumb and other parts do nothing here.
void TCustomEdit::BarStep(bool vertical, TBarPart part)
{
  int request = -1;
  switch (part) {
  case TBarPart::bpLineBack: request = SB_LINEUP; break;
  case TBarPart::bpLineForward: request = SB_LINEDOWN; break;
  case TBarPart::bpPageBack: request = SB_PAGEUP; break;
  case TBarPart::bpPageForward: request = SB_PAGEDOWN; break;
  default: return;
  }
  Perform(vertical ? WM_VSCROLL : WM_HSCROLL, static_cast<WPARAM>(request));
}

// The cursor in window coordinates. Tracking reads it directly instead of from message parameters.
TPoint TCustomEdit::PointerInWindow()
{
  const TRect window = GetWindowRect(Handle());
  const TPoint screen = GetCursorPos();
  return {screen.X - window.Left, screen.Y - window.Top};
}

// Captures the mouse for the whole press. On the thumb it remembers where it was grabbed, so the
// thumb does not jump; on other parts it steps once at once and starts the repeat timer with the
// longer first delay.
void TCustomEdit::StartBarTracking(bool vertical, TPoint windowPoint)
{
  int maximum = 0, page = 0, position = 0;
  if (!Enabled() || !BarInfo(vertical, maximum, page, position))
    return;
  const TBarPart part = BarPartAt(vertical, windowPoint);
  if (part == TBarPart::bpNone)
    return;
  FBarTracking = true;
  FBarVertical = vertical;
  FBarPart = part;
  SetCapture(Handle());
  if (part == TBarPart::bpThumb) {
    const TRect thumb = BarThumbRect(vertical);
    FBarGrabOffset = vertical ? windowPoint.Y - thumb.Top : windowPoint.X - thumb.Left;
  } else {
    BarStep(vertical, part);
    FBarFirstTick = true;
    SetTimer(Handle(), BarRepeatTimer, BarFirstDelayMs);
  }
  RedrawWindow(Handle(), std::nullopt, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

// A thumb drag ends with SB_THUMBPOSITION at the current position and then SB_ENDSCROLL.
// releaseCapture is false when capture has already gone elsewhere.
void TCustomEdit::StopBarTracking(bool releaseCapture)
{
  if (!FBarTracking)
    return;
  FBarTracking = false;
  KillTimer(Handle(), BarRepeatTimer);
  if (FBarPart == TBarPart::bpThumb) {
    const UINT message = FBarVertical ? WM_VSCROLL : WM_HSCROLL;
    Perform(message, MAKEWPARAM(SB_THUMBPOSITION, FBarVertical ? FTopLine : FScrollX));
    Perform(message, SB_ENDSCROLL);
  }
  FBarPart = TBarPart::bpNone;
  if (releaseCapture && GetCapture() == Handle())
    ReleaseCapture();
  RedrawWindow(Handle(), std::nullopt, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

// Receives mouse messages while a bar is being tracked.
void TCustomEdit::BarMouse(TMessage& message)
{
  switch (message.Msg) {
  case WM_MOUSEMOVE:
    if (FBarPart == TBarPart::bpThumb) {
      int maximum = 0, page = 0, position = 0;
      if (!BarInfo(FBarVertical, maximum, page, position))
        return;
      TRect back, track, forward;
      BarLayout(FBarVertical, back, track, forward);
      const TRect thumb = BarThumbRect(FBarVertical);
      const TPoint p = PointerInWindow();
      const int trackLength = FBarVertical ? track.Height() : track.Width();
      const int thumbLength = FBarVertical ? thumb.Height() : thumb.Width();
      const int travel = trackLength - thumbLength;
      const int offset = (FBarVertical ? p.Y - track.Top : p.X - track.Left) - FBarGrabOffset;
      const int maxPosition = maximum + 1 - page;
      // Maps the thumb offset to a position, rounded. Example: travel 60 and maxPosition 6 with
      // offset 35 give (35 * 6 + 30) / 60 = 4.
      const int target = travel > 0 ? (std::clamp(offset, 0, travel) * maxPosition + travel / 2) / travel : 0;
      Perform(FBarVertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, target));
    }
    return;
  case WM_LBUTTONUP:
    StopBarTracking(true);
    return;
  case WM_CAPTURECHANGED:
  case WM_CANCELMODE:
    // WM_CANCELMODE still holds the capture and must release it; WM_CAPTURECHANGED means the
    // capture is already gone.
    StopBarTracking(message.Msg == WM_CANCELMODE);
    return;
  default:
    return;
  }
}

// ---------------------------------------------------------------------------
// Scroll requests

void TCustomEdit::HandleVScroll(int request, int position)
{
  // A single-line field has no lines to scroll. SetScroll clamps every result, so overshooting
  // requests are fine.
  if (!FMultiLine)
    return;
  const int visible = VisibleLines();
  int top = FTopLine;
  switch (request) {
  case SB_LINEUP: --top; break;
  case SB_LINEDOWN: ++top; break;
  case SB_PAGEUP: top -= visible; break;
  case SB_PAGEDOWN: top += visible; break;
  case SB_THUMBPOSITION:
  // The position comes from HIWORD and so holds at most 16 bits.
  case SB_THUMBTRACK: top = position; break;
  case SB_TOP: top = 0; break;
  case SB_BOTTOM: top = MaxTopLine(); break;
  default: return;
  }
  SetScroll(top, FScrollX);
}

void TCustomEdit::HandleHScroll(int request, int position)
{
  EnsureMetrics();
  const int page = std::max(1, FormatRect().Width());
  int x = FScrollX;
  switch (request) {
  // A line step is one average character width.
  case SB_LINELEFT: x -= FAverageCharWidth; break;
  case SB_LINERIGHT: x += FAverageCharWidth; break;
  case SB_PAGELEFT: x -= page; break;
  case SB_PAGERIGHT: x += page; break;
  case SB_THUMBPOSITION:
  case SB_THUMBTRACK: x = position; break;
  case SB_LEFT: x = 0; break;
  case SB_RIGHT: x = MaxScrollX(); break;
  default: return;
  }
  SetScroll(FTopLine, x);
}

void TCustomEdit::HandleWheel(int delta)
{
  // Partial deltas are kept until they make a notch. Two deltas of 60 give one notch, which
  // scrolls up 3 lines; a positive delta scrolls towards the top.
  FWheelRest += delta;
  const int notches = FWheelRest / WheelDelta;
  FWheelRest -= notches * WheelDelta;
  if (notches != 0)
    SetScroll(FTopLine - notches * WheelLines, FScrollX);
}

// ---------------------------------------------------------------------------
// Input

void TCustomEdit::HandleMouse(TMessage& message)
{
  const TPoint p = PointFromLParam(message.LParam);
  switch (message.Msg) {
  case WM_LBUTTONDOWN: {
    if (!Focused() && CanFocus())
      SetFocus();
    bool atLineEnd = false;
    const int index = CharFromPoint(p, &atLineEnd);
    // Shift+click extends from the existing anchor; a plain click collapses the selection to the
    // clicked spot.
    SetSelection((message.WParam & MK_SHIFT) ? FAnchor : index, index, true, atLineEnd);
    FDragging = true;
    FDragPoint = p;
    break;
  }
  // Selects the run of the clicked class: a word, or a run of blanks. On a line break or past the
  // end it only places the caret.
  case WM_LBUTTONDBLCLK: {
    FDragging = false;
    const int index = CharFromPoint(p, nullptr);
    const int length = static_cast<int>(FEditText.size());
    if (index >= length || ClassOf(FEditText[static_cast<size_t>(index)]) == ccBreak) {
      SetSelection(index, index);
      break;
    }
    const TCharClass kind = ClassOf(FEditText[static_cast<size_t>(index)]);
    int start = index;
    int end = index;
    while (start > 0 && ClassOf(FEditText[static_cast<size_t>(start - 1)]) == kind)
      --start;
    while (end < length && ClassOf(FEditText[static_cast<size_t>(end)]) == kind)
      ++end;
    SetSelection(start, end);
    break;
  }
  case WM_MOUSEMOVE:
    if (FDragging && (message.WParam & MK_LBUTTON)) {
      FDragPoint = p;
      DragTo(p);
      // Outside the text the view keeps scrolling towards the pointer.
      if (FormatRect().Contains(p))
        KillTimer(Handle(), DragScrollTimer);
      else
        SetTimer(Handle(), DragScrollTimer, DragScrollMs);
    }
    break;
  case WM_LBUTTONUP:
    FDragging = false;
    KillTimer(Handle(), DragScrollTimer);
    break;
  case WM_RBUTTONDOWN:
    if (!Focused() && CanFocus())
      SetFocus();
    break;
  default:
    break;
  }
}

void TCustomEdit::HandleKeyDown(uint16_t key)
{
  const TShiftState shift = KeyboardShiftState();
  const bool extend = (shift & ssShift) != 0;
  const bool control = (shift & ssCtrl) != 0;
  const int selStart = std::min(FAnchor, FCaret);
  const int selEnd = std::max(FAnchor, FCaret);
  EnsureLayout();
  switch (key) {
  case VK_LEFT:
    // Without modifiers, an existing selection collapses to its edge instead of moving.
    if (!extend && !control && selStart != selEnd)
      MoveCaret(selStart, false);
    else
      MoveCaret(control ? PrevWordStart(FCaret) : PrevPosition(FCaret), extend);
    break;
  case VK_RIGHT:
    if (!extend && !control && selStart != selEnd)
      MoveCaret(selEnd, false);
    else
      MoveCaret(control ? NextWordStart(FCaret) : NextPosition(FCaret), extend);
    break;
  case VK_UP:
    // A single-line field treats Up and Down like Left and Right.
    if (FMultiLine)
      MoveVertically(-1, extend);
    else
      MoveCaret(PrevPosition(FCaret), extend);
    break;
  case VK_DOWN:
    if (FMultiLine)
      MoveVertically(1, extend);
    else
      MoveCaret(NextPosition(FCaret), extend);
    break;
  case VK_HOME:
    if (control)
      MoveCaret(0, extend);
    else
      MoveCaret(FLines[static_cast<size_t>(CaretLine())].Start, extend);
    break;
  case VK_END:
    if (control) {
      MoveCaret(static_cast<int>(FEditText.size()), extend);
    } else {
      const int lineIndex = CaretLine();
      const TLine& line = FLines[static_cast<size_t>(lineIndex)];
      // A wrapped line has no break and is not the last, so its end is also the next line's start;
      // the flag keeps the caret on this line.
      const bool wrapped = line.BreakLength == 0 && lineIndex + 1 < static_cast<int>(FLines.size());
      MoveCaret(line.Start + line.Length, extend, wrapped);
    }
    break;
  case VK_PRIOR:
  case VK_NEXT:
    if (FMultiLine) {
      // The view moves a page first, then the caret moves by the same number of lines, so it keeps
      // its row on screen where the clamp allows.
      const int lines = key == VK_PRIOR ? -VisibleLines() : VisibleLines();
      SetScroll(FTopLine + lines, FScrollX);
      MoveVertically(lines, extend);
    }
    break;
  case VK_DELETE:
    if (extend) {
      // Shift+Delete cuts, Ctrl+Insert copies and Shift+Insert pastes, all through messages with
      // their read-only checks.
      Perform(WM_CUT);
    } else if (!FReadOnly) {
      if (selStart != selEnd)
        ReplaceSelection(std::string(), TUndo::ukOther);
      else
        ReplaceRange(FCaret, NextPosition(FCaret), std::string(), TUndo::ukDelete, true);
    }
    break;
  case VK_INSERT:
    if (control)
      Perform(WM_COPY);
    else if (extend)
      Perform(WM_PASTE);
    break;
  default:
    break;
  }
}

// Handles character input after the key messages.
void TCustomEdit::HandleChar(char character)
{
  const auto c = static_cast<unsigned char>(character);
  switch (c) {
  case 0x01:  // Ctrl+A
    SetSelection(0, static_cast<int>(FEditText.size()));
    return;
  case 0x03:  // Ctrl+C
    Perform(WM_COPY);
    return;
  case 0x16:  // Ctrl+V
    Perform(WM_PASTE);
    return;
  case 0x18:  // Ctrl+X
    Perform(WM_CUT);
    return;
  case 0x1A:  // Ctrl+Z
    Perform(WM_UNDO);
    return;
  case '\b':
    if (FReadOnly)
      return;
    if (FAnchor != FCaret)
      ReplaceSelection(std::string(), TUndo::ukOther);
    else if (FCaret > 0)
      ReplaceRange(PrevPosition(FCaret), FCaret, std::string(), TUndo::ukBackspace, true);
    return;
  case '\r':
    if (FMultiLine && FWantReturns && !FReadOnly)
      ReplaceSelection("\r\n", TUndo::ukTyping);
    return;
  case '\t':
    if (FMultiLine && FWantTabs && !FReadOnly)
      ReplaceSelection("\t", TUndo::ukTyping);
    return;
  default:
    // Other control characters and DEL are ignored; read-only fields ignore all typing.
    if (c < 0x20 || c == 0x7F || FReadOnly)
      return;
    ReplaceSelection(std::string(1, character), TUndo::ukTyping);
    return;
  }
}

// ---------------------------------------------------------------------------
// Message handling

void TCustomEdit::WndProc(TMessage& message)
{
  // While a bar is tracked, these mouse messages go only to BarMouse, so dragging a thumb never
  // moves the text selection.
  if (FBarTracking && (message.Msg == WM_MOUSEMOVE || message.Msg == WM_LBUTTONUP ||
                       message.Msg == WM_CAPTURECHANGED || message.Msg == WM_CANCELMODE)) {
    BarMouse(message);
    return;
  }
  switch (message.Msg) {
  case WM_MOUSEMOVE:
  case WM_LBUTTONDOWN:
  case WM_LBUTTONUP:
  case WM_LBUTTONDBLCLK:
  case WM_RBUTTONDOWN:
  case WM_RBUTTONUP:
    // The framework's mouse events and capture first, then the field's own
    // handling, as the native control does after its owner has seen them.
    TWinControl::WndProc(message);
    // The field's own handling needs an enabled control with a handle; the framework has already
    // seen the message.
    if (Enabled() && HandleAllocated())
      HandleMouse(message);
    return;
  default:
    TWinControl::WndProc(message);
    return;
  }
}

void TCustomEdit::DefaultHandler(TMessage& message)
{
  // Edit messages that no handler took end up here; anything HandleEditMessage does not claim goes
  // on to the base class.
  if (!HandleEditMessage(message))
    TWinControl::DefaultHandler(message);
}

// Returns true when it handled the message, with any answer left in message.Result.
bool TCustomEdit::HandleEditMessage(TMessage& message)
{
  const int length = static_cast<int>(FEditText.size());
  switch (message.Msg) {
  // --- Text ---
  case WM_SETTEXT:
    // A null LParam sets empty text.
    SetEditText(message.LParam != 0 ? reinterpret_cast<const char*>(message.LParam) : "");
    message.Result = 1;
    return true;
  case WM_GETTEXT: {
    message.Result = 0;
    if (message.WParam == 0 || message.LParam == 0)
      return true;
    // WParam is the buffer size including the NUL. Size 5 with text "abcdef" copies "abcd" and
    // returns 4; a size of 0 copies nothing.
    const size_t count = std::min<size_t>(FEditText.size(), message.WParam - 1);
    char* buffer = reinterpret_cast<char*>(message.LParam);
    std::memcpy(buffer, FEditText.data(), count);
    buffer[count] = '\0';
    message.Result = static_cast<LRESULT>(count);
    return true;
  }
  case WM_GETTEXTLENGTH:
    message.Result = length;
    return true;

  // --- Selection ---
  case EM_GETSEL: {
    const auto start = static_cast<DWORD>(std::min(FAnchor, FCaret));
    const auto end = static_cast<DWORD>(std::max(FAnchor, FCaret));
    if (message.WParam != 0)
      *reinterpret_cast<DWORD*>(message.WParam) = start;
    if (message.LParam != 0)
      *reinterpret_cast<DWORD*>(message.LParam) = end;
    // The packed result keeps only the low 16 bits of each end; the pointer outputs carry the full
    // values.
    message.Result = MAKELPARAM(static_cast<int>(start), static_cast<int>(end));
    return true;
  }
  case EM_SETSEL: {
    int start = SignedParam(message.WParam);
    int end = SignedParam(static_cast<uintptr_t>(message.LParam));
    // A start of -1 removes the selection and keeps the caret. An end that is negative or past the
    // text means the end of the text. A start above the end is kept, putting the caret at the
    // lower end.
    if (start == -1) {
      start = end = FCaret;
    } else if (end < 0 || end > length) {
      end = length;
    }
    SetSelection(start, end);
    return true;
  }
  case EM_REPLACESEL: {
    const std::string text = message.LParam != 0 ? reinterpret_cast<const char*>(message.LParam) : "";
    // WParam decides whether the replacement can be undone.
    ReplaceSelection(NormalizeIncoming(text), TUndo::ukOther, message.WParam != 0);
    return true;
  }

  // --- Clipboard and undo ---
  case WM_COPY:
    DoCopy();
    return true;
  case WM_CUT:
    if (!FReadOnly && FAnchor != FCaret) {
      DoCopy();
      ReplaceSelection(std::string(), TUndo::ukOther);
    }
    return true;
  case WM_PASTE:
    if (!FReadOnly) {
      const std::string text = NormalizeIncoming(GetClipboardText());
      if (!text.empty())
        ReplaceSelection(text, TUndo::ukOther);
    }
    return true;
  case WM_CLEAR:
    if (!FReadOnly && FAnchor != FCaret)
      ReplaceSelection(std::string(), TUndo::ukOther);
    return true;
  case EM_CANUNDO:
    message.Result = FUndo.Kind != TUndo::ukNone ? 1 : 0;
    return true;
  case EM_UNDO:
  case WM_UNDO:
    message.Result = (!FReadOnly && DoUndo()) ? 1 : 0;
    return true;
  case EM_EMPTYUNDOBUFFER:
    FUndo = TUndo();
    return true;

  // --- State ---
  case EM_SETREADONLY:
    FReadOnly = message.WParam != 0;
    ChangedView();
    message.Result = 1;
    return true;
  case EM_GETMODIFY:
    message.Result = FModified ? 1 : 0;
    return true;
  case EM_SETMODIFY:
    FModified = message.WParam != 0;
    return true;
  case EM_LIMITTEXT:
    // 0 means no limit of the field's own, only MaxTextLength.
    FMaxLength = std::max(0, SignedParam(message.WParam));
    return true;

  // --- Geometry ---
  case EM_GETRECT:
    if (message.LParam != 0)
      *reinterpret_cast<TRect*>(message.LParam) = FormatRect();
    return true;
  // Both forms store the rectangle, normalized so it is never inverted; only EM_SETRECT repaints.
  // A null pointer goes back to the rectangle computed from the client area. A set rectangle lasts
  // until the client size changes.
  case EM_SETRECT:
  case EM_SETRECTNP:
    if (message.LParam != 0) {
      FCustomRect = *reinterpret_cast<const TRect*>(message.LParam);
      FCustomRect.Right = std::max(FCustomRect.Left, FCustomRect.Right);
      FCustomRect.Bottom = std::max(FCustomRect.Top, FCustomRect.Bottom);
      FHasCustomRect = true;
    } else {
      FHasCustomRect = false;
    }
    TextLayoutChanged();
    SetScroll(FTopLine, FScrollX);
    ScrollCaret();
    UpdateCaret();
    if (message.Msg == EM_SETRECT)
      ChangedView();
    return true;
  case EM_SETMARGINS: {
    // The left margin comes from the low word and the right one from the high word.
    const int left = LOWORD(static_cast<uintptr_t>(message.LParam));
    const int right = HIWORD(static_cast<uintptr_t>(message.LParam));
    if (message.WParam & EC_LEFTMARGIN) {
      if (FHasCustomRect)
        FCustomRect.Left = std::min(FCustomRect.Right, FCustomRect.Left + left - FLeftMargin);
      FLeftMargin = left;
    }
    if (message.WParam & EC_RIGHTMARGIN) {
      if (FHasCustomRect)
        FCustomRect.Right = std::max(FCustomRect.Left, FCustomRect.Right - (right - FRightMargin));
      FRightMargin = right;
    }
    TextLayoutChanged();
    ScrollCaret();
    ChangedView();
    UpdateCaret();
    return true;
  }
  case EM_GETMARGINS:
    message.Result = MAKELPARAM(FLeftMargin, FRightMargin);
    return true;

  // --- Lines ---
  case EM_GETLINECOUNT:
    message.Result = LineCount();
    return true;
  case EM_LINEINDEX: {
    // A negative line means the caret's line; a line past the last one answers -1.
    const int line = SignedParam(message.WParam) < 0 ? CaretLine() : SignedParam(message.WParam);
    message.Result = line < LineCount() ? FLines[static_cast<size_t>(line)].Start : -1;
    return true;
  }
  case EM_LINELENGTH: {
    const int index = SignedParam(message.WParam);
    // Takes a character index and not a line number; a negative index means the caret's line. The
    // length excludes the line break.
    const int line = index < 0 ? CaretLine() : LineFromChar(std::min(index, length));
    message.Result = FLines[static_cast<size_t>(line)].Length;
    return true;
  }
  case EM_LINEFROMCHAR: {
    const int index = SignedParam(message.WParam);
    // A negative index gives the line of the selection's lower end.
    message.Result = index < 0 ? LineFromChar(std::min(FAnchor, FCaret)) : LineFromChar(std::min(index, length));
    return true;
  }
  case EM_GETFIRSTVISIBLELINE:
    if (FMultiLine) {
      message.Result = FTopLine;
    } else {
      // A single-line field answers with its first visible character.
      EnsureLayout();
      int index = 0;
      // Counts characters until their width reaches the scroll offset. With 10-pixel characters
      // and a scroll of 25 this gives 3, so a partly hidden character counts as hidden.
      for (int x = 0; index < length && x < FScrollX; ++index)
        x += CharWidth(static_cast<unsigned char>(FEditText[static_cast<size_t>(index)]), x);
      message.Result = index;
    }
    return true;
  case EM_POSFROMCHAR: {
    const int index = SignedParam(message.WParam);
    // index may equal the length, the spot after the last character; anything outside answers -1.
    if (index < 0 || index > length) {
      message.Result = -1;
      return true;
    }
    const TPoint p = PosFromChar(index, false);
    message.Result = MAKELPARAM(p.X, p.Y);
    return true;
  }
  case EM_CHARFROMPOS: {
    const TPoint p = PointFromLParam(message.LParam);
    const int index = CharFromPoint(p, nullptr);
    // Character index in the low word and line in the high word, each cut to 16 bits.
    message.Result = MAKELPARAM(index, LineFromChar(index));
    return true;
  }

  // --- Scrolling ---
  case EM_LINESCROLL:
    if (!FMultiLine) {
      message.Result = 0;
      return true;
    }
    EnsureMetrics();
    // WParam scrolls sideways by average characters and LParam scrolls by lines.
    SetScroll(FTopLine + SignedParam(static_cast<uintptr_t>(message.LParam)),
              FScrollX + SignedParam(message.WParam) * FAverageCharWidth);
    message.Result = 1;
    return true;
  case EM_SCROLL: {
    if (!FMultiLine) {
      message.Result = 0;
      return true;
    }
    const int before = FTopLine;
    const int request = LOWORD(message.WParam);
    if (request == SB_LINEUP || request == SB_LINEDOWN || request == SB_PAGEUP || request == SB_PAGEDOWN)
      HandleVScroll(request, 0);
    // Low word: the lines actually scrolled; high word: 1.
    message.Result = MAKELPARAM(FTopLine - before, 1);
    return true;
  }
  case EM_SCROLLCARET:
    ScrollCaret();
    message.Result = 1;
    return true;
  case WM_VSCROLL:
    HandleVScroll(LOWORD(message.WParam), HIWORD(message.WParam));
    return true;
  case WM_HSCROLL:
    HandleHScroll(LOWORD(message.WParam), HIWORD(message.WParam));
    return true;
  case WM_MOUSEWHEEL:
    if (!FMultiLine)
      return false;  // the parent may scroll instead
    HandleWheel(static_cast<int16_t>(HIWORD(message.WParam)));
    return true;

  // --- Keyboard and focus ---
  case WM_KEYDOWN:
    HandleKeyDown(static_cast<uint16_t>(message.WParam));
    return true;
  case WM_CHAR:
    // Only the low byte of WParam is used as the character.
    HandleChar(static_cast<char>(message.WParam));
    return true;
  case WM_SETFOCUS:
    CreateFocusCaret();
    // A click places the caret itself; the keyboard selects everything,
    // unless the focus only comes back with the window.
    if (!FMultiLine && FAutoSelect && GetKeyState(VK_LBUTTON) >= 0 && !FFocusLeftWindow)
      SetSelection(0, length);
    FFocusLeftWindow = false;
    ChangedView();
    return true;
  case WM_KILLFOCUS: {
    const HWND next = reinterpret_cast<HWND>(message.WParam);
    // Focus going nowhere or to another top-level window sets the flag, so that coming back does
    // not select everything again.
    FFocusLeftWindow = next == nullptr || GetAncestorRoot(next) != GetAncestorRoot(Handle());
    if (FCaretCreated) {
      // The caret belongs to the focused window only; WM_SETFOCUS creates it again.
      DestroyCaret();
      FCaretCreated = false;
      FCaretShown = false;
    }
    FDragging = false;
    ChangedView();
    return true;
  }
  case WM_DESTROY:
    // The caret and the mouse go with the window; the text stays.
    FCaretCreated = false;
    FCaretShown = false;
    FDragging = false;
    FBarTracking = false;
    // Returns false so that the base handler still processes the destruction.
    return false;
  case WM_CAPTURECHANGED:
    if (FDragging) {
      FDragging = false;
      KillTimer(Handle(), DragScrollTimer);
    }
    // Also unhandled, so the base class sees the capture change too.
    return false;
  case WM_TIMER:
    // Repeats the drag at the last pointer position, so the view keeps scrolling while the pointer
    // rests outside the text.
    if (message.WParam == DragScrollTimer) {
      if (FDragging)
        DragTo(FDragPoint);
      else
        KillTimer(Handle(), DragScrollTimer);
      return true;
    }
    if (message.WParam == BarRepeatTimer) {
      if (!FBarTracking) {
        KillTimer(Handle(), BarRepeatTimer);
      } else {
        // After the first long delay the timer switches to the faster repeat.
        if (FBarFirstTick) {
          FBarFirstTick = false;
          SetTimer(Handle(), BarRepeatTimer, BarRepeatMs);
        }
        // Steps only while the pointer is still on the held part, so page clicks stop once the
        // thumb reaches the pointer.
        if (BarPartAt(FBarVertical, PointerInWindow()) == FBarPart)
          BarStep(FBarVertical, FBarPart);
      }
      return true;
    }
    return false;
  case WM_CONTEXTMENU: {
    const LPARAM point = message.LParam;
    TPoint screen;
    // -1, or both words 0xFFFF, marks a menu opened from the keyboard; the menu then opens at the
    // window's center.
    if (point == -1 || (LOWORD(static_cast<uintptr_t>(point)) == 0xFFFF && HIWORD(static_cast<uintptr_t>(point)) == 0xFFFF)) {
      const TRect window = GetWindowRect(Handle());
      screen = {(window.Left + window.Right) / 2, (window.Top + window.Bottom) / 2};
    } else {
      screen = PointFromLParam(point);
    }
    DoContextPopup(screen);
    return true;
  }

  // --- Non-client area ---
  case WM_NCCALCSIZE: {
    // The client area shrinks by the border on every side and by each shown bar, and is clamped so
    // it never turns inside out.
    TRect* rect = &NcCalcSizeRect(message.WParam, message.LParam);
    const int border = BorderWidth();
    rect->Left += border;
    rect->Top += border;
    rect->Right -= border + (HasVBar() ? BarSize : 0);
    rect->Bottom -= border + (HasHBar() ? BarSize : 0);
    rect->Right = std::max(rect->Left, rect->Right);
    rect->Bottom = std::max(rect->Top, rect->Bottom);
    message.Result = 0;
    return true;
  }
  case WM_NCPAINT:
    // With no border and no bars there is nothing to draw, so default handling runs.
    if (BorderWidth() == 0 && !HasVBar() && !HasHBar())
      return false;
    PaintBorderAndBars();
    message.Result = 0;
    return true;
  case WM_NCHITTEST: {
    // Reports the bars as scroll-bar areas; everywhere else gets default hit testing.
    if (!HasVBar() && !HasHBar())
      return false;
    const TRect window = GetWindowRect(Handle());
    const TPoint screen = PointFromLParam(message.LParam);
    const TPoint p{screen.X - window.Left, screen.Y - window.Top};
    if (HasVBar() && VBarRect().Contains(p)) {
      message.Result = HTVSCROLL;
      return true;
    }
    if (HasHBar() && HBarRect().Contains(p)) {
      message.Result = HTHSCROLL;
      return true;
    }
    return false;
  }
  case WM_NCLBUTTONDOWN:
  case WM_NCLBUTTONDBLCLK: {
    // A double-click on a bar acts as a second press.
    const int hit = static_cast<int>(message.WParam);
    if (hit != HTVSCROLL && hit != HTHSCROLL)
      return false;
    const TRect window = GetWindowRect(Handle());
    const TPoint screen = PointFromLParam(message.LParam);
    StartBarTracking(hit == HTVSCROLL, {screen.X - window.Left, screen.Y - window.Top});
    return true;
  }
  default:
    return false;
  }
}

// ---------------------------------------------------------------------------
// TEdit and TMemo

TEdit::TEdit(TComponent* owner) : TCustomEdit(owner)
{
  // Default size of a single-line field.
  SetBounds(0, 0, 121, 21);
}

// FLines views the memo's own text; the constructor also turns multi-line on.
TMemo::TMemo(TComponent* owner) : TCustomEdit(owner), FLines(*this)
{
  SetBounds(0, 0, 185, 89);
  SetMultiLine(true);
}

// Splits at CR LF. Empty text has no lines. A trailing CR LF sets the flag instead of adding an
// empty line: "a\r\nb\r\n" gives ["a","b"] with the flag, and "a\r\n\r\n" gives ["a",""] with the
// flag.
std::vector<std::string> TMemoLines::Split(bool& endsWithBreak) const
{
  const std::string text = FMemo.Text();
  std::vector<std::string> lines;
  endsWithBreak = false;
  if (text.empty())
    return lines;
  size_t start = 0;
  for (;;) {
    const size_t found = text.find("\r\n", start);
    if (found == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, found - start));
    start = found + 2;
    if (start == text.size()) {
      endsWithBreak = true;
      break;
    }
  }
  return lines;
}

// The inverse of Split. Every change rewrites the whole memo text through SetText.
void TMemoLines::Join(const std::vector<std::string>& lines, bool endsWithBreak)
{
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0)
      text += "\r\n";
    text += lines[i];
  }
  if (endsWithBreak && !lines.empty())
    text += "\r\n";
  FMemo.SetText(text);
}

namespace {

[[noreturn]] void ListIndexError(int index)
{
  throw EListError(Format("List index out of bounds (%d)", index));
}

}  // namespace

// Every access splits the whole text again, so each call costs time in proportion to the text.
int TMemoLines::Count() const
{
  bool endsWithBreak = false;
  return static_cast<int>(Split(endsWithBreak).size());
}

std::string TMemoLines::operator[](int index) const
{
  bool endsWithBreak = false;
  const std::vector<std::string> lines = Split(endsWithBreak);
  if (index < 0 || index >= static_cast<int>(lines.size()))
    ListIndexError(index);
  return lines[static_cast<size_t>(index)];
}

// Example: text "a\r\n" holds ["a"] with the flag set, so adding "b" gives "a\r\nb\r\n".
int TMemoLines::Add(const std::string& line)
{
  const int index = Count();
  Insert(index, line);
  return index;
}

void TMemoLines::Insert(int index, const std::string& line)
{
  bool endsWithBreak = false;
  std::vector<std::string> lines = Split(endsWithBreak);
  // index may equal the count, which appends.
  if (index < 0 || index > static_cast<int>(lines.size()))
    ListIndexError(index);
  lines.insert(lines.begin() + index, line);
  Join(lines, endsWithBreak);
}

void TMemoLines::Delete(int index)
{
  bool endsWithBreak = false;
  std::vector<std::string> lines = Split(endsWithBreak);
  if (index < 0 || index >= static_cast<int>(lines.size()))
    ListIndexError(index);
  lines.erase(lines.begin() + index);
  Join(lines, endsWithBreak);
}

void TMemoLines::Clear()
{
  FMemo.SetText(std::string());
}

std::string TMemoLines::Text() const
{
  return FMemo.Text();
}

void TMemoLines::SetText(const std::string& text)
{
  FMemo.SetText(text);
}

// ---------------------------------------------------------------------------
// TSpinInnerEdit

namespace {

// The button repeat waits SpinFirstDelayMs, then steps every SpinRepeatMs; SpinReenterMs is used
// when the pointer moves back onto a held button.
constexpr UINT SpinFirstDelayMs = 500;
constexpr UINT SpinRepeatMs = 100;
constexpr UINT SpinReenterMs = 50;
constexpr int SpinButtonWidth = 15;
// Frame and fill colors for a hot or pressed spin button.
constexpr TColor SpinHotFrame = 0x00800000;
constexpr TColor SpinPressedFill = 0x00B59385;
constexpr TColor SpinHotFill = 0x00D2BDB6;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Not empty, not just "-", digits with at most one "-" in front.
bool IsNumberText(const std::string& text)
{
  if (text.empty() || text == "-")
    return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (!IsDigit(text[i]) && !(text[i] == '-' && i == 0))
      return false;
  return true;
}

}  // namespace

// Borderless, because TSpinEdit draws the frame around it.
TSpinInnerEdit::TSpinInnerEdit(TComponent* owner, TSpinEdit& spin) : TCustomEdit(owner), FSpin(spin)
{
  SetBorderStyle(TBorderStyle::bsNone);
}

// Applies the text to a copy as if it replaced the selection, and checks that the result is digits
// with at most a leading '-'. Empty text and a lone "-" pass as unfinished. Example: "12" with the
// caret at 0 accepts '-', with the caret at 1 it does not.
bool TSpinInnerEdit::AcceptsText(const std::string& text)
{
  if (!FSpin.FEditorEnabled)
    return false;
  const int start = SelStart();
  const int length = SelLength();
  std::string after = GetText();
  after.replace(static_cast<size_t>(start), static_cast<size_t>(length), text);
  // What is left must still be able to become a number.
  for (size_t i = 0; i < after.size(); ++i)
    if (!IsDigit(after[i]) && !(after[i] == '-' && i == 0))
      return false;
  return true;
}

// Returning true swallows the key. Rejected keys are cleared and beep. Other control characters
// pass so that the clipboard and undo shortcuts work; paste is checked again in WndProc.
bool TSpinInnerEdit::DoKeyPress(char& key)
{
  if (TCustomEdit::DoKeyPress(key))
    return true;
  const auto c = static_cast<unsigned char>(key);
  bool accepted;
  if (c == '\r')
    accepted = false;
  else if (c == '\b')
    accepted = FSpin.FEditorEnabled;
  else if (c < 0x20)
    accepted = true;  // the clipboard and undo keys
  else
    accepted = (IsDigit(key) || key == '-') && AcceptsText(std::string(1, key));
  if (accepted)
    return false;
  key = 0;
  MessageBeep();
  return true;
}

// Up and Down step the value instead of moving the caret.
bool TSpinInnerEdit::DoKeyDown(uint16_t& key, TShiftState shift)
{
  if (TCustomEdit::DoKeyDown(key, shift))
    return true;
  if (key == VK_UP || key == VK_DOWN) {
    if (key == VK_UP)
      FSpin.StepUp();
    else
      FSpin.StepDown();
    return true;
  }
  return false;
}

void TSpinInnerEdit::WndProc(TMessage& message)
{
  switch (message.Msg) {
  case WM_PASTE:
    // Checks the first line of the clipboard, the part a single-line paste would insert.
    if (!AcceptsText(FirstLine(GetClipboardText()))) {
      MessageBeep();
      return;
    }
    break;
  case WM_MOUSEWHEEL: {
    const int delta = static_cast<int16_t>(HIWORD(message.WParam));
    // The wheel steps the value and is not passed to the field.
    if (delta > 0)
      FSpin.StepUp();
    else if (delta < 0)
      FSpin.StepDown();
    return;
  }
  default:
    break;
  }
  TCustomEdit::WndProc(message);
}

// The spin edit reads the new text after the field's own OnChange.
void TSpinInnerEdit::Change()
{
  TCustomEdit::Change();
  FSpin.EditorTextChanged();
}

// ---------------------------------------------------------------------------
// TSpinEdit

TSpinEdit::TSpinEdit(TComponent* owner) : TWinControl(owner)
{
  // Builds the repeat timer and the inner field, then sets the starting text "0".
  FOpaque = true;
  // The field inside is the tab stop, so the focus can leave it both ways.
  SetTabStop(false);
  FTimer = new TTimer(this);
  FTimer->SetEnabled(false);
  FTimer->SetOnTimer([this](TComponent*) { RepeatTick(); });
  FEditor = new TSpinInnerEdit(this, *this);
  FEditor->SetParent(this);
  FEditor->SetParentFont(true);
  // The flag makes EditorTextChanged ignore the starting text.
  FWritingText = true;
  FEditor->SetText("0");
  FWritingText = false;
  SetBounds(0, 0, 120, 20);
  LayoutEditor();
}

TSpinEdit::~TSpinEdit() = default;

// Min and max both 0 mean no limits. Example: min 0 and max 10 turn 15 into 10.
int TSpinEdit::Limit(int value) const
{
  if (FMinValue == 0 && FMaxValue == 0)
    return value;
  if (value < FMinValue)
    return FMinValue;
  if (value > FMaxValue)
    return FMaxValue;
  return value;
}

// FWritingText stops EditorTextChanged from parsing the text written here. The flag is cleared
// again if SetText throws. OnChange fires even when the value did not change.
void TSpinEdit::SetValue(int value)
{
  FValue = Limit(value);
  FWritingText = true;
  try {
    FEditor->SetText(IntToStr(FValue));
  } catch (...) {
    FWritingText = false;
    throw;
  }
  FWritingText = false;
  if (OnChange)
    OnChange(this);
}

namespace {

// Keeps the value inside int, so stepping past the largest int stays at the largest int.
int Saturated(long long value)
{
  return static_cast<int>(
      std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void TSpinEdit::StepUp()
{
  SetValue(Saturated(static_cast<long long>(FValue) + FIncrement));
}

void TSpinEdit::StepDown()
{
  SetValue(Saturated(static_cast<long long>(FValue) - FIncrement));
}

// Raising the minimum pulls a smaller value up to it.
void TSpinEdit::SetMinValue(int value)
{
  FMinValue = value;
  if (FValue < value)
    SetValue(value);
}

// Lowering the maximum pulls a larger value down to it.
void TSpinEdit::SetMaxValue(int value)
{
  FMaxValue = value;
  if (FValue > value)
    SetValue(value);
}

void TSpinEdit::SetEditorEnabled(bool value)
{
  FEditorEnabled = value;
  FEditor->SetReadOnly(!value);
}

// Parses what the user typed. A value out of range is limited, and the text is rewritten to match:
// with max 100, typing "150" gives value 100 and text "100".
void TSpinEdit::EditorTextChanged()
{
  if (FWritingText)
    return;
  const std::string text = FEditor->Text();
  int parsed = 0;
  // An unfinished or unreadable text ("", "-", too many digits) keeps the value.
  if (!IsNumberText(text) || !TryStrToInt(text, parsed))
    return;
  const int limited = Limit(parsed);
  if (limited != FValue) {
    FValue = limited;
    if (OnChange)
      OnChange(this);
  }
  if (limited != parsed) {
    FWritingText = true;
    FEditor->SetText(IntToStr(limited));
    FWritingText = false;
  }
}

// Both buttons lie in a column SpinButtonWidth wide, 2 pixels in from the right. Example: size 120
// x 20 gives up {103,2,118,10} and down {103,10,118,18}.
TRect TSpinEdit::ButtonRect(int button) const
{
  const int w = Width();
  const int h = Height();
  if (button == UpButton)
    return {w - 2 - SpinButtonWidth, 2, w - 2, h / 2};
  return {w - 2 - SpinButtonWidth, h / 2, w - 2, h - 2};
}

int TSpinEdit::ButtonAt(int x, int y) const
{
  for (int button : {UpButton, DownButton})
    if (ButtonRect(button).Contains({x, y}))
      return button;
  return NoButton;
}

void TSpinEdit::LayoutEditor()
{
  // Null before the inner field exists.
  if (FEditor == nullptr)
    return;
  const int cellHeight = FEditor->Font().Metrics().Height;
  // The field is one text cell high, no taller than the inner height, centered vertically, and
  // leaves room for the buttons.
  const int height = std::min(cellHeight, std::max(0, Height() - 4));
  FEditor->SetBounds(2, Height() / 2 - height / 2, std::max(0, Width() - 4 - SpinButtonWidth), height);
}

void TSpinEdit::Resize()
{
  TWinControl::Resize();
  LayoutEditor();
}

void TSpinEdit::DoFontChanged()
{
  TWinControl::DoFontChanged();
  // Setting ParentFont again makes the field take the changed font.
  if (FEditor->ParentFont())
    FEditor->SetParentFont(true);
  LayoutEditor();
}

void TSpinEdit::EnabledChanged()
{
  TWinControl::EnabledChanged();
  FEditor->SetEnabled(Enabled());
  // Disabling releases a held button and stops its repeat.
  if (!Enabled() && FPressed != NoButton) {
    FPressed = NoButton;
    FTimer->SetEnabled(false);
  }
}

// Draws the frame and the buttons; the child field paints itself afterwards through PaintControls.
void TSpinEdit::PaintWindow(TCanvas& canvas)
{
  const TRect client = ClientRect();
  canvas.Brush().Color = FEditor->Color();
  canvas.FillRect(client);
  canvas.Brush().Color = clBtnShadow;
  canvas.FrameRect(client);
  canvas.Brush().Color = clBtnFace;
  canvas.FrameRect({client.Left + 1, client.Top + 1, client.Right - 1, client.Bottom - 1});
  for (int button : {UpButton, DownButton}) {
    const TRect r = ButtonRect(button);
    const bool hot = FHot == button;
    // A button looks pressed only while the pointer is still over it.
    const bool pressed = hot && FPressed == button;
    canvas.Brush().Color = pressed ? SpinPressedFill : hot ? SpinHotFill : clBtnFace;
    canvas.FillRect(r);
    if (hot) {
      canvas.Brush().Color = SpinHotFrame;
      canvas.FrameRect(r);
    }
    DrawBarArrow(canvas, r, button == UpButton ? 0 : 1, Enabled());
  }
  PaintControls(canvas);
}

void TSpinEdit::SetHot(int button)
{
  // While a button is held only that one can be hot.
  if (FPressed != NoButton && button != FPressed)
    button = NoButton;
  if (button == FHot)
    return;
  // Leaving the held button stops the repeat; coming back restarts it after SpinReenterMs.
  if (FPressed != NoButton) {
    if (button == FPressed)
      StartRepeat(SpinReenterMs);
    else
      FTimer->SetEnabled(false);
  }
  FHot = button;
  Invalidate();
}

void TSpinEdit::Step(int button)
{
  if (button == UpButton)
    StepUp();
  else if (button == DownButton)
    StepDown();
}

// Disabling first makes the new interval count from now.
void TSpinEdit::StartRepeat(unsigned interval)
{
  FTimer->SetEnabled(false);
  FTimer->SetInterval(interval);
  FTimer->SetEnabled(true);
}

// The first tick only switches to the faster interval; every later tick steps the held button.
void TSpinEdit::RepeatTick()
{
  if (FPressed == NoButton) {
    FTimer->SetEnabled(false);
    return;
  }
  if (FFirstTick) {
    FFirstTick = false;
    StartRepeat(SpinRepeatMs);
    return;
  }
  Step(FPressed);
}

void TSpinEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
  TWinControl::MouseDown(button, shift, x, y);
  const int pressed = ButtonAt(x, y);
  // A second press while a button is held is ignored. The press does not step by itself: the timer
  // or the release does.
  if (pressed == NoButton || FPressed != NoButton)
    return;
  FPressed = pressed;
  FHot = pressed;
  FFirstTick = true;
  StartRepeat(SpinFirstDelayMs);
  Invalidate();
}

void TSpinEdit::MouseMove(TShiftState shift, int x, int y)
{
  TWinControl::MouseMove(shift, x, y);
  SetHot(ButtonAt(x, y));
}

// Releasing over the button that was pressed steps once; releasing elsewhere does not.
void TSpinEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
  TWinControl::MouseUp(button, shift, x, y);
  if (FPressed == NoButton)
    return;
  const int pressed = FPressed;
  FPressed = NoButton;
  FTimer->SetEnabled(false);
  FHot = ButtonAt(x, y);
  Invalidate();
  if (FHot == pressed)
    Step(pressed);
}

void TSpinEdit::MouseLeave()
{
  TWinControl::MouseLeave();
  SetHot(NoButton);
}

// Handles focus, wheel and cancel messages before the base class.
void TSpinEdit::WndProc(TMessage& message)
{
  switch (message.Msg) {
  case WM_SETFOCUS:
    // The field takes the focus in the spin edit's place.
    TWinControl::WndProc(message);
    // The spin edit passes its focus to the field.
    if (FEditor->CanFocus())
      FEditor->SetFocus();
    return;
  case WM_MOUSEWHEEL: {
    const int delta = static_cast<int16_t>(HIWORD(message.WParam));
    if (delta > 0)
      StepUp();
    else if (delta < 0)
      StepDown();
    return;
  }
  case WM_CANCELMODE:
  case WM_CAPTURECHANGED:
    // Losing the mouse cancels the held button and its repeat.
    if (FPressed != NoButton) {
      FPressed = NoButton;
      FTimer->SetEnabled(false);
      Invalidate();
    }
    break;
  default:
    break;
  }
  TWinControl::WndProc(message);
}
