/*
 * Covers top-level behaviour: activation and focus order, clicks and application focus,
 * SetWindowPos clamping, bounds and minimize or restore coming from the native display, style
 * changes reaching it, metrics, main-window lookup, clipboard, layered alpha and modal loops.
 * Several tests run a dialog on a second thread while the test thread waits on a future, to check
 * that activation, painting, input and modal-loop setup do not depend on the waiting thread
 * answering. Those waits are bounded, so a deadlock shows as a failure rather than a hang.
 */
#include <atomic>
#include <future>
#include <thread>

#include "WmTest.h"

using Windows = WmTest;

TEST_F(Windows, ActivationDeactivatesTheOldWindowBeforeTheNewOneTakesFocus)
{
  HWND a = Top(Bounds(0, 0, 50, 50));
  HWND b = Top(Bounds(100, 0, 50, 50), WS_POPUP);
  Pump();
  ClearLog();
  // a is visible and active; b was created hidden, so showing it moves the activation.
  ShowWindow(b, SW_SHOW);
  using P = std::pair<HWND, UINT>;
  // a is told it is inactive before b hears it is active, and a loses the focus before b gets it.
  EXPECT_EQ(Sequence({WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS}),
            (std::vector<P>{{a, WM_NCACTIVATE}, {a, WM_ACTIVATE}, {b, WM_NCACTIVATE}, {b, WM_ACTIVATE},
                            {a, WM_KILLFOCUS}, {b, WM_SETFOCUS}}));
  for (const TLogged& e : Log()) {
    if (e.Message == WM_ACTIVATE) {
      EXPECT_EQ(LOWORD(e.wParam), e.Window == a ? WA_INACTIVE : WA_ACTIVE);
    }
  }
  EXPECT_EQ(EnumTopLevelWindows().front(), b);
}

TEST_F(Windows, AClickActivatesButPopupsTakeNoActivation)
{
  HWND a = Top(Bounds(0, 0, 50, 50));
  // b is created after the popup and ends up active; the popup never takes activation and, being
  // top-most, stays first in the z-order.
  HWND popup = Top(Bounds(200, 0, 50, 50), WS_POPUP | WS_VISIBLE, WS_EX_NOACTIVATE | WS_EX_TOPMOST);
  HWND b = Top(Bounds(100, 0, 50, 50));
  EXPECT_EQ(GetActiveWindow(), b);
  Pump();
  ClearLog();
  // Clicking a at (10,10) activates it with WA_CLICKACTIVE after exactly one WM_MOUSEACTIVATE.
  Display.Click({10, 10});
  Pump();
  EXPECT_EQ(GetActiveWindow(), a);
  for (const TLogged& e : Log()) {
    if (e.Message == WM_ACTIVATE && e.Window == a) {
      EXPECT_EQ(LOWORD(e.wParam), WA_CLICKACTIVE);
    }
  }
  EXPECT_EQ(Messages(a, {WM_MOUSEACTIVATE}).size(), 1u);
  // Clicking the no-activate popup delivers the press but leaves a active.
  Display.Click({210, 10});
  Pump();
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(Messages(popup, {WM_LBUTTONDOWN}).size(), 1u);
  EXPECT_EQ(EnumTopLevelWindows().front(), popup);  // top-most stays above
}

TEST_F(Windows, LosingTheApplicationFocusDeactivatesTheActiveWindow)
{
  HWND a = Top(Bounds(0, 0, 50, 50));
  Pump();
  ClearLog();
  // Losing application focus clears both the active and the foreground window; a hears it is
  // inactive and loses the focus; regaining it hands both back to a.
  Display.SetApplicationFocus(false);
  Pump();
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  EXPECT_EQ(Messages(a, {WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS}),
            (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS}));
  Display.SetApplicationFocus(true);
  Pump();
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), a);
}

TEST_F(Windows, SetWindowPosClampsToTheTrackingSizesAndReportsOnlyWhatChanged)
{
  HWND hwnd = Top(Bounds(0, 0, 200, 200), WS_POPUP | WS_VISIBLE | WS_THICKFRAME);
  Handle(hwnd, [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m == WM_GETMINMAXINFO) {
      reinterpret_cast<MINMAXINFO*>(l)->ptMinTrackSize = {150, 120};
      return 0;
    }
    return std::nullopt;
  });
  Pump();
  ClearLog();
  // Only the position changes, so no size or frame messages are sent.
  SetWindowPos(hwnd, nullptr, 10, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(Messages(hwnd, {WM_MOVE, WM_SIZE, WM_NCCALCSIZE}), (std::vector<UINT>{WM_MOVE}));
  ClearLog();
  // The requested width of 100 is raised to the 150 minimum, and the height of 300 is kept; the
  // position is unchanged, so WM_MOVE is absent.
  SetWindowPos(hwnd, nullptr, 0, 0, 100, 300, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(GetWindowRect(hwnd), Bounds(10, 0, 150, 300));
  EXPECT_EQ(Messages(hwnd, {WM_WINDOWPOSCHANGING, WM_GETMINMAXINFO, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
            (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_GETMINMAXINFO, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE}));
  for (const TLogged& e : Log()) {
    if (e.Message == WM_SIZE) {
      EXPECT_EQ(e.lParam, MAKELPARAM(150, 300));
    }
  }
}

TEST_F(Windows, BoundsTheWindowManagerSetsAreTakenUnlessTheyAreOurOwn)
{
  HWND hwnd = Top(Bounds(10, 10, 100, 100), WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  EXPECT_TRUE(Display.NativeInfo(hwnd).Decorated);
  Pump();
  ClearLog();
  WmInput::NativeBoundsChanged(hwnd, Bounds(10, 10, 100, 100));  // our own request echoed
  Pump();
  EXPECT_TRUE(Messages(hwnd, {WM_WINDOWPOSCHANGING}).empty());
  // Bounds that differ from ours are adopted as they are, with WM_MOVE and WM_SIZE.
  WmInput::NativeBoundsChanged(hwnd, Bounds(40, 50, 120, 90));
  Pump();
  EXPECT_EQ(GetWindowRect(hwnd), Bounds(40, 50, 120, 90));
  EXPECT_EQ(Messages(hwnd, {WM_MOVE, WM_SIZE}), (std::vector<UINT>{WM_MOVE, WM_SIZE}));
  // A native close request destroys the window once the queue is pumped.
  WmInput::NativeCloseRequest(hwnd);
  Pump();
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(Windows, MaximizeFillsTheWorkAreaAndRestoreReturns)
{
  HWND hwnd = Top(Bounds(30, 40, 200, 100));
  ASSERT_EQ(GetWorkArea(), Rect(0, 0, 1024, 738));
  ShowWindow(hwnd, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(hwnd));
  // Maximizing fills the 1024x738 work area, and a WM_SIZE with SIZE_MAXIMIZED appears in the log.
  EXPECT_EQ(GetWindowRect(hwnd), Rect(0, 0, 1024, 738));
  bool maximizedSize = false;
  for (const TLogged& e : Log())
    maximizedSize |= e.Message == WM_SIZE && e.wParam == SIZE_MAXIMIZED;
  EXPECT_TRUE(maximizedSize);
  ShowWindow(hwnd, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(hwnd));
  EXPECT_EQ(GetWindowRect(hwnd), Bounds(30, 40, 200, 100));
  // One 800x600 monitor whose work area starts 20 pixels down; the screen width metric follows
  // that monitor.
  Display.SetMonitors({{Rect(0, 0, 800, 600), Rect(0, 20, 800, 600)}});
  EXPECT_EQ(GetWorkArea(), Rect(0, 20, 800, 600));
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
}

TEST_F(Windows, MinimizeGoesToTheTaskBarAndComesBackFromIt)
{
  HWND hwnd = Top(Bounds(30, 40, 200, 100));
  ShowWindow(hwnd, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(hwnd));
  EXPECT_TRUE(Display.IsIconified(hwnd));
  EXPECT_FALSE(Display.IsShown(hwnd));
  // The user picks it on the task bar.
  WmInput::NativeRestored(hwnd);
  ProcessPendingMessages();
  EXPECT_FALSE(IsIconic(hwnd));
  EXPECT_TRUE(Display.IsShown(hwnd));
  EXPECT_FALSE(Display.IsIconified(hwnd));
  EXPECT_EQ(GetWindowRect(hwnd), Bounds(30, 40, 200, 100));
  // The desktop's own minimize reaches the window too, once.
  WmInput::NativeMinimized(hwnd);
  WmInput::NativeMinimized(hwnd);
  ProcessPendingMessages();
  EXPECT_TRUE(IsIconic(hwnd));
}

TEST_F(Windows, StayOnTopAndToolWindowChangesReachTheDisplay)
{
  HWND hwnd = Top(Bounds(0, 0, 10, 10));
  EXPECT_FALSE(Display.NativeInfo(hwnd).TopMost);
  SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_TRUE(Display.NativeInfo(hwnd).TopMost);
  SetWindowExStyle(hwnd, GetWindowExStyle(hwnd) | WS_EX_TOOLWINDOW);
  EXPECT_TRUE(Display.NativeInfo(hwnd).ToolWindow);
  // Clearing WS_EX_TOPMOST through the extended style undoes the earlier HWND_TOPMOST, so that
  // state is held in the style.
  SetWindowExStyle(hwnd, GetWindowExStyle(hwnd) & ~DWORD(WS_EX_TOPMOST | WS_EX_TOOLWINDOW));
  EXPECT_FALSE(Display.NativeInfo(hwnd).TopMost);
  EXPECT_FALSE(Display.NativeInfo(hwnd).ToolWindow);
}

TEST_F(Windows, FrameMetricsHaveTheClassicSizes)
{
  const std::pair<int, int> metrics[] = {{SM_CXSMICON, 16}, {SM_CYSMICON, 16}, {SM_CXSIZE, 18},
                                         {SM_CYSIZE, 18},   {SM_CXSMSIZE, 12}, {SM_CYSMSIZE, 12},
                                         {SM_CYCAPTION, 19}, {SM_CYSMCAPTION, 15}, {SM_CXFRAME, 4},
                                         {SM_CYFRAME, 4}};
  // Streaming the index into a failure names the metric that differs.
  for (const auto& [index, size] : metrics)
    EXPECT_EQ(GetSystemMetrics(index), size) << index;
}

TEST_F(Windows, TheWindowListFindsTheMainWindowAndReadsAnyWindow)
{
  HWND tool = Top(Bounds(0, 0, 10, 10), WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, "PlainWindow");
  HWND main = CreateWindowEx(0, "TestWindow", "Main", WS_POPUP, 0, 0, 10, 10, nullptr);
  HWND owned = Top(Bounds(0, 0, 10, 10), WS_POPUP | WS_VISIBLE, 0, "TestWindow", main);
  // The visible tool window and the visible owned window are both passed over, so there is no main
  // window until main is shown; SW_SHOWNA shows it without activating it.
  EXPECT_EQ(FindMainWindow(), nullptr);
  ShowWindow(main, SW_SHOWNA);
  EXPECT_EQ(FindMainWindow(), main);
  EXPECT_EQ(GetOwner(owned), main);
  EXPECT_EQ(GetClassName(tool), "PlainWindow");
  EXPECT_EQ(FindWindow("TestWindow", "Main"), main);
  SetWindowText(main, "Renamed");
  EXPECT_EQ(GetWindowText(main), "Renamed");
  EXPECT_EQ(Display.NativeTitle(main), "Renamed");
  DestroyWindow(main);  // owned windows go with their owner
  EXPECT_FALSE(IsWindow(owned));
}

TEST_F(Windows, ClipboardTextAndSystemVersionComeFromTheDisplay)
{
  // The text round-trips through the manager and appears unchanged on the display's clipboard.
  SetClipboardText("caf\xE9");
  EXPECT_EQ(GetClipboardText(), "caf\xE9");
  EXPECT_EQ(Display.ClipboardText(), "caf\xE9");
  // The version is read from the display, so changing it there is seen at once.
  EXPECT_EQ(GetSystemVersion(), std::make_pair(6, 1));
  Display.SetSystemVersion(5, 1);
  EXPECT_EQ(GetSystemVersion(), std::make_pair(5, 1));
}

TEST_F(Windows, LayeredWindowsTakeAConstantAlpha)
{
  HWND plain = Top(Bounds(0, 0, 10, 10));
  HWND layered = Top(Bounds(0, 0, 10, 10), WS_POPUP | WS_VISIBLE, WS_EX_LAYERED);
  // A constant alpha is accepted only on a window with WS_EX_LAYERED.
  EXPECT_FALSE(SetLayeredWindowAttributes(plain, 0, 100, LWA_ALPHA));
  EXPECT_TRUE(SetLayeredWindowAttributes(layered, 0, 100, LWA_ALPHA));
  EXPECT_EQ(GetWindowAlpha(layered), 100);
  EXPECT_EQ(Display.NativeAlpha(layered), 100);
  // Clearing the layered style makes it opaque again; setting it later
  // starts from full opacity.
  SetWindowExStyle(layered, 0);
  EXPECT_EQ(GetWindowAlpha(layered), 255);
  EXPECT_EQ(Display.NativeAlpha(layered), 255);
  SetWindowExStyle(layered, WS_EX_LAYERED);
  EXPECT_EQ(Display.NativeAlpha(layered), 255);
}

TEST_F(Windows, AModalLoopDisablesTheOthersAndKeepsTimersAndHandOversRunning)
{
  HWND main = Top(Bounds(0, 0, 100, 100));
  HWND dialog = CreateWindowEx(0, "TestWindow", "Dialog", WS_POPUP, 200, 0, 100, 100, main);
  int mainTicks = 0;
  bool handedOver = false;
  bool done = false;
  Handle(main, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_TIMER)
      ++mainTicks;
    if (m == WM_APP + 1)
      handedOver = true;
    return std::nullopt;
  });
  Handle(dialog, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_TIMER)
      done = mainTicks >= 3 && handedOver;
    return std::nullopt;
  });
  // main ticks every 20 ms and the dialog every 100 ms, so main gets several ticks before the
  // dialog's second.
  SetTimer(main, 1, 20);
  SetTimer(dialog, 1, 100);
  Pump();
  ClearLog();
  std::atomic<bool> stop{false};
  // The clock thread posts to main from outside, then moves simulated time forward in 10 ms steps
  // until the loop is over.
  std::thread clock([&] {
    // Another thread hands work over, then time passes.
    PostMessage(main, WM_APP + 1);
    while (!stop) {
      Display.Advance(10);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  bool mainEnabledInside = true;
  int dialogTicks = 0;
  // Installed last, this handler records whether main is disabled at the dialog's first tick and
  // clicks main; done needs two dialog ticks, three main ticks and the handed-over message, all of
  // which must be handled while the loop runs.
  Handle(dialog, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_TIMER && ++dialogTicks == 1) {
      mainEnabledInside = IsWindowEnabled(main);
      Display.Click({50, 50});  // swallowed: the main window is disabled
    }
    if (m == WM_TIMER)
      done = dialogTicks >= 2 && mainTicks >= 3 && handedOver;
    return std::nullopt;
  });
  RunModalLoop(dialog, [&] { return done; });
  stop = true;
  clock.join();
  EXPECT_FALSE(mainEnabledInside);
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_GE(mainTicks, 3);
  EXPECT_TRUE(handedOver);
  // main got exactly one WM_CANCELMODE, and the click on it while disabled was swallowed with at
  // least one beep; afterwards main is enabled and active again.
  EXPECT_EQ(Messages(main, {WM_CANCELMODE}).size(), 1u);
  EXPECT_TRUE(Messages(main, {WM_LBUTTONDOWN}).empty());
  EXPECT_GE(Display.Beeps(), 1);
  EXPECT_EQ(GetActiveWindow(), main);
}

TEST_F(Windows, ADialogOnASecondThreadShowsPaintsAndTakesInputWhileTheFirstIsBlocked)
{
  HWND main = Top(Bounds(0, 0, 100, 100));
  Pump();
  std::promise<HWND> shown;
  std::promise<TPoint> clicked;
  std::thread reporter([&] {
    // The dialog, owned by main, is created, shown, painted and pumped entirely on the reporter
    // thread.
    HWND dialog = CreateWindowEx(0, "PlainWindow", "Report", WS_POPUP, 300, 300, 120, 80, main);
    PaintWith(dialog, clRed);
    Handle(dialog, [&, inner = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>()](
                       HWND h, UINT m, WPARAM w, LPARAM l) mutable -> std::optional<LRESULT> {
      if (m == WM_PAINT) {
        TPaintDC dc(h);
        dc.Canvas().Brush().Color = clRed;
        dc.Canvas().FillRect(GetClientRect(h));
        return 0;
      }
      if (m == WM_LBUTTONDOWN) {
        clicked.set_value(PointFromLParam(l));
        PostQuitMessage(0);
      }
      (void)w;
      return std::nullopt;
    });
    ShowWindow(dialog, SW_SHOW);  // takes activation from the blocked thread's window
    UpdateWindow(dialog);
    shown.set_value(dialog);
    TMsg msg;
    while (GetMessage(msg))
      DispatchMessage(msg);
    DestroyWindow(dialog);
  });
  // This thread now blocks: it handles no message until the dialog is done.
  HWND dialog = shown.get_future().get();
  EXPECT_EQ(GetActiveWindow(), dialog);
  // Read right after shown was set, so UpdateWindow has already painted the dialog red.
  EXPECT_EQ(Display.WindowPixel(dialog, 10, 10), clRed);
  EXPECT_EQ(GetWindowText(dialog), "Report");
  // Screen (310,320) is client (10,20) of the dialog at (300,300); the press posts WM_QUIT and
  // ends the reporter's loop.
  Display.Click({310, 320});
  auto future = clicked.get_future();
  // A bounded wait, so a click that never arrives fails the test instead of hanging it.
  ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(future.get(), Point(10, 20));
  reporter.join();
  Pump();
  EXPECT_FALSE(IsWindow(dialog));
  // The main window heard of its deactivation once it looked at its queue
  // again, and is active again now that the dialog is gone.
  std::vector<TLogged> activations;
  for (const TLogged& e : Log())
    if (e.Window == main && e.Message == WM_NCACTIVATE)
      activations.push_back(e);
  // Three WM_NCACTIVATE for main: active at creation, inactive once it pumps after the dialog took
  // activation, and active again after the dialog is gone.
  ASSERT_EQ(activations.size(), 3u);
  EXPECT_EQ(activations[1].wParam, 0u);
  EXPECT_EQ(activations[2].wParam, 1u);
  EXPECT_EQ(GetActiveWindow(), main);
}

TEST_F(Windows, AModalLoopOnASecondThreadDoesNotWaitForTheBlockedThreadsActiveWindow)
{
  HWND main = Top(Bounds(0, 0, 100, 100));
  Pump();
  ASSERT_EQ(GetActiveWindow(), main);
  std::promise<bool> ended;
  std::thread reporter([&] {
    HWND dialog = CreateWindowEx(0, "PlainWindow", "Report", WS_POPUP, 300, 300, 120, 80, main);
    bool enabledInside = true;
    // The condition records whether main was disabled and ends the loop on its first check.
    RunModalLoop(dialog, [&] {
      enabledInside = IsWindowEnabled(main);
      return true;
    });
    DestroyWindow(dialog);
    ended.set_value(enabledInside);
  });
  // This thread handles nothing until the loop has ended: telling the main
  // window to cancel its modes must not wait for an answer.
  auto future = ended.get_future();
  const bool finished = future.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  EXPECT_TRUE(finished);
  // A loop that does wait is let go, so the test fails instead of hanging.
  while (future.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
    Pump();
  reporter.join();
  if (finished) {
    EXPECT_FALSE(future.get());
  }
  Pump();
  // The WM_CANCELMODE for main is seen once this thread pumps, exactly once, and main is enabled
  // again after the loop.
  EXPECT_EQ(Messages(main, {WM_CANCELMODE}).size(), 1u);
  EXPECT_TRUE(IsWindowEnabled(main));
}

TEST_F(Windows, ADialogOpenedByAClickTakesTheNextClickAndTheWindowBehindStaysBelow)
{
  // A button takes the mouse on its press (and the focus, as controls do)
  // and runs its click handler, which shows a dialog, before it lets go.
  HWND main = Top(Bounds(0, 0, 200, 200));
  HWND button = Child(main, Bounds(10, 10, 50, 20));
  HWND dialog = CreateWindowEx(0, "TestWindow", "Box", WS_POPUP, 300, 100, 100, 60, main);
  bool done = false;
  int buttonPressesInside = 0;
  int dialogPresses = 0;
  bool dialogOnTop = false;
  bool inside = false;
  Handle(button, [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_LBUTTONDOWN) {
      SetCapture(h);
      SetFocus(h);
      if (inside)
        ++buttonPressesInside;
    }
    if (m == WM_LBUTTONUP) {
      if (inside) {
        done = true;  // the dialog's click went astray: end the loop all the same
      } else {
        inside = true;
        // The posted WM_APP makes the dialog play the user's click once the modal loop pumps.
        PostMessage(dialog, WM_APP);
        RunModalLoop(dialog, [&] { return done; });
        inside = false;
      }
      // The capture may have been taken away during the loop, so it is released only if still
      // held.
      if (GetCapture() == h)
        ReleaseCapture();
    }
    return std::nullopt;
  });
  Handle(dialog, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_APP)
      Display.Click({350, 130});  // the user clicks the dialog's OK
    if (m == WM_LBUTTONDOWN) {
      ++dialogPresses;
      dialogOnTop = EnumTopLevelWindows().front() == dialog && GetActiveWindow() == dialog;
    }
    if (m == WM_LBUTTONUP)
      done = true;
    return std::nullopt;
  });
  Pump();
  Display.Click({20, 15});
  Pump();
  // The dialog got exactly one press while on top and active, the button none, and the button lost
  // its capture once.
  EXPECT_EQ(dialogPresses, 1);
  EXPECT_EQ(buttonPressesInside, 0);
  EXPECT_TRUE(dialogOnTop);
  EXPECT_EQ(Messages(button, {WM_CAPTURECHANGED}).size(), 1u);
  // Back from the loop the window behind takes clicks again.
  ClearLog();
  Display.Click({20, 15});
  Pump();
  EXPECT_EQ(Messages(button, {WM_LBUTTONDOWN}).size(), 1u);
}

TEST_F(Windows, ADisabledWindowNeitherActivatesNorTakesTheFocusNorHoldsTheMouse)
{
  HWND main = Top(Bounds(0, 0, 200, 200));
  HWND child = Child(main, Bounds(10, 10, 50, 20));
  HWND other = Top(Bounds(300, 0, 100, 100));
  Pump();
  ASSERT_EQ(GetActiveWindow(), other);
  SetCapture(child);
  // Disabling main drops the capture its child held; focus and activation requests for it then
  // fail, and other stays active and first.
  EnableWindow(main, false);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(SetFocus(child), nullptr);
  SetActiveWindow(main);
  EXPECT_EQ(GetActiveWindow(), other);
  EXPECT_EQ(EnumTopLevelWindows().front(), other);
  // A capture taken while disabled does not carry presses in either.
  SetCapture(child);
  ClearLog();
  Display.Click({20, 15});
  Pump();
  EXPECT_TRUE(Messages(child, {WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
  EXPECT_EQ(GetActiveWindow(), other);
}

TEST_F(Windows, APointerOverADisabledWindowGivesNoEnterUntilItIsEnabled)
{
  HWND main = Top(Bounds(0, 0, 200, 200));
  HWND button = Child(main, Bounds(10, 10, 50, 20));
  HWND other = Child(main, Bounds(100, 100, 50, 20));
  Pump();
  Display.MoveMouse({20, 15});
  Pump();
  ASSERT_EQ(Messages(button, {WM_MOUSEENTER}).size(), 1u);
  // Leaving the button gives it WM_MOUSELEAVE, but while main is disabled neither child gets
  // WM_MOUSEENTER, even on returning to the button.
  EnableWindow(main, false);
  ClearLog();
  Display.MoveMouse({110, 110});
  Display.MoveMouse({25, 15});
  Pump();
  // The button it was over cools down; nothing under it lights up.
  EXPECT_EQ(Messages(button, {WM_MOUSELEAVE, WM_MOUSEENTER}), (std::vector<UINT>{WM_MOUSELEAVE}));
  EXPECT_TRUE(Messages(other, {WM_MOUSEENTER}).empty());
  EnableWindow(main, true);
  Display.MoveMouse({20, 15});
  Pump();
  EXPECT_EQ(Messages(button, {WM_MOUSEENTER}).size(), 1u);
}

TEST_F(Windows, AWindowRestoredFromTheDesktopIsActiveWithItsFocus)
{
  HWND hwnd = Top(Bounds(30, 40, 200, 100));
  HWND edit = Child(hwnd, Bounds(10, 10, 50, 20));
  Pump();
  SetFocus(edit);
  ShowWindow(hwnd, SW_MINIMIZE);
  // Minimizing the window that held the focus leaves no active window.
  EXPECT_EQ(GetActiveWindow(), nullptr);
  // The desktop takes the keyboard away, then gives it back with the window.
  Display.SetApplicationFocus(false);
  Pump();
  WmInput::NativeRestored(hwnd);
  Display.SetApplicationFocus(true);
  Pump();
  EXPECT_FALSE(IsIconic(hwnd));
  // After the native restore and regained application focus the window is active both here and
  // natively, and GetFocus reports the top-level window; one typed key then reaches it as one
  // WM_CHAR.
  EXPECT_EQ(GetActiveWindow(), hwnd);
  EXPECT_EQ(Display.NativeFocus(), hwnd);
  EXPECT_EQ(GetFocus(), hwnd);
  ClearLog();
  Display.Type("\xC9");
  Pump();
  EXPECT_EQ(Messages(hwnd, {WM_CHAR}).size(), 1u);
}
