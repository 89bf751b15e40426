#pragma once
// The list box and the drop-down list combo box in the classic look, and the
// colour and font combo boxes built on the combo box.
//
// Both keep their behaviour in their default message handling (the LB_* and
// CB_* messages, keys, scrolling, the non-client border and scroll bar), so a
// control that puts itself in front through WindowProc and calls on keeps
// the native behaviour. The combo box's items live in its drop-down list, a
// list box in a pop-up window that never takes the activation; while the list
// is open the combo box holds the mouse capture and steers the list itself.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/StringList.h"
#include "vcl/Controls.h"

class TCustomListBox;
class TComboListBox;

// What an owner-drawn item is drawn as.
enum TOwnerDrawStateFlag : unsigned {
  odSelected = 1,
  odDisabled = 4,
  odFocused = 16,
  odComboBoxEdit = 4096,  // the item shown in a combo box's field
};
using TOwnerDrawState = unsigned;

enum class TListBoxStyle { lbStandard, lbOwnerDrawFixed };
// lbsSunken: the classic two-pixel sunken edge; lbsSingle: a one-pixel frame
// in the window-frame colour (the drop-down list's).
enum class TListBorderStyle { lbsNone, lbsSingle, lbsSunken };

// Draws item `index` of a list box on its Canvas within rect.
using TDrawItemEvent =
    std::function<void(TWinControl* control, int index, const TRect& rect, TOwnerDrawState state)>;

// Lets another control give a list box's border and vertical scroll bar its
// own look. Every hook may decline (nullopt / 0 / false), and the list then
// uses its classic look for that part.
class TListBoxFrameLook {
public:
  virtual ~TListBoxFrameLook() = default;
  // The border's widths: left, top, right and bottom.
  virtual std::optional<TRect> BorderInsets(const TCustomListBox&) const { return std::nullopt; }
  // The scroll bar's width.
  virtual int ScrollBarWidth(const TCustomListBox&) const { return 0; }
  // The track and the thumb of the scroll bar lying at bar (window
  // coordinates); the arrows are what the track leaves at either end.
  virtual bool ScrollBarGeometry(const TCustomListBox&, const TRect& /*bar*/, TRect& /*track*/,
                                 TRect& /*thumb*/) const
  {
    return false;
  }
  // Draw the border (everything outside the client area and the scroll
  // bar) and the scroll bar on the list's window canvas.
  virtual bool PaintBorder(TCustomListBox&, TCanvas&) { return false; }
  virtual bool PaintScrollBar(TCustomListBox&, TCanvas&, const TRect& /*bar*/) { return false; }
  // A bar over the rows and the scroll bar, inside the border (a caption):
  // its height (0: none) and its drawing at rect (window coordinates).
  virtual int HeaderHeight(const TCustomListBox&) const { return 0; }
  virtual void PaintHeader(TCustomListBox&, TCanvas&, const TRect& /*rect*/) {}
};

// The items of a list box, kept in step with the control: every change
// repaints it and keeps its selection on the same item. Indexes out of range
// raise EListError "List index out of bounds (%d)".
class TListItems {
public:
  explicit TListItems(TCustomListBox& owner) : FOwner(owner) {}
  TListItems(const TListItems&) = delete;
  TListItems& operator=(const TListItems&) = delete;

  int Count() const;
  bool Empty() const { return Count() == 0; }
  const std::string& operator[](int index) const;
  const std::string& Strings(int index) const { return (*this)[index]; }
  // Changing an item of a sorted list raises EListError "Operation not
  // allowed on sorted list", as Insert does.
  void SetStrings(int index, const std::string& text);
  void* Objects(int index) const;
  void SetObjects(int index, void* object);

  // Adds at the end, or at the sorted position (after equal items) when the
  // list is sorted; returns the index.
  int Add(const std::string& text) { return AddObject(text, nullptr); }
  int AddObject(const std::string& text, void* object);
  void Insert(int index, const std::string& text);
  void Delete(int index);
  void Clear();
  // Index of the first item equal to text without regard to case, or -1.
  int IndexOf(const std::string& text) const;
  void Assign(const TStringList& lines);
  void AddStrings(const TStringList& lines);
  // The items joined with CR LF after each; setting splits like TStringList.
  std::string Text() const;
  void SetText(const std::string& text);

private:
  TCustomListBox& FOwner;
};

// The native list: a single-selection list of text items with a vertical
// scroll bar of its own once the items do not fit.
class TCustomListBox : public TCustomControl {
public:
  // The parts of the vertical scroll bar: the arrows, the track before and
  // after the thumb, and the thumb.
  enum class TScrollPart { None, LineUp, LineDown, PageUp, PageDown, Thumb };

  explicit TCustomListBox(TComponent* owner);
  ~TCustomListBox() override;

  TListItems& Items() { return FItems; }
  const TListItems& Items() const { return FItems; }
  // The selected item, -1 for none. Setting it from code scrolls it into view
  // and fires no event; a value below -1 or past the last item raises
  // EListError.
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int index);
  bool Sorted() const { return FSorted; }
  // Switching it on sorts the items (the selection stays on its item).
  void SetSorted(bool sorted);
  // The first visible item.
  int TopIndex() const { return FTopIndex; }
  void SetTopIndex(int index);
  // The height of every row: the font's cell height until set; values
  // below 1 are ignored.
  int ItemHeight() const;
  void SetItemHeight(int height);
  TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle style);
  TListBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TListBorderStyle style);
  // Whether the list shows its own scroll bar when the items do not fit
  // (a control that draws its own scroll bar beside the list turns it off).
  bool ShowScrollBar() const { return FShowScrollBar; }
  void SetShowScrollBar(bool show);
  bool ScrollBarShown() const { return FScrollBarShown; }
  // A look for the border and the scroll bar (not owned; null: the classic
  // look). The owner of the look removes it before freeing it.
  TListBoxFrameLook* FrameLook() const { return FFrameLook; }
  void SetFrameLook(TListBoxFrameLook* look);
  // The look's sizes or images changed: lays out and redraws the border.
  void FrameLookChanged();
  // The border's widths (left, top, right, bottom) in the current look; the
  // top one includes the look's header bar.
  TRect BorderInsets() const;
  // Where the look's header bar lies (window coordinates; empty without one).
  TRect HeaderRect() const;
  // The scroll bar's width in the current look.
  int VScrollBarWidth() const;

  // Before the window exists: the bounds less the border and scroll bar.
  TRect ClientRect() const override;
  // Rows that fit the client area completely (at least 1).
  int VisibleRows() const;
  // The largest useful TopIndex.
  int MaxTopIndex() const;
  // The item at a client point; -1 when no item is there.
  int ItemAtPos(TPoint point) const;
  // The row of an item in client coordinates (also for rows out of view).
  TRect ItemRect(int index) const;
  // The scroll bar's rectangle in window coordinates (empty when hidden).
  TRect ScrollBarRect() const;

  bool WantsKey(uint16_t key) const override;

  // With Style lbOwnerDrawFixed, draws every item on Canvas().
  TDrawItemEvent OnDrawItem;

  // What the scroll bar does with a press at a window point (arrow: one
  // line, track: one page, both repeated after 500 ms every 50 ms while
  // held; thumb: starts dragging), with the pointer moving while it is held
  // and with the release. The list calls these for presses on its own
  // window; the drop-down list's combo box calls them while it holds the mouse.
  void ScrollBarPress(TPoint windowPoint);
  void ScrollBarDrag(TPoint windowPoint);
  void ScrollBarRelease();
  bool ScrollBarHeld() const { return FThumbDragging || FRepeatPart != TScrollPart::None; }
  // The pointer is at a window point (outside the bar: over no part); the
  // bar redraws when the part under the pointer changes, so that a look can
  // show it hot.
  void ScrollBarHover(TPoint windowPoint);
  // The part under the pointer, and the part held down (an arrow or a side
  // of the track while it repeats, or the thumb while it is dragged).
  TScrollPart ScrollBarHotPart() const { return FHotPart; }
  TScrollPart ScrollBarPressedPart() const { return FThumbDragging ? TScrollPart::Thumb : FRepeatPart; }

protected:
  void WndProc(TMessage& message) override;
  void DefaultHandler(TMessage& message) override;
  void Paint() override;
  void DblClick() override;
  void Resize() override;
  void DoFontChanged() override;
  // Draws one row: OnDrawItem for owner-drawn lists, else DefaultDrawItem.
  virtual void DrawItem(int index, const TRect& rect, TOwnerDrawState state);
  void DefaultDrawItem(int index, const TRect& rect, TOwnerDrawState state);
  // Called after the items changed in any way.
  virtual void ItemsChanged();
  // A selection change by mouse or keys: selects, scrolls it into view and,
  // when the selection moved, tells the parent (LBN_SELCHANGE) and clicks.
  virtual void SelectByUser(int index);
  // The item a typed character leads to (incremental search), or -1.
  int FindTyped(char key, int current);
  void SendNotify(UINT code);

private:
  friend class TListItems;
  struct TEntry {
    std::string Text;
    void* Object = nullptr;
  };

  void CheckIndex(int index) const;
  int InsertEntry(int index, const std::string& text, void* object);
  void DeleteEntry(int index);
  void ClearEntries();
  int SortedPosition(const std::string& text) const;
  int FindPrefix(const std::string& prefix, int after, bool exact) const;
  void MakeVisible(int index);
  int BorderWidth() const;
  void UpdateScrollBar();
  void InvalidateFrame();
  void PaintFrame();
  bool HandleKey(uint16_t key);
  void HandleVScroll(int code, int position);
  int ThumbTopFor(int trackTop, int trackLength, int thumbLength) const;
  void ThumbGeometry(TRect& track, TRect& thumb) const;
  TScrollPart ScrollPartAt(TPoint windowPoint) const;
  void ScrollStep(TScrollPart part);

  TListItems FItems;
  std::vector<TEntry> FEntries;
  int FItemIndex = -1;
  int FTopIndex = 0;
  int FItemHeight = 0;
  bool FItemHeightSet = false;
  bool FSorted = false;
  TListBoxStyle FStyle = TListBoxStyle::lbStandard;
  TListBorderStyle FBorderStyle = TListBorderStyle::lbsSunken;
  TListBoxFrameLook* FFrameLook = nullptr;
  bool FShowScrollBar = true;
  bool FScrollBarShown = false;
  // Mouse selection: the selection when the button went down.
  bool FMouseSelecting = false;
  int FPressIndex = -1;
  bool FThumbDragging = false;
  int FThumbGrab = 0;  // pointer offset from the thumb's top while dragging
  // An arrow or the track held down: the part and where the pointer is.
  TScrollPart FRepeatPart = TScrollPart::None;
  TPoint FRepeatPoint;
  TScrollPart FHotPart = TScrollPart::None;
  // Incremental search by typed characters.
  std::string FSearch;
  int64_t FLastTyped = 0;
};

class TListBox : public TCustomListBox {
public:
  explicit TListBox(TComponent* owner) : TCustomListBox(owner) {}
};

// A drop-down list combo box (fixed style: the field shows the selected item
// and cannot be edited).
class TCustomComboBox : public TCustomControl {
public:
  explicit TCustomComboBox(TComponent* owner);
  ~TCustomComboBox() override;

  TListItems& Items();
  const TListItems& Items() const;
  // The selected item (-1: none). Selecting an item shows its text, and
  // OnChange fires when the shown text changes, whether code or the user
  // selected it; -1 leaves the text as it is. Values below -1 or past the
  // last item raise EListError.
  int ItemIndex() const;
  void SetItemIndex(int index);
  bool Sorted() const;
  void SetSorted(bool sorted);
  // Rows of the open list (8); values of 0 and below are ignored.
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int count);
  int ItemHeight() const;
  void SetItemHeight(int height);
  bool DroppedDown() const { return FDroppedDown; }
  // Opens the list (when there are items and the combo box is showing) or
  // closes it without taking the highlighted item.
  void SetDroppedDown(bool dropped);
  // The drop-down list (for controls that draw over it or drive it).
  TCustomListBox& ListBox();

  bool WantsKey(uint16_t key) const override;

  // The shown text changed.
  TNotifyEvent OnChange;
  // The list closed, whether an item was taken or not.
  TNotifyEvent OnCloseUp;
  // The list is about to open.
  TNotifyEvent OnDropDown;

  // Draws item `index` on canvas within rect: the rows of the open list and
  // (with odComboBoxEdit) the field. The default draws the text.
  virtual void DrawItem(TCanvas& canvas, int index, const TRect& rect, TOwnerDrawState state);

protected:
  // The shown text: the last item selected, or a text set from outside.
  // Setting Text selects the item of that text (without regard to case), or
  // none; removing items leaves the text alone.
  std::string GetText() const override;
  void TextChanged() override;
  void WndProc(TMessage& message) override;
  void DefaultHandler(TMessage& message) override;
  void Paint() override;
  // The user chose an item (closed field keys, wheel, or the open list):
  // selects it and fires OnClick, then OnChange when the text changed.
  virtual void SelectByUser(int index);
  virtual void Change();
  virtual void DropDown();
  virtual void CloseUp(bool accept);
  // Where the drop-down button and the field lie; a skinned combo box takes
  // them from its skin.
  virtual TRect ButtonRect() const;
  virtual TRect FieldRect() const;

private:
  friend class TComboListBox;
  void ListItemsChanged();
  // The list draws in the combo box's font.
  void SyncListFont() const;
  void HandleDroppedMouse(TMessage& message);
  bool HandleKey(uint16_t key, bool alt);
  void MoveHighlight(int index);
  void SetAutoScroll(int direction);
  void SendNotify(UINT code);
  // Shows text without selecting by it; true when it differs from before.
  bool ShowText(const std::string& text);

  std::unique_ptr<TComboListBox> FList;
  int FDropDownCount = 8;
  bool FDroppedDown = false;
  bool FClosing = false;
  int FSavedIndex = -1;
  bool FShowingText = false;
  bool FOpenedByPress = false;  // the press that opened the list is still down
  bool FListEntered = false;    // the pointer has been over the list since it opened
  int FAutoScroll = 0;          // -1 / +1 while dragging above / below the open list
  std::string FSearch;
  int64_t FLastTyped = 0;
};

class TComboBox : public TCustomComboBox {
public:
  explicit TComboBox(TComponent* owner) : TCustomComboBox(owner) {}
};

// Which colours a colour box offers.
enum TColorBoxStyleFlag : unsigned {
  cbStandardColors = 1,  // the 16 standard colours
  cbExtendedColors = 2,  // money green, sky blue, cream, medium gray
  cbSystemColors = 4,    // the system colours
  cbIncludeNone = 8,     // clNone among the system colours
  cbIncludeDefault = 16, // clDefault among the system colours
};
using TColorBoxStyle = unsigned;

// A combo box of colours: a swatch and the colour's name per item, the item
// data being the colour. Black is selected at start.
class TColorBox : public TCustomComboBox {
public:
  explicit TColorBox(TComponent* owner);

  TColorBoxStyle Style() const { return FStyle; }
  // Refills the list and selects the colour that was selected, if offered.
  void SetStyle(TColorBoxStyle style);
  // What Selected reads when no item is selected.
  static constexpr TColor NoColorSelected = static_cast<TColor>(0xFF000000);
  // The selected item's colour, or NoColorSelected.
  TColor Selected() const;
  // Selects the first item of exactly that colour; a colour the list does
  // not offer selects none, so the page builder never writes back a colour
  // the user cannot see in the list.
  virtual void SetSelected(TColor color);
  TColor Colors(int index) const;

  void DrawItem(TCanvas& canvas, int index, const TRect& rect, TOwnerDrawState state) override;

private:
  void Fill();

  TColorBoxStyle FStyle = cbStandardColors | cbExtendedColors | cbSystemColors;
};

// A combo box of the installed outline font families, sorted, each drawn in
// its own face; "Arial" is selected at start when the list has it, else the
// first family.
class TFontComboBox : public TCustomComboBox {
public:
  explicit TFontComboBox(TComponent* owner);

  // Fills the list with these families (the constructor uses
  // ScreenFontFamilies()). The family shown before stays selected when it is
  // still there; otherwise "Arial", otherwise the first family.
  void SetFamilies(const std::vector<std::string>& families);
  // The selected family, "" without one. Setting it selects the family of
  // that name without regard to case, or none when the list lacks it; like
  // ItemIndex, it fires no event.
  std::string FontName() const { return Text(); }
  void SetFontName(const std::string& name) { SetItemIndex(Items().IndexOf(name)); }

  void DrawItem(TCanvas& canvas, int index, const TRect& rect, TOwnerDrawState state) override;
};
