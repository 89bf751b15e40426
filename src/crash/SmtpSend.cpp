/*
 * SmtpSend splits the recipients and takes them in turn. For each it sets the status, picks the
 * server (the job's, or the resolved exchanger), and runs SmtpConversation. That function checks
 * the addresses, connects, builds the MIME body and greets the server (EHLO with AUTH LOGIN when
 * credentials are given, else HELO). Then it sends the envelope and the dot-stuffed data with
 * progress. A failed conversation affects only its recipient; an exception in the loop ends the
 * whole run.
 */
#include "crash/SmtpSend.h"

#include <ctime>
#include <unistd.h>

#include "base/StrUtils.h"
#include "crash/LastFailure.h"
#include "crash/MxLookup.h"
#include "crash/SendReport.h"
#include "crash/SendSettings.h"
#include "crash/SmtpMessage.h"
#include "crash/ZidudaClientSMTP.h"
#include "crash/ZidudaSocketError.h"

namespace {

std::string LocalHostName()
{
  char name[256] = {};
  // Passing one byte less keeps a terminating zero even when the name is cut short.
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
    return "localhost";
  return name;
}

// An address goes into an SMTP command as it is: one with a line break
// would add commands of its own (a hidden recipient), so it is refused
// before anything is sent.
void RefuseLineBreaks(const char* what, const std::string& address)
{
  if (address.find_first_of("\r\n") != std::string::npos)
    throw EZidudaSocketError(Format("The %s address \"%s\" holds a line break.", what, FoldLineBreaks(address)));
}

}  // namespace

void TSmtpStatus::StartMessage(int number, int count)
{
  FNumber = number;
  FCount = count;
  SetPosition(0);
}

void TSmtpStatus::Show(const std::string& step)
{
  if (FProgress != nullptr)
    FProgress->SetStatus(Format("%s %d/%d: ", FTexts.Message, FNumber, FCount) + step);
}

void TSmtpStatus::SetPosition(int percent)
{
  if (FProgress != nullptr)
    FProgress->SetPosition(percent);
}

std::vector<std::string> SplitRecipients(const std::string& recipients)
{
  std::vector<std::string> list;
  size_t start = 0;
  // The `<=` handles the piece after the last separator: "a;b" gives "a" and "b", and "a,,;" gives
  // only "a".
  while (start <= recipients.size()) {
    size_t end = recipients.find_first_of(",;", start);
    if (end == std::string::npos)
      end = recipients.size();
    std::string one = Trim(std::string_view(recipients).substr(start, end - start));
    if (!one.empty())
      list.push_back(std::move(one));
    // After the last piece start becomes size + 1, which ends the loop.
    start = end + 1;
  }
  return list;
}

bool SmtpConversation(const TSmtpJob& job, const std::string& server, const std::string& recipient,
                      TSmtpStatus& status)
{
  try {
    RefuseLineBreaks("sender", job.Sender);
    RefuseLineBreaks("recipient", recipient);
    status.Show(status.Texts().Connecting);
    TZidudaClientSMTP client(server, job.Port, SendSettings().SmtpTimeoutMs);
    client.ConnectSmtp();
    // Built after connecting, so the files are read only when the server answered.
    const std::string mimeBody = BuildMimeBody(job.Body, job.Files);

    status.Show(status.Texts().Connected);
    const std::string from = "MAIL FROM:<" + job.Sender + ">";
    // Either credential alone is enough to choose the authenticated greeting.
    if (!job.User.empty() || !job.Password.empty()) {
      client.Command("EHLO " + LocalHostName(), {250});
      client.Command("RSET", {250});
      client.Command("AUTH LOGIN", {334});
      client.Command(Base64Lines(job.User), {334});
      client.Command(Base64Lines(job.Password), {235}, true);
      client.Command(from, {250});
    } else {
      client.Command("HELO " + LocalHostName(), {250});
      client.Command("RSET", {250});
      client.Command(from, {250});
    }

    status.Show(status.Texts().Sending);
    const std::string message =
        DotStuff(BuildSmtpMessage(std::time(nullptr), job.Sender, job.Subject, recipient, mimeBody));
    // 251 (forwarded) is accepted as well as 250.
    client.Command("RCPT TO:<" + recipient + ">", {250, 251});
    client.Command("DATA", {354});
    client.OnProgress = [&status](size_t position, size_t total) {
      // A total of 0 shows 100; 50 of 200 shows 25.
      status.SetPosition(total == 0 ? 100 : static_cast<int>(position * 100 / total));
    };
    client.Command(message, {250});
    return true;
  } catch (...) {
    // Any exception, including a refused address, becomes the recorded failure.
    SetLastFailureFromCurrent(eeEmailSMTPError, "SMTP");
    return false;
  }
}

bool SmtpSend(const TSmtpJob& job, TSmtpStatus& status)
{
  const std::vector<std::string> recipients = SplitRecipients(job.Recipients);
  const int count = static_cast<int>(recipients.size());
  bool sent = false;
  // With no recipients the status is never touched.
  if (recipients.empty()) {
    SetLastFailure(eeEmailSMTPError, "[SMTP] No recipient to send the report to.");
    return false;
  }
  try {
    for (int j = 0; j < count; ++j) {
      status.StartMessage(j + 1, count);
      std::string server = job.Server;
      if (job.LookUpExchangers) {
        status.Show(status.Texts().Resolving);
        // An exception here leaves the loop; later recipients are not tried, and earlier successes
        // still count.
        server = ResolveMx(recipients[static_cast<size_t>(j)]);
      }
      // One failure does not stop the others. Its recorded failure stays even when a later
      // recipient succeeds.
      if (SmtpConversation(job, server, recipients[static_cast<size_t>(j)], status))
        sent = true;
    }
  } catch (...) {
    SetLastFailureFromCurrent(eeEmailSMTPError, "SMTP");
  }
  return sent;
}
