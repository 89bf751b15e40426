/*
 * Finds programs through PATH and runs them with a bounded wait. RunAndWait starts the child with
 * posix_spawn in its own session, with its standard streams on /dev/null. It then polls waitpid
 * every 5 ms until the child ends or the deadline passes. A child still running at the deadline
 * gets a detached thread that waits for it.
 */
#include "os/Process.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

std::string FindOnPath(const std::string& name)
{
  if (name.empty())
    return {};
  if (name.find('/') != std::string::npos)
    return access(name.c_str(), X_OK) == 0 ? name : std::string();
  const char* path = std::getenv("PATH");
  const std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  // The test is <= rather than <, so a trailing colon still yields one empty entry, which means
  // the current folder: for "/bin:", the loop tries "/bin", then start is 5, the entry is empty
  // and "." is tried.
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos)
      end = folders.size();
    std::string folder = folders.substr(start, end - start);
    if (folder.empty())
      folder = ".";
    const std::string candidate = folder + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0)
      return candidate;
    start = end + 1;
  }
  return {};
}

int RunAndWait(const std::string& program, const std::vector<std::string>& arguments, int timeoutMs)
{
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 0 is opened read-only and 1 and 2 write-only, so the child can neither wait on the
  // terminal nor write to it.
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
    return ProcessNotStarted;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    // WNOHANG makes this a poll, so the loop below keeps the deadline; EINTR is simply polled
    // again.
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) {
      if (WIFEXITED(status))
        return WEXITSTATUS(status);
      // A child killed by signal 9 gives 137, and one stopped for any other reason gives 128.
      return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    }
    if (done < 0 && errno != EINTR)
      return ProcessNotStarted;
    if (std::chrono::steady_clock::now() >= deadline)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Still running (a mail client that stays open, say): someone has to
  // collect its exit status later, or it stays a zombie for as long as we run.
  std::thread([child] {
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return ProcessStillRunning;
}
