/*
 * Tests the crash screenshot path: ToDib8 reduces a TBitmap to an 8-bit image indexed into
 * FixedPalette, stored bottom-up with padded rows, and WriteDibPng turns it into a PNG. The
 * helpers take that PNG apart with zlib, checking chunk order, CRCs and the IHDR fields, and that
 * the inflated rows match the DIB rows in reverse order. ComposeScreen is checked against a live
 * form, including a window region and a hidden form, and DrawCursorArrow against the pixels it
 * paints.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "base/Stream.h"
#include "crash/Screenshot.h"
#include "vcl/VclTest.h"

namespace {

// One PNG chunk: its four-letter type and its data, without the length or the CRC.
struct TChunk {
  std::string Type;
  std::string Data;
};

// Reads four bytes starting at at as a big-endian unsigned value, the byte order PNG uses for
// lengths, sizes and CRCs; the caller must make sure four bytes exist there.
uint32_t BigEndian(const std::string& bytes, size_t at)
{
  return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3]));
}

// Splits a PNG into its chunks, checking every CRC on the way.
std::vector<TChunk> ReadChunks(const std::string& png)
{
  std::vector<TChunk> chunks;
  // Every PNG starts with the fixed 8-byte signature, and the chunks begin right after it.
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  size_t at = 8;
  // Each chunk takes 12 bytes plus its data: 4 for the length, 4 for the type, the data, then 4
  // for the CRC. The loop stops once fewer than 12 bytes remain.
  while (at + 12 <= png.size()) {
    const uint32_t length = BigEndian(png, at);
    TChunk chunk{png.substr(at + 4, 4), png.substr(at + 8, length)};
    // The CRC covers the type and the data but not the length, hence the start at at + 4 and the
    // length + 4 bytes.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), length + 4);
    EXPECT_EQ(BigEndian(png, at + 8 + length), static_cast<uint32_t>(crc)) << chunk.Type;
    chunks.push_back(chunk);
    at += 12 + length;
  }
  // A well-formed file ends exactly at a chunk boundary, so leftover bytes fail here.
  EXPECT_EQ(at, png.size());
  return chunks;
}

std::string Inflate(const std::string& data)
{
  // This leaves 64 MiB of output room; uncompress reports an error rather than Z_OK if the data
  // inflates to more, and size is then trimmed to what was written.
  std::string out(64 << 20, '\0');
  uLongf size = out.size();
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                       data.size()),
            Z_OK);
  out.resize(size);
  return out;
}

std::string WriteToString(const TDib8& dib)
{
  TMemoryStream stream;
  WriteDibPng(stream, dib);
  return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

}  // namespace

TEST(Screenshot, RowsOfA1366WideScreenComeFromPaddedBottomUpRows)
{
  TBitmap picture(1366, 3);
  for (int x = 0; x < 1366; ++x) {
    picture.SetPixel(x, 0, clRed);
    picture.SetPixel(x, 1, x % 2 ? clWhite : clBlack);
    picture.SetPixel(x, 2, clBlue);
  }
  const TDib8 dib = ToDib8(picture);
  // 1366 rounded up to a multiple of four gives a stride of 1368, so each stored row carries two
  // padding bytes.
  EXPECT_EQ(dib.Stride, 1368);
  ASSERT_EQ(dib.Bits.size(), 1368u * 3u);
  // Bottom to top: the blue row is stored first.
  EXPECT_EQ(FixedPalette()[dib.Bits[0]], clBlue);
  // Stored row 2 is the top picture row.
  EXPECT_EQ(FixedPalette()[dib.Bits[2 * 1368]], clRed);

  const std::vector<TChunk> chunks = ReadChunks(WriteToString(dib));
  ASSERT_EQ(chunks.size(), 4u);
  EXPECT_EQ(chunks[0].Type, "IHDR");
  EXPECT_EQ(BigEndian(chunks[0].Data, 0), 1366u);
  EXPECT_EQ(BigEndian(chunks[0].Data, 4), 3u);
  // Bit depth 8 and colour type 3 (palette-indexed), followed by zero compression, filter and
  // interlace methods.
  EXPECT_EQ(chunks[0].Data.substr(8), std::string("\x08\x03\x00\x00\x00", 5));
  EXPECT_EQ(chunks[1].Type, "PLTE");
  EXPECT_EQ(chunks[1].Data.size(), 256u * 3u);
  EXPECT_EQ(chunks[2].Type, "IDAT");
  EXPECT_EQ(chunks[3].Type, "IEND");
  const std::string rows = Inflate(chunks[2].Data);
  // Each PNG row is one filter byte followed by 1366 index bytes, so 3 rows make 3 × 1367 bytes.
  ASSERT_EQ(rows.size(), 3u * 1367u);
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(rows[static_cast<size_t>(y) * 1367], '\0') << y;  // filter 0
    // PNG row y is DIB row 2 - y, and only the 1366 pixel bytes are compared, never the padding.
    const uint8_t* dibRow = dib.Bits.data() + static_cast<size_t>(2 - y) * 1368;
    EXPECT_EQ(rows.substr(static_cast<size_t>(y) * 1367 + 1, 1366), std::string(dibRow, dibRow + 1366)) << y;
  }
}

TEST(Screenshot, LargeCompressedDataIsSplitIntoFullIdatChunks)
{
  // Noise compresses badly: far more than one chunk's worth.
  TDib8 dib;
  dib.Width = 1024;
  dib.Height = 768;
  dib.Stride = 1024;
  dib.Bits.resize(1024u * 768u);
  // A fixed seed keeps the noise, and with it the chunk split, the same on every run.
  std::mt19937 random(7);
  for (uint8_t& byte : dib.Bits)
    byte = static_cast<uint8_t>(random());
  const std::vector<TChunk> chunks = ReadChunks(WriteToString(dib));
  std::string data;
  size_t idats = 0;
  for (size_t i = 0; i < chunks.size(); ++i) {
    if (chunks[i].Type != "IDAT")
      continue;
    ++idats;
    data += chunks[i].Data;
    // Every IDAT that is followed by another IDAT must be full; only the last one may be shorter.
    if (chunks[i + 1].Type == "IDAT")
      EXPECT_EQ(chunks[i].Data.size(), 0x3FFFFu) << i;
    else
      EXPECT_LE(chunks[i].Data.size(), 0x3FFFFu);
  }
  EXPECT_GE(idats, 3u);
  const std::string rows = Inflate(data);
  // Stride equals width here, so each of the 768 PNG rows is 1 filter byte plus 1024 pixels.
  ASSERT_EQ(rows.size(), 768u * 1025u);
  // The last PNG row, starting at 1025 × 767 + 1, is the DIB's first stored row, because the DIB
  // is bottom-up.
  EXPECT_EQ(rows.substr(1025 * 767 + 1, 1024), std::string(dib.Bits.begin(), dib.Bits.begin() + 1024));
}

TEST(Screenshot, PaletteKeepsPlainColoursAndGreys)
{
  const auto& palette = FixedPalette();
  ASSERT_EQ(palette.size(), 256u);
  // For each colour, the nearest palette entry may differ by at most 30 in summed absolute red,
  // green and blue distance.
  for (const TColor colour : {clBlack, clWhite, clRed, clBlue, RGB(51, 102, 153), RGB(212, 208, 200)}) {
    const TColor near = palette[NearestPaletteIndex(colour)];
    EXPECT_LE(std::abs(GetRValue(near) - GetRValue(colour)) + std::abs(GetGValue(near) - GetGValue(colour)) +
                  std::abs(GetBValue(near) - GetBValue(colour)),
              30)
        << std::hex << colour;
  }
  // This colour must be found exactly, not just approximately.
  EXPECT_EQ(palette[NearestPaletteIndex(RGB(51, 102, 153))], RGB(51, 102, 153));
}

class ScreenshotCompose : public VclTest {};

TEST_F(ScreenshotCompose, TheProgramsWindowsAtTheirPlacesWithTheArrow)
{
  TForm form(nullptr);
  form.SetBorderStyle(TFormBorderStyle::bsNone);
  // The borderless form covers x 100 to 179 and y 50 to 109, so (99,70) and (180,70) lie just
  // outside it on a black background.
  form.SetBounds(100, 50, 80, 60);
  form.SetColor(clRed);
  form.Show();
  Pump();
  const TBitmap screen = ComposeScreen({0, 0, 1024, 768});
  EXPECT_EQ(screen.Width(), 1024);
  EXPECT_EQ(screen.Pixel(120, 70), clRed);
  EXPECT_EQ(screen.Pixel(99, 70), clBlack);
  EXPECT_EQ(screen.Pixel(180, 70), clBlack);
  TBitmap copy = screen;
  // The arrow is drawn on a copy so that screen stays unchanged; the arrow's tip sits at the given
  // point.
  DrawCursorArrow(copy, 120, 70);
  EXPECT_EQ(copy.Pixel(120, 70), clBlack);  // the tip
  EXPECT_EQ(copy.Pixel(121, 73), clWhite);  // inside
  EXPECT_EQ(copy.Pixel(130, 70), clRed);    // beside it
  // A shaped window shows only inside its region.
  SetWindowRgn(form.Handle(), TRegion(Rect(0, 0, 40, 60)), true);
  Pump();
  // The region keeps only the form's left 40 columns, x 100 to 139, so x 150 now shows the
  // background.
  const TBitmap shaped = ComposeScreen({0, 0, 1024, 768});
  EXPECT_EQ(shaped.Pixel(120, 70), clRed);
  EXPECT_EQ(shaped.Pixel(150, 70), clBlack);
  // A hidden window is left out.
  form.Hide();
  Pump();
  EXPECT_EQ(ComposeScreen({0, 0, 1024, 768}).Pixel(120, 70), clBlack);
}
