/*
 * Runs an SMTP conversation over the base socket. SmtpReplyComplete tells ReadReply when a
 * possibly multi-line reply has ended, SmtpReplyCode takes the number from its start, and
 * CheckedReply fails with the socket log unless that number is accepted. ConnectSmtp comes first,
 * because Command sends on the connected socket.
 */
#include "crash/ZidudaClientSMTP.h"

#include <algorithm>

int SmtpReplyCode(std::string_view reply)
{
  int code = 0;
  size_t digits = 0;
  while (digits < reply.size() && reply[digits] >= '0' && reply[digits] <= '9') {
    // A tenth digit gives -1, so the code cannot overflow int: "250 OK" gives 250, and
    // "1234567890" gives -1.
    if (digits == 9)
      return -1;
    code = code * 10 + (reply[digits] - '0');
    ++digits;
  }
  return digits == 0 ? -1 : code;
}

bool SmtpReplyComplete(std::string_view reply)
{
  if (reply.empty() || reply.back() != '\n')
    return false;
  // The last line, without its line break.
  std::string_view line = reply.substr(0, reply.size() - 1);
  if (!line.empty() && line.back() == '\r')
    line.remove_suffix(1);
  const size_t start = line.rfind('\n');
  if (start != std::string_view::npos)
    line.remove_prefix(start + 1);
  if (line.size() < 3)
    return false;
  for (size_t i = 0; i < 3; ++i)
    if (line[i] < '0' || line[i] > '9')
      return false;
  // "250 OK" and "250" end the reply. "250-SIZE" is a continuation line, so ReadReply keeps
  // reading.
  return line.size() == 3 || line[3] == ' ';
}

TZidudaClientSMTP::TZidudaClientSMTP(std::string host, uint16_t port, int timeoutMs)
    : TZidudaClientSocket(std::move(host), port, TSocketKind::Stream, timeoutMs)
{
}

std::string TZidudaClientSMTP::CheckedReply(std::initializer_list<int> accepted)
{
  const std::string reply = ReadReply([](const std::string& text) { return SmtpReplyComplete(text); });
  const int code = SmtpReplyCode(reply);
  if (std::find(accepted.begin(), accepted.end(), code) == accepted.end())
    Fail(SocketLog());
  return reply;
}

void TZidudaClientSMTP::ConnectSmtp()
{
  Connect();
  CheckedReply({220});
}

std::string TZidudaClientSMTP::Command(const std::string& command, std::initializer_list<int> accepted,
                                       bool secret)
{
  // The secret flag puts *** into the log in place of the command, so the password never appears
  // in error texts built from the log.
  std::string line = command;
  if (line.size() < 2 || line.compare(line.size() - 2, 2, "\r\n") != 0)
    line += "\r\n";
  if (SendText(line) == line.size())
    AppendToLog(secret ? std::string("***\r\n") : line);
  return CheckedReply(accepted);
}
