/*
 * Colour swatch pieces for the skinned colour dialog. SetCells stores the colours and sizes the
 * grid; CellRect and CellAt map between a cell index and pixels, row by row. Clicks and keys go
 * through Choose, which selects a cell and fires OnSelect, while SetItemIndex selects without an
 * event. Each paint draws every cell as a skin button image (pressed for the selected one) or a 3D
 * frame, then the colour through DrawSwatch. TbsColorPreview paints a single colour in a sunken
 * frame.
 */
#include "skinctrls/bsSkinColorGrid.h"

#include <algorithm>

#include "gfx/Canvas.h"
#include "skin/bsControlRecords.h"
#include "skin/bsSkinData.h"
#include "skin/bsSkinSections.h"
#include "skin/bsUtils.h"
#include "wm/Messages.h"

namespace {

// The colour sits this far inside a cell's button image, so the button's
// edge shows around it.
constexpr int SwatchInset = 3;

}  // namespace

// ---------------------------------------------------------------------------
// TbsSkinColorGrid

TbsSkinColorGrid::TbsSkinColorGrid(TComponent* owner) : TbsSkinControl(owner)
{
  SetSkinDataName(bsSection::Button);
  SetTabStop(true);
  // Starts one cell in size, since it has no colours yet.
  SetBounds(0, 0, FCellWidth, FCellHeight);
}

int TbsSkinColorGrid::Rows() const
{
  // Rounds up: 10 cells in 4 columns take 3 rows. No cells gives 0 rows.
  return (CellCount() + FColumns - 1) / FColumns;
}

void TbsSkinColorGrid::SetCells(const std::vector<TColor>& colors, int columns, int cellWidth, int cellHeight)
{
  FColors = colors;
  // Columns and sizes are held at 1 or more, so the divisions in Rows, CellAt and CellRect never
  // divide by zero.
  FColumns = std::max(1, columns);
  FCellWidth = std::max(1, cellWidth);
  FCellHeight = std::max(1, cellHeight);
  if (FItemIndex >= CellCount())
    FItemIndex = -1;
  // Only as many columns as there are cells: 3 colours in 8 columns make the grid 3 cells wide. An
  // empty grid still keeps a 1 by 1 cell size.
  SetBounds(Left(), Top(), std::min(FColumns, std::max(1, CellCount())) * FCellWidth,
            std::max(1, Rows()) * FCellHeight);
  Invalidate();
}

void TbsSkinColorGrid::SetCellColor(int index, TColor color)
{
  if (index < 0 || index >= CellCount())
    return;
  FColors[static_cast<size_t>(index)] = color;
  Invalidate();
}

void TbsSkinColorGrid::SetItemIndex(int index)
{
  // Any index outside the cells is normalised to -1.
  if (index < -1 || index >= CellCount())
    index = -1;
  if (index == FItemIndex)
    return;
  FItemIndex = index;
  Invalidate();
}

int TbsSkinColorGrid::IndexOfColor(TColor color) const
{
  const auto found = std::find(FColors.begin(), FColors.end(), color);
  return found == FColors.end() ? -1 : static_cast<int>(found - FColors.begin());
}

TRect TbsSkinColorGrid::CellRect(int index) const
{
  // With 4 columns, index 6 is column 2 of row 1.
  const int left = (index % FColumns) * FCellWidth;
  const int top = (index / FColumns) * FCellHeight;
  return {left, top, left + FCellWidth, top + FCellHeight};
}

int TbsSkinColorGrid::CellAt(int x, int y) const
{
  if (x < 0 || y < 0)
    return -1;
  const int column = x / FCellWidth;
  const int row = y / FCellHeight;
  // Points right of the last column are rejected here; points past the last cell of a partial row
  // are rejected below.
  if (column >= FColumns)
    return -1;
  const int index = row * FColumns + column;
  return index < CellCount() ? index : -1;
}

void TbsSkinColorGrid::Choose(int index)
{
  if (index < 0 || index >= CellCount())
    return;
  SetItemIndex(index);
  if (OnSelect)
    OnSelect(this);
}

bool TbsSkinColorGrid::WantsKey(uint16_t key) const
{
  // Only the four arrows are listed; Space is not.
  return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

bool TbsSkinColorGrid::DoKeyDown(uint16_t& key, TShiftState shift)
{
  if (TbsSkinControl::DoKeyDown(key, shift))
    return true;
  // An empty grid leaves every key to others.
  if (CellCount() == 0)
    return false;
  // From no selection any move starts at the first cell; moves stop at the
  // grid's edges rather than wrapping to the next row.
  const int current = FItemIndex;
  int next = current;
  switch (key) {
  case VK_LEFT:
    // Left stops at the first column. With nothing selected, any listed key picks cell 0.
    next = current < 0 ? 0 : (current % FColumns > 0 ? current - 1 : current);
    break;
  case VK_RIGHT:
    // With 4 columns and 7 cells, cell 6 (column 2) stays put, because cell 7 does not exist.
    next = current < 0 ? 0 : (current % FColumns < FColumns - 1 && current + 1 < CellCount() ? current + 1 : current);
    break;
  case VK_UP:
    next = current < 0 ? 0 : (current >= FColumns ? current - FColumns : current);
    break;
  case VK_DOWN:
    // Down moves only if the cell below exists, so the last partial row is not left.
    next = current < 0 ? 0 : (current + FColumns < CellCount() ? current + FColumns : current);
    break;
  case VK_SPACE:
    // Space chooses the current cell again, which fires OnSelect again.
    next = current < 0 ? 0 : current;
    break;
  default:
    return false;
  }
  // Choose fires OnSelect even when the move stopped at an edge.
  Choose(next);
  return true;
}

void TbsSkinColorGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
  // The base runs first. A click between or past cells gives -1, which Choose ignores, though the
  // focus is still taken.
  TbsSkinControl::MouseDown(button, shift, x, y);
  if (button != TMouseButton::Left)
    return;
  if (CanFocus())
    SetFocus();
  Choose(CellAt(x, y));
}

void TbsSkinColorGrid::DoEnter()
{
  // Repaint so the selected cell's focus frame appears or disappears.
  Invalidate();
  TbsSkinControl::DoEnter();
}

void TbsSkinColorGrid::DoExit()
{
  Invalidate();
  TbsSkinControl::DoExit();
}

void TbsSkinColorGrid::DrawSwatch(TCanvas& canvas, int index, int inset)
{
  TRect rect = CellRect(index);
  // A cell too small for the inset draws no swatch.
  rect = {rect.Left + inset, rect.Top + inset, rect.Right - inset, rect.Bottom - inset};
  if (rect.Width() <= 0 || rect.Height() <= 0)
    return;
  canvas.Brush().Color = clBtnShadow;
  canvas.FrameRect(rect);
  canvas.Brush().Color = CellColor(index);
  canvas.FillRect({rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1});
  // The selected cell of the focused grid carries a dark frame inside the
  // button, so the keyboard's place in the grid is always visible.
  if (index == FItemIndex && HandleAllocated() && Focused()) {
    canvas.Brush().Color = clBlack;
    // The focus frame sits 2 pixels outside the swatch, inside the inset margin.
    canvas.FrameRect({rect.Left - 2, rect.Top - 2, rect.Right + 2, rect.Bottom + 2});
  }
}

void TbsSkinColorGrid::DrawDefaultLook(TBitmap& bitmap)
{
  bitmap.Fill(ColorToRGB(clBtnFace));
  TCanvas canvas(bitmap);
  for (int i = 0; i < CellCount(); ++i) {
    const TRect cell = CellRect(i);
    // The selected cell swaps the 3D colours, so it looks pressed.
    if (i == FItemIndex)
      canvas.Frame3D(cell, cl3DDkShadow, clBtnHighlight, 1);
    else
      canvas.Frame3D(cell, clBtnHighlight, cl3DDkShadow, 1);
    DrawSwatch(canvas, i, SwatchInset);
  }
}

void TbsSkinColorGrid::DrawSkinLook(TBitmap& bitmap)
{
  // The record and geometry are read again on every paint, so a skin change shows on the next
  // paint.
  const auto* record = dynamic_cast<const TbsDataSkinButtonControl*>(SkinRecord());
  TbsSkinGeometry geometry;
  if (record != nullptr && SkinData() != nullptr)
    geometry.Read(*SkinData(), *record);
  if (record == nullptr || geometry.SkinPicture == nullptr || geometry.SkinResizeMode < 0) {
    DrawDefaultLook(bitmap);
    return;
  }
  bitmap.Fill(ColorToRGB(clBtnFace));
  TCanvas canvas(bitmap);
  TBitmap normal, pressed;
  // Each button image is composed once at cell size and reused for every cell.
  geometry.Compose(normal, *geometry.SkinPicture, record->SkinRect, FCellWidth, FCellHeight);
  // A record without a down image shows the selected cell like the others, apart from the focus
  // frame.
  const TRect down = IsNullRect(record->DownSkinRect) ? record->SkinRect : record->DownSkinRect;
  geometry.Compose(pressed, *geometry.SkinPicture, down, FCellWidth, FCellHeight);
  for (int i = 0; i < CellCount(); ++i) {
    const TBitmap& image = i == FItemIndex ? pressed : normal;
    // A button record of fixed size is stretched to the cell.
    if (!image.Empty())
      canvas.StretchDraw(CellRect(i), image);
    DrawSwatch(canvas, i, SwatchInset);
  }
}

// ---------------------------------------------------------------------------
// TbsColorPreview

TbsColorPreview::TbsColorPreview(TComponent* owner) : TGraphicControl(owner)
{
  SetBounds(0, 0, 60, 40);
}

void TbsColorPreview::SetPreviewColor(TColor color)
{
  // Setting the same colour skips the repaint.
  if (color == FPreviewColor)
    return;
  FPreviewColor = color;
  Invalidate();
}

void TbsColorPreview::Paint()
{
  TCanvas& canvas = Canvas();
  const TRect rect = ClientRect();
  // A sunken frame, a black inner line, then the colour filling all but the outer 2 pixels.
  canvas.Frame3D(rect, clBtnShadow, clBtnHighlight, 1);
  canvas.Brush().Color = clBlack;
  canvas.FrameRect({rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1});
  canvas.Brush().Color = FPreviewColor;
  canvas.FillRect({rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2});
}
