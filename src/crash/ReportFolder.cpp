/*
 * Manages the temporary folder of a report. The constructor creates a fresh private folder named
 * after the program, and the destructor deletes it unless it is kept. ClearKeptReportFolders later
 * removes the same program's kept folders once they are old enough.
 */
#include "crash/ReportFolder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "base/FileUtils.h"

TReportFolder::TReportFolder(const std::string& programFileName)
{
  std::string name = ExtractFileName(programFileName);
  if (name.empty())
    name = "program";
  // mkdtemp makes a new folder of mode 0700 under a name nobody could know.
  std::string pattern = TempFolder() + name + "-report-XXXXXX";
  // On failure FPath stays empty and the destructor does nothing.
  if (::mkdtemp(pattern.data()) != nullptr)
    FPath = pattern + "/";
}

TReportFolder::~TReportFolder()
{
  if (!FPath.empty() && !FKeep)
    RemoveReportFolder(FPath);
}

void RemoveReportFolder(const std::string& folder)
{
  // Removes entries one level deep and then the folder; a subfolder would make rmdir fail and
  // leave the folder.
  if (DIR* directory = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(directory)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..")
        ::unlink((folder + "/" + name).c_str());
    }
    ::closedir(directory);
  }
  ::rmdir(folder.c_str());
}

void ClearKeptReportFolders(const std::string& programFileName, int minimumAgeSeconds)
{
  const std::string name = ExtractFileName(programFileName);
  if (name.empty())
    return;
  const std::string prefix = name + "-report-";
  const std::string temporary = TempFolder();
  DIR* directory = ::opendir(temporary.c_str());
  if (directory == nullptr)
    return;
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(directory)) {
    const std::string entryName = entry->d_name;
    // The name must be the prefix plus exactly the six characters that mkdtemp put in place of
    // XXXXXX.
    if (entryName.compare(0, prefix.size(), prefix) != 0 || entryName.size() != prefix.size() + 6)
      continue;
    struct stat status{};
    const std::string path = temporary + entryName;
    // lstat does not follow a symbolic link; only directories owned by this user and unmodified
    // for minimumAgeSeconds are removed.
    if (::lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid() ||
        now - status.st_mtime < minimumAgeSeconds)
      continue;
    RemoveReportFolder(path + "/");
  }
  ::closedir(directory);
}
