// Fuzz target for the crash reporter's option block: arbitrary bytes as the
// end of a module file. Whatever the record's fields are, a block that reads
// must write back and read again to the same record and debug data, and one
// that does not read must leave the record as it was. The target knows no
// field of the record: it compares the record's own serialisation.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/Stream.h"
#include "crash/OptionBlock.h"
#include "crash/ZidudaOptions.h"

namespace {

std::string Serialised(const TZidudaModuleOptions& options)
{
  TMemoryStream stream;
  options.WriteToStream(stream);
  return stream.DataString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (OptionBlockTailSize(bytes) > bytes.size())
    std::abort();
  TZidudaModuleOptions options(false, "module");
  const std::string defaults = Serialised(options);
  TOptionBlock block;
  if (!ReadOptionBlockFromTail(bytes, options, block)) {
    if (Serialised(options) != defaults)
      std::abort();
    return 0;
  }
  const std::string read = Serialised(options);
  TZidudaModuleOptions again(false, "module");
  TOptionBlock second;
  if (!ReadOptionBlockFromTail(BuildOptionBlockTail(options, block.DebugData), again, second) ||
      Serialised(again) != read || second.DebugData != block.DebugData)
    std::abort();
  return 0;
}
