#pragma once
// The one clock of the program: ticks in milliseconds.
//
// Everything that measures time (timers, sleeps, timed waits, double-click
// timing, hover polling, animation) asks a TClock, so tests can drive time
// with a TVirtualClock instead of sleeping.

#include <atomic>
#include <cstdint>

class TClock {
public:
  virtual ~TClock() = default;
  // Milliseconds since an arbitrary fixed start; never goes backwards.
  virtual int64_t Now() const = 0;
};

// The steady system clock shared by the whole program.
TClock& SystemClock();

// A clock that moves only when told to.
class TVirtualClock : public TClock {
public:
  explicit TVirtualClock(int64_t start = 0) : FNow(start) {}
  int64_t Now() const override { return FNow.load(); }
  void Advance(int64_t milliseconds) { FNow.fetch_add(milliseconds); }
  void Set(int64_t now) { FNow.store(now); }

private:
  std::atomic<int64_t> FNow;
};
