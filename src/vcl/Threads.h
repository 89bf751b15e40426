#pragma once
// Threads and their hand-over to the user-interface thread, critical
// sections and events.
//
// A TThread runs Execute on its own thread. Synchronize queues a call for the
// user-interface thread, wakes its message loop and blocks until the call has
// run there; every UI loop calls CheckSynchronize to run the queued calls.
// Suspension is cooperative: Suspend takes effect when the thread next passes
// its gate (WaitWhileSuspended, Synchronize, or the start of Execute).

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class Exception;

// A recursive lock.
class TCriticalSection {
public:
  void Enter() { FMutex.lock(); }
  void Leave() { FMutex.unlock(); }
  bool TryEnter() { return FMutex.try_lock(); }
  // For std::lock_guard and friends.
  void lock() { Enter(); }
  void unlock() { Leave(); }

private:
  std::recursive_mutex FMutex;
};

enum class TWaitResult { wrSignaled, wrTimeout };

// An event object: manual-reset events stay set until reset, auto-reset
// events release one waiter and reset themselves.
class TEvent {
public:
  explicit TEvent(bool manualReset = true, bool initialState = false)
      : FManualReset(manualReset), FSignaled(initialState) {}
  void SetEvent();
  void ResetEvent();
  // Waits up to timeoutMs milliseconds (negative = for ever).
  TWaitResult WaitFor(int64_t timeoutMs = -1);

private:
  std::mutex FLock;
  std::condition_variable FChanged;
  bool FManualReset;
  bool FSignaled;
};

class TThread {
public:
  // A thread made with createSuspended false starts inside this constructor,
  // before a derived class's constructor has run, and may call Execute on an
  // object that is not whole yet: a derived class makes it suspended and
  // calls Start when its construction is done.
  explicit TThread(bool createSuspended);
  // Terminates and waits for the thread unless it frees itself.
  virtual ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // Lets a suspended thread go on (or start, the first time).
  void Resume();
  void Start() { Resume(); }
  // Asks the thread to stop at its next gate.
  void Suspend();
  bool Suspended() const;
  void Terminate();
  bool Terminated() const;
  bool Finished() const;
  // Blocks until Execute returned; gives ReturnValue. Calling it from the
  // thread itself is an error (EThread).
  int WaitFor();

  int ReturnValue() const { return FReturnValue; }
  void SetReturnValue(int value) { FReturnValue = value; }
  // A thread that frees itself deletes its object after finishing; nobody
  // may touch it afterwards.
  bool FreeOnTerminate() const { return FFreeOnTerminate; }
  void SetFreeOnTerminate(bool value) { FFreeOnTerminate = value; }
  // Priority has no effect on this system; it is kept for callers that set it.
  int Priority() const { return FPriority; }
  void SetPriority(int priority) { FPriority = priority; }
  std::thread::id ThreadID() const { return FThreadId; }
  // The exception that escaped Execute, if any (owned by the thread).
  const Exception* FatalException() const { return FFatalException.get(); }

  // Runs after Execute, on the user-interface thread.
  std::function<void(TThread&)> OnTerminate;

  // Runs method on the user-interface thread and waits for it. An exception
  // it raises is raised again in the calling thread. Called on the UI thread
  // itself, it runs method at once.
  void Synchronize(const std::function<void()>& method);
  static void Synchronize(TThread* thread, const std::function<void()>& method);

  // Wraps every thread's Execute (the crash reporter guards threads this
  // way); the wrapper must call run.
  using TExecuteGuard = std::function<void(TThread&, const std::function<void()>& run)>;
  static void SetExecuteGuard(TExecuteGuard guard);

protected:
  virtual void Execute() = 0;
  // Blocks while the thread is suspended; call it where pausing is safe.
  void WaitWhileSuspended();

private:
  void Run();

  mutable std::mutex FLock;
  std::condition_variable FGate;
  std::thread FThread;
  std::thread::id FThreadId;
  bool FStarted = false;
  bool FSuspended;
  bool FTerminated = false;
  bool FFinished = false;
  bool FFreeOnTerminate = false;
  int FReturnValue = 0;
  int FPriority = 0;
  std::unique_ptr<Exception> FFatalException;
};

// Marks the calling thread as the user-interface thread (done by the
// application at start-up; the first thread to ask is taken otherwise).
void SetMainThread();
bool IsMainThread();
// Runs the calls queued by Synchronize; true when any ran. Every UI loop calls it.
bool CheckSynchronize();
// Called whenever a call is queued, so the UI loop wakes up (set by the application).
void SetWakeMainThread(std::function<void()> wake);
