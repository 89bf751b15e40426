/*
 * Builds a picture of the process's loaded modules from the maps text and turns code addresses
 * into names. Load groups the mapped lines by file path into one module each, keeping every range
 * and the executable ones. It then drops files without an executable mapping and sorts by lowest
 * address. Resolve finds the module holding an address and asks that module's debug data reader
 * first. Otherwise it lazily reads the module file's ELF function symbols once, shifts them by the
 * load bias and picks the symbol whose span covers the address.
 */
#include "crash/ProcessModules.h"

#include <cxxabi.h>
#include <elf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "base/Exception.h"
#include "base/FileUtils.h"
#include "crash/DebugData.h"
#include "crash/ModuleNote.h"

namespace {

// Bounds-checked copy of a T at offset; testing the remaining size instead of offset + sizeof(T)
// avoids overflow, so offsets taken from the file can be passed as they are.
template <typename T>
bool ReadAt(const std::string& file, uint64_t offset, T& value)
{
  if (offset > file.size() || file.size() - offset < sizeof(T))
    return false;
  std::memcpy(&value, file.data() + offset, sizeof(T));
  return true;
}

std::string Demangle(const char* name)
{
  int status = 0;
  // The result is allocated with malloc, hence the free; on any failure, such as a plain C name
  // that is not mangled, the raw symbol name is returned unchanged.
  char* demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  if (status != 0 || demangled == nullptr)
    return name;
  std::string result = demangled;
  std::free(demangled);
  return StripParameters(result);
}

}  // namespace

// Tracks angle-bracket depth so that "(" inside template arguments is skipped, and keeps the last
// depth-0 "(" that does not begin "(anonymous namespace"; "ns::T<int(*)(int)>::Run(int) const" is
// cut before "(int) const", giving "ns::T<int(*)(int)>::Run".
std::string StripParameters(const std::string& demangled)
{
  // The parameter list is the last top-level "(...)"; template arguments and
  // "(anonymous namespace)" come before it.
  int depth = 0;
  size_t open = std::string::npos;
  for (size_t i = 0; i < demangled.size(); ++i) {
    const char c = demangled[i];
    if (c == '<')
      ++depth;
    else if (c == '>')
      --depth;
    else if (c == '(' && depth == 0 && demangled.compare(i, 20, "(anonymous namespace") != 0)
      open = i;
  }
  // A name whose only parameter "(" is at position 0 is returned whole.
  return open == std::string::npos || open == 0 ? demangled : demangled.substr(0, open);
}

std::vector<TZidudaFunctionInfo> ReadElfFunctions(const std::string& fileName, uint64_t handle)
{
  std::vector<TZidudaFunctionInfo> functions;
  std::string file;
  try {
    file = ReadFileBytes(fileName);
  } catch (const Exception&) {
    return functions;
  }
  Elf64_Ehdr header;
  // Only 64-bit ELF files with the standard section header size are read; anything else yields no
  // symbols.
  if (!ReadAt(file, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr))
    return functions;

  // Load bias: a position-independent module is mapped at handle, its
  // lowest loadable segment at its own virtual address.
  uint64_t lowest = UINT64_MAX;
  // Finds the lowest PT_LOAD virtual address, rounded down to a 4 KiB page.
  for (unsigned i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment;
    if (ReadAt(file, header.e_phoff + uint64_t{i} * sizeof(Elf64_Phdr), segment) && segment.p_type == PT_LOAD)
      lowest = std::min<uint64_t>(lowest, segment.p_vaddr & ~uint64_t{0xFFF});
  }
  // Only ET_DYN files are shifted: a lowest address of 0 and a handle of 0x7f0000000000 give a
  // bias of 0x7f0000000000, so a symbol at 0x1200 becomes 0x7f0000001200; other files keep bias 0.
  const uint64_t bias = header.e_type == ET_DYN && lowest != UINT64_MAX ? handle - lowest : 0;

  // All section headers are read first; a single unreadable header means no symbols at all.
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  for (unsigned i = 0; i < header.e_shnum; ++i)
    if (!ReadAt(file, header.e_shoff + uint64_t{i} * sizeof(Elf64_Shdr), sections[i]))
      return functions;
  // .symtab is tried first; .dynsym is used only when .symtab gave no function.
  for (const uint32_t wanted : {uint32_t{SHT_SYMTAB}, uint32_t{SHT_DYNSYM}}) {
    for (const Elf64_Shdr& table : sections) {
      if (table.sh_type != wanted || table.sh_link >= sections.size() || table.sh_entsize != sizeof(Elf64_Sym))
        continue;
      const Elf64_Shdr& strings = sections[table.sh_link];
      if (strings.sh_offset > file.size() || strings.sh_size > file.size() - strings.sh_offset)
        continue;
      for (uint64_t offset = 0; offset + sizeof(Elf64_Sym) <= table.sh_size; offset += sizeof(Elf64_Sym)) {
        Elf64_Sym symbol;
        if (!ReadAt(file, table.sh_offset + offset, symbol))
          break;
        // Keeps only function symbols that have an address and a name index inside the string
        // table.
        if (ELF64_ST_TYPE(symbol.st_info) != STT_FUNC || symbol.st_value == 0 || symbol.st_name >= strings.sh_size)
          continue;
        const char* name = file.data() + strings.sh_offset + symbol.st_name;
        // The name must end in a zero byte inside the table, so reading it never runs past the
        // table.
        if (std::memchr(name, 0, strings.sh_size - symbol.st_name) == nullptr)
          continue;
        // A size of 0 becomes 1, so such a symbol still covers its own address in Resolve.
        functions.push_back({Demangle(name), symbol.st_value + bias, std::max<uint64_t>(symbol.st_size, 1)});
      }
    }
    if (!functions.empty())
      break;
  }
  std::sort(functions.begin(), functions.end(),
            [](const TZidudaFunctionInfo& a, const TZidudaFunctionInfo& b) { return a.Address < b.Address; });
  return functions;
}

void TProcessModules::Load(const std::string& mapsText, const std::string& executable, bool readNotes)
{
  FModules.clear();
  std::istringstream lines(mapsText);
  std::string line;
  while (std::getline(lines, line)) {
    unsigned long long start = 0, end = 0;
    char permissions[8] = {};
    int pathAt = -1;
    // pathAt stays -1 when a line ends before the inode field, so such lines are skipped as well.
    if (std::sscanf(line.c_str(), "%llx-%llx %7s %*s %*s %*s %n", &start, &end, permissions, &pathAt) < 3 ||
        pathAt < 0)
      continue;
    const std::string path = line.substr(static_cast<size_t>(pathAt));
    if (path.empty() || path[0] != '/')
      continue;  // anonymous, [stack], [vdso], ...
    auto found = std::find_if(FModules.begin(), FModules.end(),
                              [&path](const TMappedModule& m) { return m.Entry.FileName == path; });
    // The first mapping of a path creates the module: Kind 1 when the path equals the executable,
    // else 3, with the size taken from stat and, if asked, the note's text.
    if (found == FModules.end()) {
      TMappedModule module;
      module.Entry.FileName = path;
      module.Entry.Handle = start;
      module.Entry.Kind = path == executable ? 1 : 3;
      struct stat status;
      if (::stat(path.c_str(), &status) == 0)
        module.Entry.Size = static_cast<uint64_t>(status.st_size);
      TModuleNote note;
      if (readNotes && ReadModuleNote(path, note)) {
        module.Entry.Description = note.Description;
        module.Entry.Version = note.Version;
      }
      FModules.push_back(std::move(module));
      found = FModules.end() - 1;
    }
    // The Handle ends up as the lowest start among the file's mappings, whatever order the lines
    // come in.
    found->Entry.Handle = std::min<uint64_t>(found->Entry.Handle, start);
    found->Ranges.emplace_back(start, end);
    // The third permission character is 'x' for executable mappings.
    if (permissions[2] == 'x')
      found->CodeRanges.emplace_back(start, end);
  }
  // Mapped data files (font caches, locale archives) are no modules.
  FModules.erase(std::remove_if(FModules.begin(), FModules.end(),
                                [](const TMappedModule& m) { return m.CodeRanges.empty(); }),
                 FModules.end());
  std::sort(FModules.begin(), FModules.end(),
            [](const TMappedModule& a, const TMappedModule& b) { return a.Entry.Handle < b.Entry.Handle; });
}

void TProcessModules::LoadOwnProcess(bool readNotes)
{
  char executable[4096];
  const ssize_t length = ::readlink("/proc/self/exe", executable, sizeof executable - 1);
  // readlink does not add the terminating zero; on failure the path is empty, so no module gets
  // Kind 1.
  executable[length > 0 ? length : 0] = '\0';
  Load(ReadFileBytes("/proc/self/maps"), executable, readNotes);
}

std::vector<TModuleEntry> TProcessModules::Entries() const
{
  std::vector<TModuleEntry> entries;
  for (const TMappedModule& module : FModules)
    entries.push_back(module.Entry);
  return entries;
}

// A linear search over every range; the pointer stays valid only until the next Load.
TMappedModule* TProcessModules::ModuleOf(uint64_t address)
{
  for (TMappedModule& module : FModules)
    for (const auto& [start, end] : module.Ranges)
      if (address >= start && address < end)
        return &module;
  return nullptr;
}

bool TProcessModules::IsCode(uint64_t address) const
{
  for (const TMappedModule& module : FModules)
    for (const auto& [start, end] : module.CodeRanges)
      if (address >= start && address < end)
        return true;
  return false;
}

// Replaces any earlier reader for the same path; a null reader is kept, and Resolve passes over
// it.
void TProcessModules::SetDebugData(const std::string& fileName, std::shared_ptr<const TDebugDataReader> reader)
{
  FDebugData[fileName] = std::move(reader);
}

TZidudaDebugInfo TProcessModules::Resolve(uint64_t address)
{
  TZidudaDebugInfo info;
  info.Address = address;
  TMappedModule* module = ModuleOf(address);
  if (module == nullptr)
    return info;
  // Kind 1 as soon as the address lies in a module, even if no name is found.
  info.Kind = 1;
  info.ModuleFileName = module->Entry.FileName;

  const auto debug = FDebugData.find(module->Entry.FileName);
  if (debug != FDebugData.end() && debug->second && debug->second->Lookup(address, info))
    return info;

  // FunctionsRead stops a second read even when the file gave no symbols.
  if (!module->FunctionsRead) {
    module->Functions = ReadElfFunctions(module->Entry.FileName, module->Entry.Handle);
    module->FunctionsRead = true;
  }
  const auto& functions = module->Functions;
  // The first function starting after the address; the one before it is the only candidate.
  auto after = std::upper_bound(functions.begin(), functions.end(), address,
                                [](uint64_t a, const TZidudaFunctionInfo& f) { return a < f.Address; });
  if (after == functions.begin())
    return info;
  const TZidudaFunctionInfo& function = *(after - 1);
  // An address equal to Address + Size still counts: a function at 0x1000 of size 0x20 covers
  // 0x1000 through 0x1020.
  if (address > function.Address + function.Size)
    return info;
  info.Kind = 2;
  const size_t separator = function.Name.rfind("::");
  // "ns::TClass::Method" gives Class "ns::TClass" and Procedure "Method"; names containing "<" go
  // whole into Procedure, since a "::" inside template arguments could be picked.
  if (separator != std::string::npos && function.Name.find('<') == std::string::npos) {
    info.Class = function.Name.substr(0, separator);
    info.Procedure = function.Name.substr(separator + 2);
  } else {
    info.Procedure = function.Name;
  }
  return info;
}
