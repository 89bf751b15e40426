#pragma once
// The screen the window system shows its top-level windows on.
//
// Only top-level windows are real; child windows are drawn into their
// top-level window's back-buffer by the core. A display is called from any
// thread that owns windows, so every method must be thread-safe and must not
// call back into the window system while the caller waits (input goes the
// other way, through the functions of wm/Input.h).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gfx/Region.h"
#include "wm/Messages.h"

class TBitmap;
class TClock;

struct TMonitor {
  TRect Bounds;
  TRect WorkArea;
};

// How a top-level window is shown.
struct TNativeWindowInfo {
  TRect Bounds;              // screen coordinates
  std::string Title;         // Windows-1252
  bool Decorated = false;    // keeps the window manager's frame (a plain dialog)
  bool Popup = false;        // drop-down, menu, hint: never takes activation
  bool TopMost = false;
  bool ToolWindow = false;   // not shown in the task bar
};

class TDisplay {
public:
  virtual ~TDisplay() = default;

  virtual TClock& Clock() = 0;
  // Monitor 0 is the primary one.
  virtual std::vector<TMonitor> Monitors() = 0;
  // The system version that the compatibility checks of the program see.
  virtual std::pair<int, int> SystemVersion() = 0;

  virtual void CreateNativeWindow(HWND hwnd, const TNativeWindowInfo& info) = 0;
  virtual void DestroyNativeWindow(HWND hwnd) = 0;
  virtual void SetNativeBounds(HWND hwnd, const TRect& bounds) = 0;
  virtual void SetNativeTitle(HWND hwnd, const std::string& title) = 0;
  virtual void ShowNativeWindow(HWND hwnd, bool show, bool activate) = 0;
  // Minimizes the window the way the desktop does (to its task bar), so the
  // user can bring it back from there; ShowNativeWindow(true) restores it.
  // A display without that notion hides the window.
  virtual void MinimizeNativeWindow(HWND hwnd) { ShowNativeWindow(hwnd, false, false); }
  // Whether the desktop can keep a minimized window where the user brings it
  // back from (a window manager with its task bar or icons). Without one a
  // minimized window would be lost, so the program minimizes in place.
  virtual bool CanMinimizeToDesktop() { return true; }
  // Puts the window above the program's other windows. The core keeps the
  // full z-order (EnumTopLevelWindows); the display only follows raises.
  // Raising never moves the keyboard: owned windows are raised with their
  // owner while the owner is the one being activated.
  virtual void RaiseNativeWindow(HWND hwnd) = 0;
  // The window system activated this window: it takes the keyboard focus of
  // the desktop.
  virtual void FocusNativeWindow(HWND hwnd) = 0;
  // The window's stay-on-top and tool-window (no task bar entry) attributes
  // changed after its creation.
  virtual void SetNativeAttributes(HWND /*hwnd*/, bool /*topMost*/, bool /*toolWindow*/) {}
  // The window's shape in window coordinates; none = rectangular.
  virtual void SetNativeShape(HWND hwnd, const std::optional<TRegion>& shape) = 0;
  virtual void SetNativeAlpha(HWND hwnd, uint8_t alpha) = 0;
  // The picture the desktop shows for the window in its task bar and window
  // switcher; `transparent` holds one flag per pixel, row by row. An empty
  // image takes the picture away.
  virtual void SetNativeIcon(HWND hwnd, const TBitmap& image, const std::vector<bool>& transparent) = 0;
  // The desktop's notification area (system tray). Shows a small icon for
  // the window there and answers true; false when the desktop has no tray,
  // and nothing is shown. Showing it again replaces the picture. A click on
  // the icon comes back through WmInput::TrayIconClicked, an icon the tray
  // dropped (it went away) through WmInput::TrayIconLost. The icon goes
  // away with HideTrayIcon or when the window is destroyed.
  virtual bool ShowTrayIcon(HWND /*hwnd*/, const TBitmap& /*image*/, const std::vector<bool>& /*transparent*/)
  {
    return false;
  }
  virtual void HideTrayIcon(HWND /*hwnd*/) {}
  // Shows the `changed` part (window coordinates) of the window's back-buffer.
  virtual void Present(HWND hwnd, const TBitmap& backBuffer, const TRegion& changed) = 0;

  virtual void SetCursorShape(int cursorId) = 0;
  // Grab the pointer for the program while a window holds the capture.
  virtual void SetPointerGrab(bool grab) = 0;
  virtual TPoint PointerPosition() = 0;
  virtual void WarpPointer(TPoint screenPoint) = 0;

  virtual void SetClipboardText(const std::string& text) = 0;  // Windows-1252
  virtual std::string ClipboardText() = 0;
  virtual void Beep() = 0;
};
