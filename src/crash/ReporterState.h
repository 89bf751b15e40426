#pragma once
// The few process-wide facts the option records need from the running
// reporter, kept apart so the records themselves stay plain data.

#include <string>

class TZidudaModuleOptions;

// Stores the reporter's own serialised record where other modules (and the
// tests) can read it back.
void PublishReporterOptions(const std::string& serialised);
const std::string& PublishedReporterOptions();

// True when `options` is the record of the module that contains the reporter
// while the reporter is active.
bool IsCurrentReporterRecord(const TZidudaModuleOptions* options);
void SetCurrentReporterRecord(const TZidudaModuleOptions* options);

// Starts or stops the freeze watcher; without a watcher installed it only
// remembers the wish.
void SetFreezeWatcherRunning(bool run);
bool FreezeWatcherWanted();
using TFreezeWatcherControl = void (*)(bool run);
void SetFreezeWatcherControl(TFreezeWatcherControl control);
