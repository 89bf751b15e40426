// Activation, keyboard focus, mouse capture and enabling.
//
// Activation order: the old window gets WM_NCACTIVATE(0) and
// WM_ACTIVATE(WA_INACTIVE); the new one WM_NCACTIVATE(1) and WM_ACTIVATE, whose
// default handling gives it the focus (WM_KILLFOCUS to the old focus, then
// WM_SETFOCUS). Messages to windows of other threads are sent without waiting
// for them, so a dialog on one thread can take activation from a window whose
// thread is parked or frozen.

#include <algorithm>

#include "wm/Display.h"
#include "wm/WindowSystem.h"

namespace wm {
namespace {

bool IsOnThisThread(HWND hwnd)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* window = FindLocked(hwnd);
  return window && window->Queue == CurrentQueueLocked();
}

// SendMessage on this thread; to another thread, sent without waiting.
void SendOrNotify(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (IsOnThisThread(hwnd))
    SendMessage(hwnd, message, wParam, lParam);
  else
    SendNotifyMessage(hwnd, message, wParam, lParam);
}

bool CanActivateLocked(const TWindow* window)
{
  return window && window->IsTopLevel() && !(window->ExStyle & WS_EX_NOACTIVATE) &&
         window->IsVisibleSelf() && window->IsEnabledSelf() && !(window->Style & WS_MINIMIZE);
}

}  // namespace

void SetActiveWindowEx(HWND hwnd, int activationCode)
{
  TState& state = State();
  HWND old;
  bool oldMinimized = false;
  bool newMinimized = false;
  HWND oldFocus = nullptr;
  {
    std::lock_guard<std::mutex> lock(state.Lock);
    TWindow* window = nullptr;
    if (hwnd) {
      window = RootLocked(FindLocked(hwnd));
      // A disabled window (behind a modal dialog) is never activated or
      // raised: it would cover the dialog that holds the program.
      if (!window || (window->ExStyle & WS_EX_NOACTIVATE) || !window->IsEnabledSelf())
        return;
      hwnd = window->Handle;
    }
    old = state.Active;
    if (old == hwnd)
      return;
    state.Active = hwnd;
    if (window) {
      BringToTopLocked(window);
      // After the raise, which lifts the windows it owns above it too: the
      // keyboard goes to the activated window, not to the last one raised.
      if (state.Display)
        state.Display->FocusNativeWindow(hwnd);
      newMinimized = (window->Style & WS_MINIMIZE) != 0;
    }
    if (TWindow* previous = FindLocked(old))
      oldMinimized = (previous->Style & WS_MINIMIZE) != 0;
    if (!hwnd)
      oldFocus = state.Focus;
  }
  if (old && IsWindow(old)) {
    SendOrNotify(old, WM_NCACTIVATE, 0, reinterpret_cast<LPARAM>(hwnd));
    SendOrNotify(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, oldMinimized), reinterpret_cast<LPARAM>(hwnd));
  }
  if (hwnd) {
    SendOrNotify(hwnd, WM_NCACTIVATE, 1, reinterpret_cast<LPARAM>(old));
    SendOrNotify(hwnd, WM_ACTIVATE, MAKEWPARAM(activationCode, newMinimized), reinterpret_cast<LPARAM>(old));
  } else if (oldFocus) {
    SetFocus(nullptr);
  }
}

void ActivateNextWindow(HWND leaving)
{
  TState& state = State();
  HWND next = nullptr;
  {
    std::lock_guard<std::mutex> lock(state.Lock);
    if (state.Active != leaving)
      return;
    TWindow* window = FindLocked(leaving);
    if (window && CanActivateLocked(window->Owner)) {
      next = window->Owner->Handle;
    } else {
      for (TWindow* top : state.TopLevels)
        if (top != window && CanActivateLocked(top) && !(top->Owner && top->Owner == window)) {
          next = top->Handle;
          break;
        }
    }
  }
  SetActiveWindowEx(next, WA_ACTIVE);
}

}  // namespace wm

using namespace wm;

HWND GetActiveWindow()
{
  std::lock_guard<std::mutex> lock(State().Lock);
  return State().Active;
}

HWND SetActiveWindow(HWND hwnd)
{
  HWND old = GetActiveWindow();
  if (hwnd && !IsWindow(hwnd))
    return nullptr;
  SetActiveWindowEx(hwnd, WA_ACTIVE);
  return old;
}

HWND GetForegroundWindow()
{
  std::lock_guard<std::mutex> lock(State().Lock);
  return State().ApplicationHasFocus ? State().Active : nullptr;
}

bool SetForegroundWindow(HWND hwnd)
{
  if (!IsWindow(hwnd))
    return false;
  {
    std::lock_guard<std::mutex> lock(State().Lock);
    State().ApplicationHasFocus = true;
  }
  SetActiveWindowEx(hwnd, WA_ACTIVE);
  return true;
}

HWND GetFocus()
{
  std::lock_guard<std::mutex> lock(State().Lock);
  return State().Focus;
}

HWND SetFocus(HWND hwnd)
{
  TState& state = State();
  HWND root = nullptr;
  {
    std::lock_guard<std::mutex> lock(state.Lock);
    if (hwnd) {
      TWindow* window = FindLocked(hwnd);
      if (!window || !window->IsEnabledSelf())
        return nullptr;
      TWindow* top = RootLocked(window);
      if (state.Active != top->Handle && !(top->ExStyle & WS_EX_NOACTIVATE)) {
        // The focus would bring a disabled window to the front: refused.
        if (!top->IsEnabledSelf())
          return nullptr;
        root = top->Handle;
      }
    }
  }
  if (root) {
    // Focus goes with activation: activate the window's top-level window first.
    SetActiveWindowEx(root, WA_ACTIVE);
    if (!IsWindow(hwnd))
      return nullptr;
  }
  HWND old;
  {
    std::lock_guard<std::mutex> lock(state.Lock);
    old = state.Focus;
    if (old == hwnd)
      return old;
    state.Focus = hwnd;
    if (old && !FindLocked(old))
      old = nullptr;
  }
  if (old)
    SendOrNotify(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (hwnd)
    SendOrNotify(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetCapture()
{
  std::lock_guard<std::mutex> lock(State().Lock);
  return State().Capture;
}

HWND SetCapture(HWND hwnd)
{
  TState& state = State();
  HWND old;
  {
    std::lock_guard<std::mutex> lock(state.Lock);
    if (!FindLocked(hwnd))
      return nullptr;
    old = state.Capture;
    state.Capture = hwnd;
    if (state.Display && !old)
      state.Display->SetPointerGrab(true);
  }
  if (old && old != hwnd && IsWindow(old))
    SendOrNotify(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

bool ReleaseCapture()
{
  TState& state = State();
  HWND old;
  {
    std::lock_guard<std::mutex> lock(state.Lock);
    old = state.Capture;
    if (!old)
      return true;
    state.Capture = nullptr;
    if (state.Display)
      state.Display->SetPointerGrab(false);
  }
  if (IsWindow(old))
    SendOrNotify(old, WM_CAPTURECHANGED, 0, 0);
  return true;
}

bool EnableWindow(HWND hwnd, bool enable)
{
  TState& state = State();
  bool wasDisabled;
  bool dropFocus = false;
  bool dropCapture = false;
  {
    std::lock_guard<std::mutex> lock(state.Lock);
    TWindow* window = FindLocked(hwnd);
    if (!window)
      return false;
    wasDisabled = !window->IsEnabledSelf();
    if (wasDisabled == !enable)
      return wasDisabled;
    if (enable) {
      window->Style &= ~WS_DISABLED;
    } else {
      window->Style |= WS_DISABLED;
      TWindow* focus = FindLocked(state.Focus);
      dropFocus = focus && IsDescendantLocked(window, focus);
      TWindow* capture = FindLocked(state.Capture);
      dropCapture = capture && IsDescendantLocked(window, capture);
    }
  }
  if (dropFocus)
    SetFocus(nullptr);
  if (dropCapture)
    ReleaseCapture();
  SendOrNotify(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
  return wasDisabled;
}

bool IsWindowEnabled(HWND hwnd)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* window = FindLocked(hwnd);
  return window && window->IsEnabledSelf();
}
