#include "crash/Reporter.h"

#include <cxxabi.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cassert>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include "base/Exception.h"
#include "base/FileUtils.h"
#include "base/StrUtils.h"
#include "base/UserFolders.h"
#include "crash/Capture.h"
#include "crash/DebugData.h"
#include "crash/DesktopActions.h"
#include "crash/DialogLayout.h"
#include "crash/ErrorDialog.h"
#include "crash/FaultSignals.h"
#include "crash/FocusCapture.h"
#include "crash/FreezeWatcher.h"
#include "crash/LastFailure.h"
#include "crash/LogFile.h"
#include "crash/OptionBlock.h"
#include "crash/ParkedThread.h"
#include "crash/ProcessModules.h"
#include "crash/ReportFolder.h"
#include "crash/ReportHandlers.h"
#include "crash/ReportProgress.h"
#include "crash/ReportText.h"
#include "crash/ReporterState.h"
#include "crash/SaveLog.h"
#include "crash/Screenshot.h"
#include "crash/SendProgressDialog.h"
#include "crash/SendReport.h"
#include "crash/StackWalk.h"
#include "crash/SystemInfo.h"
#include "crash/ZidudaOptions.h"
#include "vcl/Forms.h"
#include "vcl/Threads.h"
#include "gfx/Color.h"
#include "wm/Window.h"

namespace {

struct TReporter {
  std::string Executable;
  std::unique_ptr<TZidudaModuleOptionsEx> Options;
  std::unique_ptr<TZidudaModuleOptionsEx> Global;
  TOptionBlock Block;
  std::shared_ptr<const TDebugDataReader> DebugData;
  std::time_t StartDate = 0;
  std::terminate_handler PreviousTerminate = nullptr;
  std::thread::id MainThread;
};

std::unique_ptr<TReporter> Reporter;
// How long a report folder kept for the mail client outlives its run at
// least: the client's compose window may still be open.
constexpr int KeptFolderSeconds = 600;
std::mutex ReportLock;
std::atomic<int> Errors{0};
std::atomic<uint64_t> LastReportedAddress{0};
std::vector<std::string> Arguments;
std::string Folder;

// Writes one line to the debugger output (standard error).
void DebugOutput(const std::string& line)
{
  std::fprintf(stderr, "%s\n", line.c_str());
}

// The reporter's account of its own failure: one line to the debugger output
// and a text file next to the program (its name with ".log"), or in the
// user's state folder for a shared installation.
void InternalError(int section, uint64_t address, const std::string& message)
{
  DebugOutput(Format("[ERROR] - Section: %d - Address: %s - Message: \"%s\"", section, IntToHex(address, 16),
                     message));
  if (Reporter == nullptr)
    return;
  std::string dump;
  uint8_t bytes[32];
  if (ReadProcessMemory(address, bytes, sizeof bytes))
    for (const uint8_t byte : bytes)
      dump += "$" + IntToHex(byte, 2) + " ";
  const std::string text = "OS     : " + ReadSystemInfo("/").OsType + "\r\nRAD    : GCC " __VERSION__ +
                           "\r\nDump   : " + dump + "\r\nSection: " + std::to_string(section) +
                           "\r\nAddress: " + IntToHex(address, 16) + "\r\nMessage: " + message;
  try {
    const std::string folder = ProgramFoldersFor(ExtractFilePath(Reporter->Executable)).State;
    ForceDirectories(folder);
    WriteFileAtomically(folder + ExtractFileName(ChangeFileExt(Reporter->Executable, ".log")), text);
  } catch (const Exception&) {
    // A program folder we may not write to: the debugger output has it.
  }
}

// Fills class, ancestors and message from the exception being handled.
void DescribeCurrentException(TCrashSnapshot& snapshot)
{
  const std::exception_ptr current = std::current_exception();
  if (!current)
    return;
  try {
    std::rethrow_exception(current);
  } catch (const Exception& error) {
    snapshot.ClassNames = error.ClassNames();
    snapshot.IsObject = snapshot.IsException = true;
    snapshot.Message = error.Message();
  } catch (const std::exception& error) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status);
    snapshot.ClassNames = {status == 0 && name ? name : typeid(error).name(), "std::exception"};
    std::free(name);
    snapshot.IsObject = snapshot.IsException = true;
    snapshot.Message = error.what();
  } catch (...) {
    const std::type_info* type = abi::__cxa_current_exception_type();
    // A thrown class object still has a class name; a thrown number does not.
    if (type != nullptr && dynamic_cast<const abi::__class_type_info*>(type) != nullptr) {
      int status = 0;
      char* name = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
      snapshot.ClassNames = {status == 0 && name ? name : type->name()};
      std::free(name);
      snapshot.IsObject = true;
    }
  }
}

// Takes the raise-time state of this thread into the snapshot.
void TakeSlots(TCrashSnapshot& snapshot, uint64_t fallbackAddress)
{
  const TCaptureSlots& slots = ThreadSlots();
  snapshot.ThreadId = static_cast<uint64_t>(::syscall(SYS_gettid));
  snapshot.ErrorDate = std::time(nullptr);
  if (slots.Address != 0) {
    snapshot.Address = slots.Address;
    snapshot.HasContext = slots.HasContext;
    snapshot.Context = slots.Context;
    snapshot.StackAddress = slots.StackCopyAddress;
    snapshot.Stack.assign(slots.StackCopy != nullptr ? slots.StackCopy : "", slots.StackCopySize);
  } else {
    snapshot.Address = fallbackAddress;
    uint64_t here = reinterpret_cast<uint64_t>(__builtin_frame_address(0));
    snapshot.StackAddress = here;
    if (slots.StackTop > here) {
      snapshot.Stack.resize(std::min<uint64_t>(slots.StackTop - here, StackCopyLimit));
      if (!ReadProcessMemory(here, snapshot.Stack.data(), snapshot.Stack.size()))
        snapshot.Stack.clear();
    }
  }
  snapshot.RaisedByLanguage = !snapshot.InheritsFrom("EExternal");
}

std::string ReadDump(uint64_t address, size_t size)
{
  std::string bytes(size, '\0');
  return ReadProcessMemory(address, bytes.data(), size) ? bytes : std::string();
}

// A program with windows: the dialogs can be shown.
bool IsGuiProgram()
{
  return GetDisplay() != nullptr && Application != nullptr;
}

// A filtered class is not reported; the message the filter gives it, when
// there is one, is shown instead (an information box in a program with
// windows and its dialogs on, the debugger output otherwise).
bool IsFiltered(const TCrashSnapshot& snapshot, const TZidudaModuleOptions& options)
{
  if (!options.FilterActive())
    return false;
  const auto& classes = options.FilterClasses();
  for (size_t i = 0; i < classes.size(); ++i) {
    if (!snapshot.InheritsFrom(classes[i]))
      continue;
    const auto& messages = options.FilterMessages();
    if (i >= messages.size() || messages[i].empty())
      return true;
    // A program that keeps its dialogs off (ShowDialog) gets no box either.
    if (!IsGuiProgram() || !options.ShowDialog()) {
      DebugOutput(options.GetText(0) + " " + messages[i]);
      return true;
    }
    try {
      std::unique_ptr<TForm> box = CreateMessageDlgForm(messages[i], TMsgDlgType::mtInformation, mbOK);
      box->SetCaption(options.GetText(0));
      box->SetFormStyle(TFormStyle::fsStayOnTop);
      box->ShowModal();
    } catch (...) {
      DebugOutput(options.GetText(0) + " " + messages[i]);
    }
    return true;
  }
  return false;
}

// Shows a failed SMTP conversation in a message box (the report thread's own
// modal loop).
void ShowSmtpFailure(const TZezevoZivFailure& failure)
{
  if (failure.Code != eeEmailSMTPError)
    return;
  std::unique_ptr<TForm> box = CreateMessageDlgForm(failure.Message, TMsgDlgType::mtError, mbOK);
  box->SetCaption("Error.");
  box->ShowModal();
}

bool IsDuplicate(const TReportTexts& texts, const TZidudaModuleOptions& options)
{
  if ((options.LogFlags() & 1) == 0)
    return false;
  TLogFile log(options.LogFileName());
  return log.HasReport({{"2.2", texts.KeyAddress}, {"2.3", texts.KeyModule}, {"2.4", texts.KeyType},
                        {"2.5", texts.KeyMessage}});
}

// The report itself; runs on the report thread (or the fatal reporter
// thread) while the failing thread waits. Returns the caller's answer.
bool ReportRun(TCrashSnapshot& snapshot)
{
  // An error raised on this thread while its report runs (in a handler of
  // the dialog) is not reported: the report lock is held already.
  TCaptureSlots& slots = ThreadSlots();
  const bool wasInProgress = slots.ReportInProgress;
  slots.ReportInProgress = true;
  struct TRestore {
    TCaptureSlots& Slots;
    bool Value;
    ~TRestore() { Slots.ReportInProgress = Value; }
  } restore{slots, wasInProgress};
  // A run in progress keeps the fatal road from ending the process before
  // the run has logged its error; what the run prepared for a stalled log
  // goes with it.
  struct TRunScope {
    TRunScope() { BeginReportRun(); }
    ~TRunScope()
    {
      ClearPendingLogEntry();
      EndReportRun();
    }
  } runScope;
  int section = 1;
  try {
    if (snapshot.ErrorDate == 0)
      snapshot.ErrorDate = std::time(nullptr);
    LastReportedAddress = snapshot.Address;
    // A raise's return address points after the call: the error lies at the
    // call instruction.
    if (snapshot.RaisedByLanguage && snapshot.Address >= 5)
      snapshot.Address -= 5;

    section = 101;
    TProcessModules modules;
    modules.LoadOwnProcess();
    if (Reporter->DebugData)
      modules.SetDebugData(Reporter->Executable, Reporter->DebugData);

    section = 104;
    TZidudaModuleOptions& options = *Reporter->Global;
    options.Assign(Reporter->Options.get());
    options.SetModuleFileName(Reporter->Executable);

    section = 2;
    if (IsFiltered(snapshot, options))
      return false;

    section = 4;
    if (snapshot.HasContext) {
      snapshot.StackDump = ReadDump(snapshot.Context.Rsp, 16 * 8);
      snapshot.CodeDump = ReadDump(snapshot.Address, 256);
    }
    std::vector<uint64_t> calls =
        WalkStack(snapshot.Address, snapshot.StackAddress, snapshot.Stack, ReadProcessMemory,
                  [&modules](uint64_t address) { return modules.IsCode(address); });
    // After a stack overflow, the frames that started the recursion.
    if (!snapshot.OuterStack.empty()) {
      section = 503;
      for (const uint64_t call : WalkStack(0, snapshot.OuterStackAddress, snapshot.OuterStack, ReadProcessMemory,
                                           [&modules](uint64_t address) { return modules.IsCode(address); }))
        calls.push_back(call);
      CollapseRecursion(calls);
    }
    TReportInput input;
    for (const uint64_t call : calls)
      input.CallStack.push_back(modules.Resolve(call));

    section = 6;
    auto& stack = input.CallStack;
    if (stack.size() >= 2 && stack[0].Address == stack[1].Address) {
      stack.erase(stack.begin());
    } else if (snapshot.RaisedByLanguage && stack.size() >= 2) {
      // The raise point also found by the scan further down: keep that one.
      section = 602;
      for (size_t i = 1; i < stack.size(); ++i)
        if (stack[i].Address == stack[0].Address) {
          stack.erase(stack.begin());
          break;
        }
    }

    section = 7;
    input.Snapshot = &snapshot;
    input.Options = &options;
    input.Modules = modules.Entries();
    input.Application.StartDate = Reporter->StartDate;
    input.Application.Name = ExtractFileName(Reporter->Executable);
    for (const TModuleEntry& module : input.Modules)
      if (module.FileName == Reporter->Executable) {
        if (!module.Description.empty())
          input.Application.Name = module.Description;
        input.Application.Version = module.Version;
      }
    input.Application.Parameters = HidePasswords(Arguments);
    input.System = ReadSystemInfo(ExtractFilePath(Reporter->Executable));
    if (const TMappedModule* module = modules.ModuleOf(snapshot.Address))
      input.ErrorModuleFileName = module->Entry.FileName;
    section = 701;
    TZidudaExceptionRecord record;
    record.Snapshot = &snapshot;
    record.Address = snapshot.Address;
    record.ThreadId = snapshot.ThreadId;
    record.CallStack = input.CallStack;
    record.Options = &options;
    section = 702;
    TReportTexts texts = BuildReportTexts(input);
    record.ReportText = record.MailText = texts.ReportText;
    section = 703;
    record.Modules = input.Modules;
    section = 704;
    const bool duplicate = IsDuplicate(texts, options);
    // Should the report stall from here on (a fatal error elsewhere, a
    // fault in a library under the dialog), the fatal road still logs it.
    if (options.SaveLogFile() && !duplicate)
      SetPendingLogEntry(options.LogFileName(), texts.ReportText);
    NoteReportProgress();
    section = 705;
    ClearLastFailure();
    section = 706;
    if (!NotifyException(record))
      return true;  // a handler took the error back: the caller handles it

    section = 707;
    // The capture is only worth its time when a mail may take it along.
    const bool mailPossible = SendBoxPossible(options.SendMode(), duplicate);
    if (mailPossible && options.AttachScreenshot())
      CaptureScreen();

    section = 9;
    ++Errors;

    section = 11;
    bool result = false;
    TErrorDialogChoices choices;
    bool dialogShown = false;
    const bool gui = IsGuiProgram();
    if (options.ShowDialog()) {
      section = 12;
      if (NotifyAction(record, raBeforeOutput) && gui) {
        section = 13;
        TErrorDialogInput dialog;
        dialog.Options = &options;
        dialog.DialogMessage = texts.DialogMessage;
        dialog.GeneralText = texts.GeneralText;
        dialog.CpuText = texts.CpuText;
        dialog.CallStack = input.CallStack;
        dialog.Modules = input.Modules;
        dialog.Duplicate = duplicate;
        dialog.ErrorCount = Errors;
        dialog.ConfirmTerminate = [&record] { return NotifyAction(record, raTerminate); };
        // A dialog that fails is a dialog that could not be shown: the
        // report goes on to the log and the mail.
        try {
          choices = ErrorDialog(dialog);
        } catch (...) {
          SetLastFailureFromCurrent(eeShowError, "GUI");
          choices = TErrorDialogChoices();
        }
        NoteReportProgress();
        dialogShown = choices.Shown;
        // A dialog that could not be shown leaves the telling to the
        // application's own error box.
        if (!choices.Shown)
          result = true;
      }
      section = 14;
      NotifyAction(record, raAfterOutput);
    }

    // The steps that led to the error, when the log or a mail can keep them.
    if (dialogShown && (options.LogFlags() & 2) != 0 && !duplicate &&
        (options.SendMode() != 0 || options.SaveLogFile()))
      try {
        record.ReproduceText = RequestDialog(options);
      } catch (...) {
        SetLastFailureFromCurrent(eeShowError, "GUI");
      }

    // Mail goes out when possible and the user left the send box ticked, or
    // when no dialog asked.
    const bool sendMail = mailPossible && (dialogShown ? choices.Send : true);
    // The mail's files go into a folder of this report's own.
    std::unique_ptr<TReportFolder> attachments;
    if (sendMail) {
      attachments = std::make_unique<TReportFolder>(Reporter->Executable);
      // The mail client reads its attachments after the hand-over, maybe
      // long after: the folder stays until a later start clears it.
      if (options.SendMode() == 1)
        attachments->Keep();
    }
    bool screenshotWritten = false;
    if (sendMail && !attachments->Path().empty() &&
        (dialogShown ? choices.AttachScreenshot : options.AttachScreenshot()))
      screenshotWritten = WriteScreenshotPng(attachments->Path() + "Screenshot.png");
    ReleaseScreenCapture();

    section = 15;
    if (options.SaveLogFile())
      SaveReportLog(record, duplicate);
    if (choices.CopyToClipboard)
      CopyToClipboard(texts.ReportText);

    section = 16;
    if (sendMail) {
      TSendHooks hooks = SendHooksFor(record);
      std::unique_ptr<TSendProgressDialog> progress;
      if (gui && options.ShowSendDialog()) {
        progress = std::make_unique<TSendProgressDialog>(options);
        hooks.Progress = progress.get();
        // While the progress dialog is up, the user also sees why a mail
        // did not go out.
        SetFailureObserver(ShowSmtpFailure);
      }
      SendReport(options, record.MailText, screenshotWritten, hooks, attachments->Path());
      SetFailureObserver(nullptr);
    }
    attachments.reset();

    section = 18;
    if (choices.Terminate) {
      section = 19;
      if (options.TerminateOperation() == 1)
        RestartProgram();
      ::_exit(1);
    }
    return result;
  } catch (const std::exception& error) {
    InternalError(section, snapshot.Address, error.what());
    return false;
  } catch (...) {
    InternalError(section, snapshot.Address, "General internal error.");
    return false;
  }
}

void TerminateHandler()
{
  // A raise nothing catches in the middle of a report (a fault in code that
  // cannot pass it on) ends the process, but not without the report's entry.
  if (ThreadSlots().ReportInProgress) {
    WritePendingLogEntry();
    std::_Exit(1);
  }
  TCrashSnapshot snapshot;
  DescribeCurrentException(snapshot);
  if (!snapshot.ClassNames.empty() || snapshot.IsObject) {
    TakeSlots(snapshot, 0);
    if (!snapshot.InheritsFrom("EAbort") && snapshot.Address != LastReportedAddress)
      RunReport(std::move(snapshot));
  } else if (std::current_exception()) {
    TakeSlots(snapshot, 0);
    RunReport(std::move(snapshot));
  } else {
    std::abort();  // a terminate without an exception: the fatal road reports it
  }
  std::_Exit(1);
}

void FreezeControl(bool run)
{
  if (!run || Reporter == nullptr) {
    StopFreezeWatcher();
    return;
  }
  StartFreezeWatcher(
      [] {
        TFreezeSettings settings;
        if (Reporter != nullptr) {
          settings.TimeoutSeconds = std::max(1, Reporter->Options->FreezeTimeout());
          settings.Message = Reporter->Options->FreezeMessage();
        }
        return settings;
      },
      [](TCrashSnapshot& snapshot) {
        std::lock_guard<std::mutex> lock(ReportLock);
        if (Reporter != nullptr && Reporter->Options->Active())
          ReportRun(snapshot);
      });
}

void ThreadGuard(TThread&, const std::function<void()>& run)
{
  RunGuarded(run);
}

bool FrameworkExceptionManager()
{
  return ReportCurrentException(reinterpret_cast<uint64_t>(__builtin_return_address(0)));
}

// The executable's code, for telling a fault in the program from one in a
// library.
void ProgramCodeRange(const TMappedModule& program, uint64_t& start, uint64_t& end)
{
  start = end = 0;
  for (const auto& [low, high] : program.CodeRanges) {
    start = start == 0 ? low : std::min(start, low);
    end = std::max(end, high);
  }
}

}  // namespace

void KeepStartState(int argc, char** argv)
{
  Arguments.assign(argv + std::min(argc, 1), argv + argc);
  char folder[4096];
  if (::getcwd(folder, sizeof folder) != nullptr)
    Folder = folder;
}

const std::vector<std::string>& StartArguments() { return Arguments; }
const std::string& StartFolder() { return Folder; }

bool ZezevoZivActive() { return Reporter != nullptr; }
int ErrorCount() { return Errors; }

TZidudaModuleOptionsEx& CurrentZezevoZivOptions()
{
  assert(Reporter != nullptr && "Cannot use 'CurrentZezevoZivOptions' function without ZezevoZiv activate.");
  if (Reporter == nullptr)
    throw EInvalidOperation("Cannot use 'CurrentZezevoZivOptions' function without ZezevoZiv activate.");
  return *Reporter->Options;
}

TZidudaModuleOptions& GlobalOptions()
{
  if (Reporter == nullptr)
    throw EInvalidOperation("Cannot use 'CurrentZezevoZivOptions' function without ZezevoZiv activate.");
  return *Reporter->Global;
}

void ZezevoZivStartUp()
{
  if (Reporter != nullptr)
    return;
  char path[4096];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0)
    return;
  path[length] = '\0';
  auto reporter = std::make_unique<TReporter>();
  reporter->Executable = path;
  TZidudaModuleOptions::SetReporterModuleFileName(reporter->Executable);
  reporter->Options = std::make_unique<TZidudaModuleOptionsEx>(true, reporter->Executable);
  if (!ReadOptionBlockFromFile(reporter->Executable, *reporter->Options, reporter->Block))
    return;  // no option block: the reporter stays passive

  // Only the program's own mapping matters here: the modules' notes are read
  // when a report lists them, not at every start.
  uint64_t codeStart = 0, codeEnd = 0;
  TProcessModules modules;
  modules.LoadOwnProcess(false);
  for (const TMappedModule& module : modules.Modules()) {
    if (module.Entry.FileName != reporter->Executable)
      continue;
    ProgramCodeRange(module, codeStart, codeEnd);
    // The reader takes the debug data over; the block keeps no second copy.
    if (!reporter->Block.DebugData.empty())
      reporter->DebugData = std::make_shared<TDebugDataReader>(std::move(reporter->Block.DebugData),
                                                               module.Entry.Handle, reporter->Block.BlockVersion);
  }
  reporter->Global = std::make_unique<TZidudaModuleOptionsEx>(false, std::string());
  reporter->StartDate = std::time(nullptr);
  reporter->MainThread = std::this_thread::get_id();
  Reporter = std::move(reporter);
  SetCurrentReporterRecord(Reporter->Options.get());
  ClearKeptReportFolders(Reporter->Executable, KeptFolderSeconds);

  PrepareThreadCapture();
  SetCaptureActive(true);
  Reporter->PreviousTerminate = std::set_terminate(TerminateHandler);
  InstallFaultHandlers(codeStart, codeEnd, [](TCrashSnapshot& snapshot) {
    std::lock_guard<std::mutex> lock(ReportLock);
    ReportRun(snapshot);
  });
  TThread::SetExecuteGuard(ThreadGuard);
  TApplication::SetExceptionManager(FrameworkExceptionManager);
  PrepareFreezeCapture(ThreadSlots().StackTop);
  SetFreezeWatcherControl(FreezeControl);
  if (Reporter->Options->Active() && Reporter->Options->FreezeActivate())
    SetFreezeWatcherRunning(true);
}

void ZezevoZivShutDown()
{
  if (Reporter == nullptr)
    return;
  SetFreezeWatcherRunning(false);
  SetFreezeWatcherControl(nullptr);
  TApplication::SetExceptionManager(nullptr);
  TThread::SetExecuteGuard(nullptr);
  RemoveFaultHandlers();
  std::set_terminate(Reporter->PreviousTerminate);
  SetCaptureActive(false);
  SetCurrentReporterRecord(nullptr);
  std::lock_guard<std::mutex> lock(ReportLock);
  Reporter.reset();
}

bool RunReport(TCrashSnapshot snapshot)
{
  TCaptureSlots& slots = ThreadSlots();
  if (Reporter == nullptr || slots.ReportInProgress)
    return true;
  std::lock_guard<std::mutex> lock(ReportLock);
  if (!Reporter->Options->Active())
    return true;
  slots.ReportInProgress = true;
  // The windows are asked here, in the failing thread, which owns its focus.
  CaptureFocusWindows(snapshot);
  // The report runs on a thread of its own while this one waits parked, so
  // a report never depends on the failing thread's stack space, the main
  // thread's windows stay painted and the handlers run in this thread.
  bool result = false;
  std::atomic<bool> finished{false};
  std::thread report([&] {
    // A fault of the program's code in the dialog becomes an exception of
    // this thread, not a fatal error.
    PrepareThreadCapture();
    result = ReportRun(snapshot);
    ReleaseThreadCapture();
    finished = true;
  });
  ParkFailingThread([&finished] { return finished.load(); }, std::this_thread::get_id() == Reporter->MainThread);
  report.join();
  slots.ReportInProgress = false;
  ClearCurrentException();
  return result;
}

bool ReportCurrentException(uint64_t address)
{
  if (Reporter == nullptr)
    return true;
  TCrashSnapshot snapshot;
  DescribeCurrentException(snapshot);
  if (snapshot.InheritsFrom("EAbort"))
    return true;
  TakeSlots(snapshot, address);
  return RunReport(std::move(snapshot));
}

bool RunGuarded(const std::function<void()>& body)
{
  PrepareThreadCapture();
  bool ok = true;
  try {
    body();
  } catch (...) {
    ok = false;
    ReportCurrentException(reinterpret_cast<uint64_t>(__builtin_return_address(0)));
  }
  if (std::this_thread::get_id() != (Reporter ? Reporter->MainThread : std::thread::id()))
    ReleaseThreadCapture();
  return ok;
}

extern "C" __attribute__((visibility("default"), used)) bool ExceptionManager(void*, void* address)
{
  return ReportCurrentException(reinterpret_cast<uint64_t>(address));
}
