/*
 * Provides byte streams. TStream builds whole-buffer reads and writes, copying, and little-endian
 * integer helpers on top of the virtual Read, Write and Seek. TMemoryStream keeps its bytes in a
 * vector with its own position, and TFileStream works on a POSIX file descriptor that it opens in
 * the constructor and closes in the destructor. Read and Write return how many bytes they moved;
 * only ReadBuffer and WriteBuffer treat a short transfer as an error.
 */
#include "base/Stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/SysUtils.h"

int64_t TStream::Size()
{
  // This needs a seekable stream: it seeks to the end and then back, restoring the caller's
  // position.
  const int64_t position = Seek(0, TSeekOrigin::soCurrent);
  const int64_t size = Seek(0, TSeekOrigin::soEnd);
  Seek(position, TSeekOrigin::soBeginning);
  return size;
}

void TStream::SetSize(int64_t)
{
  throw EStreamError("Stream size cannot be changed");
}

void TStream::ReadBuffer(void* buffer, int64_t count)
{
  // A short read counts as failure, so callers get all count bytes or an EReadError; a count of 0
  // never calls Read.
  if (count < 0 || (count != 0 && Read(buffer, count) != count))
    throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int64_t count)
{
  if (count < 0 || (count != 0 && Write(buffer, count) != count))
    throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& source, int64_t count)
{
  // A count of 0 means the whole source: it is rewound to its start first, and the returned total
  // is its size.
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  const int64_t total = count;
  // Bytes move in pieces of at most 64 KiB, so the buffer stays small even for large sources.
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min<int64_t>(count, 65536)));
  while (count > 0) {
    const int64_t n = std::min<int64_t>(count, static_cast<int64_t>(buffer.size()));
    source.ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    count -= n;
  }
  return total;
}

uint8_t TStream::ReadByte()
{
  uint8_t value;
  ReadBuffer(&value, 1);
  return value;
}

uint16_t TStream::ReadWord()
{
  uint8_t b[2];
  ReadBuffer(b, 2);
  // Little-endian: the bytes 34 12 give 0x1234.
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t TStream::ReadDWord()
{
  uint8_t b[4];
  ReadBuffer(b, 4);
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

void TStream::WriteWord(uint16_t value)
{
  const uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  WriteBuffer(b, 2);
}

void TStream::WriteDWord(uint32_t value)
{
  const uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  WriteBuffer(b, 4);
}

// ---------------------------------------------------------------------------

int64_t TMemoryStream::Read(void* buffer, int64_t count)
{
  const int64_t available = static_cast<int64_t>(FData.size()) - FPosition;
  // A position beyond the end gives a negative available count, which is clamped to 0 bytes read.
  const int64_t n = std::max<int64_t>(0, std::min(count, available));
  if (n > 0)
    std::memcpy(buffer, FData.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count)
{
  if (count <= 0)
    return 0;
  const size_t end = static_cast<size_t>(FPosition + count);
  // Writing past the end grows the vector, and resize zero-fills any gap: with size 4 and position
  // 10, writing 2 bytes gives size 12 with bytes 4 to 9 zero.
  if (end > FData.size())
    FData.resize(end);
  std::memcpy(FData.data() + FPosition, buffer, static_cast<size_t>(count));
  FPosition += count;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin)
{
  switch (origin) {
  case TSeekOrigin::soBeginning: FPosition = offset; break;
  case TSeekOrigin::soCurrent: FPosition += offset; break;
  case TSeekOrigin::soEnd: FPosition = static_cast<int64_t>(FData.size()) + offset; break;
  }
  // Only negative positions are clamped; a position past the end is kept and reads as the end of
  // the data.
  FPosition = std::max<int64_t>(0, FPosition);
  return FPosition;
}

void TMemoryStream::SetSize(int64_t size)
{
  FData.resize(static_cast<size_t>(std::max<int64_t>(0, size)));
  FPosition = std::min<int64_t>(FPosition, size);
}

void TMemoryStream::LoadFromStream(TStream& source)
{
  source.SetPosition(0);
  const int64_t size = source.Size();
  // The source must deliver its full size, as ReadBuffer raises on a short read.
  FData.resize(static_cast<size_t>(size));
  FPosition = 0;
  source.ReadBuffer(FData.data(), size);
}

void TMemoryStream::LoadFromFile(const std::string& fileName)
{
  // The file stream closes when it leaves scope, including when loading raises.
  TFileStream file(fileName, fmOpenRead);
  LoadFromStream(file);
}

void TMemoryStream::SaveToStream(TStream& target) const
{
  target.WriteBuffer(FData.data(), static_cast<int64_t>(FData.size()));
}

void TMemoryStream::SaveToFile(const std::string& fileName) const
{
  TFileStream file(fileName, fmCreate);
  SaveToStream(file);
}

// ---------------------------------------------------------------------------

void RaiseFileOpenError(const std::string& fileName, int errorCode)
{
  throw EFOpenError("Cannot open file \"" + fileName + "\". " + SysErrorMessage(errorCode));
}

void RaiseFileCreateError(const std::string& fileName, int errorCode)
{
  throw EFCreateError("Cannot create file \"" + fileName + "\". " + SysErrorMessage(errorCode));
}

TFileStream::TFileStream(const std::string& fileName, unsigned mode) : FFileName(fileName)
{
  // fmCreate is compared as a whole mode. It creates the file, or truncates an existing one, with
  // permissions 0644 before the umask, and O_CLOEXEC keeps the descriptor out of child processes.
  if (mode == fmCreate) {
    FHandle = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (FHandle < 0)
      RaiseFileCreateError(fileName, errno);
    return;
  }
  int flags = O_RDONLY;
  // Otherwise only the low two bits of mode choose the access.
  if ((mode & 3) == fmOpenWrite)
    flags = O_WRONLY;
  else if ((mode & 3) == fmOpenReadWrite)
    flags = O_RDWR;
  FHandle = ::open(fileName.c_str(), flags | O_CLOEXEC);
  if (FHandle < 0)
    RaiseFileOpenError(fileName, errno);
  // A folder opens for reading but gives no bytes; refuse it here, so a
  // reader sees the platform's open error instead of an empty file.
  struct stat status;
  if (::fstat(FHandle, &status) == 0 && S_ISDIR(status.st_mode)) {
    ::close(FHandle);
    FHandle = -1;
    RaiseFileOpenError(fileName, EISDIR);
  }
}

TFileStream::~TFileStream()
{
  if (FHandle >= 0)
    ::close(FHandle);
}

int64_t TFileStream::Read(void* buffer, int64_t count)
{
  int64_t total = 0;
  while (total < count) {
    // The loop retries after a signal interruption and stops at end of file or on an error,
    // returning the short total; ReadBuffer turns that into an EReadError.
    const ssize_t n = ::read(FHandle, static_cast<char*>(buffer) + total, static_cast<size_t>(count - total));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    total += n;
  }
  return total;
}

int64_t TFileStream::Write(const void* buffer, int64_t count)
{
  int64_t total = 0;
  while (total < count) {
    // Same loop as Read: a short total tells WriteBuffer to raise EWriteError.
    const ssize_t n = ::write(FHandle, static_cast<const char*>(buffer) + total, static_cast<size_t>(count - total));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    total += n;
  }
  return total;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin)
{
  const int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET
                     : origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                        : SEEK_END;
  const off_t result = ::lseek(FHandle, offset, whence);
  // A failed seek returns -1 instead of raising.
  return result < 0 ? -1 : result;
}

void TFileStream::SetSize(int64_t size)
{
  // ftruncate leaves the file position where it was.
  if (::ftruncate(FHandle, size) != 0)
    throw EStreamError("Stream size cannot be changed. " + SysErrorMessage(errno));
}

void TFileStream::FlushToDisk()
{
  // fsync returns once the data has been handed to the device; a failure raises EWriteError.
  if (::fsync(FHandle) != 0)
    throw EWriteError("Stream write error");
}
