/*
 * Implements a tab strip, a multi-column list with a header and scroll bars, and a block progress
 * bar. The tab control keeps its captions and a selected index, and measures tab rectangles off
 * screen with TMeasure so hit tests work outside painting. Both the mouse and the keys go through
 * Select, which fires OnChange. The list view owns two TScrollBar children: UpdateScrollBars sets
 * their visibility, bounds and ranges, and the FUpdatingBars flag stops their OnChange handlers
 * from feeding code-set positions back into FTopIndex or FScrollX, which Paint reads. The progress
 * bar clamps its position into its range and paints a share of its width as blocks.
 */
#include "vcl/ComCtrls.h"

#include <algorithm>

#include "gfx/Canvas.h"
#include "vcl/ExtCtrls.h"
#include "wm/Window.h"

namespace {

constexpr TColor FaceColor = 0xC8D0D4;    // RGB(212, 208, 200)
constexpr TColor LightColor = 0xFFFFFF;
constexpr TColor ShadowColor = 0x808080;
constexpr TColor DarkColor = 0x404040;
constexpr TColor SelectedColor = 0x6A240A;  // RGB(10, 36, 106)
// Each tab is its text width plus this much, and the caption starts half of it in from the tab's
// left edge.
constexpr int TabPadding = 12;
// Thickness of both scroll bars; it is taken off the list area whenever a bar is visible.
constexpr int ScrollBarSize = 16;

// Text measured in a font outside painting (a control's canvas exists only
// while it paints).
class TMeasure {
public:
  // The one-pixel bitmap exists only to give the canvas something to measure with; the control's
  // font is copied into it.
  explicit TMeasure(const TFont& font) : FBitmap(1, 1), FCanvas(FBitmap) { FCanvas.Font().Assign(font); }
  int Width(const std::string& text) { return FCanvas.TextWidth(text); }
  int Height() { return FCanvas.TextHeight("Wg"); }

private:
  TBitmap FBitmap;
  TCanvas FCanvas;
};

}  // namespace

// ---------------------------------------------------------------------------
// TTabControl

TTabControl::TTabControl(TComponent* owner) : TCustomControl(owner)
{
  SetBounds(0, 0, 289, 193);
  SetTabStop(true);
  FOpaque = true;
}

void TTabControl::SetTabs(const std::vector<std::string>& tabs)
{
  FTabs = tabs;
  // An index still in range is kept, and -1 stays -1. A stale index becomes 0, or -1 when there
  // are no tabs. For example, index 3 with two new tabs becomes 0. No OnChange fires.
  if (FTabIndex >= static_cast<int>(FTabs.size()))
    FTabIndex = FTabs.empty() ? -1 : 0;
  Invalidate();
}

void TTabControl::SetTabIndex(int index)
{
  // Any out-of-range value clears the selection. Unlike Select, this fires no OnChange.
  FTabIndex = index >= 0 && index < static_cast<int>(FTabs.size()) ? index : -1;
  Invalidate();
}

TRect TTabControl::DisplayRect() const
{
  const TRect client = ClientRect();
  // Insets by 2 inside the frame below the tab row; the max calls keep the rectangle from
  // inverting when the control is smaller than that.
  return {client.Left + 2, client.Top + TabHeight + 2, std::max(client.Left + 2, client.Right - 2),
          std::max(client.Top + TabHeight + 2, client.Bottom - 2)};
}

TRect TTabControl::TabRect(int index)
{
  if (index < 0 || index >= static_cast<int>(FTabs.size()))
    return {};
  // Tabs are laid from x = 2, and every earlier tab is measured again on each call. With captions
  // 7 and 14 pixels wide, tab 1 spans 2+7+12 = 21 to 21+14+12 = 47.
  TMeasure measure(Font());
  int x = 2;
  for (int i = 0; i < index; ++i)
    x += measure.Width(FTabs[static_cast<size_t>(i)]) + TabPadding;
  return {x, 2, x + measure.Width(FTabs[static_cast<size_t>(index)]) + TabPadding, TabHeight};
}

int TTabControl::TabAtPos(TPoint point)
{
  for (int i = 0; i < static_cast<int>(FTabs.size()); ++i) {
    TRect rect = TabRect(i);
    // The selected tab is hit-tested at the enlarged size Paint draws it with. Where it overlaps a
    // neighbour, the lower index is tested first and wins.
    if (i == FTabIndex)
      rect = {rect.Left - 2, rect.Top - 2, rect.Right + 2, rect.Bottom};
    if (rect.Contains(point))
      return i;
  }
  return -1;
}

void TTabControl::Select(int index)
{
  // Out-of-range indexes and the current index are ignored, so OnChange fires only on a real
  // change.
  if (index < 0 || index >= static_cast<int>(FTabs.size()) || index == FTabIndex)
    return;
  FTabIndex = index;
  Invalidate();
  if (OnChange)
    OnChange(this);
}

void TTabControl::Paint()
{
  TCanvas& canvas = Canvas();
  const TRect client = ClientRect();
  canvas.Brush().Color = FaceColor;
  canvas.FillRect(client);
  canvas.Font().Assign(Font());
  // The frame of the display area.
  const TRect frame{client.Left, client.Top + TabHeight, client.Right, client.Bottom};
  canvas.Frame3D(TRect(frame), LightColor, DarkColor, 1);
  canvas.SetTransparentText(true);
  for (int i = 0; i < static_cast<int>(FTabs.size()); ++i) {
    TRect rect = TabRect(i);
    const bool selected = i == FTabIndex;
    if (selected)
      rect = {rect.Left - 2, rect.Top - 2, rect.Right + 2, rect.Bottom + 1};
    canvas.Brush().Color = FaceColor;
    canvas.FillRect(rect);
    canvas.Pen().Color = LightColor;
    canvas.MoveTo(rect.Left, rect.Bottom - 1);
    canvas.LineTo(rect.Left, rect.Top + 2);
    canvas.LineTo(rect.Left + 2, rect.Top);
    canvas.LineTo(rect.Right - 2, rect.Top);
    canvas.Pen().Color = DarkColor;
    canvas.MoveTo(rect.Right - 1, rect.Top + 1);
    canvas.LineTo(rect.Right - 1, rect.Bottom - 1);
    canvas.Font().SetColor(0);
    // The extra 2 cancels the selected tab's wider left edge, so its caption does not shift when
    // selected.
    canvas.TextOut(rect.Left + TabPadding / 2 + (selected ? 2 : 0),
                   rect.Top + (rect.Height() - canvas.TextHeight("Wg")) / 2, FTabs[static_cast<size_t>(i)]);
  }
  canvas.SetTransparentText(false);
}

bool TTabControl::WantsKey(uint16_t key) const
{
  return key == VK_LEFT || key == VK_RIGHT || TCustomControl::WantsKey(key);
}

void TTabControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != TMouseButton::Left)
    return;
  const int index = TabAtPos({x, y});
  if (index >= 0)
    Select(index);
  if (CanFocus() && !Focused())
    SetFocus();
}

bool TTabControl::DoKeyDown(uint16_t& key, TShiftState shift)
{
  if (TCustomControl::DoKeyDown(key, shift))
    return true;
  const int count = static_cast<int>(FTabs.size());
  if (count == 0)
    return false;
  // Ctrl+Tab and Right both step forward, and Shift reverses either key (adding count - 1 wraps
  // backward). With no selection, counting starts from 0, so Right with three tabs selects 1.
  if ((key == VK_TAB && (shift & ssCtrl)) || key == VK_RIGHT) {
    const bool back = (shift & ssShift) != 0;
    Select(((FTabIndex < 0 ? 0 : FTabIndex) + (back ? count - 1 : 1)) % count);
    return true;
  }
  if (key == VK_LEFT) {
    // Wraps from the first tab to the last.
    Select(((FTabIndex < 0 ? 0 : FTabIndex) + count - 1) % count);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// TListView

TListView::TListView(TComponent* owner) : TCustomControl(owner)
{
  SetTabStop(true);
  SetColor(clWhite);
  FOpaque = true;
  // Created hidden and parented to the list; UpdateScrollBars shows it when rows overflow.
  // Positions set while FUpdatingBars is true are ignored by the handler, so SetTopIndex does not
  // re-enter itself.
  FVertical = new TScrollBar(this);
  FVertical->SetKind(TScrollBarKind::sbVertical);
  FVertical->SetTabStop(false);
  FVertical->SetVisible(false);
  FVertical->SetParent(this);
  FVertical->OnChange = [this](TComponent*) {
    if (!FUpdatingBars)
      SetTopIndex(FVertical->Position());
  };
  // Its position is a pixel offset (FScrollX), not a row.
  FHorizontal = new TScrollBar(this);
  FHorizontal->SetTabStop(false);
  FHorizontal->SetVisible(false);
  FHorizontal->SetParent(this);
  FHorizontal->OnChange = [this](TComponent*) {
    if (FUpdatingBars)
      return;
    FScrollX = FHorizontal->Position();
    Invalidate();
  };
  // The bars exist before the first SetBounds; ListRect and UpdateScrollBars also tolerate null
  // bars.
  SetBounds(0, 0, 250, 150);
}

void TListView::SetColumns(const std::vector<TListColumn>& columns)
{
  FColumns = columns;
  UpdateScrollBars();
  Invalidate();
}

void TListView::SetColumnWidth(int index, int width)
{
  if (index < 0 || index >= static_cast<int>(FColumns.size()))
    return;
  // Negative widths, as from dragging a divider past its column's left edge, become 0.
  FColumns[static_cast<size_t>(index)].Width = std::max(0, width);
  UpdateScrollBars();
  Invalidate();
}

void TListView::SetRows(std::vector<TListRow> rows)
{
  FRows = std::move(rows);
  // New rows clear the selection and scroll back to the top.
  FItemIndex = -1;
  FTopIndex = 0;
  UpdateScrollBars();
  Invalidate();
}

void TListView::SetSmallImages(std::vector<TBitmap> images)
{
  FImages = std::move(images);
  Invalidate();
}

int TListView::HeaderHeight() const { return 18; }

int TListView::RowHeight()
{
  // At least 17 pixels, else the font height plus 3.
  return std::max(17, TMeasure(Font()).Height() + 3);
}

TRect TListView::ListRect()
{
  TRect rect = ClientRect();
  rect.Top += HeaderHeight();
  if (FVertical == nullptr || FHorizontal == nullptr)
    return rect;
  if (FVertical->Visible())
    rect.Right -= ScrollBarSize;
  if (FHorizontal->Visible())
    rect.Bottom -= ScrollBarSize;
  // Keeps a non-negative size when the bars are larger than the client area.
  rect.Bottom = std::max(rect.Top, rect.Bottom);
  rect.Right = std::max(rect.Left, rect.Right);
  return rect;
}

int TListView::VisibleRowCount()
{
  // Never below 1, so paging and scrolling always move by at least one row.
  return std::max(1, ListRect().Height() / RowHeight());
}

int TListView::RowAtPos(TPoint point)
{
  const TRect list = ListRect();
  if (!list.Contains(point))
    return -1;
  const int row = FTopIndex + (point.Y - list.Top) / RowHeight();
  // Points below the last row return -1.
  return row < static_cast<int>(FRows.size()) ? row : -1;
}

int TListView::TotalColumnWidth() const
{
  int total = 0;
  for (const TListColumn& column : FColumns)
    total += column.Width;
  return total;
}

int TListView::DividerAt(int x) const
{
  // Dividers are column right edges in client coordinates after horizontal scrolling, with 3
  // pixels of slack on each side. With widths 100 and 80 and no scroll, x = 98 picks column 0 and
  // x = 183 picks column 1.
  int right = -FScrollX;
  for (int i = 0; i < static_cast<int>(FColumns.size()); ++i) {
    right += FColumns[static_cast<size_t>(i)].Width;
    if (x >= right - 3 && x <= right + 3)
      return i;
  }
  return -1;
}

void TListView::SetItemIndex(int index)
{
  // An out-of-range index clears the selection. A selected row is scrolled into view by the
  // smallest amount: with top 0 and 5 visible rows, index 7 sets top 3.
  if (index < -1 || index >= static_cast<int>(FRows.size()))
    index = -1;
  FItemIndex = index;
  if (index >= 0) {
    const int visible = VisibleRowCount();
    if (index < FTopIndex)
      SetTopIndex(index);
    else if (index >= FTopIndex + visible)
      SetTopIndex(index - visible + 1);
  }
  Invalidate();
}

void TListView::SetTopIndex(int index)
{
  // The top row is clamped to [0, rows - visible]; the bar is moved under FUpdatingBars so its
  // OnChange does not call back here.
  const int most = std::max(0, static_cast<int>(FRows.size()) - VisibleRowCount());
  index = std::clamp(index, 0, most);
  if (index == FTopIndex)
    return;
  FTopIndex = index;
  FUpdatingBars = true;
  if (FVertical->Visible())
    FVertical->SetPosition(index);
  FUpdatingBars = false;
  Invalidate();
}

void TListView::UpdateScrollBars()
{
  // Returns while a previous call is still running, and before both bars exist.
  if (FUpdatingBars || FVertical == nullptr || FHorizontal == nullptr)
    return;
  FUpdatingBars = true;
  const TRect client = ClientRect();
  const int rowHeight = RowHeight();
  const int rowCount = static_cast<int>(FRows.size());
  // Whether each bar is needed depends on the other one taking space.
  bool needHorizontal = TotalColumnWidth() > client.Width();
  int listHeight = client.Height() - HeaderHeight() - (needHorizontal ? ScrollBarSize : 0);
  const bool needVertical = rowCount * rowHeight > listHeight;
  if (!needHorizontal && needVertical && TotalColumnWidth() > client.Width() - ScrollBarSize) {
    needHorizontal = true;
    listHeight -= ScrollBarSize;
  }
  const int listWidth = client.Width() - (needVertical ? ScrollBarSize : 0);
  const int visibleRows = std::max(1, listHeight / rowHeight);

  FVertical->SetVisible(needVertical);
  if (needVertical) {
    FVertical->SetBounds(client.Right - ScrollBarSize, HeaderHeight(), ScrollBarSize,
                         std::max(0, listHeight));
    // The vertical bar counts rows: 0 to rowCount - 1, with a page of visible rows.
    FVertical->SetParams(0, 0, std::max(0, rowCount - 1));
    FVertical->SetPageSize(std::min(visibleRows, rowCount));
    FVertical->SetLargeChange(visibleRows);
  }
  // Clamped even when the bar is hidden, so fewer rows or a taller control scroll back into range.
  FTopIndex = std::clamp(FTopIndex, 0, std::max(0, rowCount - visibleRows));
  if (needVertical)
    FVertical->SetPosition(FTopIndex);

  FHorizontal->SetVisible(needHorizontal);
  const int total = TotalColumnWidth();
  if (needHorizontal) {
    FHorizontal->SetBounds(0, client.Bottom - ScrollBarSize, std::max(0, listWidth), ScrollBarSize);
    // The horizontal bar counts pixels: 0 to total - 1, a page of the list width, and steps of 8.
    FHorizontal->SetParams(0, 0, std::max(0, total - 1));
    FHorizontal->SetPageSize(std::min(std::max(1, listWidth), total));
    FHorizontal->SetLargeChange(std::max(1, listWidth));
    FHorizontal->SetSmallChange(8);
  }
  // Without a horizontal bar the columns snap back to x = 0.
  FScrollX = needHorizontal ? std::clamp(FScrollX, 0, std::max(0, total - listWidth)) : 0;
  if (needHorizontal)
    FHorizontal->SetPosition(FScrollX);
  FUpdatingBars = false;
}

void TListView::Resize()
{
  TCustomControl::Resize();
  UpdateScrollBars();
}

void TListView::Paint()
{
  TCanvas& canvas = Canvas();
  canvas.Font().Assign(Font());
  const TRect client = ClientRect();
  const TRect list = ListRect();
  canvas.Brush().Color = Color();
  canvas.FillRect(client);

  // Header.
  int x = -FScrollX;
  const int header = HeaderHeight();
  for (const TListColumn& column : FColumns) {
    const TRect cell{x, 0, x + column.Width, header};
    canvas.Brush().Color = FaceColor;
    canvas.FillRect(cell);
    canvas.Frame3D(TRect(cell), LightColor, ShadowColor, 1);
    TRect text{cell.Left + 4, 0, cell.Right - 4, header};
    canvas.Font().SetColor(0);
    canvas.DrawText(column.Caption, text,
                    DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS |
                        (column.Alignment == taRightJustify ? DT_RIGHT : DT_LEFT));
    x += column.Width;
  }
  if (x < client.Right) {
    canvas.Brush().Color = FaceColor;
    canvas.FillRect({x, 0, client.Right, header});
    canvas.Frame3D(TRect{x, 0, client.Right, header}, LightColor, ShadowColor, 1);
  }

  // Rows.
  canvas.Save();
  // Rows are clipped to the list area so they never paint over the header or the bars.
  canvas.IntersectClipRect(list);
  const int rowHeight = RowHeight();
  for (int row = FTopIndex, y = list.Top; row < static_cast<int>(FRows.size()) && y < list.Bottom;
       ++row, y += rowHeight) {
    const TListRow& item = FRows[static_cast<size_t>(row)];
    const bool selected = row == FItemIndex;
    const TRect rowRect{list.Left, y, list.Right, y + rowHeight};
    canvas.Brush().Color = selected ? SelectedColor : Color();
    canvas.FillRect(rowRect);
    canvas.Font().SetColor(selected ? clWhite : clBlack);
    int left = -FScrollX;
    for (size_t c = 0; c < FColumns.size(); ++c) {
      const TListColumn& column = FColumns[c];
      TRect cell{left + 4, y, left + column.Width - 4, y + rowHeight};
      // Only the first column shows an image, and only for a valid index. The image is clipped to
      // the cell, uses its bottom-left pixel as the transparent colour, and pushes the text right
      // by its width plus 2.
      if (c == 0 && item.ImageIndex >= 0 && item.ImageIndex < static_cast<int>(FImages.size())) {
        const TBitmap& image = FImages[static_cast<size_t>(item.ImageIndex)];
        canvas.Save();
        canvas.IntersectClipRect({left, y, left + column.Width, y + rowHeight});
        canvas.DrawTransparent(left + 2, y + (rowHeight - image.Height()) / 2, image, image.BoundsRect(),
                               image.Pixel(0, image.Height() - 1));
        canvas.Restore();
        cell.Left += image.Width() + 2;
      }
      // Rows with fewer cells than columns leave the rest blank; no text is drawn once the image
      // fills the cell.
      if (c < item.Cells.size() && cell.Right > cell.Left) {
        canvas.SetTransparentText(true);
        canvas.DrawText(item.Cells[c], cell,
                        DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS |
                            (column.Alignment == taRightJustify ? DT_RIGHT : DT_LEFT));
        canvas.SetTransparentText(false);
      }
      left += column.Width;
    }
  }
  canvas.Restore();
  // Fills the corner square between the two bars.
  if (FVertical->Visible() && FHorizontal->Visible()) {
    canvas.Brush().Color = FaceColor;
    canvas.FillRect({list.Right, list.Bottom, client.Right, client.Bottom});
  }
}

void TListView::WndProc(TMessage& message)
{
  if (message.Msg == WM_MOUSEWHEEL) {
    const int delta = static_cast<int16_t>(HIWORD(message.WParam));
    // Three rows per 120 units of wheel delta, truncated, so a delta of -240 scrolls down 6 rows
    // and a delta under 120 scrolls nothing.
    SetTopIndex(FTopIndex - delta / 120 * 3);
    message.Result = 0;
    return;
  }
  TCustomControl::WndProc(message);
}

void TListView::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
  TCustomControl::MouseDown(button, shift, x, y);
  if (CanFocus() && !Focused())
    SetFocus();
  if (button != TMouseButton::Left)
    return;
  // A press near a header divider starts a column drag and never changes the selection.
  // FSizingGrab keeps the divider under the pointer: a 100-pixel column grabbed at x = 102 stores
  // 2, and a move to 150 gives a width of 148.
  if (y < HeaderHeight()) {
    FSizingColumn = DividerAt(x);
    if (FSizingColumn >= 0) {
      FSizingGrab = x - FColumns[static_cast<size_t>(FSizingColumn)].Width;
      SetCaptureControl(this);
    }
    return;
  }
  const int row = RowAtPos({x, y});
  if (row >= 0)
    SetItemIndex(row);
}

void TListView::MouseMove(TShiftState shift, int x, int y)
{
  TCustomControl::MouseMove(shift, x, y);
  // Each move while dragging resizes the column, which updates the bars and repaints.
  // OnColumnResize fires once, on release.
  if (FSizingColumn >= 0)
    SetColumnWidth(FSizingColumn, x - FSizingGrab);
}

void TListView::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
  TCustomControl::MouseUp(button, shift, x, y);
  if (FSizingColumn >= 0) {
    FSizingColumn = -1;
    if (CaptureControl() == this)
      SetCaptureControl(nullptr);
    if (OnColumnResize)
      OnColumnResize(this);
  }
}

void TListView::DblClick()
{
  TCustomControl::DblClick();
  if (FItemIndex >= 0 && OnActivate)
    OnActivate(this, FItemIndex);
}

bool TListView::WantsKey(uint16_t key) const
{
  switch (key) {
  case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT: case VK_HOME: case VK_END: case VK_RETURN: return true;
  default: return TCustomControl::WantsKey(key);
  }
}

bool TListView::DoKeyDown(uint16_t& key, TShiftState shift)
{
  if (TCustomControl::DoKeyDown(key, shift))
    return true;
  const int count = static_cast<int>(FRows.size());
  const int page = VisibleRowCount();
  // With no selection (-1), Up and Down both pick row 0, and Page Up and Page Down move by
  // VisibleRowCount. On an empty list these keys are consumed without changing anything. Return
  // fires OnActivate for the selected row.
  int target = FItemIndex;
  switch (key) {
  case VK_UP: target = std::max(0, FItemIndex - 1); break;
  case VK_DOWN: target = std::min(count - 1, FItemIndex + 1); break;
  case VK_PRIOR: target = std::max(0, FItemIndex - page); break;
  case VK_NEXT: target = std::min(count - 1, FItemIndex + page); break;
  case VK_HOME: target = 0; break;
  case VK_END: target = count - 1; break;
  case VK_RETURN:
    if (FItemIndex >= 0 && OnActivate)
      OnActivate(this, FItemIndex);
    return true;
  default: return false;
  }
  if (count > 0)
    SetItemIndex(target);
  return true;
}

// ---------------------------------------------------------------------------
// TProgressBar

TProgressBar::TProgressBar(TComponent* owner) : TCustomControl(owner)
{
  SetBounds(0, 0, 150, 16);
  FOpaque = true;
}

void TProgressBar::SetRange(int min, int max)
{
  FMin = min;
  // A max below min is raised to min, and the current position is pulled into the new range.
  FMax = std::max(min, max);
  FPosition = std::clamp(FPosition, FMin, FMax);
  Invalidate();
}

void TProgressBar::SetPosition(int value)
{
  // Out-of-range values are clamped, and an unchanged position causes no repaint.
  value = std::clamp(value, FMin, FMax);
  if (value == FPosition)
    return;
  FPosition = value;
  Invalidate();
}

int TProgressBar::FilledWidth() const
{
  // The frame takes 1 pixel on each side. A width of 150, range 0..100 and position 50 give 148 *
  // 50 / 100 = 74. An empty range gives 0, and the 64-bit product keeps large ranges from
  // overflowing.
  const int inner = std::max(0, Width() - 2);
  if (FMax == FMin)
    return 0;
  return static_cast<int>(static_cast<long long>(inner) * (FPosition - FMin) / (FMax - FMin));
}

void TProgressBar::Paint()
{
  TCanvas& canvas = Canvas();
  const TRect client = ClientRect();
  canvas.Brush().Color = FaceColor;
  canvas.FillRect(client);
  canvas.Frame3D(TRect(client), ShadowColor, LightColor, 1);
  const int filled = FilledWidth();
  // Blocks of 8 pixels with a gap of 2, the last one cut at the position.
  canvas.Brush().Color = SelectedColor;
  // With 74 pixels filled, blocks cover 2–10, 12–20 and so on, up to 72–75, where the last one is
  // cut at 1 + filled.
  for (int x = 1; x < 1 + filled; x += 10)
    canvas.FillRect({x + 1, client.Top + 2, std::min(x + 9, 1 + filled), client.Bottom - 2});
}
