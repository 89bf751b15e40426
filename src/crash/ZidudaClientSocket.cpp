/*
 * Implements a client socket over POSIX calls. The socket is made non-blocking in Connect, and
 * every wait is a poll bounded by the timeout. FSocketLog starts with the connect line and
 * collects everything received. Every failure goes through Fail, which passes the text with that
 * log to OnError and then aborts silently or raises EZidudaSocketError. Send and ReadReply fail
 * with ENOTCONN before Connect. FailAndClose clears the socket, the address and the connected
 * flag, so a later Connect builds a new socket.
 */
#include "crash/ZidudaClientSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/StrUtils.h"
#include "crash/ReportProgress.h"
#include "crash/SendSettings.h"
#include "crash/ZidudaSocketError.h"

namespace {

using TClock = std::chrono::steady_clock;

int MillisecondsLeft(TClock::time_point deadline)
{
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
  // A deadline that has passed becomes 0, so poll returns at once; a negative value would make
  // poll wait without limit.
  return left > 0 ? static_cast<int>(left) : 0;
}

std::string SystemText(int error)
{
  return std::strerror(error);
}

}  // namespace

// The quiet time is taken from the send settings once, here. SetQuietTime changes it afterwards.
TZidudaClientSocket::TZidudaClientSocket(std::string host, uint16_t port, TSocketKind kind, int timeoutMs)
    : FHost(std::move(host)),
      FPort(port),
      FKind(kind),
      FTimeoutMs(timeoutMs),
      FQuietMs(SendSettings().ReplyQuietMs)
{
}

TZidudaClientSocket::~TZidudaClientSocket()
{
  if (FSocket >= 0)
    ::close(FSocket);
}

void TZidudaClientSocket::Fail(const std::string& text)
{
  const std::string message = SocketErrorText(text, FSocketLog);
  if (OnError)
    OnError(message);
  // OnError runs before either ending, so it sees the message whether the socket is silent or not.
  if (Silent)
    Abort();
  throw EZidudaSocketError(message);
}

void TZidudaClientSocket::FailAndClose(const std::string& text)
{
  const std::string message = SocketErrorText(text, FSocketLog);
  if (FSocket >= 0)
    ::close(FSocket);
  FSocket = -1;
  FConnected = false;
  std::memset(FAddress, 0, sizeof FAddress);
  Fail(message);
}

bool TZidudaClientSocket::WaitFor(short events, int timeoutMs)
{
  pollfd entry{FSocket, events, 0};
  const auto deadline = TClock::now() + std::chrono::milliseconds(timeoutMs);
  // After a signal, poll is called again with only the time left before the deadline, so
  // interruptions never lengthen the wait.
  for (;;) {
    const int rc = ::poll(&entry, 1, MillisecondsLeft(deadline));
    if (rc > 0)
      return true;
    if (rc == 0)
      return false;
    if (errno != EINTR)
      return true;  // the following call reports the error
  }
}

void TZidudaClientSocket::Connect()
{
  if (FConnected)
    return;
  FSocket = ::socket(AF_INET, (FKind == TSocketKind::Stream ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC, 0);
  if (FSocket < 0)
    Fail(Format("Invalid socket: \"%s\".", SystemText(errno)));

  // A host that cannot be resolved is an error of its own: connecting to
  // 0.0.0.0 instead would reach this very machine.
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = FKind == TSocketKind::Stream ? SOCK_STREAM : SOCK_DGRAM;
  addrinfo* found = nullptr;
  const int lookup = ::getaddrinfo(FHost.c_str(), nullptr, &hints, &found);
  if (lookup != 0 || found == nullptr)
    FailAndClose(Format("Connection error: \"%s\"", Format("Cannot resolve \"%s\": %s", FHost,
                                                           lookup != 0 ? gai_strerror(lookup) : "no address")));
  sockaddr_in address{};
  // Only the first address found is used. The family and port are set here because getaddrinfo was
  // given no service.
  std::memcpy(&address, found->ai_addr, sizeof address);
  ::freeaddrinfo(found);
  address.sin_family = AF_INET;
  address.sin_port = htons(FPort);
  FNetPort = address.sin_port;
  std::memcpy(FAddress, &address.sin_addr, 4);

  // Non-blocking throughout: every wait is a poll with the timeout.
  ::fcntl(FSocket, F_SETFL, ::fcntl(FSocket, F_GETFL) | O_NONBLOCK);
  if (::connect(FSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    int error = errno;
    // A non-blocking connect reports EINPROGRESS. The outcome is read from SO_ERROR once the
    // socket becomes writable. If the wait times out, ETIMEDOUT stays as the error.
    if (error == EINPROGRESS) {
      error = ETIMEDOUT;
      if (WaitFor(POLLOUT, FTimeoutMs)) {
        socklen_t length = sizeof error;
        if (::getsockopt(FSocket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
          error = errno;
      }
    }
    if (error != 0)
      FailAndClose(Format("Connection error: \"%s\"", SystemText(error)));
  }
  FConnected = true;
  FSocketLog = Format("Connected to %d.%d.%d.%d port %d\r\n", FAddress[0], FAddress[1], FAddress[2], FAddress[3],
                      static_cast<int>(FPort));
}

void TZidudaClientSocket::Close()
{
  // FSocket is set to -1 before Fail, so the destructor does not close the descriptor a second
  // time.
  if (FSocket >= 0 && ::close(FSocket) != 0) {
    FSocket = -1;
    Fail(Format("Cannot close the socket: \"%s\"", SystemText(errno)));
  }
  FSocket = -1;
  std::memset(FAddress, 0, sizeof FAddress);
  FConnected = false;
  FSocketLog.clear();
}

size_t TZidudaClientSocket::Send(const char* data, size_t size)
{
  if (FSocket < 0)
    Fail(Format("Error into \"send\": \"%s\"", SystemText(ENOTCONN)));
  for (;;) {
    // With MSG_NOSIGNAL, a closed peer gives an EPIPE error in place of SIGPIPE. EAGAIN returns 0,
    // and SendText then polls again.
    const ssize_t sent = ::send(FSocket, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent >= 0)
      return static_cast<size_t>(sent);
    if (errno == EINTR)
      continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK)
      return 0;
    FailAndClose(Format("Error into \"send\": \"%s\"", SystemText(errno)));
  }
}

size_t TZidudaClientSocket::SendText(const std::string& text)
{
  // Progress is reported after each whole piece: 2500 bytes report 1024, 2048 and then 2500.
  constexpr size_t Piece = 1024;
  size_t position = 0;
  while (position < text.size()) {
    const size_t end = std::min(text.size(), position + Piece);
    while (position < end) {
      // A peer that takes nothing for the whole timeout has stalled.
      if (!WaitFor(POLLOUT, FTimeoutMs))
        FailAndClose(Format("Error into \"send\": \"%s\"", SystemText(ETIMEDOUT)));
      // Send may take only part of a piece, so the inner loop waits and sends the rest.
      // NoteReportProgress runs after every send call, whether partial or not.
      position += Send(text.data() + position, end - position);
      NoteReportProgress();
    }
    if (OnProgress)
      OnProgress(position, text.size());
  }
  return position;
}

std::string TZidudaClientSocket::ReadReply(const TReplyComplete& complete)
{
  if (FSocket < 0)
    Fail(Format("Error into \"recv\": \"%s\"", SystemText(ENOTCONN)));
  std::string reply;
  char buffer[4096];
  const auto deadline = TClock::now() + std::chrono::milliseconds(FTimeoutMs);
  for (;;) {
    // Before the first byte the whole timeout counts; after it, a pause of
    // the quiet time ends the reply (still never past the timeout).
    const int wait = reply.empty() ? MillisecondsLeft(deadline) : std::min(FQuietMs, MillisecondsLeft(deadline));
    // A full timeout before the first byte, or a quiet pause after it, ends the loop; an empty
    // reply then fails as a timeout.
    if (!WaitFor(POLLIN, wait))
      break;
    const ssize_t got = ::recv(FSocket, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
        continue;
      FailAndClose(Format("Error into \"recv\": \"%s\"", SystemText(errno)));
    }
    if (got == 0) {
      if (FKind == TSocketKind::Datagram)
        continue;  // an empty datagram is no reply
      // A peer that closes before sending anything is an error. A close after some bytes ends the
      // reply with what arrived.
      if (reply.empty())
        FailAndClose(Format("Error into \"recv\": \"%s\"", "The connection was closed by the peer."));
      break;
    }
    NoteReportProgress();
    const std::string piece(buffer, static_cast<size_t>(got));
    reply += piece;
    FSocketLog += piece;
    // A datagram socket stops after one datagram. A stream stops at MaxReply, or when the
    // completion test accepts the bytes read so far.
    if (FKind == TSocketKind::Datagram || reply.size() >= MaxReply || (complete && complete(reply)))
      break;
  }
  if (reply.empty())
    Fail("Socket timeout.");
  return reply;
}
