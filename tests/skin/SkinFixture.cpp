/*
 * Builds the byte strings the skin tests feed in. PutLE writes little-endian integers, Bmp emits a
 * whole BMP file, and TPayload appends pieces in call order. Compress and Archive wrap bytes in a
 * zlib stream and an 8-byte header; Description and SkinArchive combine these into description
 * texts and complete archive files.
 */
#include "skin/SkinFixture.h"

#include <zlib.h>

#include <stdexcept>

namespace skinfixture {

namespace {

// Writes the low byte first: 0x0102 with bytes 2 gives 02 01. High bytes beyond bytes are dropped.
void PutLE(std::string& out, uint32_t value, int bytes)
{
  for (int i = 0; i < bytes; ++i)
    out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string Bmp(int width, int height, TColor colour, TColor corner)
{
  // Rows pad to a multiple of 4 bytes: width 2 gives 6 bytes, and (6+3)&~3 = 8, so a 2x2 image has
  // 16 pixel bytes and a 70-byte file.
  const int stride = (width * 3 + 3) & ~3;
  const uint32_t pixelBytes = static_cast<uint32_t>(stride * height);
  std::string out = "BM";
  PutLE(out, 14 + 40 + pixelBytes, 4);
  PutLE(out, 0, 4);
  PutLE(out, 14 + 40, 4);
  PutLE(out, 40, 4);
  PutLE(out, static_cast<uint32_t>(width), 4);
  PutLE(out, static_cast<uint32_t>(height), 4);  // bottom-up
  PutLE(out, 1, 2);
  PutLE(out, 24, 2);
  PutLE(out, 0, 4);  // BI_RGB
  PutLE(out, pixelBytes, 4);
  PutLE(out, 2835, 4);
  PutLE(out, 2835, 4);
  PutLE(out, 0, 4);
  PutLE(out, 0, 4);
  // The last row is written first because a positive height stores the bottom row first, so row 0,
  // written last, is the top and corner lands top-left. Each pixel is written as blue, green, red.
  for (int row = height - 1; row >= 0; --row) {
    for (int x = 0; x < width; ++x) {
      const TColor c = (row == 0 && x == 0) ? corner : colour;
      out += static_cast<char>(GetBValue(c));
      out += static_cast<char>(GetGValue(c));
      out += static_cast<char>(GetRValue(c));
    }
    out.append(static_cast<size_t>(stride - width * 3), '\0');
  }
  return out;
}

TPayload& TPayload::Int32(int32_t value)
{
  PutLE(FBytes, static_cast<uint32_t>(value), 4);
  return *this;
}

TPayload& TPayload::Slot(const std::string& bmp)
{
  FBytes += '\0';
  FBytes += bmp;
  return *this;
}

TPayload& TPayload::EmptySlot(uint8_t flag)
{
  FBytes += static_cast<char>(flag);
  return *this;
}

TPayload& TPayload::Image(const std::string& bmp)
{
  FBytes += bmp;
  return *this;
}

TPayload& TPayload::Text(const std::string& text)
{
  FBytes += text;
  return *this;
}

std::string Compress(const std::string& bytes)
{
  // compressBound gives the worst-case size; compress2 writes the true length back into size,
  // which the resize then keeps.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                static_cast<uLong>(bytes.size()), 9) != Z_OK)
    throw std::runtime_error("compress2 failed");
  out.resize(size);
  return out;
}

std::string Archive(const std::string& compressed, int32_t format, std::optional<int64_t> count)
{
  std::string out;
  PutLE(out, static_cast<uint32_t>(format), 4);
  // A count given explicitly, even one that differs from the stream's size, is written instead and
  // cut to 32 bits.
  PutLE(out, static_cast<uint32_t>(count.value_or(static_cast<int64_t>(compressed.size()))), 4);
  return out + compressed;
}

std::string Description(const std::vector<std::string>& lines)
{
  std::string text;
  std::string headers;
  for (const std::string& line : lines) {
    text += line + "\r\n";
    // Header lines are joined into one string, and each required section is then searched for in
    // it, case-sensitively.
    if (!line.empty() && line[0] == '[')
      headers += line;
  }
  for (const char* section : {"[VERSION]", "[PICTURES]", "[FORMINFO]", "[SKINOBJECTS]", "[SKINCONTROLS]"})
    if (headers.find(section) == std::string::npos)
      text += std::string(section) + "\r\n";
  return text;
}

std::string SkinArchive(const std::string& text, int activePictures)
{
  TPayload payload;
  payload.Int32(3).Slot(Bmp(2, 2, clRed)).EmptySlot().EmptySlot().Int32(activePictures);
  for (int i = 0; i < activePictures; ++i)
    payload.Image(Bmp(1, 1, RGB(static_cast<uint8_t>(i), 0, 0)));
  payload.Text(text);
  return Archive(Compress(payload.Bytes()));
}

}  // namespace skinfixture
