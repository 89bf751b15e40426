#include "crash/FaultSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "base/Exception.h"
#include "crash/Capture.h"
#include "crash/ReportProgress.h"

namespace {

constexpr int HandledSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr uint64_t OverflowMargin = 64 * 1024;
// How long the fatal road waits for a report that makes no progress at all.
constexpr int FatalStallSeconds = 20;

// What the fault handler leaves for the reporter thread on the fatal road.
struct TFatalRecord {
  int Signal;
  int Code;
  uint64_t FaultAddress;
  bool StackOverflow;
  TRegisters Context;
  uint64_t ThreadId;
  uint64_t StackTop;
  bool DuringReport;  // the thread was running or waiting for a report
};

TFatalRecord Fatal;
std::atomic<bool> FatalTaken{false};
int WakePipe[2] = {-1, -1};
uint64_t CodeStart = 0, CodeEnd = 0;
std::function<void(TCrashSnapshot&)> FatalReport;
struct sigaction Previous[sizeof HandledSignals / sizeof HandledSignals[0]];
bool Installed = false;

TRegisters RegistersOf(const ucontext_t& context)
{
  const greg_t* g = context.uc_mcontext.gregs;
  TRegisters r;
  r.Rax = static_cast<uint64_t>(g[REG_RAX]);
  r.Rbx = static_cast<uint64_t>(g[REG_RBX]);
  r.Rcx = static_cast<uint64_t>(g[REG_RCX]);
  r.Rdx = static_cast<uint64_t>(g[REG_RDX]);
  r.Rsi = static_cast<uint64_t>(g[REG_RSI]);
  r.Rdi = static_cast<uint64_t>(g[REG_RDI]);
  r.Rbp = static_cast<uint64_t>(g[REG_RBP]);
  r.Rsp = static_cast<uint64_t>(g[REG_RSP]);
  r.R8 = static_cast<uint64_t>(g[REG_R8]);
  r.R9 = static_cast<uint64_t>(g[REG_R9]);
  r.R10 = static_cast<uint64_t>(g[REG_R10]);
  r.R11 = static_cast<uint64_t>(g[REG_R11]);
  r.R12 = static_cast<uint64_t>(g[REG_R12]);
  r.R13 = static_cast<uint64_t>(g[REG_R13]);
  r.R14 = static_cast<uint64_t>(g[REG_R14]);
  r.R15 = static_cast<uint64_t>(g[REG_R15]);
  r.Rip = static_cast<uint64_t>(g[REG_RIP]);
  r.Eflags = static_cast<uint64_t>(g[REG_EFL]);
  return r;
}

[[noreturn]] void TakeFatalRoad(int signal, const siginfo_t* info, const TRegisters& registers, bool overflow)
{
  // Only the first fatal signal is reported; any other thread that gets one
  // meanwhile waits for the end of the process.
  if (FatalTaken.exchange(true) || WakePipe[1] < 0) {
    for (;;)
      ::pause();
  }
  const TCaptureSlots& slots = ThreadSlots();
  Fatal.Signal = signal;
  Fatal.Code = info != nullptr ? info->si_code : 0;
  Fatal.FaultAddress = info != nullptr ? reinterpret_cast<uint64_t>(info->si_addr) : 0;
  Fatal.StackOverflow = overflow;
  Fatal.Context = registers;
  Fatal.ThreadId = static_cast<uint64_t>(::syscall(SYS_gettid));
  Fatal.StackTop = slots.StackTop;
  Fatal.DuringReport = slots.ReportInProgress;
  // A report that waits for this thread to run a handler would wait for
  // ever: it goes on without it.
  if (Fatal.DuringReport)
    AbandonFailingThread();
  const char wake = 1;
  // The reporter thread ends the process when its report is done, however
  // long the user takes over the dialog. Only a report that has stopped
  // making progress is cut short here, and its log entry is written first.
  if (::write(WakePipe[1], &wake, 1) == 1)
    WaitWhileReportProgresses(FatalStallSeconds);
  WritePendingLogEntry();
  ::_exit(1);
}

// Runs on the alternate stack of the thread that got the signal.
// It may not: take locks, use stdio, or allocate memory before it has decided
// to raise (the fault may lie inside the allocator). The slots, the stack copy
// buffer, the fatal record and both pipes are prepared at start-up or at the
// start of the thread. On the raise road the allocation of the exception is
// safe because the fault lies in the program's own code.
void SignalHandler(int signal, siginfo_t* info, void* context)
{
  const ucontext_t& user = *static_cast<const ucontext_t*>(context);
  const TRegisters registers = RegistersOf(user);
  TCaptureSlots& slots = ThreadSlots();
  const uint64_t faultAddress = reinterpret_cast<uint64_t>(info->si_addr);
  const bool overflow =
      signal == SIGSEGV && slots.StackLow != 0 &&
      (registers.Rsp < slots.StackLow + OverflowMargin ||
       (faultAddress + 0x100000 >= slots.StackLow && faultAddress < slots.StackLow + OverflowMargin));
  const bool inProgram = registers.Rip >= CodeStart && registers.Rip < CodeEnd;
  // A fault of the program's own code while this thread reports (in a
  // report handler or a dialog) still becomes an exception: the report is
  // not run again for it and it goes to the caller's handling, while the
  // report in progress completes.
  if (signal == SIGABRT || overflow || !inProgram || !slots.Prepared || slots.FaultPending || !CaptureActive())
    TakeFatalRoad(signal, info, registers, overflow);

  slots.Context = registers;
  slots.HasContext = true;
  slots.Address = registers.Rip;
  slots.RaisedByLanguage = false;
  CopyStackIntoSlots(slots, registers.Rsp);
  slots.FaultPending = true;

  char message[160];
  switch (signal) {
    case SIGFPE:
      if (info->si_code == FPE_INTOVF)
        throw EIntOverflow("Integer overflow");
      if (info->si_code == FPE_FLTDIV)
        throw EZeroDivide("Floating point division by zero");
      throw EDivByZero("Division by zero");
    case SIGILL:
      std::snprintf(message, sizeof message, "Privileged instruction at address %016llX",
                    static_cast<unsigned long long>(registers.Rip));
      throw EPrivilege(message);
    default: {
      // Bit 1 of the page-fault error code tells a write from a read.
      const bool write = (user.uc_mcontext.gregs[REG_ERR] & 2) != 0;
      std::snprintf(message, sizeof message, "Access violation at address %016llX. %s of address %016llX",
                    static_cast<unsigned long long>(registers.Rip), write ? "Write" : "Read",
                    static_cast<unsigned long long>(faultAddress));
      throw EAccessViolation(message);
    }
  }
}

std::string FatalClass(const TFatalRecord& record, std::string& message)
{
  char text[160];
  if (record.StackOverflow) {
    message = "Stack overflow";
    return "EStackOverflow";
  }
  switch (record.Signal) {
    case SIGABRT:
      message = "Abnormal program termination (SIGABRT)";
      return "EExternalException";
    case SIGFPE:
      message = "Division by zero";
      return "EDivByZero";
    case SIGILL:
      std::snprintf(text, sizeof text, "Privileged instruction at address %016llX",
                    static_cast<unsigned long long>(record.Context.Rip));
      message = text;
      return "EPrivilege";
    default:
      std::snprintf(text, sizeof text, "Access violation at address %016llX. Access of address %016llX",
                    static_cast<unsigned long long>(record.Context.Rip),
                    static_cast<unsigned long long>(record.FaultAddress));
      message = text;
      return "EAccessViolation";
  }
}

// The reporter thread of the fatal road, started with the handlers: it waits
// for a fatal signal, reports it and ends the process.
void FatalReporterThread()
{
  // A fault of the program's code in this thread's report (a handler, the
  // dialog) becomes an exception here too.
  PrepareThreadCapture();
  char wake;
  if (::read(WakePipe[0], &wake, 1) != 1)
    return;
  if (Fatal.DuringReport) {
    // A fatal error inside a report is not reported again: the report in
    // progress completes and logs its error, then the process ends.
    while (ReportRunsInProgress() > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::_exit(1);
  }
  TCrashSnapshot snapshot;
  const std::string className = FatalClass(Fatal, snapshot.Message);
  snapshot.ClassNames = {className};
  if (className == "EStackOverflow" || className == "EAccessViolation" || className == "EPrivilege" ||
      className == "EDivByZero" || className == "EExternalException")
    snapshot.ClassNames.push_back("EExternal");
  snapshot.ClassNames.push_back("Exception");
  snapshot.IsObject = snapshot.IsException = true;
  snapshot.Address = Fatal.Context.Rip;
  snapshot.HasContext = true;
  snapshot.Context = Fatal.Context;
  snapshot.ThreadId = Fatal.ThreadId;
  snapshot.ErrorDate = std::time(nullptr);
  // The failing thread waits in its handler, so its stack stays as it was.
  // After an overflow the stack pointer lies below the mapped stack: the
  // copy starts at the first readable page above it.
  const uint64_t top = Fatal.StackTop > Fatal.Context.Rsp ? Fatal.StackTop : Fatal.Context.Rsp + 0x10000;
  constexpr uint64_t Page = 4096;
  uint64_t start = Fatal.Context.Rsp & ~uint64_t{7};
  uint64_t probe = 0;
  while (start < top && !ReadProcessMemory(start, &probe, sizeof probe))
    start = (start & ~(Page - 1)) + Page;
  snapshot.StackAddress = start;
  if (start < top) {
    size_t size = static_cast<size_t>(std::min<uint64_t>(top - start, StackCopyLimit));
    snapshot.Stack.resize(size);
    while (size > 0 && !ReadProcessMemory(start, snapshot.Stack.data(), size))
      size /= 2;
    snapshot.Stack.resize(size);
    // The recursion fills the stack: its outermost part holds the frames
    // that started it, down to main.
    if (Fatal.StackOverflow && top - start > StackCopyLimit) {
      snapshot.OuterStackAddress = top - StackCopyLimit;
      snapshot.OuterStack.resize(StackCopyLimit);
      if (!ReadProcessMemory(snapshot.OuterStackAddress, snapshot.OuterStack.data(), StackCopyLimit))
        snapshot.OuterStack.clear();
    }
  }
  try {
    if (FatalReport)
      FatalReport(snapshot);
  } catch (...) {
    // The process ends in any case.
  }
  ::_exit(1);
}

}  // namespace

void InstallFaultHandlers(uint64_t programCodeStart, uint64_t programCodeEnd,
                          std::function<void(TCrashSnapshot&)> fatalReport)
{
  if (Installed)
    return;
  CodeStart = programCodeStart;
  CodeEnd = programCodeEnd;
  FatalReport = std::move(fatalReport);
  if (::pipe2(WakePipe, O_CLOEXEC) != 0)
    return;
  std::thread(FatalReporterThread).detach();
  for (size_t i = 0; i < sizeof HandledSignals / sizeof HandledSignals[0]; ++i) {
    struct sigaction action{};
    action.sa_sigaction = SignalHandler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    ::sigaction(HandledSignals[i], &action, &Previous[i]);
  }
  Installed = true;
}

void RemoveFaultHandlers()
{
  if (!Installed)
    return;
  for (size_t i = 0; i < sizeof HandledSignals / sizeof HandledSignals[0]; ++i)
    ::sigaction(HandledSignals[i], &Previous[i], nullptr);
  Installed = false;
}
