#pragma once
// The LZW code stream of a GIF frame: the minimum code size byte followed by
// data sub-blocks (a size byte, then that many bytes, ended by a size of 0),
// holding variable-length codes of 3 to 12 bits, least significant bit first.
//
// This layer knows nothing of frames, colour tables or bitmaps: it turns
// compressed data into pixel indexes in stream order and back.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gif/GifFormat.h"

struct TLzwDecodeResult {
  size_t PixelsWritten = 0;
  // The data was damaged: a minimum code size outside 2 to 9 (clamped), an
  // invalid code, a sub-block cut short, or the data ended (with or without
  // the end-of-information code) before every pixel was filled.
  bool Damaged = false;
};

// Decodes one frame's compressed data. The string table lives inside the
// object, so decoding never allocates in its inner loop; one decoder can be
// reused for any number of frames.
class TGifLzwDecoder {
public:
  // Writes at most pixelCount indexes to pixels, in the order they are
  // stored; pixels that the data does not reach are left as they were.
  // Decoding ends at the end-of-information code or when pixelCount indexes
  // are written, whichever comes first. Never reads outside codeData.
  // Indexes are the low 8 bits of the literal codes.
  TLzwDecodeResult Decode(const uint8_t* codeData, size_t size, uint8_t* pixels, size_t pixelCount);

private:
  // Gathers the payload of the data sub-blocks after the code size byte into
  // FPayload; returns false when a sub-block is cut short or the terminator
  // is missing.
  bool GatherPayload(const uint8_t* data, size_t size);

  // Code k (k >= the first table code) stands for the string of code
  // FPrefix[k] followed by the byte FSuffix[k]; FLength[k] is the string's
  // length and FFirst[k] its first byte. Literals are strings of length 1.
  std::array<uint16_t, gif::kLzwTableSize> FPrefix{};
  std::array<uint8_t, gif::kLzwTableSize> FSuffix{};
  std::array<uint8_t, gif::kLzwTableSize> FFirst{};
  std::array<uint16_t, gif::kLzwTableSize> FLength{};
  std::vector<uint8_t> FPayload;
};

// Encodes indexes into GIF compressed data: the minimum code size byte, the
// data sub-blocks of at most 255 bytes and the terminator. Every index must
// be below 2 to the power of minCodeSize (2 to 8).
std::string LzwEncode(const uint8_t* pixels, size_t pixelCount, int minCodeSize);

// The minimum code size that GIF uses for a number of bits per pixel.
inline int LzwMinCodeSizeFor(int bitsPerPixel) { return bitsPerPixel < 2 ? 2 : bitsPerPixel; }
