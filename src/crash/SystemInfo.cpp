/*
 * Collects the machine facts for the report from POSIX calls and two text files. Each source is
 * optional: a failed call or an unreadable file leaves its fields at their defaults.
 * ReadSystemInfo reads the texts, and MemInfoValue and OsReleasePrettyName parse them as plain
 * strings.
 */
#include "crash/SystemInfo.h"

#include <langinfo.h>
#include <locale.h>
#include <pwd.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "base/Exception.h"
#include "base/FileUtils.h"

namespace {
// Read errors become an empty text, which the parsers below treat as having no matching line.
std::string ReadOrEmpty(const std::string& fileName)
{
  try {
    return ReadFileBytes(fileName);
  } catch (const Exception&) {
    return std::string();
  }
}
}  // namespace

uint64_t MemInfoValue(const std::string& memInfo, const std::string& key)
{
  std::istringstream lines(memInfo);
  std::string line;
  // A line matches only when the key is directly followed by a colon, so "MemTotal" never matches
  // "MemTotalX:". strtoull skips the blanks and stops at the unit: "MemTotal: 16 kB" gives 16 *
  // 1024 = 16384.
  while (std::getline(lines, line))
    if (line.compare(0, key.size() + 1, key + ":") == 0)
      return std::strtoull(line.c_str() + key.size() + 1, nullptr, 10) * 1024;
  return 0;
}

std::string OsReleasePrettyName(const std::string& osRelease)
{
  std::istringstream lines(osRelease);
  std::string line;
  while (std::getline(lines, line))
    if (line.compare(0, 12, "PRETTY_NAME=") == 0) {
      std::string value = line.substr(12);
      // Quotes are stripped only when the first and last characters are the same quote, so
      // "Debian" loses them and an unmatched quote stays.
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
      return value;
    }
  return std::string();
}

TSystemInfo ReadSystemInfo(const std::string& folder)
{
  TSystemInfo info;
  char host[256] = {};
  // One byte less than the zeroed buffer is passed, so a truncated name still ends in a zero byte.
  if (::gethostname(host, sizeof host - 1) == 0)
    info.ComputerName = host;
  struct passwd entry, *found = nullptr;
  char buffer[4096];
  if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr)
    info.UserName = found->pw_name;
  const std::string memInfo = ReadOrEmpty("/proc/meminfo");
  info.TotalMemory = MemInfoValue(memInfo, "MemTotal");
  info.FreeMemory = MemInfoValue(memInfo, "MemAvailable");
  struct statvfs disk;
  // An empty folder measures the root. Free disk counts only the blocks available to unprivileged
  // users.
  if (::statvfs(folder.empty() ? "/" : folder.c_str(), &disk) == 0) {
    info.HasDisk = true;
    info.TotalDisk = uint64_t{disk.f_blocks} * disk.f_frsize;
    info.FreeDisk = uint64_t{disk.f_bavail} * disk.f_frsize;
  }
  info.OsType = "Linux " + OsReleasePrettyName(ReadOrEmpty("/etc/os-release"));
  struct utsname name;
  if (::uname(&name) == 0) {
    info.OsBuild = name.release;
    info.OsUpdate = name.version;
  }
  const char* language = nullptr;
  if (const locale_t locale = ::newlocale(LC_ALL_MASK, "", nullptr)) {
    language = ::nl_langinfo_l(_NL_IDENTIFICATION_LANGUAGE, locale);
    info.OsLanguage = language != nullptr ? language : "";
    ::freelocale(locale);
  }
  // Falls back when no locale could be created or the locale names no language.
  if (info.OsLanguage.empty())
    info.OsLanguage = "English";
  return info;
}
