#pragma once
// An in-memory screen for tests.
//
// It keeps what every top-level window presented, the monitors and work
// area, the cursor shape, the clipboard and a virtual clock. Tests drive it
// with input (pointer, buttons, wheel, keys, text) and move its clock; they
// read each window's presented pixels or a screenshot of the whole screen.
// Input is only queued here: the thread that owns the window turns it into
// messages when it next looks at its queue (ProcessPendingMessages).

#include <map>
#include <mutex>
#include <optional>

#include "base/Clock.h"
#include "gfx/Bitmap.h"
#include "wm/Display.h"
#include "wm/Input.h"

class THeadlessDisplay : public TDisplay {
public:
  // Default: one 1024 x 768 monitor with the work area (0, 0, 1024, 738).
  THeadlessDisplay();
  ~THeadlessDisplay() override;

  // --- Set-up ---
  void SetMonitors(std::vector<TMonitor> monitors);
  void SetSystemVersion(int major, int minor);
  TColor DesktopColor() const { return FDesktopColor; }
  TVirtualClock& VirtualClock() { return FClock; }

  // --- Time: moves the clock and wakes every waiting thread ---
  void Advance(int64_t milliseconds);

  // --- Input ---
  void MoveMouse(TPoint screenPoint);
  void Press(TPoint screenPoint, TMouseButton button = TMouseButton::Left);
  void Release(TPoint screenPoint, TMouseButton button = TMouseButton::Left);
  void Click(TPoint screenPoint, TMouseButton button = TMouseButton::Left);
  void Wheel(int delta, TPoint screenPoint);
  void KeyDown(int virtualKey);
  void KeyUp(int virtualKey);
  void KeyPress(int virtualKey);
  void Type(const std::string& text);
  void SetApplicationFocus(bool focused);
  // Whether the desktop has a notification area (tray); none by default.
  // Taking it away drops the icons it holds, as a tray that quits does.
  void SetTrayPresent(bool present);
  // Whether a window manager keeps minimized windows (see
  // CanMinimizeToDesktop); there is one by default.
  void SetWindowManagerPresent(bool present);
  // A click on the window's tray icon; nothing when it has none.
  void ClickTrayIcon(HWND hwnd, TMouseButton button = TMouseButton::Left, bool doubleClick = false);

  // --- What the screen shows ---
  bool HasWindow(HWND hwnd) const;
  bool IsShown(HWND hwnd) const;
  // Minimized to the task bar (and not shown).
  bool IsIconified(HWND hwnd) const;
  TRect NativeBounds(HWND hwnd) const;
  std::optional<TRegion> NativeShape(HWND hwnd) const;
  uint8_t NativeAlpha(HWND hwnd) const;
  std::string NativeTitle(HWND hwnd) const;
  // The window that was last given the desktop's keyboard focus (null when
  // it is gone).
  HWND NativeFocus() const;
  // The icon the window last handed over (empty when none).
  TBitmap NativeIcon(HWND hwnd) const;
  TNativeWindowInfo NativeInfo(HWND hwnd) const;
  // Whether the window has an icon in the tray, and its picture.
  bool HasTrayIcon(HWND hwnd) const;
  TBitmap TrayIconImage(HWND hwnd) const;
  // The window's pixels as last presented (window coordinates).
  TBitmap WindowPixels(HWND hwnd) const;
  TColor WindowPixel(HWND hwnd, int x, int y) const;
  // The whole primary screen: the desktop colour, then every shown window
  // from the bottom up, cut to its shape.
  TBitmap Screenshot() const;
  TColor ScreenPixel(int x, int y) const;
  int CursorShape() const;
  bool PointerGrabbed() const;
  int Beeps() const;
  int PresentCount() const;

  // --- TDisplay ---
  TClock& Clock() override { return FClock; }
  std::vector<TMonitor> Monitors() override;
  std::pair<int, int> SystemVersion() override;
  void CreateNativeWindow(HWND hwnd, const TNativeWindowInfo& info) override;
  void DestroyNativeWindow(HWND hwnd) override;
  void SetNativeBounds(HWND hwnd, const TRect& bounds) override;
  void SetNativeTitle(HWND hwnd, const std::string& title) override;
  void ShowNativeWindow(HWND hwnd, bool show, bool activate) override;
  void MinimizeNativeWindow(HWND hwnd) override;
  bool CanMinimizeToDesktop() override;
  void SetNativeAttributes(HWND hwnd, bool topMost, bool toolWindow) override;
  void RaiseNativeWindow(HWND hwnd) override;
  void FocusNativeWindow(HWND hwnd) override;
  void SetNativeShape(HWND hwnd, const std::optional<TRegion>& shape) override;
  void SetNativeAlpha(HWND hwnd, uint8_t alpha) override;
  void SetNativeIcon(HWND hwnd, const TBitmap& image, const std::vector<bool>& transparent) override;
  bool ShowTrayIcon(HWND hwnd, const TBitmap& image, const std::vector<bool>& transparent) override;
  void HideTrayIcon(HWND hwnd) override;
  void Present(HWND hwnd, const TBitmap& backBuffer, const TRegion& changed) override;
  void SetCursorShape(int cursorId) override;
  void SetPointerGrab(bool grab) override;
  TPoint PointerPosition() override;
  void WarpPointer(TPoint screenPoint) override;
  void SetClipboardText(const std::string& text) override;
  std::string ClipboardText() override;
  void Beep() override;

private:
  struct TScreenWindow {
    TNativeWindowInfo Info;
    bool Shown = false;
    bool Iconified = false;
    std::optional<TRegion> Shape;
    uint8_t Alpha = 255;
    TBitmap Pixels;
    TBitmap Icon;
  };

  const TScreenWindow* FindWindow(HWND hwnd) const;

  mutable std::mutex FLock;
  TVirtualClock FClock;
  std::vector<TMonitor> FMonitors;
  std::pair<int, int> FVersion{6, 1};
  std::map<HWND, TScreenWindow> FWindows;
  TColor FDesktopColor = RGB(0, 128, 128);
  int FCursor = IDC_ARROW;
  bool FGrab = false;
  HWND FNativeFocus = nullptr;
  TPoint FPointer;
  std::string FClipboard;
  int FBeeps = 0;
  bool FTrayPresent = false;
  bool FWindowManagerPresent = true;
  std::map<HWND, TBitmap> FTrayIcons;
  int FPresents = 0;
};
