/*
 * Checks the PNG writer by decoding its output with libpng. A truecolour bitmap must read back
 * pixel for pixel, and indexed images must keep their palette colours. A large noisy image must be
 * split into full IDAT chunks with a shorter last one, and input PNG cannot hold must raise
 * EInvalidGraphic before any byte is written. Chunks walks the raw chunk layout, so the tests
 * check the file's structure as well as its pixels.
 */
#include <gtest/gtest.h>

#include "base/Stream.h"
#include "gfx/Codecs.h"
#include "gfx/CodecsTestSupport.h"

namespace {

struct TChunk {
  std::string Type;
  uint32_t Length;
};

// Each byte goes through uint8_t first, so a negative char is not sign-extended into the high
// bits.
uint32_t BigEndian32(const std::string& bytes, size_t pos)
{
  return (static_cast<uint32_t>(static_cast<uint8_t>(bytes[pos])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(bytes[pos + 1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(bytes[pos + 2])) << 8) |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[pos + 3]));
}

std::vector<TChunk> Chunks(const std::string& png)
{
  std::vector<TChunk> chunks;
  // Starts after the 8-byte signature. Each chunk is a 4-byte length, a 4-byte type, the data and
  // a 4-byte CRC, hence the step of 12 + length; the loop ends once fewer than 12 bytes remain.
  for (size_t pos = 8; pos + 12 <= png.size();) {
    const uint32_t length = BigEndian32(png, pos);
    chunks.push_back({png.substr(pos + 4, 4), length});
    pos += 12 + length;
  }
  return chunks;
}

}  // namespace

TEST(PngWrite, TruecolourReadsBackIdentical)
{
  TBitmap bitmap(7, 5);
  uint32_t seed = 1;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) {
      // A linear congruential step gives repeatable colours; the value shifted right by 8 and
      // masked to 24 bits forms each pixel.
      seed = seed * 1103515245u + 12345u;
      bitmap.SetPixel(x, y, seed >> 8 & 0xFFFFFF);
    }
  TMemoryStream stream;
  WritePng(stream, bitmap);
  const std::string png = stream.DataString();
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
  const TDecodedPng decoded = DecodePng(png);
  // Format is the header's format, so a truecolour file without alpha reports PNG_FORMAT_RGB.
  EXPECT_EQ(decoded.Format, static_cast<png_uint_32>(PNG_FORMAT_RGB));
  EXPECT_TRUE(decoded.Image == bitmap);
}

// A screen 1366 pixels wide: rows of 1366 indexes, a full 256-colour
// palette, and noise that does not compress, so the image data needs several
// IDAT chunks of 0x3FFFF bytes before the last, shorter one.
TEST(PngWrite, IndexedScreenshotReadsBackAndSplitsImageData)
{
  const int width = 1366, height = 600;
  std::vector<uint8_t> indexes(static_cast<size_t>(width) * height);
  uint32_t seed = 7;
  for (uint8_t& index : indexes) {
    seed = seed * 1103515245u + 12345u;
    index = static_cast<uint8_t>(seed >> 16);
  }
  std::vector<TColor> palette(256);
  for (int i = 0; i < 256; ++i)
    palette[i] = RGB(static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7));
  TMemoryStream stream;
  WritePngIndexed(stream, width, height, indexes, palette);
  const std::string png = stream.DataString();

  const std::vector<TChunk> chunks = Chunks(png);
  // IHDR, PLTE and IEND make three chunks, so at least six means at least three IDAT chunks.
  ASSERT_GE(chunks.size(), 6u);
  EXPECT_EQ(chunks[0].Type, "IHDR");
  // Offset 24 is 8 signature bytes plus IHDR's length, type, width and height of 4 bytes each; bit
  // depth and colour type follow.
  EXPECT_EQ(png[24], 8);  // bit depth
  EXPECT_EQ(png[25], 3);  // indexed colour
  EXPECT_EQ(chunks[1].Type, "PLTE");
  // 256 entries of 3 bytes each give 768.
  EXPECT_EQ(chunks[1].Length, 768u);
  EXPECT_EQ(chunks.back().Type, "IEND");
  // Every IDAT but the last one, at chunks.size() - 2, must be full.
  for (size_t i = 2; i + 2 < chunks.size(); ++i) {
    EXPECT_EQ(chunks[i].Type, "IDAT");
    EXPECT_EQ(chunks[i].Length, 0x3FFFFu);
  }
  EXPECT_EQ(chunks[chunks.size() - 2].Type, "IDAT");
  EXPECT_LT(chunks[chunks.size() - 2].Length, 0x3FFFFu);

  const TDecodedPng decoded = DecodePng(png);
  ASSERT_EQ(decoded.Image.Width(), width);
  ASSERT_EQ(decoded.Image.Height(), height);
  // Every 37th row and 13th column keeps the check quick while still spreading it over the whole
  // image.
  for (int y = 0; y < height; y += 37)
    for (int x = 0; x < width; x += 13)
      ASSERT_EQ(decoded.Image.Pixel(x, y), palette[indexes[static_cast<size_t>(y) * width + x]]);
}

TEST(PngWrite, SmallPaletteAndOddWidthReadBack)
{
  const std::vector<uint8_t> indexes = {0, 1, 2, 2, 1, 0};
  const std::vector<TColor> palette = {clRed, clLime, clBlue};
  TMemoryStream stream;
  WritePngIndexed(stream, 3, 2, indexes, palette);
  const TDecodedPng decoded = DecodePng(stream.DataString());
  EXPECT_EQ(decoded.Image.Pixel(0, 0), clRed);
  EXPECT_EQ(decoded.Image.Pixel(2, 0), clBlue);
  EXPECT_EQ(decoded.Image.Pixel(1, 1), clLime);
  EXPECT_EQ(decoded.Image.Pixel(2, 1), clRed);
}

TEST(PngWrite, RefusesWhatPngCannotHold)
{
  TMemoryStream stream;
  // In turn: an empty bitmap, index 3 with two colours, two indexes for four pixels, an empty
  // palette, and 257 colours.
  EXPECT_THROW(WritePng(stream, TBitmap()), EInvalidGraphic);
  EXPECT_THROW(WritePngIndexed(stream, 2, 1, {0, 3}, {clRed, clBlue}), EInvalidGraphic);
  EXPECT_THROW(WritePngIndexed(stream, 2, 2, {0, 1}, {clRed, clBlue}), EInvalidGraphic);
  EXPECT_THROW(WritePngIndexed(stream, 1, 1, {0}, {}), EInvalidGraphic);
  EXPECT_THROW(WritePngIndexed(stream, 1, 1, {0}, std::vector<TColor>(257)), EInvalidGraphic);
  // Each refusal comes before any output, so the shared stream stays empty.
  EXPECT_EQ(stream.Size(), 0);
}
