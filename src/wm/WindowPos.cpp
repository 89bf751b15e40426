// Geometry and show state: SetWindowPos with its messages, ShowWindow,
// z-order, shapes and constant alpha.
//
// SetWindowPos puts the requested bounds into effect at once. Its messages:
// WM_WINDOWPOSCHANGING (may rewrite the request; the default handling clamps
// a sizeable top-level window to WM_GETMINMAXINFO), WM_NCCALCSIZE for the new
// client rect, then WM_WINDOWPOSCHANGED, whose default handling sends WM_MOVE
// and WM_SIZE when the client moved or changed size.

#include <algorithm>

#include "wm/Display.h"
#include "wm/WindowSystem.h"

namespace wm {

// Raises a window within its own stacking list, where index 0 is the top. A child only moves to
// the front of its parent's Children. A top-level window goes to index 0 if it has WS_EX_TOPMOST;
// otherwise it goes just below the last topmost window. The native window is raised as well, and
// then the windows it owns are raised above it, recursively.
void BringToTopLocked(TWindow* window)
{
  if (window->Parent) {
    auto& siblings = window->Parent->Children;
    // Erase-then-insert works whether or not the window was already in the list, so a window is
    // never listed twice.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    siblings.insert(siblings.begin(), window);
    return;
  }
  TState& state = State();
  auto& tops = state.TopLevels;
  tops.erase(std::remove(tops.begin(), tops.end(), window), tops.end());
  auto at = tops.begin();
  // Example: tops = [T1 (topmost), N1, N2] and the window is N2. After the erase, find_if stops at
  // N1, giving [T1, N2, N1]. If every window is topmost, find_if returns end() and the window is
  // appended.
  if (!(window->ExStyle & WS_EX_TOPMOST))
    at = std::find_if(tops.begin(), tops.end(), [](TWindow* t) { return !(t->ExStyle & WS_EX_TOPMOST); });
  tops.insert(at, window);
  if (state.Display)
    state.Display->RaiseNativeWindow(window->Handle);
  // Owned windows stay above their owner.
  std::vector<TWindow*> owned;
  // Owned windows are gathered only after the owner has been reinserted, and in z-order, topmost
  // first.
  for (TWindow* top : tops)
    if (top->Owner == window)
      owned.push_back(top);
  // Raising them in reverse keeps their relative order. For owned [A, B], B is raised first and
  // then A, so A ends above B and both end above the owner.
  for (auto it = owned.rbegin(); it != owned.rend(); ++it)
    BringToTopLocked(*it);
}

void NativeAttributesChangedLocked(TWindow* window, DWORD oldExStyle)
{
  const DWORD watched = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  // The XOR keeps only the bits that changed. Example: old = TOPMOST and new = TOPMOST|LAYERED
  // gives XOR = LAYERED; masked with watched that is 0, so the display is not told. Child windows
  // and runs without a display also return here.
  if (!window->IsTopLevel() || ((window->ExStyle ^ oldExStyle) & watched) == 0 || !State().Display)
    return;
  State().Display->SetNativeAttributes(window->Handle, (window->ExStyle & WS_EX_TOPMOST) != 0,
                                       (window->ExStyle & WS_EX_TOOLWINDOW) != 0);
}

namespace {

// Applies a SetWindowPos insert-after value to the window's own stacking list. The three "top"
// values first update WS_EX_TOPMOST (top-level windows only) and then reuse BringToTopLocked.
// HWND_BOTTOM appends to the end, which is the bottom. Any other handle places the window just
// below that sibling.
void PlaceLocked(TWindow* window, HWND insertAfter)
{
  if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
    // On a child window the topmost values only raise it; its ex-style is left as it is.
    if (!window->Parent) {
      const DWORD oldExStyle = window->ExStyle;
      if (insertAfter == HWND_TOPMOST)
        window->ExStyle |= WS_EX_TOPMOST;
      if (insertAfter == HWND_NOTOPMOST)
        window->ExStyle &= ~WS_EX_TOPMOST;
      NativeAttributesChangedLocked(window, oldExStyle);
    }
    BringToTopLocked(window);
    return;
  }
  auto& list = window->Parent ? window->Parent->Children : State().TopLevels;
  list.erase(std::remove(list.begin(), list.end(), window), list.end());
  if (insertAfter == HWND_BOTTOM) {
    list.push_back(window);
    return;
  }
  // The window has already been removed from the list. So if insertAfter names the window itself,
  // an unknown handle, or a window in another list, find() fails and the window goes to the top.
  TWindow* after = FindLocked(insertAfter);
  auto it = std::find(list.begin(), list.end(), after);
  if (it == list.end())
    list.insert(list.begin(), window);
  else
    list.insert(it + 1, window);
}

// A window can be activated only if it is top-level, has no WS_EX_NOACTIVATE, and is not itself
// disabled.
bool IsActivatableLocked(const TWindow* window)
{
  return window->IsTopLevel() && !(window->ExStyle & WS_EX_NOACTIVATE) && window->IsEnabledSelf();
}

}  // namespace

}  // namespace wm

using namespace wm;

// Works in two locked phases, with the messages sent in between while the lock is not held. The
// first phase snapshots the old rects and builds the WINDOWPOS. Then WM_WINDOWPOSCHANGING and
// WM_NCCALCSIZE are sent. The second phase looks the window up again and commits bounds, z-order,
// visibility and repaint. Capture, focus and activation follow a hide, and WM_WINDOWPOSCHANGED
// goes last. Returns false if the window is unknown or disappears along the way.
bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
  TState& state = State();
  WINDOWPOS pos;
  TRect oldBounds;
  TRect oldClient;
  {
    std::lock_guard<std::mutex> lock(state.Lock);
    TWindow* window = FindLocked(hwnd);
    if (!window)
      return false;
    oldBounds = window->Bounds;
    oldClient = window->Client;
    pos.hwnd = hwnd;
    pos.hwndInsertAfter = insertAfter;
    // With SWP_NOMOVE or SWP_NOSIZE, the current values are filled in, so WM_WINDOWPOSCHANGING
    // handlers always see a complete rectangle.
    pos.x = (flags & SWP_NOMOVE) ? oldBounds.Left : x;
    pos.y = (flags & SWP_NOMOVE) ? oldBounds.Top : y;
    pos.cx = (flags & SWP_NOSIZE) ? oldBounds.Width() : cx;
    pos.cy = (flags & SWP_NOSIZE) ? oldBounds.Height() : cy;
    // The caller's client flags are dropped; they are recomputed from the real result before
    // WM_WINDOWPOSCHANGED.
    pos.flags = flags & ~(SWP_NOCLIENTMOVE | SWP_NOCLIENTSIZE);
    // A show request for an already visible window, or a hide request for a hidden one, is
    // cleared. What is left describes a real change.
    if (window->IsVisibleSelf())
      pos.flags &= ~SWP_SHOWWINDOW;
    else
      pos.flags &= ~SWP_HIDEWINDOW;
  }
  if (!(flags & SWP_NOSENDCHANGING))
    SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  // Negative sizes from the caller or a handler become 0. Example: cx = -5 gives a width of 0.
  TRect newBounds = Bounds(pos.x, pos.y, std::max(0, pos.cx), std::max(0, pos.cy));
  // A handler can veto a move or a resize by adding SWP_NOMOVE or SWP_NOSIZE. The old position or
  // size then wins, even if the handler also changed pos.x or pos.cx.
  if (pos.flags & SWP_NOMOVE)
    newBounds = Bounds(oldBounds.Left, oldBounds.Top, newBounds.Width(), newBounds.Height());
  if (pos.flags & SWP_NOSIZE)
    newBounds = Bounds(newBounds.Left, newBounds.Top, oldBounds.Width(), oldBounds.Height());
  bool sized = newBounds.Width() != oldBounds.Width() || newBounds.Height() != oldBounds.Height();
  bool moved = newBounds.TopLeft() != oldBounds.TopLeft();

  TRect newClient = oldClient;
  // WM_NCCALCSIZE is sent only when the size or the frame changed. A pure move keeps the client
  // rect, because Client is stored relative to the window's corner.
  if (sized || (pos.flags & SWP_FRAMECHANGED)) {
    NCCALCSIZE_PARAMS params;
    params.rgrc[0] = newBounds;
    params.rgrc[1] = oldBounds;
    // rgrc[2] is the old client rect in the same coordinates as Bounds. The parent's client area
    // is used for a child, the screen for a top-level window.
    params.rgrc[2] = oldClient.Offset(oldBounds.Left, oldBounds.Top);
    params.lppos = &pos;
    // A WM_WINDOWPOSCHANGING handler may have destroyed the window.
    if (!IsWindow(hwnd))
      return false;
    SendMessage(hwnd, WM_NCCALCSIZE, 1, reinterpret_cast<LPARAM>(&params));
    // The handler's answer is in Bounds coordinates; shifting by the new corner makes it
    // window-relative again.
    TRect client = params.rgrc[0].Offset(-newBounds.Left, -newBounds.Top);
    TRect local{0, 0, newBounds.Width(), newBounds.Height()};
    // A client beyond the window is cut to it; an empty one sits at its top-left.
    newClient = IntersectRect(client, local);
    // Example: a 100x50 window whose handler returns the client {120,10,150,40}. The intersection
    // is empty, so the client becomes a zero-size rect at (clamp(120,0,100), clamp(10,0,50)) =
    // (100,10).
    if (newClient.IsEmpty())
      newClient = Bounds(std::clamp(client.Left, 0, local.Right), std::clamp(client.Top, 0, local.Bottom), 0, 0);
  } else if (moved) {
    newClient = oldClient;
  }

  bool shown = false;
  bool hidden = false;
  bool activate = false;
  HWND wasActive = nullptr;
  HWND hadFocus = nullptr;
  bool hadCapture = false;
  {
    std::lock_guard<std::mutex> lock(state.Lock);
    // Window procedures ran since the first phase, so the pointer is fetched again rather than
    // kept.
    TWindow* window = FindLocked(hwnd);
    if (!window)
      return false;
    TWindow* parent = window->Parent;
    bool wasVisible = window->IsVisibleSelf();
    // This is the old rect in the parent's window coordinates, used below to repaint what the
    // window uncovers. It stays empty for top-level windows, which have no parent to repaint.
    TRect oldArea = parent ? window->Bounds.Offset(parent->Client.Left, parent->Client.Top) : TRect{};
    TRegion oldShape = ShapeLocked(window);
    window->Bounds = newBounds;
    window->Client = newClient;
    // NormalBounds follows only a window that is neither minimized nor maximized, so ShowWindow's
    // restore has a size to return to.
    if (!(window->Style & (WS_MINIMIZE | WS_MAXIMIZE)))
      window->NormalBounds = newBounds;
    if (!(pos.flags & SWP_NOZORDER))
      PlaceLocked(window, pos.hwndInsertAfter);
    if (pos.flags & SWP_SHOWWINDOW) {
      window->Style |= WS_VISIBLE;
      shown = !wasVisible;
    }
    if (pos.flags & SWP_HIDEWINDOW) {
      window->Style &= ~WS_VISIBLE;
      hidden = wasVisible;
    }
    bool visible = window->IsVisibleSelf();
    // Only top-level windows have a back-buffer and a native window. A minimized window keeps
    // WS_VISIBLE but is shown natively as hidden.
    if (window->IsTopLevel()) {
      if (sized)
        ResizeBackBufferLocked(window);
      if ((moved || sized) && state.Display)
        state.Display->SetNativeBounds(hwnd, newBounds);
      if ((shown || hidden) && state.Display)
        state.Display->ShowNativeWindow(hwnd, visible && !(window->Style & WS_MINIMIZE),
                                        shown && !(pos.flags & SWP_NOACTIVATE) && IsActivatableLocked(window));
      if (shown && !(pos.flags & SWP_NOACTIVATE) && IsActivatableLocked(window))
        activate = true;
    }
    // Repaint: the window itself when it changed size or frame or came into
    // view; the parent's area it left when it moved, resized, hid or changed order.
    if (visible && (sized || shown || newClient != oldClient || (pos.flags & SWP_FRAMECHANGED))) {
      // A newly shown window is painted even under SWP_NOREDRAW.
      if (!(pos.flags & SWP_NOREDRAW) || shown)
        InvalidateTreeLocked(window, ShapeLocked(window), true, true);
    } else if (visible && parent && (moved || !(pos.flags & SWP_NOZORDER)) && !(pos.flags & SWP_NOREDRAW)) {
      // A visible child that only moved or was restacked repaints itself, unless SWP_NOREDRAW was
      // given.
      InvalidateTreeLocked(window, ShapeLocked(window), true, true);
    }
    // The parent repaints the area under the old position. The new position is covered by the
    // window's own invalidation above.
    if (parent && (moved || sized || hidden || shown || !(pos.flags & SWP_NOZORDER)) && IsVisibleLocked(parent)) {
      InvalidateUnderLocked(parent, oldArea);
      (void)oldShape;
    }
    // Only the facts are recorded here: was the window active, and did the focus or capture lie in
    // its tree. They are acted on after the lock is released.
    if (hidden) {
      if (state.Active == hwnd)
        wasActive = hwnd;
      TWindow* focus = FindLocked(state.Focus);
      if (focus && IsDescendantLocked(window, focus))
        hadFocus = state.Focus;
      TWindow* capture = FindLocked(state.Capture);
      hadCapture = capture && IsDescendantLocked(window, capture);
    }
    // The client origin is compared in Bounds coordinates. Example: the window moves from (10,10)
    // to (20,10) with its client at (3,20); the origin goes from (13,30) to (23,30), so
    // SWP_NOCLIENTMOVE stays unset. Dragging only the right edge keeps the origin, and the flag is
    // set.
    TPoint oldClientPos = oldClient.Offset(oldBounds.Left, oldBounds.Top).TopLeft();
    TPoint newClientPos = newClient.Offset(newBounds.Left, newBounds.Top).TopLeft();
    if (oldClientPos == newClientPos)
      pos.flags |= SWP_NOCLIENTMOVE;
    if (oldClient.Width() == newClient.Width() && oldClient.Height() == newClient.Height())
      pos.flags |= SWP_NOCLIENTSIZE;
    // WM_WINDOWPOSCHANGED reports the bounds that took effect, not the ones requested.
    pos.x = newBounds.Left;
    pos.y = newBounds.Top;
    pos.cx = newBounds.Width();
    pos.cy = newBounds.Height();
  }
  if (hadCapture)
    ReleaseCapture();
  // The focus moves to the parent of a hidden child when that parent is visible, even if the focus
  // sat deeper in the tree. In every other case no window keeps the focus.
  if (hadFocus) {
    HWND parent = GetWindowStyle(hwnd) & WS_CHILD ? GetParent(hwnd) : nullptr;
    SetFocus(parent && IsWindowVisible(parent) ? parent : nullptr);
  }
  if (wasActive)
    ActivateNextWindow(hwnd);
  // This is sent after all bookkeeping, so its default handling reads final rects and flags.
  // Activation of a newly shown window comes after it.
  SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  if (activate)
    SetActiveWindow(hwnd);
  return true;
}

// Never restacks or activates; repaint = false turns into SWP_NOREDRAW.
bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint)
{
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : UINT(SWP_NOREDRAW)));
}

// Returns the visibility the window had before the call: every path ends with wasVisible or the
// matching constant. Returns false for an unknown handle. The state is snapshotted once under the
// lock, and each step below relocks as needed.
bool ShowWindow(HWND hwnd, int command)
{
  TRect target;
  DWORD style;
  bool topLevel;
  TRect normal;
  {
    std::lock_guard<std::mutex> lock(State().Lock);
    TWindow* window = FindLocked(hwnd);
    if (!window)
      return false;
    style = window->Style;
    topLevel = window->IsTopLevel();
    normal = window->NormalBounds;
  }
  bool wasVisible = (style & WS_VISIBLE) != 0;
  // Only SW_SHOWNA, SW_SHOWNOACTIVATE, SW_SHOWMINNOACTIVE and SW_HIDE leave activation alone.
  bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE &&
                  command != SW_SHOWMINNOACTIVE && command != SW_HIDE;
  UINT noActivate = activate ? 0u : UINT(SWP_NOACTIVATE);

  // This looks the window up again under the lock each time, so it does nothing once a handler has
  // destroyed the window.
  auto setState = [&](DWORD add, DWORD remove) {
    std::lock_guard<std::mutex> lock(State().Lock);
    if (TWindow* window = FindLocked(hwnd))
      window->Style = (window->Style & ~remove) | add;
  };

  switch (command) {
  case SW_HIDE:
    if (!wasVisible)
      return false;
    SendMessage(hwnd, WM_SHOWWINDOW, 0, 0);
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
  // The window fills the work area if top-level, or its parent's client rect if a child.
  // WS_MAXIMIZE is set before SetWindowPos so that NormalBounds keeps the size from before
  // maximizing.
  case SW_MAXIMIZE: {
    TRect area = topLevel ? GetWorkArea() : GetClientRect(GetParent(hwnd));
    if (!wasVisible)
      SendMessage(hwnd, WM_SHOWWINDOW, 1, 0);
    setState(WS_MAXIMIZE, WS_MINIMIZE);
    SetWindowPos(hwnd, HWND_TOP, area.Left, area.Top, area.Width(), area.Height(),
                 SWP_SHOWWINDOW | SWP_FRAMECHANGED | noActivate);
    break;
  }
  case SW_MINIMIZE:
  case SW_SHOWMINIMIZED:
  case SW_SHOWMINNOACTIVE: {
    if (!wasVisible)
      SendMessage(hwnd, WM_SHOWWINDOW, 1, 0);
    // This is read before the state changes. SW_MINIMIZE always hands activation on; the other two
    // minimize commands do so only when this window was active.
    bool wasActive = GetActiveWindow() == hwnd;
    setState(WS_MINIMIZE, WS_MAXIMIZE);
    {
      std::lock_guard<std::mutex> lock(State().Lock);
      TWindow* window = FindLocked(hwnd);
      if (window && topLevel && State().Display)
        State().Display->MinimizeNativeWindow(hwnd);
    }
    // The window keeps WS_VISIBLE and its bounds. WM_SIZE with SIZE_MINIMIZED is sent by hand
    // because the size did not change, so WM_WINDOWPOSCHANGED would not send it.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessage(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
    if (wasActive || command == SW_MINIMIZE)
      ActivateNextWindow(hwnd);
    break;
  }
  case SW_RESTORE:
  case SW_SHOWNORMAL:
  case SW_SHOWNOACTIVATE: {
    // Only a minimized or maximized window takes this path; a normal one falls through to the
    // plain show below.
    if (style & (WS_MINIMIZE | WS_MAXIMIZE)) {
      bool wasMinimized = (style & WS_MINIMIZE) != 0;
      if (!wasVisible)
        SendMessage(hwnd, WM_SHOWWINDOW, 1, 0);
      // Clearing both bits before SetWindowPos lets it record the restored bounds as NormalBounds
      // again.
      setState(0, WS_MINIMIZE | WS_MAXIMIZE);
      if (wasMinimized && topLevel) {
        std::lock_guard<std::mutex> lock(State().Lock);
        if (State().Display)
          State().Display->ShowNativeWindow(hwnd, true, activate);
      }
      // A window minimized from maximized comes back maximized only on SW_RESTORE
      // of a maximized window; restoring always returns to the normal bounds here.
      SetWindowPos(hwnd, HWND_TOP, normal.Left, normal.Top, normal.Width(), normal.Height(),
                   SWP_SHOWWINDOW | SWP_FRAMECHANGED | noActivate);
      // A window coming back from minimized is repainted whole, with erasing.
      if (wasMinimized)
        InvalidateRect(hwnd, std::nullopt, true);
      // The window kept WS_VISIBLE while minimized, so SetWindowPos did not
      // count it as shown and did not activate it. Restored from the task bar
      // or the desktop's icon it is the window the user works in again: it
      // becomes active and its focus comes back.
      if (wasMinimized && topLevel && activate)
        SetActiveWindow(hwnd);
      break;
    }
    [[fallthrough]];
  }
  default:
    // A hidden window is shown where it is, on top. Child windows keep their place among their
    // siblings. A visible top-level window is only activated, if the command asks for that.
    if (!wasVisible) {
      SendMessage(hwnd, WM_SHOWWINDOW, 1, 0);
      SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0,
                   SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | noActivate |
                       (topLevel ? 0u : UINT(SWP_NOZORDER)));
    } else if (activate && topLevel) {
      SetActiveWindow(hwnd);
    }
    break;
  }
  return wasVisible;
}

// A window counts as visible only if it and every parent have WS_VISIBLE.
bool IsWindowVisible(HWND hwnd)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* window = FindLocked(hwnd);
  return window && IsVisibleLocked(window);
}

bool IsIconic(HWND hwnd) { return (GetWindowStyle(hwnd) & WS_MINIMIZE) != 0; }
bool IsZoomed(HWND hwnd) { return (GetWindowStyle(hwnd) & WS_MAXIMIZE) != 0; }

// Returns the screen rect, built from the screen origin plus the size; an unknown handle gives an
// empty rect.
TRect GetWindowRect(HWND hwnd)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* window = FindLocked(hwnd);
  if (!window)
    return {};
  TPoint origin = ScreenOriginLocked(window);
  return Bounds(origin.X, origin.Y, window->Bounds.Width(), window->Bounds.Height());
}

// Returns the client size with the origin at 0,0.
TRect GetClientRect(HWND hwnd)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* window = FindLocked(hwnd);
  if (!window)
    return {};
  return {0, 0, window->Client.Width(), window->Client.Height()};
}

// Returns the raw Bounds: parent client coordinates for a child, the screen for a top-level
// window.
TRect GetWindowBounds(HWND hwnd)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* window = FindLocked(hwnd);
  return window ? window->Bounds : TRect{};
}

TRect GetClientRectInWindow(HWND hwnd)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* window = FindLocked(hwnd);
  return window ? window->Client : TRect{};
}

TRect GetNormalBounds(HWND hwnd)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* window = FindLocked(hwnd);
  return window ? window->NormalBounds : TRect{};
}

// Example: a top-level window at (100,50) with its client at (4,24) maps the point (10,10) to
// (114,84). An unknown handle returns the point unchanged, and ScreenToClient is the exact
// inverse.
TPoint ClientToScreen(HWND hwnd, TPoint point)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* window = FindLocked(hwnd);
  if (!window)
    return point;
  TPoint origin = ScreenOriginLocked(window);
  return {point.X + origin.X + window->Client.Left, point.Y + origin.Y + window->Client.Top};
}

TPoint ScreenToClient(HWND hwnd, TPoint point)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* window = FindLocked(hwnd);
  if (!window)
    return point;
  TPoint origin = ScreenOriginLocked(window);
  return {point.X - origin.X - window->Client.Left, point.Y - origin.Y - window->Client.Top};
}

// An empty optional removes the shape. With redraw, the whole window rect is invalidated, not just
// the new shape, and so is the parent's area under it, so parts the new shape no longer covers are
// repainted.
bool SetWindowRgn(HWND hwnd, std::optional<TRegion> region, bool redraw)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* window = FindLocked(hwnd);
  if (!window)
    return false;
  TRect oldArea = window->Parent ? window->Bounds.Offset(window->Parent->Client.Left, window->Parent->Client.Top)
                                 : TRect{};
  window->Shape = std::move(region);
  if (window->IsTopLevel() && State().Display)
    State().Display->SetNativeShape(hwnd, window->Shape);
  if (redraw) {
    InvalidateTreeLocked(window, TRegion(window->WindowRectLocal()), true, true);
    if (window->Parent)
      InvalidateUnderLocked(window->Parent, oldArea);
  }
  return true;
}

// Returns nullopt both for an unknown handle and for a window without a shape.
std::optional<TRegion> GetWindowRgn(HWND hwnd)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* window = FindLocked(hwnd);
  if (!window)
    return std::nullopt;
  return window->Shape;
}

// The color is not used. Only top-level windows with WS_EX_LAYERED are accepted. Without LWA_ALPHA
// the call succeeds and changes nothing.
bool SetLayeredWindowAttributes(HWND hwnd, TColor, uint8_t alpha, DWORD flags)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* window = FindLocked(hwnd);
  if (!window || !window->IsTopLevel() || !(window->ExStyle & WS_EX_LAYERED))
    return false;
  if (flags & LWA_ALPHA) {
    window->Alpha = alpha;
    if (State().Display)
      State().Display->SetNativeAlpha(hwnd, alpha);
  }
  return true;
}

uint8_t GetWindowAlpha(HWND hwnd)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* window = FindLocked(hwnd);
  // Returns 0 for an unknown handle; windows start at 255.
  return window ? window->Alpha : 0;
}
