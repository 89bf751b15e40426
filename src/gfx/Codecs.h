#pragma once
// Image codecs: BMP read and write, JPEG read, icon read, PNG write.
//
// Every reader checks lengths before it reads and never reads past its input;
// bad data raises EInvalidGraphic with a clear message ("Bitmap image is not
// valid" for BMP), and a short stream EReadError "Stream read error".

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/Bitmap.h"

class TStream;

// Reads one BMP image at the stream's position: the 14-byte file header ("BM"),
// a BITMAPINFOHEADER or BITMAPCOREHEADER (and larger V4/V5 headers), the masks
// of BI_BITFIELDS, the colour table, then exactly the pixel bytes (biSizeImage,
// or padded row size x |height| when that is 0) right after the table. The
// file header's offset is not used to skip, so images can be chained one after
// another in a stream; the stream is left just after the pixels. 1/4/8/16/24/32
// bits, BI_RGB and BI_BITFIELDS, both row orders (RLE as well when reading a
// whole file).
void ReadBmpImage(TStream& stream, TBitmap& bitmap);
// Reads a whole BMP file, honouring the file header's pixel offset (which also
// bounds the colour table) and reading RLE data up to biSizeImage or the end.
void LoadBmpFile(const std::string& fileName, TBitmap& bitmap);
void ReadBmpFile(TStream& stream, TBitmap& bitmap);
// Writes a 24-bit BI_RGB BMP image, packed (pixels right after the header).
void WriteBmpImage(TStream& stream, const TBitmap& bitmap);
void SaveBmpFile(const std::string& fileName, const TBitmap& bitmap);

// Decodes a JPEG (grey, RGB, CMYK) to 24 bits. libjpeg's errors raise
// EInvalidGraphic with libjpeg's message; it never ends the process. Data that
// ends before the last row raises "Premature end of JPEG file". The stream is
// left just after the picture.
void ReadJpeg(TStream& stream, TBitmap& bitmap);
void LoadJpegFile(const std::string& fileName, TBitmap& bitmap);

// An icon image: pixels and a mask (true = transparent).
struct TIconImage {
  TBitmap Image;
  std::vector<bool> Transparent;  // Width * Height, row-major
};
// Reads the entries of an .ico file (BMP entries with their AND mask, PNG
// entries through libpng), largest first (deeper first among equal sizes).
// 32-bit entries with alpha count pixels below alpha 128 as transparent.
// Errors raise EInvalidGraphic "Icon image is not valid[: detail]".
std::vector<TIconImage> ReadIcon(TStream& stream);

// Writes a PNG. With a palette (up to 256 plain RGB colours, 8 bits per pixel
// indexes, every index inside the palette), else 24-bit truecolour. Rows use
// filter 0 and form one zlib stream at level 9, split into IDAT chunks of
// 0x3FFFF bytes and a last shorter one. An empty picture raises EInvalidGraphic.
void WritePng(TStream& stream, const TBitmap& bitmap);
void WritePngIndexed(TStream& stream, int width, int height, const std::vector<uint8_t>& indexes,
                     const std::vector<TColor>& palette);
