// The default handling of messages, which every window procedure ends in.

#include <algorithm>
#include <cstring>

#include "gfx/Canvas.h"
#include "wm/Display.h"
#include "wm/WindowSystem.h"

namespace wm {
namespace {

// Relies on the sizing hit codes being contiguous from HTLEFT to HTBOTTOMRIGHT.
bool IsSizingCode(int hit) { return hit >= HTLEFT && hit <= HTBOTTOMRIGHT; }

int SizingCursor(int hit)
{
  switch (hit) {
  case HTLEFT:
  case HTRIGHT: return IDC_SIZEWE;
  case HTTOP:
  case HTBOTTOM: return IDC_SIZENS;
  case HTTOPLEFT:
  case HTBOTTOMRIGHT: return IDC_SIZENWSE;
  // HTTOPRIGHT and HTBOTTOMLEFT fall here.
  default: return IDC_SIZENESW;
  }
}

// Hit test of a window without a frame of its own: the client, else the
// border of a sizeable window, else the caption strip above the client.
int DefaultHitTest(HWND hwnd, TPoint screen)
{
  TRect window = GetWindowRect(hwnd);
  if (!window.Contains(screen))
    return HTNOWHERE;
  TRect client = GetClientRectInWindow(hwnd).Offset(window.Left, window.Top);
  if (client.Contains(screen))
    return HTCLIENT;
  DWORD style = GetWindowStyle(hwnd);
  if ((style & WS_THICKFRAME) && !(style & WS_MAXIMIZE)) {
    // Border width is the smaller gap between client and window edges, at least 1: window 100..300
    // with client 104..296 gives 4, so x 102 counts as the left border.
    int border = std::max(1, std::min(client.Left - window.Left, window.Right - client.Right));
    bool left = screen.X < window.Left + border;
    bool right = screen.X >= window.Right - border;
    bool top = screen.Y < window.Top + border;
    bool bottom = screen.Y >= window.Bottom - border;
    // Corners are tested before edges so a point in both strips gets the diagonal code.
    if (top && left) return HTTOPLEFT;
    if (top && right) return HTTOPRIGHT;
    if (bottom && left) return HTBOTTOMLEFT;
    if (bottom && right) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
  }
  // A caption needs all WS_CAPTION bits and a point above the client; any other frame point is
  // HTBORDER.
  if ((style & WS_CAPTION) == WS_CAPTION && screen.Y < client.Top)
    return HTCAPTION;
  return HTBORDER;
}

}  // namespace
}  // namespace wm

using namespace wm;

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message) {
  case WM_NCCREATE:
    return 1;
  case WM_NCCALCSIZE:
    return 0;  // client = window
  case WM_NCHITTEST:
    return DefaultHitTest(hwnd, PointFromLParam(lParam));
  case WM_NCACTIVATE:
    return 1;
  case WM_ACTIVATE:
    // Focus is set only for activation, not for a minimized window, and only while the window is
    // still active, since the message may arrive late from another thread.
    if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam) && GetActiveWindow() == hwnd)
      SetFocus(hwnd);
    return 0;
  case WM_MOUSEACTIVATE: {
    HWND parent = (GetWindowStyle(hwnd) & WS_CHILD) ? GetParent(hwnd) : nullptr;
    if (parent) {
      // The parent answers first; a nonzero answer wins, otherwise WS_EX_NOACTIVATE decides.
      LRESULT answer = SendMessage(parent, WM_MOUSEACTIVATE, wParam, lParam);
      if (answer)
        return answer;
    }
    return (GetWindowExStyle(hwnd) & WS_EX_NOACTIVATE) ? MA_NOACTIVATE : MA_ACTIVATE;
  }
  case WM_SETCURSOR: {
    HWND parent = (GetWindowStyle(hwnd) & WS_CHILD) ? GetParent(hwnd) : nullptr;
    if (parent && SendMessage(parent, WM_SETCURSOR, wParam, lParam))
      return 1;
    // The hit code is in the low word of lParam; going through int16_t keeps negative codes
    // negative.
    int hit = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam)));
    if (hit == HTCLIENT) {
      // The cursor of the class of the window under the pointer (wParam),
      // whichever window up the chain handles this.
      int cursor = IDC_ARROW;
      {
        std::lock_guard<std::mutex> lock(State().Lock);
        TWindow* window = FindLocked(reinterpret_cast<HWND>(wParam));
        if (!window)
          window = FindLocked(hwnd);
        if (window)
          cursor = window->Class->Cursor;
      }
      // A class with no cursor sets none and reports the message unhandled.
      if (cursor) {
        ::SetCursor(cursor);
        return 1;
      }
      return 0;
    }
    if (IsSizingCode(hit) && (GetWindowStyle(hwnd) & WS_THICKFRAME)) {
      ::SetCursor(SizingCursor(hit));
      return 1;
    }
    ::SetCursor(IDC_ARROW);
    return 0;
  }
  case WM_NCLBUTTONDOWN: {
    int hit = static_cast<int>(wParam);
    if (hit == HTCAPTION || IsSizingCode(hit))
      RunSizeMoveLoop(hwnd, hit, PointFromLParam(lParam));
    return 0;
  }
  case WM_NCLBUTTONDBLCLK:
    if (static_cast<int>(wParam) == HTCAPTION && (GetWindowStyle(hwnd) & WS_MAXIMIZEBOX) &&
        (GetWindowStyle(hwnd) & WS_THICKFRAME))
      SendMessage(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
    return 0;
  case WM_SYSCOMMAND:
    // SC_ codes are compared with their low four bits masked off.
    switch (wParam & 0xFFF0) {
    case SC_CLOSE: SendMessage(hwnd, WM_CLOSE); break;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    default: break;
    }
    return 0;
  case WM_SYSKEYDOWN:
    // Bit 29 of lParam marks Alt held; the close is posted to the top-level window, so it runs
    // after the current message. GetKeyState is negative while Shift is down.
    if (static_cast<int>(wParam) == VK_F4 && (lParam & (1 << 29)))
      PostMessage(GetAncestorRoot(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
    else if (static_cast<int>(wParam) == VK_F10 && GetKeyState(VK_SHIFT) < 0)
      SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
    return 0;
  case WM_KEYDOWN:
    if (static_cast<int>(wParam) == VK_APPS)
      SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
    return 0;
  case WM_RBUTTONUP: {
    // A right click asks for the context menu at the pointer (screen
    // coordinates), unless the button was let go outside the client.
    TPoint point = PointFromLParam(lParam);
    // lParam holds client coordinates; WM_CONTEXTMENU gets them as screen coordinates.
    if (GetClientRect(hwnd).Contains(point))
      SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd),
                  PointToLParam(ClientToScreen(hwnd, point)));
    return 0;
  }
  case WM_CONTEXTMENU: {
    // Unhandled, the request goes up to the parent; lParam -1 means it came
    // from the keyboard.
    HWND parent = (GetWindowStyle(hwnd) & WS_CHILD) ? GetParent(hwnd) : nullptr;
    return parent ? SendMessage(parent, WM_CONTEXTMENU, wParam, lParam) : 0;
  }
  case WM_SYSKEYUP:
    if (static_cast<int>(wParam) == VK_MENU && (lParam & (1 << 24)))
      SendMessage(GetAncestorRoot(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
    return 0;
  case WM_CLOSE:
    DestroyWindow(hwnd);
    return 0;
  case WM_CANCELMODE:
    if (GetCapture() == hwnd)
      ReleaseCapture();
    return 0;
  case WM_SETTEXT: {
    // A null lParam sets empty text; a top-level window also updates its native title.
    std::string text = lParam ? reinterpret_cast<const char*>(lParam) : "";
    std::lock_guard<std::mutex> lock(State().Lock);
    TWindow* window = FindLocked(hwnd);
    if (!window)
      return 0;
    window->Text = text;
    if (window->IsTopLevel() && State().Display)
      State().Display->SetNativeTitle(hwnd, text);
    return 1;
  }
  case WM_GETTEXT: {
    std::string text = GetWindowText(hwnd);
    // wParam is the buffer size including the terminator: text "Hello" with wParam 4 copies "Hel"
    // and returns 3. A zero size or null buffer returns 0.
    if (wParam == 0 || !lParam)
      return 0;
    size_t count = std::min<size_t>(text.size(), wParam - 1);
    char* buffer = reinterpret_cast<char*>(lParam);
    std::memcpy(buffer, text.data(), count);
    buffer[count] = 0;
    return static_cast<LRESULT>(count);
  }
  case WM_GETTEXTLENGTH:
    return static_cast<LRESULT>(GetWindowText(hwnd).size());
  case WM_WINDOWPOSCHANGING: {
    auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
    DWORD style = GetWindowStyle(hwnd);
    TRect current = GetWindowBounds(hwnd);
    bool resizing = pos->cx != current.Width() || pos->cy != current.Height();
    // Limits apply only to a real resize of a sizeable top-level window that is neither maximized
    // nor minimized; defaults come from the work area and system metrics, and the window may
    // change them through WM_GETMINMAXINFO.
    if (!(pos->flags & SWP_NOSIZE) && resizing && !(style & WS_CHILD) && (style & WS_THICKFRAME) &&
        !(style & (WS_MAXIMIZE | WS_MINIMIZE))) {
      MINMAXINFO info;
      TRect work = GetWorkArea();
      info.ptMaxSize = {work.Width(), work.Height()};
      info.ptMaxPosition = {work.Left, work.Top};
      info.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
      info.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
      SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
      // The upper bound is raised to the minimum so std::clamp gets an ordered range: minimum 100,
      // maximum 80, cx 50 gives 100.
      pos->cx = std::clamp(pos->cx, info.ptMinTrackSize.X, std::max(info.ptMinTrackSize.X, info.ptMaxTrackSize.X));
      pos->cy = std::clamp(pos->cy, info.ptMinTrackSize.Y, std::max(info.ptMinTrackSize.Y, info.ptMaxTrackSize.Y));
    }
    return 0;
  }
  case WM_WINDOWPOSCHANGED: {
    auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
    TRect inWindow = GetClientRectInWindow(hwnd);
    if (!(pos->flags & SWP_NOCLIENTMOVE))
      SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(pos->x + inWindow.Left, pos->y + inWindow.Top));
    if (!(pos->flags & SWP_NOCLIENTSIZE)) {
      DWORD style = GetWindowStyle(hwnd);
      // The WM_SIZE kind comes from the window's current style.
      WPARAM kind = (style & WS_MINIMIZE) ? SIZE_MINIMIZED : (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
      SendMessage(hwnd, WM_SIZE, kind, MAKELPARAM(inWindow.Width(), inWindow.Height()));
    }
    return 0;
  }
  case WM_PAINT: {
    // The paint context is made and dropped at once, with nothing drawn.
    TPaintDC paint(hwnd);
    return 0;
  }
  case WM_ERASEBKGND: {
    TColor background = clNone;
    {
      std::lock_guard<std::mutex> lock(State().Lock);
      if (TWindow* window = FindLocked(hwnd))
        background = window->Class->Background;
    }
    // Without a class background or a canvas (passed in wParam) nothing is erased and 0 is
    // returned.
    if (background == clNone || !wParam)
      return 0;
    TCanvas& canvas = *reinterpret_cast<TCanvas*>(wParam);
    canvas.Brush().Color = background;
    canvas.FillRect(GetClientRect(hwnd));
    return 1;
  }
  case WM_MOUSEWHEEL: {
    HWND parent = (GetWindowStyle(hwnd) & WS_CHILD) ? GetParent(hwnd) : nullptr;
    // Unhandled wheel turns bubble up to the parent.
    return parent ? SendMessage(parent, WM_MOUSEWHEEL, wParam, lParam) : 0;
  }
  case WM_NATIVEBOUNDS:
    // wParam packs the signed position and lParam the width and height; the z-order and activation
    // are left alone.
    SetWindowPos(hwnd, nullptr, GET_X_LPARAM(static_cast<LPARAM>(wParam)),
                 GET_Y_LPARAM(static_cast<LPARAM>(wParam)), LOWORD(lParam), HIWORD(lParam),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
  default:
    return 0;
  }
}
