#pragma once
// Tray icons on X11, for the SDL display's thread.
//
// The desktop's notification area follows the freedesktop system tray
// protocol: the tray owns the selection _NET_SYSTEM_TRAY_S<screen>, and a
// program docks an icon by creating a small window of its own and sending
// the tray's owner the client message _NET_SYSTEM_TRAY_OPCODE with
// SYSTEM_TRAY_REQUEST_DOCK and that window. The tray reparents and maps it
// (XEMBED); the program paints it and reads the clicks on it. Destroying
// the window takes the icon out of the tray.
//
// The icon windows are plain X windows on SDL's connection: SDL reads their
// events with its own and hands them to the display's event filter, where
// Translate takes them before anything else sees them.

#include <map>
#include <string>
#include <vector>

#include "gfx/Bitmap.h"
#include "wm/Input.h"
#include "wm/Messages.h"

struct _XDisplay;
union _XEvent;

class TSdlTrayIcons {
public:
  ~TSdlTrayIcons();
  // Docks an icon for the window, or replaces the picture of the one it has.
  // False when no tray owns the selection of the screen: nothing is made.
  bool Show(_XDisplay* display, HWND hwnd, const std::string& title, const TBitmap& image,
            const std::vector<bool>& transparent);
  void Hide(HWND hwnd);
  void HideAll();
  // Paints and reads the clicks of our icon windows; false for other events.
  bool Translate(const _XEvent& event);
  // An icon whose tray went away is destroyed by the server with the tray's
  // window, or put back on the root window; either way it is dropped here
  // and its window told, so the program is not left hidden with no icon.
  // Hands the clicks read so far to the window system (never from the filter).
  void Deliver();

  // The side of an icon window as it is created; the tray may size it.
  static constexpr int IconSize = 22;

private:
  struct TIcon {
    _XDisplay* Display = nullptr;
    unsigned long Window = 0;
    TBitmap Image;
    std::vector<bool> Transparent;
    unsigned long LastPressTime = 0;
    unsigned LastPressButton = 0;
  };
  struct TClick {
    HWND Hwnd;
    TMouseButton Button;
    bool Double;
    bool Lost = false;  // the tray dropped the icon
  };
  void Paint(const TIcon& icon);

  std::map<HWND, TIcon> FIcons;
  std::vector<TClick> FPending;
};
