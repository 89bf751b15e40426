#include "os/Shell.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

bool StartDetached(const std::string& program, const std::vector<std::string>& arguments)
{
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd <= 2; ++fd)
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

  pid_t child = 0;
  const int rc = posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (rc != 0)
    return false;
  // Someone has to collect the child's exit status, or it stays a zombie
  // for as long as we run; a small detached thread waits for it.
  std::thread([child] {
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

namespace {

bool IsExecutableFile(const std::string& path)
{
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The desktop's handler: the first xdg-open on PATH, so a test can put a
// recording one in front.
std::string DesktopOpener()
{
  const char* path = std::getenv("PATH");
  const std::string folders = path != nullptr ? path : "";
  size_t start = 0;
  while (start < folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos)
      end = folders.size();
    if (end > start) {
      const std::string candidate = folders.substr(start, end - start) + "/xdg-open";
      if (IsExecutableFile(candidate))
        return candidate;
    }
    start = end + 1;
  }
  return "/usr/bin/xdg-open";
}

bool StartsWithText(const std::string& text, const char* prefix)
{
  size_t i = 0;
  for (; prefix[i] != '\0'; ++i) {
    if (i >= text.size())
      return false;
    char c = text[i];
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i])
      return false;
  }
  return true;
}

}  // namespace

bool ShellOpen(const std::string& documentOrAddress)
{
  if (documentOrAddress.empty() || documentOrAddress[0] == '-')
    return false;
  return StartDetached(DesktopOpener(), {documentOrAddress});
}

bool IsWebAddress(const std::string& address)
{
  for (const char c : address)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      return false;
  return StartsWithText(address, "http:") || StartsWithText(address, "https:") ||
         StartsWithText(address, "mailto:");
}
