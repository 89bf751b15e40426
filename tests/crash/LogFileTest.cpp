/*
 * Checks TLogFile, which reads the crash reports from a log file, adds new ones while keeping only
 * up to a given number of the newest, matches a report by its keyed lines and rewrites the file. A
 * forked child killed from the before-replace hook shows the old file surviving a crash in the
 * middle of a write.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "crash/LogFile.h"
#include "support/TempFolder.h"

namespace {
// This builds a minimal report whose date and message carry n, with lines labelled by keys such as
// "2.2" and "2.5".
std::string Report(int n, const std::string& address = "0000000000401000")
{
  return "ZezevoZiv 4.6\r\n\r\nException:\r\n-----\r\n  2.1 Date   : day " + std::to_string(n) +
         "\r\n  2.2 Address: " + address + "\r\n  2.5 Message: Error " + std::to_string(n) + ".\r\n";
}
}  // namespace

TEST(LogFile, KeepsTheNewestReportsUpToTheLimit)
{
  TTempFolder folder;
  const std::string name = folder.File("prog.zzl");
  {
    TLogFile log(name);
    // 33 reports with a limit of 32 drop the oldest, so report 2 comes first.
    for (int i = 1; i <= 33; ++i)
      log.AddReport(Report(i), 32);
    log.WriteLog();
  }
  TLogFile read(name);
  ASSERT_EQ(read.Reports().size(), 32u);
  EXPECT_NE(read.Reports().front().find("Error 2."), std::string::npos);
  EXPECT_NE(read.Reports().back().find("Error 33."), std::string::npos);
  // Each kept report ends with three CR LF pairs; the file separates them by four.
  EXPECT_EQ(read.Reports().back().substr(read.Reports().back().size() - 6), "\r\n\r\n\r\n");
  EXPECT_EQ(TTempFolder::Read(name).find("\r\n\r\n\r\n\r\n\r\n"), std::string::npos);
}

TEST(LogFile, AReportWithoutItsClosingBreaksIsDroppedOnRewrite)
{
  TTempFolder folder;
  const std::string name =
      folder.Write("prog.zzl", Report(1) + "\r\n\r\n\r\n\r\n" + Report(2) + "\r\n\r\n" /* cut short */);
  TLogFile log(name);
  ASSERT_EQ(log.Reports().size(), 1u);
  log.WriteLog();
  // Report(1) ends in a line break: four in all after its last line.
  EXPECT_EQ(TTempFolder::Read(name), Report(1) + "\r\n\r\n\r\n");
}

TEST(LogFile, HasReportComparesEveryKeyButNotTheDate)
{
  // A path that does not exist still gives an empty log to add to.
  TLogFile log("/nonexistent/never.zzl");
  log.AddReport(Report(1), 32);
  EXPECT_TRUE(log.HasReport({{"2.2", "0000000000401000"}, {"2.5", "Error 1."}}));
  EXPECT_FALSE(log.HasReport({{"2.2", "0000000000401000"}, {"2.5", "Error 2."}}));
  EXPECT_FALSE(log.HasReport({{"2.2", "0000000000401001"}, {"2.5", "Error 1."}}));
  // A key the report lacks does not match.
  EXPECT_FALSE(log.HasReport({{"2.9", ""}}));
}

TEST(LogFile, ACrashWhileWritingKeepsEveryEarlierReport)
{
  TTempFolder folder;
  const std::string name = folder.File("prog.zzl");
  {
    TLogFile log(name);
    for (int i = 1; i <= 3; ++i)
      log.AddReport(Report(i), 32);
    log.WriteLog();
  }
  const std::string before = TTempFolder::Read(name);

  // The child dies after the new content is written but before it replaces
  // the log, the worst moment for a crash.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The hook runs after the new content is written and before it replaces the log; _exit(9) ends
    // the child at that point.
    TLogFile::SetBeforeReplaceHook([] { _exit(9); });
    TLogFile log(name);
    log.AddReport(Report(4), 32);
    log.WriteLog();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  // Exit status 9 proves the hook ran, so the write reached the replace step.
  ASSERT_EQ(WEXITSTATUS(status), 9);
  EXPECT_EQ(TTempFolder::Read(name), before);
  TLogFile log(name);
  EXPECT_EQ(log.Reports().size(), 3u);
}

TEST(LogFile, AnUnwritableFolderRaises)
{
  // No folder can be created under /proc.
  TLogFile log("/proc/no-such-folder/prog.zzl");
  log.AddReport(Report(1), 32);
  EXPECT_ANY_THROW(log.WriteLog());
}
