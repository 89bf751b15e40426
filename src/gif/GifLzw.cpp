#include "gif/GifLzw.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <memory>

using namespace gif;

bool TGifLzwDecoder::GatherPayload(const uint8_t* data, size_t size)
{
  FPayload.clear();
  FPayload.reserve(size);
  size_t position = 0;
  while (position < size) {
    const size_t blockSize = data[position++];
    if (blockSize == 0)
      return true;
    const size_t available = std::min(blockSize, size - position);
    FPayload.insert(FPayload.end(), data + position, data + position + available);
    position += available;
    if (available < blockSize)
      return false;
  }
  return false;  // no terminator
}

TLzwDecodeResult TGifLzwDecoder::Decode(const uint8_t* codeData, size_t size, uint8_t* pixels,
                                        size_t pixelCount)
{
  TLzwDecodeResult result;
  if (pixelCount == 0)
    return result;
  if (size == 0) {
    result.Damaged = true;
    return result;
  }

  int minCodeSize = codeData[0];
  if (minCodeSize < kLzwMinCodeSize || minCodeSize > kLzwMaxCodeSize) {
    minCodeSize = std::clamp(minCodeSize, kLzwMinCodeSize, kLzwMaxCodeSize);
    result.Damaged = true;
  }
  // A cut sub-block still gives its bytes; running out of codes is then
  // reported below if pixels are missing.
  GatherPayload(codeData + 1, size - 1);

  const unsigned clearCode = 1u << minCodeSize;
  const unsigned endCode = clearCode + 1;
  const unsigned firstFree = clearCode + 2;
  constexpr unsigned kNoCode = 0xFFFF;

  for (unsigned code = 0; code < clearCode; ++code) {
    FSuffix[code] = static_cast<uint8_t>(code);
    FFirst[code] = static_cast<uint8_t>(code);
    FLength[code] = 1;
  }

  const uint8_t* input = FPayload.data();
  const uint8_t* const inputEnd = input + FPayload.size();
  uint64_t bitBuffer = 0;
  int bitCount = 0;
  int codeWidth = minCodeSize + 1;
  unsigned codeMask = (1u << codeWidth) - 1;
  unsigned nextCode = firstFree;
  unsigned previous = kNoCode;
  size_t written = 0;

  while (written < pixelCount) {
    if (bitCount < codeWidth) {
      while (bitCount <= 56 && input < inputEnd) {
        bitBuffer |= static_cast<uint64_t>(*input++) << bitCount;
        bitCount += 8;
      }
      if (bitCount < codeWidth)
        break;  // out of data
    }
    const unsigned code = static_cast<unsigned>(bitBuffer) & codeMask;
    bitBuffer >>= codeWidth;
    bitCount -= codeWidth;

    if (code == clearCode) {
      codeWidth = minCodeSize + 1;
      codeMask = (1u << codeWidth) - 1;
      nextCode = firstFree;
      previous = kNoCode;
      continue;
    }
    if (code == endCode)
      break;

    unsigned firstByte;
    if (code < nextCode && (code < clearCode || code >= firstFree)) {
      firstByte = FFirst[code];
    } else if (code == nextCode && previous != kNoCode) {
      // The code being defined right now: the previous string followed by
      // its own first byte.
      firstByte = FFirst[previous];
    } else {
      break;  // a code the table does not hold yet: damaged data
    }
    if (previous != kNoCode && nextCode < static_cast<unsigned>(kLzwTableSize)) {
      FPrefix[nextCode] = static_cast<uint16_t>(previous);
      FSuffix[nextCode] = static_cast<uint8_t>(firstByte);
      FFirst[nextCode] = FFirst[previous];
      FLength[nextCode] = static_cast<uint16_t>(FLength[previous] + 1);
      ++nextCode;
      if (nextCode == (1u << codeWidth) && codeWidth < kLzwMaxCodeBits) {
        ++codeWidth;
        codeMask = (1u << codeWidth) - 1;
      }
    }
    previous = code;

    // Write the string backwards from its last byte. Every prefix is a
    // smaller code than the entry that names it, so the walk ends after
    // FLength steps (never more than the table's 4096 entries).
    unsigned length = FLength[code];
    unsigned walk = code;
    const size_t room = pixelCount - written;
    if (length > room) {
      for (unsigned skip = length - static_cast<unsigned>(room); skip > 0; --skip)
        walk = FPrefix[walk];
      length = static_cast<unsigned>(room);
    }
    uint8_t* out = pixels + written + length;
    if (length == 1) {
      out[-1] = FSuffix[walk];
    } else {
      for (unsigned i = length; i > 0; --i) {
        *--out = FSuffix[walk];
        walk = FPrefix[walk];
      }
    }
    written += length;
  }

  result.PixelsWritten = written;
  if (written < pixelCount)
    result.Damaged = true;
  return result;
}

namespace {

// Packs codes least significant bit first into data sub-blocks.
class TCodeWriter {
public:
  explicit TCodeWriter(std::string& output) : FOutput(output) {}

  void Put(unsigned code, int width)
  {
    FBits |= static_cast<uint64_t>(code) << FBitCount;
    FBitCount += width;
    while (FBitCount >= 8) {
      PutByte(static_cast<uint8_t>(FBits));
      FBits >>= 8;
      FBitCount -= 8;
    }
  }

  void Finish()
  {
    if (FBitCount > 0)
      PutByte(static_cast<uint8_t>(FBits));
    FBits = 0;
    FBitCount = 0;
    FlushBlock();
    FOutput.push_back(static_cast<char>(kBlockTerminator));
  }

private:
  void PutByte(uint8_t value)
  {
    FBlock[FBlockSize++] = value;
    if (FBlockSize == kMaxSubBlockSize)
      FlushBlock();
  }

  void FlushBlock()
  {
    if (FBlockSize == 0)
      return;
    FOutput.push_back(static_cast<char>(FBlockSize));
    FOutput.append(reinterpret_cast<const char*>(FBlock), FBlockSize);
    FBlockSize = 0;
  }

  std::string& FOutput;
  uint64_t FBits = 0;
  int FBitCount = 0;
  uint8_t FBlock[kMaxSubBlockSize];
  size_t FBlockSize = 0;
};

// Open-addressing map from (prefix code, next byte) to the code of that
// string; twice the table's size keeps the probes short.
class TStringTable {
public:
  static constexpr size_t kSlots = 2 * kLzwTableSize;

  void Clear() { std::memset(FKeys, 0, sizeof FKeys); }

  // The code for key, or -1; slot receives where key is or would go.
  int Find(uint32_t key, size_t& slot) const
  {
    slot = (key * 2654435761u >> 19) & (kSlots - 1);
    while (FKeys[slot] != 0) {
      if (FKeys[slot] == key + 1)
        return FCodes[slot];
      slot = (slot + 1) & (kSlots - 1);
    }
    return -1;
  }

  void Insert(size_t slot, uint32_t key, unsigned code)
  {
    FKeys[slot] = key + 1;
    FCodes[slot] = static_cast<uint16_t>(code);
  }

private:
  uint32_t FKeys[kSlots];
  uint16_t FCodes[kSlots];
};

}  // namespace

std::string LzwEncode(const uint8_t* pixels, size_t pixelCount, int minCodeSize)
{
  assert(minCodeSize >= kLzwMinCodeSize && minCodeSize <= 8);
  std::string output;
  output.reserve(pixelCount / 2 + 16);
  output.push_back(static_cast<char>(minCodeSize));
  TCodeWriter writer(output);

  const unsigned clearCode = 1u << minCodeSize;
  const unsigned endCode = clearCode + 1;
  int codeWidth = minCodeSize + 1;
  unsigned nextCode = clearCode + 2;
  auto table = std::make_unique<TStringTable>();
  table->Clear();

  writer.Put(clearCode, codeWidth);
  if (pixelCount > 0) {
    unsigned current = pixels[0];
    for (size_t i = 1; i < pixelCount; ++i) {
      const unsigned byte = pixels[i];
      const uint32_t key = (current << 8) | byte;
      size_t slot;
      const int found = table->Find(key, slot);
      if (found >= 0) {
        current = static_cast<unsigned>(found);
        continue;
      }
      writer.Put(current, codeWidth);
      if (nextCode < static_cast<unsigned>(kLzwTableSize)) {
        table->Insert(slot, key, nextCode++);
        // The decoder adds its entry one code later, so it widens its codes
        // when its next free code reaches the power of two; here that is
        // one entry earlier.
        if (nextCode > (1u << codeWidth) && codeWidth < kLzwMaxCodeBits)
          ++codeWidth;
      } else {
        writer.Put(clearCode, codeWidth);
        table->Clear();
        codeWidth = minCodeSize + 1;
        nextCode = clearCode + 2;
      }
      current = byte;
    }
    writer.Put(current, codeWidth);
    // The decoder adds an entry for the last code too before it reads the
    // end code, and may widen its codes for it.
    if (nextCode < static_cast<unsigned>(kLzwTableSize) && ++nextCode > (1u << codeWidth) &&
        codeWidth < kLzwMaxCodeBits)
      ++codeWidth;
  }
  writer.Put(endCode, codeWidth);
  writer.Finish();
  return output;
}
