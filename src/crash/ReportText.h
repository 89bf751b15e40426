#pragma once
// Builds the text report of one error: the general information, the call
// stack and modules tables and the CPU section, plus the keys that tell one
// error from another in the log.

#include <string>
#include <vector>

#include "crash/ReportData.h"
#include "crash/Snapshot.h"

class TZidudaModuleOptions;

// Sections with numbered lines whose values line up (see Render).
class TLogItem {
public:
  void AddSection(const std::string& title);
  void AddInfoLine(const std::string& label, const std::string& value, bool written);
  // Drops empty sections, aligns the ": " of every item line and draws the
  // dash line as wide as the section's longest line. Ends with CR LF.
  std::string Render() const;

private:
  std::string FText;
  int FSection = 0;
  int FItem = 0;
};

struct TReportInput {
  const TCrashSnapshot* Snapshot = nullptr;
  const TZidudaModuleOptions* Options = nullptr;
  std::vector<TZidudaDebugInfo> CallStack;
  std::vector<TModuleEntry> Modules;
  TApplicationInfo Application;
  TSystemInfo System;
  std::string ErrorModuleFileName;  // module containing the error address
  bool ConsoleProgram = false;
};

struct TReportTexts {
  std::string ConsoleHeader, GeneralText, CpuText, ReportText, MailText, DialogMessage;
  // Duplicate keys: "2.2" address, "2.3" module, "2.4" type, "2.5" message.
  std::string KeyAddress, KeyModule, KeyType, KeyMessage;
};

TReportTexts BuildReportTexts(const TReportInput& input);

// "Sat, 12 Dec 2026 22:01:43 +0100" in the local zone.
std::string MailDate(std::time_t date);

// The command line as a report shows it: the argument after an option that
// names a password ("--smtp-password", "-Password", ...) and the value of
// "--password=..." become one "*" per character.
std::vector<std::string> HidePasswords(const std::vector<std::string>& arguments);

// The item 2.5 value: the message or "Unknown error message.", ending in ".",
// control characters as spaces.
std::string ReportMessage(const TCrashSnapshot& snapshot);
