#pragma once
// Mailing a message with attachments over SMTP, one conversation per
// recipient, to a configured server or to each recipient's mail exchanger.

#include <cstdint>
#include <string>
#include <vector>

class ISendProgress;

struct TSmtpJob {
  bool LookUpExchangers = false;  // each recipient's mail exchanger instead of Server
  std::string Sender, Server;
  std::vector<std::string> Files;
  std::string Body, Subject, Recipients, Password, User;
  uint16_t Port = 25;
};

// What the progress dialog shows: "<Message> j/n: " and then one of the
// four steps.
struct TSmtpStatusTexts {
  std::string Message = "Message";
  std::string Resolving = "Resolving MX record...";
  std::string Connecting = "Connecting with SMTP server...";
  std::string Connected = "Connected with SMTP server.";
  std::string Sending = "Sending message...";
};

// Follows one SmtpSend on the progress dialog (which may be absent).
class TSmtpStatus {
public:
  TSmtpStatus(ISendProgress* progress, TSmtpStatusTexts texts) : FProgress(progress), FTexts(std::move(texts)) {}
  void StartMessage(int number, int count);
  void Show(const std::string& step);
  void SetPosition(int percent);
  const TSmtpStatusTexts& Texts() const { return FTexts; }

private:
  ISendProgress* FProgress;
  TSmtpStatusTexts FTexts;
  int FNumber = 0, FCount = 0;
};

// The recipients split at "," and ";", each trimmed, empty ones left out.
std::vector<std::string> SplitRecipients(const std::string& recipients);

// One conversation with `server` for one recipient. Any error makes the
// result false and is recorded as eeEmailSMTPError ("[SMTP] ..."); the
// connection is closed in every case.
bool SmtpConversation(const TSmtpJob& job, const std::string& server, const std::string& recipient,
                      TSmtpStatus& status);

// Mails the job to every recipient, one after the other; true when any
// conversation succeeded. A failed exchanger lookup ends the whole run.
bool SmtpSend(const TSmtpJob& job, TSmtpStatus& status);
