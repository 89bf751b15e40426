#pragma once
// An SMTP client on the reporter's socket: the greeting and the command
// routine (send a command, read the reply, check its code).

#include <initializer_list>
#include <string>
#include <string_view>

#include "crash/ZidudaClientSocket.h"

// The code of a reply: its leading run of decimal digits, or -1 when it has
// none (or more digits than a code can have).
int SmtpReplyCode(std::string_view reply);
// True when the reply is whole: its last line ends in CR LF (or LF) and
// starts with a code followed by a blank or nothing (the lines of a
// multi-line reply have a "-" after the code).
bool SmtpReplyComplete(std::string_view reply);

class TZidudaClientSMTP : public TZidudaClientSocket {
public:
  TZidudaClientSMTP(std::string host, uint16_t port, int timeoutMs);

  // Connects and reads the greeting, which must carry code 220.
  void ConnectSmtp();
  // Sends the command (CR LF appended unless it ends with it) and returns the
  // reply, whose code must be one of `accepted`. Anything else raises
  // EZidudaSocketError with the whole log. A secret command (the password)
  // goes into the log as "***" only.
  std::string Command(const std::string& command, std::initializer_list<int> accepted, bool secret = false);

private:
  std::string CheckedReply(std::initializer_list<int> accepted);
};
