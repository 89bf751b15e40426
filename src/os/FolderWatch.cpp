#include "os/FolderWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/Exception.h"
#include "base/StrUtils.h"

TFolderWatch::TFolderWatch(const std::string& folder)
{
  FHandle = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (FHandle < 0)
    throw EOSError(Format("Cannot watch folder \"%s\". %s", folder.c_str(), std::strerror(errno)));
  // Editors save in place (modify, close) or through a new file renamed over
  // the old one (create, moved to); both show up here.
  const uint32_t events =
      IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM | IN_ATTRIB;
  if (inotify_add_watch(FHandle, folder.c_str(), events) < 0) {
    const int error = errno;
    close(FHandle);
    FHandle = -1;
    throw EOSError(Format("Cannot watch folder \"%s\". %s", folder.c_str(), std::strerror(error)));
  }
}

TFolderWatch::~TFolderWatch()
{
  if (FHandle >= 0)
    close(FHandle);
}

bool TFolderWatch::Changed()
{
  bool changed = false;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t got = read(FHandle, buffer, sizeof buffer);
    if (got <= 0)
      break;  // EAGAIN: nothing more pending
    changed = true;
  }
  return changed;
}
