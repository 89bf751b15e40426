#pragma once
// The pieces of the skinned colour dialog that draw colours:
// TbsSkinColorGrid, a grid of colour swatches drawn as buttons of the skin
// that takes the focus and is worked with the mouse or the arrow keys, and
// TbsColorPreview, a sunken swatch of one colour.

#include <vector>

#include "gfx/Color.h"
#include "skinctrls/bsSkinControl.h"

// A grid of colour cells, Columns() wide, filled row by row. The cells fill
// the control: each one is a skin button image (the record named by
// SkinDataName, "button" by default), pressed for the selected cell, with the
// colour inset; without a record a raised frame stands for the button.
class TbsSkinColorGrid : public TbsSkinControl {
public:
  explicit TbsSkinColorGrid(TComponent* owner);

  int Columns() const { return FColumns; }
  int Rows() const;
  int CellWidth() const { return FCellWidth; }
  int CellHeight() const { return FCellHeight; }
  // Sets the cells' colours and sizes the control to hold them all; the
  // selection is dropped when it no longer names a cell.
  void SetCells(const std::vector<TColor>& colors, int columns, int cellWidth, int cellHeight);
  int CellCount() const { return static_cast<int>(FColors.size()); }
  TColor CellColor(int index) const { return FColors[static_cast<size_t>(index)]; }
  void SetCellColor(int index, TColor color);
  // The selected cell, or -1. Setting it fires no event.
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int index);
  // The first cell of exactly that colour, or -1.
  int IndexOfColor(TColor color) const;
  // The cell at a client point, or -1.
  int CellAt(int x, int y) const;
  TRect CellRect(int index) const;

  // The user chose a cell: a click, an arrow key or Space.
  TNotifyEvent OnSelect;

  bool WantsKey(uint16_t key) const override;

protected:
  void DrawDefaultLook(TBitmap& bitmap) override;
  void DrawSkinLook(TBitmap& bitmap) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  bool DoKeyDown(uint16_t& key, TShiftState shift) override;
  void DoEnter() override;
  void DoExit() override;

private:
  void Choose(int index);
  void DrawSwatch(TCanvas& canvas, int index, int inset);

  std::vector<TColor> FColors;
  int FColumns = 1;
  int FCellWidth = 20;
  int FCellHeight = 20;
  int FItemIndex = -1;
};

// A sunken swatch showing one colour.
class TbsColorPreview : public TGraphicControl {
public:
  explicit TbsColorPreview(TComponent* owner);
  TColor PreviewColor() const { return FPreviewColor; }
  void SetPreviewColor(TColor color);

protected:
  void Paint() override;

private:
  TColor FPreviewColor = clBlack;
};
