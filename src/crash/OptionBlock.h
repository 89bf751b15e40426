#pragma once
// The option block at the end of a module file: the module's option record
// and its debug data. Layout, from the end of the file backwards: the magic
// 0x000FAB10 (4 bytes), int32 L, and L bytes of body before them. The body
// holds uint16 block version, 8 reserved bytes, the option stream, int32 n
// and n bytes of debug data.

#include <cstdint>
#include <string>

class TZidudaModuleOptions;

constexpr uint32_t OptionBlockMagic = 0x000FAB10;

struct TOptionBlock {
  uint16_t BlockVersion = 460;  // 460 when the module has none
  uint32_t Reserved[2] = {0, 0};
  std::string DebugData;
};

// The tail to append to a module: body, L and magic.
std::string BuildOptionBlockTail(const TZidudaModuleOptions& options, const std::string& debugData,
                                 uint16_t blockVersion = 460);

// The length of an option block at the end of `fileBytes` (0 when none).
// Lets the build tool replace a block instead of stacking a second one.
size_t OptionBlockTailSize(const std::string& fileBytes);

// Reads the block at the end of the file into `options` and `block`. Returns
// false, leaving `options` at its values, when the file carries no block or
// the block is unreadable.
bool ReadOptionBlockFromFile(const std::string& fileName, TZidudaModuleOptions& options,
                             TOptionBlock& block);
bool ReadOptionBlockFromTail(const std::string& fileBytes, TZidudaModuleOptions& options,
                             TOptionBlock& block);
