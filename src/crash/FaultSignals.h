#pragma once
// Processor faults and fatal signals.
//
// A fault in the program's own code (SIGSEGV, SIGBUS, SIGFPE, SIGILL) is
// turned into an EExternal descendant raised from the faulting instruction,
// so it travels like any other error. A fault that cannot be raised safely
// (stack overflow, a fault inside the C library or the allocator, a fault
// during a report) and SIGABRT take the fatal road: a reporter thread started
// in advance makes the report and the process ends with exit code 1.

#include <cstdint>
#include <functional>

#include "crash/Snapshot.h"

// `programCode` is the executable's code range: faults outside it are fatal.
// `fatalReport` runs on the reporter thread with the snapshot of the fatal
// signal; the process ends after it.
void InstallFaultHandlers(uint64_t programCodeStart, uint64_t programCodeEnd,
                          std::function<void(TCrashSnapshot&)> fatalReport);
void RemoveFaultHandlers();
