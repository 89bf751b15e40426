/*
 * SendReport clears the last failure, writes a temporary log copy when the log goes as an
 * attachment, asks Notify for a veto, then calls SendOnce until it succeeds or AskRetry declines.
 * SendOnce chooses the road by send mode. Mode 1 tries MAPI, then mailto. Modes 2 and 3 build a
 * TSmtpJob and run SmtpSend between the progress dialog's Open and Close. The copy's destructor
 * removes it when SendReport returns, except in mode 1.
 */
#include "crash/SendReport.h"

#include <memory>

#include "base/Exception.h"
#include "base/FileUtils.h"
#include "crash/LastFailure.h"
#include "crash/MailClient.h"
#include "crash/SmtpSend.h"
#include "crash/ZidudaOptions.h"

namespace {

// The temporary copy of the log that goes with the mail; removed when the
// sending ends, however it ends, unless a mail client reads it later.
class TTemporaryLogCopy {
public:
  TTemporaryLogCopy(const std::string& fileName, const std::string& text, bool keep)
      : FFileName(fileName), FKeep(keep)
  {
    try {
      WriteFileBytes(FFileName, text);
      // Set only after the write succeeds, so the destructor never deletes a file this object did
      // not write.
      FWritten = true;
    } catch (const Exception&) {
      // Without the copy the mail goes out without the log attachment.
    }
  }
  ~TTemporaryLogCopy()
  {
    if (FWritten && !FKeep)
      DeleteFile(FFileName);
  }
  TTemporaryLogCopy(const TTemporaryLogCopy&) = delete;
  TTemporaryLogCopy& operator=(const TTemporaryLogCopy&) = delete;

private:
  std::string FFileName;
  bool FKeep;
  bool FWritten = false;
};

std::string LogCopyName(const TZidudaModuleOptions& options, const std::string& folder)
{
  std::string name = ExtractFileName(options.LogFileName());
  // A log with no file name still gives the copy a name.
  if (name.empty())
    name = "ErrorLog.zzl";
  return folder + name;
}

TSmtpStatusTexts StatusTexts(const TZidudaModuleOptions& options)
{
  TSmtpStatusTexts texts;
  texts.Message = options.GetText(54);
  texts.Resolving = options.GetText(55);
  texts.Connecting = options.GetText(56);
  texts.Connected = options.GetText(57);
  texts.Sending = options.GetText(58);
  return texts;
}

bool SendOnce(const TZidudaModuleOptions& options, const std::string& mailText, bool attachScreenshot,
              const std::string& logCopy, const std::string& folder, const TSendHooks& hooks)
{
  std::vector<std::string> files;
  // The copy is listed even when it was not written; the SMTP body skips files that do not exist.
  if (!options.LogInMessageBody())
    files.push_back(logCopy);
  if (attachScreenshot)
    files.push_back(folder + "Screenshot.png");
  std::string body = options.MailMessage();
  if (options.LogInMessageBody())
    body += "\r\n\r\n\r\n" + mailText;

  switch (options.SendMode()) {
    case 1:
      if (MapiSend(options.MailAddresses(), options.MailSubject(), body, files))
        return true;
      // The mailto fallback gets the message and the report as separate texts, and no files.
      return MailtoSend(options.MailAddresses(), options.MailSubject(), options.MailMessage(), mailText);
    case 2:
    case 3: {
      // The dialog is shown only when the options ask for it and the hooks supply one.
      ISendProgress* progress = options.ShowSendDialog() ? hooks.Progress : nullptr;
      TSmtpJob job;
      // Mode 3 asks each recipient's exchanger; mode 2 uses the configured host.
      job.LookUpExchangers = options.SendMode() == 3;
      job.Sender = options.SmtpFrom();
      job.Server = options.SmtpHost();
      job.Files = files;
      job.Body = body;
      job.Subject = options.MailSubject();
      job.Recipients = options.MailAddresses();
      job.Password = options.SmtpPassword();
      job.User = options.SmtpUserID();
      job.Port = options.SmtpPort();
      TSmtpStatus status(progress, StatusTexts(options));
      if (progress != nullptr)
        progress->Open();
      const bool sent = SmtpSend(job, status);
      if (progress != nullptr)
        progress->Close();
      return sent;
    }
    default:
      return false;
  }
}

}  // namespace

bool SendReport(const TZidudaModuleOptions& options, const std::string& mailText, bool attachScreenshot,
                const TSendHooks& hooks, const std::string& folder)
{
  ClearLastFailure();
  // An unknown mode ends here, before any copy or Notify call, and leaves the last failure
  // cleared.
  if (options.SendMode() < 1 || options.SendMode() > 3)
    return false;
  const std::string logCopyName = LogCopyName(options, folder);
  std::unique_ptr<TTemporaryLogCopy> logCopy;
  // With no folder nothing is written; with the log in the body there is nothing to attach.
  if (!options.LogInMessageBody() && !folder.empty())
    logCopy = std::make_unique<TTemporaryLogCopy>(logCopyName, mailText, options.SendMode() == 1);

  // A veto returns at once: action 5 is not sent, and the destructor removes the copy.
  if (hooks.Notify && !hooks.Notify(4))
    return false;
  bool sent = false;
  for (;;) {
    sent = SendOnce(options, mailText, attachScreenshot, logCopyName, folder, hooks);
    // The retry question comes only after a failed attempt and only when the hook is set.
    if (sent || !hooks.AskRetry || !hooks.AskRetry())
      break;
  }
  if (hooks.Notify)
    hooks.Notify(5);
  return sent;
}
