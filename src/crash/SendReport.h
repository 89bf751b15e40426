#pragma once
// Mailing an error report: the roads chosen by the options' send mode (the
// desktop's mail client, a configured SMTP server, or each recipient's mail
// exchanger), and the hooks through which the report run follows it.

#include <functional>
#include <string>

class TZidudaModuleOptions;

// What the user sees while a report is mailed over SMTP. Implemented by the
// reporter's progress dialog; every call comes from the report thread.
class ISendProgress {
public:
  virtual ~ISendProgress() = default;
  virtual void Open() = 0;                              // before the first conversation
  virtual void SetStatus(const std::string& line) = 0;  // the whole status line
  virtual void SetPosition(int percent) = 0;            // 0..100
  virtual void Close() = 0;                             // after the last conversation
};

struct TSendHooks {
  // Called with action 4 before sending (false vetoes the sending) and with
  // action 5 after it. Empty: no veto.
  std::function<bool(int action)> Notify;
  // Called after a failed attempt; true tries again. Empty: no retry.
  std::function<bool()> AskRetry;
  // May be null: no progress shown.
  ISendProgress* Progress = nullptr;
};

// Mails the report. `mailText` is the report as it goes into the mail,
// `attachScreenshot` says whether the temporary folder's "Screenshot.png"
// goes with it. Returns true when the report went out; on failure the
// reporter's last failure holds the reason.
bool SendReport(const TZidudaModuleOptions& options, const std::string& mailText,
                bool attachScreenshot, const TSendHooks& hooks);
