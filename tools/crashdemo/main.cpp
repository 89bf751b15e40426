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
//   stackoverflow  endless recursion (exit code 1)
//   filtered       a raise of a filtered class: no report (goes on)
//   silent         Abort() in an event handler, in a thread and with nothing
//                  catching it: never a report (exit code 1)
//   twice          the same error twice with duplicates left out of the log
//   freeze         the main thread blocks for 2.5 s with the freeze watcher on
//                  and a timeout of 1 s (needs --screen: the in-memory display
//                  runs on a virtual clock)
// --log DIR writes the log into DIR; --quiet turns the dialog and the mail
// off; --screen uses the real display instead of an in-memory one.
// For trying the error dialog: --kill-after N offers Kill/Terminate after N
// errors (0: on the first), --terminate-operation N (1 restarts the program,
// 0 only ends it), --send-mode N sets the send mode (N > 0 shows the mail
// boxes), --screenshot ticks the screenshot box, --request asks for the steps
// that led to the error after the dialog, --freeze-seconds N blocks
// the main thread of the freeze road that long (default 2.5 s).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include "app/StartUp.h"
#include "base/Exception.h"
#include "crash/Reporter.h"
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
      else
        RaiseFromHandler();
      return;
    }
    TForm::WndProc(message);
  }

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
  return 0;
}

}  // namespace

int main(int argc, char** argv)
{
  KeepStartState(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: crashdemo ROAD [--log DIR] [--quiet] [--screen] [--kill-after N] [--terminate-operation N] "
                         "[--send-mode N] [--screenshot] [--request] [--freeze-seconds N]\n");
    return 2;
  }
  const std::string road = argv[1];
  std::string logFolder;
  bool quiet = false, screen = false, screenshot = false, request = false;
  int killAfter = -1, terminateOperation = -1, sendMode = -1;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--log") == 0 && i + 1 < argc)
      logFolder = argv[++i];
    else if (std::strcmp(argv[i], "--quiet") == 0)
      quiet = true;
    else if (std::strcmp(argv[i], "--screen") == 0)
      screen = true;
    else if (std::strcmp(argv[i], "--screenshot") == 0)
      screenshot = true;
    else if (std::strcmp(argv[i], "--request") == 0)
      request = true;
    else if (std::strcmp(argv[i], "--kill-after") == 0 && i + 1 < argc)
      killAfter = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--terminate-operation") == 0 && i + 1 < argc)
      terminateOperation = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--send-mode") == 0 && i + 1 < argc)
      sendMode = std::atoi(argv[++i]);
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
  if (sendMode >= 0)
    options.SetSendMode(static_cast<uint8_t>(sendMode));
  if (screenshot)
    options.SetAttachScreenshot(true);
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
  int result = 0;
  if (road == "handler" || road == "divzero") {
    result = RunWindowRoad(road, 1);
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
  return result;
}
