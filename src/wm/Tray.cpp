// Tray icons: the display shows them; the core remembers which message each
// window wants its clicks as, and turns the display's clicks into it.

#include <map>
#include <mutex>

#include "gfx/Bitmap.h"
#include "wm/Display.h"
#include "wm/Input.h"
#include "wm/Window.h"

namespace {

// Maps each window that has an icon shown to the message its clicks are posted as. Every read and
// write of the map happens under Lock.
struct TTrayState {
  std::mutex Lock;
  std::map<HWND, UINT> CallbackMessages;
};

TTrayState& Tray()
{
  static TTrayState state;
  return state;
}

}  // namespace

bool ShowTrayIcon(HWND hwnd, UINT callbackMessage, const TBitmap& image, const std::vector<bool>& transparent)
{
  TDisplay* display = GetDisplay();
  if (display == nullptr || !IsWindow(hwnd) || (GetWindowStyle(hwnd) & WS_CHILD) != 0)
    return false;
  {
    std::lock_guard<std::mutex> lock(Tray().Lock);
    // The entry is stored before the display is asked, so a click that arrives while the icon is
    // being shown already finds its message. It is removed again if the display refuses.
    Tray().CallbackMessages[hwnd] = callbackMessage;
  }
  if (display->ShowTrayIcon(hwnd, image, transparent))
    return true;
  std::lock_guard<std::mutex> lock(Tray().Lock);
  Tray().CallbackMessages.erase(hwnd);
  return false;
}

void HideTrayIcon(HWND hwnd)
{
  {
    std::lock_guard<std::mutex> lock(Tray().Lock);
    // When the window had no registered icon, erase returns 0 and the display is not asked at all.
    if (Tray().CallbackMessages.erase(hwnd) == 0)
      return;
  }
  if (TDisplay* display = GetDisplay())
    display->HideTrayIcon(hwnd);
}

namespace WmInput {

void TrayIconClicked(HWND hwnd, TMouseButton button, bool doubleClick)
{
  UINT message = 0;
  {
    std::lock_guard<std::mutex> lock(Tray().Lock);
    const auto it = Tray().CallbackMessages.find(hwnd);
    if (it == Tray().CallbackMessages.end())
      return;  // the icon was taken away before the click arrived
    message = it->second;
  }
  if (!IsWindow(hwnd))
    return;
  // lParam carries the mouse message: the button-up message for a single click, the double-click
  // message otherwise. A button outside the three cases leaves it at 0.
  LPARAM mouse = 0;
  switch (button) {
  case TMouseButton::Left: mouse = doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONUP; break;
  case TMouseButton::Right: mouse = doubleClick ? WM_RBUTTONDBLCLK : WM_RBUTTONUP; break;
  case TMouseButton::Middle: mouse = doubleClick ? WM_MBUTTONDBLCLK : WM_MBUTTONUP; break;
  }
  PostMessage(hwnd, message, 0, mouse);
}

void TrayIconLost(HWND hwnd)
{
  UINT message = 0;
  {
    std::lock_guard<std::mutex> lock(Tray().Lock);
    const auto it = Tray().CallbackMessages.find(hwnd);
    if (it == Tray().CallbackMessages.end())
      return;
    message = it->second;
    // Erasing the entry means the loss is posted only once, and later clicks for this window find
    // nothing and return early.
    Tray().CallbackMessages.erase(it);
  }
  if (IsWindow(hwnd))
    PostMessage(hwnd, message, 0, WM_DESTROY);
}

}  // namespace WmInput
