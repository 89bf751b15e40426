/*
 * Implements the control tree: windowless controls that draw into their parent's window, and
 * windowed controls that own a system window. System messages enter through the class procedure
 * Dispatch, pass the replaceable WindowProc hook into the virtual WndProc, and a windowed control
 * hands mouse messages to the windowless child under the pointer, with coordinates made relative
 * to that child. InsertControl and RemoveControl keep each parent's FControls list, whose order is
 * both z-order and tab order. Window handles are made lazily by Handle and CreateWnd, children
 * after parents, and after any size change Realign moves anchored children and then docks aligned
 * ones. The thread-local pointer and capture state, and the error handler, are shared by all
 * controls.
 */
#include "vcl/Controls.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <mutex>
#include <set>

#include "base/Exception.h"
#include "gfx/Canvas.h"
#include "vcl/Menus.h"
#include "wm/Window.h"

// ---------------------------------------------------------------------------
// Process-wide state of the mouse and of error handling

namespace {

// Per thread: a second user-interface thread (a dialog shown while the main
// thread is stopped) has its own pointer and capture, as the window system's
// input is taken per thread.
thread_local TControl* gMouseControl = nullptr;
// The windowless child that gets every mouse message of its parent window from a button press
// until the last release. RouteMouseToChild sets and clears it; removal from the parent and
// destruction clear it too.
thread_local TControl* gCaptureControl = nullptr;

// A function-local static is built on its first call, so the handler can be set or read from any
// static initializer.
std::function<void(TComponent*)>& DispatchExceptionHandler()
{
  static std::function<void(TComponent*)> handler;
  return handler;
}

}  // namespace

TControl* MouseControl() { return gMouseControl; }
TControl* CaptureControl() { return gCaptureControl; }
void SetCaptureControl(TControl* control) { gCaptureControl = control; }

// Replaces any earlier handler; an empty function sends HandleDispatchException back to its stderr
// fallback.
void SetDispatchExceptionHandler(std::function<void(TComponent*)> handler)
{
  DispatchExceptionHandler() = std::move(handler);
}

// Must run inside a catch block: the fallback rethrows the current exception with a bare throw,
// which calls std::terminate when no exception is being handled.
void HandleDispatchException(TComponent* sender)
{
  if (DispatchExceptionHandler()) {
    try {
      DispatchExceptionHandler()(sender);
    } catch (...) {
      // The handler itself failed; there is nobody left to tell.
    }
    return;
  }
  // No application yet: say it on stderr rather than lose it.
  try {
    // Rethrown only to sort it by type. EAbort is dropped silently, a std::exception prints its
    // what() text, and anything else prints a fixed line.
    throw;
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "Unknown error\n");
  }
}

// Maps the framework's cursor codes to system cursor ids; crDefault and any code not listed become
// the arrow.
int CursorToSystem(int cursor)
{
  switch (cursor) {
  case crIBeam: return IDC_IBEAM;
  case crSizeNESW: return IDC_SIZENESW;
  case crSizeNS: return IDC_SIZENS;
  case crSizeNWSE: return IDC_SIZENWSE;
  case crSizeWE: return IDC_SIZEWE;
  case crHourGlass: return IDC_WAIT;
  case crNo: return IDC_NO;
  case crSizeAll: return IDC_SIZEALL;
  case crHandPoint: return IDC_HAND;
  default: return IDC_ARROW;
  }
}

// Builds a shift state from the key flags sent with a mouse message. Alt is not among those flags,
// so it is read from the live keyboard state, where a negative GetKeyState result means the key is
// held.
TShiftState ShiftStateFromMouse(WPARAM keys)
{
  TShiftState shift = 0;
  if (keys & MK_SHIFT) shift |= ssShift;
  if (keys & MK_CONTROL) shift |= ssCtrl;
  if (keys & MK_LBUTTON) shift |= ssLeft;
  if (keys & MK_RBUTTON) shift |= ssRight;
  if (keys & MK_MBUTTON) shift |= ssMiddle;
  if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
  return shift;
}

// For keyboard messages: only Shift, Ctrl and Alt, read live, with no mouse-button bits.
TShiftState KeyboardShiftState()
{
  TShiftState shift = 0;
  if (GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
  if (GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
  if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
  return shift;
}

// ---------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* owner) : TComponent(owner)
{
  // WindowProc is a hook that can be replaced. By default it forwards to the virtual WndProc, so
  // Perform and Dispatch both pass through any replacement.
  WindowProc = [this](TMessage& message) { WndProc(message); };
  // Every change of FFont, Assign included, reaches DoFontChanged, which clears FParentFont. Code
  // that copies a parent's font detaches this hook for the copy.
  FFont.OnChange = [this] { DoFontChanged(); };
}

// Clears the thread's pointer and capture state so that no later mouse routing reaches this
// object. Leaving the parent also invalidates the old area and realigns.
TControl::~TControl()
{
  if (gMouseControl == this)
    gMouseControl = nullptr;
  if (gCaptureControl == this)
    gCaptureControl = nullptr;
  if (FParent != nullptr)
    FParent->RemoveControl(this);
}

// Moving to another parent goes through RemoveControl and then InsertControl; those two set
// FParent, not this method.
void TControl::SetParent(TWinControl* parent)
{
  if (parent == FParent)
    return;
  if (parent == this)
    throw EInvalidOperation("A control cannot be its own parent");
  if (FParent != nullptr)
    FParent->RemoveControl(this);
  if (parent != nullptr)
    parent->InsertControl(this);
}

// Negative sizes clamp to 0. When the control is showing, both the old and the new area are
// invalidated in the parent's window.
void TControl::SetBounds(int left, int top, int width, int height)
{
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  if (left == FLeft && top == FTop && width == FWidth && height == FHeight)
    return;
  // Showing is read once, before the move, so either both invalidations happen or neither does.
  const bool invalidateParent = FParent != nullptr && Showing();
  if (invalidateParent)
    Invalidate();  // the old place
  ApplyBounds(left, top, width, height);
  if (invalidateParent)
    Invalidate();  // the new place
  // FSettingBounds is set by the parent's AnchorChildren and AlignControls while they place this
  // control; realigning from inside that placement would re-enter the layout.
  if (FParent != nullptr && FAlign != TAlign::alNone && !FSettingBounds)
    FParent->Realign();
}

// Stores the bounds without any window call. Resize, and with it OnResize, runs only when width or
// height differ: a move from (0,0,100,20) to (10,0,100,20) does not fire it.
void TControl::ApplyBounds(int left, int top, int width, int height)
{
  const bool sizeChanged = width != FWidth || height != FHeight;
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  if (sizeChanged)
    Resize();
}

// Keeps the non-client difference. With a bounds width of 104 and a client width of 100, asking
// for client width 200 sets the bounds width to 204.
void TControl::SetClientSize(int width, int height)
{
  const TRect client = ClientRect();
  SetBounds(FLeft, FTop, FWidth - client.Width() + width, FHeight - client.Height() + height);
}

void TControl::SetAlign(TAlign align)
{
  if (align == FAlign)
    return;
  FAlign = align;
  if (FParent != nullptr)
    FParent->Realign();
}

// Nothing moves now; anchors act only at the parent's next client size change, in AnchorChildren.
void TControl::SetAnchors(TAnchors anchors)
{
  FAnchors = anchors;
}

void TControl::SetAutoSize(bool value)
{
  if (value == FAutoSize)
    return;
  FAutoSize = value;
  if (value)
    AdjustSize();
}

// The base answers false, so AdjustSize leaves the control as it is. An override that returns true
// writes the wanted size into width and height.
bool TControl::CanAutoSize(int&, int&)
{
  return false;
}

void TControl::AdjustSize()
{
  // While loading nothing is measured; Loaded calls AdjustSize again once loading has ended.
  if (!FAutoSize || IsLoading())
    return;
  int width = FWidth;
  int height = FHeight;
  if (!CanAutoSize(width, height))
    return;
  // A control whose contents hang from its right edge grows to the left.
  const int left = AutoSizeKeepsRightEdge() ? FLeft + FWidth - width : FLeft;
  SetBounds(left, FTop, width, height);
}

void TControl::SetVisible(bool visible)
{
  if (visible == FVisible)
    return;
  // Invalidate returns early for an invisible control, so on hiding it runs before FVisible is
  // cleared and on showing after it is set; either way the area is repainted.
  if (!visible)
    Invalidate();
  FVisible = visible;
  if (visible)
    Invalidate();
  VisibleChanged();
  if (FParent != nullptr && FAlign != TAlign::alNone)
    FParent->Realign();
}

void TControl::VisibleChanged()
{
  // Hiding the control under the pointer forgets it and sends CM_MOUSELEAVE, so OnMouseLeave still
  // pairs with the earlier OnMouseEnter.
  if (!FVisible && gMouseControl == this) {
    gMouseControl = nullptr;
    Perform(CM_MOUSELEAVE);
  }
  Perform(CM_VISIBLECHANGED, FVisible ? 1 : 0);
}

bool TControl::Showing() const
{
  // Walks up the parent chain; without a parent this base version is false, and TWinControl
  // overrides that case for a top-level window.
  return FVisible && FParent != nullptr && FParent->Showing();
}

void TControl::SetEnabled(bool enabled)
{
  if (enabled == FEnabled)
    return;
  FEnabled = enabled;
  EnabledChanged();
}

void TControl::EnabledChanged()
{
  Perform(CM_ENABLEDCHANGED);
  Invalidate();
}

void TControl::SetCursor(int cursor)
{
  if (cursor == FCursor)
    return;
  FCursor = cursor;
  Perform(CM_CURSORCHANGED);
}

void TControl::SetFont(const TFont& font)
{
  // Assign fires FFont.OnChange, so DoFontChanged runs and the control stops following its
  // parent's font.
  FFont.Assign(font);
}

void TControl::FontChanged()
{
  DoFontChanged();
}

void TControl::DoFontChanged()
{
  // Clearing FParentFont is what makes an explicit font stick: InsertControl and SetParentFont
  // copy the parent's font only while it is set.
  FParentFont = false;
  Perform(CM_FONTCHANGED);
  AdjustSize();
  Invalidate();
}

void TControl::SetParentFont(bool value)
{
  FParentFont = value;
  if (value && FParent != nullptr) {
    // OnChange is detached during the copy so DoFontChanged does not clear FParentFont; setting
    // the flag to false keeps the current font.
    auto keep = FFont.OnChange;
    FFont.OnChange = nullptr;
    FFont.Assign(FParent->Font());
    FFont.OnChange = keep;
    FParentFont = true;
    AdjustSize();
    Invalidate();
  }
}

void TControl::SetColor(TColor color)
{
  if (color == FColor)
    return;
  FColor = color;
  FParentColor = false;
  ColorChanged();
}

void TControl::ColorChanged()
{
  Perform(CM_COLORCHANGED);
  Invalidate();
}

void TControl::SetParentColor(bool value)
{
  // Setting false keeps the current colour. Unlike SetColor, taking the parent's colour sends no
  // CM_COLORCHANGED.
  FParentColor = value;
  if (value && FParent != nullptr) {
    FColor = FParent->Color();
    Invalidate();
  }
}

void TControl::SetPopupMenu(TPopupMenu* menu)
{
  FPopupMenu = menu;
  // FreeNotification registers this control to hear of the menu's removal; Notification then
  // clears FPopupMenu.
  if (menu != nullptr)
    FreeNotification(reinterpret_cast<TComponent*>(menu));
}

// Returns whether a menu was shown, so the WM_CONTEXTMENU handling can stop there. Disabled
// controls and menus with AutoPopup off show nothing.
bool TControl::ContextPopup(LPARAM where)
{
  TPopupMenu* menu = FPopupMenu;
  if (menu == nullptr || !menu->AutoPopup() || !FEnabled)
    return false;
  TPoint point = PointFromLParam(where);
  // A point of (-1,-1) marks a request from the keyboard; the menu then opens at the centre of the
  // control's client area.
  if (point.X == -1 && point.Y == -1)
    point = ClientToScreen({ClientWidth() / 2, ClientHeight() / 2});
  menu->SetPopupComponent(this);
  menu->Popup(point.X, point.Y);  // may free this control: nothing of it is touched after
  return true;
}

void TControl::SetText(const std::string& text)
{
  // Compares through GetText, which a subclass may override, so an unchanged text sends no
  // CM_TEXTCHANGED, no resize and no repaint.
  if (GetText() == text)
    return;
  FText = text;
  TextChanged();
}

void TControl::TextChanged()
{
  Perform(CM_TEXTCHANGED);
  AdjustSize();
  Invalidate();
}

// Runs the WindowProc hook at once, without the system queue; Result stays 0 unless a handler sets
// it.
LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam)
{
  TMessage message{msg, wParam, lParam, 0};
  WindowProc(message);
  return message.Result;
}

// A windowless control has no window of its own: it invalidates its BoundsRect, in parent client
// coordinates, inside the parent's window. Before that window exists nothing happens.
void TControl::Invalidate()
{
  if (FParent == nullptr || !FVisible || !FParent->HandleAllocated())
    return;
  InvalidateRect(FParent->Handle(), BoundsRect(), true);
}

void TControl::Repaint()
{
  Invalidate();
  // Update flushes the pending paint of the parent window, so the repaint completes before Repaint
  // returns.
  Update();
}

void TControl::Update()
{
  if (FParent != nullptr)
    FParent->Update();
}

void TControl::BringToFront()
{
  // The order of FControls is the z-order of windowless children: PaintControls draws from the
  // front of the list and ControlAtPos searches from the back, so the last entry lies on top.
  if (FParent != nullptr)
    FParent->SetChildOrder(this, true);
}

void TControl::SendToBack()
{
  if (FParent != nullptr)
    FParent->SetChildOrder(this, false);
}

// A windowed control with a handle asks the system; otherwise the offsets add up the parent chain.
// Example: a child at (10,20) in a parent whose client origin is at screen (300,400) maps (5,5) to
// (315,425).
TPoint TControl::ClientToScreen(TPoint point) const
{
  if (auto* window = dynamic_cast<const TWinControl*>(this); window != nullptr && window->FHandle != nullptr)
    return ::ClientToScreen(window->FHandle, point);
  if (FParent == nullptr)
    return point;
  return FParent->ClientToScreen({point.X + FLeft, point.Y + FTop});
}

TPoint TControl::ScreenToClient(TPoint point) const
{
  const TPoint origin = ClientToScreen({0, 0});
  return {point.X - origin.X, point.Y - origin.Y};
}

// The topmost ancestor, or null when that ancestor is not a windowed control.
TWinControl* TControl::ParentForm() const
{
  const TControl* control = this;
  while (control->FParent != nullptr)
    control = control->FParent;
  return const_cast<TWinControl*>(dynamic_cast<const TWinControl*>(control));
}

void TControl::PaintTo(TCanvas&) {}

void TControl::Click()
{
  if (OnClick)
    OnClick(this);
}

void TControl::DblClick()
{
  if (OnDblClick)
    OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
  if (OnMouseDown)
    OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
  if (OnMouseUp)
    OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y)
{
  if (OnMouseMove)
    OnMouseMove(this, shift, x, y);
}

void TControl::MouseEnter()
{
  if (OnMouseEnter)
    OnMouseEnter(this);
}

void TControl::MouseLeave()
{
  if (OnMouseLeave)
    OnMouseLeave(this);
}

void TControl::Resize()
{
  if (OnResize && !IsLoading())
    OnResize(this);
}

void TControl::Loaded()
{
  TComponent::Loaded();
  AdjustSize();
}

void TControl::Notification(TComponent* component, TOperation operation)
{
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == reinterpret_cast<TComponent*>(FPopupMenu))
    FPopupMenu = nullptr;
}

// Turns raw mouse messages into the virtual handlers. On a double click DblClick runs first, then
// MouseDown with ssDouble added. FClicking is set by a left press, so Click fires on a left
// release only when the press also came here.
void TControl::HandleMouseMessage(TMessage& message)
{
  const TPoint p = PointFromLParam(message.LParam);
  const TShiftState shift = ShiftStateFromMouse(message.WParam);
  switch (message.Msg) {
  case WM_MOUSEMOVE:
    MouseMove(shift, p.X, p.Y);
    break;
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK:
    FClicking = true;
    if (message.Msg == WM_LBUTTONDBLCLK)
      DblClick();
    MouseDown(TMouseButton::Left, shift | (message.Msg == WM_LBUTTONDBLCLK ? ssDouble : 0u), p.X, p.Y);
    break;
  case WM_RBUTTONDOWN:
  case WM_RBUTTONDBLCLK:
    MouseDown(TMouseButton::Right, shift, p.X, p.Y);
    break;
  case WM_MBUTTONDOWN:
  case WM_MBUTTONDBLCLK:
    MouseDown(TMouseButton::Middle, shift, p.X, p.Y);
    break;
  case WM_LBUTTONUP: {
    const bool wasClicking = FClicking;
    FClicking = false;
    MouseUp(TMouseButton::Left, shift, p.X, p.Y);
    // The release must lie inside 0..width-1 and 0..height-1: with width 80, x = 79 clicks and x =
    // 80 does not.
    if (wasClicking && p.X >= 0 && p.Y >= 0 && p.X < FWidth && p.Y < FHeight)
      Click();
    break;
  }
  case WM_RBUTTONUP:
    MouseUp(TMouseButton::Right, shift, p.X, p.Y);
    break;
  case WM_MBUTTONUP:
    MouseUp(TMouseButton::Middle, shift, p.X, p.Y);
    break;
  default:
    break;
  }
}

void TControl::WndProc(TMessage& message)
{
  switch (message.Msg) {
  // CM_MOUSEENTER and CM_MOUSELEAVE keep FMouseInControl in step with the events and stop here.
  case CM_MOUSEENTER:
    FMouseInControl = true;
    MouseEnter();
    return;
  case CM_MOUSELEAVE:
    FMouseInControl = false;
    MouseLeave();
    return;
  default:
    break;
  }
  // A disabled control drops every mouse message in this range.
  if (message.Msg >= WM_MOUSEFIRST && message.Msg <= WM_MBUTTONDBLCLK) {
    if (!FEnabled)
      return;
    HandleMouseMessage(message);
  }
}

// ---------------------------------------------------------------------------
// TGraphicControl

namespace {

// Both kinds of painted controls hand their canvas to Paint only while it
// runs, with the control's font selected.
TCanvas& CheckedCanvas(TCanvas* canvas)
{
  // The slot is null outside Paint, so asking for the canvas then throws.
  if (canvas == nullptr)
    throw EInvalidOperation("Canvas does not allow drawing");
  return *canvas;
}

// The destructor of TReset clears the slot even when paint throws, so the canvas pointer never
// outlives the paint call. The control's font is copied into the canvas before painting.
template <class TPaint>
void PaintWithCanvas(TCanvas*& slot, TCanvas& canvas, const TFont& font, TPaint paint)
{
  struct TReset {
    TCanvas*& Slot;
    ~TReset() { Slot = nullptr; }
  } reset{slot};
  slot = &canvas;
  canvas.Font().Assign(font);
  paint();
}

}  // namespace

TCanvas& TGraphicControl::Canvas()
{
  return CheckedCanvas(FCanvas);
}

// Called from the parent's PaintControls, which has already moved the origin to this control's
// top-left corner and clipped to its bounds.
void TGraphicControl::PaintTo(TCanvas& canvas)
{
  PaintWithCanvas(FCanvas, canvas, Font(), [this] { Paint(); });
}

// ---------------------------------------------------------------------------
// TWinControl

namespace {

// The lock serializes class registration between user-interface threads; the set lists names this
// process has registered.
std::mutex gClassLock;
std::set<std::string> gRegisteredClasses;

constexpr intptr_t ControlMarker = 0x56434C;  // tags windows made by this framework

// Lives on the heap and is stored as the window's user data. FindControl reads Control only after
// Marker matches.
struct TControlLink {
  intptr_t Marker = ControlMarker;
  TWinControl* Control = nullptr;
};

}  // namespace

// Class procedure of every window made here. In WM_NCCREATE the link is attached and FHandle set,
// so messages sent during creation already reach the control. Windows without a link go to
// DefWindowProc. An exception stops here: it goes to HandleDispatchException and the Result set
// before the throw is returned.
LRESULT TWinControl::Dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
  if (msg == WM_NCCREATE && lParam != 0) {
    const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
    auto* link = static_cast<TControlLink*>(create->lpCreateParams);
    if (link != nullptr && link->Marker == ControlMarker) {
      SetWindowUserData(hwnd, reinterpret_cast<intptr_t>(link));
      link->Control->FHandle = hwnd;
    }
  }
  TWinControl* control = FindControl(hwnd);
  if (control == nullptr)
    return DefWindowProc(hwnd, msg, wParam, lParam);
  TMessage message{msg, wParam, lParam, 0};
  try {
    control->WindowProc(message);
  } catch (...) {
    HandleDispatchException(control);
  }
  return message.Result;
}

// The set spares a system call for known names; IsClassRegistered covers names registered by
// another path.
void TWinControl::EnsureClassRegistered(const std::string& name, UINT classStyle)
{
  std::lock_guard<std::mutex> guard(gClassLock);
  if (gRegisteredClasses.count(name) || IsClassRegistered(name))
    return;
  TWndClass windowClass;
  windowClass.Name = name;
  windowClass.Style = classStyle;
  // The background is left to WM_ERASEBKGND and EraseBackground, and the cursor to the
  // WM_SETCURSOR handling.
  windowClass.Cursor = 0;  // controls set their own cursor
  windowClass.Background = clNone;
  windowClass.WndProc = &TWinControl::Dispatch;
  RegisterClass(windowClass);
  gRegisteredClasses.insert(name);
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl()
{
  // Children that are not owned by anyone (or owned elsewhere) leave first,
  // so nothing keeps pointing at this parent.
  while (!FControls.empty())
    FControls.back()->SetParent(nullptr);
  // FControls is empty by now, so DestroyHandle destroys only this control's own window.
  DestroyHandle();
}

// Answers null for any window without the marker, and for a handle that no longer names a window.
TWinControl* TWinControl::FindControl(HWND hwnd)
{
  if (hwnd == nullptr || !IsWindow(hwnd))
    return nullptr;
  auto* link = reinterpret_cast<TControlLink*>(GetWindowUserData(hwnd));
  if (link == nullptr || link->Marker != ControlMarker)
    return nullptr;
  return link->Control;
}

// The parent's handle is made first so this window gets a parent window. Creating the parent
// creates its children through CreateHandleChildren, possibly this one, hence the second check.
HWND TWinControl::Handle()
{
  if (FHandle == nullptr) {
    if (FParent != nullptr)
      FParent->HandleNeeded();
    if (FHandle == nullptr)
      CreateWnd();
  }
  return FHandle;
}

// Defaults that subclasses extend. Position and size come from the stored bounds; WndParent is
// null while the parent has no handle yet.
void TWinControl::CreateParams(TCreateParams& params)
{
  params.WinClassName = "TWinControl";
  params.Style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  params.ClassStyle = CS_DBLCLKS;
  if (FTabStop)
    params.Style |= WS_TABSTOP;
  if (Visible())
    params.Style |= WS_VISIBLE;
  if (!Enabled())
    params.Style |= WS_DISABLED;
  params.X = Left();
  params.Y = Top();
  params.Width = Width();
  params.Height = Height();
  params.WndParent = FParent != nullptr ? FParent->FHandle : nullptr;
}

// The steps run in order: parameters, class, window, windowed children, then layout. A child
// window without a parent window is refused before anything is registered.
void TWinControl::CreateWnd()
{
  TCreateParams params;
  CreateParams(params);
  if ((params.Style & WS_CHILD) && params.WndParent == nullptr)
    throw EInvalidOperation(Name().empty() ? std::string("Control has no parent window")
                                           : "Control '" + Name() + "' has no parent window");
  EnsureClassRegistered(params.WinClassName, params.ClassStyle);
  CreateWindowHandle(params);
  if (FHandle == nullptr)
    throw EOSError("Cannot create a window for " + (Name().empty() ? params.WinClassName : Name()));
  // -1 makes the Realign below skip anchoring: the children's stored bounds already belong to the
  // new window's size.
  FLastClientWidth = -1;
  CreateHandleChildren();
  Realign();
}

void TWinControl::CreateWindowHandle(const TCreateParams& params)
{
  // The link travels in the create parameters; the class procedure stores it
  // in WM_NCCREATE, so even the first messages reach this control.
  auto* link = new TControlLink{ControlMarker, this};
  FHandle = CreateWindowEx(params.ExStyle, params.WinClassName, GetText(), params.Style, params.X,
                           params.Y, params.Width, params.Height, params.WndParent, link);
  // On failure no window kept the link, so it is freed here; on success DestroyWnd frees it.
  if (FHandle == nullptr)
    delete link;
}

void TWinControl::CreateHandleChildren()
{
  for (TControl* control : FControls)
    if (auto* child = dynamic_cast<TWinControl*>(control); child != nullptr && child->FHandle == nullptr)
      child->CreateWnd();
}

// Depth first: every child window is destroyed before this one, each through its own DestroyWnd,
// which frees each link.
void TWinControl::DestroyHandle()
{
  if (FHandle == nullptr)
    return;
  for (TControl* control : FControls)
    if (auto* child = dynamic_cast<TWinControl*>(control))
      child->DestroyHandle();
  DestroyWnd();
}

// FDestroyingHandle tells the WM_NCDESTROY handling that this call, not the system, clears
// FHandle. The marker is zeroed before the link is freed.
void TWinControl::DestroyWnd()
{
  HWND handle = FHandle;
  auto* link = reinterpret_cast<TControlLink*>(GetWindowUserData(handle));
  FDestroyingHandle = true;
  DestroyWindow(handle);
  FDestroyingHandle = false;
  FHandle = nullptr;
  if (link != nullptr && link->Marker == ControlMarker) {
    link->Marker = 0;
    delete link;
  }
}

// A control that follows its parent takes the parent's font and colour here; the font is copied
// with OnChange detached so FParentFont stays set. A windowed child is re-parented or created only
// when this control has a window; otherwise CreateHandleChildren makes it later.
// CM_CONTROLLISTCHANGE carries 1 here and 0 on removal.
void TWinControl::InsertControl(TControl* control)
{
  control->FParent = this;
  FControls.push_back(control);
  if (control->FParentFont) {
    auto keep = control->FFont.OnChange;
    control->FFont.OnChange = nullptr;
    control->FFont.Assign(Font());
    control->FFont.OnChange = keep;
  }
  if (control->FParentColor)
    control->FColor = Color();
  if (auto* child = dynamic_cast<TWinControl*>(control); child != nullptr && FHandle != nullptr) {
    if (child->FHandle != nullptr)
      ::SetParent(child->FHandle, FHandle);
    else
      child->CreateWnd();
  }
  if (control->FAlign != TAlign::alNone)
    Realign();
  control->Invalidate();
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(control), 1);
}

// An unknown control returns without change. Invalidate runs while FParent is still set, since a
// windowless control invalidates through its parent's window; the child's handle is destroyed
// before FParent is cleared.
void TWinControl::RemoveControl(TControl* control)
{
  auto it = std::find(FControls.begin(), FControls.end(), control);
  if (it == FControls.end())
    return;
  control->Invalidate();
  if (gMouseControl == control)
    gMouseControl = nullptr;
  if (gCaptureControl == control)
    gCaptureControl = nullptr;
  FControls.erase(it);
  if (auto* child = dynamic_cast<TWinControl*>(control))
    child->DestroyHandle();
  control->FParent = nullptr;
  if (control->FAlign != TAlign::alNone)
    Realign();
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(control), 0);
}

// top moves the control to the end of the list, the front of the z-order; a windowed child's
// window is moved to match.
void TWinControl::SetChildOrder(TControl* control, bool top)
{
  auto it = std::find(FControls.begin(), FControls.end(), control);
  if (it == FControls.end())
    return;
  FControls.erase(it);
  if (top)
    FControls.push_back(control);
  else
    FControls.insert(FControls.begin(), control);
  if (auto* child = dynamic_cast<TWinControl*>(control); child != nullptr && child->FHandle != nullptr)
    SetWindowPos(child->FHandle, top ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  control->Invalidate();
}

// Searches from the end of the list, so the control drawn on top wins. Invisible controls never
// match; disabled ones only with allowDisabled, windowed ones only with allowWindows.
TControl* TWinControl::ControlAtPos(TPoint point, bool allowDisabled, bool allowWindows) const
{
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* control = *it;
    const bool isWindow = dynamic_cast<TWinControl*>(control) != nullptr;
    if (isWindow && !allowWindows)
      continue;
    if (!control->Visible() || (!control->Enabled() && !allowDisabled))
      continue;
    if (control->BoundsRect().Contains(point))
      return control;
  }
  return nullptr;
}

// The index among windowed siblings only. In [label, edit, label, button] the button has order 1
// and each label -1 is never returned since the loop finds them.
int TWinControl::TabOrder() const
{
  if (FParent == nullptr)
    return -1;
  int order = 0;
  for (TControl* control : FParent->FControls) {
    if (control == this)
      return order;
    if (dynamic_cast<TWinControl*>(control) != nullptr)
      ++order;
  }
  return -1;
}

// Inserts before the windowed sibling that now has the wanted order. In [edit, label, button],
// order 1 for a moved edit gives [label, button, edit]; an order past the end appends.
void TWinControl::SetTabOrder(int order)
{
  if (FParent == nullptr)
    return;
  auto& list = FParent->FControls;
  list.erase(std::find(list.begin(), list.end(), this));
  int seen = 0;
  auto it = list.begin();
  for (; it != list.end(); ++it) {
    if (dynamic_cast<TWinControl*>(*it) == nullptr)
      continue;
    if (seen == order)
      break;
    ++seen;
  }
  list.insert(it, this);
}

// Pre-order: each windowed child is followed by all its windowed descendants, which is the tab
// sequence.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const
{
  for (TControl* control : FControls)
    if (auto* child = dynamic_cast<TWinControl*>(control)) {
      list.push_back(child);
      child->GetTabOrderList(list);
    }
}

bool TWinControl::CanFocus() const
{
  const TControl* control = this;
  while (control != nullptr) {
    if (!control->Visible() || !control->Enabled())
      return false;
    control = control->Parent();
  }
  return true;
}

bool TWinControl::Focused() const
{
  return FHandle != nullptr && GetFocus() == FHandle;
}

void TWinControl::SetFocus()
{
  if (!CanFocus())
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  ::SetFocus(Handle());
}

// Circular search from the current control. When current is not in the list, start stays -1, so a
// forward search begins at index 0 and a backward one at the last index. Stepping back onto
// current ends the search with null.
TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop) const
{
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty())
    return nullptr;
  const int count = static_cast<int>(list.size());
  int start = -1;
  for (int i = 0; i < count; ++i)
    if (list[static_cast<size_t>(i)] == current)
      start = i;
  int index = start;
  for (int step = 0; step < count; ++step) {
    if (goForward)
      index = index + 1 >= count ? 0 : index + 1;
    else
      index = index <= 0 ? count - 1 : index - 1;
    TWinControl* candidate = list[static_cast<size_t>(index)];
    if (candidate == current)
      break;
    if ((!checkTabStop || candidate->TabStop()) && candidate->CanFocus())
      return candidate;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop)
{
  if (TWinControl* next = FindNextControl(current, goForward, checkTabStop))
    next->SetFocus();
}

bool TWinControl::ShowingHandle() const
{
  return FHandle != nullptr && IsWindowVisible(FHandle);
}

// A parentless window is showing when it is visible and its system window is visible.
bool TWinControl::Showing() const
{
  if (FParent == nullptr)
    return Visible() && FHandle != nullptr && IsWindowVisible(FHandle);
  return TControl::Showing();
}

void TWinControl::SetParent(TWinControl* parent)
{
  TControl::SetParent(parent);
}

// A windowed control repaints its own client area instead of an area in its parent.
void TWinControl::Invalidate()
{
  if (FHandle != nullptr)
    InvalidateRect(FHandle, std::nullopt, true);
}

void TWinControl::Update()
{
  if (FHandle != nullptr)
    UpdateWindow(FHandle);
}

void TWinControl::SetVisible(bool visible)
{
  // Compared before the base call so ShowWindow runs only on a real change; SW_SHOWNOACTIVATE
  // shows the window without activating it.
  if (visible == Visible())
    return;
  TControl::SetVisible(visible);
  if (FHandle != nullptr)
    ShowWindow(FHandle, visible ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void TWinControl::SetEnabled(bool enabled)
{
  if (enabled == Enabled())
    return;
  TControl::SetEnabled(enabled);
  if (FHandle != nullptr)
    EnableWindow(FHandle, enabled);
}

TRect TWinControl::ClientRect() const
{
  if (FHandle != nullptr)
    return GetClientRect(FHandle);
  return TControl::ClientRect();
}

void TWinControl::ApplyBounds(int left, int top, int width, int height)
{
  // Without a window the bounds are stored and the children realigned at once.
  if (FHandle == nullptr) {
    TControl::ApplyBounds(left, top, width, height);
    Realign();
    return;
  }
  // The window answers with WM_MOVE and WM_SIZE, whose handling realigns and
  // fires OnResize once; the values are stored first for a window that
  // does not move.
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  MoveWindow(FHandle, left, top, width, height, true);
}

void TWinControl::Resize()
{
  TControl::Resize();
}

void TWinControl::EnableAlign()
{
  // FAlignLevel counts nested disables; only the call that brings it back to 0 realigns.
  if (FAlignLevel > 0 && --FAlignLevel == 0)
    Realign();
}

void TWinControl::Realign()
{
  // FAligning blocks re-entry, since placing children can lead back here. Anchoring uses the
  // client size stored by the previous pass; docking runs after it. The flag is reset before an
  // exception is passed on.
  if (FAlignLevel > 0 || FAligning || IsLoading())
    return;
  FAligning = true;
  try {
    const TRect client = ClientRect();
    if (FLastClientWidth >= 0 &&
        (client.Width() != FLastClientWidth || client.Height() != FLastClientHeight))
      AnchorChildren(FLastClientWidth, FLastClientHeight);
    FLastClientWidth = client.Width();
    FLastClientHeight = client.Height();
    AlignChildren();
  } catch (...) {
    FAligning = false;
    throw;
  }
  FAligning = false;
}

// Example: the client width grows from 400 to 500, so dx = 100. A child anchored right only moves
// 100, one anchored left and right widens by 100, one anchored to neither side moves 50. Integer
// division truncates toward zero, so a shrink of 5 moves it by -2.
void TWinControl::AnchorChildren(int oldWidth, int oldHeight)
{
  const TRect client = ClientRect();
  const int dx = client.Width() - oldWidth;
  const int dy = client.Height() - oldHeight;
  for (TControl* control : FControls) {
    if (control->FAlign != TAlign::alNone)
      continue;
    const TAnchors anchors = control->FAnchors;
    int left = control->FLeft;
    int top = control->FTop;
    int width = control->FWidth;
    int height = control->FHeight;
    if (anchors & akRight) {
      if (anchors & akLeft)
        width += dx;
      else
        left += dx;
    } else if (!(anchors & akLeft)) {
      left += dx / 2;
    }
    if (anchors & akBottom) {
      if (anchors & akTop)
        height += dy;
      else
        top += dy;
    } else if (!(anchors & akTop)) {
      top += dy / 2;
    }
    if (left != control->FLeft || top != control->FTop || width != control->FWidth ||
        height != control->FHeight) {
      control->FSettingBounds = true;
      control->SetBounds(left, top, width, height);
      control->FSettingBounds = false;
    }
  }
}

void TWinControl::AlignChildren()
{
  TRect rect = AlignRect();
  AlignControls(rect);
}

// rect shrinks as each side-docked control is placed, by the size the control ended with. With a
// client of (0,0,300,200), a top control 30 high and a left control 50 wide, every alClient
// control gets (50,30,300,200).
void TWinControl::AlignControls(TRect& rect)
{
  auto place = [](TControl* control, int left, int top, int width, int height) {
    control->FSettingBounds = true;
    control->SetBounds(left, top, width, height);
    control->FSettingBounds = false;
  };
  // Docking order: top, bottom, left, right, then what is left to the
  // client-aligned ones; within one side, earlier controls lie nearer the edge.
  for (TAlign side : {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient}) {
    for (TControl* control : FControls) {
      if (control->FAlign != side || !control->Visible())
        continue;
      const int w = control->FWidth;
      const int h = control->FHeight;
      switch (side) {
      case TAlign::alTop:
        place(control, rect.Left, rect.Top, rect.Width(), h);
        rect.Top += control->FHeight;
        break;
      case TAlign::alBottom:
        place(control, rect.Left, rect.Bottom - h, rect.Width(), h);
        rect.Bottom -= control->FHeight;
        break;
      case TAlign::alLeft:
        place(control, rect.Left, rect.Top, w, rect.Height());
        rect.Left += control->FWidth;
        break;
      case TAlign::alRight:
        place(control, rect.Right - w, rect.Top, w, rect.Height());
        rect.Right -= control->FWidth;
        break;
      case TAlign::alClient:
        place(control, rect.Left, rect.Top, rect.Width(), rect.Height());
        break;
      case TAlign::alNone:
        break;
      }
    }
  }
}

void TWinControl::PaintWindow(TCanvas& canvas)
{
  PaintControls(canvas);
}

// Draws visible windowless children in list order, each clipped to its bounds with the origin at
// its corner. An error in one child's painting is reported after Restore, and the remaining
// children are still drawn.
void TWinControl::PaintControls(TCanvas& canvas)
{
  for (TControl* control : FControls) {
    if (dynamic_cast<TWinControl*>(control) != nullptr || !control->Visible())
      continue;
    const TRect bounds = control->BoundsRect();
    if (bounds.Width() <= 0 || bounds.Height() <= 0)
      continue;
    canvas.Save();
    const TPoint origin = canvas.Origin();
    canvas.IntersectClipRect(bounds);
    canvas.SetOrigin({origin.X + bounds.Left, origin.Y + bounds.Top});
    try {
      control->PaintTo(canvas);
    } catch (...) {
      canvas.Restore();
      HandleDispatchException(control);
      continue;
    }
    canvas.Restore();
  }
}

void TWinControl::EraseBackground(TCanvas& canvas)
{
  // An opaque control covers its whole area in Paint, so erasing is skipped.
  if (FOpaque)
    return;
  canvas.Brush().Color = Color();
  canvas.Brush().Style = TBrushStyle::bsSolid;
  canvas.FillRect(ClientRect());
}

// True when the handler set key to 0: WndProc then stops and skips the default handling.
bool TWinControl::DoKeyDown(uint16_t& key, TShiftState shift)
{
  if (OnKeyDown)
    OnKeyDown(this, key, shift);
  return key == 0;
}

bool TWinControl::DoKeyPress(char& key)
{
  if (OnKeyPress)
    OnKeyPress(this, key);
  return key == 0;
}

bool TWinControl::DoKeyUp(uint16_t& key, TShiftState shift)
{
  if (OnKeyUp)
    OnKeyUp(this, key, shift);
  return key == 0;
}

bool TWinControl::WantsKey(uint16_t) const
{
  return false;
}

void TWinControl::DoEnter()
{
  if (OnEnter)
    OnEnter(this);
}

void TWinControl::DoExit()
{
  if (OnExit)
    OnExit(this);
}

// The old control gets CM_MOUSELEAVE before the new one gets CM_MOUSEENTER; the enter is sent only
// if the leave handler did not change gMouseControl meanwhile.
void TWinControl::UpdateMouseControl(TControl* control)
{
  if (control == gMouseControl)
    return;
  TControl* old = gMouseControl;
  gMouseControl = control;
  if (old != nullptr)
    old->Perform(CM_MOUSELEAVE);
  if (control != nullptr && gMouseControl == control)
    control->Perform(CM_MOUSEENTER);
}

// A capture held by a child of another window is ignored. A press on a windowless child makes it
// the capture control and captures the mouse for this window; the child gets the message in its
// own coordinates.
void TWinControl::RouteMouseToChild(TMessage& message)
{
  const TPoint p = PointFromLParam(message.LParam);
  TControl* target = gCaptureControl;
  if (target != nullptr && target->FParent != this)
    target = nullptr;
  if (target == nullptr)
    target = ControlAtPos(p);
  if (message.Msg == WM_MOUSEMOVE)
    UpdateMouseControl(target != nullptr ? target : this);
  const bool down = message.Msg == WM_LBUTTONDOWN || message.Msg == WM_RBUTTONDOWN ||
                    message.Msg == WM_MBUTTONDOWN || message.Msg == WM_LBUTTONDBLCLK;
  const bool up = message.Msg == WM_LBUTTONUP || message.Msg == WM_RBUTTONUP || message.Msg == WM_MBUTTONUP;
  // The last release is one whose key flags show no mouse button still held.
  const bool lastUp = up && (message.WParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0;
  // The release of the last button gives the mouse back even when the
  // handler it ran raised: the error box shown for that error, and every
  // click after it, would otherwise go to the button that raised.
  struct TReleaseOnLastUp {
    TWinControl* Self;
    TControl* Target;
    bool Active;
    ~TReleaseOnLastUp()
    {
      if (!Active)
        return;
      if (Target != nullptr) {
        if (gCaptureControl != Target)
          return;
        gCaptureControl = nullptr;
      }
      if (Self->FHandle != nullptr && GetCapture() == Self->FHandle)
        ReleaseCapture();
    }
  } release{this, target, lastUp};
  if (target == nullptr) {
    // The window keeps the mouse while a button is held, so the release
    // reaches it wherever it happens.
    if (down && GetCapture() != FHandle)
      SetCapture(FHandle);
    HandleMouseMessage(message);
    return;
  }
  if (down) {
    gCaptureControl = target;
    SetCapture(FHandle);
  }
  const LPARAM childPoint = PointToLParam({p.X - target->FLeft, p.Y - target->FTop});
  target->Perform(message.Msg, message.WParam, childPoint);
}

void TWinControl::WndProc(TMessage& message)
{
  switch (message.Msg) {
  case WM_NCDESTROY:
    message.Result = DefWindowProc(FHandle, message.Msg, message.WParam, message.LParam);
    if (!FDestroyingHandle) {
      // The window went away without us (its parent was destroyed).
      FHandle = nullptr;
    }
    return;
  case WM_ERASEBKGND:
    // WParam carries a canvas pointer here; a value of 0 skips erasing. Result 1 reports the
    // background as handled.
    if (message.WParam != 0)
      EraseBackground(*reinterpret_cast<TCanvas*>(message.WParam));
    message.Result = 1;
    return;
  case WM_PAINT: {
    TPaintDC dc(FHandle);
    PaintWindow(dc.Canvas());
    return;
  }
  case WM_SIZE:
  case WM_MOVE: {
    message.Result = DefWindowProc(FHandle, message.Msg, message.WParam, message.LParam);
    const TRect bounds = GetWindowBounds(FHandle);
    // When ApplyBounds stored the size before MoveWindow, no change is seen here and
    // TControl::ApplyBounds does not call Resize, so WM_SIZE calls it below.
    const bool sizeChanged = bounds.Width() != Width() || bounds.Height() != Height();
    TControl::ApplyBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    if (message.Msg == WM_SIZE) {
      Realign();
      if (!sizeChanged)
        Resize();  // the window's own size change, already stored: still an OnResize
    }
    return;
  }
  case WM_SETCURSOR:
    // Only for the client area of this window. The control under the pointer, or the capture
    // control, is asked first; the first non-default cursor up its parent chain wins, else the
    // arrow.
    if (LOWORD(static_cast<uintptr_t>(message.LParam)) == HTCLIENT &&
        reinterpret_cast<HWND>(message.WParam) == FHandle) {
      const TPoint p = ::ScreenToClient(FHandle, GetCursorPos());
      TControl* control = gCaptureControl != nullptr && gCaptureControl->FParent == this ? gCaptureControl
                                                                                        : ControlAtPos(p);
      if (control == nullptr)
        control = this;
      for (TControl* c = control; c != nullptr; c = c->FParent)
        if (c->FCursor != crDefault) {
          ::SetCursor(CursorToSystem(c->FCursor));
          message.Result = 1;
          return;
        }
      ::SetCursor(IDC_ARROW);
      message.Result = 1;
      return;
    }
    break;
  case WM_MOUSEENTER:
    // Leaves the state alone when a child of this window is already under the pointer.
    if (gMouseControl == nullptr || gMouseControl == this || gMouseControl->FParent != this)
      UpdateMouseControl(this);
    return;
  case WM_MOUSELEAVE:
    if (gMouseControl == this || (gMouseControl != nullptr && gMouseControl->FParent == this))
      UpdateMouseControl(nullptr);
    return;
  case WM_MOUSEMOVE:
  case WM_LBUTTONDOWN:
  case WM_LBUTTONUP:
  case WM_LBUTTONDBLCLK:
  case WM_RBUTTONDOWN:
  case WM_RBUTTONUP:
  case WM_RBUTTONDBLCLK:
  case WM_MBUTTONDOWN:
  case WM_MBUTTONUP:
  case WM_MBUTTONDBLCLK:
    if (!Enabled())
      return;
    // The right release is routed first; DefaultHandler runs only if FindControl still maps the
    // old handle to this control.
    if (message.Msg == WM_RBUTTONUP) {
      // The default handling of a right release asks for the context menu;
      // a handler of the release may have freed this control.
      const HWND handle = FHandle;
      RouteMouseToChild(message);
      if (FindControl(handle) == this)
        DefaultHandler(message);
      return;
    }
    RouteMouseToChild(message);
    return;
  case WM_CONTEXTMENU: {
    // A windowless child under the pointer answers first, then this control;
    // unanswered, the request goes on to the parent window.
    const TPoint point = PointFromLParam(message.LParam);
    // A keyboard request, marked (-1,-1), skips the child search and goes to this control.
    if (point.X != -1 || point.Y != -1) {
      TControl* child = ControlAtPos(ScreenToClient(point));
      if (child != nullptr && child->ContextPopup(message.LParam))
        return;
    }
    if (ContextPopup(message.LParam))
      return;
    break;
  }
  case WM_KEYDOWN:
  case WM_SYSKEYDOWN: {
    uint16_t key = static_cast<uint16_t>(message.WParam);
    if (DoKeyDown(key, KeyboardShiftState()))
      return;
    break;
  }
  case WM_KEYUP:
  case WM_SYSKEYUP: {
    uint16_t key = static_cast<uint16_t>(message.WParam);
    if (DoKeyUp(key, KeyboardShiftState()))
      return;
    break;
  }
  case WM_CHAR: {
    char key = static_cast<char>(message.WParam);
    if (DoKeyPress(key))
      return;
    // A handler may replace the character; it is written back so the default handling sees the new
    // one.
    message.WParam = static_cast<unsigned char>(key);
    break;
  }
  case WM_SETFOCUS:
    // The form hears of focus changes through CM_FOCUSCHANGED, with this control in LParam.
    if (TWinControl* form = ParentForm(); form != nullptr && form != this)
      form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(this));
    DoEnter();
    break;
  case WM_KILLFOCUS:
    DoExit();
    break;
  default:
    // Framework messages go to TControl::WndProc and never reach DefWindowProc.
    if (message.Msg >= CM_BASE && message.Msg <= CM_LAST) {
      TControl::WndProc(message);
      return;
    }
    break;
  }
  DefaultHandler(message);
}

// Without a handle the Result stays as it was set.
void TWinControl::DefaultHandler(TMessage& message)
{
  if (FHandle != nullptr)
    message.Result = DefWindowProc(FHandle, message.Msg, message.WParam, message.LParam);
}

// ---------------------------------------------------------------------------
// TCustomControl

TCanvas& TCustomControl::Canvas()
{
  return CheckedCanvas(FCanvas);
}

// Paints itself first, then the windowless children on top.
void TCustomControl::PaintWindow(TCanvas& canvas)
{
  PaintWithCanvas(FCanvas, canvas, Font(), [this] { Paint(); });
  PaintControls(canvas);
}
