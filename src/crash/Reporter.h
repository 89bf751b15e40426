#pragma once
// The running reporter: start-up and shut-down, the entry through which the
// program's error roads hand an error over (ExceptionManager), and the report
// run that turns a snapshot into a log entry.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "crash/Snapshot.h"

class TZidudaModuleOptions;
class TZidudaModuleOptionsEx;

// Keeps the command line and the start folder (for the report and for a
// restart). Call first thing in main.
void KeepStartState(int argc, char** argv);
const std::vector<std::string>& StartArguments();
const std::string& StartFolder();

// Start-up: reads the program's option block; without one the reporter stays
// passive. With one it installs the capture points (throw hook, fault
// handlers, terminate handler, framework and thread guards).
void ZezevoZivStartUp();
void ZezevoZivShutDown();
bool ZezevoZivActive();

// The option record of the program. Asserts that the reporter is active.
TZidudaModuleOptionsEx& CurrentZezevoZivOptions();
// The working copy a report reads.
TZidudaModuleOptions& GlobalOptions();

// Hands the exception being handled (call inside a catch block) to the
// reporter. Returns true when the caller should go on with its own handling.
bool ReportCurrentException(uint64_t address);

// Runs `body` the way every watched thread runs: its stack is prepared for
// capture and an exception escaping it is reported instead of ending the
// process. Returns false when an exception escaped.
bool RunGuarded(const std::function<void()>& body);

// Reports a snapshot (any thread; one report at a time). Returns the value
// for the caller as ReportCurrentException does.
bool RunReport(TCrashSnapshot snapshot);

// Number of errors reported in this run.
int ErrorCount();

extern "C" bool ExceptionManager(void* exceptionObject, void* address);
