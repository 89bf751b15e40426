#pragma once
// Facts about the machine for the report's "Computer" and "Operating
// System" sections.

#include <string>

#include "crash/ReportData.h"

// `folder` is the folder whose disk is measured (the program's).
TSystemInfo ReadSystemInfo(const std::string& folder);

// Values of "Key:   123 kB" lines of a meminfo text, in bytes (0 when absent).
uint64_t MemInfoValue(const std::string& memInfo, const std::string& key);
// PRETTY_NAME of an os-release text, without its quotes.
std::string OsReleasePrettyName(const std::string& osRelease);
