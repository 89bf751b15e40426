#pragma once
// Byte streams: the abstract TStream with its checked buffer reads, an
// in-memory stream and a file stream.
//
// Readers of file formats work on a TStream. ReadBuffer raises EReadError
// "Stream read error" when fewer bytes are left than asked for, so a parser
// that reads through ReadBuffer never reads past its input.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/Exception.h"

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
public:
  virtual ~TStream() = default;

  // Reads up to count bytes; returns how many were read.
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  // Writes count bytes; returns how many were written.
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

  int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(int64_t position) { Seek(position, TSeekOrigin::soBeginning); }
  virtual int64_t Size();
  virtual void SetSize(int64_t size);

  // Reads exactly count bytes or raises EReadError "Stream read error".
  void ReadBuffer(void* buffer, int64_t count);
  // Writes exactly count bytes or raises EWriteError "Stream write error".
  void WriteBuffer(const void* buffer, int64_t count);
  // Copies count bytes from source (all of it from its start when count is 0).
  int64_t CopyFrom(TStream& source, int64_t count);

  uint8_t ReadByte();
  uint16_t ReadWord();   // little-endian
  uint32_t ReadDWord();  // little-endian
  int32_t ReadInt32() { return static_cast<int32_t>(ReadDWord()); }
  void WriteByte(uint8_t value) { WriteBuffer(&value, 1); }
  void WriteWord(uint16_t value);
  void WriteDWord(uint32_t value);
  void WriteString(const std::string& bytes) { WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size())); }
};

class TMemoryStream : public TStream {
public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::string bytes) : FData(bytes.begin(), bytes.end()) {}
  explicit TMemoryStream(std::vector<uint8_t> bytes) : FData(std::move(bytes)) {}
  TMemoryStream(const void* data, size_t size)
      : FData(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size) {}

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return static_cast<int64_t>(FData.size()); }
  void SetSize(int64_t size) override;
  void Clear() { FData.clear(); FPosition = 0; }

  const uint8_t* Memory() const { return FData.data(); }
  uint8_t* Memory() { return FData.data(); }
  const std::vector<uint8_t>& Data() const { return FData; }
  std::string DataString() const { return std::string(FData.begin(), FData.end()); }

  void LoadFromStream(TStream& source);
  void LoadFromFile(const std::string& fileName);
  void SaveToStream(TStream& target) const;
  void SaveToFile(const std::string& fileName) const;

private:
  std::vector<uint8_t> FData;
  int64_t FPosition = 0;
};

enum TFileMode : unsigned {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmCreate = 0xFF00,
};

// The file errors of the platform, shared by every file helper:
// EFOpenError "Cannot open file "%s". %s" and EFCreateError
// "Cannot create file "%s". %s", the second %s being the system's text for
// errorCode.
[[noreturn]] void RaiseFileOpenError(const std::string& fileName, int errorCode);
[[noreturn]] void RaiseFileCreateError(const std::string& fileName, int errorCode);

// A file opened for reading, writing or both. Opening failures raise
// EFOpenError "Cannot open file "%s". %s" and creation failures EFCreateError
// "Cannot create file "%s". %s", the second %s being the system's reason.
// A folder is not a file: opening one fails with the system's EISDIR text.
class TFileStream : public TStream {
public:
  TFileStream(const std::string& fileName, unsigned mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t size) override;
  // Waits until the written bytes are on the disk; raises EWriteError
  // "Stream write error" when the system reports a failure.
  void FlushToDisk();
  const std::string& FileName() const { return FFileName; }

private:
  std::string FFileName;
  int FHandle = -1;
};
