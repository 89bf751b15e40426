#pragma once
// The freeze watcher: a thread that pings the main window every 50 ms and,
// when it has not answered for FreezeTimeout seconds, stops the main thread
// with a real-time signal, takes its registers and stack, and reports an
// EFrozenApplication. A freeze that lasts is reported again after another
// timeout; a window that answers resets the count.

#include <cstdint>
#include <functional>

#include "crash/Snapshot.h"

struct TFreezeSettings {
  int TimeoutSeconds = 60;
  std::string Message;
};

// Must be called in the main thread before the watcher runs: remembers it
// and installs the capture signal.
void PrepareFreezeCapture(uint64_t mainStackTop);
// Starts or stops the watcher. `settings` is asked before each round;
// `report` gets the frozen main thread's snapshot.
void StartFreezeWatcher(std::function<TFreezeSettings()> settings, std::function<void(TCrashSnapshot&)> report);
void StopFreezeWatcher();
