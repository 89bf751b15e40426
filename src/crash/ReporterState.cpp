/*
 * Keeps process-wide reporter state in file-scope statics: a published serialised options string,
 * the current reporter record's pointer, and the freeze watcher wish with its control callback.
 * The wish is stored even while no control is installed.
 */
#include "crash/ReporterState.h"

#include <atomic>

namespace {
std::string& Published()
{
  static std::string bytes;
  return bytes;
}
std::atomic<const TZidudaModuleOptions*> CurrentRecord{nullptr};
std::atomic<bool> WatcherWanted{false};
std::atomic<TFreezeWatcherControl> WatcherControl{nullptr};
}  // namespace

void PublishReporterOptions(const std::string& serialised) { Published() = serialised; }
const std::string& PublishedReporterOptions() { return Published(); }

bool IsCurrentReporterRecord(const TZidudaModuleOptions* options)
{
  return options != nullptr && CurrentRecord.load() == options;
}
void SetCurrentReporterRecord(const TZidudaModuleOptions* options) { CurrentRecord = options; }

void SetFreezeWatcherRunning(bool run)
{
  WatcherWanted = run;
  // Loading the control once means a concurrent reset to null cannot land between the check and
  // the call.
  if (const TFreezeWatcherControl control = WatcherControl.load())
    control(run);
}
bool FreezeWatcherWanted() { return WatcherWanted; }
void SetFreezeWatcherControl(TFreezeWatcherControl control) { WatcherControl = control; }
