// The debug data that zzblock appends to crashdemo answers, for sample code
// addresses, what libdw answers from the same program's DWARF.
#include <gtest/gtest.h>

#include <elfutils/libdw.h>
#include <fcntl.h>
#include <unistd.h>

#include "crash/DebugData.h"
#include "crash/OptionBlock.h"
#include "crash/ProcessModules.h"
#include "crash/ReportData.h"
#include "crash/ZidudaOptions.h"

TEST(DebugDataDwarf, ReaderAgreesWithLibdwOnTheDemoProgram)
{
  TZidudaModuleOptions options(false, CRASHDEMO);
  TOptionBlock block;
  ASSERT_TRUE(ReadOptionBlockFromFile(CRASHDEMO, options, block));
  ASSERT_FALSE(block.DebugData.empty());
  const uint64_t handle = 0x400000;  // linked without PIE
  const TDebugDataReader reader(block.DebugData, handle);

  const int file = open(CRASHDEMO, O_RDONLY | O_CLOEXEC);
  ASSERT_GE(file, 0);
  Dwarf* dwarf = dwarf_begin(file, DWARF_C_READ);
  ASSERT_NE(dwarf, nullptr);

  // Sample addresses: the start and a few bytes into every 50th function.
  const std::vector<TZidudaFunctionInfo> functions = ReadElfFunctions(CRASHDEMO, handle);
  ASSERT_GT(functions.size(), 100u);
  int compared = 0, mismatched = 0;
  for (size_t i = 0; i < functions.size(); i += 50) {
    for (const uint64_t delta : {uint64_t{0}, functions[i].Size / 2}) {
      const uint64_t address = functions[i].Address + delta;
      Dwarf_Die unit;
      if (dwarf_addrdie(dwarf, address, &unit) == nullptr)
        continue;
      Dwarf_Line* line = dwarf_getsrc_die(&unit, address);
      int number = 0;
      if (line == nullptr || dwarf_lineno(line, &number) != 0)
        continue;
      // A row below the program's code is one of a function the linker
      // dropped; libdw's answer from it is stale and the reader must have
      // no line there.
      Dwarf_Addr lineAddress = 0;
      ASSERT_EQ(dwarf_lineaddr(line, &lineAddress), 0);
      if (lineAddress < handle) {
        TZidudaDebugInfo info;
        ++compared;
        if (reader.Lookup(address, info)) {
          ++mismatched;
          ADD_FAILURE() << std::hex << address << " " << functions[i].Name << ": no code rows, reader "
                        << info.Unit << ":" << std::dec << info.Line;
        }
        continue;
      }
      std::string source = dwarf_linesrc(line, nullptr, nullptr);
      source = source.substr(source.rfind('/') + 1).substr(0, 255);
      if (source.find('.') == std::string::npos)
        source += ".pas";  // the reader's rule for unit names without extension
      TZidudaDebugInfo info;
      ++compared;
      if (!reader.Lookup(address, info) || info.Line != number || info.Unit != source) {
        ++mismatched;
        ADD_FAILURE() << std::hex << address << " " << functions[i].Name << ": libdw " << source << ":"
                      << std::dec << number << ", reader " << info.Unit << ":" << info.Line;
      }
    }
  }
  dwarf_end(dwarf);
  close(file);
  EXPECT_GT(compared, 50);
  EXPECT_EQ(mismatched, 0);
}
