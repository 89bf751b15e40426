#pragma once
// Input from the display into the window system.
//
// A display (SDL's event thread, or a test through the headless display)
// reports what the user did; the core finds the window it is for and queues
// it as input on that window's thread, where GetMessage turns it into mouse
// and keyboard messages (hit testing, activation, double clicks, enter and
// leave). All of these are thread-safe and never wait for a window's thread.

#include <string>

#include "gfx/Types.h"
#include "wm/Messages.h"

enum class TMouseButton { Left, Right, Middle };

namespace WmInput {

void MouseMove(TPoint screenPoint);
void MouseButton(TMouseButton button, bool down, TPoint screenPoint);
void MouseWheel(int delta, TPoint screenPoint);  // multiples of 120, positive away from the user
void Key(int virtualKey, bool down);
void Text(const std::string& text);  // Windows-1252 characters typed
// The program lost the keyboard to another application: the active window is
// deactivated; gaining it back reactivates the window that was active.
void ApplicationFocus(bool gained);
// The display moved or resized a top-level window itself (window manager);
// the core takes the new bounds when they differ from its own.
void NativeBoundsChanged(HWND hwnd, const TRect& bounds);
// The user asked to close a decorated window.
void NativeCloseRequest(HWND hwnd);
// The desktop minimized a window (its own controls or task bar), or brought a
// minimized one back: the window follows with SC_MINIMIZE or SC_RESTORE
// unless it is in that state already.
void NativeMinimized(HWND hwnd);
void NativeRestored(HWND hwnd);
// The user clicked the window's tray icon (see ShowTrayIcon in wm/Window.h).
void TrayIconClicked(HWND hwnd, TMouseButton button, bool doubleClick);
// The tray took the window's icon away by itself (it went away): the window
// hears it through its tray message with lParam = WM_DESTROY.
void TrayIconLost(HWND hwnd);

}  // namespace WmInput
