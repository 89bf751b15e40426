#include "os/FolderWatch.h"

#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/Exception.h"
#include "base/StrUtils.h"

namespace {

// Editors save in place (modify, close) or through a new file renamed over
// the old one (create, moved to); both show up here. The folder's own
// deletion or move shows as a self event.
constexpr uint32_t WatchedEvents = IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_TO |
                                   IN_MOVED_FROM | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

}  // namespace

TFolderWatch::TFolderWatch(const std::string& folder) : FFolder(folder)
{
  while (FFolder.size() > 1 && FFolder.back() == '/')
    FFolder.pop_back();
  int error = 0;
  if (!Arm(&error))
    throw EOSError(Format("Cannot watch folder \"%s\". %s", folder.c_str(), std::strerror(error)));
}

TFolderWatch::~TFolderWatch()
{
  Disarm();
}

bool TFolderWatch::Arm(int* error)
{
  FHandle = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (FHandle < 0) {
    if (error != nullptr)
      *error = errno;
    return false;
  }
  // The folder's identity is taken before the watch is placed: should the
  // path change hands in between, the next look sees a different folder and
  // arms again.
  struct stat info {};
  int failure = 0;
  if (stat(FFolder.c_str(), &info) != 0)
    failure = errno;
  else if (!S_ISDIR(info.st_mode))
    failure = ENOTDIR;
  else if ((FRoot = inotify_add_watch(FHandle, FFolder.c_str(), WatchedEvents)) < 0)
    failure = errno;
  if (failure != 0) {
    if (error != nullptr)
      *error = failure;
    Disarm();
    return false;
  }
  FDevice = info.st_dev;
  FInode = info.st_ino;
  FFolders[FRoot] = FFolder;
  AddSubFolders(FFolder, 1);
  return true;
}

void TFolderWatch::Disarm()
{
  // Closing the handle drops every watch and every event still pending,
  // also those of a folder that was moved away.
  if (FHandle >= 0)
    close(FHandle);
  FHandle = -1;
  FRoot = -1;
  FFolders.clear();
}

void TFolderWatch::AddSubFolders(const std::string& folder, int depth)
{
  if (depth > MaxDepth)
    return;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr)
    return;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.' || static_cast<int>(FFolders.size()) >= MaxFolders)
      continue;
    const std::string path = folder + "/" + entry->d_name;
    struct stat info {};
    // Symbolic links are not followed, so a link to a parent cannot loop.
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
      continue;
    const int watch = inotify_add_watch(FHandle, path.c_str(), WatchedEvents);
    if (watch < 0)
      continue;
    FFolders[watch] = path;
    AddSubFolders(path, depth + 1);
  }
  closedir(dir);
}

bool TFolderWatch::SameFolderAtPath() const
{
  struct stat info {};
  return stat(FFolder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_dev == FDevice &&
         info.st_ino == FInode;
}

bool TFolderWatch::Changed()
{
  if (FHandle < 0) {
    // Waiting for the folder to come back.
    return Arm();
  }
  bool changed = false;
  bool rearm = false;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t got = read(FHandle, buffer, sizeof buffer);
    if (got <= 0)
      break;  // EAGAIN: nothing more pending
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & IN_Q_OVERFLOW) {
        changed = rearm = true;
        continue;
      }
      if (FFolders.count(event->wd) == 0)
        continue;  // a watch already given up
      changed = true;
      // The folder or a sub-folder went, or a sub-folder came or was renamed:
      // the set of folders to watch is made again.
      if ((event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) ||
          ((event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE))))
        rearm = true;
    }
  }
  // A folder renamed onto the path sends nothing to the watch of the folder
  // that was there before; only the path tells.
  if (!SameFolderAtPath())
    changed = rearm = true;
  if (rearm) {
    Disarm();
    Arm();
  }
  return changed;
}
