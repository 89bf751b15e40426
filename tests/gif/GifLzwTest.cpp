/*
 * Tests the GIF LZW coder on its own. Output from LzwEncode must decode back to the same indexes
 * through TGifLzwDecoder, and the encoded data must be split into correctly framed sub-blocks.
 * Broken input must be reported as damaged while keeping the pixels decoded before the break. The
 * Decode helper fills its output with a marker byte first, so tests can see which pixels the
 * decoder never touched.
 */
#include <gtest/gtest.h>

#include <random>

#include "gif/GifLzw.h"

namespace {

std::vector<uint8_t> Decode(const std::string& code, size_t count, TLzwDecodeResult* result = nullptr)
{
  // 0xEE marks pixels the decoder has not written, and count limits how many pixels it may fill.
  std::vector<uint8_t> pixels(count, 0xEE);
  TGifLzwDecoder decoder;
  const TLzwDecodeResult r =
      decoder.Decode(reinterpret_cast<const uint8_t*>(code.data()), code.size(), pixels.data(), pixels.size());
  if (result)
    *result = r;
  return pixels;
}

std::string Bytes(std::initializer_list<int> bytes)
{
  std::string s;
  for (int b : bytes)
    s.push_back(static_cast<char>(b));
  return s;
}

}  // namespace

TEST(GifLzw, EncodedDataDecodesBackForEveryCodeSizeAndShape)
{
  // A fixed seed means every run encodes the same data.
  std::mt19937 random(7);
  struct TCase {
    const char* Name;
    int CodeSize;
    size_t Count;
    int Shape;  // 0 random, 1 one colour, 2 short runs, 3 gradient
  };
  // Random data fills the table (4096 codes) many times, so clears are
  // exercised; one colour gives the longest strings.
  const TCase cases[] = {
      {"random 1-bit", 2, 50000, 0},  {"random 4-bit", 4, 50000, 0}, {"random 8-bit", 8, 200000, 0},
      {"one colour", 8, 100000, 1},  {"runs", 5, 70000, 2},         {"gradient", 8, 65536, 3},
      {"single pixel", 2, 1, 0},     {"two pixels", 3, 2, 1},
  };
  for (const TCase& c : cases) {
    std::vector<uint8_t> pixels(c.Count);
    const int limit = 1 << c.CodeSize;
    for (size_t i = 0; i < c.Count; ++i) {
      switch (c.Shape) {
      // With code size 2 only the values 0 and 1 are drawn, giving the 1-bit data the case name
      // describes. Other sizes use every index below 1 << CodeSize.
      case 0: pixels[i] = static_cast<uint8_t>(random() % (c.CodeSize == 2 ? 2 : limit)); break;
      case 1: pixels[i] = 1; break;
      case 2: pixels[i] = static_cast<uint8_t>((i / (1 + i % 7)) % limit); break;
      default: pixels[i] = static_cast<uint8_t>(i % limit); break;
      }
    }
    const std::string code = LzwEncode(pixels.data(), pixels.size(), c.CodeSize);
    // The first byte of the encoded data is the minimum code size.
    EXPECT_EQ(code[0], c.CodeSize) << c.Name;
    TLzwDecodeResult result;
    EXPECT_EQ(Decode(code, c.Count, &result), pixels) << c.Name;
    EXPECT_FALSE(result.Damaged) << c.Name;
    EXPECT_EQ(result.PixelsWritten, c.Count) << c.Name;
  }
}

TEST(GifLzw, SubBlocksHoldAtMost255Bytes)
{
  std::vector<uint8_t> pixels(5000);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<uint8_t>(i * 31 % 256);
  const std::string code = LzwEncode(pixels.data(), pixels.size(), 8);
  // This skips the code-size byte, then follows each length byte past its sub-block until it
  // reaches a zero length. Running off the end fails the assert.
  size_t position = 1;
  while (static_cast<uint8_t>(code[position]) != 0) {
    position += 1 + static_cast<uint8_t>(code[position]);
    ASSERT_LT(position, code.size());
  }
  EXPECT_EQ(position, code.size() - 1) << "the terminator ends the data";
}

TEST(GifLzw, DamagedDataKeepsWhatDecodedAndSaysSo)
{
  std::vector<uint8_t> pixels = {1, 2, 3, 1, 2, 3, 1, 2, 3, 3};
  const std::string good = LzwEncode(pixels.data(), pixels.size(), 2);

  struct TCase {
    const char* Name;
    std::string Code;
    size_t Expected;  // pixels decoded before the damage
  };
  // This keeps the code-size byte, the sub-block length and one data byte of that sub-block.
  std::string cut = good.substr(0, 3);  // the first sub-block cut short
  std::string badSize = good;
  badSize[0] = 12;  // clamped to 9: the codes no longer fit
  const TCase cases[] = {
      {"no data at all", "", 0},
      {"only the code size", Bytes({2}), 0},
      {"cut sub-block", cut, 0},
      // Clear, literal 0, end-of-information: one pixel of four.
      {"early end code", Bytes({2, 2, 0x44, 0x01, 0}), 1},
      // Clear then code 7, which is not defined yet.
      {"undefined code", Bytes({2, 1, 0x3C, 0}), 0},
      {"code size out of range", badSize, 0},
  };
  for (const TCase& c : cases) {
    TLzwDecodeResult result;
    const std::vector<uint8_t> decoded = Decode(c.Code, pixels.size(), &result);
    EXPECT_TRUE(result.Damaged) << c.Name;
    EXPECT_LE(result.PixelsWritten, pixels.size()) << c.Name;
    // An Expected of 0 leaves the count checked only against the upper bound above.
    if (c.Expected > 0) {
      EXPECT_EQ(result.PixelsWritten, c.Expected) << c.Name;
    }
    // Every pixel after the last one written must still hold the 0xEE marker.
    for (size_t i = result.PixelsWritten; i < decoded.size(); ++i)
      EXPECT_EQ(decoded[i], 0xEE) << c.Name << ": pixels past the damage are left alone";
  }
}

TEST(GifLzw, StopsWhenEveryPixelIsFilledWithoutReadingFurther)
{
  // Clear, 0, then codes past the pixels the frame has: only two are asked for.
  std::vector<uint8_t> pixels = {0, 0, 0, 0, 0};
  const std::string code = LzwEncode(pixels.data(), pixels.size(), 2);
  TLzwDecodeResult result;
  // Only 2 of the 5 encoded pixels fit the output, and stopping there with codes left over must
  // not count as damage.
  const std::vector<uint8_t> decoded = Decode(code, 2, &result);
  EXPECT_EQ(decoded, std::vector<uint8_t>({0, 0}));
  EXPECT_FALSE(result.Damaged);
}
