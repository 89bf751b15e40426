#pragma once
// Moving a virtual clock past the waits of worker threads, one deadline at a
// time, and letting the workers' hand-overs run on the test's thread after
// each step. Timer threads are tested this way without real sleeps deciding
// anything: the real pauses here only wait for the workers to catch up.

#include <chrono>
#include <functional>
#include <thread>

#include "base/Clock.h"
#include "vcl/ThreadTimer.h"
#include "vcl/Threads.h"

// Runs hand-overs (and pump, for window messages) until every timer worker
// that is let run waits on the clock again with a deadline still to come,
// and nothing was handed over for a couple of rounds.
inline void SettleWorkers(TVirtualClock& clock, const std::function<void()>& pump)
{
  int quietRounds = 0;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (quietRounds < 2 && std::chrono::steady_clock::now() < giveUp) {
    const bool ran = CheckSynchronize();
    pump();
    if (!ran && clock.DueWaiters() == 0 && clock.Waiters() == TThreadTimer::RunningWorkers())
      ++quietRounds;
    else
      quietRounds = 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Moves the clock from deadline to deadline of the waiting workers up to
// end (inclusive), settling after each step, then to end itself.
inline void RunClockUntil(TVirtualClock& clock, int64_t end, const std::function<void()>& pump)
{
  SettleWorkers(clock, pump);
  for (;;) {
    const int64_t next = clock.NextDeadline();
    if (next < 0 || next > end)
      break;
    clock.Advance(next - clock.Now());
    SettleWorkers(clock, pump);
  }
  clock.Advance(end - clock.Now());
  SettleWorkers(clock, pump);
}
