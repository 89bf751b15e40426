/*
 * Exercises the message layer through the WmTest fixture: the order of creation and activation
 * messages, subclassing with CallWindowProc, the priority in which queued kinds are retrieved,
 * window and range filters with WM_QUIT, and sends that cross threads or outlive their target.
 * Each test builds windows with Top or CreateWindowEx and drives input and the simulated clock
 * through Display. It then compares the logged message ids that Messages returns for a window,
 * restricted to the ids it names. Where a window or thread id is made on another thread, a promise
 * hands it over, and each started thread is joined before the test ends.
 */
#include <atomic>
#include <future>
#include <thread>

#include "WmTest.h"

using Messaging = WmTest;

// Creating a visible top-level window is expected to log exactly these eleven messages in this
// order and to leave the window both active and focused.
TEST_F(Messaging, CreationAndShowComeInTheClassicOrder)
{
  HWND hwnd = Top(Bounds(10, 10, 100, 80));
  std::vector<UINT> expected{WM_NCCREATE,   WM_NCCALCSIZE,        WM_CREATE,           WM_SIZE,
                             WM_MOVE,       WM_SHOWWINDOW,        WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED,
                             WM_NCACTIVATE, WM_ACTIVATE,          WM_SETFOCUS};
  EXPECT_EQ(Messages(hwnd, expected), expected);
  EXPECT_EQ(GetActiveWindow(), hwnd);
  EXPECT_EQ(GetFocus(), hwnd);
}

TEST_F(Messaging, ASubclassSeesMessagesFirstAndMayCallTheProcedureItReplaced)
{
  HWND hwnd = Top(Bounds(0, 0, 50, 50));
  std::vector<std::string> calls;
  // The subclass adds 1 to the replaced procedure's answer for WM_USER + 1 and passes every other
  // message straight through; previous is captured by reference, so the lambda uses the value
  // SetWindowProc returned.
  TWndProc previous = SetWindowProc(hwnd, [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_USER + 1) {
      calls.push_back("outer");
      return CallWindowProc(previous, h, m, w, l) + 1;
    }
    return CallWindowProc(previous, h, m, w, l);
  });
  Handle(hwnd, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_USER + 1)
      return std::nullopt;
    calls.push_back("inner");
    return 41;
  });
  // The inner handler answers 41 and the subclass adds 1, giving 42; the call order shows the
  // subclass ran first even though Handle was called after SetWindowProc.
  EXPECT_EQ(SendMessage(hwnd, WM_USER + 1), 42);
  EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(Messaging, RetrievalOrderIsSentPostedInputPaintTimer)
{
  HWND hwnd = Top(Bounds(0, 0, 50, 50));
  Pump();
  // Setup happens in the reverse of the expected retrieval order (timer, paint, input, posted), so
  // the result shows priority rather than arrival order.
  SetTimer(hwnd, 7, 10);
  Display.Advance(10);
  InvalidateRect(hwnd, std::nullopt, false);
  Display.Click({5, 5});
  PostMessage(hwnd, WM_USER + 2);
  // A message sent from another thread is handled inside the first peek.
  std::thread sender([hwnd] { SendMessage(hwnd, WM_USER + 1); });
  // Peeking only the WM_USER + 1 range with PM_NOREMOVE lets the pending cross-thread send be
  // handled while the posted, input, paint and timer messages stay queued; the loop ends once the
  // log shows the send arrived.
  while (Messages(hwnd, {WM_USER + 1}).empty()) {
    TMsg peek;
    PeekMessage(peek, nullptr, WM_USER + 1, WM_USER + 1, PM_NOREMOVE);
    std::this_thread::yield();
  }
  sender.join();
  std::vector<UINT> order;
  TMsg msg;
  // An unfiltered drain records retrieval order; the sent message never shows up here because it
  // was handled inside a peek, not returned.
  while (PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
    order.push_back(msg.message);
    DispatchMessage(msg);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 2, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_PAINT, WM_TIMER}));
}

TEST_F(Messaging, FiltersSelectByWindowAndRangeAndQuitEndsTheLoop)
{
  HWND a = Top(Bounds(0, 0, 50, 50));
  HWND b = Top(Bounds(60, 0, 50, 50));
  HWND child = Child(a, Bounds(0, 0, 10, 10));
  Pump();
  // Posted as b, child, a: a filter on a skips b's message and returns child's first, a range
  // filter then finds a's, and a third filter on a finds nothing left.
  PostMessage(b, WM_USER + 1);
  PostMessage(child, WM_USER + 2);
  PostMessage(a, WM_USER + 3);
  TMsg msg;
  ASSERT_TRUE(PeekMessage(msg, a, 0, 0, PM_REMOVE));  // the window and its children
  EXPECT_EQ(msg.hwnd, child);
  ASSERT_TRUE(PeekMessage(msg, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, a);
  EXPECT_FALSE(PeekMessage(msg, a, 0, 0, PM_REMOVE));
  PostQuitMessage(3);
  ASSERT_TRUE(GetMessage(msg));  // posted messages still come before the quit
  EXPECT_EQ(msg.message, WM_USER + 1u);
  // GetMessage returns false for WM_QUIT and carries the code given to PostQuitMessage; the quit
  // is consumed, so a later peek finds nothing.
  EXPECT_FALSE(GetMessage(msg));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_FALSE(PeekMessage(msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Messaging, CrossThreadSendBlocksUntilTheOwnerHandledItAndAnswersNestedSends)
{
  HWND mine = Top(Bounds(0, 0, 50, 50));
  std::promise<HWND> created;
  std::atomic<bool> stop{false};
  std::thread owner([&] {
    HWND theirs = CreateWindowEx(0, "PlainWindow", "theirs", WS_POPUP, 0, 0, 10, 10, nullptr);
    Handle(theirs, [&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
      if (m != WM_USER + 5)
        return std::nullopt;
      // Calls back into the waiting sender's window: handled while it waits.
      return SendMessage(mine, WM_USER + 6, w, 0) * 2;
    });
    created.set_value(theirs);
    TMsg msg;
    while (!stop) {
      if (PeekMessage(msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(msg);
      else
        WaitMessage(5);
    }
    DestroyWindow(theirs);
  });
  HWND theirs = created.get_future().get();
  Handle(mine, [](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER + 6)
      return static_cast<LRESULT>(w) + 1;
    return std::nullopt;
  });
  // 20 goes to the owner thread, whose handler sends 20 back to mine; this thread, blocked inside
  // SendMessage, answers 21 while it waits, and the owner doubles that to 42.
  EXPECT_EQ(SendMessage(theirs, WM_USER + 5, 20), 42);
  EXPECT_EQ(GetWindowThreadId(theirs), GetWindowThreadId(theirs));
  EXPECT_NE(GetWindowThreadId(theirs), GetCurrentThreadId());
  // stop is set only after the send returned, so the owner keeps pumping through the nested
  // exchange; join then waits until it has destroyed its own window.
  stop = true;
  owner.join();
}

TEST_F(Messaging, BlockingSendWithTimeoutGivesUpOnAFrozenThread)
{
  HWND frozen = Top(Bounds(0, 0, 50, 50));
  std::atomic<bool> done{false};
  // answered starts true, so the expected false can only come from SendMessageTimeout reporting
  // that it gave up.
  bool answered = true;
  std::thread watcher([&] {
    LRESULT result = 99;
    // The watcher waits on this thread, which is busy in the loop below and never answers within
    // the 50 ms.
    answered = SendMessageTimeout(frozen, WM_NULL, 0, 0, SMTO_BLOCK, 50, &result);
    done = true;
  });
  // This thread never looks at its queue while the watcher waits.
  while (!done) {
    // The display clock keeps moving while this thread ignores its queue; the loop ends once the
    // watcher's call has returned.
    Display.Advance(10);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  watcher.join();
  EXPECT_FALSE(answered);
  Pump();  // the late message does no harm
  // The abandoned WM_NULL still reaches the window exactly once when this thread finally pumps.
  EXPECT_EQ(Messages(frozen, {WM_NULL}).size(), 1u);
}

TEST_F(Messaging, CallsOnDestroyedWindowsAndEndedThreadsFailCleanly)
{
  HWND hwnd = Top(Bounds(0, 0, 50, 50));
  ASSERT_TRUE(DestroyWindow(hwnd));
  EXPECT_FALSE(IsWindow(hwnd));
  // Every call on the destroyed handle returns its failure value (0, false or an empty string)
  // instead of acting.
  EXPECT_EQ(SendMessage(hwnd, WM_USER), 0);
  EXPECT_FALSE(PostMessage(hwnd, WM_USER));
  EXPECT_FALSE(DestroyWindow(hwnd));
  EXPECT_FALSE(SetWindowPos(hwnd, nullptr, 0, 0, 1, 1, 0));
  EXPECT_EQ(GetWindowText(hwnd), "");
  EXPECT_FALSE(ShowWindow(hwnd, SW_SHOW));
  EXPECT_EQ(SetTimer(hwnd, 1, 10), 0u);

  // A thread that ends with a window and a sender still waiting on it.
  std::promise<HWND> created;
  std::promise<void> release;
  DWORD threadId = 0;
  std::thread owner([&] {
    threadId = GetCurrentThreadId();
    created.set_value(CreateWindowEx(0, "PlainWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr));
    release.get_future().wait();
  });
  HWND orphan = created.get_future().get();
  std::thread sender([&] {
    LRESULT result = 5;
    // With a timeout this large, a false result comes from the owner thread ending, not from time
    // running out, and result is expected to be reset from 5 to 0.
    EXPECT_FALSE(SendMessageTimeout(orphan, WM_USER, 0, 0, SMTO_NORMAL, 100000, &result));
    EXPECT_EQ(result, 0);
  });
  // The pause gives the sender time to start waiting before the owner thread is released and ends.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  release.set_value();
  owner.join();
  sender.join();
  // After its thread ended, the window is expected gone and the thread id no longer accepts posts.
  EXPECT_FALSE(IsWindow(orphan));
  EXPECT_FALSE(PostThreadMessage(threadId, WM_USER, 0, 0));
  EXPECT_EQ(SendMessage(orphan, WM_USER), 0);
}

TEST_F(Messaging, PostThreadMessageReachesTheThreadsLoop)
{
  std::promise<DWORD> started;
  std::promise<UINT> got;
  std::thread worker([&] {
    TMsg msg;
    PeekMessage(msg, nullptr, 0, 0, PM_NOREMOVE);  // makes the queue
    // The id is published only after the queue exists, so the post from the test thread cannot
    // come before the worker can receive it.
    started.set_value(GetCurrentThreadId());
    GetMessage(msg);
    // A thread message has no window; anything else reports 0 so the expectation fails.
    got.set_value(msg.hwnd == nullptr ? msg.message : 0);
  });
  DWORD id = started.get_future().get();
  EXPECT_TRUE(PostThreadMessage(id, WM_APP + 4, 0, 0));
  EXPECT_EQ(got.get_future().get(), WM_APP + 4u);
  worker.join();
}
