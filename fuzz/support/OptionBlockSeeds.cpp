// option_block_seeds FOLDER PROGRAM...
//
// Writes the option block fuzz target's seeds from the programs the build
// made: each program's option record as the build wrote it, re-packed with
// the first bytes of its debug data (the whole of it is megabytes, far too
// slow to fuzz), and a block of the record's defaults.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "crash/OptionBlock.h"
#include "crash/ZidudaOptions.h"

namespace {

constexpr size_t DebugDataKept = 512;

void WriteSeed(const std::filesystem::path& file, const std::string& bytes)
{
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc < 2) {
    std::fprintf(stderr, "usage: option_block_seeds FOLDER PROGRAM...\n");
    return 2;
  }
  const std::filesystem::path folder(argv[1]);
  std::filesystem::create_directories(folder);
  WriteSeed(folder / "defaults.block", BuildOptionBlockTail(TZidudaModuleOptions(false, ""), ""));
  for (int i = 2; i < argc; ++i) {
    TZidudaModuleOptions options(false, argv[i]);
    TOptionBlock block;
    if (!ReadOptionBlockFromFile(argv[i], options, block)) {
      std::fprintf(stderr, "option_block_seeds: %s carries no option block\n", argv[i]);
      return 1;
    }
    WriteSeed(folder / (std::filesystem::path(argv[i]).filename().string() + ".block"),
              BuildOptionBlockTail(options, block.DebugData.substr(0, DebugDataKept), block.BlockVersion));
  }
  return 0;
}
