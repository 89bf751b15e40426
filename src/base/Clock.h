#pragma once
// Time as the program sees it: milliseconds on a monotonic clock.
//
// Every tick count, timer, sleep and timed wait of the program reads one
// clock, the process clock. In the program it is the system's monotonic
// clock; tests replace it with a TVirtualClock and move time by hand, so every
// timing rule is tested exactly and without real sleeps.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>

class TClock {
public:
  virtual ~TClock() = default;

  // Milliseconds since an arbitrary start; never goes backwards.
  virtual int64_t Now() const = 0;

  // Waits on condition (lock held, as for a condition variable) until stop()
  // is true or Now() reaches deadline. Another thread wakes the waiter early
  // by changing what stop() reads, under the lock, and notifying condition.
  // Returns stop().
  virtual bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& condition,
                         int64_t deadline, const std::function<bool()>& stop) = 0;

  // Blocks the calling thread until Now() has moved on by milliseconds.
  void Sleep(int64_t milliseconds);
};

// The system's monotonic clock (one shared object).
TClock& SystemClock();

// A clock that moves only when told to. Waits on it end once a test has
// advanced the time past their deadline.
class TVirtualClock : public TClock {
public:
  explicit TVirtualClock(int64_t start = 0) : FNow(start) {}

  int64_t Now() const override { return FNow.load(); }
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& condition,
                 int64_t deadline, const std::function<bool()>& stop) override;

  // Moves the time on; a negative step is ignored, so time never goes back.
  void Advance(int64_t milliseconds);
  // The number of threads waiting on this clock right now, so a test can
  // wait until a worker has gone to sleep before it advances the time.
  int Waiters() const { return FWaiters.load(); }
  // The number of waiters whose deadline has come but that have not yet
  // woken: a test that advanced the time waits until this is 0 and the
  // waiters it expects are back asleep before it looks at the result.
  int DueWaiters() const;
  // The earliest deadline a waiter waits for, or -1 when nobody waits.
  int64_t NextDeadline() const;

private:
  std::atomic<int64_t> FNow;
  std::atomic<int> FWaiters{0};
  mutable std::mutex FDeadlineLock;
  std::multiset<int64_t> FDeadlines;
};

// The clock of the whole process (SystemClock() unless replaced).
TClock& ProcessClock();
// Replaces the process clock (nullptr restores the system clock) and returns
// the previous one. The caller keeps the clock alive while it is installed.
TClock* SetProcessClock(TClock* clock);
// ProcessClock().Now(): milliseconds, 64 bits wide, so it never wraps.
int64_t GetTickCount();
