/*
 * Carries out the reporter's two desktop actions: it hands the report text to the window system's
 * clipboard, and it starts this program again. RestartProgram finds its own executable through
 * /proc/self/exe. It passes the saved arguments, the start folder and the current environment to
 * StartProgramAgain, then ends this process whether or not the spawn worked.
 */
#include "crash/DesktopActions.h"

#include <spawn.h>
#include <unistd.h>

#include "crash/Reporter.h"
#include "wm/Window.h"

extern char** environ;

bool CopyToClipboard(const std::string& text)
{
  return SetClipboardText(text);
}

int StartProgramAgain(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& folder, char** environment)
{
  // The words vector owns the strings, so the char pointers in argv stay valid until posix_spawn
  // returns; the program name comes first, as argv[0].
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  // posix_spawn needs argv to end with a null pointer.
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  if (!folder.empty())
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // A group of its own: the new program must not go down with whatever
  // ends this one's group (a terminal, a test's timeout).
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // A group id of 0 makes the child the leader of a new group whose id is its own pid.
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = -1;
  // posix_spawn returns an error number instead of setting errno; pid is used only when that
  // number is 0.
  const int error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environment);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

void RestartProgram()
{
  char path[4096];
  // readlink does not add a terminator, so one byte is kept back for it; a result of 0 or -1 skips
  // the restart, but the process still exits.
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length > 0) {
    path[length] = '\0';
    StartProgramAgain(path, StartArguments(), StartFolder(), environ);
  }
  ::_exit(1);
}
