/*
 * Checks timers on the simulated Display clock: a tick is due after its interval, late ticks
 * coalesce, resetting restarts, ids stay apart, thread timers work, destroying a window ends its
 * timers, and the caret blinks every 500 ms. CountTimers drains and dispatches the whole queue
 * between clock steps, so each check starts from an empty queue.
 */
#include "WmTest.h"

using Timers = WmTest;

namespace {

// Counts only WM_TIMER for this window and id but dispatches everything, leaving the queue empty.
int CountTimers(HWND hwnd, uintptr_t id)
{
  int ticks = 0;
  TMsg msg;
  while (PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_TIMER && msg.hwnd == hwnd && msg.wParam == id)
      ++ticks;
    DispatchMessage(msg);
  }
  return ticks;
}

}  // namespace

TEST_F(Timers, TicksAreDueAfterTheIntervalAndCoalesce)
{
  HWND hwnd = Top(Bounds(0, 0, 20, 20));
  Pump();
  SetTimer(hwnd, 3, 100);
  Display.Advance(99);
  EXPECT_EQ(CountTimers(hwnd, 3), 0);
  Display.Advance(1);
  EXPECT_EQ(CountTimers(hwnd, 3), 1);
  Display.Advance(350);  // three intervals late: still one tick
  EXPECT_EQ(CountTimers(hwnd, 3), 1);
  // The next is due one interval after that tick was taken.
  Display.Advance(99);
  EXPECT_EQ(CountTimers(hwnd, 3), 0);
  Display.Advance(1);
  EXPECT_EQ(CountTimers(hwnd, 3), 1);
}

TEST_F(Timers, SettingARunningTimerRestartsItAndKillStopsIt)
{
  HWND hwnd = Top(Bounds(0, 0, 20, 20));
  Pump();
  SetTimer(hwnd, 1, 50);
  Display.Advance(40);
  // Resetting at 40 ms restarts the count: at 80 ms only 40 have passed since the reset, at 90 ms
  // the full 50.
  SetTimer(hwnd, 1, 50);
  Display.Advance(40);
  EXPECT_EQ(CountTimers(hwnd, 1), 0);
  Display.Advance(10);
  EXPECT_EQ(CountTimers(hwnd, 1), 1);
  EXPECT_TRUE(KillTimer(hwnd, 1));
  // Killing a timer that is already gone returns false.
  EXPECT_FALSE(KillTimer(hwnd, 1));
  Display.Advance(500);
  EXPECT_EQ(CountTimers(hwnd, 1), 0);
}

TEST_F(Timers, TimersOfOneWindowAreKeptApartByIdAndZeroMeansOneMillisecond)
{
  HWND hwnd = Top(Bounds(0, 0, 20, 20));
  Pump();
  SetTimer(hwnd, 1, 0);
  SetTimer(hwnd, 2, 30);
  Display.Advance(1);
  EXPECT_EQ(CountTimers(hwnd, 1), 1);
  Display.Advance(29);
  EXPECT_EQ(CountTimers(hwnd, 2), 1);
  // A thread timer has no window; it is named by the nonzero id SetTimer returns.
  uintptr_t threadTimer = SetTimer(nullptr, 0, 5);
  EXPECT_NE(threadTimer, 0u);
  Display.Advance(5);
  EXPECT_EQ(CountTimers(nullptr, threadTimer), 1);
  EXPECT_TRUE(KillTimer(nullptr, threadTimer));
}

TEST_F(Timers, DestroyingTheWindowEndsItsTimers)
{
  HWND hwnd = Top(Bounds(0, 0, 20, 20));
  SetTimer(hwnd, 1, 10);
  DestroyWindow(hwnd);
  Display.Advance(100);
  TMsg msg;
  EXPECT_FALSE(PeekMessage(msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST_F(Timers, TheCaretBlinksOnTheClock)
{
  HWND hwnd = Top(Bounds(0, 0, 40, 40));
  Pump();
  ASSERT_TRUE(CreateCaret(hwnd, 2, 10));
  EXPECT_FALSE(IsCaretShown());
  ShowCaret(hwnd);
  EXPECT_TRUE(IsCaretShown());
  TColor under = GetBackBuffer(hwnd)->Pixel(0, 0);
  EXPECT_EQ(under, RGB(0, 0, 0));  // inverted white
  // 500 ms later the caret is off and the pixel is white again; after another 500 it is back on.
  Display.Advance(500);
  Pump();
  EXPECT_FALSE(IsCaretShown());
  EXPECT_EQ(GetBackBuffer(hwnd)->Pixel(0, 0), clWhite);
  Display.Advance(500);
  Pump();
  EXPECT_TRUE(IsCaretShown());
  HideCaret(hwnd);
  EXPECT_FALSE(IsCaretShown());
  EXPECT_TRUE(DestroyCaret());
}
