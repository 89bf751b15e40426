#pragma once
// The reporter's own small client socket: one connection (or one datagram
// peer), every wait bounded by the timeout, and a log of the conversation
// that goes into every error it raises.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

enum class TSocketKind { Stream, Datagram };

class TZidudaClientSocket {
public:
  // Gets the whole error text (with the log) before the error is raised.
  using TErrorHandler = std::function<void(const std::string& text)>;
  // Gets the position after each piece sent (counted from 1) and the total.
  using TProgressHandler = std::function<void(size_t position, size_t total)>;
  // Tells whether the bytes read so far make a whole reply.
  using TReplyComplete = std::function<bool(const std::string& reply)>;

  TZidudaClientSocket(std::string host, uint16_t port, TSocketKind kind, int timeoutMs);
  virtual ~TZidudaClientSocket();
  TZidudaClientSocket(const TZidudaClientSocket&) = delete;
  TZidudaClientSocket& operator=(const TZidudaClientSocket&) = delete;

  // Does nothing when connected. The log becomes "Connected to a.b.c.d port n".
  void Connect();
  // Closes the socket and clears the address, the connected flag and the log.
  void Close();
  // Sends what the socket takes now (0 when it would block).
  size_t Send(const char* data, size_t size);
  // Sends the whole text in pieces of 1,024 bytes, reporting progress after
  // each; returns the number of bytes sent (the whole text).
  size_t SendText(const std::string& text);
  // Waits up to the timeout for a reply and returns it ("Socket timeout."
  // when none came). For a stream the reply is read until `complete` says it
  // is whole, the peer is quiet for the quiet time, or it grows too long; a
  // datagram socket returns one datagram.
  std::string ReadReply(const TReplyComplete& complete = {});

  bool Connected() const { return FConnected; }
  const std::string& Host() const { return FHost; }
  uint16_t Port() const { return FPort; }
  int Timeout() const { return FTimeoutMs; }
  void SetQuietTime(int ms) { FQuietMs = ms; }
  const std::string& SocketLog() const { return FSocketLog; }
  void AppendToLog(const std::string& text) { FSocketLog += text; }

  TErrorHandler OnError;
  TProgressHandler OnProgress;
  // Errors end in the silent abort instead of EZidudaSocketError.
  bool Silent = false;

  // The longest reply kept; a peer that talks on and on is cut off there.
  static constexpr size_t MaxReply = 64 * 1024;

protected:
  // The one road of every error: the text with the log goes to the error
  // handler, then the silent abort or EZidudaSocketError.
  [[noreturn]] void Fail(const std::string& text);
  // Fail after closing the socket; the log still goes into the error.
  [[noreturn]] void FailAndClose(const std::string& text);

private:
  // Waits for the socket to become readable or writable; false on timeout.
  bool WaitFor(short events, int timeoutMs);

  std::string FHost;
  uint16_t FPort;
  TSocketKind FKind;
  int FTimeoutMs;
  int FQuietMs;
  int FSocket = -1;
  bool FConnected = false;
  uint8_t FAddress[4] = {0, 0, 0, 0};
  uint16_t FNetPort = 0;
  std::string FSocketLog;
};
