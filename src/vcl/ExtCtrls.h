#pragma once
// Containers and pictures in the classic look: the bevelled panel, the
// group box, the image, the notebook with its pages, and the scroll bar.

#include <functional>
#include <string>
#include <vector>

#include "vcl/Controls.h"
#include "vcl/Graphics.h"

class TTimer;

enum class TPanelBevel { bvNone, bvLowered, bvRaised };

// A container with up to two bevels, an optional sunken border and a
// one-line caption. Aligned children stay inside the border, the bevels and
// BorderWidth (see AlignRect).
class TPanel : public TCustomControl {
public:
  explicit TPanel(TComponent* owner);

  TPanelBevel BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TPanelBevel value);
  TPanelBevel BevelInner() const { return FBevelInner; }
  void SetBevelInner(TPanelBevel value);
  // Thickness of each bevel, at least 1.
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int value);
  // Space between the outer and the inner bevel, filled with Color.
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int value);
  // bsSingle draws a two-pixel sunken edge around everything else.
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);

  // The client area less the border, the outer bevel, BorderWidth and the
  // inner bevel.
  TRect AlignRect() const override;

protected:
  void Paint() override;

private:
  TBorderStyle FBorderStyle = TBorderStyle::bsNone;
  TPanelBevel FBevelOuter = TPanelBevel::bvRaised;
  TPanelBevel FBevelInner = TPanelBevel::bvNone;
  int FBevelWidth = 1;
  int FBorderWidth = 0;
  TAlignment FAlignment = TAlignment::taCenter;
};

// An etched frame with its caption set into the top line. Aligned children
// sit inside the frame, below the caption.
class TGroupBox : public TCustomControl {
public:
  explicit TGroupBox(TComponent* owner);
  TRect AlignRect() const override;

protected:
  void Paint() override;
  void DoFontChanged() override;
  void TextChanged() override;

private:
  int CaptionHeight() const;
};

// Shows a picture. AutoSize makes the control the picture's size; Stretch
// fills the control; Proportional keeps the aspect ratio, scaling down a
// picture too large for the control (and scaling up only with Stretch);
// Center centres the drawn picture. Transparent is passed to the graphic,
// so a bitmap leaves out its bottom-left pixel's colour. Any change of the
// picture repaints.
class TImage : public TGraphicControl {
public:
  explicit TImage(TComponent* owner);

  TPicture& Picture() { return FPicture; }
  const TPicture& Picture() const { return FPicture; }
  bool Center() const { return FCenter; }
  void SetCenter(bool value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool value);
  bool Proportional() const { return FProportional; }
  void SetProportional(bool value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value);

  // Where the picture is drawn, in the control's coordinates.
  TRect DestRect() const;
  bool CanAutoSize(int& newWidth, int& newHeight) override;

protected:
  void Paint() override;

private:
  void PictureChanged();

  TPicture FPicture;
  bool FCenter = false;
  bool FStretch = false;
  bool FProportional = false;
  bool FTransparent = false;
  bool FInPictureChange = false;
};

enum class TStaticBorderStyle { sbsNone, sbsSingle, sbsSunken };

// A windowed one-line text. Its accelerator focuses FocusControl. AutoSize
// (on by default) fits the control to the caption and border.
class TStaticText : public TCustomControl {
public:
  explicit TStaticText(TComponent* owner);

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  TStaticBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TStaticBorderStyle value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool value);
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* control);

  bool CanAutoSize(int& newWidth, int& newHeight) override;

protected:
  void Paint() override;
  void WndProc(TMessage& message) override;
  void Notification(TComponent* component, TOperation operation) override;

private:
  int BorderSize() const;

  TAlignment FAlignment = TAlignment::taLeftJustify;
  TStaticBorderStyle FBorderStyle = TStaticBorderStyle::sbsNone;
  bool FShowAccelChar = true;
  TWinControl* FFocusControl = nullptr;
};

class TNotebook;

// One page of a notebook: a windowed container that fills the notebook and
// is visible only while it is the notebook's current page. Showing a page
// selects it in its notebook.
class TPage : public TCustomControl {
public:
  explicit TPage(TComponent* owner);
  void SetVisible(bool visible) override;

private:
  friend class TNotebook;
  bool FSwitching = false;  // set while the notebook shows or hides it
};

// The captions of a notebook's pages as a list; adding, inserting and
// deleting entries adds, inserts and frees pages. An index outside the list
// raises EListError "List index out of bounds (%d)".
class TNotebookPages {
public:
  explicit TNotebookPages(TNotebook& notebook) : FNotebook(notebook) {}
  TNotebookPages(const TNotebookPages&) = delete;
  TNotebookPages& operator=(const TNotebookPages&) = delete;

  int Count() const;
  std::string Strings(int index) const;
  std::string operator[](int index) const { return Strings(index); }
  void SetStrings(int index, const std::string& caption);
  TPage* Objects(int index) const;
  // Index of the first page whose caption matches without regard to case, or -1.
  int IndexOf(const std::string& caption) const;
  // Appends a page and selects it; returns its index.
  int Add(const std::string& caption);
  // Inserts a page at index (0..Count) and selects it.
  void Insert(int index, const std::string& caption);
  // Frees page index, then selects page 0 (none when no page is left).
  void Delete(int index);
  // Frees every page; PageIndex becomes -1.
  void Clear();

private:
  TNotebook& FNotebook;
};

// A stack of pages of which exactly one shows. It starts with one page,
// "Default", selected.
class TNotebook : public TCustomControl {
public:
  explicit TNotebook(TComponent* owner);
  ~TNotebook() override;

  TNotebookPages& Pages() { return FPagesView; }
  const TNotebookPages& Pages() const { return FPagesView; }
  int PageCount() const { return static_cast<int>(FPages.size()); }
  // Page index, the container for its child controls; raises EListError
  // for an index outside the list.
  TPage* Page(int index) const;

  // The current page's number, -1 when none.
  int PageIndex() const { return FPageIndex; }
  // A value equal to the current index, negative, or not below the page
  // count is ignored. Otherwise the new page is shown, the old one hidden,
  // and OnPageChanged fires. Focus inside the notebook moves to the first
  // tab stop of the new page (or to the notebook when it has none). While
  // the notebook is loading the value is only stored; Loaded shows that
  // page without firing the event.
  void SetPageIndex(int value);
  // The current page's caption; EListError when there is no current page.
  std::string ActivePage() const;
  // Selects the first page with that caption (without regard to case);
  // a caption no page has changes nothing.
  void SetActivePage(const std::string& caption);

  TNotifyEvent OnPageChanged;

protected:
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

private:
  friend class TNotebookPages;
  friend class TPage;
  TPage* NewPage(const std::string& caption);
  void ShowPage(TPage* page, bool show);
  void CheckIndex(int index) const;
  bool HoldsFocus() const;
  // Moves focus held inside the notebook to the notebook itself, so no
  // page that goes away keeps it.
  void ParkFocus();

  std::vector<TPage*> FPages;  // owned as components of the notebook
  int FPageIndex = -1;
  TNotebookPages FPagesView{*this};
};

enum class TScrollBarKind { sbHorizontal, sbVertical };
enum class TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
// Fired before the position changes; the handler may change scrollPos.
using TScrollEvent = std::function<void(TComponent* sender, TScrollCode code, int& scrollPos)>;

// A stand-alone scroll bar: two arrow buttons, a track and a thumb. The
// largest position is Max - PageSize + 1 when PageSize is set, else Max.
// Holding an arrow or the track steps once at once, then after 550 ms and
// every 50 ms (the first 500 ms tick only switches to 50 ms); an arrow
// repeat pauses while the pointer is off the arrow, a page repeat stops once
// the thumb reaches the pointer. Every user step goes through OnScroll and
// then Position.
class TScrollBar : public TCustomControl {
public:
  explicit TScrollBar(TComponent* owner);

  TScrollBarKind Kind() const { return FKind; }
  // Changing the kind after loading turns the control (swaps width and height).
  void SetKind(TScrollBarKind value);
  int Min() const { return FMin; }
  void SetMin(int value) { SetParams(FPosition, value, FMax); }
  int Max() const { return FMax; }
  void SetMax(int value) { SetParams(FPosition, FMin, value); }
  int Position() const { return FPosition; }
  // Clamps to Min .. MaxPosition; a change repaints and fires OnChange.
  void SetPosition(int value);
  int PageSize() const { return FPageSize; }
  // Raises EInvalidOperation "Scroll bar property out of range" for a value
  // below 0 or above Max - Min + 1; may pull Position back.
  void SetPageSize(int value);
  int SmallChange() const { return FSmallChange; }
  void SetSmallChange(int value) { FSmallChange = value; }
  int LargeChange() const { return FLargeChange; }
  void SetLargeChange(int value) { FLargeChange = value; }
  // Sets range and position at once. Raises EInvalidOperation "Scroll bar
  // property out of range" when max is below min or below min + PageSize - 1;
  // nothing is changed then.
  void SetParams(int position, int min, int max);
  // The largest position the thumb can reach.
  int MaxPosition() const;

  // Geometry, in client coordinates (empty thumb: none is shown).
  TRect LineUpRect() const;    // left or top arrow
  TRect LineDownRect() const;  // right or bottom arrow
  TRect TrackRect() const;
  TRect ThumbRect() const;

  bool WantsKey(uint16_t key) const override;

  TNotifyEvent OnChange;
  TScrollEvent OnScroll;

protected:
  void Paint() override;
  void WndProc(TMessage& message) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  bool DoKeyDown(uint16_t& key, TShiftState shift) override;
  void EnabledChanged() override;
  virtual void Change();
  // Fires OnScroll with the proposed position, then sets Position.
  virtual void Scroll(TScrollCode code, int scrollPos);

private:
  enum class TPart { None, LineUp, LineDown, PageUp, PageDown, Thumb };

  // Coordinates along the bar: x for horizontal, y for vertical.
  int Along(int x, int y) const { return FKind == TScrollBarKind::sbHorizontal ? x : y; }
  int Length() const;
  int Thickness() const;
  int ButtonLength() const;
  int ThumbLength() const;
  int ThumbStart() const;  // along the bar; -1 without a thumb
  int PositionFromThumb(int thumbStart) const;
  TRect SpanRect(int from, int to) const;  // a slice across the bar
  TPart PartAt(int x, int y) const;
  void StepPart(TPart part);
  void StartRepeat();
  void StopRepeat();
  void RepeatTick();
  void EndHold();
  void DrawArrowButton(TCanvas& canvas, const TRect& rect, int direction, bool pressed);

  TScrollBarKind FKind = TScrollBarKind::sbHorizontal;
  int FMin = 0;
  int FMax = 100;
  int FPosition = 0;
  int FPageSize = 0;
  int FSmallChange = 1;
  int FLargeChange = 1;

  TPart FHeldPart = TPart::None;  // the part the left button went down on
  bool FHeldHot = false;          // the pointer is still over the held part
  TPoint FLastPoint;
  int FDragGrab = 0;        // pointer offset into the thumb when the drag began
  int FDragThumbStart = -1; // thumb start while dragging, -1 otherwise
  TTimer* FRepeatTimer = nullptr;
  bool FFirstTick = false;
};
