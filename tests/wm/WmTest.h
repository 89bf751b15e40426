/*
 * Tests derive from WmTest. SetUp points the window system at the fixture's headless Display,
 * stores the fixture in a static slot and registers two classes that share ClassProc, so each
 * message sent to their windows reaches the current fixture. ClassProc appends each message to
 * FLog under FLogLock, then calls the handler that Handle stored for that window. Log, Messages
 * and Sequence read copies of that log. TearDown undoes SetUp by clearing both the display and the
 * slot.
 */
#pragma once
// The fixture of the window-system tests: a headless display with a virtual
// clock, two window classes whose procedure logs every message and hands it
// to a per-window handler (or to DefWindowProc), and clean-up of whatever a
// test left behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "gfx/Canvas.h"
#include "wm/Window.h"
#include "wm/headless/HeadlessDisplay.h"

// One message as ClassProc received it; FLog keeps these in arrival order.
struct TLogged {
  HWND Window;
  UINT Message;
  WPARAM wParam;
  LPARAM lParam;
};

class WmTest : public ::testing::Test {
protected:
  using THandler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

  void SetUp() override
  {
    SetDisplay(&Display);
    Current() = this;
    RegisterClass({"TestWindow", CS_DBLCLKS, &ClassProc, IDC_ARROW, clWhite});
    RegisterClass({"PlainWindow", 0, &ClassProc, IDC_ARROW, clWhite});
  }

  void TearDown() override
  {
    ReleaseCapture();
    // Only top-level windows of the calling thread are destroyed here.
    for (HWND hwnd : EnumTopLevelWindows())
      if (GetWindowThreadId(hwnd) == GetCurrentThreadId())
        DestroyWindow(hwnd);
    TMsg msg;
    // Messages that the destruction left queued are drained so none reaches the next test.
    while (PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    // Any key whose GetKeyState has bit 0x8000 set, and each mouse button at a far-off point, is
    // released so no pressed state carries over; the messages this produces are drained
    // afterwards.
    for (int key = 1; key < 256; ++key)
      if (GetKeyState(key) & 0x8000)
        WmInput::Key(key, false);
    for (auto button : {TMouseButton::Left, TMouseButton::Right, TMouseButton::Middle})
      WmInput::MouseButton(button, false, {-1000, -1000});
    while (PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    SetDisplay(nullptr);
    Current() = nullptr;
  }

  // ClassProc is a plain function with no fixture pointer, so it reads this slot; while it is
  // null, messages go straight to DefWindowProc and are not logged.
  static WmTest*& Current()
  {
    static WmTest* current = nullptr;
    return current;
  }

  static LRESULT ClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
  {
    WmTest* test = Current();
    THandler handler;
    if (test) {
      // The lock covers only the log and the lookup. The handler is copied and called after the
      // lock is released, so a handler may call Handle or Log, or send messages that re-enter
      // ClassProc, without deadlocking on this non-recursive mutex.
      std::lock_guard<std::mutex> lock(test->FLogLock);
      test->FLog.push_back({hwnd, message, wParam, lParam});
      auto it = test->FHandlers.find(hwnd);
      if (it != test->FHandlers.end())
        handler = it->second;
    }
    // A handler that returns nullopt passes the message on to DefWindowProc; any value, even 0,
    // ends processing.
    if (handler)
      if (std::optional<LRESULT> result = handler(hwnd, message, wParam, lParam))
        return *result;
    return DefWindowProc(hwnd, message, wParam, lParam);
  }

  void Handle(HWND hwnd, THandler handler)
  {
    std::lock_guard<std::mutex> lock(FLogLock);
    // A second call for the same window replaces the earlier handler.
    FHandlers[hwnd] = std::move(handler);
  }

  // A visible top-level window (a popup: no frame, client = window).
  HWND Top(TRect bounds, DWORD style = WS_POPUP | WS_VISIBLE, DWORD exStyle = 0,
           const std::string& className = "TestWindow", HWND owner = nullptr)
  {
    HWND hwnd = CreateWindowEx(exStyle, className, "top", style, bounds.Left, bounds.Top,
                               bounds.Width(), bounds.Height(), owner);
    EXPECT_NE(hwnd, nullptr);
    return hwnd;
  }

  HWND Child(HWND parent, TRect bounds, DWORD style = WS_CHILD | WS_VISIBLE,
             const std::string& className = "TestWindow")
  {
    HWND hwnd = CreateWindowEx(0, className, "child", style, bounds.Left, bounds.Top,
                               bounds.Width(), bounds.Height(), parent);
    EXPECT_NE(hwnd, nullptr);
    return hwnd;
  }

  // Paints the client of hwnd in one colour on WM_PAINT.
  void PaintWith(HWND hwnd, TColor color, int* paints = nullptr)
  {
    // Messages other than WM_PAINT fall through; paints, when given, counts each handled WM_PAINT.
    Handle(hwnd, [color, paints](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m != WM_PAINT)
        return std::nullopt;
      TPaintDC dc(h);
      dc.Canvas().Brush().Color = color;
      dc.Canvas().FillRect(GetClientRect(h));
      if (paints)
        ++*paints;
      return 0;
    });
  }

  void Pump() { ProcessPendingMessages(); }

  void ClearLog()
  {
    std::lock_guard<std::mutex> lock(FLogLock);
    FLog.clear();
  }

  std::vector<TLogged> Log()
  {
    std::lock_guard<std::mutex> lock(FLogLock);
    return FLog;
  }

  // The logged messages of one window (null: all windows) that are in `only`.
  std::vector<UINT> Messages(HWND hwnd, std::vector<UINT> only = {})
  {
    std::vector<UINT> result;
    // Log returns a copy, so filtering runs without the lock; Messages(nullptr, {WM_PAINT}) lists
    // every logged WM_PAINT of all windows.
    for (const TLogged& entry : Log())
      if ((!hwnd || entry.Window == hwnd) &&
          (only.empty() || std::find(only.begin(), only.end(), entry.Message) != only.end()))
        result.push_back(entry.Message);
    return result;
  }

  // Messages (window, number) of several windows in the order they came.
  std::vector<std::pair<HWND, UINT>> Sequence(std::vector<UINT> only)
  {
    std::vector<std::pair<HWND, UINT>> result;
    // Unlike Messages, an empty only here yields an empty result.
    for (const TLogged& entry : Log())
      if (std::find(only.begin(), only.end(), entry.Message) != only.end())
        result.push_back({entry.Window, entry.Message});
    return result;
  }

  THeadlessDisplay Display;

private:
  std::mutex FLogLock;
  std::vector<TLogged> FLog;
  std::map<HWND, THandler> FHandlers;
};
