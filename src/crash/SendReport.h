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

// Mails the report. `mailText` is the report as it goes into the mail;
// `folder` (with a trailing "/") is the report's own folder of attachments,
// where the copy of the log is written under the log's file name and where
// "Screenshot.png" lies when `attachScreenshot` says it goes with the mail.
// Returns true when the report went out; on failure the reporter's last
// failure holds the reason. The log copy is removed afterwards, except on
// the mail-client road, whose client reads its attachments after the
// hand-over (the caller keeps the folder then).
bool SendReport(const TZidudaModuleOptions& options, const std::string& mailText, bool attachScreenshot,
                const TSendHooks& hooks, const std::string& folder);
