#include <gtest/gtest.h>

#include "base/Stream.h"
#include "gfx/Codecs.h"
#include "gfx/CodecsTestSupport.h"

namespace {

// A DIB icon entry: info header with doubled height, palette, colour rows and
// AND mask rows, both bottom-up as given.
std::string DibEntry(int width, int height, int bitCount, const std::vector<uint32_t>& palette,
                     const std::string& colourRows, const std::string& maskRows)
{
  TBytes bytes;
  bytes.U32(40).U32(static_cast<uint32_t>(width)).U32(static_cast<uint32_t>(height * 2)).U16(1).U16(bitCount);
  bytes.U32(0).U32(static_cast<uint32_t>(colourRows.size() + maskRows.size())).U32(0).U32(0);
  bytes.U32(static_cast<uint32_t>(palette.size())).U32(0);
  for (uint32_t entry : palette)
    bytes.U32(entry);
  return bytes.Raw(colourRows).Raw(maskRows).Data;
}

struct TEntry {
  int Width, Height, BitCount;
  std::string Image;
};

std::string IconFile(const std::vector<TEntry>& entries)
{
  TBytes bytes;
  bytes.U16(0).U16(1).U16(static_cast<uint32_t>(entries.size()));
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(entries.size());
  for (const TEntry& entry : entries) {
    bytes.U8(entry.Width & 0xFF).U8(entry.Height & 0xFF).U8(0).U8(0).U16(1).U16(entry.BitCount);
    bytes.U32(static_cast<uint32_t>(entry.Image.size())).U32(offset);
    offset += static_cast<uint32_t>(entry.Image.size());
  }
  for (const TEntry& entry : entries)
    bytes.Raw(entry.Image);
  return bytes.Data;
}

// Three entries: a 2x2 4-bit DIB with its AND mask, a 4x4 32-bit DIB with
// alpha, a 3x3 PNG with alpha.
std::string SampleIcon()
{
  // 2x2, 4 bits: bottom row red, white; top row white, red; top-left transparent.
  const std::string small = DibEntry(2, 2, 4, {0xFF0000, 0xFFFFFF}, std::string("\x01\0\0\0\x10\0\0\0", 8),
                                     std::string("\0\0\0\0\x80\0\0\0", 8));
  // 4x4, 32 bits: blue everywhere, alpha 0 on the bottom row only.
  std::string pixels;
  for (int row = 0; row < 4; ++row)
    for (int x = 0; x < 4; ++x)
      pixels += std::string("\xFF\0\0", 3) + (row == 0 ? '\0' : '\xFF');
  const std::string large = DibEntry(4, 4, 32, {}, pixels, std::string(16, '\0'));
  // 3x3 PNG: green, the centre pixel transparent.
  std::vector<uint8_t> rgba;
  for (int i = 0; i < 9; ++i)
    rgba.insert(rgba.end(), {0, 255, 0, static_cast<uint8_t>(i == 4 ? 0 : 255)});
  return IconFile({{2, 2, 4, small}, {4, 4, 32, large}, {3, 3, 32, EncodePngRgba(3, 3, rgba)}});
}

}  // namespace

TEST(IconRead, ReadsDibAndPngEntriesLargestFirst)
{
  TMemoryStream stream(SampleIcon());
  const std::vector<TIconImage> icons = ReadIcon(stream);
  ASSERT_EQ(icons.size(), 3u);

  const TIconImage& large = icons[0];
  ASSERT_EQ(large.Image.Width(), 4);
  EXPECT_EQ(large.Image.Pixel(1, 1), clBlue);
  EXPECT_FALSE(large.Transparent[0 * 4 + 2]);
  EXPECT_TRUE(large.Transparent[3 * 4 + 2]);  // bottom row: alpha 0

  const TIconImage& png = icons[1];
  ASSERT_EQ(png.Image.Width(), 3);
  EXPECT_EQ(png.Image.Pixel(0, 0), clLime);
  EXPECT_TRUE(png.Transparent[4]);
  EXPECT_FALSE(png.Transparent[0]);

  const TIconImage& small = icons[2];
  ASSERT_EQ(small.Image.Width(), 2);
  ASSERT_EQ(small.Image.Height(), 2);
  EXPECT_EQ(small.Image.Pixel(0, 0), clWhite);
  EXPECT_EQ(small.Image.Pixel(1, 0), clRed);
  EXPECT_EQ(small.Image.Pixel(0, 1), clRed);
  EXPECT_EQ(small.Transparent, (std::vector<bool>{true, false, false, false}));
}

TEST(IconRead, DamagedFilesRaise)
{
  const std::string good = SampleIcon();
  std::string badOffset = good;
  badOffset[6 + 12 + 1] = '\x7F';  // first entry's offset far past the end
  std::string pngDamaged = good;
  pngDamaged[pngDamaged.size() - 20] ^= 0x55;  // inside the PNG entry's data
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"not an icon", std::string("\0\0\3\0\1\0", 6) + good.substr(6)},
      {"no entries", std::string("\0\0\1\0\0\0", 6)},
      {"directory cut short", good.substr(0, 20)},
      {"image outside the file", badOffset},
      {"file cut in the last image", good.substr(0, good.size() - 10)},
      {"damaged PNG", pngDamaged},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    TMemoryStream stream(bytes);
    try {
      ReadIcon(stream);
      ADD_FAILURE() << "no error";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message().rfind("Icon image is not valid", 0), 0u) << e.Message();
    } catch (const EReadError&) {
    }
  }
}
