#pragma once
// Common controls in the plain system look: a tab control, a list view in
// report mode (columns with headers, rows with a small icon) and a progress
// bar.

#include <functional>
#include <string>
#include <vector>

#include "gfx/Bitmap.h"
#include "vcl/Controls.h"

class TScrollBar;

// A row of tabs over a framed display area. Clicking a tab (or Ctrl+Tab with
// the focus on the control) selects it and fires OnChange. The pages are not
// children of the control: the owner puts whatever it shows into
// DisplayRect.
class TTabControl : public TCustomControl {
public:
  explicit TTabControl(TComponent* owner);

  void SetTabs(const std::vector<std::string>& tabs);
  const std::vector<std::string>& Tabs() const { return FTabs; }
  int TabIndex() const { return FTabIndex; }
  // Selects without firing OnChange; -1 or an index out of range selects none.
  void SetTabIndex(int index);
  // The area inside the frame below the tabs, in client coordinates.
  TRect DisplayRect() const;
  // The rectangle of tab `index` in client coordinates (empty when none).
  TRect TabRect(int index);
  int TabAtPos(TPoint point);

  TNotifyEvent OnChange;

  static constexpr int TabHeight = 20;
  bool WantsKey(uint16_t key) const override;

protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  bool DoKeyDown(uint16_t& key, TShiftState shift) override;

private:
  void Select(int index);

  std::vector<std::string> FTabs;
  int FTabIndex = -1;
};

struct TListColumn {
  std::string Caption;
  int Width = 50;
  TAlignment Alignment = taLeftJustify;
};

struct TListRow {
  std::vector<std::string> Cells;  // one per column
  int ImageIndex = -1;
};

// A list in report mode: a header with the column captions, one row per
// item with a small icon in front of the first cell, full-row selection,
// scroll bars when the rows or the columns do not fit. Dragging a header
// divider changes a column's width. Enter or a double click activates the
// selected row (OnActivate).
class TListView : public TCustomControl {
public:
  explicit TListView(TComponent* owner);

  void SetColumns(const std::vector<TListColumn>& columns);
  const std::vector<TListColumn>& Columns() const { return FColumns; }
  void SetColumnWidth(int index, int width);
  void SetRows(std::vector<TListRow> rows);
  const std::vector<TListRow>& Rows() const { return FRows; }
  // Small icons (16 x 16); each one's bottom-left pixel colour is drawn
  // transparent.
  void SetSmallImages(std::vector<TBitmap> images);

  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int index);
  int TopIndex() const { return FTopIndex; }
  void SetTopIndex(int index);
  int ScrollX() const { return FScrollX; }

  int HeaderHeight() const;
  int RowHeight();
  // The row under a client point, -1 for none (header or empty space).
  int RowAtPos(TPoint point);
  // Rows that fit wholly in the client area below the header.
  int VisibleRowCount();

  std::function<void(TListView* sender, int row)> OnActivate;
  TNotifyEvent OnColumnResize;
  bool WantsKey(uint16_t key) const override;

protected:
  void Paint() override;
  void Resize() override;
  void WndProc(TMessage& message) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DblClick() override;
  bool DoKeyDown(uint16_t& key, TShiftState shift) override;

private:
  int TotalColumnWidth() const;
  // The header divider near x (client), -1 for none.
  int DividerAt(int x) const;
  void UpdateScrollBars();
  TRect ListRect();  // below the header, without the scroll bars

  std::vector<TListColumn> FColumns;
  std::vector<TListRow> FRows;
  std::vector<TBitmap> FImages;
  int FItemIndex = -1;
  int FTopIndex = 0;
  int FScrollX = 0;
  int FSizingColumn = -1;
  int FSizingGrab = 0;
  TScrollBar* FVertical = nullptr;
  TScrollBar* FHorizontal = nullptr;
  bool FUpdatingBars = false;
};

// A sunken bar filled from the left in blocks up to Position.
class TProgressBar : public TCustomControl {
public:
  explicit TProgressBar(TComponent* owner);
  int Min() const { return FMin; }
  int Max() const { return FMax; }
  int Position() const { return FPosition; }
  // Clamped to Min .. Max.
  void SetPosition(int value);
  void SetRange(int min, int max);
  // The width in pixels of the filled part (inside the border).
  int FilledWidth() const;

protected:
  void Paint() override;

private:
  int FMin = 0;
  int FMax = 100;
  int FPosition = 0;
};
