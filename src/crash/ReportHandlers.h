#pragma once
// The program's say in a report: handlers that learn of each error and may
// take it over (exception notify), that run before and after each action of
// the report and may veto it (action notify), and that may ask for another
// attempt when saving the log or sending the mail failed (error notify).
//
// Handlers are registered by owner objects (TZezevoZivHandlerOwner, kept in
// the reporter's owner list) and by one global slot of each kind. Owners'
// handlers run in reverse registration order, the global slot last. Every
// handler runs in the thread that failed: the report thread hands the call
// to the parked failing thread through the posted-callback slot and waits.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "crash/ReportData.h"
#include "crash/SendReport.h"

struct TCrashSnapshot;
class TZidudaModuleOptions;

// The moments at which action handlers are asked.
enum TReportAction : int {
  raBeforeOutput = 0,   // before the dialog (or console output)
  raAfterOutput = 1,    // after it
  raBeforeSaveLog = 2,  // before the log file is written
  raAfterSaveLog = 3,   // after it; also the action of a failed save
  raBeforeSendMail = 4, // before the report is mailed
  raAfterSendMail = 5,  // after it; also the action of a failed send
  raTerminate = 6       // the user asked to terminate or restart
};

// The error being reported, as the handlers see it. Lives for one report.
struct TZidudaExceptionRecord {
  const TCrashSnapshot* Snapshot = nullptr;  // class names, message, registers
  uint64_t Address = 0;                      // the error address (the calling instruction)
  uint64_t ThreadId = 0;                     // the failing thread (kernel id)
  std::string ReportText;
  std::string MailText;
  std::string ReproduceText;  // the steps the user entered, or empty
  std::vector<TModuleEntry> Modules;
  std::vector<TZidudaDebugInfo> CallStack;
  TZidudaModuleOptions* Options = nullptr;  // the report's working options
};

// `handled` starts true; clearing it gives the error back to the caller's own
// handling instead of reporting it.
using TExceptionNotify = std::function<void(const TZidudaExceptionRecord& record, bool& handled)>;
// `execute` starts true; clearing it vetoes the action.
using TActionNotify = std::function<void(const TZidudaExceptionRecord& record, int action, bool& execute)>;
// `retry` starts false; setting it makes the failed step run again.
using TErrorNotify = std::function<void(const TZidudaExceptionRecord& record, int action, bool& retry)>;

// An owner of handlers. Registers itself on construction and leaves the list
// on destruction; its handlers may be set or changed at any time.
class TZezevoZivHandlerOwner {
public:
  TZezevoZivHandlerOwner();
  ~TZezevoZivHandlerOwner();
  TZezevoZivHandlerOwner(const TZezevoZivHandlerOwner&) = delete;
  TZezevoZivHandlerOwner& operator=(const TZezevoZivHandlerOwner&) = delete;

  TExceptionNotify OnExceptionNotify;
  TActionNotify OnActionNotify;
  TErrorNotify OnErrorNotify;
};

// The global slots (empty removes the handler).
void SetExceptionNotify(TExceptionNotify handler);
void SetActionNotify(TActionNotify handler);
void SetErrorNotify(TErrorNotify handler);

// --- Used by the report run -------------------------------------------------

// Asks every exception handler; false when one of them took the error back.
bool NotifyException(const TZidudaExceptionRecord& record);
// Asks every action handler; false when one of them vetoed the action. Every
// handler is asked even after a veto.
bool NotifyAction(const TZidudaExceptionRecord& record, int action);
// Asks every error handler after a failed step; true when one asked for
// another attempt.
bool NotifyError(const TZidudaExceptionRecord& record, int action);

// The hooks the mail sending follows: Notify asks the action handlers
// (actions 4 and 5), AskRetry the error handlers (action 5). The record must
// outlive the hooks.
TSendHooks SendHooksFor(const TZidudaExceptionRecord& record);

// --- The posted-callback slot ------------------------------------------------

// Runs `call` in the failing thread of the current report: directly when the
// caller is that thread or when no thread is parked, otherwise by posting it
// into the slot and waiting until the parked thread has run it. Exceptions
// from `call` are swallowed.
void RunInFailingThread(const std::function<void()>& call);

// The failing thread's side: between BeginParking and EndParking the calling
// thread counts as parked and runs what is posted through RunPostedCallback.
void BeginParking();
void EndParking();
// Runs and clears a waiting posted call, if any (exceptions swallowed).
// True when one ran.
bool RunPostedCallback();
