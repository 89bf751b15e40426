#include "crash/SaveLog.h"

#include "crash/LastFailure.h"
#include "crash/LogFile.h"
#include "crash/ReportHandlers.h"
#include "crash/ReportProgress.h"
#include "crash/ZidudaOptions.h"

void SaveReportLog(TZidudaExceptionRecord& record, bool duplicate)
{
  const TZidudaModuleOptions& options = *record.Options;
  ClearLastFailure();
  // A veto keeps the file as it is; the handlers still hear of the save.
  const bool write = NotifyAction(record, raBeforeSaveLog);
  for (;;) {
    bool failed = false;
    try {
      // Read, change and replace under the log's lock, so a report that
      // another process saves meanwhile is not overwritten.
      TLogLock lock(options.LogFileName());
      TLogFile log(options.LogFileName());
      if (!duplicate) {
        std::string report = record.ReportText;
        if ((options.LogFlags() & 2) != 0 && !record.ReproduceText.empty()) {
          report += "\r\n" + options.GetText(59) + ":\r\n" + std::string(40, '-') + "\r\n" + record.ReproduceText;
          record.MailText = report;
        }
        log.AddReport(report, options.ErrorsToKeep());
      }
      if (options.SendWholeLog())
        record.MailText = log.Content();
      if (write)
        log.WriteLog();
    } catch (...) {
      SetLastFailureFromCurrent(eeLogError, "Log");
      failed = true;
    }
    NoteReportProgress();
    if ((!failed && write) || !NotifyError(record, raAfterSaveLog))
      break;
  }
  // Saved, kept out of the log on purpose, or failed for good: nothing is
  // left for a stalled report to write.
  ClearPendingLogEntry();
  NotifyAction(record, raAfterSaveLog);
}
