/*
 * Holds a log's reports in memory, each ending in three CR LF pairs, reads them from one file and
 * writes them back to it. TLogLock guards the read, change and write cycle across processes.
 * WriteLog adds a fourth CR LF to each report, writes the whole log to a temporary file, syncs it
 * and renames it over the log. HasReport searches the stored reports for key values.
 */
#include "crash/LogFile.h"

#include "base/Exception.h"
#include "base/FileUtils.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const std::string FourBreaks = "\r\n\r\n\r\n\r\n";

std::function<void()>& BeforeReplaceHook()
{
  static std::function<void()> hook;
  return hook;
}

// The value of `key` in a report: after the first ": " that follows
// CR LF, two spaces, the key and a space; up to the next CR LF.
bool FindValue(const std::string& report, const std::string& key, std::string& value)
{
  // For key "2.2", this matches CR LF, two spaces, "2.2" and a space, then takes the text after
  // the next ": " up to the line's end. A line "  2.2 Version : 1.0" gives "1.0".
  const size_t at = report.find("\r\n  " + key + " ");
  if (at == std::string::npos)
    return false;
  const size_t colon = report.find(": ", at + 4);
  if (colon == std::string::npos)
    return false;
  const size_t end = report.find("\r\n", colon + 2);
  value = report.substr(colon + 2, end == std::string::npos ? std::string::npos : end - colon - 2);
  return true;
}

}  // namespace

TLogLock::TLogLock(const std::string& logFileName)
{
  const std::string folder = ExtractFilePath(logFileName);
  if (!folder.empty() && !DirectoryExists(folder)) {
    try {
      ForceDirectories(folder);
    } catch (const Exception&) {
      return;  // the write of the log will say why
    }
  }
  // O_CLOEXEC keeps a started child process from inheriting the descriptor and holding the lock.
  FHandle = ::open(LockFileName(logFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (FHandle < 0)
    return;
  // Only an interrupted wait is retried; any other error leaves the log unlocked.
  while (::flock(FHandle, LOCK_EX) != 0 && errno == EINTR) {
  }
}

TLogLock::~TLogLock()
{
  if (FHandle >= 0)
    ::close(FHandle);
}

TLogFile::TLogFile(std::string fileName) : FFileName(std::move(fileName))
{
  if (FileExists(FFileName))
    LoadReports(ReadFileBytes(FFileName));
}

void TLogFile::SetBeforeReplaceHook(std::function<void()> hook)
{
  BeforeReplaceHook() = std::move(hook);
}

void TLogFile::LoadReports(const std::string& content)
{
  FReports.clear();
  size_t start = 0;
  for (;;) {
    // A report starts after the line breaks that end the one before it.
    while (content.compare(start, 2, "\r\n") == 0)
      start += 2;
    // Content "A", four CR LF pairs, then "B" keeps only "A" with three CR LF. "B" has no closing
    // run and is dropped.
    const size_t end = content.find(FourBreaks, start);
    if (end == std::string::npos)
      return;
    FReports.push_back(content.substr(start, end - start) + "\r\n\r\n\r\n");
    start = end + FourBreaks.size();
  }
}

void TLogFile::AddReport(const std::string& text, int limit)
{
  // A limit of 3 keeps the 2 newest reports before the new one is appended, leaving 3. A limit of
  // 1 or less removes every older report.
  const size_t keep = limit > 1 ? static_cast<size_t>(limit - 1) : 0;
  if (FReports.size() > keep)
    FReports.erase(FReports.begin(), FReports.begin() + static_cast<long>(FReports.size() - keep));
  // Kept in the form a report has when read back from the file: its text
  // and three line breaks; the file adds the fourth.
  std::string report = text;
  // Trailing breaks are stripped first, so a text that already ends in CR LF does not gain extra
  // empty lines.
  while (report.size() >= 2 && report.compare(report.size() - 2, 2, "\r\n") == 0)
    report.resize(report.size() - 2);
  FReports.push_back(report + "\r\n\r\n\r\n");
}

std::string TLogFile::Content() const
{
  std::string content;
  for (size_t i = 0; i < FReports.size(); ++i)
    content += (i == 0 ? "" : "\r\n") + FReports[i];
  return content;
}

void TLogFile::WriteLog()
{
  std::string content;
  for (const std::string& report : FReports)
    content += report + "\r\n";

  const std::string folder = ExtractFilePath(FFileName);
  if (!folder.empty())
    ForceDirectories(folder);
  std::string temporary = FFileName + ".XXXXXX";
  // mkostemp replaces XXXXXX with a unique name beside the log, so the later rename stays within
  // one directory.
  const int handle = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (handle < 0)
    throw EFCreateError("Cannot create file \"" + FFileName + "\". " + std::strerror(errno));
  size_t written = 0;
  while (written < content.size()) {
    const ssize_t n = ::write(handle, content.data() + written, content.size() - written);
    // A write interrupted by a signal is retried. Any other failure, or a write of zero bytes,
    // removes the temporary file and raises.
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      const int error = errno;
      ::close(handle);
      ::unlink(temporary.c_str());
      throw EWriteError("Cannot write the log \"" + FFileName + "\". " + std::strerror(error));
    }
    written += static_cast<size_t>(n);
  }
  ::fchmod(handle, 0644);
  ::fsync(handle);
  ::close(handle);
  if (BeforeReplaceHook())
    BeforeReplaceHook()();
  // The old log stays as it was until rename succeeds; on failure the temporary file is removed.
  if (std::rename(temporary.c_str(), FFileName.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    throw EWriteError("Cannot write the log \"" + FFileName + "\". " + std::strerror(error));
  }
}

bool TLogFile::HasReport(const std::vector<std::pair<std::string, std::string>>& keys) const
{
  for (const std::string& report : FReports) {
    bool all = true;
    for (const auto& [key, wanted] : keys) {
      std::string value;
      // Every key must match within the same report. An empty key list matches any stored report,
      // and an empty log gives false.
      if (!FindValue(report, key, value) || value != wanted) {
        all = false;
        break;
      }
    }
    if (all)
      return true;
  }
  return false;
}
