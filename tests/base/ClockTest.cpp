/*
 * Checks the clocks the program reads time through: SystemClock for real time, and TVirtualClock,
 * which moves only when Advance is called. SetProcessClock swaps in the process clock that
 * GetTickCount reads. The virtual clock's Sleep and WaitUntil block until its time passes their
 * deadline, or, for WaitUntil, until the predicate holds. Waiters lets a test wait until a thread
 * is blocked before advancing.
 */
#include <gtest/gtest.h>

#include <thread>

#include "base/Clock.h"

TEST(Clock, SystemClockIsMonotonic)
{
  const int64_t a = SystemClock().Now();
  const int64_t b = SystemClock().Now();
  EXPECT_LE(a, b);
}

TEST(Clock, ProcessClockCanBeReplacedAndRestored)
{
  TVirtualClock clock(1000);
  // SetProcessClock returns the clock it replaces. Passing null restores SystemClock.
  TClock* previous = SetProcessClock(&clock);
  EXPECT_EQ(previous, &SystemClock());
  EXPECT_EQ(GetTickCount(), 1000);
  clock.Advance(25);
  // A negative step is ignored, so the time stays at 1025.
  clock.Advance(-100);  // time never goes back
  EXPECT_EQ(GetTickCount(), 1025);
  SetProcessClock(nullptr);
  EXPECT_EQ(&ProcessClock(), &SystemClock());
}

TEST(Clock, VirtualSleepEndsOnlyWhenTimeIsAdvancedPastItsDeadline)
{
  TVirtualClock clock;
  std::atomic<bool> woke{false};
  std::thread sleeper([&] {
    clock.Sleep(100);
    woke = true;
  });
  // The test spins until the sleeper is registered, so the steps below reach a thread that is
  // already waiting.
  while (clock.Waiters() == 0)
    std::this_thread::yield();
  clock.Advance(99);
  // Gives a sleeper that woke too early 20 ms of real time to set the flag before the check.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(woke);
  clock.Advance(1);
  sleeper.join();
  EXPECT_TRUE(woke);
}

TEST(Clock, VirtualWaitEndsEarlyWhenStopped)
{
  TVirtualClock clock;
  std::mutex mutex;
  std::condition_variable condition;
  bool stop = false;
  bool result = false;
  std::thread waiter([&] {
    std::unique_lock<std::mutex> lock(mutex);
    result = clock.WaitUntil(lock, condition, 1000, [&] { return stop; });
  });
  while (clock.Waiters() == 0)
    std::this_thread::yield();
  {
    std::lock_guard<std::mutex> lock(mutex);
    stop = true;
  }
  condition.notify_all();
  waiter.join();
  EXPECT_TRUE(result);
  // The stop ended the wait without the virtual time moving, so it is still 0.
  EXPECT_EQ(clock.Now(), 0);
}
