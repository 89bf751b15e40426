/*
 * Hands a crash report to the desktop's mail tools by running them as child processes and waiting
 * a bounded time for them. MapiSend passes the subject, body, attachments and recipients to
 * xdg-email as arguments. MailtoSend packs everything into one URL-encoded mailto address for
 * xdg-open. Each failure is recorded through SetLastFailure before false is returned.
 */
#include "crash/MailClient.h"

#include <cerrno>
#include <cstring>

#include "base/FileUtils.h"
#include "base/StrUtils.h"
#include "crash/LastFailure.h"
#include "crash/SendSettings.h"
#include "crash/SmtpSend.h"
#include "os/Process.h"

std::string UrlEncode(const std::string& text)
{
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // "a b" becomes "a%20b" and CR LF becomes "%0D%0A".
    if (c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || byte >= 128) {
      out += c;
    } else {
      out += '%';
      out += hex[byte >> 4];
      out += hex[byte & 15];
    }
  }
  return out;
}

std::string MailtoAddress(const std::string& recipients, const std::string& subject, const std::string& body,
                          const std::string& reportText)
{
  return "mailto:" + recipients + "?Subject=" + UrlEncode(subject) + "&Body=" +
         UrlEncode(body + "\r\n\r\n\r\n" + reportText);
}

bool MapiSend(const std::string& recipients, const std::string& subject, const std::string& body,
              const std::vector<std::string>& files)
{
  const std::string program = FindOnPath("xdg-email");
  if (program.empty()) {
    SetLastFailure(eeEmailMAPIError, "Cannot open the MAPI dll.");
    return false;
  }
  // Our texts are Windows-1252; the desktop takes UTF-8.
  std::vector<std::string> arguments = {"--utf8", "--subject", Cp1252ToUtf8(subject), "--body", Cp1252ToUtf8(body)};
  // A missing attachment is left out instead of failing the send.
  for (const std::string& file : files)
    if (FileExists(file)) {
      arguments.push_back("--attach");
      arguments.push_back(file);
    }
  const std::vector<std::string> list = SplitRecipients(recipients);
  // Recipients go last, after every option, one argument each.
  arguments.insert(arguments.end(), list.begin(), list.end());
  const int status = RunAndWait(program, arguments, SendSettings().MailClientTimeoutMs);
  // A program that is found on the path but cannot be started gets the same message as a missing
  // one.
  if (status == ProcessNotStarted) {
    SetLastFailure(eeEmailMAPIError, "Cannot open the MAPI dll.");
    return false;
  }
  // Still running after the wait: the client has the message and is open.
  if (status != 0 && status != ProcessStillRunning) {
    SetLastFailure(eeEmailMAPIError, "Cannot send the MAPI message.");
    return false;
  }
  return true;
}

bool MailtoSend(const std::string& recipients, const std::string& subject, const std::string& body,
                const std::string& reportText)
{
  const std::string program = FindOnPath("xdg-open");
  if (program.empty()) {
    // When xdg-open is not on the path, the failure is recorded with the system's text for ENOENT.
    SetLastFailure(eeEmailShellError, std::strerror(ENOENT));
    return false;
  }
  const std::string address = MailtoAddress(recipients, subject, body, reportText);
  const int status = RunAndWait(program, {address}, SendSettings().MailtoTimeoutMs);
  if (status == ProcessNotStarted) {
    SetLastFailure(eeEmailShellError, Format("Cannot start \"%s\".", program));
    return false;
  }
  // Exit status 0, or a handler still running after MailtoTimeoutMs, counts as success. Status 4
  // records "xdg-open ended with exit status 4.".
  if (status != 0 && status != ProcessStillRunning) {
    SetLastFailure(eeEmailShellError, Format("xdg-open ended with exit status %d.", status));
    return false;
  }
  return true;
}
