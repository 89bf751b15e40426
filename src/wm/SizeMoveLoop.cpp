// The move and size loop that a press on the caption or a border starts.
//
// Every real window is borderless, so dragging is ours: the loop holds the
// capture, waits until the pointer has moved 4 px with the button held, then
// proposes a rect on every move (only the dragged edges move, clamped to the
// tracking sizes of WM_GETMINMAXINFO), lets WM_MOVING / WM_SIZING rewrite it
// and applies it at once. Release, Esc (which restores the start rect), loss
// of the capture or WM_CANCELMODE end it. Other messages keep flowing.

#include <algorithm>
#include <cstdlib>

#include "wm/WindowSystem.h"

namespace wm {
namespace {

constexpr int DragThreshold = 4;

struct TLoopMark {
  HWND Window;
  explicit TLoopMark(HWND hwnd) : Window(hwnd) { Set(1); }
  ~TLoopMark() { Set(-1); }
  void Set(int delta)
  {
    std::lock_guard<std::mutex> lock(State().Lock);
    if (TWindow* window = FindLocked(Window))
      window->SizeMoveLoop += delta;
  }
};

TRect Propose(const TRect& start, int hit, int dx, int dy, const MINMAXINFO& info)
{
  if (hit == HTCAPTION)
    return start.Offset(dx, dy);
  TRect r = start;
  int minW = info.ptMinTrackSize.X, maxW = std::max(minW, info.ptMaxTrackSize.X);
  int minH = info.ptMinTrackSize.Y, maxH = std::max(minH, info.ptMaxTrackSize.Y);
  bool left = hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
  bool right = hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT;
  bool top = hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT;
  bool bottom = hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT;
  if (left)
    r.Left = r.Right - std::clamp(start.Width() - dx, minW, maxW);
  if (right)
    r.Right = r.Left + std::clamp(start.Width() + dx, minW, maxW);
  if (top)
    r.Top = r.Bottom - std::clamp(start.Height() - dy, minH, maxH);
  if (bottom)
    r.Bottom = r.Top + std::clamp(start.Height() + dy, minH, maxH);
  return r;
}

std::mutex gHookLock;
std::function<void()> gSizeMoveLoopHook;

void RunSizeMoveLoopHook()
{
  std::function<void()> hook;
  {
    std::lock_guard<std::mutex> guard(gHookLock);
    hook = gSizeMoveLoopHook;
  }
  if (hook)
    hook();
}

}  // namespace
}  // namespace wm

using namespace wm;

void SetSizeMoveLoopHook(std::function<void()> hook)
{
  std::lock_guard<std::mutex> guard(gHookLock);
  gSizeMoveLoopHook = std::move(hook);
}

bool IsInSizeMoveLoop(HWND hwnd)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* window = FindLocked(hwnd);
  return window && window->SizeMoveLoop > 0;
}

bool RunSizeMoveLoop(HWND hwnd, int hit, TPoint screenPoint)
{
  DWORD style = GetWindowStyle(hwnd);
  bool sizing = hit >= HTLEFT && hit <= HTBOTTOMRIGHT;
  if (!IsWindow(hwnd) || (hit != HTCAPTION && !sizing))
    return false;
  if (sizing && (!(style & WS_THICKFRAME) || (style & WS_MAXIMIZE)))
    return false;
  SetActiveWindow(GetAncestorRoot(hwnd));  // refused by windows that take no activation
  if (!(GetKeyState(VK_LBUTTON) & 0x8000))
    return false;

  TLoopMark mark(hwnd);
  SetCapture(hwnd);
  TRect start = GetWindowBounds(hwnd);
  MINMAXINFO info;
  bool started = false;
  bool quit = false;
  int quitCode = 0;
  TMsg msg;
  while (IsWindow(hwnd) && GetCapture() == hwnd) {
    RunSizeMoveLoopHook();
    if (!GetMessage(msg)) {
      quit = true;
      quitCode = static_cast<int>(msg.wParam);
      break;
    }
    bool mouse = msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST;
    bool nonClientMouse = msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK;
    bool key = msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST;
    if (msg.message == WM_MOUSEMOVE) {
      int dx = msg.pt.X - screenPoint.X;
      int dy = msg.pt.Y - screenPoint.Y;
      if (!started) {
        if (std::max(std::abs(dx), std::abs(dy)) < DragThreshold)
          continue;
        started = true;
        TRect work = GetWorkArea();
        info.ptMaxSize = {work.Width(), work.Height()};
        info.ptMaxPosition = {work.Left, work.Top};
        info.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
        info.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
        SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        SendMessage(hwnd, WM_ENTERSIZEMOVE);
      }
      TRect proposed = Propose(start, hit, dx, dy, info);
      if (sizing)
        SendMessage(hwnd, WM_SIZING, static_cast<WPARAM>(hit - HTLEFT + WMSZ_LEFT),
                    reinterpret_cast<LPARAM>(&proposed));
      else
        SendMessage(hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&proposed));
      SetWindowPos(hwnd, nullptr, proposed.Left, proposed.Top, proposed.Width(), proposed.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
      continue;
    }
    if (msg.message == WM_LBUTTONUP)
      break;  // consumed: the release ends the loop
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
      if (started)
        SetWindowPos(hwnd, nullptr, start.Left, start.Top, start.Width(), start.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    }
    if (mouse || nonClientMouse || key)
      continue;  // other input waits for the loop to end
    TranslateMessage(msg);
    DispatchMessage(msg);
  }
  if (GetCapture() == hwnd)
    ReleaseCapture();
  if (started && IsWindow(hwnd))
    SendMessage(hwnd, WM_EXITSIZEMOVE);
  if (quit)
    PostQuitMessage(quitCode);
  return started;
}
