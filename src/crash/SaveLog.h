#pragma once
// Storing a report in the error log, with the handlers' say: the action
// handlers may veto the writing, the error handlers may ask for another
// attempt after a failure.

struct TZidudaExceptionRecord;

// Adds the record's report (unless `duplicate`) to the log file of its
// options and writes the file. A failure is recorded as the reporter's last
// failure (eeLogError) and never raises. May change the record's MailText
// (the steps to reproduce, the whole log when the options ask for it).
void SaveReportLog(TZidudaExceptionRecord& record, bool duplicate);
