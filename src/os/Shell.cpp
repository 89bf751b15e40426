#include "os/Shell.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <string_view>
#include <thread>

#include "base/StrUtils.h"
#include "os/Process.h"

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

// The desktop's handler: the first xdg-open on PATH, so a test can put a
// recording one in front.
std::string DesktopOpener()
{
  const std::string found = FindOnPath("xdg-open");
  return found.empty() ? "/usr/bin/xdg-open" : found;
}

bool StartsWithText(const std::string& text, std::string_view prefix)
{
  return SameText(std::string_view(text).substr(0, prefix.size()), prefix);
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
