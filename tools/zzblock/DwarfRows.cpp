/*
 * Reads an executable's DWARF through libdw into a TDwarfModule. One pass over the compilation
 * units collects every unit's line rows and its functions' address ranges. MergeLineSequences then
 * turns the rows into one address-sorted table that keeps only rows inside the executable
 * segments. A sweep over the sorted functions names, for each row, the procedure starting exactly
 * there and the one enclosing it. Handle is the lowest PT_LOAD address with its low 12 bits
 * cleared, and every failure raises EReadError with its reason.
 */
#include "DwarfRows.h"

#include <cxxabi.h>
#include <dwarf.h>
#include <elfutils/libdw.h>
#include <fcntl.h>
#include <gelf.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "LineSequences.h"
#include "base/Exception.h"
#include "crash/ProcessModules.h"

namespace {

// One function's code range [Low, High), with Name already in DebugDataName form.
struct TFunction {
  uint64_t Low, High;
  std::string Name;
};

// Returns the text after the last '/', the whole text when there is none, and an empty string for
// null; "src/a/b.cpp" gives "b.cpp".
std::string BaseName(const char* path)
{
  const std::string text = path != nullptr ? path : "";
  const size_t slash = text.rfind('/');
  return slash == std::string::npos ? text : text.substr(slash + 1);
}

// Callback for dwarf_getfuncs; returning DWARF_CB_OK keeps the walk going. A function without both
// bounds, or with an empty range, is skipped. The linkage name is preferred, and
// dwarf_attr_integrate also finds it through the abstract origin or specification.
int CollectFunction(Dwarf_Die* die, void* argument)
{
  auto& functions = *static_cast<std::vector<TFunction>*>(argument);
  Dwarf_Addr low = 0, high = 0;
  if (dwarf_lowpc(die, &low) != 0 || dwarf_highpc(die, &high) != 0 || high <= low)
    return DWARF_CB_OK;
  std::string name;
  Dwarf_Attribute attribute;
  const char* linkage = nullptr;
  if (dwarf_attr_integrate(die, DW_AT_linkage_name, &attribute) != nullptr ||
      dwarf_attr_integrate(die, DW_AT_MIPS_linkage_name, &attribute) != nullptr)
    linkage = dwarf_formstring(&attribute);
  if (linkage != nullptr) {
    int status = 0;
    // With a null buffer __cxa_demangle allocates the result with malloc, hence std::free; if
    // demangling fails, the mangled name itself is used.
    char* demangled = abi::__cxa_demangle(linkage, nullptr, nullptr, &status);
    name = status == 0 && demangled != nullptr ? StripParameters(demangled) : linkage;
    std::free(demangled);
  } else if (const char* plain = dwarf_diename(die)) {
    name = plain;
  }
  // Nameless functions are dropped and never name a row.
  if (!name.empty())
    functions.push_back({low, high, DebugDataName(name)});
  return DWARF_CB_OK;
}

// Example: a PT_LOAD at p_vaddr 0x401040 counts as 0x401000. With no PT_LOAD, or when the header
// count cannot be read, the result is 0.
uint64_t LowestLoadAddress(Elf* elf)
{
  size_t count = 0;
  uint64_t lowest = UINT64_MAX;
  if (elf_getphdrnum(elf, &count) != 0)
    return 0;
  for (size_t i = 0; i < count; ++i) {
    GElf_Phdr header;
    if (gelf_getphdr(elf, static_cast<int>(i), &header) != nullptr && header.p_type == PT_LOAD)
      lowest = std::min<uint64_t>(lowest, header.p_vaddr & ~uint64_t{0xFFF});
  }
  return lowest == UINT64_MAX ? 0 : lowest;
}

// The executable segments' address ranges.
TCodeRanges CodeSegments(Elf* elf)
{
  TCodeRanges ranges;
  size_t count = 0;
  if (elf_getphdrnum(elf, &count) != 0)
    return ranges;
  for (size_t i = 0; i < count; ++i) {
    GElf_Phdr header;
    if (gelf_getphdr(elf, static_cast<int>(i), &header) != nullptr && header.p_type == PT_LOAD &&
        (header.p_flags & PF_X) != 0)
      ranges.emplace_back(header.p_vaddr, header.p_vaddr + header.p_memsz);
  }
  return ranges;
}

}  // namespace

// depth counts '<' and '>' so that a "::" inside template arguments is never chosen; the last
// top-level "::" wins. "ns::TList<a::B>::Add" gives "ns::TList<a::B>.Add", and a name without
// "::", such as "main", comes back unchanged. Dots in the class part become '_' so that the first
// '.' is the split.
std::string DebugDataName(const std::string& qualified)
{
  // The last "::" outside template arguments separates the procedure.
  int depth = 0;
  size_t split = std::string::npos;
  // Stopping one short of the end keeps qualified[i + 1] in range.
  for (size_t i = 0; i + 1 < qualified.size(); ++i) {
    if (qualified[i] == '<')
      ++depth;
    else if (qualified[i] == '>')
      --depth;
    else if (depth == 0 && qualified[i] == ':' && qualified[i + 1] == ':')
      split = i;
  }
  if (split == std::string::npos)
    return qualified;
  std::string className = qualified.substr(0, split);
  std::replace(className.begin(), className.end(), '.', '_');
  return className + "." + qualified.substr(split + 2);
}

TDwarfModule ReadDwarfRows(const std::string& fileName)
{
  const int handle = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (handle < 0)
    throw EReadError("cannot open " + fileName);
  // libelf needs elf_version called before it reads any ELF data.
  elf_version(EV_CURRENT);
  Dwarf* dwarf = dwarf_begin(handle, DWARF_C_READ);
  if (dwarf == nullptr) {
    ::close(handle);
    // dwarf_errmsg(-1) gives the message of the last libdw error.
    throw EReadError(fileName + " has no DWARF debug information (" + dwarf_errmsg(-1) + ")");
  }
  TDwarfModule module;
  module.Handle = LowestLoadAddress(dwarf_getelf(dwarf));
  const TCodeRanges segments = CodeSegments(dwarf_getelf(dwarf));

  std::vector<TFunction> functions;
  Dwarf_Off offset = 0, next = 0;
  size_t headerSize = 0;
  // dwarf_nextcu returns 0 while units remain; each unit's DIE lies headerSize bytes past its
  // offset, and next is where the following unit starts.
  while (dwarf_nextcu(dwarf, offset, &next, &headerSize, nullptr, nullptr, nullptr) == 0) {
    Dwarf_Die unit;
    if (dwarf_offdie(dwarf, offset + headerSize, &unit) != nullptr) {
      Dwarf_Lines* lines = nullptr;
      size_t count = 0;
      if (dwarf_getsrclines(&unit, &lines, &count) == 0) {
        for (size_t i = 0; i < count; ++i) {
          Dwarf_Line* line = dwarf_onesrcline(lines, i);
          Dwarf_Addr address = 0;
          int number = 0;
          bool end = false;
          // A row for which any query fails is skipped rather than ending the read. An end row
          // gets no file name.
          if (line == nullptr || dwarf_lineaddr(line, &address) != 0 || dwarf_lineno(line, &number) != 0 ||
              dwarf_lineendsequence(line, &end) != 0)
            continue;
          TDebugRow row;
          row.Address = address;
          row.Line = number;
          row.EndSequence = end;
          if (!end)
            row.File = BaseName(dwarf_linesrc(line, nullptr, nullptr));
          module.Rows.push_back(std::move(row));
        }
      }
      // Functions are collected even when the unit's line table cannot be read.
      dwarf_getfuncs(&unit, CollectFunction, &functions, 0);
    }
    offset = next;
  }
  // The descriptor stays open until libdw is done with it.
  dwarf_end(dwarf);
  ::close(handle);
  // module.Rows holds the raw rows only until the merge; "no rows at all" and "no rows inside
  // code" are reported apart.
  if (module.Rows.empty())
    throw EReadError(fileName + " has no DWARF line table (build it with -g)");

  // One table by address over every unit's sequences; a sequence of one
  // unit that lies inside another unit's sequence does not cut that one off.
  std::vector<TDebugRow> rows = MergeLineSequences(module.Rows, segments);
  if (rows.empty())
    throw EReadError(fileName + " has no DWARF line rows inside its code");

  // Sorting by Low lets the index f only move forward, since the merged rows have strictly
  // increasing addresses.
  std::sort(functions.begin(), functions.end(),
            [](const TFunction& a, const TFunction& b) { return a.Low < b.Low; });
  // emplace keeps the first function seen for a repeated Low. The pointers stay valid because
  // functions is not changed after this point.
  std::map<uint64_t, const TFunction*> starts;
  for (const TFunction& function : functions)
    starts.emplace(function.Low, &function);
  size_t f = 0;
  for (TDebugRow& row : rows) {
    // End rows get neither name.
    if (row.EndSequence)
      continue;
    const auto start = starts.find(row.Address);
    if (start != starts.end())
      row.Procedure = start->second->Name;
    // f moves to the last function starting at or before the row, and only that one is tested.
    // Example with [0x100,0x180) and [0x200,0x240): a row at 0x1a0 stops on the first function but
    // lies past its High, so it gets no Enclosing; a row at 0x210 gets the second.
    while (f + 1 < functions.size() && functions[f + 1].Low <= row.Address)
      ++f;
    if (f < functions.size() && functions[f].Low <= row.Address && row.Address < functions[f].High)
      row.Enclosing = functions[f].Name;
  }
  module.Rows = std::move(rows);
  return module;
}
