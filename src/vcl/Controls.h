#pragma once
// Controls: visual components with bounds, alignment, mouse and paint.
//
// A TControl sits on a parent TWinControl. Windowless controls
// (TGraphicControl) paint on their parent's canvas and get their mouse input
// from the parent, which finds them under the pointer. TWinControl owns a
// window of the window system: it receives messages through WindowProc
// (WndProc by default), which a control may replace to put itself in front,
// keeping the old procedure to call on.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Types.h"
#include "vcl/Classes.h"
#include "wm/Input.h"
#include "wm/Messages.h"

class TCanvas;
class TWinControl;
class TPopupMenu;

// A message as a control handles it.
struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

// Framework notifications between controls. The numbers stay clear of the
// skin messages (1225-1232, 1274) and of the window system's own.
enum : UINT {
  CM_BASE = 0xB000,
  CM_ACTIVATE = CM_BASE + 0,
  CM_DEACTIVATE = CM_BASE + 1,
  CM_ENABLEDCHANGED = CM_BASE + 2,
  CM_COLORCHANGED = CM_BASE + 3,
  CM_FONTCHANGED = CM_BASE + 4,
  CM_CURSORCHANGED = CM_BASE + 5,
  CM_TEXTCHANGED = CM_BASE + 6,
  CM_VISIBLECHANGED = CM_BASE + 7,
  CM_MOUSEENTER = CM_BASE + 8,
  CM_MOUSELEAVE = CM_BASE + 9,
  CM_PARENTFONTCHANGED = CM_BASE + 10,
  CM_PARENTCOLORCHANGED = CM_BASE + 11,
  CM_SHOWINGCHANGED = CM_BASE + 12,
  CM_DIALOGKEY = CM_BASE + 13,   // wParam: virtual key; Result 1 = handled
  CM_DIALOGCHAR = CM_BASE + 14,  // wParam: character; Result 1 = handled
  CM_FOCUSCHANGED = CM_BASE + 15,
  CM_ENTER = CM_BASE + 16,
  CM_EXIT = CM_BASE + 17,
  CM_HINTSHOW = CM_BASE + 18,
  CM_RELEASE = CM_BASE + 19,
  CM_CONTROLLISTCHANGE = CM_BASE + 20,
  CM_INVOKEHELP = CM_BASE + 21,
  CM_LAST = CM_BASE + 0xFF,
};

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;


enum TShiftFlag : unsigned {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssDouble = 64,
};
using TShiftState = unsigned;

enum TCursor : int {
  crDefault = 0,
  crArrow = -2,
  crIBeam = -4,
  crSizeNESW = -6,
  crSizeNS = -7,
  crSizeNWSE = -8,
  crSizeWE = -9,
  crHourGlass = -11,
  crNo = -12,
  crSizeAll = -22,
  crHandPoint = -21,
};
// The window system's cursor for a framework cursor.
int CursorToSystem(int cursor);

enum class TTextLayout { tlTop, tlCenter, tlBottom };
// The border of a windowed control: none, or the sunken 3-D edge.
enum class TBorderStyle { bsNone, bsSingle };

using TMouseEvent = std::function<void(TComponent* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TComponent* sender, TShiftState shift, int x, int y)>;
using TKeyEvent = std::function<void(TComponent* sender, uint16_t& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TComponent* sender, char& key)>;

// The shift state of a mouse message's wParam and the keyboard now.
TShiftState ShiftStateFromMouse(WPARAM keys);
TShiftState KeyboardShiftState();

class TControl : public TComponent {
public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* parent);

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int value) { SetBounds(value, FTop, FWidth, FHeight); }
  void SetTop(int value) { SetBounds(FLeft, value, FWidth, FHeight); }
  void SetWidth(int value) { SetBounds(FLeft, FTop, value, FHeight); }
  void SetHeight(int value) { SetBounds(FLeft, FTop, FWidth, value); }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
  void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
  // The client area in the control's own coordinates.
  virtual TRect ClientRect() const { return {0, 0, FWidth, FHeight}; }
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }
  void SetClientSize(int width, int height);
  void SetClientWidth(int width) { SetClientSize(width, ClientHeight()); }
  void SetClientHeight(int height) { SetClientSize(ClientWidth(), height); }

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign align);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors anchors);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);

  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible itself and on a showing parent.
  virtual bool Showing() const;
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool enabled);

  int Cursor() const { return FCursor; }
  void SetCursor(int cursor);
  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& font);
  // Call after changing Font() in place.
  void FontChanged();
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool value);
  TColor Color() const { return FColor; }
  void SetColor(TColor color);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool value);
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& hint) { FHint = hint; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool value) { FShowHint = value; }
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* menu);
  // Answers a context-menu request (WM_CONTEXTMENU's lParam: a screen point,
  // or -1 from the keyboard) by showing PopupMenu when it pops up by itself:
  // at the point, or from the keyboard at the control's centre. True when a
  // menu was shown.
  virtual bool ContextPopup(LPARAM where);

  // Caption and Text are the same string.
  std::string Caption() const { return GetText(); }
  void SetCaption(const std::string& text) { SetText(text); }
  std::string Text() const { return GetText(); }
  void SetText(const std::string& text);

  bool MouseInControl() const { return FMouseInControl; }

  // Message handling. WindowProc starts as WndProc; replacing it puts a
  // handler in front, which calls on to the one it replaced.
  std::function<void(TMessage&)> WindowProc;
  LRESULT Perform(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

  virtual void Invalidate();
  void Repaint();
  virtual void Update();
  void BringToFront();
  void SendToBack();
  TPoint ClientToScreen(TPoint point) const;
  TPoint ScreenToClient(TPoint point) const;
  // The top-level form this control is on, or null.
  TWinControl* ParentForm() const;

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TNotifyEvent OnResize;

  // Called by the parent for windowless controls, and by WM_PAINT for
  // custom controls: draws the control on canvas, whose origin is the
  // control's top-left corner.
  virtual void PaintTo(TCanvas& canvas);
  // Asks the control for its preferred size (AutoSize); false keeps the size.
  virtual bool CanAutoSize(int& newWidth, int& newHeight);
  // Whether sizing itself to its contents keeps the right edge in place
  // (right-aligned text) instead of the left edge.
  virtual bool AutoSizeKeepsRightEdge() const { return false; }
  virtual void Click();

protected:
  virtual void WndProc(TMessage& message);
  virtual std::string GetText() const { return FText; }
  virtual void TextChanged();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual void Resize();
  virtual void VisibleChanged();
  virtual void EnabledChanged();
  virtual void ColorChanged();
  virtual void DoFontChanged();
  void AdjustSize();
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  // Where bounds changes end up: stores them (and moves the window).
  virtual void ApplyBounds(int left, int top, int width, int height);
  // Whether the control currently takes clicks (mouse down seen in it).
  bool FClicking = false;
  // For controls that start hidden (forms).
  void InitVisible(bool visible) { FVisible = visible; }

private:
  friend class TWinControl;
  void HandleMouseMessage(TMessage& message);

  TWinControl* FParent = nullptr;
  int FLeft = 0;
  int FTop = 0;
  int FWidth = 0;
  int FHeight = 0;
  TAlign FAlign = TAlign::alNone;
  TAnchors FAnchors = akLeft | akTop;
  bool FAutoSize = false;
  bool FVisible = true;
  bool FEnabled = true;
  int FCursor = crDefault;
  TFont FFont;
  bool FParentFont = true;
  TColor FColor = clBtnFace;
  bool FParentColor = false;
  std::string FHint;
  bool FShowHint = false;
  TPopupMenu* FPopupMenu = nullptr;
  std::string FText;
  bool FMouseInControl = false;
  bool FSettingBounds = false;
};

// A control without a window of its own.
class TGraphicControl : public TControl {
public:
  explicit TGraphicControl(TComponent* owner) : TControl(owner) {}
  // The canvas while painting; only valid inside Paint.
  TCanvas& Canvas();
  void PaintTo(TCanvas& canvas) override;

protected:
  virtual void Paint() {}

private:
  TCanvas* FCanvas = nullptr;
};

// How a TWinControl's window is made.
struct TCreateParams {
  std::string WinClassName;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  UINT ClassStyle = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = nullptr;
};

class TWinControl : public TControl {
public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  // The window, made when first needed; null before.
  HWND Handle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  void HandleNeeded() { Handle(); }
  // Destroys the window (it is made again when needed).
  void DestroyHandle();
  // The control of a window made by this framework, or null.
  static TWinControl* FindControl(HWND hwnd);

  int ControlCount() const { return static_cast<int>(FControls.size()); }
  TControl* Controls(int index) const { return FControls[static_cast<size_t>(index)]; }
  // The visible, enabled child under a client point (windowless ones first,
  // topmost first), or null.
  TControl* ControlAtPos(TPoint point, bool allowDisabled = false, bool allowWindows = false) const;
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  // Puts the windowless child at the top or bottom of its siblings.
  void SetChildOrder(TControl* control, bool top);

  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool value) { FTabStop = value; }
  int TabOrder() const;
  void SetTabOrder(int order);
  // The focusable windowed controls in tab order, depth first.
  void GetTabOrderList(std::vector<TWinControl*>& list) const;
  virtual bool CanFocus() const;
  bool Focused() const;
  virtual void SetFocus();
  // The next (or previous) focusable control after current in tab order.
  TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop) const;
  void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);

  bool ShowingHandle() const;
  bool Showing() const override;
  void SetParent(TWinControl* parent) override;
  void Invalidate() override;
  void Update() override;
  void SetVisible(bool visible) override;
  void SetEnabled(bool enabled) override;
  // Re-positions the aligned and anchored children.
  void Realign();
  void DisableAlign() { ++FAlignLevel; }
  void EnableAlign();
  // Aligned children first take this much off each side of the client.
  virtual TRect AlignRect() const { return ClientRect(); }
  TRect ClientRect() const override;
  // Paints this control and its windowless children on canvas (origin at
  // the client's top-left corner).
  virtual void PaintWindow(TCanvas& canvas);
  void PaintControls(TCanvas& canvas);

  // Whether this control wants the key itself rather than as a dialog key
  // (Tab, Enter, Esc, arrows).
  virtual bool WantsKey(uint16_t key) const;

  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

protected:
  void WndProc(TMessage& message) override;
  // What the window system does with a message nobody handled.
  virtual void DefaultHandler(TMessage& message);
  virtual void CreateParams(TCreateParams& params);
  virtual void CreateWnd();
  virtual void CreateHandleChildren();
  // Called after the window exists (and after its children's windows).
  virtual void CreateWindowHandle(const TCreateParams& params);
  virtual void DestroyWnd();
  void ApplyBounds(int left, int top, int width, int height) override;
  void Resize() override;
  virtual void AlignControls(TRect& rect);
  // Keyboard hooks; return true when the key was used.
  virtual bool DoKeyDown(uint16_t& key, TShiftState shift);
  virtual bool DoKeyPress(char& key);
  virtual bool DoKeyUp(uint16_t& key, TShiftState shift);
  virtual void DoEnter();
  virtual void DoExit();
  // Erases the background in Color; controls that paint every pixel skip it.
  virtual void EraseBackground(TCanvas& canvas);
  bool FOpaque = false;  // paints its whole client area itself

private:
  friend class TControl;
  static LRESULT Dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static void EnsureClassRegistered(const std::string& name, UINT classStyle);
  void UpdateMouseControl(TControl* control);
  void RouteMouseToChild(TMessage& message);
  void AlignChildren();
  void AnchorChildren(int oldWidth, int oldHeight);
  void ShowChildWindow(TWinControl* child);

  HWND FHandle = nullptr;
  std::vector<TControl*> FControls;  // in paint order: bottom first
  bool FTabStop = false;
  int FAlignLevel = 0;
  bool FAligning = false;
  int FLastClientWidth = -1;
  int FLastClientHeight = -1;
  bool FDestroyingHandle = false;
};

// A windowed control that paints itself on its Canvas in Paint.
class TCustomControl : public TWinControl {
public:
  explicit TCustomControl(TComponent* owner) : TWinControl(owner) {}
  // The canvas while painting; only valid inside Paint.
  TCanvas& Canvas();
  void PaintWindow(TCanvas& canvas) override;

protected:
  virtual void Paint() {}

private:
  TCanvas* FCanvas = nullptr;
};

// Every dispatch boundary (window procedures, events, timer ticks) catches
// what its handler raises and hands it here; the application installs the
// central handler. Call only inside a catch block.
void HandleDispatchException(TComponent* sender);
void SetDispatchExceptionHandler(std::function<void(TComponent* sender)> handler);

// The control under the pointer (for enter/leave and the hint), and the
// windowless control that holds the mouse while a button is down.
TControl* MouseControl();
TControl* CaptureControl();
void SetCaptureControl(TControl* control);
