/*
 * Implements event objects, the process-wide hand-over queue to the user-interface thread, and the
 * life cycle of TThread. A worker's Synchronize puts a request that lives on its own stack into
 * the queue, calls the wake callback, and blocks on Finished until CheckSynchronize, run on the
 * main thread, has run the call and set Done; an exception from the call travels back in the
 * request. A TThread creates its std::thread on the first Resume, and Run then passes the
 * suspension gate, runs Execute through the optional execute guard, keeps any escaped exception,
 * runs OnTerminate through Synchronize, marks itself finished and may delete itself.
 */
#include "vcl/Threads.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <exception>

#include "base/Clock.h"
#include "base/Exception.h"

// ---------------------------------------------------------------------------
// TEvent

void TEvent::SetEvent()
{
  {
    std::lock_guard<std::mutex> guard(FLock);
    FSignaled = true;
  }
  // A manual-reset event stays set, so every waiter may go; with auto-reset the first waiter to
  // return clears the flag, so waking more would only send them back to sleep.
  if (FManualReset)
    FChanged.notify_all();
  else
    FChanged.notify_one();
}

void TEvent::ResetEvent()
{
  std::lock_guard<std::mutex> guard(FLock);
  FSignaled = false;
}

TWaitResult TEvent::WaitFor(int64_t timeoutMs)
{
  std::unique_lock<std::mutex> lock(FLock);
  auto signaled = [this] { return FSignaled; };
  if (timeoutMs < 0) {
    FChanged.wait(lock, signaled);
  } else {
    // Timed waits go through the process clock, so a test that drives a
    // virtual clock decides when they time out.
    TClock& clock = ProcessClock();
    // The deadline is absolute on the process clock: for example timeoutMs 200 at Now() 1000 waits
    // until the clock reads 1200.
    if (!clock.WaitUntil(lock, FChanged, clock.Now() + timeoutMs, signaled))
      return TWaitResult::wrTimeout;
  }
  // Clearing happens under the same lock the waiter holds, so an auto-reset signal releases
  // exactly this one waiter.
  if (!FManualReset)
    FSignaled = false;
  return TWaitResult::wrSignaled;
}

// ---------------------------------------------------------------------------
// The hand-over queue of the user-interface thread

namespace {

// Method points at the caller's function and the request sits on the caller's stack; both stay
// valid because Synchronize blocks until Done is set.
struct TSyncRequest {
  const std::function<void()>* Method = nullptr;
  std::exception_ptr Error;
  bool Done = false;
};

// Lock guards every field here, and also the Done flag of each queued request.
struct TSyncQueue {
  std::mutex Lock;
  std::condition_variable Finished;
  std::deque<TSyncRequest*> Pending;
  std::function<void()> Wake;
  std::thread::id MainThread;
  bool HasMainThread = false;
};

TSyncQueue& Queue()
{
  static TSyncQueue queue;
  return queue;
}

TThread::TExecuteGuard& ExecuteGuard()
{
  static TThread::TExecuteGuard guard;
  return guard;
}

// Keeps an exception that escaped a thread as an Exception object.
std::unique_ptr<Exception> CaptureException(std::exception_ptr error)
{
  try {
    std::rethrow_exception(error);
  } catch (const Exception& e) {
    return std::unique_ptr<Exception>(e.Clone());
  } catch (const std::exception& e) {
    return std::make_unique<Exception>(e.what());
  } catch (...) {
    return std::make_unique<Exception>("Unknown exception in thread");
  }
}

}  // namespace

void SetMainThread()
{
  TSyncQueue& queue = Queue();
  std::lock_guard<std::mutex> guard(queue.Lock);
  queue.MainThread = std::this_thread::get_id();
  queue.HasMainThread = true;
}

bool IsMainThread()
{
  TSyncQueue& queue = Queue();
  std::lock_guard<std::mutex> guard(queue.Lock);
  // Before an application names its thread, the process's first thread is
  // the main one. Adopting whichever thread asks first would let a second
  // user-interface thread (the crash reporter's dialog) take the role.
  if (!queue.HasMainThread)
    return ::syscall(SYS_gettid) == ::getpid();
  return queue.MainThread == std::this_thread::get_id();
}

void SetWakeMainThread(std::function<void()> wake)
{
  TSyncQueue& queue = Queue();
  std::lock_guard<std::mutex> guard(queue.Lock);
  queue.Wake = std::move(wake);
}

// Each request is popped under the lock but run without it, so workers can keep queuing; the loop
// also runs requests queued while earlier ones ran, and ends only when the queue is empty.
bool CheckSynchronize()
{
  if (!IsMainThread())
    return false;
  TSyncQueue& queue = Queue();
  bool ranAny = false;
  for (;;) {
    TSyncRequest* request;
    {
      std::lock_guard<std::mutex> guard(queue.Lock);
      if (queue.Pending.empty())
        return ranAny;
      request = queue.Pending.front();
      queue.Pending.pop_front();
    }
    try {
      (*request->Method)();
    } catch (...) {
      // The error is kept for the waiting caller to raise again instead of escaping into the UI
      // loop.
      request->Error = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> guard(queue.Lock);
      // Done is set under the lock so a waiter checking its predicate cannot miss the change;
      // notify_all because several workers may wait, each for its own request.
      request->Done = true;
    }
    queue.Finished.notify_all();
    ranAny = true;
  }
}

// ---------------------------------------------------------------------------
// TThread

TThread::TThread(bool createSuspended) : FSuspended(true)
{
  if (!createSuspended)
    Resume();
}

TThread::~TThread()
{
  if (!FThread.joinable())
    return;
  // A thread cannot join itself, so a self-freeing thread detaches instead.
  if (FThread.get_id() == std::this_thread::get_id()) {
    // A thread freeing itself: nobody waits for it.
    FThread.detach();
    return;
  }
  Terminate();
  // Resume lets a thread parked at its gate go on, so it can see Terminated and finish before
  // join.
  Resume();
  FThread.join();
}

void TThread::Resume()
{
  std::lock_guard<std::mutex> guard(FLock);
  FSuspended = false;
  if (!FStarted) {
    FStarted = true;
    // The thread is created while FLock is held, so Run's first gate blocks until this call has
    // set FThreadId and released the lock.
    FThread = std::thread([this] { Run(); });
    FThreadId = FThread.get_id();
    return;
  }
  FGate.notify_all();
}

void TThread::Suspend()
{
  std::lock_guard<std::mutex> guard(FLock);
  FSuspended = true;
}

bool TThread::Suspended() const
{
  std::lock_guard<std::mutex> guard(FLock);
  return FSuspended;
}

void TThread::Terminate()
{
  std::lock_guard<std::mutex> guard(FLock);
  FTerminated = true;
}

bool TThread::Terminated() const
{
  std::lock_guard<std::mutex> guard(FLock);
  return FTerminated;
}

bool TThread::Finished() const
{
  std::lock_guard<std::mutex> guard(FLock);
  return FFinished;
}

void TThread::WaitWhileSuspended()
{
  std::unique_lock<std::mutex> lock(FLock);
  FGate.wait(lock, [this] { return !FSuspended; });
}

int TThread::WaitFor()
{
  if (std::this_thread::get_id() == FThreadId)
    throw EThread("Cannot call WaitFor on the current thread");
  std::unique_lock<std::mutex> lock(FLock);
  if (!FStarted)
    throw EThread("Cannot wait for a thread that was never started");
  // The UI thread keeps running hand-overs while it waits, so a thread that
  // synchronizes before it ends cannot dead-lock against its waiter.
  while (!FFinished) {
    lock.unlock();
    CheckSynchronize();
    lock.lock();
    // Off the main thread CheckSynchronize does nothing, so this simply waits in 5 ms slices.
    FGate.wait_for(lock, std::chrono::milliseconds(5), [this] { return FFinished; });
  }
  return FReturnValue;
}

void TThread::Run()
{
  WaitWhileSuspended();
  try {
    // A thread terminated before it was let go skips Execute but still runs OnTerminate.
    if (!Terminated()) {
      const TExecuteGuard& guard = ExecuteGuard();
      if (guard)
        guard(*this, [this] { Execute(); });
      else
        Execute();
    }
  } catch (...) {
    FFatalException = CaptureException(std::current_exception());
  }
  if (OnTerminate) {
    try {
      Synchronize([this] { OnTerminate(*this); });
    } catch (...) {
      // OnTerminate's own errors have nowhere to go on a finishing thread.
    }
  }
  // Read before Finished is set: once a waiter sees Finished it may destroy the object.
  const bool freeSelf = FFreeOnTerminate;
  {
    std::lock_guard<std::mutex> guard(FLock);
    FFinished = true;
  }
  FGate.notify_all();
  if (freeSelf)
    delete this;
}

void TThread::Synchronize(const std::function<void()>& method)
{
  Synchronize(this, method);
}

void TThread::Synchronize(TThread*, const std::function<void()>& method)
{
  // Running at once on the main thread avoids waiting for a queue that only this thread would
  // empty.
  if (IsMainThread()) {
    method();
    return;
  }
  TSyncQueue& queue = Queue();
  TSyncRequest request;
  request.Method = &method;
  std::function<void()> wake;
  {
    std::lock_guard<std::mutex> guard(queue.Lock);
    queue.Pending.push_back(&request);
    // The wake callback is copied under the lock and called outside it.
    wake = queue.Wake;
  }
  if (wake)
    wake();
  {
    std::unique_lock<std::mutex> lock(queue.Lock);
    queue.Finished.wait(lock, [&request] { return request.Done; });
  }
  if (request.Error)
    std::rethrow_exception(request.Error);
}

void TThread::SetExecuteGuard(TExecuteGuard guard)
{
  ExecuteGuard() = std::move(guard);
}
