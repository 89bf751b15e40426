/*
 * Implements a self-drawn list box, the combo box built on it, and two combo boxes filled with
 * colours and with font families. TCustomListBox keeps entries of text plus an untyped pointer,
 * the selection FItemIndex and the first visible row FTopIndex. It paints rows in its client area
 * and draws its border, header and scroll bar itself in the non-client area, answering a set of
 * LB_ messages. TListItems holds no data and routes every edit through the owner's InsertEntry,
 * DeleteEntry and ClearEntries, so selection and scrolling stay adjusted. TCustomComboBox owns a
 * TComboListBox in a pop-up window; while dropped it holds the mouse capture and routes all mouse
 * messages to that list. It keeps the index from drop time in FSavedIndex until CloseUp accepts or
 * restores, and maps CB_ messages onto the list's LB_ ones.
 */
#include "vcl/ListCtrls.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "base/Clock.h"
#include "base/Exception.h"
#include "base/StrUtils.h"
#include "gfx/Canvas.h"
#include "gfx/FontFace.h"
#include "gfx/TextPlacement.h"
#include "wm/Window.h"

namespace {

// Width of the classic vertical scroll bar and height of its arrow buttons.
constexpr int ScrollBarWidth = 16;
// The smallest thumb that can still be grabbed.
constexpr int MinThumbLength = 8;
// Characters typed within this time extend the search text.
constexpr int64_t TypeAheadMs = 500;
// Lines moved per wheel notch.
constexpr int WheelLines = 3;
// Holding an arrow or the track repeats its step after the first delay,
// then at the shorter interval, on this timer of the list's window.
constexpr uintptr_t ScrollRepeatTimer = 1;
constexpr UINT ScrollRepeatFirstMs = 500;
constexpr UINT ScrollRepeatNextMs = 50;
// Dragging above or below the open list moves its highlight on this timer
// of the combo box's window.
constexpr uintptr_t ComboAutoScrollTimer = 1;
constexpr UINT ComboAutoScrollMs = 25;
// Width of the combo box's drop-down button.
constexpr int ComboButtonWidth = 16;

// Every index check in this file ends here, so all of them throw EListError with the same message.
[[noreturn]] void RaiseIndexError(int index)
{
  throw EListError(Format("List index out of bounds (%d)", index));
}

bool IsMouseButtonOrMove(UINT msg)
{
  // The range runs from WM_MOUSEMOVE to the middle-button double click, so WM_MOUSEWHEEL, which
  // comes after it, is left to the normal message path.
  return msg >= WM_MOUSEFIRST && msg <= WM_MBUTTONDBLCLK;
}

// The index of the first item starting with prefix (or equal to it), looking
// at the items after `after` and wrapping round; -1 when none matches.
int FindItem(const TListItems& items, const std::string& prefix, int after, bool exact)
{
  const int count = items.Count();
  if (count == 0 || prefix.empty())
    return -1;
  // An out-of-range start is treated as -1, so the search begins at item 0.
  if (after < -1 || after >= count)
    after = -1;
  for (int step = 1; step <= count; ++step) {
    // The item after `after` comes first, and `after` itself is checked last. Example: count 5,
    // after 3 gives the order 4, 0, 1, 2, 3.
    const int index = (after + step) % count;
    const std::string& text = items[index];
    // An exact search compares the whole text with SameText; a prefix search compares only the
    // first prefix.size() bytes, and shorter texts never match.
    if (exact ? SameText(text, prefix)
              : text.size() >= prefix.size() && SameText(std::string_view(text).substr(0, prefix.size()), prefix))
      return index;
  }
  return -1;
}

// Incremental search by typed characters: a character typed soon after the
// previous one extends the search text, which is then looked for from the
// first item; a lone character is looked for after the current item, so
// typing the same letter again walks through the items starting with it.
int SearchTyped(std::string& search, int64_t& lastTyped, const TListItems& items, int current, char key)
{
  // Control characters such as backspace or Enter find nothing and leave the search text and its
  // time as they were.
  if (static_cast<unsigned char>(key) < 32)
    return -1;
  const int64_t now = GetTickCount();
  if (!search.empty() && now - lastTyped < TypeAheadMs)
    search += key;
  else
    search.assign(1, key);
  lastTyped = now;
  // Example: "b" at 0 ms searches after the current item, and "r" at 300 ms makes "br", searched
  // from item 0. Another "b" at 900 ms restarts with "b", after the current item.
  if (search.size() == 1)
    return FindItem(items, search, current, false);
  return FindItem(items, search, -1, false);
}

// A classic raised button face.
void DrawRaisedBox(TCanvas& canvas, const TRect& rect)
{
  canvas.Brush().Color = clBtnFace;
  canvas.Brush().Style = TBrushStyle::bsSolid;
  canvas.FillRect(rect);
  // The outer ring is light at top-left and dark at bottom-right, and the inner ring one pixel in
  // repeats it, giving a two-pixel raised edge.
  canvas.Frame3D(rect, cl3DLight, cl3DDkShadow, 1);
  canvas.Frame3D({rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1}, clBtnHighlight, clBtnShadow, 1);
}

// A small filled triangle (7 pixels wide, 4 high) centred in rect.
void DrawArrowGlyph(TCanvas& canvas, const TRect& rect, bool down, TColor color, int shift = 0)
{
  canvas.Brush().Color = color;
  const int centerX = rect.Left + rect.Width() / 2 + shift;
  const int top = rect.Top + (rect.Height() - 4) / 2 + shift;
  for (int row = 0; row < 4; ++row) {
    // Pointing down, row 0 is widest (half 3, 7 pixels) and row 3 a single pixel; pointing up, the
    // order is reversed.
    const int half = down ? 3 - row : row;
    canvas.FillRect({centerX - half, top + row, centerX + half + 1, top + row + 1});
  }
}

// Text of one row: highlighted when selected, vertically centred, two pixels in.
void DrawRowText(TCanvas& canvas, const TRect& rect, int left, const std::string& text, TOwnerDrawState state,
                 TColor background, TColor textColor)
{
  const bool selected = (state & odSelected) != 0;
  canvas.Brush().Color = selected ? clHighlight : background;
  canvas.Brush().Style = TBrushStyle::bsSolid;
  canvas.FillRect(rect);
  // Disabled grey wins over the highlight colour, so a selected row of a disabled control still
  // reads as disabled.
  canvas.Font().SetColor((state & odDisabled) ? clGrayText : selected ? clHighlightText : textColor);
  canvas.SetTransparentText(true);
  canvas.TextRect(rect, left, CenteredTextTop(canvas, rect), text);
}

}  // namespace

// ---------------------------------------------------------------------------
// TListItems

int TListItems::Count() const
{
  return static_cast<int>(FOwner.FEntries.size());
}

const std::string& TListItems::operator[](int index) const
{
  // An out-of-range index throws EListError before the vector is touched.
  FOwner.CheckIndex(index);
  return FOwner.FEntries[static_cast<size_t>(index)].Text;
}

void TListItems::SetStrings(int index, const std::string& text)
{
  // Sorted lists refuse in-place edits, since a new text could break the order.
  if (FOwner.FSorted)
    throw EListError("Operation not allowed on sorted list");
  FOwner.CheckIndex(index);
  FOwner.FEntries[static_cast<size_t>(index)].Text = text;
  FOwner.Invalidate();
  FOwner.ItemsChanged();
}

void* TListItems::Objects(int index) const
{
  FOwner.CheckIndex(index);
  return FOwner.FEntries[static_cast<size_t>(index)].Object;
}

void TListItems::SetObjects(int index, void* object)
{
  FOwner.CheckIndex(index);
  FOwner.FEntries[static_cast<size_t>(index)].Object = object;
  // Only a repaint follows; ItemsChanged is not called, so a dropped combo list stays open when an
  // object changes.
  FOwner.Invalidate();
}

int TListItems::AddObject(const std::string& text, void* object)
{
  // On a sorted list the new entry goes after every entry comparing equal, so duplicates keep the
  // order they were added in.
  const int index = FOwner.FSorted ? FOwner.SortedPosition(text) : Count();
  return FOwner.InsertEntry(index, text, object);
}

void TListItems::Insert(int index, const std::string& text)
{
  if (FOwner.FSorted)
    throw EListError("Operation not allowed on sorted list");
  // Count itself is a valid position and appends.
  if (index < 0 || index > Count())
    RaiseIndexError(index);
  FOwner.InsertEntry(index, text, nullptr);
}

void TListItems::Delete(int index)
{
  FOwner.DeleteEntry(index);
}

void TListItems::Clear()
{
  FOwner.ClearEntries();
}

int TListItems::IndexOf(const std::string& text) const
{
  // Linear scan returning the first entry equal under SameText; -1 when none.
  for (int i = 0; i < Count(); ++i)
    if (SameText(FOwner.FEntries[static_cast<size_t>(i)].Text, text))
      return i;
  return -1;
}

void TListItems::Assign(const TStringList& lines)
{
  // Each line goes through AddObject, so a sorted list places every line in order.
  Clear();
  AddStrings(lines);
}

void TListItems::AddStrings(const TStringList& lines)
{
  for (int i = 0; i < lines.Count(); ++i)
    AddObject(lines[i], lines.Objects(i));
}

std::string TListItems::Text() const
{
  std::string text;
  for (const auto& entry : FOwner.FEntries)
    text += entry.Text + "\r\n";
  return text;
}

void TListItems::SetText(const std::string& text)
{
  TStringList lines;
  lines.SetText(text);
  Assign(lines);
}

// ---------------------------------------------------------------------------
// TCustomListBox

TCustomListBox::TCustomListBox(TComponent* owner) : TCustomControl(owner), FItems(*this)
{
  SetBounds(0, 0, 121, 97);
  SetTabStop(true);
  SetColor(clWindow);
  FOpaque = true;
}

TCustomListBox::~TCustomListBox() = default;

void TCustomListBox::CheckIndex(int index) const
{
  if (index < 0 || index >= static_cast<int>(FEntries.size()))
    RaiseIndexError(index);
}

int TCustomListBox::SortedPosition(const std::string& text) const
{
  int index = 0;
  // Stops at the first entry comparing greater. Example: entries "a", "c", "c" with text "c" give
  // 3, after both.
  while (index < static_cast<int>(FEntries.size()) && CompareText(FEntries[static_cast<size_t>(index)].Text, text) <= 0)
    ++index;
  return index;
}

int TCustomListBox::InsertEntry(int index, const std::string& text, void* object)
{
  FEntries.insert(FEntries.begin() + index, TEntry{text, object});
  // A selection at or after the insertion point moves down one, so it stays on the same entry; -1
  // stays -1, as index is never negative. Example: FItemIndex 2, insert at 2 gives 3.
  if (FItemIndex >= index)
    ++FItemIndex;
  UpdateScrollBar();
  Invalidate();
  ItemsChanged();
  return index;
}

void TCustomListBox::DeleteEntry(int index)
{
  CheckIndex(index);
  FEntries.erase(FEntries.begin() + index);
  if (FItemIndex == index)
    FItemIndex = -1;
  else if (FItemIndex > index)
    --FItemIndex;
  // Fewer entries can lower the highest top row, so the top row is clamped before the scroll bar
  // is rechecked.
  FTopIndex = std::min(FTopIndex, MaxTopIndex());
  UpdateScrollBar();
  Invalidate();
  ItemsChanged();
}

void TCustomListBox::ClearEntries()
{
  FEntries.clear();
  FItemIndex = -1;
  FTopIndex = 0;
  UpdateScrollBar();
  Invalidate();
  ItemsChanged();
}

void TCustomListBox::ItemsChanged() {}

void TCustomListBox::SetItemIndex(int index)
{
  // -1 is allowed and means no selection. MakeVisible runs before the equality test, so choosing
  // the selected item again still scrolls it into view.
  if (index < -1 || index >= static_cast<int>(FEntries.size()))
    RaiseIndexError(index);
  MakeVisible(index);
  if (index == FItemIndex)
    return;
  FItemIndex = index;
  Invalidate();
}

void TCustomListBox::SetSorted(bool sorted)
{
  if (sorted == FSorted)
    return;
  FSorted = sorted;
  // Turning sorting off keeps the current order.
  if (!sorted)
    return;
  std::vector<size_t> order(FEntries.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Indices are sorted rather than entries, so the selected entry's new position can be found.
  // stable_sort keeps equal texts in their earlier order.
  std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
    return CompareText(FEntries[a].Text, FEntries[b].Text) < 0;
  });
  std::vector<TEntry> entries;
  entries.reserve(FEntries.size());
  int selected = -1;
  for (size_t i = 0; i < order.size(); ++i) {
    if (static_cast<int>(order[i]) == FItemIndex)
      selected = static_cast<int>(i);
    entries.push_back(std::move(FEntries[order[i]]));
  }
  FEntries = std::move(entries);
  FItemIndex = selected;
  MakeVisible(FItemIndex);
  Invalidate();
  ItemsChanged();
}

void TCustomListBox::SetTopIndex(int index)
{
  // Clamped into 0..MaxTopIndex. InvalidateFrame is used because the scroll thumb in the
  // non-client area moves with the top row.
  index = std::clamp(index, 0, MaxTopIndex());
  if (index == FTopIndex)
    return;
  FTopIndex = index;
  InvalidateFrame();
}

int TCustomListBox::ItemHeight() const
{
  // An explicit height from SetItemHeight wins over the font's height.
  if (FItemHeightSet)
    return FItemHeight;
  try {
    return std::max(1, Font().Metrics().Height);
  } catch (const Exception&) {
    return 13;  // no font installed at all: the classic row height
  }
}

void TCustomListBox::SetItemHeight(int height)
{
  // Heights below 1 are ignored without an error.
  if (height < 1)
    return;
  FItemHeight = height;
  FItemHeightSet = true;
  FTopIndex = std::min(FTopIndex, MaxTopIndex());
  UpdateScrollBar();
  InvalidateFrame();
}

void TCustomListBox::SetStyle(TListBoxStyle style)
{
  if (style == FStyle)
    return;
  FStyle = style;
  Invalidate();
}

void TCustomListBox::SetBorderStyle(TListBorderStyle style)
{
  if (style == FBorderStyle)
    return;
  FBorderStyle = style;
  // SWP_FRAMECHANGED makes the window send WM_NCCALCSIZE again, where DefaultHandler recomputes
  // the border and scroll bar room.
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateFrame();
}

void TCustomListBox::SetShowScrollBar(bool show)
{
  if (show == FShowScrollBar)
    return;
  FShowScrollBar = show;
  UpdateScrollBar();
}

int TCustomListBox::BorderWidth() const
{
  switch (FBorderStyle) {
  // Two pixels match the two Frame3D rings that PaintFrame draws for a sunken border.
  case TListBorderStyle::lbsSunken: return 2;
  case TListBorderStyle::lbsSingle: return 1;
  default: return 0;
  }
}

TRect TCustomListBox::BorderInsets() const
{
  const int border = BorderWidth();
  TRect in{border, border, border, border};
  if (FFrameLook != nullptr) {
    // The look may replace the border insets, and its header height is added to the top either
    // way.
    if (const std::optional<TRect> insets = FFrameLook->BorderInsets(*this))
      in = *insets;
    in.Top += std::max(0, FFrameLook->HeaderHeight(*this));
  }
  return in;
}

TRect TCustomListBox::HeaderRect() const
{
  const int height = FFrameLook != nullptr ? FFrameLook->HeaderHeight(*this) : 0;
  if (height <= 0)
    return {};
  const TRect in = BorderInsets();
  // The header sits directly above the client area, inside the top inset. Example: a 2-pixel
  // border and a 20-pixel header give a top inset of 22, and the header spans 2 to 22.
  return {in.Left, in.Top - height, Width() - in.Right, in.Top};
}

int TCustomListBox::VScrollBarWidth() const
{
  const int width = FFrameLook != nullptr ? FFrameLook->ScrollBarWidth(*this) : 0;
  // A look that returns zero or less falls back to the classic 16 pixels.
  return width > 0 ? width : ScrollBarWidth;
}

void TCustomListBox::SetFrameLook(TListBoxFrameLook* look)
{
  if (look == FFrameLook)
    return;
  FFrameLook = look;
  FrameLookChanged();
}

void TCustomListBox::FrameLookChanged()
{
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  FTopIndex = std::min(FTopIndex, MaxTopIndex());
  InvalidateFrame();
  Invalidate();
}

TRect TCustomListBox::ClientRect() const
{
  // With a window, the system's client rect from WM_NCCALCSIZE is used; before that it is
  // estimated by the same rule, so layout works before a handle exists.
  if (HandleAllocated())
    return TCustomControl::ClientRect();
  const TRect in = BorderInsets();
  const int inner = Height() - in.Top - in.Bottom;
  // The bar counts only when not every row fits. Example: height 97, sunken border gives inner 93;
  // 8 rows of 13 need 104 > 93, so the bar takes its width.
  const bool scrollBar = FShowScrollBar && static_cast<int>(FEntries.size()) * ItemHeight() > inner;
  return {0, 0, std::max(0, Width() - in.Left - in.Right - (scrollBar ? VScrollBarWidth() : 0)), std::max(0, inner)};
}

int TCustomListBox::VisibleRows() const
{
  // A partly visible row does not count, and the result is at least 1 even when the client is
  // shorter than one row. Example: 93 / 13 = 7.
  return std::max(1, ClientHeight() / ItemHeight());
}

int TCustomListBox::MaxTopIndex() const
{
  // Example: 20 entries with 7 visible rows give 13, so the last row fills the bottom of the
  // client.
  return std::max(0, static_cast<int>(FEntries.size()) - VisibleRows());
}

int TCustomListBox::ItemAtPos(TPoint point) const
{
  if (point.X < 0 || point.Y < 0 || point.X >= ClientWidth() || point.Y >= ClientHeight())
    return -1;
  // Points below the last entry fall outside the items and give -1.
  const int index = FTopIndex + point.Y / ItemHeight();
  return index < static_cast<int>(FEntries.size()) ? index : -1;
}

TRect TCustomListBox::ItemRect(int index) const
{
  // Rows above the top row get a negative top; the rect is in client coordinates.
  const int top = (index - FTopIndex) * ItemHeight();
  return {0, top, ClientWidth(), top + ItemHeight()};
}

TRect TCustomListBox::ScrollBarRect() const
{
  // FScrollBarShown is decided in WM_NCCALCSIZE; the rect is in window coordinates, inside the
  // border insets.
  if (!FScrollBarShown)
    return {};
  const TRect in = BorderInsets();
  return {Width() - in.Right - VScrollBarWidth(), in.Top, Width() - in.Right, Height() - in.Bottom};
}

void TCustomListBox::MakeVisible(int index)
{
  if (index < 0)
    return;
  // Scrolls as little as needed: an item above becomes the top row, an item below becomes the
  // bottom row. Example: top 0, 7 visible, index 10 gives top 4.
  if (index < FTopIndex)
    SetTopIndex(index);
  else if (index >= FTopIndex + VisibleRows())
    SetTopIndex(index - VisibleRows() + 1);
}

void TCustomListBox::UpdateScrollBar()
{
  if (!HandleAllocated())
    return;
  const TRect in = BorderInsets();
  const bool needed =
      FShowScrollBar && static_cast<int>(FEntries.size()) * ItemHeight() > Height() - in.Top - in.Bottom;
  // The frame is recalculated only when the need flips; the WM_NCCALCSIZE that follows updates
  // FScrollBarShown.
  if (needed != FScrollBarShown)
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  FTopIndex = std::min(FTopIndex, MaxTopIndex());
  InvalidateFrame();
}

void TCustomListBox::InvalidateFrame()
{
  if (HandleAllocated())
    RedrawWindow(Handle(), std::nullopt, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

void TCustomListBox::Resize()
{
  TCustomControl::Resize();
  FTopIndex = std::min(FTopIndex, MaxTopIndex());
}

void TCustomListBox::DoFontChanged()
{
  TCustomControl::DoFontChanged();
  FTopIndex = std::min(FTopIndex, MaxTopIndex());
  UpdateScrollBar();
}

bool TCustomListBox::WantsKey(uint16_t key) const
{
  return key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT;
}

void TCustomListBox::SendNotify(UINT code)
{
  // Sent as WM_COMMAND with control id 0, the notification code in the high word and this window
  // in lParam, the shape the native list uses.
  if (Parent() != nullptr && Parent()->HandleAllocated() && HandleAllocated())
    SendMessage(Parent()->Handle(), WM_COMMAND, MAKEWPARAM(0, static_cast<int>(code)),
                reinterpret_cast<LPARAM>(Handle()));
}

void TCustomListBox::SelectByUser(int index)
{
  const int old = FItemIndex;
  SetItemIndex(index);
  // Notification and Click happen only when the selection really moved.
  if (FItemIndex != old) {
    SendNotify(LBN_SELCHANGE);
    Click();
  }
}

void TCustomListBox::DblClick()
{
  SendNotify(LBN_DBLCLK);
  TCustomControl::DblClick();
}

int TCustomListBox::FindTyped(char key, int current)
{
  return SearchTyped(FSearch, FLastTyped, FItems, current, key);
}

// --- Painting ---

void TCustomListBox::Paint()
{
  TCanvas& canvas = Canvas();
  const TRect client = ClientRect();
  const int count = static_cast<int>(FEntries.size());
  const bool focused = Focused();
  int bottom = 0;
  // Rows are painted from the top row until one starts below the client area.
  for (int index = FTopIndex; index < count; ++index) {
    const TRect rect = ItemRect(index);
    if (rect.Top >= client.Bottom)
      break;
    TOwnerDrawState state = 0;
    if (index == FItemIndex)
      state |= odSelected | (focused ? odFocused : 0u);
    if (!Enabled())
      state |= odDisabled;
    // Each row is clipped to its rect, so DrawItem cannot paint over its neighbours. The Restore
    // in the catch keeps Save and Restore paired when a handler throws.
    canvas.Save();
    canvas.IntersectClipRect(rect);
    try {
      DrawItem(index, rect, state);
    } catch (...) {
      canvas.Restore();
      throw;
    }
    canvas.Restore();
    bottom = rect.Bottom;
  }
  // The area under the last row is filled with the control colour; with no rows, bottom stays 0
  // and the whole client is filled.
  if (bottom < client.Bottom) {
    canvas.Brush().Color = Color();
    canvas.Brush().Style = TBrushStyle::bsSolid;
    canvas.FillRect({client.Left, bottom, client.Right, client.Bottom});
  }
}

void TCustomListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state)
{
  if (FStyle == TListBoxStyle::lbOwnerDrawFixed && OnDrawItem) {
    TCanvas& canvas = Canvas();
    // Brush and font get their selection colours before the handler runs, so a handler that only
    // writes text still shows the highlight.
    canvas.Brush().Color = (state & odSelected) ? clHighlight : Color();
    canvas.Brush().Style = TBrushStyle::bsSolid;
    canvas.Font().SetColor((state & odSelected) ? clHighlightText : Font().Color());
    OnDrawItem(this, index, rect, state);
    return;
  }
  DefaultDrawItem(index, rect, state);
}

void TCustomListBox::DefaultDrawItem(int index, const TRect& rect, TOwnerDrawState state)
{
  DrawRowText(Canvas(), rect, rect.Left + 2, FEntries[static_cast<size_t>(index)].Text, state, Color(),
              Font().Color());
}

void TCustomListBox::ThumbGeometry(TRect& track, TRect& thumb) const
{
  const TRect bar = ScrollBarRect();
  if (FFrameLook != nullptr && FFrameLook->ScrollBarGeometry(*this, bar, track, thumb))
    return;
  // The arrow buttons are square up to 16 pixels, and share the bar equally when it is shorter
  // than 32.
  const int arrow = std::min(ScrollBarWidth, bar.Height() / 2);
  track = {bar.Left, bar.Top + arrow, bar.Right, bar.Bottom - arrow};
  const int count = std::max(1, static_cast<int>(FEntries.size()));
  // The thumb is as long as the visible share of the rows, at least 8 pixels and never longer than
  // the track. Example: track 60, 7 of 20 rows visible gives 60 * 7 / 20 = 21.
  int length = std::max(MinThumbLength, track.Height() * std::min(VisibleRows(), count) / count);
  length = std::min(length, track.Height());
  const int top = ThumbTopFor(track.Top, track.Height(), length);
  thumb = {track.Left, top, track.Right, top + length};
}

int TCustomListBox::ThumbTopFor(int trackTop, int trackLength, int thumbLength) const
{
  const int maxTop = MaxTopIndex();
  if (maxTop <= 0)
    return trackTop;
  // Example: track 60, thumb 21, top row 13 of at most 13 gives an offset of 39, so the thumb ends
  // at the track bottom.
  return trackTop + (trackLength - thumbLength) * FTopIndex / maxTop;
}

void TCustomListBox::PaintFrame()
{
  if (!HandleAllocated())
    return;
  // A window DC covers the whole window, so coordinates here are relative to the window, not to
  // the client area.
  TWindowDC dc(Handle(), TWindowDC::Window);
  TCanvas& canvas = dc.Canvas();
  const TRect window{0, 0, Width(), Height()};
  const bool lookDrewBorder = FFrameLook != nullptr && FFrameLook->PaintBorder(*this, canvas);
  // When the look drew the border, the built-in border is skipped.
  switch (lookDrewBorder ? TListBorderStyle::lbsNone : FBorderStyle) {
  case TListBorderStyle::lbsSunken:
    canvas.Frame3D(window, clBtnShadow, clBtnHighlight, 1);
    canvas.Frame3D({1, 1, window.Right - 1, window.Bottom - 1}, cl3DDkShadow, cl3DLight, 1);
    break;
  case TListBorderStyle::lbsSingle:
    canvas.Brush().Color = clWindowFrame;
    canvas.FrameRect(window);
    break;
  case TListBorderStyle::lbsNone:
    break;
  }
  if (const TRect header = HeaderRect(); !header.IsEmpty())
    FFrameLook->PaintHeader(*this, canvas, header);
  if (!FScrollBarShown)
    return;
  const TRect bar = ScrollBarRect();
  if (FFrameLook != nullptr && FFrameLook->PaintScrollBar(*this, canvas, bar))
    return;
  const int arrow = std::min(ScrollBarWidth, bar.Height() / 2);
  TRect track, thumb;
  ThumbGeometry(track, thumb);
  // The track is a light tint of the button face.
  canvas.Brush().Color = RGB(234, 232, 228);
  canvas.Brush().Style = TBrushStyle::bsSolid;
  canvas.FillRect(track);
  const TRect up{bar.Left, bar.Top, bar.Right, bar.Top + arrow};
  const TRect down{bar.Left, bar.Bottom - arrow, bar.Right, bar.Bottom};
  // With nothing to scroll, or when disabled, the arrows turn grey and no thumb is drawn.
  const bool canScroll = MaxTopIndex() > 0 && Enabled();
  DrawRaisedBox(canvas, up);
  DrawArrowGlyph(canvas, up, false, canScroll ? clBtnText : clGrayText);
  DrawRaisedBox(canvas, down);
  DrawArrowGlyph(canvas, down, true, canScroll ? clBtnText : clGrayText);
  if (canScroll && thumb.Height() > 0)
    DrawRaisedBox(canvas, thumb);
}

// --- Scroll bar ---

TCustomListBox::TScrollPart TCustomListBox::ScrollPartAt(TPoint windowPoint) const
{
  if (!ScrollBarRect().Contains(windowPoint))
    return TScrollPart::None;
  TRect track, thumb;
  ThumbGeometry(track, thumb);
  // The arrow zones are tested against the track bounds first; only then is the track split at the
  // thumb into page zones.
  if (windowPoint.Y < track.Top)
    return TScrollPart::LineUp;
  if (windowPoint.Y >= track.Bottom)
    return TScrollPart::LineDown;
  if (windowPoint.Y < thumb.Top)
    return TScrollPart::PageUp;
  if (windowPoint.Y >= thumb.Bottom)
    return TScrollPart::PageDown;
  return TScrollPart::Thumb;
}

void TCustomListBox::ScrollStep(TScrollPart part)
{
  // A page is one row less than the visible rows, so one row stays in view; it is at least 1.
  const int page = std::max(1, VisibleRows() - 1);
  switch (part) {
  case TScrollPart::LineUp: SetTopIndex(FTopIndex - 1); break;
  case TScrollPart::LineDown: SetTopIndex(FTopIndex + 1); break;
  case TScrollPart::PageUp: SetTopIndex(FTopIndex - page); break;
  case TScrollPart::PageDown: SetTopIndex(FTopIndex + page); break;
  default: break;
  }
}

void TCustomListBox::ScrollBarPress(TPoint windowPoint)
{
  ScrollBarHover(windowPoint);
  const TScrollPart part = ScrollPartAt(windowPoint);
  if (part == TScrollPart::Thumb) {
    if (MaxTopIndex() > 0) {
      TRect track, thumb;
      ThumbGeometry(track, thumb);
      FThumbDragging = true;
      // FThumbGrab is where on the thumb the pointer went down, so the thumb keeps that spot under
      // the pointer while dragging.
      FThumbGrab = windowPoint.Y - thumb.Top;
      InvalidateFrame();
    }
    return;
  }
  ScrollStep(part);
  if (part != TScrollPart::None && HandleAllocated()) {
    FRepeatPart = part;
    FRepeatPoint = windowPoint;
    // Only stepping parts start the repeat timer; the first repeat waits 500 ms, and WM_TIMER
    // re-arms it at 50 ms.
    SetTimer(Handle(), ScrollRepeatTimer, ScrollRepeatFirstMs);
    InvalidateFrame();
  }
}

void TCustomListBox::ScrollBarHover(TPoint windowPoint)
{
  const TScrollPart part = FScrollBarShown ? ScrollPartAt(windowPoint) : TScrollPart::None;
  if (part == FHotPart)
    return;
  FHotPart = part;
  InvalidateFrame();
}

void TCustomListBox::ScrollBarDrag(TPoint windowPoint)
{
  // The point is stored even when no thumb is dragged, so a repeating track press stops once the
  // thumb reaches the pointer.
  FRepeatPoint = windowPoint;
  if (!FThumbDragging)
    return;
  TRect track, thumb;
  ThumbGeometry(track, thumb);
  const int room = track.Height() - thumb.Height();
  if (room <= 0)
    return;
  const int offset = std::clamp(windowPoint.Y - FThumbGrab - track.Top, 0, room);
  // The offset is scaled to a row with rounding. Example: room 39, max top 13, offset 20 gives
  // (260 + 19) / 39 = 7.
  SetTopIndex((offset * MaxTopIndex() + room / 2) / room);
}

void TCustomListBox::ScrollBarRelease()
{
  if (!ScrollBarHeld())
    return;
  FThumbDragging = false;
  FRepeatPart = TScrollPart::None;
  if (HandleAllocated()) {
    KillTimer(Handle(), ScrollRepeatTimer);
    // Capture is released only when this window holds it; for the combo list the capture belongs
    // to the combo box and stays there.
    if (GetCapture() == Handle())
      ReleaseCapture();
  }
  InvalidateFrame();
}

void TCustomListBox::HandleVScroll(int code, int position)
{
  const int page = std::max(1, VisibleRows() - 1);
  switch (code) {
  case SB_LINEUP: SetTopIndex(FTopIndex - 1); break;
  case SB_LINEDOWN: SetTopIndex(FTopIndex + 1); break;
  case SB_PAGEUP: SetTopIndex(FTopIndex - page); break;
  case SB_PAGEDOWN: SetTopIndex(FTopIndex + page); break;
  case SB_THUMBPOSITION:
  case SB_THUMBTRACK: SetTopIndex(position); break;
  case SB_TOP: SetTopIndex(0); break;
  case SB_BOTTOM: SetTopIndex(MaxTopIndex()); break;
  default: break;
  }
}

// --- Input ---

bool TCustomListBox::HandleKey(uint16_t key)
{
  const int count = static_cast<int>(FEntries.size());
  int index = FItemIndex;
  const int page = std::max(1, VisibleRows() - 1);
  switch (key) {
  case VK_UP:
  // Up from no selection or from the first item gives 0.
  case VK_LEFT: index = index <= 0 ? 0 : index - 1; break;
  case VK_DOWN:
  // Down from no selection gives 0; going past the end is clamped below.
  case VK_RIGHT: index = index < 0 ? 0 : index + 1; break;
  case VK_PRIOR: index = index < 0 ? 0 : index - page; break;
  case VK_NEXT: index = index < 0 ? 0 : index + page; break;
  case VK_HOME: index = 0; break;
  case VK_END: index = count - 1; break;
  default: return false;
  }
  // On an empty list the key is still consumed, and nothing is selected.
  if (count > 0)
    SelectByUser(std::clamp(index, 0, count - 1));
  return true;
}

void TCustomListBox::WndProc(TMessage& message)
{
  switch (message.Msg) {
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK: {
    if (!Enabled())
      break;
    // Only child windows take the focus on a click; the combo's pop-up list is not a child, so it
    // never takes focus from the combo box.
    if (HandleAllocated() && (GetWindowStyle(Handle()) & WS_CHILD) && CanFocus() && !Focused())
      SetFocus();
    FMouseSelecting = true;
    // The selection at press time is kept so that the release can tell whether it moved.
    FPressIndex = FItemIndex;
    const int index = ItemAtPos(PointFromLParam(message.LParam));
    if (index >= 0)
      SetItemIndex(index);
    break;
  }
  case WM_MOUSEMOVE: {
    const TPoint point = PointFromLParam(message.LParam);
    if (ScrollBarHeld()) {
      // Scroll bar code works in window coordinates, so the client's offset within the window is
      // added.
      const TRect client = GetClientRectInWindow(Handle());
      ScrollBarHover({point.X + client.Left, point.Y + client.Top});
      ScrollBarDrag({point.X + client.Left, point.Y + client.Top});
      return;
    }
    const int count = static_cast<int>(FEntries.size());
    if (FMouseSelecting && (message.WParam & MK_LBUTTON) && count > 0) {
      // Dragging past the top or bottom edge scrolls the selection along.
      int index;
      // Above the top the row before it is chosen, and below the bottom the first hidden row;
      // SetItemIndex scrolls it into view, so repeated moves walk on.
      if (point.Y < 0)
        index = FTopIndex - 1;
      else if (point.Y >= ClientHeight())
        index = FTopIndex + VisibleRows();
      else
        index = ItemAtPos({std::clamp(point.X, 0, std::max(0, ClientWidth() - 1)), point.Y});
      // X is clamped into the client so a pointer beside the list still picks the row at its
      // height.
      if (index >= 0)
        SetItemIndex(std::clamp(index, 0, count - 1));
    }
    break;
  }
  case WM_LBUTTONUP:
    if (ScrollBarHeld()) {
      ScrollBarRelease();
      return;
    }
    // The release ends a selection, which clicks only when it moved.
    FClicking = false;
    if (FMouseSelecting) {
      FMouseSelecting = false;
      if (FItemIndex != FPressIndex) {
        SendNotify(LBN_SELCHANGE);
        Click();
      }
    }
    break;
  case WM_CAPTURECHANGED:
    if (ScrollBarHeld())
      InvalidateFrame();
    FThumbDragging = false;
    if (FRepeatPart != TScrollPart::None) {
      FRepeatPart = TScrollPart::None;
      KillTimer(Handle(), ScrollRepeatTimer);
    }
    // Losing the mouse mid-selection ends the selection where it stands.
    if (FMouseSelecting) {
      FMouseSelecting = false;
      if (FItemIndex != FPressIndex) {
        SendNotify(LBN_SELCHANGE);
        Click();
      }
    }
    break;
  case WM_SETFOCUS:
  case WM_KILLFOCUS:
    Invalidate();
    break;
  default:
    break;
  }
  // Cases that break instead of returning still pass the message on to the base class.
  TCustomControl::WndProc(message);
}

void TCustomListBox::DefaultHandler(TMessage& message)
{
  const auto index = static_cast<int>(static_cast<intptr_t>(message.WParam));
  const int count = static_cast<int>(FEntries.size());
  switch (message.Msg) {
  case WM_NCCALCSIZE: {
    TRect* rect = &NcCalcSizeRect(message.WParam, message.LParam);
    const TRect in = BorderInsets();
    // The need for the bar is decided from the height the system proposes, not from the current
    // size.
    FScrollBarShown = FShowScrollBar && count * ItemHeight() > rect->Height() - in.Top - in.Bottom;
    rect->Left += in.Left;
    rect->Top += in.Top;
    // The client loses the right inset plus, when the bar shows, its width.
    rect->Right -= in.Right + (FScrollBarShown ? VScrollBarWidth() : 0);
    rect->Bottom -= in.Bottom;
    message.Result = 0;
    return;
  }
  case WM_NCPAINT:
    PaintFrame();
    message.Result = 0;
    return;
  case WM_NCHITTEST: {
    const TRect window = GetWindowRect(Handle());
    const TPoint screen = PointFromLParam(message.LParam);
    const TPoint point{screen.X - window.Left, screen.Y - window.Top};
    // The scroll bar answers HTVSCROLL, so clicks on it arrive as WM_NCLBUTTONDOWN with that code
    // below.
    if (ScrollBarRect().Contains(point))
      message.Result = HTVSCROLL;
    else if (GetClientRectInWindow(Handle()).Contains(point))
      message.Result = HTCLIENT;
    else
      message.Result = TRect{0, 0, Width(), Height()}.Contains(point) ? HTBORDER : HTNOWHERE;
    return;
  }
  case WM_NCLBUTTONDOWN:
  case WM_NCLBUTTONDBLCLK:
    if (static_cast<int>(message.WParam) == HTVSCROLL && Enabled()) {
      if ((GetWindowStyle(Handle()) & WS_CHILD) && CanFocus() && !Focused())
        SetFocus();
      const TRect window = GetWindowRect(Handle());
      const TPoint screen = PointFromLParam(message.LParam);
      ScrollBarPress({screen.X - window.Left, screen.Y - window.Top});
      // Capture is taken only when a press is in progress, so moves and the release outside the
      // window still reach WndProc.
      if (ScrollBarHeld())
        SetCapture(Handle());
      return;
    }
    break;
  case WM_KEYDOWN:
    if (HandleKey(static_cast<uint16_t>(message.WParam)))
      return;
    break;
  case WM_CHAR: {
    // WM_CHAR is always consumed, even when nothing matches.
    const int found = FindTyped(static_cast<char>(message.WParam), FItemIndex);
    if (found >= 0)
      SelectByUser(found);
    return;
  }
  case WM_VSCROLL:
    HandleVScroll(LOWORD(message.WParam), HIWORD(message.WParam));
    return;
  case WM_TIMER:
    if (message.WParam == ScrollRepeatTimer) {
      // The track repeats only while the thumb has not reached the pointer.
      if (FRepeatPart != TScrollPart::None && ScrollPartAt(FRepeatPoint) == FRepeatPart)
        ScrollStep(FRepeatPart);
      // While repeating, SetTimer with the same id replaces the 500 ms first delay with the 50 ms
      // interval.
      if (FRepeatPart != TScrollPart::None)
        SetTimer(Handle(), ScrollRepeatTimer, ScrollRepeatNextMs);
      else
        KillTimer(Handle(), ScrollRepeatTimer);
      return;
    }
    break;
  case WM_MOUSEWHEEL: {
    const int delta = static_cast<int16_t>(HIWORD(message.WParam));
    // A notch is 120 units; smaller deltas from fine wheels count as one notch in their direction.
    // Example: delta -240 gives -2 notches and moves the top row down 6.
    const int notches = delta / 120 != 0 ? delta / 120 : (delta > 0) - (delta < 0);
    SetTopIndex(FTopIndex - notches * WheelLines);
    return;
  }
  case LB_ADDSTRING:
    // Goes through the items, so a sorted list places the string in order; the result is the index
    // it got.
    message.Result = FItems.Add(message.LParam != 0 ? reinterpret_cast<const char*>(message.LParam) : "");
    return;
  case LB_INSERTSTRING: {
    // As the native list: inserted where asked (-1: at the end), unsorted.
    const int at = index < 0 || index > count ? count : index;
    message.Result = InsertEntry(at, message.LParam != 0 ? reinterpret_cast<const char*>(message.LParam) : "", nullptr);
    return;
  }
  case LB_DELETESTRING:
    if (index < 0 || index >= count) {
      message.Result = LB_ERR;
      return;
    }
    DeleteEntry(index);
    // The result is the number of entries left.
    message.Result = count - 1;
    return;
  case LB_RESETCONTENT:
    ClearEntries();
    message.Result = 0;
    return;
  case LB_SETCURSEL:
    if (index < 0 || index >= count) {
      // Out of range clears the selection and reports LB_ERR.
      SetItemIndex(-1);
      message.Result = LB_ERR;
      return;
    }
    SetItemIndex(index);
    message.Result = index;
    return;
  case LB_GETCURSEL:
    message.Result = FItemIndex;
    return;
  case LB_GETTEXT:
  case LB_GETTEXTLEN:
    if (index < 0 || index >= count) {
      message.Result = LB_ERR;
      return;
    }
    if (message.Msg == LB_GETTEXT && message.LParam != 0) {
      const std::string& text = FEntries[static_cast<size_t>(index)].Text;
      std::memcpy(reinterpret_cast<char*>(message.LParam), text.c_str(), text.size() + 1);
    }
    // The length excludes the terminating zero.
    message.Result = static_cast<LRESULT>(FEntries[static_cast<size_t>(index)].Text.size());
    return;
  case LB_GETCOUNT:
    message.Result = count;
    return;
  case LB_GETTOPINDEX:
    message.Result = FTopIndex;
    return;
  case LB_SETTOPINDEX:
    // On an empty list index 0 is still accepted.
    if (index < 0 || index >= std::max(1, count)) {
      message.Result = LB_ERR;
      return;
    }
    SetTopIndex(index);
    message.Result = 0;
    return;
  case LB_FINDSTRING:
  case LB_FINDSTRINGEXACT: {
    const std::string text = message.LParam != 0 ? reinterpret_cast<const char*>(message.LParam) : "";
    // WParam is the index to search after; -1 starts at item 0.
    message.Result = FindItem(FItems, text, index, message.Msg == LB_FINDSTRINGEXACT);
    return;
  }
  case LB_GETITEMRECT:
    if (index < 0 || index >= count || message.LParam == 0) {
      message.Result = LB_ERR;
      return;
    }
    *reinterpret_cast<TRect*>(message.LParam) = ItemRect(index);
    message.Result = 1;
    return;
  case LB_GETITEMDATA:
    message.Result = index < 0 || index >= count
                         ? LB_ERR
                         : reinterpret_cast<LRESULT>(FEntries[static_cast<size_t>(index)].Object);
    return;
  case LB_SETITEMDATA:
    if (index < 0 || index >= count) {
      message.Result = LB_ERR;
      return;
    }
    FEntries[static_cast<size_t>(index)].Object = reinterpret_cast<void*>(message.LParam);
    Invalidate();
    message.Result = 0;
    return;
  case LB_SETITEMHEIGHT: {
    // Only the low word is read, and heights outside 1 to 255 are refused.
    const int height = LOWORD(static_cast<uintptr_t>(message.LParam));
    if (height < 1 || height > 255) {
      message.Result = LB_ERR;
      return;
    }
    SetItemHeight(height);
    message.Result = 0;
    return;
  }
  case LB_GETITEMHEIGHT:
    message.Result = ItemHeight();
    return;
  case LB_ITEMFROMPOINT: {
    const TPoint point = PointFromLParam(message.LParam);
    const int found = ItemAtPos(point);
    if (found >= 0) {
      message.Result = found;
    } else {
      // The nearest item, with the high word marking a point outside the items.
      const int nearest = count == 0 ? 0 : std::clamp(FTopIndex + point.Y / ItemHeight(), 0, count - 1);
      message.Result = MAKELPARAM(nearest, 1);
    }
    return;
  }
  default:
    break;
  }
  TCustomControl::DefaultHandler(message);
}

// ---------------------------------------------------------------------------
// The combo box's drop-down list: a list box in a pop-up window that never
// takes the activation, drawing its rows through the combo box.

class TComboListBox : public TCustomListBox {
public:
  explicit TComboListBox(TCustomComboBox& combo) : TCustomListBox(nullptr), FCombo(combo)
  {
    // Created hidden; DropDown shows it.
    InitVisible(false);
    SetTabStop(false);
    SetBorderStyle(TListBorderStyle::lbsSingle);
  }

protected:
  void CreateParams(TCreateParams& params) override
  {
    TCustomListBox::CreateParams(params);
    params.WinClassName = "TComboListBox";
    // A pop-up that never activates and stays topmost, owned by the combo's form so it sits above
    // that form.
    params.Style = WS_POPUP | WS_CLIPCHILDREN;
    params.ExStyle = WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    params.ClassStyle = 0;
    TWinControl* form = FCombo.ParentForm();
    params.WndParent = form != nullptr && form->HandleAllocated() ? form->Handle() : nullptr;
  }

  void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override
  {
    // odFocused is removed because the list never has the focus; the combo box draws every row.
    FCombo.DrawItem(Canvas(), index, rect, state & ~static_cast<unsigned>(odFocused));
  }

  void ItemsChanged() override
  {
    TCustomListBox::ItemsChanged();
    // Every item change reaches the combo box, which closes an open list.
    FCombo.ListItemsChanged();
  }

private:
  TCustomComboBox& FCombo;
};

// ---------------------------------------------------------------------------
// TCustomComboBox

TCustomComboBox::TCustomComboBox(TComponent* owner)
    : TCustomControl(owner), FList(std::make_unique<TComboListBox>(*this))
{
  SetBounds(0, 0, 145, 21);
  SetTabStop(true);
  SetColor(clWindow);
  FOpaque = true;
}

TCustomComboBox::~TCustomComboBox()
{
  // Releasing capture here keeps a destroyed combo box from holding the mouse.
  if (FDroppedDown) {
    FDroppedDown = false;
    if (HandleAllocated() && GetCapture() == Handle())
      ReleaseCapture();
  }
  // The list is destroyed while the combo box is still whole, since the list keeps a reference to
  // it.
  FList.reset();
}

TListItems& TCustomComboBox::Items()
{
  return FList->Items();
}

const TListItems& TCustomComboBox::Items() const
{
  return FList->Items();
}

TCustomListBox& TCustomComboBox::ListBox()
{
  return *FList;
}

int TCustomComboBox::ItemIndex() const
{
  // While dropped, the list's index is the moving highlight; callers see the index from drop time
  // until CloseUp accepts.
  return FDroppedDown ? FSavedIndex : FList->ItemIndex();
}

void TCustomComboBox::SetItemIndex(int index)
{
  if (index < -1 || index >= Items().Count())
    RaiseIndexError(index);
  // Closing first, cancelled, lets CloseUp's restore of FSavedIndex happen before the new index is
  // set, not after.
  if (FDroppedDown)
    CloseUp(false);
  FList->SetItemIndex(index);
  Invalidate();
  // Change fires only when the shown text really changed.
  if (index >= 0 && ShowText(Items()[index]))
    Change();
}

bool TCustomComboBox::Sorted() const
{
  return FList->Sorted();
}

void TCustomComboBox::SetSorted(bool sorted)
{
  FList->SetSorted(sorted);
}

void TCustomComboBox::SetDropDownCount(int count)
{
  if (count > 0)
    FDropDownCount = count;
}

void TCustomComboBox::SyncListFont() const
{
  // The font is set only when it differs, so the list does not rework its layout on every call.
  if (!FList->Font().SameAs(Font()))
    FList->SetFont(Font());
}

int TCustomComboBox::ItemHeight() const
{
  SyncListFont();
  return FList->ItemHeight();
}

void TCustomComboBox::SetItemHeight(int height)
{
  FList->SetItemHeight(height);
}

std::string TCustomComboBox::GetText() const
{
  return TControl::GetText();
}

void TCustomComboBox::TextChanged()
{
  // ShowText sets FShowingText, so only text set from outside searches the items.
  if (!FShowingText) {
    // Text set from outside selects the item it names, which then gives the
    // text its exact spelling; a text no item has stays as it is.
    const int index = Items().IndexOf(TControl::GetText());
    // A text no item has gives -1 and clears the selection.
    FList->SetItemIndex(index);
    if (index >= 0)
      ShowText(Items()[index]);
    Invalidate();
  }
  TCustomControl::TextChanged();
}

bool TCustomComboBox::ShowText(const std::string& text)
{
  // Returns false when the text is already shown, so callers fire Change only on a real change.
  if (text == TControl::GetText())
    return false;
  FShowingText = true;
  try {
    TControl::SetText(text);
  } catch (...) {
    FShowingText = false;
    throw;
  }
  FShowingText = false;
  return true;
}

void TCustomComboBox::ListItemsChanged()
{
  // Changes made while CloseUp runs do not start a second CloseUp.
  if (FDroppedDown && !FClosing)
    CloseUp(false);
  Invalidate();
}

void TCustomComboBox::SendNotify(UINT code)
{
  if (Parent() != nullptr && Parent()->HandleAllocated() && HandleAllocated())
    SendMessage(Parent()->Handle(), WM_COMMAND, MAKEWPARAM(0, static_cast<int>(code)),
                reinterpret_cast<LPARAM>(Handle()));
}

void TCustomComboBox::SelectByUser(int index)
{
  const int old = ItemIndex();
  FList->SetItemIndex(index);
  Invalidate();
  if (index != old)
    SendNotify(CBN_SELCHANGE);
  // The order is CBN_SELCHANGE, then Click, then Change; Click fires even when the index stayed
  // the same.
  const bool changed = index >= 0 && ShowText(Items()[index]);
  Click();
  if (changed)
    Change();
}

void TCustomComboBox::Change()
{
  if (OnChange)
    OnChange(this);
}

void TCustomComboBox::SetDroppedDown(bool dropped)
{
  if (dropped)
    DropDown();
  else
    CloseUp(false);
}

void TCustomComboBox::DropDown()
{
  // Needs a window and a showing control.
  if (FDroppedDown || !HandleAllocated() || !Showing())
    return;
  if (OnDropDown)
    OnDropDown(this);
  SendNotify(CBN_DROPDOWN);
  const int count = Items().Count();
  // OnDropDown and CBN_DROPDOWN fire even for an empty list, but then no list opens.
  if (count == 0)
    return;
  FSavedIndex = FList->ItemIndex();
  SyncListFont();

  // Below the field, or above it when the work area ends first.
  const int rows = std::min(count, FDropDownCount);
  const TRect in = FList->BorderInsets();
  const int height = rows * FList->ItemHeight() + in.Top + in.Bottom;
  const int width = Width();
  const TRect field = GetWindowRect(Handle());
  // The work area of the monitor the combo box is on.
  const TRect work = GetWorkAreaAt({field.Left, field.Top});
  int x = field.Left;
  int y = field.Bottom;
  // Example: work area bottom 1040, field bottom 1030, list 100 high: 1130 > 1040, so the list
  // opens at field.Top - 100.
  if (y + height > work.Bottom)
    y = std::max(work.Top, field.Top - height);
  if (x + width > work.Right)
    x = work.Right - width;
  // The left clamp comes after the right one, so a list wider than the work area starts at its
  // left edge.
  x = std::max(x, work.Left);
  FList->HandleNeeded();
  FList->SetBounds(x, y, width, height);
  // The selected item is put at the top row; no selection starts at row 0.
  FList->SetTopIndex(std::max(0, FSavedIndex));

  FDroppedDown = true;
  FListEntered = false;
  FList->SetVisible(true);
  // With the capture every mouse message comes to the combo box, including clicks elsewhere that
  // close the list.
  SetCapture(Handle());
  Invalidate();
}

void TCustomComboBox::CloseUp(bool accept)
{
  // FClosing stops the re-entry that capture loss and item changes would cause.
  if (!FDroppedDown || FClosing)
    return;
  FClosing = true;
  // The highlight is read before the list is restored to the saved index.
  const int chosen = FList->ItemIndex();
  FDroppedDown = false;
  FOpenedByPress = false;
  SetAutoScroll(0);
  FList->ScrollBarRelease();
  FList->ScrollBarHover({-1, -1});
  FList->SetVisible(false);
  if (HandleAllocated() && GetCapture() == Handle())
    ReleaseCapture();
  // The list goes back to the saved index, or none when that index is no longer valid.
  FList->SetItemIndex(FSavedIndex < Items().Count() ? FSavedIndex : -1);
  // FClosing is cleared before the notifications, so their handlers see a closed list.
  FClosing = false;
  Invalidate();
  SendNotify(accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
  // An accepted row goes through SelectByUser, so it sends the same notifications as a keyboard
  // choice.
  if (accept && chosen >= 0)
    SelectByUser(chosen);
  SendNotify(CBN_CLOSEUP);
  if (OnCloseUp)
    OnCloseUp(this);
}

void TCustomComboBox::SetAutoScroll(int direction)
{
  if (direction == FAutoScroll)
    return;
  // The first step happens at once; the timer starts only once, and a change of direction keeps
  // it.
  const bool wasRunning = FAutoScroll != 0;
  FAutoScroll = direction;
  if (!HandleAllocated())
    return;
  if (direction == 0) {
    KillTimer(Handle(), ComboAutoScrollTimer);
  } else {
    MoveHighlight(FList->ItemIndex() + direction);
    if (!wasRunning)
      SetTimer(Handle(), ComboAutoScrollTimer, ComboAutoScrollMs);
  }
}

void TCustomComboBox::MoveHighlight(int index)
{
  const int count = Items().Count();
  if (count > 0)
    FList->SetItemIndex(std::clamp(index, 0, count - 1));
}

bool TCustomComboBox::WantsKey(uint16_t key) const
{
  if (key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT)
    return true;
  return FDroppedDown && (key == VK_RETURN || key == VK_ESCAPE);
}

TRect TCustomComboBox::ButtonRect() const
{
  const TRect client = ClientRect();
  const TRect inner{client.Left + 2, client.Top + 2, client.Right - 2, client.Bottom - 2};
  // The button is 16 pixels wide at the right, inside the 2-pixel frame, and narrower when the
  // control is.
  return {std::max(inner.Left, inner.Right - ComboButtonWidth), inner.Top, inner.Right, inner.Bottom};
}

TRect TCustomComboBox::FieldRect() const
{
  const TRect client = ClientRect();
  return {client.Left + 2, client.Top + 2, ButtonRect().Left, client.Bottom - 2};
}

void TCustomComboBox::Paint()
{
  TCanvas& canvas = Canvas();
  const TRect client = ClientRect();
  canvas.Frame3D(client, clBtnShadow, clBtnHighlight, 1);
  canvas.Frame3D({client.Left + 1, client.Top + 1, client.Right - 1, client.Bottom - 1}, cl3DDkShadow, cl3DLight, 1);

  const TRect button = ButtonRect();
  // While dropped, the button looks pressed and its arrow shifts one pixel.
  if (FDroppedDown) {
    canvas.Brush().Color = clBtnFace;
    canvas.FillRect(button);
    canvas.Brush().Color = clBtnShadow;
    canvas.FrameRect(button);
  } else {
    DrawRaisedBox(canvas, button);
  }
  DrawArrowGlyph(canvas, button, true, Enabled() ? clBtnText : clGrayText, FDroppedDown ? 1 : 0);

  const TRect field = FieldRect();
  canvas.Brush().Color = Color();
  canvas.Brush().Style = TBrushStyle::bsSolid;
  canvas.FillRect(field);
  // With no item selected the field still shows the kept text: a font name
  // no list entry has, or a text set before the items came.
  const int index = ItemIndex();
  const bool showsItem = index >= 0 && index < Items().Count();
  const std::string keptText = TControl::GetText();
  if (!showsItem && keptText.empty())
    return;
  const TRect item{field.Left + 1, field.Top + 1, field.Right - 1, field.Bottom - 1};
  TOwnerDrawState state = odComboBoxEdit;
  // The field shows the focus highlight only while the list is closed.
  if (Focused() && !FDroppedDown)
    state |= odSelected | odFocused;
  if (!Enabled())
    state |= odDisabled;
  canvas.Save();
  canvas.IntersectClipRect(item);
  try {
    if (showsItem)
      DrawItem(canvas, index, item, state);
    else
      DrawRowText(canvas, item, item.Left + 2, keptText, state, Color(), Font().Color());
  } catch (...) {
    canvas.Restore();
    throw;
  }
  canvas.Restore();
}

void TCustomComboBox::DrawItem(TCanvas& canvas, int index, const TRect& rect, TOwnerDrawState state)
{
  DrawRowText(canvas, rect, rect.Left + 2, Items()[index], state, Color(), Font().Color());
}

void TCustomComboBox::HandleDroppedMouse(TMessage& message)
{
  // One point is converted from combo client coordinates to screen, then to the list's client and
  // window coordinates.
  const TPoint screen = ClientToScreen(PointFromLParam(message.LParam));
  HWND list = FList->Handle();
  const TRect listWindow = GetWindowRect(list);
  const TPoint listPoint = ::ScreenToClient(list, screen);
  const TPoint listWindowPoint{screen.X - listWindow.Left, screen.Y - listWindow.Top};
  const TRect listClient = FList->ClientRect();
  const bool inList = listClient.Contains(listPoint);
  switch (message.Msg) {
  case WM_MOUSEMOVE:
    // Hover is updated on every move, so the hot part follows the pointer.
    FList->ScrollBarHover(listWindowPoint);
    if (FList->ScrollBarHeld()) {
      FList->ScrollBarDrag(listWindowPoint);
      return;
    }
    // The highlight follows the pointer over rows, without accepting.
    if (inList) {
      FListEntered = true;
      const int index = FList->ItemAtPos(listPoint);
      if (index >= 0)
        MoveHighlight(index);
    }
    // Dragging beyond the list scrolls the highlight along, also while the
    // pointer rests there.
    if (!inList && (message.WParam & MK_LBUTTON) && FListEntered && listPoint.Y < 0)
      SetAutoScroll(-1);
    else if (!inList && (message.WParam & MK_LBUTTON) && FListEntered && listPoint.Y >= listClient.Bottom)
      SetAutoScroll(1);
    else
      SetAutoScroll(0);
    return;
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK:
    if (listWindow.Contains(screen)) {
      if (inList) {
        FListEntered = true;
        const int index = FList->ItemAtPos(listPoint);
        if (index >= 0)
          MoveHighlight(index);
      } else {
        // A press inside the list window but outside its client lands on the border or the scroll
        // bar.
        FList->ScrollBarPress(listWindowPoint);
      }
      return;
    }
    // On the field, its button or anywhere else: the list closes.
    CloseUp(false);
    return;
  case WM_RBUTTONDOWN:
  case WM_MBUTTONDOWN:
    if (!listWindow.Contains(screen))
      CloseUp(false);
    return;
  case WM_LBUTTONUP:
    SetAutoScroll(0);
    if (FList->ScrollBarHeld()) {
      FList->ScrollBarRelease();
      return;
    }
    // A release over a row accepts it; a release below the last row does nothing.
    if (inList) {
      const int index = FList->ItemAtPos(listPoint);
      if (index >= 0) {
        MoveHighlight(index);
        CloseUp(true);
      }
      return;
    }
    // The release of the press that opened the list keeps it open, unless
    // the pointer went into the list and came out again.
    if (FOpenedByPress && FListEntered && !listWindow.Contains(screen))
      CloseUp(false);
    FOpenedByPress = false;
    return;
  default:
    return;
  }
}

bool TCustomComboBox::HandleKey(uint16_t key, bool alt)
{
  const int count = Items().Count();
  // Paging steps by the drop-down row count, not by the list's visible rows.
  const int page = std::max(1, FDropDownCount - 1);
  if (FDroppedDown) {
    const int highlight = FList->ItemIndex();
    switch (key) {
    case VK_ESCAPE: CloseUp(false); return true;
    case VK_RETURN:
    case VK_F4: CloseUp(true); return true;
    case VK_UP:
    case VK_LEFT:
      // Alt with Up or Down closes the list and accepts the highlight.
      if (alt)
        CloseUp(true);
      else
        MoveHighlight(highlight <= 0 ? 0 : highlight - 1);
      return true;
    case VK_DOWN:
    case VK_RIGHT:
      if (alt)
        CloseUp(true);
      else
        MoveHighlight(highlight + 1);
      return true;
    case VK_PRIOR: MoveHighlight(highlight - page); return true;
    // Page Down with no highlight gives 0; Page Up with none relies on MoveHighlight's clamp to 0.
    case VK_NEXT: MoveHighlight(highlight < 0 ? 0 : highlight + page); return true;
    case VK_HOME: MoveHighlight(0); return true;
    case VK_END: MoveHighlight(count - 1); return true;
    default: return false;
    }
  }
  const int index = ItemIndex();
  int target = index;
  switch (key) {
  case VK_F4:
    DropDown();
    return true;
  case VK_UP:
  case VK_LEFT:
    // Up at the first item or with no selection stays where it is; Down with no selection gives 0.
    if (!alt && index > 0)
      target = index - 1;
    break;
  case VK_DOWN:
  case VK_RIGHT:
    if (alt) {
      DropDown();
      return true;
    }
    if (index < count - 1)
      target = index + 1;
    break;
  case VK_PRIOR: target = std::max(0, index - page); break;
  case VK_NEXT: target = std::min(count - 1, index + page); break;
  case VK_HOME: target = 0; break;
  case VK_END: target = count - 1; break;
  default: return false;
  }
  // Targets of -1, such as End on an empty list, are ignored.
  if (count > 0 && target != index && target >= 0)
    SelectByUser(target);
  return true;
}

void TCustomComboBox::WndProc(TMessage& message)
{
  // While dropped, every mouse message goes to HandleDroppedMouse, and the base class never sees
  // it.
  if (FDroppedDown && IsMouseButtonOrMove(message.Msg)) {
    HandleDroppedMouse(message);
    return;
  }
  switch (message.Msg) {
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK: {
    if (!Enabled())
      return;
    if (CanFocus() && !Focused())
      SetFocus();
    const TPoint point = PointFromLParam(message.LParam);
    MouseDown(TMouseButton::Left, ShiftStateFromMouse(message.WParam), point.X, point.Y);
    // Set before DropDown so the release of this press keeps the list open; cleared when nothing
    // opened.
    FOpenedByPress = true;
    DropDown();
    if (!FDroppedDown)
      FOpenedByPress = false;
    return;
  }
  case WM_CAPTURECHANGED:
    // LParam is the window gaining the capture; losing it to another window closes the list.
    if (FDroppedDown && !FClosing && reinterpret_cast<HWND>(message.LParam) != Handle())
      CloseUp(false);
    break;
  case WM_KILLFOCUS:
    if (FDroppedDown)
      CloseUp(false);
    Invalidate();
    break;
  case WM_SETFOCUS:
    Invalidate();
    break;
  case CM_ENABLEDCHANGED:
  case CM_VISIBLECHANGED:
    if (FDroppedDown && (!Enabled() || !Visible()))
      CloseUp(false);
    Invalidate();
    break;
  case WM_DESTROY:
    // The window goes (its form closes): the list goes quietly with it.
    if (FDroppedDown) {
      FDroppedDown = false;
      FList->SetVisible(false);
    }
    break;
  case WM_CANCELMODE:
    if (FDroppedDown)
      CloseUp(false);
    break;
  default:
    break;
  }
  TCustomControl::WndProc(message);
}

void TCustomComboBox::DefaultHandler(TMessage& message)
{
  const auto index = static_cast<int>(static_cast<intptr_t>(message.WParam));
  switch (message.Msg) {
  case WM_KEYDOWN:
  case WM_SYSKEYDOWN: {
    // Alt counts from WM_SYSKEYDOWN or from the high bit of VK_MENU's state.
    const bool alt = message.Msg == WM_SYSKEYDOWN || GetKeyState(VK_MENU) < 0;
    if (HandleKey(static_cast<uint16_t>(message.WParam), alt))
      return;
    break;
  }
  case WM_CHAR: {
    const char key = static_cast<char>(message.WParam);
    // While dropped, the search starts after the highlight.
    const int current = FDroppedDown ? FList->ItemIndex() : ItemIndex();
    const int found = SearchTyped(FSearch, FLastTyped, Items(), current, key);
    if (found >= 0) {
      if (FDroppedDown)
        MoveHighlight(found);
      else if (found != ItemIndex())
        SelectByUser(found);
    }
    return;
  }
  case WM_MOUSEWHEEL: {
    const int delta = static_cast<int16_t>(HIWORD(message.WParam));
    const int step = delta > 0 ? -1 : 1;  // away from the user: the previous item
    const int count = Items().Count();
    if (count == 0 || delta == 0)
      return;
    if (FDroppedDown) {
      MoveHighlight(FList->ItemIndex() + step);
    } else {
      const int target = std::clamp(ItemIndex() + step, 0, count - 1);
      if (target != ItemIndex())
        SelectByUser(target);
    }
    return;
  }
  case WM_TIMER:
    if (message.WParam == ComboAutoScrollTimer) {
      // A tick that finds the list closed or the scroll stopped kills the timer.
      if (FDroppedDown && FAutoScroll != 0)
        MoveHighlight(FList->ItemIndex() + FAutoScroll);
      else
        SetAutoScroll(0);
      return;
    }
    break;
  // Item messages are passed to the list as their LB_ counterparts, so both controls answer alike.
  case CB_ADDSTRING: message.Result = FList->Perform(LB_ADDSTRING, message.WParam, message.LParam); return;
  case CB_INSERTSTRING: message.Result = FList->Perform(LB_INSERTSTRING, message.WParam, message.LParam); return;
  case CB_DELETESTRING: message.Result = FList->Perform(LB_DELETESTRING, message.WParam, message.LParam); return;
  case CB_RESETCONTENT: message.Result = FList->Perform(LB_RESETCONTENT, message.WParam, message.LParam); return;
  case CB_GETCOUNT: message.Result = FList->Perform(LB_GETCOUNT, message.WParam, message.LParam); return;
  case CB_GETLBTEXT: message.Result = FList->Perform(LB_GETTEXT, message.WParam, message.LParam); return;
  case CB_GETLBTEXTLEN: message.Result = FList->Perform(LB_GETTEXTLEN, message.WParam, message.LParam); return;
  case CB_FINDSTRING: message.Result = FList->Perform(LB_FINDSTRING, message.WParam, message.LParam); return;
  case CB_FINDSTRINGEXACT:
    message.Result = FList->Perform(LB_FINDSTRINGEXACT, message.WParam, message.LParam);
    return;
  case CB_GETITEMDATA: message.Result = FList->Perform(LB_GETITEMDATA, message.WParam, message.LParam); return;
  case CB_SETITEMDATA: message.Result = FList->Perform(LB_SETITEMDATA, message.WParam, message.LParam); return;
  case CB_SETITEMHEIGHT:
    message.Result = FList->Perform(LB_SETITEMHEIGHT, message.WParam, message.LParam);
    return;
  // Goes through ItemHeight so the list's font is synced first.
  case CB_GETITEMHEIGHT: message.Result = ItemHeight(); return;
  case CB_GETCURSEL: message.Result = ItemIndex(); return;
  case CB_SETCURSEL:
    if (index < 0 || index >= Items().Count()) {
      SetItemIndex(-1);
      message.Result = CB_ERR;
      return;
    }
    SetItemIndex(index);
    message.Result = index;
    return;
  case CB_SHOWDROPDOWN:
    // Always reports 1, whether or not the list opened.
    SetDroppedDown(message.WParam != 0);
    message.Result = 1;
    return;
  case CB_GETDROPPEDSTATE: message.Result = FDroppedDown ? 1 : 0; return;
  default:
    break;
  }
  TCustomControl::DefaultHandler(message);
}

// ---------------------------------------------------------------------------
// TColorBox

namespace {

void* ColorData(TColor color)
{
  // The colour is kept in the item's object pointer; Colors reverses the cast.
  return reinterpret_cast<void*>(static_cast<uintptr_t>(color));
}

}  // namespace

TColorBox::TColorBox(TComponent* owner) : TCustomComboBox(owner)
{
  // The list is filled in the constructor and the first colour selected.
  Fill();
  if (Items().Count() > 0)
    SetItemIndex(0);
}

TColor TColorBox::Colors(int index) const
{
  return static_cast<TColor>(reinterpret_cast<uintptr_t>(Items().Objects(index)));
}

void TColorBox::Fill()
{
  Items().Clear();
  const TColorName* names = ColorNames();
  for (int i = 0; i < ColorNameCount(); ++i) {
    const TColorName& entry = names[i];
    bool wanted;
    // Position in the table decides the group: the first StandardColorCount entries, then
    // ExtendedColorCount more; later entries go by their value.
    if (i < StandardColorCount)
      wanted = (FStyle & cbStandardColors) != 0;
    else if (i < StandardColorCount + ExtendedColorCount)
      wanted = (FStyle & cbExtendedColors) != 0;
    else if (entry.Color == clNone)
      wanted = (FStyle & cbIncludeNone) != 0;
    else if (entry.Color == clDefault)
      wanted = (FStyle & cbIncludeDefault) != 0;
    else
      wanted = (FStyle & cbSystemColors) != 0;
    if (wanted)
      Items().AddObject(entry.DisplayName, ColorData(entry.Color));
  }
}

void TColorBox::SetStyle(TColorBoxStyle style)
{
  if (style == FStyle)
    return;
  // After the refill the same colour is selected again; when the new style lacks it, nothing is
  // selected.
  const bool hadSelection = ItemIndex() >= 0;
  const TColor selected = Selected();
  FStyle = style;
  Fill();
  if (hadSelection)
    for (int i = 0; i < Items().Count(); ++i)
      if (Colors(i) == selected) {
        SetItemIndex(i);
        break;
      }
}

TColor TColorBox::Selected() const
{
  const int index = ItemIndex();
  // No selection gives NoColorSelected.
  return index >= 0 ? Colors(index) : NoColorSelected;
}

void TColorBox::SetSelected(TColor color)
{
  for (int i = 0; i < Items().Count(); ++i)
    if (Colors(i) == color) {
      SetItemIndex(i);
      return;
    }
  // A colour not in the list clears the selection.
  SetItemIndex(-1);
}

void TColorBox::DrawItem(TCanvas& canvas, int index, const TRect& rect, TOwnerDrawState state)
{
  const bool selected = (state & odSelected) != 0;
  canvas.Brush().Color = selected ? clHighlight : Color();
  canvas.Brush().Style = TBrushStyle::bsSolid;
  canvas.FillRect(rect);
  // The swatch is a square inset 2 pixels. Example: a 16-pixel row gives a 12 x 12 swatch and text
  // starting 5 pixels to its right.
  const TRect swatch{rect.Left + 2, rect.Top + 2, rect.Left + rect.Height() - 2, rect.Bottom - 2};
  int textLeft = rect.Left + 2;
  if (!swatch.IsEmpty()) {
    canvas.Brush().Color = ColorToRGB(Colors(index));
    canvas.FillRect(swatch);
    canvas.Brush().Color = clBlack;
    canvas.FrameRect(swatch);
    textLeft = swatch.Right + 5;
  }
  canvas.Font().SetColor((state & odDisabled) ? clGrayText : selected ? clHighlightText : Font().Color());
  canvas.SetTransparentText(true);
  canvas.TextRect(rect, textLeft, CenteredTextTop(canvas, rect), Items()[index]);
}

// ---------------------------------------------------------------------------
// TFontComboBox

TFontComboBox::TFontComboBox(TComponent* owner) : TCustomComboBox(owner)
{
  // Sorting is set before filling, so families arrive in order.
  SetSorted(true);
  SetFamilies(ScreenFontFamilies());
}

void TFontComboBox::SetFamilies(const std::vector<std::string>& families)
{
  // The shown text is kept so the refill can select the same family again.
  const std::string shown = Text();
  Items().Clear();
  // Families already in the list are skipped, so duplicates appear once.
  for (const std::string& family : families)
    if (Items().IndexOf(family) < 0)
      Items().Add(family);
  // Fallbacks in order: the shown family, then "Arial", then the first item, else no selection.
  int index = shown.empty() ? -1 : Items().IndexOf(shown);
  if (index < 0)
    index = Items().IndexOf("Arial");
  if (index < 0 && Items().Count() > 0)
    index = 0;
  SetItemIndex(index);
}

void TFontComboBox::DrawItem(TCanvas& canvas, int index, const TRect& rect, TOwnerDrawState state)
{
  // Rows of the list show each family in its own face; the field keeps the
  // control's font so the chosen name always reads plainly.
  // A face that cannot show its own name (a symbol font) or cannot be
  // loaded falls back to the control's font too.
  const std::string& name = Items()[index];
  if (!(state & odComboBoxEdit)) {
    canvas.Font().SetName(name);
    // The style is reset so no bold or italic leaks from the canvas into the preview.
    canvas.Font().SetStyle(0);
    bool readable = false;
    try {
      const std::shared_ptr<TFontFace> face = canvas.Font().Face();
      // Spaces need no glyph; every other character must exist in the face.
      readable = std::all_of(name.begin(), name.end(), [&face](char c) {
        return c == ' ' || face->HasCharacter(static_cast<uint8_t>(c));
      });
    } catch (const Exception&) {
    }
    if (!readable)
      canvas.Font().Assign(Font());
  }
  // DrawRowText sets only the font colour, so the face chosen above stays.
  DrawRowText(canvas, rect, rect.Left + 2, name, state, Color(), Font().Color());
}
