// Sending, posting and retrieving messages; timers.
//
// Retrieval order: messages sent from other threads (always handled first,
// whatever the filter), posted messages, WM_QUIT, input, WM_PAINT, WM_TIMER.
// Paint and timer messages are made up when asked for, so a window has at
// most one pending paint and a timer at most one pending tick.

#include <algorithm>
#include <chrono>

#include "base/Clock.h"
#include "wm/WindowSystem.h"

namespace wm {
namespace {

// Runs each thread's message queue under the one state lock. TakeLocked is the single retrieval
// step that TakeMessage, WaitMessage and PeekMessage build on. In one pass it runs sent messages,
// then looks through posted messages, quit, input (cooking raw events one at a time), paint and
// timers, each checked against the window and message filters. Between passes, waiters sleep on
// the queue's condition variable until a Notify, a timer or a deadline. SendLocked queues a
// TSentMessage on the target thread and, while waiting for Done, keeps running messages sent to
// its own thread, so two threads sending to each other both go on.
bool InRange(UINT message, UINT filterMin, UINT filterMax)
{
  return (filterMin == 0 && filterMax == 0) || (message >= filterMin && message <= filterMax);
}

bool RangeMeets(UINT filterMin, UINT filterMax, UINT low, UINT high)
{
  // Tells whether the filter overlaps low..high at all, with 0,0 meaning no filter. For example,
  // WM_KEYDOWN..WM_KEYDOWN meets the key range, so input is looked at.
  return (filterMin == 0 && filterMax == 0) || (filterMin <= high && filterMax >= low);
}

bool InputInRange(UINT filterMin, UINT filterMax)
{
  // Input is cooked only when the filter could let some input message through; the non-client, key
  // and mouse ranges are checked separately.
  return RangeMeets(filterMin, filterMax, WM_NCMOUSEMOVE, WM_NCMBUTTONDBLCLK) ||
         RangeMeets(filterMin, filterMax, WM_KEYFIRST, WM_KEYLAST) ||
         RangeMeets(filterMin, filterMax, WM_MOUSEFIRST, WM_MOUSELAST);
}

bool WindowMatchesLocked(HWND filter, HWND hwnd)
{
  // A window filter also matches its descendants. A filter handle that no longer exists matches
  // only messages for that exact handle.
  if (!filter)
    return true;
  if (hwnd == filter)
    return true;
  TWindow* ancestor = FindLocked(filter);
  TWindow* window = FindLocked(hwnd);
  return ancestor && window && IsDescendantLocked(ancestor, window);
}

// Waits for a notification on the queue, or until `deadline` of the clock.
// A virtual clock only moves when a test moves it, so the wait is short and
// the caller looks again.
void WaitLocked(std::unique_lock<std::mutex>& lock, TThreadQueue& queue, std::optional<int64_t> deadline)
{
  TClock& clock = Clock();
  if (&clock != &SystemClock()) {
    queue.Wake.wait_for(lock, std::chrono::milliseconds(5));
    return;
  }
  if (!deadline) {
    queue.Wake.wait(lock);
    return;
  }
  // With the system clock the wait ends at the deadline. A deadline already past returns at once,
  // and the caller checks the time again.
  int64_t left = *deadline - clock.Now();
  if (left > 0)
    queue.Wake.wait_for(lock, std::chrono::milliseconds(left));
}

std::optional<int64_t> NextTimerDueLocked(const TThreadQueue& queue)
{
  // The earliest due time of any timer on the queue, caret timers included, or none. Waiters sleep
  // until then because ticks are only made up when asked for.
  std::optional<int64_t> due;
  for (const TTimer& timer : queue.Timers)
    if (!due || timer.Due < *due)
      due = timer.Due;
  return due;
}

void ReplyLocked(TSentMessage& sent, LRESULT result, bool succeeded)
{
  // Done is set last. The sender is woken only if one still waits: a sender that timed out cleared
  // Sender, so the result is stored but no one is woken.
  sent.Result = result;
  sent.Succeeded = succeeded;
  sent.Done = true;
  if (sent.Sender)
    Notify(*sent.Sender);
}

// Handles every message that other threads sent to this one.
void ProcessSentLocked(std::unique_lock<std::mutex>& lock, TThreadQueue& queue)
{
  // Each entry is taken off before its procedure runs unlocked, so a nested call from that
  // procedure handles the following entries, not the same one again. SendDepth counts the nesting
  // for InSendMessage.
  while (!queue.Sent.empty()) {
    std::shared_ptr<TSentMessage> sent = queue.Sent.front();
    queue.Sent.pop_front();
    queue.SendDepth++;
    lock.unlock();
    LRESULT result = 0;
    try {
      result = CallProc(sent->Window, sent->Message, sent->wParam, sent->lParam);
    } catch (...) {
      lock.lock();
      queue.SendDepth--;
      ReplyLocked(*sent, 0, false);
      throw;
    }
    lock.lock();
    queue.SendDepth--;
    ReplyLocked(*sent, result, true);
  }
}

TMsg MakeMsgLocked(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  TMsg msg;
  msg.hwnd = hwnd;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  // Messages made here get the clock time and pointer of when they are created: post time for
  // posted ones, retrieval time for paint, timer and quit.
  msg.time = Clock().Now();
  msg.pt = State().Pointer;
  return msg;
}

// Takes the next message in retrieval order; false when none is waiting.
bool TakeLocked(std::unique_lock<std::mutex>& lock, TThreadQueue& queue, TMsg& msg, HWND filter,
                UINT filterMin, UINT filterMax, bool remove)
{
  for (;;) {
    // Every restart runs sent messages again first, since cooking input or WM_NCPAINT released the
    // lock and other threads may have sent meanwhile.
    ProcessSentLocked(lock, queue);

    for (auto it = queue.Posted.begin(); it != queue.Posted.end(); ++it) {
      if (InRange(it->message, filterMin, filterMax) && WindowMatchesLocked(filter, it->hwnd)) {
        msg = *it;
        if (remove)
          queue.Posted.erase(it);
        return true;
      }
    }

    // WM_QUIT is returned only when no window filter is given, and only after every matching
    // posted message.
    if (queue.QuitPosted && !filter) {
      msg = MakeMsgLocked(nullptr, WM_QUIT, static_cast<WPARAM>(queue.QuitCode), 0);
      if (remove)
        queue.QuitPosted = false;
      return true;
    }

    if (InputInRange(filterMin, filterMax)) {
      for (auto it = queue.CookedInput.begin(); it != queue.CookedInput.end(); ++it) {
        if (InRange(it->message, filterMin, filterMax) && WindowMatchesLocked(filter, it->hwnd)) {
          msg = *it;
          if (remove)
            queue.CookedInput.erase(it);
          return true;
        }
      }
      // Raw input is cooked only once no cooked message is left, so cooked order follows raw
      // order. One event is cooked and the search starts over.
      if (queue.CookedInput.empty() && !queue.Input.empty()) {
        CookInputLocked(lock, queue);
        continue;
      }
    }

    if (InRange(WM_PAINT, filterMin, filterMax)) {
      if (TWindow* window = NextPaintWindowLocked(queue, filter)) {
        HWND hwnd = window->Handle;
        // A dirty frame is drawn first by a direct WM_NCPAINT call with wParam 1. The search then
        // restarts, so the client WM_PAINT follows.
        if (window->FrameDirty) {
          window->FrameDirty = false;
          lock.unlock();
          CallProc(hwnd, WM_NCPAINT, 1, 0);
          lock.lock();
          continue;
        }
        msg = MakeMsgLocked(hwnd, WM_PAINT, 0, 0);
        return true;
      }
    }

    if (InRange(WM_TIMER, filterMin, filterMax)) {
      int64_t now = Clock().Now();
      TTimer* next = nullptr;
      // The earliest due timer wins. Caret timers ignore the window filter.
      for (TTimer& timer : queue.Timers)
        if (timer.Due <= now && (!next || timer.Due < next->Due) &&
            (timer.Caret || WindowMatchesLocked(filter, timer.Window)))
          next = &timer;
      if (next) {
        // Caret timers are never returned. They blink here and are rescheduled one interval from
        // now.
        if (next->Caret) {
          next->Due = now + next->Interval;
          CaretBlinkLocked();
          continue;
        }
        msg = MakeMsgLocked(next->Window, WM_TIMER, next->Id, 0);
        // Only removal reschedules, and from now rather than the old due time, so late ticks don't
        // pile up. A peek without removal leaves the timer due.
        if (remove)
          next->Due = now + next->Interval;
        return true;
      }
    }
    return false;
  }
}

}  // namespace

// Sends and waits; the core of SendMessage and SendMessageTimeout.
bool SendLocked(std::unique_lock<std::mutex>& lock, HWND hwnd, UINT message, WPARAM wParam,
                LPARAM lParam, UINT flags, int64_t timeoutMs, LRESULT* result)
{
  TWindow* window = FindLocked(hwnd);
  if (!window)
    return false;
  std::shared_ptr<TThreadQueue> target = window->Queue;
  std::shared_ptr<TThreadQueue> me = CurrentQueueLocked();
  // A send to the calling thread's own window calls the procedure directly, with no queue and no
  // timeout.
  if (target == me) {
    lock.unlock();
    LRESULT value = CallProc(hwnd, message, wParam, lParam);
    lock.lock();
    if (result)
      *result = value;
    return true;
  }
  if (!target->Alive)
    return false;
  auto sent = std::make_shared<TSentMessage>();
  sent->Window = hwnd;
  sent->Message = message;
  sent->wParam = wParam;
  sent->lParam = lParam;
  sent->Sender = me;
  target->Sent.push_back(sent);
  Notify(*target);
  // A negative timeout waits without end.
  std::optional<int64_t> deadline;
  if (timeoutMs >= 0)
    deadline = Clock().Now() + timeoutMs;
  while (!sent->Done) {
    // Unless SMTO_BLOCK is given, messages sent to this thread are handled while it waits, so two
    // threads sending to each other can both go on.
    if (!(flags & SMTO_BLOCK)) {
      ProcessSentLocked(lock, *me);
      if (sent->Done)
        break;
    }
    if (deadline && Clock().Now() >= *deadline) {
      // Nobody waits any more; the owner still handles it when it can.
      sent->Sender = nullptr;
      sent->NoReply = true;
      return false;
    }
    WaitLocked(lock, *me, deadline);
  }
  if (result)
    *result = sent->Result;
  // Succeeded is false when the target's procedure threw.
  return sent->Succeeded;
}

bool TakeMessage(TMsg& msg, HWND filter, UINT filterMin, UINT filterMax, bool remove, bool wait)
{
  std::unique_lock<std::mutex> lock(State().Lock);
  std::shared_ptr<TThreadQueue> queue = CurrentQueueLocked();
  // When nothing is found, FlushThreadLocked runs before the thread sleeps or a peek returns
  // false. A pass without wait returns after one try.
  for (;;) {
    if (TakeLocked(lock, *queue, msg, filter, filterMin, filterMax, remove))
      return true;
    FlushThreadLocked(*queue);
    if (!wait)
      return false;
    WaitLocked(lock, *queue, NextTimerDueLocked(*queue));
  }
}

}  // namespace wm

using namespace wm;

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  std::unique_lock<std::mutex> lock(State().Lock);
  LRESULT result = 0;
  // Failure and a real result of 0 look the same to the caller.
  if (!SendLocked(lock, hwnd, message, wParam, lParam, SMTO_NORMAL, -1, &result))
    return 0;
  return result;
}

bool SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                        UINT timeoutMs, LRESULT* result)
{
  std::unique_lock<std::mutex> lock(State().Lock);
  LRESULT value = 0;
  // The UINT timeout is never negative, so a deadline is always set. For example, 0 gives a
  // deadline of now, so the call returns false unless the target finished while this thread was
  // handling its own sent messages.
  bool ok = SendLocked(lock, hwnd, message, wParam, lParam, flags, timeoutMs, &value);
  if (result)
    *result = ok ? value : 0;
  return ok;
}

bool SendNotifyMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  std::unique_lock<std::mutex> lock(State().Lock);
  TWindow* window = FindLocked(hwnd);
  if (!window)
    return false;
  // Same path as NotifyLocked, but it takes the lock itself. On its own thread it returns once the
  // procedure has run, with the lock left released.
  if (window->Queue == CurrentQueueLocked()) {
    lock.unlock();
    CallProc(hwnd, message, wParam, lParam);
    return true;
  }
  if (!window->Queue->Alive)
    return false;
  auto sent = std::make_shared<TSentMessage>();
  sent->Window = hwnd;
  sent->Message = message;
  sent->wParam = wParam;
  sent->lParam = lParam;
  sent->NoReply = true;
  window->Queue->Sent.push_back(sent);
  Notify(*window->Queue);
  return true;
}

bool InSendMessage()
{
  std::lock_guard<std::mutex> lock(State().Lock);
  return CurrentQueueLocked()->SendDepth > 0;
}

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  std::shared_ptr<TThreadQueue> queue;
  // A null window posts a thread message to the calling thread's queue. Unknown handles and ended
  // threads make posting fail.
  if (hwnd) {
    TWindow* window = FindLocked(hwnd);
    if (!window)
      return false;
    queue = window->Queue;
  } else {
    queue = CurrentQueueLocked();
  }
  if (!queue->Alive)
    return false;
  queue->Posted.push_back(MakeMsgLocked(hwnd, message, wParam, lParam));
  Notify(*queue);
  return true;
}

bool PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  // Thread messages are found by thread id in the shared map of queues and carry no window.
  auto it = State().Queues.find(threadId);
  if (it == State().Queues.end() || !it->second->Alive)
    return false;
  it->second->Posted.push_back(MakeMsgLocked(nullptr, message, wParam, lParam));
  Notify(*it->second);
  return true;
}

void PostQuitMessage(int exitCode)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  auto queue = CurrentQueueLocked();
  // Only a flag and a code are kept, so several calls leave one WM_QUIT with the last code. No
  // Notify is made; the call comes from the queue's own thread, which is not waiting.
  queue->QuitPosted = true;
  queue->QuitCode = exitCode;
}

bool GetMessage(TMsg& msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
  // Waits with no limit; false only for WM_QUIT.
  TakeMessage(msg, hwnd, filterMin, filterMax, true, true);
  return msg.message != WM_QUIT;
}

bool PeekMessage(TMsg& msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
  // Never waits. Without PM_REMOVE, a posted or input message stays queued and a timer stays due.
  return TakeMessage(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0, false);
}

bool WaitMessage(int64_t timeoutMs)
{
  std::unique_lock<std::mutex> lock(State().Lock);
  std::shared_ptr<TThreadQueue> queue = CurrentQueueLocked();
  std::optional<int64_t> deadline;
  if (timeoutMs >= 0)
    deadline = Clock().Now() + timeoutMs;
  // Only peeks, so a found message stays for the next GetMessage, though sent messages, input
  // cooking and caret blinks still run. The sleep ends at the earlier of the deadline and the next
  // timer; a negative timeout has no deadline.
  for (;;) {
    TMsg msg;
    if (TakeLocked(lock, *queue, msg, nullptr, 0, 0, false))
      return true;
    FlushThreadLocked(*queue);
    if (deadline && Clock().Now() >= *deadline)
      return false;
    std::optional<int64_t> until = NextTimerDueLocked(*queue);
    if (deadline && (!until || *deadline < *until))
      until = deadline;
    WaitLocked(lock, *queue, until);
  }
}

LRESULT DispatchMessage(const TMsg& msg)
{
  // Thread messages, destroyed windows and windows of another thread get 0 and no call. The
  // procedure runs with the lock released.
  if (!msg.hwnd)
    return 0;
  {
    std::lock_guard<std::mutex> lock(State().Lock);
    TWindow* window = FindLocked(msg.hwnd);
    if (!window || window->Queue != CurrentQueueLocked())
      return 0;
  }
  return CallProc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

bool TranslateMessage(const TMsg& msg)
{
  // Only WM_KEYDOWN for Backspace, Tab, Enter, Escape or a letter with Ctrl and without Alt yields
  // a character. For example, Ctrl+C posts WM_CHAR 3. Typed text comes through WmInput::Text
  // instead. GetKeyState reads the keys as of this message's input.
  if (msg.message != WM_KEYDOWN)
    return false;
  int key = static_cast<int>(msg.wParam);
  int character = 0;
  switch (key) {
  case VK_BACK: character = 8; break;
  case VK_TAB: character = 9; break;
  case VK_RETURN: character = 13; break;
  case VK_ESCAPE: character = 27; break;
  default:
    if (key >= 'A' && key <= 'Z' && (GetKeyState(VK_CONTROL) & 0x8000) && !(GetKeyState(VK_MENU) & 0x8000))
      character = key - 'A' + 1;
  }
  if (!character)
    return false;
  // Masking lParam to its low word keeps only the repeat count.
  return PostMessage(msg.hwnd, WM_CHAR, static_cast<WPARAM>(character), msg.lParam & 0xFFFF);
}

bool ProcessPendingMessages()
{
  TMsg msg;
  while (PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
    // A WM_QUIT taken here is posted again so an outer loop still sees it. False tells the caller
    // to stop.
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
  }
  return true;
}

uintptr_t SetTimer(HWND hwnd, uintptr_t id, UINT elapseMs)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  std::shared_ptr<TThreadQueue> queue;
  if (hwnd) {
    TWindow* window = FindLocked(hwnd);
    if (!window)
      return 0;
    queue = window->Queue;
  } else {
    queue = CurrentQueueLocked();
  }
  // Zero ms becomes 1, and the first tick is due one interval from now.
  int64_t interval = std::max<int64_t>(1, elapseMs);
  int64_t due = Clock().Now() + interval;
  for (TTimer& timer : queue->Timers) {
    // A window timer with a matching window and id is reset in place. For a thread timer (null
    // window), the id must be nonzero to match. Caret timers never match.
    if (!timer.Caret && timer.Window == hwnd && timer.Id == id && (hwnd || id != 0)) {
      timer.Interval = interval;
      timer.Due = due;
      Notify(*queue);
      return hwnd ? id : timer.Id;
    }
  }
  TTimer timer;
  timer.Window = hwnd;
  // A new thread timer takes its id from NextThreadTimerId; a window timer keeps the id given.
  timer.Id = hwnd ? id : queue->NextThreadTimerId++;
  timer.Interval = interval;
  timer.Due = due;
  queue->Timers.push_back(timer);
  Notify(*queue);
  return hwnd ? (id ? id : 1) : timer.Id;
}

bool KillTimer(HWND hwnd, uintptr_t id)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  std::shared_ptr<TThreadQueue> queue;
  if (hwnd) {
    TWindow* window = FindLocked(hwnd);
    if (!window)
      return false;
    queue = window->Queue;
  } else {
    queue = CurrentQueueLocked();
  }
  auto& timers = queue->Timers;
  // Caret timers are never removed here. Thread timers are found by id with a null window.
  auto it = std::find_if(timers.begin(), timers.end(), [&](const TTimer& t) {
    return !t.Caret && t.Window == hwnd && t.Id == id;
  });
  if (it == timers.end())
    return false;
  timers.erase(it);
  return true;
}

void Sleep(int64_t ms)
{
  std::unique_lock<std::mutex> lock(State().Lock);
  std::shared_ptr<TThreadQueue> queue = CurrentQueueLocked();
  int64_t deadline = Clock().Now() + ms;
  // Handles no message, not even sent ones. Under a test's clock it keeps polling until the test
  // moves time past the deadline.
  while (Clock().Now() < deadline)
    WaitLocked(lock, *queue, deadline);
}
