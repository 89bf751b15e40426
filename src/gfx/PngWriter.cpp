// PNG writing over zlib.
//
// The file is the signature, IHDR, PLTE for indexed pictures, the image data
// split into IDAT chunks, and IEND. Every row is stored with filter type 0
// (none), and the rows form one zlib stream at level 9. The compressed bytes
// are collected in a buffer of IdatChunkSize bytes; each full buffer becomes
// one IDAT chunk of exactly that size and the rest the last one.

#include <zlib.h>

#include <cstring>
#include <functional>

#include "base/Stream.h"
#include "gfx/Codecs.h"

namespace {

constexpr uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr size_t IdatChunkSize = 0x3FFFF;
constexpr uint8_t ColourTypeTruecolour = 2;
constexpr uint8_t ColourTypeIndexed = 3;
constexpr uint8_t FilterNone = 0;
// The PNG format limits width and height to 2^31 - 1; our bitmaps stay far below.

void PutBigEndian32(uint8_t* p, uint32_t value)
{
  p[0] = static_cast<uint8_t>(value >> 24);
  p[1] = static_cast<uint8_t>(value >> 16);
  p[2] = static_cast<uint8_t>(value >> 8);
  p[3] = static_cast<uint8_t>(value);
}

// Writes length, type, data and the CRC-32 of type and data.
void WriteChunk(TStream& stream, const char (&type)[5], const uint8_t* data, size_t size)
{
  uint8_t head[8];
  PutBigEndian32(head, static_cast<uint32_t>(size));
  std::memcpy(head + 4, type, 4);
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, head + 4, 4);
  if (size > 0)
    crc = crc32(crc, data, static_cast<uInt>(size));
  uint8_t tail[4];
  PutBigEndian32(tail, static_cast<uint32_t>(crc));
  stream.WriteBuffer(head, sizeof head);
  if (size > 0)
    stream.WriteBuffer(data, static_cast<int64_t>(size));
  stream.WriteBuffer(tail, sizeof tail);
}

// Owns a deflate stream and turns its output into IDAT chunks.
class TIdatWriter {
public:
  explicit TIdatWriter(TStream& stream) : FStream(stream), FBuffer(IdatChunkSize)
  {
    std::memset(&FZip, 0, sizeof FZip);
    if (deflateInit(&FZip, Z_BEST_COMPRESSION) != Z_OK)
      throw EInvalidGraphic("PNG compression failed");
    FZip.next_out = FBuffer.data();
    FZip.avail_out = static_cast<uInt>(FBuffer.size());
  }
  ~TIdatWriter() { deflateEnd(&FZip); }
  TIdatWriter(const TIdatWriter&) = delete;
  TIdatWriter& operator=(const TIdatWriter&) = delete;

  void Write(const uint8_t* data, size_t size) { Deflate(data, size, Z_NO_FLUSH); }
  void Finish()
  {
    Deflate(nullptr, 0, Z_FINISH);
    const size_t pending = FBuffer.size() - FZip.avail_out;
    if (pending > 0)
      WriteChunk(FStream, "IDAT", FBuffer.data(), pending);
  }

private:
  void Deflate(const uint8_t* data, size_t size, int flush)
  {
    FZip.next_in = const_cast<Bytef*>(data);
    FZip.avail_in = static_cast<uInt>(size);
    for (;;) {
      const int result = deflate(&FZip, flush);
      if (result == Z_STREAM_ERROR)
        throw EInvalidGraphic("PNG compression failed");
      if (FZip.avail_out == 0) {
        WriteChunk(FStream, "IDAT", FBuffer.data(), FBuffer.size());
        FZip.next_out = FBuffer.data();
        FZip.avail_out = static_cast<uInt>(FBuffer.size());
        continue;
      }
      if (flush == Z_FINISH ? result == Z_STREAM_END : FZip.avail_in == 0)
        return;
    }
  }

  TStream& FStream;
  std::vector<uint8_t> FBuffer;
  z_stream FZip;
};

// Writes the whole file; rowBytes(y, row) fills row (bytesPerRow bytes) with
// picture row y, top row first.
void WritePngFile(TStream& stream, int width, int height, uint8_t colourType, const std::vector<TColor>& palette,
                  size_t bytesPerRow, const std::function<void(int, uint8_t*)>& rowBytes)
{
  if (width <= 0 || height <= 0)
    throw EInvalidGraphic("A PNG image needs a width and a height of at least 1");
  stream.WriteBuffer(PngSignature, sizeof PngSignature);

  uint8_t header[13];
  PutBigEndian32(header, static_cast<uint32_t>(width));
  PutBigEndian32(header + 4, static_cast<uint32_t>(height));
  header[8] = 8;  // bits per sample or per index
  header[9] = colourType;
  header[10] = 0;  // deflate
  header[11] = 0;  // adaptive filtering with the five basic filters
  header[12] = 0;  // no interlace
  WriteChunk(stream, "IHDR", header, sizeof header);

  if (colourType == ColourTypeIndexed) {
    std::vector<uint8_t> entries;
    entries.reserve(palette.size() * 3);
    for (TColor colour : palette) {
      entries.push_back(GetRValue(colour));
      entries.push_back(GetGValue(colour));
      entries.push_back(GetBValue(colour));
    }
    WriteChunk(stream, "PLTE", entries.data(), entries.size());
  }

  TIdatWriter idat(stream);
  std::vector<uint8_t> row(bytesPerRow + 1);
  row[0] = FilterNone;
  for (int y = 0; y < height; ++y) {
    rowBytes(y, row.data() + 1);
    idat.Write(row.data(), row.size());
  }
  idat.Finish();
  WriteChunk(stream, "IEND", nullptr, 0);
}

}  // namespace

void WritePng(TStream& stream, const TBitmap& bitmap)
{
  const int width = bitmap.Width();
  WritePngFile(stream, width, bitmap.Height(), ColourTypeTruecolour, {}, static_cast<size_t>(width) * 3,
               [&](int y, uint8_t* row) {
                 const uint8_t* source = bitmap.ScanLine(y);
                 for (int x = 0; x < width; ++x, source += 3, row += 3) {
                   row[0] = source[2];
                   row[1] = source[1];
                   row[2] = source[0];
                 }
               });
}

void WritePngIndexed(TStream& stream, int width, int height, const std::vector<uint8_t>& indexes,
                     const std::vector<TColor>& palette)
{
  if (palette.empty() || palette.size() > 256)
    throw EInvalidGraphic("A PNG palette holds 1 to 256 colours");
  if (width > 0 && height > 0 && indexes.size() != static_cast<size_t>(width) * height)
    throw EInvalidGraphic("PNG index data does not match the image size");
  for (uint8_t index : indexes)
    if (index >= palette.size())
      throw EInvalidGraphic("PNG index data refers past the palette");
  WritePngFile(stream, width, height, ColourTypeIndexed, palette, static_cast<size_t>(width),
               [&](int y, uint8_t* row) {
                 std::memcpy(row, indexes.data() + static_cast<size_t>(y) * width, static_cast<size_t>(width));
               });
}
