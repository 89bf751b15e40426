/*
 * Decides where the program reads and writes its files. Per-user folders come from
 * $XDG_<kind>_HOME, then from $HOME plus a fallback path, then from the temporary folder. A
 * program folder that carries the marker, or that exists and cannot be written, counts as shared
 * and sends data, state and configuration to the per-user folders. Otherwise everything stays in
 * the program folder.
 */
#include "base/UserFolders.h"

#include <unistd.h>

#include <cstdlib>

#include "base/FileUtils.h"

namespace {

const char* Fallback(const std::string& kind)
{
  // "CONFIG" and any other kind fall through to ".config".
  if (kind == "DATA")
    return ".local/share";
  if (kind == "STATE")
    return ".local/state";
  return ".config";
}

}  // namespace

std::string UserFolder(const std::string& kind)
{
  const std::string variable = "XDG_" + kind + "_HOME";
  // Only a value starting with "/" is used. With XDG_DATA_HOME unset and HOME=/home/u, "DATA"
  // gives "/home/u/.local/share/corvella/".
  if (const char* value = std::getenv(variable.c_str()); value != nullptr && value[0] == '/')
    return IncludeTrailingPathDelimiter(value) + "corvella/";
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
    return IncludeTrailingPathDelimiter(home) + Fallback(kind) + "/corvella/";
  return TempFolder() + "corvella/";
}

bool IsSharedInstall(const std::string& programFolder)
{
  const std::string folder = IncludeTrailingPathDelimiter(programFolder);
  if (FileExists(folder + SharedInstallMarker))
    return true;
  // A folder that is not there is nobody's installation.
  return DirectoryExists(folder) && ::access(folder.c_str(), W_OK) != 0;
}

TProgramFolders ProgramFoldersFor(const std::string& programFolder)
{
  TProgramFolders folders;
  folders.Program = IncludeTrailingPathDelimiter(programFolder);
  folders.Shared = IsSharedInstall(folders.Program);
  if (!folders.Shared) {
    // Config stays "", so FindProgramFile looks only in the program folder.
    folders.Data = folders.State = folders.Program;
    return folders;
  }
  folders.Data = UserFolder("DATA");
  folders.State = UserFolder("STATE");
  folders.Config = UserFolder("CONFIG");
  return folders;
}

std::string FindProgramFile(const TProgramFolders& folders, const std::string& name)
{
  if (!folders.Config.empty())
    if (std::string own = FindFile(folders.Config + name); !own.empty())
      return own;
  return FindFile(folders.Program + name);
}
