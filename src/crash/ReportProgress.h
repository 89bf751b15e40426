#pragma once
// How the fatal road tells a report that is still working from one that has
// stalled. Every stage of a report, every tick of a reporter dialog that is
// up and every piece of mail that moves counts as progress. The thread that
// took the fatal signal waits as long as the report progresses, however long
// the user keeps the dialog open; after a stall it appends the report that
// was prepared for the log itself and ends the process, so no report is lost.
//
// Everything the waiting thread calls here is signal safe: atomics, clock,
// sleep, open, flock, write and close.

#include <cstdint>
#include <string>

// Counts one step of progress (any thread, lock-free).
void NoteReportProgress();
uint64_t ReportProgressCount();

// A report run starts or ends (the fatal road waits for a run in progress
// before it ends the process).
void BeginReportRun();
void EndReportRun();
int ReportRunsInProgress();

// The failing thread of the report in progress took a fatal signal: a call
// posted to it will never run.
void AbandonFailingThread();
bool FailingThreadAbandoned();

// The entry a stalled report leaves in its log: set once the report's text
// exists, cleared once the log was saved (or saving was vetoed).
void SetPendingLogEntry(const std::string& logFileName, const std::string& reportText);
void ClearPendingLogEntry();
// Appends the pending entry, when there is one, to its log under the log's
// lock (waiting at most a few seconds for it). Signal safe.
bool WritePendingLogEntry();

// Returns once `stallSeconds` pass without progress. Signal safe.
void WaitWhileReportProgresses(int stallSeconds);
