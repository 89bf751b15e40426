/*
 * Implements the process clock. The system clock counts milliseconds on steady_clock from its own
 * construction. The virtual clock moves only through Advance and keeps a sorted record of its
 * waiters' deadlines and a count of them. An atomic pointer holds the installed process clock and
 * falls back to the system clock when it is null.
 */
#include "base/Clock.h"

#include <chrono>

namespace {

class TSystemClock : public TClock {
public:
  int64_t Now() const override
  {
    // The count starts at FStart, set when the one shared object is first built, so the first
    // reading is at or near 0.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - FStart)
        .count();
  }

  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& condition, int64_t deadline,
                 const std::function<bool()>& stop) override
  {
    // The deadline is turned back into a steady_clock point by adding it to FStart; wait_until
    // with a predicate returns the predicate's last value, which gives WaitUntil its stop()
    // result.
    return condition.wait_until(lock, FStart + std::chrono::milliseconds(deadline), stop);
  }

private:
  const std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
};

std::atomic<TClock*> processClock{nullptr};

}  // namespace

void TClock::Sleep(int64_t milliseconds)
{
  std::mutex mutex;
  std::condition_variable condition;
  std::unique_lock<std::mutex> lock(mutex);
  // Nothing else can reach this local condition and stop is always false, so only the deadline
  // ends the wait; spurious wakeups re-check the predicate.
  WaitUntil(lock, condition, Now() + milliseconds, [] { return false; });
}

TClock& SystemClock()
{
  static TSystemClock clock;
  return clock;
}

bool TVirtualClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& condition,
                              int64_t deadline, const std::function<bool()>& stop)
{
  // Advance cannot reach the waiter's condition variable, so the waiter looks
  // at the time again after each short real pause; a stop signal still wakes
  // it at once.
  std::multiset<int64_t>::iterator entry;
  {
    std::lock_guard<std::mutex> guard(FDeadlineLock);
    // A multiset keeps equal deadlines, and erasing through this iterator removes only this
    // waiter's entry when two threads share a deadline.
    entry = FDeadlines.insert(deadline);
  }
  ++FWaiters;
  while (!stop() && Now() < deadline)
    condition.wait_for(lock, std::chrono::milliseconds(1));
  {
    std::lock_guard<std::mutex> guard(FDeadlineLock);
    FDeadlines.erase(entry);
  }
  --FWaiters;
  return stop();
}

int TVirtualClock::DueWaiters() const
{
  std::lock_guard<std::mutex> guard(FDeadlineLock);
  const int64_t now = Now();
  int due = 0;
  for (const int64_t deadline : FDeadlines) {
    // The set is sorted ascending, so the first later deadline ends the count: deadlines {5, 10,
    // 20} at time 10 give 2.
    if (deadline > now)
      break;
    ++due;
  }
  return due;
}

int64_t TVirtualClock::NextDeadline() const
{
  std::lock_guard<std::mutex> guard(FDeadlineLock);
  return FDeadlines.empty() ? -1 : *FDeadlines.begin();
}

void TVirtualClock::Advance(int64_t milliseconds)
{
  if (milliseconds > 0)
    FNow += milliseconds;
}

TClock& ProcessClock()
{
  TClock* clock = processClock.load();
  return clock ? *clock : SystemClock();
}

TClock* SetProcessClock(TClock* clock)
{
  TClock* previous = processClock.exchange(clock);
  // A null previous pointer is returned as the system clock, so a caller can always put the result
  // back with SetProcessClock.
  return previous ? previous : &SystemClock();
}

int64_t GetTickCount()
{
  return ProcessClock().Now();
}
