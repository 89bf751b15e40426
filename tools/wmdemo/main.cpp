// wmdemo: the window system on a real display.
//
// A framed window (our own caption and borders, drawn in the non-client area)
// with its top-right corner cut away by the window shape; a child window that
// paints a bar moving on a timer; a popup that a click in the client opens
// and any other click closes. Drag the caption to move, the borders to size;
// Esc during a drag puts the window back; closing the window ends the program.
//
// Usage: wmdemo [x y]   (the frame's top-left corner, default 100 100)

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/Exception.h"
#include "gfx/Canvas.h"
#include "wm/Window.h"
#include "wm/sdl/SdlDisplay.h"

namespace {

// Border is both the inset of the client area and the width of the sizing bands in hit testing.
// CaptionHeight is measured from the window's top edge, so the caption strip covers the rows from
// Border to CaptionHeight.
constexpr int Border = 4;
constexpr int CaptionHeight = 24;
constexpr int Corner = 20;  // the cut-away corner, in pixels
constexpr TColor CaptionColor = RGB(0, 0, 128);
constexpr TColor BorderColor = RGB(64, 64, 160);
constexpr TColor ClientColor = RGB(212, 208, 200);
constexpr TColor BarColor = RGB(0, 160, 0);

// These are assigned in main after the frame exists, so the frame procedure tests them before use.
HWND GPopup = nullptr;
HWND GPanel = nullptr;
// The bar's left edge in panel client coordinates, advanced by WM_TIMER and read by WM_PAINT.
int GBarPosition = 0;

// The shape: the whole window without a staircase in the top-right corner.
TRegion FrameShape(int width, int height)
{
  // Row r loses the pixels from width - Corner + r up to width. With width 400, row 0 loses
  // 380..399 and row 19 loses only 399, which leaves a diagonal cut.
  TRegion shape(TRect{0, 0, width, height});
  for (int row = 0; row < Corner; ++row)
    shape = shape.Subtract(TRegion(TRect{width - Corner + row, row, width, row + 1}));
  return shape;
}

LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message) {
  case WM_NCCALCSIZE: {
    // The client is inset by Border on three sides and CaptionHeight at the top, so a 400 x 300
    // window has a 392 x 272 client.
    TRect& r = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0];
    r = {r.Left + Border, r.Top + CaptionHeight, r.Right - Border, r.Bottom - Border};
    return 0;
  }
  case WM_NCHITTEST: {
    TRect w = GetWindowRect(hwnd);
    TPoint p = PointFromLParam(lParam);
    // Hit tests use screen coordinates against the window rectangle. Corners are tested before
    // single sides, so a point 2 px from both the left and the top edge gives HTTOPLEFT.
    bool left = p.X < w.Left + Border, right = p.X >= w.Right - Border;
    bool top = p.Y < w.Top + Border, bottom = p.Y >= w.Bottom - Border;
    if (top && left) return HTTOPLEFT;
    if (top && right) return HTTOPRIGHT;
    if (bottom && left) return HTBOTTOMLEFT;
    if (bottom && right) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
    // The top band has already been handled here, so the caption is only the rows below the top
    // border.
    if (p.Y < w.Top + CaptionHeight) return HTCAPTION;
    return HTCLIENT;
  }
  case WM_GETMINMAXINFO: {
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    info->ptMinTrackSize = {200, 150};
    return 0;
  }
  case WM_NCPAINT: {
    // A window DC has its origin at the window's top-left corner, so w supplies only the width and
    // height. The border colour fills everything, and the caption is painted over it.
    TWindowDC dc(hwnd, TWindowDC::Window);
    TRect w = GetWindowRect(hwnd);
    TCanvas& canvas = dc.Canvas();
    canvas.Brush().Color = BorderColor;
    canvas.FillRect({0, 0, w.Width(), w.Height()});
    canvas.Brush().Color = CaptionColor;
    canvas.FillRect({Border, Border, w.Width() - Border, CaptionHeight});
    canvas.Font().SetColor(clWhite);
    canvas.SetTransparentText(true);
    canvas.TextOut(Border + 6, Border + 3, GetWindowText(hwnd));
    return 0;
  }
  case WM_SIZE: {
    TRect w = GetWindowRect(hwnd);
    // The shape depends on the size, so it is rebuilt on every resize to keep the cut at the new
    // top-right corner. The panel keeps 20 px on each side: a 392 px client gives 352, which
    // matches its size in main.
    SetWindowRgn(hwnd, FrameShape(w.Width(), w.Height()), true);
    if (GPanel)
      MoveWindow(GPanel, 20, 20, std::max(0, LOWORD(lParam) - 40), 60);
    return 0;
  }
  case WM_LBUTTONDOWN: {
    // A click while the popup is shown only hides it; the next click opens it again.
    if (GPopup && IsWindowVisible(GPopup)) {
      ShowWindow(GPopup, SW_HIDE);
      return 0;
    }
    // lParam is in client coordinates, but the popup is top-level and is placed in screen
    // coordinates.
    TPoint p = ClientToScreen(hwnd, PointFromLParam(lParam));
    SetWindowPos(GPopup, HWND_TOPMOST, p.X, p.Y, 160, 100, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    return 0;
  }
  case WM_ACTIVATE:
    // Breaking rather than returning lets the default procedure still handle activation.
    if (LOWORD(wParam) == WA_INACTIVE && GPopup)
      ShowWindow(GPopup, SW_HIDE);
    break;
  case WM_DESTROY:
    // GetMessage then returns false in main, which ends with msg.wParam as the exit code.
    PostQuitMessage(0);
    return 0;
  default:
    break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message) {
  case WM_TIMER:
    // Every 50 ms the bar moves 4 px and wraps at the panel's width: at width 352, 348 becomes 0.
    // max(1, ...) keeps the modulo away from zero when WM_SIZE has shrunk the panel to width 0.
    GBarPosition = (GBarPosition + 4) % std::max(1, GetClientRect(hwnd).Width());
    InvalidateRect(hwnd, std::nullopt, false);
    return 0;
  case WM_PAINT: {
    TPaintDC paint(hwnd);
    TRect client = GetClientRect(hwnd);
    TCanvas& canvas = paint.Canvas();
    canvas.Brush().Color = clWhite;
    canvas.FillRect(client);
    canvas.Brush().Color = BarColor;
    // The bar is 30 px wide and inset 10 px from the panel's top and bottom.
    canvas.FillRect({GBarPosition, 10, GBarPosition + 30, client.Bottom - 10});
    canvas.Brush().Color = clBlack;
    canvas.FrameRect(client);
    return 0;
  }
  default:
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

LRESULT PopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  // The popup class has no background colour, so its paint fills the whole client itself.
  if (message == WM_PAINT) {
    TPaintDC paint(hwnd);
    TRect client = GetClientRect(hwnd);
    paint.Canvas().Brush().Color = RGB(255, 255, 225);
    paint.Canvas().FillRect(client);
    paint.Canvas().Brush().Color = clBlack;
    paint.Canvas().FrameRect(client);
    paint.Canvas().SetTransparentText(true);
    paint.Canvas().TextOut(8, 8, "A popup: no activation");
    return 0;
  }
  // A click inside the popup closes it; clicks in the frame's client are handled by FrameProc.
  if (message == WM_LBUTTONDOWN) {
    ShowWindow(hwnd, SW_HIDE);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv)
{
  // The position changes only when both coordinates are given; atoi yields 0 for text that is not
  // a number.
  int x = argc > 2 ? std::atoi(argv[1]) : 100;
  int y = argc > 2 ? std::atoi(argv[2]) : 100;
  try {
    TSdlDisplay display;
    SetDisplay(&display);
    // The classes must be registered before CreateWindowEx refers to them by name.
    RegisterClass({"TDemoFrame", CS_DBLCLKS, FrameProc, IDC_ARROW, ClientColor});
    RegisterClass({"TDemoPanel", 0, PanelProc, IDC_HAND, clWhite});
    RegisterClass({"TDemoPopup", 0, PopupProc, IDC_ARROW, clNone});
    HWND frame = CreateWindowEx(WS_EX_APPWINDOW, "TDemoFrame", "Corvella window system",
                                WS_POPUP | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, x, y,
                                400, 300, nullptr);
    GPanel = CreateWindowEx(0, "TDemoPanel", "", WS_CHILD | WS_VISIBLE, 20, 20, 352, 60, frame);
    // Without WS_VISIBLE the popup starts hidden until the first click in the frame.
    GPopup = CreateWindowEx(WS_EX_NOACTIVATE | WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "TDemoPopup", "", WS_POPUP, 0,
                            0, 160, 100, frame);
    SetTimer(GPanel, 1, 50);
    ShowWindow(frame, SW_SHOW);
    std::printf("wmdemo: ready\n");
    std::fflush(stdout);
    TMsg msg;
    while (GetMessage(msg)) {
      TranslateMessage(msg);
      DispatchMessage(msg);
    }
    // The display is a local of this block, so the global pointer is cleared before the display is
    // destroyed.
    SetDisplay(nullptr);
    return static_cast<int>(msg.wParam);
  } catch (const Exception& error) {
    std::fprintf(stderr, "wmdemo: %s\n", error.Message().c_str());
    return 1;
  }
}
