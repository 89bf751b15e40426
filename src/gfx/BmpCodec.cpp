// BMP reading and writing.
//
// A BMP is a 14-byte file header ("BM", file size, pixel offset), an info
// header, optional colour masks, a colour table and the pixel array. Two ways
// of reading exist: ReadBmpImage takes the pieces strictly one after another so
// that images packed back to back in one stream (the skin archive) can be read
// in a row; ReadBmpFile reads a file as other programs write it, trusting the
// file header's pixel offset and reading run-length data.

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/Stream.h"
#include "gfx/Codecs.h"
#include "gfx/DibFormat.h"

namespace {

constexpr uint16_t BmpSignature = 0x4D42;  // "BM"
constexpr size_t FileHeaderSize = 14;
// Bottom-up 24-bit rows are read in blocks of about this many bytes.
constexpr size_t BottomUpBlockBytes = 128 * 1024;

constexpr uint32_t CoreHeaderSize = 12;
constexpr uint32_t Os2ShortHeaderSize = 16;
constexpr uint32_t InfoHeaderSize = 40;
constexpr uint32_t V2HeaderSize = 52;  // info header + RGB masks
constexpr uint32_t V3HeaderSize = 56;  // info header + RGBA masks
constexpr uint32_t Os2HeaderSize = 64;
constexpr uint32_t V4HeaderSize = 108;
constexpr uint32_t V5HeaderSize = 124;

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p)
{
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(uint8_t* p, uint16_t v)
{
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v)
{
  for (int i = 0; i < 4; ++i)
    p[i] = static_cast<uint8_t>(v >> (8 * i));
}

bool IsKnownHeaderSize(uint32_t size)
{
  switch (size) {
  case CoreHeaderSize:
  case Os2ShortHeaderSize:
  case InfoHeaderSize:
  case V2HeaderSize:
  case V3HeaderSize:
  case Os2HeaderSize:
  case V4HeaderSize:
  case V5HeaderSize:
    return true;
  default:
    return false;
  }
}

bool IsContiguousMask(uint32_t mask)
{
  if (mask == 0)
    return true;
  const uint64_t shifted = mask >> std::countr_zero(mask);
  return (shifted & (shifted + 1)) == 0;
}

// One colour channel of a 16- or 32-bit pixel, scaled to 0..255.
struct TChannel {
  uint32_t Mask = 0;
  int Shift = 0;
  uint64_t Max = 0;

  explicit TChannel(uint32_t mask) : Mask(mask)
  {
    if (mask != 0) {
      Shift = std::countr_zero(mask);
      Max = static_cast<uint64_t>(mask) >> Shift;
    }
  }
  uint8_t operator()(uint32_t pixel) const
  {
    if (Max == 0)
      return 0;
    const uint64_t value = (pixel & Mask) >> Shift;
    if (Max == 255)
      return static_cast<uint8_t>(value);
    return static_cast<uint8_t>((value * 255 + Max / 2) / Max);
  }
};

// Palette as B, G, R, 0 bytes for all 256 possible indexes; indexes past the
// colour table are black.
std::array<uint32_t, 256> PaletteLookup(const TDibHeader& header)
{
  std::array<uint32_t, 256> lookup{};
  const size_t count = std::min<size_t>(header.Palette.size(), lookup.size());
  std::copy_n(header.Palette.begin(), count, lookup.begin());
  return lookup;
}

void PutPaletteColour(uint8_t* target, uint32_t rgb)
{
  target[0] = static_cast<uint8_t>(rgb);
  target[1] = static_cast<uint8_t>(rgb >> 8);
  target[2] = static_cast<uint8_t>(rgb >> 16);
}

void DecodeIndexedRow(const TDibHeader& header, const std::array<uint32_t, 256>& lookup, const uint8_t* source,
                      uint8_t* target)
{
  const int width = header.Width;
  switch (header.BitCount) {
  case 8:
    for (int x = 0; x < width; ++x)
      PutPaletteColour(target + x * 3, lookup[source[x]]);
    break;
  case 4:
    for (int x = 0; x < width; ++x) {
      const uint8_t byte = source[x >> 1];
      PutPaletteColour(target + x * 3, lookup[(x & 1) ? (byte & 0x0F) : (byte >> 4)]);
    }
    break;
  case 2:
    for (int x = 0; x < width; ++x)
      PutPaletteColour(target + x * 3, lookup[(source[x >> 2] >> (6 - 2 * (x & 3))) & 3]);
    break;
  case 1:
    for (int x = 0; x < width; ++x)
      PutPaletteColour(target + x * 3, lookup[(source[x >> 3] >> (7 - (x & 7))) & 1]);
    break;
  }
}

void DecodeMaskedRow(const TDibHeader& header, const TChannel (&channels)[3], const uint8_t* source,
                     uint8_t* target)
{
  const int width = header.Width;
  if (header.BitCount == 16) {
    for (int x = 0; x < width; ++x) {
      const uint32_t pixel = Get16(source + x * 2);
      target[x * 3] = channels[2](pixel);
      target[x * 3 + 1] = channels[1](pixel);
      target[x * 3 + 2] = channels[0](pixel);
    }
  } else if (channels[0].Mask == 0xFF0000 && channels[1].Mask == 0xFF00 && channels[2].Mask == 0xFF) {
    for (int x = 0; x < width; ++x) {
      target[x * 3] = source[x * 4];
      target[x * 3 + 1] = source[x * 4 + 1];
      target[x * 3 + 2] = source[x * 4 + 2];
    }
  } else {
    for (int x = 0; x < width; ++x) {
      const uint32_t pixel = Get32(source + x * 4);
      target[x * 3] = channels[2](pixel);
      target[x * 3 + 1] = channels[1](pixel);
      target[x * 3 + 2] = channels[0](pixel);
    }
  }
}

// Decodes RLE8 or RLE4 data (bottom row first) straight into the bitmap.
// Pixels the data never sets show palette entry 0, as a zero-filled indexed
// bitmap would; runs past the right edge are clipped; the data may end
// without its end-of-bitmap code.
void DecodeRunLength(const TDibHeader& header, const uint8_t* data, size_t size, TBitmap& bitmap)
{
  const auto lookup = PaletteLookup(header);
  bitmap.Fill(RGB(static_cast<uint8_t>(lookup[0] >> 16), static_cast<uint8_t>(lookup[0] >> 8),
                  static_cast<uint8_t>(lookup[0])));
  const int width = header.Width;
  const int height = header.Height;
  const bool nibbles = header.Compression == BI_RLE4;
  int x = 0;
  int y = 0;
  uint8_t* row = bitmap.ScanLine(height - 1);
  size_t pos = 0;
  while (pos + 2 <= size && y < height) {
    const uint8_t count = data[pos];
    const uint8_t value = data[pos + 1];
    pos += 2;
    if (count > 0) {
      const int end = std::min(width, x + count);
      for (int i = 0; x < end; ++i, ++x)
        PutPaletteColour(row + x * 3, lookup[nibbles ? ((i & 1) ? (value & 0x0F) : (value >> 4)) : value]);
      continue;
    }
    switch (value) {
    case 0:  // end of line
      x = 0;
      ++y;
      break;
    case 1:  // end of bitmap
      return;
    case 2:  // delta
      if (pos + 2 > size)
        return;
      x = std::min(width, x + data[pos]);  // everything right of the edge is clipped alike
      y += data[pos + 1];
      pos += 2;
      break;
    default: {  // absolute run of `value` pixels, padded to a 16-bit boundary
      const size_t bytes = nibbles ? (value + 1u) / 2 : value;
      if (pos + bytes > size)
        InvalidBitmap();
      const int end = std::min(width, x + value);
      for (int i = 0; x < end; ++i, ++x) {
        const uint8_t byte = data[pos + (nibbles ? i / 2 : i)];
        PutPaletteColour(row + x * 3, lookup[nibbles ? ((i & 1) ? (byte & 0x0F) : (byte >> 4)) : byte]);
      }
      pos += (bytes + 1) & ~size_t(1);
      break;
    }
    }
    if (y < height)
      row = bitmap.ScanLine(height - 1 - y);
  }
}

// Reads the pixel bytes of an image and decodes them; `size` bytes are
// consumed from the stream.
void ReadPixels(TStream& stream, const TDibHeader& header, uint64_t size, TBitmap& bitmap)
{
  RequireStreamBytes(stream, size);
  TBitmap result(header.Width, header.Height);
  if (result.Empty()) {
    stream.Seek(static_cast<int64_t>(size), TSeekOrigin::soCurrent);
    bitmap = std::move(result);
    return;
  }
  if (!header.IsRunLength() && header.BitCount == 24 && size >= header.PixelArraySize()) {
    // The stored rows have exactly the bitmap's layout. Top-down rows are read
    // in place. Bottom-up rows are read in blocks straight into the rows they
    // end up in, and each block is turned upside down while it is still in the
    // cache, which is far cheaper than a second pass over the whole bitmap.
    if (header.TopDown) {
      stream.ReadBuffer(result.Bits(), static_cast<int64_t>(header.PixelArraySize()));
    } else {
      const size_t stride = header.RowSize();
      const int blockRows = static_cast<int>(std::max<size_t>(1, BottomUpBlockBytes / stride));
      std::vector<uint8_t> spare(stride);
      for (int row = 0; row < header.Height; row += blockRows) {
        const int rows = std::min(blockRows, header.Height - row);
        uint8_t* block = result.ScanLine(header.Height - row - rows);
        stream.ReadBuffer(block, static_cast<int64_t>(rows * stride));
        for (int top = 0, bottom = rows - 1; top < bottom; ++top, --bottom) {
          std::memcpy(spare.data(), block + top * stride, stride);
          std::memcpy(block + top * stride, block + bottom * stride, stride);
          std::memcpy(block + bottom * stride, spare.data(), stride);
        }
      }
    }
    stream.Seek(static_cast<int64_t>(size - header.PixelArraySize()), TSeekOrigin::soCurrent);
  } else {
    std::vector<uint8_t> data(size);
    stream.ReadBuffer(data.data(), static_cast<int64_t>(size));
    DecodeDibPixels(header, data.data(), data.size(), result);
  }
  bitmap = std::move(result);
}

void ReadFileHeader(TStream& stream, uint32_t& pixelOffset)
{
  uint8_t fileHeader[FileHeaderSize];
  stream.ReadBuffer(fileHeader, sizeof fileHeader);
  if (Get16(fileHeader) != BmpSignature)
    InvalidBitmap();
  pixelOffset = Get32(fileHeader + 10);
}

}  // namespace

void InvalidBitmap()
{
  throw EInvalidGraphic("Bitmap image is not valid");
}

void RequireStreamBytes(TStream& stream, uint64_t count)
{
  const int64_t left = stream.Size() - stream.Position();
  if (left < 0 || count > static_cast<uint64_t>(left))
    throw EReadError("Stream read error");
}

uint32_t TDibHeader::AnnouncedPaletteCount() const
{
  if (ColorsUsed != 0)
    return ColorsUsed;
  return BitCount <= 8 ? 1u << BitCount : 0;
}

void ReadDibHeader(TStream& stream, TDibHeader& header)
{
  header = TDibHeader{};
  header.HeaderSize = stream.ReadDWord();
  if (!IsKnownHeaderSize(header.HeaderSize))
    InvalidBitmap();
  uint8_t bytes[V5HeaderSize] = {};
  Put32(bytes, header.HeaderSize);
  stream.ReadBuffer(bytes + 4, header.HeaderSize - 4);
  const uint16_t planes = header.HeaderSize == CoreHeaderSize ? Get16(bytes + 8) : Get16(bytes + 12);
  if (header.HeaderSize == CoreHeaderSize) {
    header.IsCore = true;
    header.Width = Get16(bytes + 4);
    header.Height = Get16(bytes + 6);
    header.BitCount = Get16(bytes + 10);
  } else {
    const int32_t width = static_cast<int32_t>(Get32(bytes + 4));
    const int32_t height = static_cast<int32_t>(Get32(bytes + 8));
    if (width < 0 || height == INT32_MIN)
      InvalidBitmap();
    header.Width = width;
    header.Height = height < 0 ? -height : height;
    header.TopDown = height < 0;
    header.BitCount = Get16(bytes + 14);
    header.Compression = Get32(bytes + 16);
    header.SizeImage = Get32(bytes + 20);
    header.ColorsUsed = Get32(bytes + 32);
  }
  if (planes != 1)
    InvalidBitmap();
  switch (header.BitCount) {
  case 1:
  case 2:
  case 4:
  case 8:
  case 16:
  case 24:
  case 32:
    break;
  default:
    InvalidBitmap();
  }
  if (header.Width > MaxPictureSide || header.Height > MaxPictureSide ||
      static_cast<int64_t>(header.Width) * header.Height > MaxPicturePixels)
    InvalidBitmap();

  // OS/2 headers give compression values 3 and 4 other meanings we do not read.
  const bool os2 = header.HeaderSize == Os2ShortHeaderSize || header.HeaderSize == Os2HeaderSize;
  switch (header.Compression) {
  case BI_RGB:
    break;
  case BI_RLE8:
  case BI_RLE4:
    if (header.BitCount != (header.Compression == BI_RLE8 ? 8 : 4) || header.TopDown)
      InvalidBitmap();
    break;
  case BI_BITFIELDS:
  case BI_ALPHABITFIELDS:
    if (os2 || (header.BitCount != 16 && header.BitCount != 32))
      InvalidBitmap();
    break;
  default:
    InvalidBitmap();
  }

  if (header.Compression == BI_BITFIELDS || header.Compression == BI_ALPHABITFIELDS) {
    if (header.HeaderSize == InfoHeaderSize) {
      const int count = header.Compression == BI_ALPHABITFIELDS ? 4 : 3;
      for (int i = 0; i < count; ++i)
        header.Masks[i] = stream.ReadDWord();
    } else {
      for (int i = 0; i < 4; ++i)
        header.Masks[i] = 40 + 4 * i + 4 <= static_cast<int>(header.HeaderSize) ? Get32(bytes + 40 + 4 * i) : 0;
    }
    for (uint32_t mask : header.Masks)
      if (!IsContiguousMask(mask))
        InvalidBitmap();
  } else if (header.BitCount == 16) {
    header.Masks = {0x7C00, 0x03E0, 0x001F, 0};
  } else if (header.BitCount == 32) {
    header.Masks = {0xFF0000, 0x00FF00, 0x0000FF, 0};
  }
}

void ReadDibPalette(TStream& stream, TDibHeader& header, uint32_t count)
{
  const size_t entrySize = header.PaletteEntrySize();
  RequireStreamBytes(stream, static_cast<uint64_t>(count) * entrySize);
  std::vector<uint8_t> bytes(static_cast<size_t>(count) * entrySize);
  stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  header.Palette.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* entry = bytes.data() + i * entrySize;
    header.Palette[i] = entry[0] | (entry[1] << 8) | (entry[2] << 16);
  }
}

void DecodeDibPixels(const TDibHeader& header, const uint8_t* data, size_t size, TBitmap& bitmap)
{
  bitmap.SetSize(header.Width, header.Height);
  if (bitmap.Empty())
    return;
  if (header.IsRunLength()) {
    DecodeRunLength(header, data, size, bitmap);
    return;
  }
  if (size < header.PixelArraySize())
    InvalidBitmap();
  const size_t rowSize = header.RowSize();
  const auto lookup = PaletteLookup(header);
  const TChannel channels[3] = {TChannel(header.Masks[0]), TChannel(header.Masks[1]), TChannel(header.Masks[2])};
  for (int row = 0; row < header.Height; ++row) {
    const uint8_t* source = data + row * rowSize;
    uint8_t* target = bitmap.ScanLine(header.TopDown ? row : header.Height - 1 - row);
    if (header.BitCount <= 8)
      DecodeIndexedRow(header, lookup, source, target);
    else if (header.BitCount == 24)
      std::memcpy(target, source, static_cast<size_t>(header.Width) * 3);
    else
      DecodeMaskedRow(header, channels, source, target);
  }
}

void ReadBmpImage(TStream& stream, TBitmap& bitmap)
{
  uint32_t pixelOffset = 0;
  ReadFileHeader(stream, pixelOffset);
  TDibHeader header;
  ReadDibHeader(stream, header);
  ReadDibPalette(stream, header, header.AnnouncedPaletteCount());
  uint64_t size = header.SizeImage;
  if (size == 0) {
    // Run-length data has no size of its own without biSizeImage.
    if (header.IsRunLength())
      InvalidBitmap();
    size = header.PixelArraySize();
  } else if (!header.IsRunLength() && size < header.PixelArraySize()) {
    InvalidBitmap();
  }
  ReadPixels(stream, header, size, bitmap);
}

void ReadBmpFile(TStream& stream, TBitmap& bitmap)
{
  const int64_t start = stream.Position();
  uint32_t pixelOffset = 0;
  ReadFileHeader(stream, pixelOffset);
  TDibHeader header;
  ReadDibHeader(stream, header);
  // The pixel offset bounds the colour table when it points past the headers;
  // writers disagree about biClrUsed, but never about where the pixels are.
  const int64_t tableStart = stream.Position();
  const int64_t pixelStart = start + pixelOffset;
  const bool offsetValid = pixelOffset != 0 && pixelStart >= tableStart;
  uint64_t paletteCount = header.AnnouncedPaletteCount();
  if (offsetValid)
    paletteCount = std::min<uint64_t>(paletteCount, (pixelStart - tableStart) / header.PaletteEntrySize());
  ReadDibPalette(stream, header, static_cast<uint32_t>(paletteCount));
  if (offsetValid)
    stream.SetPosition(pixelStart);

  uint64_t size = header.PixelArraySize();
  if (header.IsRunLength()) {
    const int64_t left = std::max<int64_t>(0, stream.Size() - stream.Position());
    size = header.SizeImage != 0 ? std::min<uint64_t>(header.SizeImage, left) : left;
  }
  ReadPixels(stream, header, size, bitmap);
}

void LoadBmpFile(const std::string& fileName, TBitmap& bitmap)
{
  TFileStream stream(fileName, fmOpenRead);
  ReadBmpFile(stream, bitmap);
}

void WriteBmpImage(TStream& stream, const TBitmap& bitmap)
{
  const uint32_t pixelBytes = static_cast<uint32_t>(bitmap.ByteSize());
  uint8_t headers[FileHeaderSize + InfoHeaderSize] = {};
  Put16(headers, BmpSignature);
  Put32(headers + 2, static_cast<uint32_t>(sizeof headers) + pixelBytes);
  Put32(headers + 10, static_cast<uint32_t>(sizeof headers));
  uint8_t* info = headers + FileHeaderSize;
  Put32(info, InfoHeaderSize);
  Put32(info + 4, static_cast<uint32_t>(bitmap.Width()));
  Put32(info + 8, static_cast<uint32_t>(bitmap.Height()));
  Put16(info + 12, 1);
  Put16(info + 14, 24);
  Put32(info + 16, BI_RGB);
  Put32(info + 20, pixelBytes);
  stream.WriteBuffer(headers, sizeof headers);
  // Bottom-up, the row order every reader understands.
  for (int y = bitmap.Height() - 1; y >= 0; --y)
    stream.WriteBuffer(bitmap.ScanLine(y), bitmap.RowStride());
}

void SaveBmpFile(const std::string& fileName, const TBitmap& bitmap)
{
  TFileStream stream(fileName, fmCreate);
  WriteBmpImage(stream, bitmap);
}
