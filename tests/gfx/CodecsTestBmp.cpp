/*
 * Tests reading and writing of BMP images, both through whole files and through streams holding
 * images one after another. Readings of a shared suite of good, bad and questionable files are
 * compared with reference PNG renderings or with the error expected for each file. Small images
 * are also built in memory by a helper that writes the file header, a 40-byte info header, masks,
 * palette and pixel bytes, so that single fields can be made to disagree. Errors must come as an
 * invalid-graphic error or a read error, each with a fixed message, and a failed read must leave
 * the target bitmap unchanged.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/Stream.h"
#include "gfx/Codecs.h"
#include "gfx/CodecsTestSupport.h"
#include "support/TempFolder.h"

namespace {

const std::string BmpSuite = std::string(CORVELLA_TESTDATA) + "/bmp/";

// A BMP with a 40-byte info header; masks go after the header, the palette
// (0x00RRGGBB entries) after them, then the pixel bytes as given.
std::string MakeBmp(int width, int height, int bitCount, uint32_t compression, const std::vector<uint32_t>& palette,
                    const std::string& pixels, const std::vector<uint32_t>& masks = {})
{
  // 14 bytes of file header, 40 of info header, then four bytes per mask and palette entry: three
  // masks and no palette give 66.
  const uint32_t offset = 14 + 40 + 4 * static_cast<uint32_t>(masks.size() + palette.size());
  TBytes bytes;
  bytes.U16(0x4D42).U32(offset + static_cast<uint32_t>(pixels.size())).U32(0).U32(offset);
  bytes.U32(40).U32(static_cast<uint32_t>(width)).U32(static_cast<uint32_t>(height)).U16(1).U16(bitCount);
  // biSizeImage is always the byte count of the pixels given, so a test controls it by the length
  // of that string.
  bytes.U32(compression).U32(static_cast<uint32_t>(pixels.size())).U32(2835).U32(2835);
  // Colours used is the palette size; colours important is 0.
  bytes.U32(static_cast<uint32_t>(palette.size())).U32(0);
  for (uint32_t mask : masks)
    bytes.U32(mask);
  for (uint32_t entry : palette)
    bytes.U32(entry);
  return bytes.Raw(pixels).Data;
}

TBitmap LoadFromBytes(const std::string& bytes)
{
  TMemoryStream stream(bytes);
  TBitmap bitmap;
  ReadBmpFile(stream, bitmap);
  return bitmap;
}

TBitmap NoisyBitmap(int width, int height, uint32_t seed)
{
  TBitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width * 3; ++x) {
      // A fixed linear congruential step, so each seed always gives the same bytes; bits 16 to 23
      // of the state make each byte.
      seed = seed * 1103515245u + 12345u;
      // Only the 3 * width colour bytes are written; the row padding is left as the constructor
      // set it.
      bitmap.ScanLine(y)[x] = static_cast<uint8_t>(seed >> 16);
    }
  return bitmap;
}

// The largest difference of one colour channel between two equally sized bitmaps.
int LargestDifference(const TBitmap& a, const TBitmap& b)
{
  int largest = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width() * 3; ++x)
      largest = std::max(largest, std::abs(a.ScanLine(y)[x] - b.ScanLine(y)[x]));
  return largest;
}

// The reference renderings of the palette images were saved with palettes
// rounded slightly differently from the BMP files' own colour tables.
constexpr int ReferenceTolerance = 1;

}  // namespace

// Every good file of the suite renders like its reference picture; files
// without a reference of their own show the same picture as another one.
TEST(BmpRead, GoodSuiteMatchesReferenceRenderings)
{
  const std::pair<const char*, const char*> cases[] = {
      {"pal1", "pal1"},          {"pal1bg", "pal1bg"},   {"pal1wb", "pal1"},     {"pal4", "pal4"},
      {"pal4rle", "pal4"},       {"pal8", "pal8"},       {"pal8-0", "pal8"},     {"pal8os2", "pal8"},
      {"pal8rle", "pal8"},       {"pal8topdown", "pal8"}, {"pal8v4", "pal8"},    {"pal8v5", "pal8"},
      {"pal8w124", "pal8w124"},  {"pal8w125", "pal8w125"}, {"pal8w126", "pal8w126"},
      {"pal8nonsquare", "pal8nonsquare-e"}, {"rgb16", "rgb16"}, {"rgb16-565", "rgb16-565"},
      {"rgb16-565pal", "rgb16-565"}, {"rgb24", "rgb24"},  {"rgb24pal", "rgb24"},  {"rgb32", "rgb24"},
      {"rgb32bf", "rgb24"},
  };
  // Counts the rows checked, to compare with the files present in g/.
  size_t covered = 0;
  for (const auto& [name, reference] : cases) {
    SCOPED_TRACE(name);
    TBitmap bitmap;
    // ASSERT stops the whole test at the first file that fails, since the size comparisons would
    // be meaningless after it.
    ASSERT_NO_THROW(LoadBmpFile(BmpSuite + "g/" + name + ".bmp", bitmap));
    const TDecodedPng expected = DecodePng(ReadWholeFile(BmpSuite + "html/" + reference + ".png"));
    ASSERT_EQ(bitmap.Width(), expected.Image.Width());
    ASSERT_EQ(bitmap.Height(), expected.Image.Height());
    EXPECT_LE(LargestDifference(bitmap, expected.Image), ReferenceTolerance);
    ++covered;
  }
  // Every file of g/ is in the table.
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(BmpSuite + "g"))
    files += entry.path().extension() == ".bmp";
  // A new .bmp file in g/ without a table entry makes the counts differ.
  EXPECT_EQ(covered, files);
}

// Damaged and unusual files load or raise a stream or picture error; nothing
// else escapes, whichever way they are read.
TEST(BmpRead, BadAndQuestionableFilesLoadOrRaiseClearErrors)
{
  for (const char* folder : {"b", "q"})
    for (const auto& entry : std::filesystem::directory_iterator(BmpSuite + folder)) {
      SCOPED_TRACE(entry.path().string());
      const std::string bytes = ReadWholeFile(entry.path().string());
      // Each file is read both ways, whole-file and chained; a clean load is accepted, and any
      // exception other than the two caught ones fails the test.
      for (bool chained : {false, true}) {
        TMemoryStream stream(bytes);
        TBitmap bitmap;
        try {
          if (chained)
            ReadBmpImage(stream, bitmap);
          else
            ReadBmpFile(stream, bitmap);
        } catch (const EInvalidGraphic& e) {
          EXPECT_EQ(e.Message(), "Bitmap image is not valid");
        } catch (const EReadError& e) {
          EXPECT_EQ(e.Message(), "Stream read error");
        }
      }
    }
}

TEST(BmpRead, ExpectedOutcomeOfDamagedFiles)
{
  enum TOutcome { Loads, Invalid, ShortRead };
  const std::pair<const char*, TOutcome> cases[] = {
      {"b/badbitcount", Invalid},  {"b/badplanes", Invalid},     {"b/badheadersize", Invalid},
      {"b/badwidth", Invalid},     {"b/rletopdown", Invalid},    {"b/shortfile", ShortRead},
      {"b/reallybig", Invalid},    {"b/baddens1", Loads},        {"b/badfilesize", Loads},
      {"b/badbitssize", Loads},    {"b/badpalettesize", Loads},  {"b/pal8badindex", Loads},
      {"b/badrle", Loads},         {"q/pal8offs", Loads},        {"q/pal8os2sp", Loads},
      {"q/pal8oversizepal", Loads}, {"q/pal2", Loads},           {"q/rgb32-111110", Loads},
      {"q/rgba32abf", Loads},      {"q/rgb24jpeg", Invalid},     {"q/rgb24png", Invalid},
  };
  for (const auto& [name, outcome] : cases) {
    SCOPED_TRACE(name);
    TBitmap bitmap;
    const std::string fileName = BmpSuite + name + ".bmp";
    switch (outcome) {
    // A load counts only if it also yields a non-empty bitmap.
    case Loads:
      EXPECT_NO_THROW(LoadBmpFile(fileName, bitmap));
      EXPECT_FALSE(bitmap.Empty());
      break;
    case Invalid:
      EXPECT_THROW(LoadBmpFile(fileName, bitmap), EInvalidGraphic);
      break;
    case ShortRead:
      EXPECT_THROW(LoadBmpFile(fileName, bitmap), EReadError);
      break;
    }
  }
}

// The questionable files that show the suite's usual picture show it exactly.
TEST(BmpRead, UnusualLayoutsShowTheUsualPicture)
{
  const TDecodedPng pal8 = DecodePng(ReadWholeFile(BmpSuite + "html/pal8.png"));
  const TDecodedPng rgb24 = DecodePng(ReadWholeFile(BmpSuite + "html/rgb24.png"));
  const std::pair<const char*, const TDecodedPng*> cases[] = {
      {"q/pal8offs", &pal8},       {"q/pal8os2sp", &pal8},    {"q/pal8oversizepal", &pal8},
      {"q/pal8os2v2", &pal8},      {"q/rgb24largepal", &rgb24},
      {"q/rgb32h52", &rgb24},      {"q/rgb32bf-xbgr", &rgb24}, {"q/rgb32fakealpha", &rgb24},
  };
  for (const auto& [name, reference] : cases) {
    SCOPED_TRACE(name);
    TBitmap bitmap;
    // The files here must load; an exception fails the test.
    LoadBmpFile(BmpSuite + name + ".bmp", bitmap);
    ASSERT_EQ(bitmap.Width(), reference->Image.Width());
    ASSERT_EQ(bitmap.Height(), reference->Image.Height());
    EXPECT_LE(LargestDifference(bitmap, reference->Image), ReferenceTolerance);
  }
}

// Images packed one after another are read in a row; the file header's
// offset is not used, and the stream ends up right after each image.
TEST(BmpRead, ChainedImagesReadBackToBack)
{
  const char* names[] = {"pal8", "rgb24", "pal4", "pal1", "rgb16-565", "pal8os2"};
  std::string packed;
  std::vector<int64_t> ends;
  for (const char* name : names) {
    packed += ReadWholeFile(BmpSuite + "g/" + name + ".bmp");
    // The end offset of each image within the packed stream.
    ends.push_back(static_cast<int64_t>(packed.size()));
  }
  TMemoryStream stream(packed);
  for (size_t i = 0; i < std::size(names); ++i) {
    SCOPED_TRACE(names[i]);
    TBitmap chained, whole;
    ReadBmpImage(stream, chained);
    // The reader must stop exactly where the next image starts.
    EXPECT_EQ(stream.Position(), ends[i]);
    LoadBmpFile(BmpSuite + "g/" + names[i] + ".bmp", whole);
    EXPECT_TRUE(chained == whole);
  }
}

TEST(BmpRead, ChainedReadingTakesBiSizeImageBytes)
{
  // One 2x1 24-bit image whose biSizeImage announces 4 extra bytes, then a marker.
  const std::string first = MakeBmp(2, 1, 24, 0, {}, std::string("\x01\x02\x03\x04\x05\x06\0\0XXXX", 12));
  TMemoryStream stream(first + "END");
  TBitmap bitmap;
  ReadBmpImage(stream, bitmap);
  // The second pixel's three bytes are in blue-green-red order.
  EXPECT_EQ(bitmap.Pixel(1, 0), RGB(6, 5, 4));
  // All 12 announced bytes are consumed and "END" is left unread.
  EXPECT_EQ(stream.Position(), static_cast<int64_t>(first.size()));
}

TEST(BmpRead, ErrorsCarryTheirTexts)
{
  const std::string good = MakeBmp(1, 1, 24, 0, {}, std::string(4, '\0'));
  struct TCase {
    const char* Name;
    std::string Bytes;
    bool ShortRead;
  } cases[] = {
      {"not BM", "XY" + good.substr(2), false},
      {"empty", "", true},
      {"cut in the header", good.substr(0, 30), true},
      {"cut in the pixels", good.substr(0, good.size() - 1), true},
      {"uncompressed biSizeImage too small", MakeBmp(4, 4, 24, 0, {}, std::string(8, '\0')), false},
      {"RLE without biSizeImage", MakeBmp(2, 2, 8, 1, {0}, ""), false},
      {"bit fields on 24 bits", MakeBmp(1, 1, 24, 3, {}, std::string(4, '\0'), {0xFF, 0xFF00, 0xFF0000}), false},
      {"huge width without rows", MakeBmp(1040187519, 0, 24, 0, {}, ""), false},
      {"split mask", MakeBmp(1, 1, 16, 3, {}, std::string(4, '\0'), {0x0F0F, 0x00F0, 0xF000}), false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemoryStream stream(c.Bytes);
    TBitmap bitmap;
    if (c.ShortRead)
      EXPECT_THROW(ReadBmpImage(stream, bitmap), EReadError);
    else {
      try {
        ReadBmpImage(stream, bitmap);
        ADD_FAILURE() << "no error";
      } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), "Bitmap image is not valid");
      }
    }
  }
}

TEST(BmpRead, FailedReadLeavesTheBitmapAlone)
{
  TBitmap bitmap(3, 2);
  bitmap.Fill(clRed);
  // 48 pixel bytes are needed but 10 are given, so the read fails.
  TMemoryStream stream(MakeBmp(4, 4, 24, 0, {}, std::string(10, '\0')));
  EXPECT_ANY_THROW(ReadBmpFile(stream, bitmap));
  // The old 3x2 red bitmap is still there after the exception.
  EXPECT_EQ(bitmap.Width(), 3);
  EXPECT_EQ(bitmap.Pixel(2, 1), clRed);
}

TEST(BmpRead, PixelFormats)
{
  // 2x2 images, bottom row stored first; expected top-left, top-right, bottom-left, bottom-right.
  struct TCase {
    const char* Name;
    std::string Bytes;
    TColor Expected[4];
  } cases[] = {
      {"1 bit", MakeBmp(2, 2, 1, 0, {0x000000, 0xFF8000}, std::string("\x40\0\0\0\x80\0\0\0", 8)),
       {RGB(255, 128, 0), 0, 0, RGB(255, 128, 0)}},
      {"4 bit, index past the table is black",
       MakeBmp(2, 2, 4, 0, {0x112233, 0x445566}, std::string("\x01\0\0\0\x1F\0\0\0", 8)),
       {RGB(0x44, 0x55, 0x66), 0, RGB(0x11, 0x22, 0x33), RGB(0x44, 0x55, 0x66)}},
      {"16 bit 5-6-5", MakeBmp(2, 2, 16, 3, {}, std::string("\x00\xF8\x1F\x00\xE0\x07\xFF\xFF", 8),
                               {0xF800, 0x07E0, 0x001F}),
       {RGB(0, 255, 0), clWhite, clRed, clBlue}},
      {"32 bit 10-10-10", MakeBmp(2, 2, 32, 3, {}, std::string("\x00\x00\xF0\x3F" "\xFF\x03\x00\x00"
                                                               "\x00\xFC\x0F\x00" "\x00\x02\x00\x00", 16),
                                  {0x3FF00000, 0x000FFC00, 0x000003FF}),
       {RGB(0, 255, 0), RGB(0, 0, 128), RGB(255, 0, 0), clBlue}},
      {"RLE8 with delta and absolute run",
       MakeBmp(4, 2, 8, 1, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF},
               std::string("\x00\x02\x01\x01" "\x00\x03\x01\x02\x03\x00" "\x00\x01", 12)),
       {0, RGB(255, 0, 0), 0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TBitmap bitmap = LoadFromBytes(c.Bytes);
    EXPECT_EQ(bitmap.Pixel(0, 0), c.Expected[0]);
    EXPECT_EQ(bitmap.Pixel(1, 0), c.Expected[1]);
    EXPECT_EQ(bitmap.Pixel(0, 1), c.Expected[2]);
    EXPECT_EQ(bitmap.Pixel(1, 1), c.Expected[3]);
  }
}

TEST(BmpWrite, RoundTripsEveryRowPadding)
{
  TTempFolder folder;
  for (int width = 1; width <= 5; ++width) {
    SCOPED_TRACE(width);
    const TBitmap original = NoisyBitmap(width, 3, static_cast<uint32_t>(width));
    TMemoryStream stream;
    WriteBmpImage(stream, original);
    const std::string bytes = stream.DataString();
    // Widths 1 to 5 need 3, 6, 9, 12 and 15 bytes per row, so every padding from 0 to 3 bytes
    // appears; the size is the 54 header bytes plus three padded rows.
    EXPECT_EQ(bytes.size(), 54u + static_cast<size_t>(TBitmap::StrideFor(width)) * 3);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    // Byte 10 is the low byte of the file header's pixel offset.
    EXPECT_EQ(bytes[10], 54);  // pixels right after the headers
    stream.SetPosition(0);
    TBitmap chained;
    // Read back from the start of the same stream, then again through a file on disk.
    ReadBmpImage(stream, chained);
    EXPECT_TRUE(chained == original);
    const std::string fileName = folder.File("w" + std::to_string(width) + ".bmp");
    SaveBmpFile(fileName, original);
    TBitmap loaded;
    LoadBmpFile(fileName, loaded);
    EXPECT_TRUE(loaded == original);
  }
}

TEST(BmpWrite, StoresRowsBottomUp)
{
  TBitmap bitmap(1, 2);
  bitmap.SetPixel(0, 0, RGB(1, 2, 3));
  bitmap.SetPixel(0, 1, RGB(4, 5, 6));
  TMemoryStream stream;
  WriteBmpImage(stream, bitmap);
  const std::string bytes = stream.DataString();
  // The bottom row comes first: each pixel is in blue-green-red order, padded to four bytes.
  EXPECT_EQ(bytes.substr(54), std::string("\x06\x05\x04\0\x03\x02\x01\0", 8));
}
