#pragma once
// The device-independent bitmap layout shared by the BMP and icon readers:
// the info header (core, info, V4 and V5 shapes), the colour masks, the colour
// table and the pixel array in its uncompressed and run-length forms.
//
// Internal to the codecs; the public entry points are in gfx/Codecs.h.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/Bitmap.h"

class TStream;

// Compression values of the info header.
enum : uint32_t {
  BI_RGB = 0,
  BI_RLE8 = 1,
  BI_RLE4 = 2,
  BI_BITFIELDS = 3,
  BI_JPEG = 4,
  BI_PNG = 5,
  BI_ALPHABITFIELDS = 6,
};

// The largest picture the readers accept, in pixels. It keeps a header that
// claims a huge size from allocating gigabytes before its data is checked.
constexpr int64_t MaxPicturePixels = int64_t(1) << 26;
// The widest or tallest picture they accept, so that row sizes stay far from
// overflowing even when the other side is 0.
constexpr int MaxPictureSide = 1 << 18;

struct TDibHeader {
  uint32_t HeaderSize = 0;
  int Width = 0;
  int Height = 0;        // always positive; see TopDown
  bool TopDown = false;  // the first stored row is the top row
  uint16_t BitCount = 0;
  uint32_t Compression = BI_RGB;
  uint32_t SizeImage = 0;
  uint32_t ColorsUsed = 0;
  bool IsCore = false;                   // 12-byte header: 3-byte colour table entries
  std::array<uint32_t, 4> Masks{};      // red, green, blue, alpha (16 and 32 bits)
  std::vector<uint32_t> Palette;         // 0x00RRGGBB, as stored in the colour table

  bool IsRunLength() const { return Compression == BI_RLE8 || Compression == BI_RLE4; }
  // Bytes of one stored row, padded to 4 bytes.
  size_t RowSize() const { return ((static_cast<size_t>(Width) * BitCount + 31) / 32) * 4; }
  // Bytes of the uncompressed pixel array.
  size_t PixelArraySize() const { return RowSize() * static_cast<size_t>(Height); }
  // Colour table entries the header announces: biClrUsed, or 2^bpp when that is 0
  // and the depth is at most 8 bits.
  uint32_t AnnouncedPaletteCount() const;
  size_t PaletteEntrySize() const { return IsCore ? 3 : 4; }
};

// Raises EInvalidGraphic "Bitmap image is not valid".
[[noreturn]] void InvalidBitmap();

// Reads an info header of any supported shape at the stream's position,
// followed by the masks that BI_BITFIELDS and BI_ALPHABITFIELDS put after a
// 40-byte header. Checks size, depth, planes and compression.
void ReadDibHeader(TStream& stream, TDibHeader& header);

// Reads count colour table entries into header.Palette.
void ReadDibPalette(TStream& stream, TDibHeader& header, uint32_t count);

// Raises EReadError "Stream read error" unless count bytes are left in the stream.
void RequireStreamBytes(TStream& stream, uint64_t count);

// Decodes the pixel array (uncompressed or run-length) into a bitmap of the
// header's size. Uncompressed data must hold PixelArraySize() bytes.
void DecodeDibPixels(const TDibHeader& header, const uint8_t* data, size_t size, TBitmap& bitmap);
