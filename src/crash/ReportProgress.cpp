#include "crash/ReportProgress.h"

#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "base/FileUtils.h"
#include "crash/LogFile.h"

namespace {

std::atomic<uint64_t> Progress{0};
std::atomic<int> RunsInProgress{0};
std::atomic<bool> Abandoned{false};

// The pending entry is built beforehand, so the waiting thread only has to
// open and write: it may not allocate.
struct TPendingEntry {
  std::string LogFileName;
  std::string LockFileName;
  std::string Bytes;
};
std::atomic<TPendingEntry*> Pending{nullptr};
// The waiting thread counts itself in while it reads the entry; it is freed
// only when nobody reads it.
std::atomic<int> PendingReaders{0};

void Retire(TPendingEntry* entry)
{
  if (entry == nullptr)
    return;
  while (PendingReaders.load() != 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  delete entry;
}

int64_t MonotonicMilliseconds()
{
  struct timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void Sleep(long milliseconds)
{
  struct timespec pause{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

}  // namespace

void NoteReportProgress() { Progress.fetch_add(1, std::memory_order_relaxed); }
uint64_t ReportProgressCount() { return Progress.load(std::memory_order_relaxed); }

void BeginReportRun()
{
  RunsInProgress.fetch_add(1);
  NoteReportProgress();
}

void EndReportRun()
{
  NoteReportProgress();
  RunsInProgress.fetch_sub(1);
}

int ReportRunsInProgress() { return RunsInProgress.load(); }

void AbandonFailingThread() { Abandoned.store(true); }
bool FailingThreadAbandoned() { return Abandoned.load(); }

void SetPendingLogEntry(const std::string& logFileName, const std::string& reportText)
{
  auto* entry = new TPendingEntry;
  entry->LogFileName = logFileName;
  entry->LockFileName = TLogLock::LockFileName(logFileName);
  // The form every report has in the log: its text and four line breaks.
  std::string text = reportText;
  while (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
    text.resize(text.size() - 2);
  entry->Bytes = text + "\r\n\r\n\r\n\r\n";
  Retire(Pending.exchange(entry));
}

void ClearPendingLogEntry()
{
  Retire(Pending.exchange(nullptr));
}

// Runs on the thread that took a fatal signal, on its alternate stack.
// It may not: allocate, take locks other than the log's file lock, or use
// stdio. The entry was built by the report beforehand.
bool WritePendingLogEntry()
{
  PendingReaders.fetch_add(1);
  const TPendingEntry* entry = Pending.load();
  bool written = false;
  if (entry != nullptr) {
    // Another process may be replacing the log: wait for its lock a while,
    // then append in any case (a lost race beats a lost report).
    const int lock = ::open(entry->LockFileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock >= 0)
      for (int i = 0; i < 50 && ::flock(lock, LOCK_EX | LOCK_NB) != 0; ++i)
        Sleep(100);
    const int log = ::open(entry->LogFileName.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log >= 0) {
      written = WriteAllToHandle(log, entry->Bytes.data(), entry->Bytes.size()) == 0;
      ::fsync(log);
      ::close(log);
    }
    if (lock >= 0)
      ::close(lock);
  }
  PendingReaders.fetch_sub(1);
  return written;
}

void WaitWhileReportProgresses(int stallSeconds)
{
  uint64_t seen = ReportProgressCount();
  int64_t since = MonotonicMilliseconds();
  for (;;) {
    Sleep(200);
    const uint64_t now = ReportProgressCount();
    const int64_t at = MonotonicMilliseconds();
    if (now != seen) {
      seen = now;
      since = at;
    } else if (at - since >= static_cast<int64_t>(stallSeconds) * 1000) {
      return;
    }
  }
}
