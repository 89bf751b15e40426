#pragma once
// What a report is made of besides the snapshot: resolved call-stack entries,
// the process's modules, and facts about the program and the machine. Plain
// values, filled by the capture side and by fakes in the tests.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// One resolved code address. Kind: 0 no module, 1 module without a name,
// 2 exported name, 3 exported name split into unit/class/procedure, 4 from
// the module's debug data.
struct TZidudaDebugInfo {
  uint8_t Kind = 0;
  uint64_t Address = 0;
  std::string ModuleFileName;  // full path, empty for kind 0
  std::string Unit, Class, Procedure;
  int32_t Line = 0;
};

struct TModuleEntry {
  uint64_t Handle = 0;
  std::string FileName;  // full path
  std::string Description, Version;
  uint64_t Size = 0;
  uint8_t Kind = 0;  // 1 executable, 3 library
};

struct TApplicationInfo {
  std::time_t StartDate = 0;
  std::string Name, Version;
  std::vector<std::string> Parameters;
};

struct TSystemInfo {
  std::string ComputerName, UserName;
  uint64_t TotalMemory = 0, FreeMemory = 0;  // bytes
  bool HasDisk = false;
  uint64_t TotalDisk = 0, FreeDisk = 0;      // bytes
  std::string OsType, OsBuild, OsUpdate, OsLanguage;
};
