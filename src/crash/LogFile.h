#pragma once
// The error log (".zzl"): the most recent reports of a module in one text
// file, each followed by four CR LF pairs.
//
// Writing never exposes a half-written log: the whole new content goes to a
// temporary file beside the log, which is flushed to disk and then renamed
// over the old file. A crash while writing leaves the previous log as it was.

#include <functional>
#include <string>
#include <vector>

// The lock every process holds on a log around reading, changing and
// replacing it: an exclusive flock of a lock file beside the log (the log
// itself is replaced by a rename, so it cannot carry the lock). Processes
// that report at once take turns and every report is kept.
class TLogLock {
public:
  // Waits for the lock. A lock file that cannot be made leaves the log
  // unlocked rather than unsaved.
  explicit TLogLock(const std::string& logFileName);
  ~TLogLock();
  TLogLock(const TLogLock&) = delete;
  TLogLock& operator=(const TLogLock&) = delete;

  static std::string LockFileName(const std::string& logFileName) { return logFileName + ".lock"; }

private:
  int FHandle = -1;
};

class TLogFile {
public:
  // Reads the file when it exists; a missing file starts an empty log.
  explicit TLogFile(std::string fileName);

  const std::string& FileName() const { return FFileName; }
  const std::vector<std::string>& Reports() const { return FReports; }

  // Splits file content into reports: each ends at the first run of four
  // CR LF pairs and is kept with three of them; text after the last run is
  // dropped.
  void LoadReports(const std::string& content);
  // Appends a report, first removing the oldest ones so that at most
  // `limit` remain afterwards.
  void AddReport(const std::string& text, int limit);
  // Writes every stored report followed by CR LF (raises on failure).
  void WriteLog();
  // All stored reports joined by CR LF.
  std::string Content() const;
  // True when a stored report has every key ("2.2", ...) with the given value.
  bool HasReport(const std::vector<std::pair<std::string, std::string>>& keys) const;

  // Test hook: runs after the new content is on disk, before it replaces
  // the log (a crash there must leave the old log intact).
  static void SetBeforeReplaceHook(std::function<void()> hook);

private:
  std::string FFileName;
  std::vector<std::string> FReports;
};
