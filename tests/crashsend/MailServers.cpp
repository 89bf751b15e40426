/*
 * Runs the local servers that the mail tests talk to, plus the helpers around them. FreePort asks
 * the kernel for an unused loopback port. TChildProcess spawns a program with stdin from /dev/null
 * and ends it when it is destroyed. TSmtpServer starts smtp_server.py through TChildProcess,
 * passing a port and a temporary folder, and is then driven only through that folder: it waits for
 * a "ready" file, writes "stop" when destroyed and finds received messages in numbered subfolders.
 * TScriptedServer runs a listener thread that hands each accepted connection to a callback on a
 * thread of its own, and ReadLine and WriteText are the socket helpers those callbacks use.
 */
#include "MailServers.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// A trailing "/" on the path makes stat succeed only for a folder, which Message relies on; any
// stat failure counts as absent.
bool Exists(const std::string& path)
{
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

void Sleep(int ms)
{
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

// Binding with a zeroed port lets the kernel pick an unused one, which getsockname reads back. The
// socket is closed before returning, so the port is only known to have been free, and the caller
// must bind it soon after.
uint16_t FreePort(bool udp)
{
  const int s = ::socket(AF_INET, udp ? SOCK_DGRAM : SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(s);
  return ntohs(address.sin_port);
}

// argv[0] is the program path and the list ends with a null pointer, as posix_spawn requires. The
// c_str pointers stay valid because program and arguments outlive the call. If spawning fails,
// FPid stays -1, so Started() is false and the destructor does nothing.
TChildProcess::TChildProcess(const std::string& program, const std::vector<std::string>& arguments)
{
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : arguments)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0)
    FPid = pid;
  posix_spawn_file_actions_destroy(&actions);
}

// Asks the child to end with SIGTERM, then checks up to 200 times, 10 ms apart (about 2 s),
// whether it has been reaped. Only after that does it send SIGKILL and wait without a limit, so
// the child is always collected.
TChildProcess::~TChildProcess()
{
  if (FPid <= 0)
    return;
  ::kill(FPid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (::waitpid(FPid, nullptr, WNOHANG) == FPid)
      return;
    Sleep(10);
  }
  ::kill(FPid, SIGKILL);
  ::waitpid(FPid, nullptr, 0);
}

// waitpid with WNOHANG returns 0 only while the child still runs. Once the child has exited, this
// call reaps it and later calls return false.
bool TChildProcess::Running()
{
  return FPid > 0 && ::waitpid(FPid, nullptr, WNOHANG) == 0;
}

// Both the interpreter and its aiosmtpd module must be present; the import check runs through the
// shell with all output discarded.
bool TSmtpServer::Available()
{
  return Exists("/usr/bin/python3") &&
         std::system("/usr/bin/python3 -c 'import aiosmtpd' >/dev/null 2>&1") == 0;
}

// FFolder is declared first, so it exists before its path is passed to the script. The loop polls
// every 10 ms for up to 1000 rounds (about 10 s) for a "ready" file and gives up early if the
// process exits; in both failure cases FReady stays false.
TSmtpServer::TSmtpServer()
{
  FPort = FreePort();
  FProcess = std::make_unique<TChildProcess>(
      "/usr/bin/python3", std::vector<std::string>{CRASHSEND_DIR "/smtp_server.py", std::to_string(FPort),
                                                   FFolder.Path()});
  for (int i = 0; i < 1000 && FProcess->Running(); ++i) {
    if (Exists(FFolder.File("ready"))) {
      FReady = true;
      break;
    }
    Sleep(10);
  }
}

// Writing "stop" and waiting up to 300 × 10 ms lets the script end by itself. Whatever still runs
// is then terminated by FProcess's destructor, and FFolder, declared first, is destroyed last.
TSmtpServer::~TSmtpServer()
{
  FFolder.Write("stop", "");
  for (int i = 0; i < 300 && FProcess->Running(); ++i)
    Sleep(10);
}

// For n = 2 the path is the folder's "2" plus a trailing "/", so callers can append names such as
// "envelope.txt". It waits up to 300 × 10 ms and returns an empty string if the folder never
// appears.
std::string TSmtpServer::Message(int n) const
{
  const std::string folder = FFolder.File(std::to_string(n)) + "/";
  for (int i = 0; i < 300; ++i) {
    if (Exists(folder))
      return folder;
    Sleep(10);
  }
  return {};
}

// Counts numbered folders from 1 without waiting and stops at the first gap: folders 1, 2 and 4
// give 2.
int TSmtpServer::MessageCount() const
{
  int n = 0;
  while (Exists(FFolder.File(std::to_string(n + 1))))
    ++n;
  return n;
}

// The listener is bound to loopback with port 0, and the port the kernel picks is read into FPort
// before the accept thread starts.
TScriptedServer::TScriptedServer(std::function<void(int socket)> behaviour) : FBehaviour(std::move(behaviour))
{
  FListener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(FListener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(FListener, 8);
  ::getsockname(FListener, reinterpret_cast<sockaddr*>(&address), &length);
  FPort = ntohs(address.sin_port);
  FThread = std::thread([this] {
    std::vector<std::thread> connections;
    while (!FStop) {
      pollfd entry{FListener, POLLIN, 0};
      // The 20 ms poll bounds how long the loop takes to notice FStop.
      if (::poll(&entry, 1, 20) <= 0)
        continue;
      const int connection = ::accept(FListener, nullptr, nullptr);
      if (connection < 0)
        continue;
      // Each connection gets its own thread and is closed once the behaviour returns, so the
      // client then sees the end of the stream.
      connections.emplace_back([this, connection] {
        FBehaviour(connection);
        ::close(connection);
      });
    }
    // The listener thread joins every connection thread before it ends, so the destructor's join
    // also waits for each behaviour to return.
    for (std::thread& t : connections)
      t.join();
  });
}

// The listener is closed only after the thread has stopped polling and accepting on it.
TScriptedServer::~TScriptedServer()
{
  FStop = true;
  FThread.join();
  ::close(FListener);
}

// Reads one byte per recv so nothing past the CR LF is taken from the socket. Each byte waits up
// to 5 s, and on timeout, error or close the partial line read so far is returned.
std::string ReadLine(int socket)
{
  std::string line;
  char c = 0;
  while (line.size() < 2 || line.compare(line.size() - 2, 2, "\r\n") != 0) {
    pollfd entry{socket, POLLIN, 0};
    if (::poll(&entry, 1, 5000) <= 0 || ::recv(socket, &c, 1, 0) != 1)
      return line;
    line += c;
  }
  return line;
}

// MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE in the
// test process; the result is not checked.
void WriteText(int socket, const std::string& text)
{
  ::send(socket, text.data(), text.size(), MSG_NOSIGNAL);
}
