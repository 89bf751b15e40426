#include "base/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "base/Exception.h"
#include "base/Stream.h"
#include "base/StrUtils.h"
#include "base/SysUtils.h"

namespace {

bool PathExists(const std::string& path)
{
  struct stat status;
  return ::stat(path.c_str(), &status) == 0;
}

bool IsRegularFile(const std::string& path)
{
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool IsDirectory(const std::string& path)
{
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Splits at the last "/" into the folder (with its "/", or "" for a bare
// name) and the last component.
void SplitPath(const std::string& path, std::string& folder, std::string& name)
{
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    folder.clear();
    name = path;
  } else {
    folder = path.substr(0, slash + 1);
    name = path.substr(slash + 1);
  }
}

// The entry of folder whose name equals name without regard to ASCII case.
// When several do, the ordinally smallest is taken, so the choice does not
// depend on the order the system lists the folder in. "" when none does.
std::string FindCaseVariant(const std::string& folder, const std::string& name)
{
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr)
    return "";
  std::string best;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string candidate = entry->d_name;
    if (candidate == "." || candidate == "..")
      continue;
    if (SameText(candidate, name) && (best.empty() || candidate < best))
      best = candidate;
  }
  ::closedir(dir);
  return best;
}

// Resolves the folder part of path without regard to case, keeping the last
// component as given. Used for names that are about to be created. Returns
// path unchanged when the folder does not exist in any case variant.
std::string ResolveFolderOf(const std::string& path)
{
  std::string folder, name;
  SplitPath(path, folder, name);
  if (folder.empty() || folder == "/")
    return path;
  const std::string resolved = ResolveFileName(folder.substr(0, folder.size() - 1));
  if (resolved.empty())
    return path;
  return resolved + "/" + name;
}

// The name to write to: an existing case variant of the file, or the name
// with its folder resolved.
std::string ResolveForCreate(const std::string& fileName)
{
  const std::string existing = ResolveFileName(fileName);
  if (!existing.empty())
    return existing;
  return ResolveFolderOf(fileName);
}

bool IsFolderSeparator(char c) { return c == '/' || c == '\\' || c == ':'; }

size_t LastSeparator(const std::string& path)
{
  for (size_t i = path.size(); i > 0; --i)
    if (IsFolderSeparator(path[i - 1]))
      return i - 1;
  return std::string::npos;
}

}  // namespace

std::string ProgramFolder()
{
  std::string buffer(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length <= 0 || static_cast<size_t>(length) >= buffer.size())
    return "./";
  buffer.resize(static_cast<size_t>(length));
  return buffer.substr(0, buffer.rfind('/') + 1);
}

std::string ResolveFileName(const std::string& fileName)
{
  if (fileName.empty())
    return "";
  if (PathExists(fileName))
    return fileName;
  std::string trimmed = fileName;
  while (trimmed.size() > 1 && trimmed.back() == '/')
    trimmed.pop_back();
  std::string folder, name;
  SplitPath(trimmed, folder, name);
  if (name.empty() || name == "." || name == "..")
    return "";
  std::string resolvedFolder = folder;
  if (!folder.empty() && folder != "/" && !IsDirectory(folder)) {
    resolvedFolder = ResolveFileName(folder.substr(0, folder.size() - 1));
    if (resolvedFolder.empty() || !IsDirectory(resolvedFolder))
      return "";
    resolvedFolder += "/";
  }
  const std::string variant = FindCaseVariant(resolvedFolder, name);
  return variant.empty() ? "" : resolvedFolder + variant;
}

std::string FindFile(const std::string& fileName)
{
  const std::string resolved = ResolveFileName(fileName);
  return !resolved.empty() && IsRegularFile(resolved) ? resolved : std::string();
}

bool FileExists(const std::string& fileName) { return !FindFile(fileName).empty(); }

bool DirectoryExists(const std::string& folder)
{
  const std::string resolved = ResolveFileName(folder);
  return !resolved.empty() && IsDirectory(resolved);
}

bool ForceDirectories(const std::string& folder)
{
  if (folder.empty())
    return false;
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  if (DirectoryExists(path))
    return true;
  std::string parent, name;
  SplitPath(path, parent, name);
  if (!parent.empty() && parent != "/" && !ForceDirectories(parent))
    return false;
  const std::string target = ResolveFolderOf(path);
  return ::mkdir(target.c_str(), 0755) == 0 || (errno == EEXIST && IsDirectory(target));
}

bool RenameFile(const std::string& oldName, const std::string& newName)
{
  const std::string source = ResolveFileName(oldName);
  if (source.empty())
    return false;
  const std::string existing = ResolveFileName(newName);
  std::string target = ResolveFolderOf(newName);
  if (!existing.empty()) {
    // The only existing name allowed is the source itself, which makes the
    // rename a change of letter case.
    struct stat a, b;
    if (::stat(source.c_str(), &a) != 0 || ::stat(existing.c_str(), &b) != 0 ||
        a.st_dev != b.st_dev || a.st_ino != b.st_ino)
      return false;
    if (target == source)
      return true;
  }
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS)
    return false;
  // File systems without the no-replace flag: a hard link never replaces.
  if (!IsRegularFile(source) || ::link(source.c_str(), target.c_str()) != 0)
    return false;
  ::unlink(source.c_str());
  return true;
}

bool DeleteFile(const std::string& fileName)
{
  const std::string resolved = ResolveFileName(fileName);
  return !resolved.empty() && !IsDirectory(resolved) && ::unlink(resolved.c_str()) == 0;
}

std::vector<std::string> ListFiles(const std::string& folder, const std::string& mask)
{
  std::vector<std::string> names;
  std::string resolved = ResolveFileName(folder.empty() ? "." : folder);
  if (resolved.empty())
    return names;
  resolved = IncludeTrailingPathDelimiter(resolved);
  DIR* dir = ::opendir(resolved.c_str());
  if (dir == nullptr)
    return names;
  // "*.*" is the classic mask for every file, with or without an extension.
  const std::string pattern = mask == "*.*" ? "*" : mask;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.empty() || name[0] == '.')
      continue;
    if (::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) != 0)
      continue;
    if (IsRegularFile(resolved + name))
      names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const int order = CompareText(a, b);
    return order != 0 ? order < 0 : a < b;
  });
  return names;
}

std::string ReadFileBytes(const std::string& fileName)
{
  const std::string resolved = ResolveFileName(fileName);
  TFileStream file(resolved.empty() ? fileName : resolved, fmOpenRead);
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const int64_t n = file.Read(buffer, sizeof buffer);
    if (n <= 0)
      break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes;
}

std::string ReadBoundedFile(const std::string& fileName, int64_t maxBytes)
{
  const std::string resolved = ResolveFileName(fileName);
  const std::string name = resolved.empty() ? fileName : resolved;
  const int handle = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (handle < 0)
    RaiseFileOpenError(name, errno);
  struct THandle {
    int Value;
    ~THandle() { ::close(Value); }
  } owner{handle};

  auto refuse = [&name](const std::string& reason) {
    throw EFOpenError("Cannot open file \"" + name + "\". " + reason);
  };
  const std::string tooLarge = "It is larger than " +
                               (maxBytes % (1024 * 1024) == 0 ? std::to_string(maxBytes / (1024 * 1024)) + " MB"
                                                              : std::to_string(maxBytes) + " bytes") +
                               ", more than such a file ever holds.";
  struct stat status;
  if (::fstat(handle, &status) != 0)
    RaiseFileOpenError(name, errno);
  if (!S_ISREG(status.st_mode))
    refuse("It is not a regular file.");
  if (status.st_size > maxBytes)
    refuse(tooLarge);

  // The file may grow while it is read: never more than one byte over the
  // limit is taken, which is enough to tell.
  std::string bytes;
  bytes.reserve(static_cast<size_t>(status.st_size));
  char buffer[65536];
  for (;;) {
    const int64_t room = maxBytes + 1 - static_cast<int64_t>(bytes.size());
    if (room <= 0)
      break;
    const ssize_t n = ::read(handle, buffer, static_cast<size_t>(std::min<int64_t>(room, sizeof buffer)));
    if (n < 0) {
      if (errno == EINTR)
        continue;
      throw EReadError("Cannot read file \"" + name + "\". " + SysErrorMessage(errno));
    }
    if (n == 0)
      break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  if (static_cast<int64_t>(bytes.size()) > maxBytes)
    refuse(tooLarge);
  return bytes;
}

int WriteAllToHandle(int handle, const char* data, size_t size)
{
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(handle, data + done, size - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return errno;
    if (n == 0)
      return ENOSPC;
    done += static_cast<size_t>(n);
  }
  return 0;
}

void WriteFileBytes(const std::string& fileName, const std::string& bytes)
{
  TFileStream file(ResolveForCreate(fileName), fmCreate);
  file.WriteString(bytes);
}

void WriteFileAtomically(const std::string& fileName, const std::string& bytes)
{
  const std::string target = ResolveForCreate(fileName);
  std::string folder, name;
  SplitPath(target, folder, name);
  std::string temporary = folder + "." + name + ".XXXXXX";
  const int handle = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (handle < 0)
    RaiseFileCreateError(target, errno);

  // The new file gets the old one's permissions, or the usual ones.
  struct stat status;
  mode_t mode = 0644;
  if (::stat(target.c_str(), &status) == 0)
    mode = status.st_mode & 07777;
  ::fchmod(handle, mode);

  // A full disk shows up in write, in fsync or only in close (on some file
  // systems); each keeps the system's reason, and the temporary file goes,
  // so the target keeps its old content and nothing half-written is left.
  int error = WriteAllToHandle(handle, bytes.data(), bytes.size());
  if (error == 0 && ::fsync(handle) != 0)
    error = errno;
  if (::close(handle) != 0 && error == 0)
    error = errno;
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0)
    error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    RaiseFileCreateError(target, error);
  }
}

std::string ExtractFileName(const std::string& path)
{
  const size_t separator = LastSeparator(path);
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string ExtractFilePath(const std::string& path)
{
  const size_t separator = LastSeparator(path);
  return separator == std::string::npos ? "" : path.substr(0, separator + 1);
}

std::string ExtractFileExt(const std::string& path)
{
  const size_t dot = path.rfind('.');
  const size_t separator = LastSeparator(path);
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
    return "";
  return path.substr(dot);
}

std::string ChangeFileExt(const std::string& path, const std::string& extension)
{
  const std::string current = ExtractFileExt(path);
  return path.substr(0, path.size() - current.size()) + extension;
}

std::string IncludeTrailingPathDelimiter(const std::string& folder)
{
  if (folder.empty() || folder.back() == '/')
    return folder;
  return folder + "/";
}

std::string TempFolder()
{
  const char* tmp = std::getenv("TMPDIR");
  return IncludeTrailingPathDelimiter(tmp && *tmp ? tmp : "/tmp");
}
