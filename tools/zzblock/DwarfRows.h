#pragma once
// Reads the line table and the procedures of an executable's DWARF (libdw)
// as rows for the reporter's debug data.

#include <cstdint>
#include <string>
#include <vector>

#include "crash/DebugData.h"

struct TDwarfModule {
  uint64_t Handle = 0;  // lowest loadable address, page aligned
  std::vector<TDebugRow> Rows;
};

// Raises EReadError with the reason when the file has no usable DWARF.
TDwarfModule ReadDwarfRows(const std::string& fileName);

// "ns::TClass::Method" -> "ns::TClass.Method": the reporter splits the class
// from the procedure at the first ".".
std::string DebugDataName(const std::string& qualified);
