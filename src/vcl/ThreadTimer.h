#pragma once
// A timer whose ticks come from a worker thread.
//
// TThreadTimer waits on its own thread (TTimerThread) rather than on the
// message queue, so its ticks keep their pace while the user-interface
// thread is busy in a nested loop. With SyncEvent on (the default) each tick
// is handed to the user-interface thread and the worker waits until it has
// run there; with SyncEvent off OnTimer runs on the worker itself. Not
// threaded, the timer falls back to a window timer on a hidden window.
//
// Every wait goes through the process clock, so tests drive the ticks with a
// virtual clock.

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>

#include "vcl/Classes.h"
#include "vcl/Threads.h"
#include "wm/Messages.h"

class TThreadTimer;

// What a timer and its worker share. The worker frees itself when it ends,
// possibly after its timer is gone, so neither side reaches the other
// except through this: the timer clears OwnerTimer (under Lock) before it
// goes, and the wake event lives as long as either side.
struct TTimerLink {
  std::recursive_mutex Lock;
  TThreadTimer* OwnerTimer = nullptr;
  TEvent WakeEvent{false, false};
  // Set while a tick handed to the user-interface thread runs there.
  std::atomic<bool> InTick{false};
  // Set when the worker has freed itself.
  std::atomic<bool> WorkerGone{false};
};

// The worker of a TThreadTimer. It frees itself when it ends.
class TTimerThread : public TThread {
public:
  explicit TTimerThread(std::shared_ptr<TTimerLink> link);
  ~TTimerThread() override;

  // The timer, or null once it is being destroyed.
  TThreadTimer* OwnerTimer() const { return FLink->OwnerTimer; }
  int64_t WaitInterval() const { return FWaitInterval.load(); }
  void SetWaitInterval(int64_t milliseconds) { FWaitInterval = milliseconds; }
  // Ends a wait early; the worker then starts its next wait without a tick.
  TEvent& WakeEvent() { return FLink->WakeEvent; }

protected:
  void Execute() override;

private:
  void DeliverTick();

  std::shared_ptr<TTimerLink> FLink;
  std::atomic<int64_t> FWaitInterval{1000};
  // An error OnTimer raised on the worker, kept until the user-interface
  // thread has reported it.
  std::exception_ptr PendingError;
};

enum class TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

class TThreadTimer : public TComponent {
public:
  explicit TThreadTimer(TComponent* owner);
  // Disables the timer and tells the worker to end, then waits until it has
  // (running hand-overs meanwhile), so nothing of the timer's world, the
  // clock included, is used after it. Destroyed from inside its own tick it
  // cannot wait: the worker ends as soon as the tick returns.
  ~TThreadTimer() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  unsigned Interval() const { return FInterval; }
  void SetInterval(unsigned value);
  // On: ticks are run on the user-interface thread; off: on the worker.
  bool SyncEvent() const { return FSyncEvent; }
  void SetSyncEvent(bool value) { FSyncEvent = value; }
  bool Threaded() const { return FThreaded; }
  void SetThreaded(bool value);
  TThreadPriority ThreadPriority() const { return FThreadPriority; }
  void SetThreadPriority(TThreadPriority value);

  TNotifyEvent OnTimer;
  // Sets the handler; a change between none and some restarts the timer.
  void SetOnTimer(TNotifyEvent handler);

  // The hidden window of the non-threaded mode (null until first needed).
  HWND TimerWindow() const { return FTimerWindow; }

  // The number of timer workers in the process that are let run (not
  // suspended) right now. Each of them is either waiting on the clock or
  // about to, which is what a test stepping a virtual clock waits for.
  static int RunningWorkers();

  // Runs one tick: OnTimer, while the timer is enabled and not being
  // destroyed. Errors go to the application's error handling.
  void Timer();

private:
  friend class TTimerThread;
  void UpdateTimer();
  void SetWorkerRunning(bool running);

  std::atomic<bool> FEnabled{true};
  unsigned FInterval = 1000;
  std::atomic<bool> FSyncEvent{true};
  bool FThreaded = true;
  TThreadPriority FThreadPriority = TThreadPriority::tpNormal;
  std::atomic<bool> FDestroying{false};
  // Guards OnTimer against the worker, which copies it for each tick it
  // runs itself (SyncEvent off).
  std::mutex FHandlerLock;
  std::shared_ptr<TTimerLink> FLink;
  TTimerThread* FTimerThread = nullptr;
  bool FWorkerRunning = false;
  HWND FTimerWindow = nullptr;
};
