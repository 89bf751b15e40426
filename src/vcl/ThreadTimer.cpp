#include "vcl/ThreadTimer.h"

#include <thread>

#include "base/Exception.h"
#include "vcl/Controls.h"
#include "vcl/Forms.h"
#include "wm/Window.h"

namespace {

constexpr const char* ThreadTimerWindowClass = "TThreadTimerWindow";
constexpr uintptr_t TimerId = 1;

LRESULT ThreadTimerWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
  if (msg == WM_TIMER && wParam == TimerId) {
    if (auto* timer = reinterpret_cast<TThreadTimer*>(GetWindowUserData(hwnd)))
      timer->Timer();
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

std::atomic<int> gRunningWorkers{0};

bool ApplicationEnding()
{
  return Application != nullptr && Application->Terminated();
}

}  // namespace

// ---------------------------------------------------------------------------
// TTimerThread

TTimerThread::TTimerThread(std::shared_ptr<TTimerLink> link) : TThread(true), FLink(std::move(link))
{
  SetFreeOnTerminate(true);
}

TTimerThread::~TTimerThread()
{
  FLink->WorkerGone = true;
}

void TTimerThread::Execute()
{
  while (!Terminated()) {
    WaitWhileSuspended();
    if (Terminated())
      break;
    const bool timedOut = WakeEvent().WaitFor(WaitInterval()) == TWaitResult::wrTimeout;
    if (!timedOut || Terminated() || ApplicationEnding())
      continue;
    DeliverTick();
  }
}

void TTimerThread::DeliverTick()
{
  std::shared_ptr<TTimerLink> link = FLink;
  bool synchronized;
  {
    std::lock_guard<std::recursive_mutex> guard(link->Lock);
    TThreadTimer* timer = link->OwnerTimer;
    if (timer == nullptr || !timer->Enabled())
      return;
    synchronized = timer->SyncEvent();
    if (!synchronized) {
      // Run on this thread, holding the link so the timer stays alive; the
      // handler is a copy, so the user-interface thread may replace it
      // meanwhile.
      TNotifyEvent handler;
      {
        std::lock_guard<std::mutex> handlerGuard(timer->FHandlerLock);
        handler = timer->OnTimer;
      }
      try {
        if (handler && !timer->FDestroying)
          handler(timer);
      } catch (...) {
        PendingError = std::current_exception();
      }
    }
  }
  if (synchronized) {
    // The timer may be destroyed on the user-interface thread while this
    // request waits there, so the call looks it up again when it runs.
    Synchronize([link] {
      if (TThreadTimer* timer = link->OwnerTimer) {
        link->InTick = true;
        try {
          timer->Timer();
        } catch (...) {
          link->InTick = false;
          throw;
        }
        link->InTick = false;
      }
    });
    return;
  }
  if (PendingError) {
    std::exception_ptr error = PendingError;
    PendingError = nullptr;
    // Errors are reported on the user-interface thread, where the
    // application's handler and its dialogs live.
    Synchronize([link, error] {
      try {
        std::rethrow_exception(error);
      } catch (...) {
        HandleDispatchException(link->OwnerTimer);
      }
    });
  }
}

// ---------------------------------------------------------------------------
// TThreadTimer

TThreadTimer::TThreadTimer(TComponent* owner) : TComponent(owner), FLink(std::make_shared<TTimerLink>())
{
  FLink->OwnerTimer = this;
  FTimerThread = new TTimerThread(FLink);
}

TThreadTimer::~TThreadTimer()
{
  FDestroying = true;
  FEnabled = false;
  {
    std::lock_guard<std::mutex> guard(FHandlerLock);
    OnTimer = nullptr;
  }
  if (FTimerWindow != nullptr) {
    KillTimer(FTimerWindow, TimerId);
    SetWindowUserData(FTimerWindow, 0);
    DestroyWindow(FTimerWindow);
  }
  // A tick running on the worker holds the link; hand-overs it waits for
  // must go on meanwhile, or the two threads would wait for each other.
  while (!FLink->Lock.try_lock()) {
    CheckSynchronize();
    std::this_thread::yield();
  }
  FLink->OwnerTimer = nullptr;
  FLink->Lock.unlock();
  // The worker frees itself once it sees the end; it is not touched after
  // Terminate, and the wake event belongs to the link.
  SetWorkerRunning(false);
  TTimerThread* worker = FTimerThread;
  FTimerThread = nullptr;
  worker->Resume();
  worker->Terminate();
  FLink->WakeEvent.SetEvent();
  if (FLink->InTick)
    return;
  while (!FLink->WorkerGone) {
    CheckSynchronize();
    std::this_thread::yield();
  }
}

void TThreadTimer::SetEnabled(bool value)
{
  if (value == FEnabled)
    return;
  FEnabled = value;
  UpdateTimer();
}

void TThreadTimer::SetInterval(unsigned value)
{
  if (value == FInterval)
    return;
  FInterval = value;
  UpdateTimer();
}

void TThreadTimer::SetThreaded(bool value)
{
  if (value == FThreaded)
    return;
  FThreaded = value;
  UpdateTimer();
}

void TThreadTimer::SetThreadPriority(TThreadPriority value)
{
  if (value == FThreadPriority)
    return;
  FThreadPriority = value;
  UpdateTimer();
}

void TThreadTimer::SetOnTimer(TNotifyEvent handler)
{
  const bool changed = static_cast<bool>(handler) != static_cast<bool>(OnTimer);
  {
    std::lock_guard<std::mutex> guard(FHandlerLock);
    OnTimer = std::move(handler);
  }
  if (changed)
    UpdateTimer();
}

void TThreadTimer::UpdateTimer()
{
  if (FDestroying)
    return;
  const bool running = FEnabled && FInterval != 0 && OnTimer;
  if (FThreaded) {
    if (FTimerWindow != nullptr)
      KillTimer(FTimerWindow, TimerId);
    FTimerThread->Suspend();
    SetWorkerRunning(false);
    FTimerThread->SetWaitInterval(FInterval);
    if (running) {
      FTimerThread->SetPriority(static_cast<int>(FThreadPriority));
      SetWorkerRunning(true);
      FTimerThread->Resume();
    }
    // A wait in progress starts again with the new settings (or, when
    // suspended, the worker goes to its gate).
    FLink->WakeEvent.SetEvent();
    return;
  }
  FTimerThread->Suspend();
  SetWorkerRunning(false);
  FLink->WakeEvent.SetEvent();
  if (FTimerWindow == nullptr) {
    if (!IsClassRegistered(ThreadTimerWindowClass)) {
      TWndClass windowClass;
      windowClass.Name = ThreadTimerWindowClass;
      windowClass.WndProc = &ThreadTimerWindowProc;
      RegisterClass(windowClass);
    }
    FTimerWindow = CreateWindowEx(WS_EX_TOOLWINDOW, ThreadTimerWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr);
    if (FTimerWindow == nullptr)
      throw EOutOfMemory("Not enough timers available");
    SetWindowUserData(FTimerWindow, reinterpret_cast<intptr_t>(this));
  }
  KillTimer(FTimerWindow, TimerId);
  if (running && SetTimer(FTimerWindow, TimerId, FInterval) == 0)
    throw EOutOfMemory("Not enough timers available");
}

int TThreadTimer::RunningWorkers()
{
  return gRunningWorkers.load();
}

void TThreadTimer::SetWorkerRunning(bool running)
{
  if (running != FWorkerRunning)
    gRunningWorkers += running ? 1 : -1;
  FWorkerRunning = running;
}

void TThreadTimer::Timer()
{
  if (!FEnabled || FDestroying || !OnTimer)
    return;
  try {
    OnTimer(this);
  } catch (...) {
    HandleDispatchException(this);
  }
}
