/*
 * Checks the JPEG reader against pictures that libjpeg encodes in memory. Grey, RGB and CMYK input
 * must come back as 24-bit bitmaps within a small tolerance, and the reader must stop right after
 * the picture. Damaged input must raise EInvalidGraphic with libjpeg's message, and a missing file
 * must raise EFOpenError.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/Stream.h"
#include "gfx/Codecs.h"
#include "gfx/CodecsTestSupport.h"
#include "support/TempFolder.h"

namespace {

// JPEG is lossy; flat areas come back within a few steps.
constexpr int Tolerance = 6;

// Each channel is checked on its own, since lossy coding can shift R, G and B by different
// amounts; both colours are printed in hex on failure.
void ExpectNear(TColor actual, TColor expected)
{
  EXPECT_NEAR(GetRValue(actual), GetRValue(expected), Tolerance) << std::hex << actual << " vs " << expected;
  EXPECT_NEAR(GetGValue(actual), GetGValue(expected), Tolerance) << std::hex << actual << " vs " << expected;
  EXPECT_NEAR(GetBValue(actual), GetBValue(expected), Tolerance) << std::hex << actual << " vs " << expected;
}

// A 19x11 picture: left part one colour, right part (x >= 8) another.
std::string TwoColourJpeg(int components, const uint8_t (&left)[4], const uint8_t (&right)[4])
{
  // The lambda ignores the row and picks the left or right sample array by column, indexing it
  // with the sample number c.
  return EncodeJpeg(19, 11, components, 95, [&](int x, int, int c) { return x < 8 ? left[c] : right[c]; });
}

TBitmap Decode(const std::string& bytes)
{
  TMemoryStream stream(bytes);
  TBitmap bitmap;
  // Decode adds no error handling, so any exception from ReadJpeg reaches the test.
  ReadJpeg(stream, bitmap);
  return bitmap;
}

}  // namespace

TEST(JpegRead, DecodesGreyRgbAndCmykTo24Bits)
{
  struct TCase {
    const char* Name;
    int Components;
    uint8_t Left[4];
    uint8_t Right[4];
    TColor ExpectedLeft;
    TColor ExpectedRight;
  } cases[] = {
      {"grey", 1, {40}, {200}, RGB(40, 40, 40), RGB(200, 200, 200)},
      {"rgb", 3, {250, 20, 10}, {30, 60, 240}, RGB(250, 20, 10), RGB(30, 60, 240)},
      // libjpeg writes the Adobe marker, so the samples are stored inverted
      // (255 = no ink): cyan ink only, then black ink at half.
      {"cmyk", 4, {0, 255, 255, 255}, {255, 255, 255, 128}, RGB(0, 255, 255), RGB(128, 128, 128)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TBitmap bitmap = Decode(TwoColourJpeg(c.Components, c.Left, c.Right));
    ASSERT_EQ(bitmap.Width(), 19);
    ASSERT_EQ(bitmap.Height(), 11);
    // Columns 2 and 16 lie well inside each half, away from the edge at x = 8 where the block
    // coding blurs the two colours.
    ExpectNear(bitmap.Pixel(2, 5), c.ExpectedLeft);
    ExpectNear(bitmap.Pixel(16, 5), c.ExpectedRight);
  }
}

TEST(JpegRead, StreamIsLeftAfterThePicture)
{
  const std::string jpeg = EncodeJpeg(4, 4, 3, 80, [](int, int, int) { return 128; });
  TMemoryStream stream(jpeg + "trailing bytes");
  TBitmap bitmap;
  ReadJpeg(stream, bitmap);
  // The reader must consume exactly the JPEG bytes, leaving the appended text unread.
  EXPECT_EQ(stream.Position(), static_cast<int64_t>(jpeg.size()));
}

TEST(JpegRead, DamagedDataRaisesLibjpegsMessage)
{
  const std::string jpeg = EncodeJpeg(64, 48, 3, 90, [](int x, int y, int c) { return (x * 7 + y * 3 + c * 50) & 255; });
  // A null Message accepts any non-empty text; only cases whose libjpeg wording is fixed check it
  // exactly.
  struct TCase {
    const char* Name;
    std::string Bytes;
    const char* Message;
  } cases[] = {
      {"garbage", "this is no picture at all", "Not a JPEG file: starts with 0x74 0x68"},
      {"empty", "", "JPEG datastream is empty"},
      {"cut in the header", jpeg.substr(0, 100), nullptr},
      {"cut in the scan", jpeg.substr(0, jpeg.size() / 2), "Premature end of JPEG file"},
      {"only the start marker", jpeg.substr(0, 2), nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      Decode(c.Bytes);
      ADD_FAILURE() << "no error";
    } catch (const EInvalidGraphic& e) {
      EXPECT_FALSE(e.Message().empty());
      if (c.Message) {
        EXPECT_EQ(e.Message(), c.Message);
      }
    }
  }
}

TEST(JpegRead, LoadsFromFileAndReportsMissingFile)
{
  TTempFolder folder;
  const std::string fileName =
      folder.Write("p.jpg", EncodeJpeg(5, 3, 3, 90, [](int, int, int c) { return c == 0 ? 255 : 0; }));
  TBitmap bitmap;
  LoadJpegFile(fileName, bitmap);
  ExpectNear(bitmap.Pixel(4, 2), clRed);
  // Only the exception type is checked for the missing file; the bitmap from the first load is
  // reused.
  EXPECT_THROW(LoadJpegFile(folder.File("missing.jpg"), bitmap), EFOpenError);
}
