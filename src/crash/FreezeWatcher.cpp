/*
 * Detects a main thread that stops answering window messages and reports it with that thread's
 * registers and stack. PrepareFreezeCapture must run first, in the main thread, to record it and
 * install the capture signal's handler; StartFreezeWatcher then runs WatcherLoop on its own
 * thread. When the loop's timeout is reached, CaptureMainThread signals the main thread, whose
 * CaptureHandler copies its registers and waits while the watcher copies the stack.
 * ReleaseMainThread then lets it go. CaptureState is the handshake between the two threads;
 * StopRequested, guarded by WatcherLock, ends the watcher.
 */
#include "crash/FreezeWatcher.h"

#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "crash/Capture.h"
#include "gfx/Color.h"
#include "wm/Messages.h"
#include "wm/Window.h"

namespace {

constexpr int PingMilliseconds = 50;

pthread_t MainThread;
DWORD MainThreadId = 0;
uint64_t MainStackTop = 0;
int CaptureSignal = 0;

// Filled by the capture signal's handler in the main thread.
TRegisters Captured;
std::atomic<int> CaptureState{0};  // 0 idle, 1 requested, 2 captured, 3 released

std::mutex WatcherLock;
std::condition_variable WatcherWake;
bool StopRequested = false;
std::thread Watcher;

// Runs in the main thread when the watcher asks for its state.
// It may not: allocate, take locks, use stdio. It copies the registers into
// a static record and spins (with sleeps) until the watcher has read the
// stack, so the stack stays as it was.
void CaptureHandler(int, siginfo_t*, void* context)
{
  // A signal that arrives when no capture was requested returns at once and leaves Captured
  // untouched.
  if (CaptureState.load() != 1)
    return;
  const greg_t* g = static_cast<const ucontext_t*>(context)->uc_mcontext.gregs;
  Captured = TRegisters{};
  Captured.Rax = static_cast<uint64_t>(g[REG_RAX]);
  Captured.Rbx = static_cast<uint64_t>(g[REG_RBX]);
  Captured.Rcx = static_cast<uint64_t>(g[REG_RCX]);
  Captured.Rdx = static_cast<uint64_t>(g[REG_RDX]);
  Captured.Rsi = static_cast<uint64_t>(g[REG_RSI]);
  Captured.Rdi = static_cast<uint64_t>(g[REG_RDI]);
  Captured.Rbp = static_cast<uint64_t>(g[REG_RBP]);
  Captured.Rsp = static_cast<uint64_t>(g[REG_RSP]);
  Captured.Rip = static_cast<uint64_t>(g[REG_RIP]);
  Captured.Eflags = static_cast<uint64_t>(g[REG_EFL]);
  CaptureState.store(2);
  // While the handler waits here, the main thread's frames between Rsp and MainStackTop stay in
  // place for the watcher to copy. Any state other than 2 ends the wait.
  while (CaptureState.load() == 2) {
    const struct timespec pause{0, 1000000};
    ::nanosleep(&pause, nullptr);
  }
}

// The first visible top-level window of the main thread without an owner.
HWND FindMainWindow()
{
  for (const HWND hwnd : EnumTopLevelWindows())
    if (GetWindowThreadId(hwnd) == MainThreadId && IsWindowVisible(hwnd) && GetOwner(hwnd) == nullptr)
      return hwnd;
  return nullptr;
}

// Waits `milliseconds` unless a stop is requested; true when stopped.
bool WaitOrStop(int milliseconds)
{
  std::unique_lock<std::mutex> lock(WatcherLock);
  return WatcherWake.wait_for(lock, std::chrono::milliseconds(milliseconds), [] { return StopRequested; });
}

bool CaptureMainThread(TCrashSnapshot& snapshot)
{
  CaptureState.store(1);
  if (pthread_kill(MainThread, CaptureSignal) != 0) {
    CaptureState.store(0);
    return false;
  }
  // Gives the handler about 2000 ms to reach state 2. If it has not, the state goes back to idle
  // and no report is made.
  for (int i = 0; i < 2000 && CaptureState.load() != 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (CaptureState.load() != 2) {
    CaptureState.store(0);
    return false;
  }
  snapshot.HasContext = true;
  snapshot.Context = Captured;
  snapshot.Address = Captured.Rip;
  snapshot.StackAddress = Captured.Rsp;
  if (MainStackTop > Captured.Rsp) {
    // With MainStackTop 4096 bytes above Rsp, 4096 bytes are copied unless StackCopyLimit is
    // smaller.
    size_t size = static_cast<size_t>(std::min<uint64_t>(MainStackTop - Captured.Rsp, StackCopyLimit));
    snapshot.Stack.resize(size);
    // A failed read halves the size until a read succeeds, keeping the part nearest Rsp. If size
    // reaches 0, the stack is left empty.
    while (size > 0 && !ReadProcessMemory(Captured.Rsp, snapshot.Stack.data(), size))
      size /= 2;
    snapshot.Stack.resize(size);
  }
  // A zero Rip or Rsp makes WatcherLoop skip the report.
  return Captured.Rip != 0 && Captured.Rsp != 0;
}

void ReleaseMainThread()
{
  CaptureState.store(3);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  CaptureState.store(0);
}

void WatcherLoop(std::function<TFreezeSettings()> settings, std::function<void(TCrashSnapshot&)> report)
{
  // Pinging starts only once the main thread has a visible top-level window without an owner. The
  // search repeats every 50 ms until one appears or a stop is requested.
  HWND window = nullptr;
  while (window == nullptr) {
    if (WaitOrStop(PingMilliseconds))
      return;
    window = FindMainWindow();
  }
  for (;;) {
    // Settings are read only here, so a changed timeout takes effect after the current round ends
    // with a capture.
    const TFreezeSettings current = settings();
    // A timeout of 60 s gives 60000 ms, reached after 1200 unanswered 50 ms pings in a row.
    const int limit = current.TimeoutSeconds * 1000;
    int counter = 0;
    while (counter < limit) {
      LRESULT result = 0;
      // Only a timed-out ping to a window that still exists counts. An answered ping resets the
      // count after 250 ms of rest, and a destroyed window ends the watcher.
      if (!SendMessageTimeout(window, WM_NULL, 0, 0, SMTO_BLOCK, PingMilliseconds, &result) && IsWindow(window)) {
        counter += PingMilliseconds;
      } else {
        if (!IsWindow(window))
          return;
        for (int i = 0; i < 5; ++i)
          if (WaitOrStop(PingMilliseconds))
            return;
        counter = 0;
      }
      {
        // Checked after every ping, because a ping that times out never waits on WatcherWake.
        std::lock_guard<std::mutex> lock(WatcherLock);
        if (StopRequested)
          return;
      }
    }
    // The report is shaped as an EFrozenApplication exception object in the main thread, carrying
    // the configured message.
    TCrashSnapshot snapshot;
    snapshot.ClassNames = {"EFrozenApplication", "Exception"};
    snapshot.IsObject = snapshot.IsException = true;
    snapshot.Message = current.Message;
    snapshot.ThreadId = MainThreadId;
    if (CaptureMainThread(snapshot)) {
      try {
        report(snapshot);
      } catch (...) {
        // A failed report must not end the watcher.
      }
    }
    // Runs whether or not a report was made, which ends the handler's wait.
    ReleaseMainThread();
  }
}

}  // namespace

void PrepareFreezeCapture(uint64_t mainStackTop)
{
  // These values are the target of the capture signal and of the window search, so this must run
  // in the main thread.
  MainThread = pthread_self();
  MainThreadId = GetCurrentThreadId();
  MainStackTop = mainStackTop;
  // The handler is installed once; later calls only update the recorded thread and stack top.
  if (CaptureSignal == 0) {
    CaptureSignal = SIGRTMIN + 3;
    struct sigaction action{};
    action.sa_sigaction = CaptureHandler;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(CaptureSignal, &action, nullptr);
  }
}

void StartFreezeWatcher(std::function<TFreezeSettings()> settings, std::function<void(TCrashSnapshot&)> report)
{
  // Any running watcher is stopped and joined first, so a second start replaces it.
  StopFreezeWatcher();
  {
    std::lock_guard<std::mutex> lock(WatcherLock);
    // Without this reset, a watcher started after a stop would exit at its first check.
    StopRequested = false;
  }
  Watcher = std::thread([settings = std::move(settings), report = std::move(report)] {
    WatcherLoop(settings, report);
  });
}

void StopFreezeWatcher()
{
  if (!Watcher.joinable())
    return;
  {
    std::lock_guard<std::mutex> lock(WatcherLock);
    StopRequested = true;
  }
  // Wakes a watcher sleeping in WaitOrStop at once; a watcher inside a ping sees the flag within
  // 50 ms.
  WatcherWake.notify_all();
  Watcher.join();
}
