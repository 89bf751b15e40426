#pragma once
// Servers on this machine for the mail tests: the Python SMTP server, a small
// scripted TCP server for misbehaving peers, and dnsmasq answering MX queries.

#include <atomic>
#include <functional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

#include "support/TempFolder.h"

// A TCP port on 127.0.0.1 that was free a moment ago.
uint16_t FreePort(bool udp = false);

// A child process, killed and collected when this goes out of scope.
class TChildProcess {
public:
  TChildProcess(const std::string& program, const std::vector<std::string>& arguments);
  ~TChildProcess();
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;
  bool Started() const { return FPid > 0; }
  bool Running();

private:
  pid_t FPid = -1;
};

// The Python SMTP server (smtp_server.py) on a free port.
class TSmtpServer {
public:
  TSmtpServer();
  ~TSmtpServer();
  bool Ready() const { return FReady; }
  uint16_t Port() const { return FPort; }
  // The folder of the n-th message received (from 1), waiting a little for
  // it; "" when it did not come.
  std::string Message(int n) const;
  int MessageCount() const;
  static bool Available();

private:
  TTempFolder FFolder;
  uint16_t FPort = 0;
  std::unique_ptr<TChildProcess> FProcess;
  bool FReady = false;
};

// Accepts connections on a free port and runs `behaviour` with each
// connected socket on a thread of its own.
class TScriptedServer {
public:
  explicit TScriptedServer(std::function<void(int socket)> behaviour);
  ~TScriptedServer();
  uint16_t Port() const { return FPort; }

private:
  int FListener = -1;
  uint16_t FPort = 0;
  std::atomic<bool> FStop{false};
  std::function<void(int)> FBehaviour;
  std::thread FThread;
};

// Reads one CR LF line from the socket (waiting up to 5 s); "" at the end.
std::string ReadLine(int socket);
void WriteText(int socket, const std::string& text);
