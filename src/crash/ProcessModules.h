#pragma once
// The modules of the running process, read from /proc/self/maps, with the
// function symbols of each module file for resolving code addresses.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "crash/ReportData.h"

struct TZidudaFunctionInfo {
  std::string Name;  // demangled, parameters removed
  uint64_t Address = 0;
  uint64_t Size = 0;
};

struct TMappedModule {
  TModuleEntry Entry;
  std::vector<std::pair<uint64_t, uint64_t>> Ranges;      // every mapping [start, end)
  std::vector<std::pair<uint64_t, uint64_t>> CodeRanges;  // executable ones
  bool FunctionsRead = false;
  std::vector<TZidudaFunctionInfo> Functions;  // sorted by address
};

class TDebugDataReader;

class TProcessModules {
public:
  // Parses the text of a maps file; `executable` is the main program's path.
  // With readNotes each module file is opened for its description and
  // version; a report wants them, a look at the address ranges does not.
  void Load(const std::string& mapsText, const std::string& executable, bool readNotes = true);
  // Reads /proc/self/maps of this process.
  void LoadOwnProcess(bool readNotes = true);

  const std::vector<TMappedModule>& Modules() const { return FModules; }
  std::vector<TModuleEntry> Entries() const;
  TMappedModule* ModuleOf(uint64_t address);
  bool IsCode(uint64_t address) const;

  // Resolves a code address: debug data first (when the module has a reader),
  // then the module's function symbols.
  TZidudaDebugInfo Resolve(uint64_t address);

  // Debug data of one module (by path), used before the symbols.
  void SetDebugData(const std::string& fileName, std::shared_ptr<const TDebugDataReader> reader);

private:
  std::vector<TMappedModule> FModules;
  std::map<std::string, std::shared_ptr<const TDebugDataReader>> FDebugData;
};

// The function symbols (.symtab, else .dynsym) of an ELF file, at their
// addresses for a module loaded at `handle` (the lowest mapping).
std::vector<TZidudaFunctionInfo> ReadElfFunctions(const std::string& fileName, uint64_t handle);

// "ns::TClass::Method(int) const" -> "ns::TClass::Method".
std::string StripParameters(const std::string& demangled);
