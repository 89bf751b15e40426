/*
 * Writes and reads the option block that trails a module file. The builder serializes the version,
 * reserved words, options and debug data into a memory stream and appends the body length and the
 * magic. The two readers find that trailer from the end, either in bytes already in memory or with
 * two positioned reads of the file. Both hand only the body to one shared parser.
 */
#include "crash/OptionBlock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <utility>
#include <vector>

#include "base/Stream.h"
#include "crash/ZidudaOptions.h"

namespace {

// Copies through memcpy, so p need not be aligned; the four bytes are taken in the machine's own
// order.
uint32_t ReadLe32(const char* p)
{
  uint32_t value;
  std::memcpy(&value, p, 4);
  return value;
}

// Parses the body of a block; any failure leaves the caller's record as it
// was, since the record is only taken over after a complete read.
// Reads a block's body from stream, which holds it alone. The debug data,
// most of the body, is copied out of the stream's memory once.
bool ParseBody(TMemoryStream& stream, TZidudaModuleOptions& options, TOptionBlock& block)
{
  try {
    TOptionBlock read;
    read.BlockVersion = stream.ReadWord();
    read.Reserved[0] = stream.ReadDWord();
    read.Reserved[1] = stream.ReadDWord();
    // A working copy seeded from the caller's options; only it is written by ReadFromStream, so a
    // throw midway leaves the caller's record unchanged.
    TZidudaModuleOptions loaded(false, options.ModuleFileName());
    loaded.Assign(&options);
    loaded.ReadFromStream(stream, read.BlockVersion);
    const int32_t count = stream.ReadInt32();
    // The count is checked against the bytes left in the body before it is used as a length; a
    // negative or oversized count, e.g. 1000 with 200 bytes left, rejects the whole block.
    if (count < 0 || count > stream.Size() - stream.Position())
      return false;
    const char* debugData = reinterpret_cast<const char*>(stream.Memory()) + stream.Position();
    read.DebugData.assign(debugData, static_cast<size_t>(count));
    // The commit point: both outputs change only here, after every read has succeeded.
    options.Assign(&loaded);
    block = std::move(read);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace

std::string BuildOptionBlockTail(const TZidudaModuleOptions& options, const std::string& debugData,
                                 uint16_t blockVersion)
{
  TMemoryStream stream;
  stream.WriteWord(blockVersion);
  stream.WriteDWord(0);
  stream.WriteDWord(0);
  options.WriteToStream(stream);
  stream.WriteDWord(static_cast<uint32_t>(debugData.size()));
  stream.WriteString(debugData);
  // The length written is the stream size before L and the magic are added, that is, the body
  // alone; a 100-byte body gives a 108-byte tail ending in L=100 and the magic.
  const uint32_t length = static_cast<uint32_t>(stream.Size());
  stream.WriteDWord(length);
  stream.WriteDWord(OptionBlockMagic);
  return stream.DataString();
}

size_t OptionBlockTailSize(const std::string& fileBytes)
{
  // Fewer than 8 bytes cannot hold L and the magic.
  if (fileBytes.size() < 8 || ReadLe32(fileBytes.data() + fileBytes.size() - 4) != OptionBlockMagic)
    return 0;
  const uint32_t length = ReadLe32(fileBytes.data() + fileBytes.size() - 8);
  // L must fit in the bytes before the trailer; a 50-byte file claiming L=60 counts as having no
  // block.
  if (length > fileBytes.size() - 8)
    return 0;
  return length + 8;
}

bool ReadOptionBlockFromTail(const std::string& fileBytes, TZidudaModuleOptions& options,
                             TOptionBlock& block)
{
  const size_t tail = OptionBlockTailSize(fileBytes);
  if (tail == 0)
    return false;
  // The stream sees only the body: it starts tail bytes from the end and stops before L and the
  // magic.
  TMemoryStream stream(fileBytes.data() + fileBytes.size() - tail, tail - 8);
  return ParseBody(stream, options, block);
}

bool ReadOptionBlockFromFile(const std::string& fileName, TZidudaModuleOptions& options,
                             TOptionBlock& block)
{
  const int handle = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (handle < 0)
    return false;
  std::vector<uint8_t> body;
  bool ok = false;
  struct stat status;
  char trailer[8];
  // Reads just the last 8 bytes first, so a file without the magic is never read whole.
  if (::fstat(handle, &status) == 0 && status.st_size >= 8 &&
      ::pread(handle, trailer, 8, status.st_size - 8) == 8 &&
      ReadLe32(trailer + 4) == OptionBlockMagic) {
    const uint32_t length = ReadLe32(trailer);
    // Compared in 64 bits against the bytes that lie before the trailer.
    if (length <= static_cast<uint64_t>(status.st_size) - 8) {
      body.resize(length);
      ok = ::pread(handle, body.data(), length, status.st_size - 8 - length) ==
           static_cast<ssize_t>(length);
    }
  }
  ::close(handle);
  if (!ok)
    return false;
  TMemoryStream stream(std::move(body));
  return ParseBody(stream, options, block);
}
