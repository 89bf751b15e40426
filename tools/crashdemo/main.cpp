// crashdemo ROAD [--log DIR] [--quiet] [--screen] [dialog options below]
//
// Starts like the program (the crash reporter first) and takes one error road
// of the crash reporter, so the reporter can be checked on any machine:
//   handler        a raise in a window's event handler (the process goes on)
//   uncaught       a raise nothing catches (exit code 1)
//   thread         a raise escaping a worker thread (the process goes on)
//   segv           a write through a null pointer nothing catches (exit code 1)
//   divzero        an integer division by zero in an event handler (goes on)
//   abort          abort() (exit code 1)
//   abortwindow    abort() in a window's event handler (exit code 1)
//   libfault       a read through a null pointer inside the C library, in a
//                  window's event handler (exit code 1)
//   stackoverflow  endless recursion (exit code 1)
//   filtered       a raise of a filtered class: no report (goes on)
//   silent         Abort() in an event handler, in a thread and with nothing
//                  catching it: never a report (exit code 1)
//   twice          the same error twice with duplicates left out of the log
//   notify         a raise in an event handler with the program's report
//                  handlers registered: prints the actions they saw and
//                  whether they ran in the failing thread (goes on)
//   takeback       a raise in an event handler whose exception handler takes
//                  it back: no report (goes on)
//   parked         a raise in an event handler right after the window was
//                  coloured lime and invalidated; the report is held for 3 s
//                  (a file "parked" in the log folder says when), so its
//                  painting by the parked main thread and the refusal of
//                  input can be watched; prints the input the window took
//                  (needs --screen)
//   freeze         the main thread blocks for 2.5 s with the freeze watcher on
//                  and a timeout of 1 s (needs --screen: the in-memory display
//                  runs on a virtual clock)
// --handler-fault segv|abort registers a report handler that writes through
// a null pointer or calls abort() when it hears of an error; --handler-hang
// registers one that never returns.
// --log DIR writes the log into DIR; --quiet turns the dialog and the mail
// off; --screen uses the real display instead of an in-memory one (the
// dialogs show only there).
//
// --send mails the report of a road that goes on (handler, divzero, thread,
// twice, filtered) the way the reporter does after its dialog:
//   --send-mode N       1 mail client, 2 SMTP server (default), 3 each
//                       recipient's mail exchanger
//   --smtp-host HOST    --smtp-port PORT    --smtp-user USER
//   --smtp-password PW  --from ADDRESS      --to ADDRESSES (, or ; between)
//   --dns-server IP     --dns-port PORT     (mode 3: instead of resolv.conf)
//   --screenshot        attach the temporary folder's Screenshot.png
//
// For trying the error dialog: --kill-after N offers Kill/Terminate after N
// errors (0: on the first), --terminate-operation N (1 restarts the program,
// 0 only ends it), --send-mode N sets the send mode (N > 0 shows the mail
// boxes), --screenshot ticks the screenshot box, --request asks for the steps
// that led to the error after the dialog, --freeze-seconds N blocks
// the main thread of the freeze road that long (default 2.5 s).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include "app/StartUp.h"
#include "base/Exception.h"
#include "base/FileUtils.h"
#include "crash/LastFailure.h"
#include "crash/LogFile.h"
#include "crash/ReportHandlers.h"
#include "crash/Reporter.h"
#include "crash/SendReport.h"
#include "crash/SendSettings.h"
#include "crash/ZidudaOptions.h"
#include "vcl/Forms.h"
#include "vcl/Threads.h"
#include "wm/Window.h"
#include "wm/headless/HeadlessDisplay.h"
#include "wm/sdl/SdlDisplay.h"

namespace {

constexpr UINT WM_DEMO_ROAD = WM_USER + 77;

volatile int Zero = 0;

__attribute__((noinline)) void RaiseFromHandler()
{
  throw EConvertError("Demo error raised in an event handler");
}

// The faults are the point here: the undefined-behaviour sanitizer must not
// stop them before the processor does.
__attribute__((noinline, no_sanitize("undefined"))) int DivideByZero(int value)
{
  return value / Zero;
}

__attribute__((noinline)) void RaiseUncaught()
{
  throw EInvalidOperation("Demo error that nothing catches");
}

__attribute__((noinline, no_sanitize("undefined"))) void WriteThroughNull()
{
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
}

__attribute__((noinline)) int Recurse(int depth)
{
  volatile char frame[512];
  frame[depth % 512] = static_cast<char>(depth);
  return Recurse(depth + 1) + frame[0];
}

int FreezeMilliseconds = 2500;

__attribute__((noinline)) void FreezeForAWhile()
{
  // Blocks the main thread without answering its window, as a hung handler
  // would.
  const struct timespec pause{FreezeMilliseconds / 1000, (FreezeMilliseconds % 1000) * 1000000L};
  nanosleep(&pause, nullptr);
}

__attribute__((noinline)) void CallAbort()
{
  std::abort();
}

volatile const char* volatile NoText = nullptr;
// Called through a pointer so that the fault happens inside the C library
// itself: a direct call lets the undefined-behaviour checker of the
// sanitizer build stop the program at the call, before any fault.
size_t (*volatile LibraryLength)(const char*) = &std::strlen;

__attribute__((noinline)) size_t FaultInLibrary()
{
  return LibraryLength(const_cast<const char*>(NoText));
}

// Made suspended and started once whole: a thread started from TThread's own
// constructor could call Execute before this class's part of the object
// exists.
class TDemoThread : public TThread {
public:
  TDemoThread() : TThread(true) {}

protected:
  void Execute() override { RaiseInThread(); }

private:
  __attribute__((noinline)) static void RaiseInThread() { throw EThread("Demo error in a worker thread"); }
};

class TDemoForm : public TForm {
public:
  explicit TDemoForm(TComponent* owner, std::string road) : TForm(owner), FRoad(std::move(road)) {}

  void WndProc(TMessage& message) override
  {
    if (message.Msg == WM_DEMO_ROAD) {
      if (FRoad == "divzero")
        std::printf("result %d\n", DivideByZero(7));
      else if (FRoad == "freeze")
        FreezeForAWhile();
      else if (FRoad == "silent")
        Abort();
      else if (FRoad == "abortwindow")
        CallAbort();
      else if (FRoad == "libfault")
        std::printf("length %zu\n", FaultInLibrary());
      else if (FRoad == "parked") {
        // Only the parked main thread can paint this: the raise follows
        // before any message is taken.
        SetColor(clLime);
        Invalidate();
        RaiseFromHandler();
      }
      else
        RaiseFromHandler();
      return;
    }
    if (message.Msg == WM_LBUTTONDOWN || message.Msg == WM_KEYDOWN || message.Msg == WM_CHAR)
      ++InputTaken;
    TForm::WndProc(message);
  }

  int InputTaken = 0;

private:
  std::string FRoad;
};

int RunWindowRoad(const std::string& road, int raises)
{
  TApplication application(nullptr);
  application.Initialize();
  application.SetTitle("crashdemo");
  // After the report, the application's own handling of the error runs; the
  // demo prints it instead of waiting in a message box nobody answers.
  application.OnException = [](TComponent*, const Exception& error) {
    std::fprintf(stderr, "crashdemo: %s\n", error.Message().c_str());
  };
  auto* form = new TDemoForm(&application, road);
  form->SetCaption("crashdemo");
  form->Show();
  if (road == "freeze") {
    // Answer the watcher's pings for a while, so it has found the window.
    for (int i = 0; i < 40; ++i) {
      application.ProcessMessages();
      const struct timespec pause{0, 10000000};
      nanosleep(&pause, nullptr);
    }
  }
  for (int i = 0; i < raises; ++i)
    PostMessage(form->Handle(), WM_DEMO_ROAD);
  for (int i = 0; i < 20; ++i)
    application.ProcessMessages();
  if (road == "parked")
    std::printf("crashdemo: input taken %d\n", form->InputTaken);
  return 0;
}

struct TSendArguments {
  bool Send = false, Screenshot = false;
  int Mode = -1;
  std::string Host, User, Password, From, To, DnsServer;
  int Port = -1, DnsPort = -1;
};

// Takes one send option at argv[i]; false when it is none.
bool ReadSendArgument(int argc, char** argv, int& i, TSendArguments& send)
{
  const std::string name = argv[i];
  if (name == "--send") {
    send.Send = true;
    return true;
  }
  if (name == "--screenshot") {
    send.Screenshot = true;
    return true;
  }
  if (i + 1 >= argc)
    return false;
  const std::string value = argv[i + 1];
  if (name == "--send-mode")
    send.Mode = std::atoi(value.c_str());
  else if (name == "--smtp-host")
    send.Host = value;
  else if (name == "--smtp-port")
    send.Port = std::atoi(value.c_str());
  else if (name == "--smtp-user")
    send.User = value;
  else if (name == "--smtp-password")
    send.Password = value;
  else if (name == "--from")
    send.From = value;
  else if (name == "--to")
    send.To = value;
  else if (name == "--dns-server")
    send.DnsServer = value;
  else if (name == "--dns-port")
    send.DnsPort = std::atoi(value.c_str());
  else
    return false;
  ++i;
  return true;
}

// Sets the mail options the arguments give. --send without a mode mails
// through the given SMTP server.
void ApplySendArguments(TZidudaModuleOptionsEx& options, const TSendArguments& send)
{
  if (send.Mode >= 0)
    options.SetSendMode(static_cast<uint8_t>(send.Mode));
  else if (send.Send)
    options.SetSendMode(2);
  if (send.Screenshot)
    options.SetAttachScreenshot(true);
  if (!send.Host.empty())
    options.SetSmtpHost(send.Host);
  if (send.Port >= 0)
    options.SetSmtpPort(static_cast<uint16_t>(send.Port));
  if (send.Send) {
    options.SetSmtpUserID(send.User);
    options.SetSmtpPassword(send.Password);
  }
  if (!send.From.empty())
    options.SetSmtpFrom(send.From);
  if (!send.To.empty())
    options.SetMailAddresses(send.To);
  if (!send.DnsServer.empty()) {
    SendSettings().ResolvConf.clear();
    SendSettings().FallbackDnsServers = {send.DnsServer};
  }
  if (send.DnsPort >= 0)
    SendSettings().DnsPort = static_cast<uint16_t>(send.DnsPort);
}

// Tells whether the report run mailed the report. Returns the exit code: 0
// sent, 4 not sent.
int SendOutcome(const TZidudaModuleOptionsEx& options)
{
  const TZezevoZivFailure failure = LastFailure();
  if (failure.Code == eeEmailMAPIError || failure.Code == eeEmailShellError || failure.Code == eeEmailSMTPError) {
    std::fprintf(stderr, "crashdemo: report not sent (%s): %s\n", ErrorCodeName(failure.Code),
                 failure.Message.c_str());
    return 4;
  }
  std::printf("crashdemo: report sent to %s\n", options.MailAddresses().c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv)
{
  KeepStartState(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: crashdemo ROAD [--log DIR] [--quiet] [--screen] [--kill-after N] [--terminate-operation N] "
                         "[--screenshot] [--request] [--freeze-seconds N] [--handler-fault segv|abort] [--handler-hang] "
                         "[--send [send options]]\n");
    return 2;
  }
  const std::string road = argv[1];
  std::string logFolder;
  bool quiet = false, screen = false, request = false, handlerHang = false;
  std::string handlerFault;
  int killAfter = -1, terminateOperation = -1;
  TSendArguments send;
  for (int i = 2; i < argc; ++i) {
    if (ReadSendArgument(argc, argv, i, send))
      continue;
    if (std::strcmp(argv[i], "--log") == 0 && i + 1 < argc)
      logFolder = argv[++i];
    else if (std::strcmp(argv[i], "--quiet") == 0)
      quiet = true;
    else if (std::strcmp(argv[i], "--screen") == 0)
      screen = true;
    else if (std::strcmp(argv[i], "--request") == 0)
      request = true;
    else if (std::strcmp(argv[i], "--handler-fault") == 0 && i + 1 < argc)
      handlerFault = argv[++i];
    else if (std::strcmp(argv[i], "--handler-hang") == 0)
      handlerHang = true;
    else if (std::strcmp(argv[i], "--kill-after") == 0 && i + 1 < argc)
      killAfter = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--terminate-operation") == 0 && i + 1 < argc)
      terminateOperation = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--freeze-seconds") == 0 && i + 1 < argc)
      FreezeMilliseconds = std::max(0, std::atoi(argv[++i])) * 1000;
  }

  TModuleRun modules(ProgramModules());
  if (!ZezevoZivActive()) {
    std::fprintf(stderr, "crashdemo: the crash reporter is not active (no option block)\n");
    return 3;
  }
  TZidudaModuleOptionsEx& options = CurrentZezevoZivOptions();
  if (!logFolder.empty())
    options.SetLogPath(logFolder);
  if (killAfter >= 0)
    options.SetErrorsBeforeTerminate(killAfter);
  if (terminateOperation >= 0)
    options.SetTerminateOperation(static_cast<uint8_t>(terminateOperation));
  ApplySendArguments(options, send);
  if (!screen) {
    // Nobody sees the windows of the headless display: no dialog to answer.
    options.SetShowDialog(false);
    options.SetShowSendDialog(false);
  }
  if (request)
    options.SetLogFlags(static_cast<uint8_t>(options.LogFlags() | 2));
  if (quiet) {
    options.SetShowDialog(false);
    options.SetSendMode(0);
  }

  std::unique_ptr<TDisplay> display;
  if (screen)
    display = std::make_unique<TSdlDisplay>();
  else
    display = std::make_unique<THeadlessDisplay>();
  SetDisplay(display.get());
  // A program's report handler that fails itself.
  TZezevoZivHandlerOwner failingHandler;
  if (!handlerFault.empty() || handlerHang)
    failingHandler.OnExceptionNotify = [&handlerFault, handlerHang](const TZidudaExceptionRecord&, bool&) {
      if (handlerFault == "segv")
        WriteThroughNull();
      else if (handlerFault == "abort")
        CallAbort();
      while (handlerHang)
        std::this_thread::sleep_for(std::chrono::seconds(1));
    };
  int result = 0;
  if (road == "handler" || road == "divzero" || road == "abortwindow" || road == "libfault") {
    result = RunWindowRoad(road, 1);
  } else if (road == "notify" || road == "takeback") {
    TZezevoZivHandlerOwner handlers;
    const std::thread::id failing = std::this_thread::get_id();
    std::string seen;
    bool elsewhere = false;
    handlers.OnExceptionNotify = [&](const TZidudaExceptionRecord& record, bool& handled) {
      elsewhere |= std::this_thread::get_id() != failing;
      seen += "exception " + record.Snapshot->ClassName();
      handled = road != "takeback";
    };
    handlers.OnActionNotify = [&](const TZidudaExceptionRecord&, int action, bool&) {
      elsewhere |= std::this_thread::get_id() != failing;
      seen += " action " + std::to_string(action);
    };
    result = RunWindowRoad(road, 1);
    std::printf("crashdemo: handlers saw %s %s\n", seen.c_str(),
                elsewhere ? "in another thread" : "in the failing thread");
  } else if (road == "parked") {
    // A slow disk under the log: the report thread waits before the new log
    // replaces the old one.
    const std::string marker = (logFolder.empty() ? std::string(".") : logFolder) + "/parked";
    TLogFile::SetBeforeReplaceHook([marker] {
      if (FILE* file = std::fopen(marker.c_str(), "w"))
        std::fclose(file);
      const struct timespec pause{3, 0};
      nanosleep(&pause, nullptr);
    });
    result = RunWindowRoad(road, 1);
    TLogFile::SetBeforeReplaceHook(nullptr);
  } else if (road == "filtered") {
    options.SetFilterClasses({"EConvertError"});
    options.SetFilterMessages({"This error is filtered."});
    result = RunWindowRoad(road, 1);
  } else if (road == "twice") {
    options.SetLogFlags(1);
    result = RunWindowRoad(road, 2);
  } else if (road == "freeze") {
    if (!screen)
      std::fprintf(stderr, "crashdemo: the freeze road needs --screen (real time)\n");
    options.SetFreezeTimeout(1);
    options.SetFreezeActivate(true);
    result = RunWindowRoad(road, 1);
    options.SetFreezeActivate(false);
  } else if (road == "silent") {
    RunGuarded([] { Abort(); });
    std::thread([] { RunGuarded([] { Abort(); }); }).join();
    result = RunWindowRoad(road, 1);
    Abort();
  } else if (road == "thread") {
    TDemoThread thread;
    thread.Start();
    thread.WaitFor();
  } else if (road == "uncaught") {
    RaiseUncaught();
  } else if (road == "segv") {
    WriteThroughNull();
  } else if (road == "abort") {
    CallAbort();
  } else if (road == "stackoverflow") {
    result = Recurse(0);
  } else {
    std::fprintf(stderr, "crashdemo: unknown road \"%s\"\n", road.c_str());
    result = 2;
  }
  SetDisplay(nullptr);
  std::printf("crashdemo: %s done, %d error(s) reported\n", road.c_str(), ErrorCount());
  if (send.Send && result == 0 && ErrorCount() > 0)
    result = SendOutcome(options);
  return result;
}
