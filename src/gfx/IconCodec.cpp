// Icon (.ico) reading.
//
// An icon file is a 6-byte directory header (reserved 0, type 1, entry count),
// 16-byte directory entries (size, colours, depth, byte count and offset of
// the image), and the images. An image is either a PNG file or a DIB without
// file header whose height counts twice: the colour (XOR) pixels followed by a
// 1-bit AND mask, in which a set bit marks a transparent pixel. 32-bit images
// carry alpha instead, and their mask may be missing.

#include <png.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/Stream.h"
#include "gfx/Codecs.h"
#include "gfx/DibFormat.h"

namespace {

// The directory is a 6-byte header followed by 16-byte entries, so entry i starts at byte 6 + 16 *
// i.
constexpr size_t DirectoryHeaderSize = 6;
constexpr size_t DirectoryEntrySize = 16;
constexpr uint16_t IconType = 1;
constexpr uint16_t CursorType = 2;
// An image whose bytes begin with this signature is decoded as PNG; any other image is decoded as
// a DIB.
constexpr uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// Alpha below this counts as transparent in the one-bit mask of TIconImage.
constexpr uint8_t AlphaThreshold = 128;

// Raises EInvalidGraphic, with the detail text appended after a colon when one is given.
[[noreturn]] void InvalidIcon(const std::string& detail = {})
{
  throw EInvalidGraphic(detail.empty() ? "Icon image is not valid" : "Icon image is not valid: " + detail);
}

// Little-endian reads: the bytes 0x01 0x02 give 0x0201.
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p)
{
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Decodes an embedded PNG through libpng's simplified API into a 24-bit bitmap plus a
// one-flag-per-pixel transparency mask taken from the alpha channel.
TIconImage ReadPngEntry(const uint8_t* data, size_t size)
{
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size))
    InvalidIcon(image.message);
  // The size limits are checked after the header is read and before the pixel buffer is allocated.
  if (image.width > png_uint_32(MaxPictureSide) || image.height > png_uint_32(MaxPictureSide) ||
      static_cast<int64_t>(image.width) * image.height > MaxPicturePixels) {
    png_image_free(&image);
    InvalidIcon("image too large");
  }
  // Asking for BGRA lets the first three bytes of each pixel go straight into the 3-byte-per-pixel
  // scanline.
  image.format = PNG_FORMAT_BGRA;
  // With a row stride of 0, rows are packed at width * 4 bytes, which the copy loop below relies
  // on.
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
    InvalidIcon(image.message);

  TIconImage result;
  const int width = static_cast<int>(image.width);
  const int height = static_cast<int>(image.height);
  result.Image.SetSize(width, height);
  result.Transparent.assign(static_cast<size_t>(width) * height, false);
  for (int y = 0; y < height; ++y) {
    const uint8_t* source = pixels.data() + static_cast<size_t>(y) * width * 4;
    uint8_t* target = result.Image.ScanLine(y);
    for (int x = 0; x < width; ++x, source += 4, target += 3) {
      std::memcpy(target, source, 3);
      // Alpha 127 is marked transparent and alpha 128 is opaque.
      result.Transparent[static_cast<size_t>(y) * width + x] = source[3] < AlphaThreshold;
    }
  }
  return result;
}

// Decodes an uncompressed DIB entry: the colour pixels go through DecodeDibPixels, and
// transparency comes from the 32-bit alpha or from the AND mask after them.
TIconImage ReadDibEntry(const uint8_t* data, size_t size)
{
  TMemoryStream stream(data, size);
  TDibHeader header;
  try {
    ReadDibHeader(stream, header);
    header.Height /= 2;  // the stored height covers the colour pixels and the mask
    // Header errors are rethrown as icon errors with a shorter reason.
    ReadDibPalette(stream, header, header.AnnouncedPaletteCount());
  } catch (const EReadError&) {
    InvalidIcon("image header is cut short");
  } catch (const EInvalidGraphic&) {
    InvalidIcon("unsupported image header");
  }
  if (header.IsRunLength())
    InvalidIcon("compressed pixels");

  const size_t position = static_cast<size_t>(stream.Position());
  const size_t colourBytes = header.PixelArraySize();
  // Mask rows are padded to whole 32-bit words: width 16 gives 4 bytes, width 33 gives 8.
  const size_t maskRow = ((static_cast<size_t>(header.Width) + 31) / 32) * 4;
  const size_t maskBytes = maskRow * header.Height;
  if (size - position < colourBytes)
    InvalidIcon("pixel data is cut short");
  const uint8_t* colours = data + position;
  // Only 32-bit images may lack the mask, since their alpha can stand in for it.
  const bool hasMask = size - position - colourBytes >= maskBytes;
  if (!hasMask && header.BitCount != 32)
    InvalidIcon("mask is cut short");

  TIconImage result;
  DecodeDibPixels(header, colours, colourBytes, result.Image);
  const int width = header.Width;
  const int height = header.Height;
  result.Transparent.assign(static_cast<size_t>(width) * height, false);

  // 32-bit pixels with any alpha set use it; otherwise the AND mask decides.
  const uint32_t alphaMask = header.Compression == BI_RGB ? 0xFF000000u : header.Masks[3];
  bool useAlpha = false;
  // If every alpha value is zero, the alpha is ignored and the AND mask is used instead.
  if (header.BitCount == 32 && alphaMask != 0) {
    for (size_t i = 0; i + 4 <= colourBytes && !useAlpha; i += 4)
      useAlpha = (Get32(colours + i) & alphaMask) != 0;
  }
  // The mask 0xFF000000 gives a shift of 24 and a max of 255.
  const int alphaShift = alphaMask ? std::countr_zero(alphaMask) : 0;
  const uint32_t alphaMax = alphaMask >> alphaShift;
  for (int row = 0; row < height; ++row) {
    // Stored rows run bottom-up unless TopDown is set, so row counts stored order and y is the
    // picture row.
    const int y = header.TopDown ? row : height - 1 - row;
    std::vector<bool>::iterator target = result.Transparent.begin() + static_cast<ptrdiff_t>(y) * width;
    if (useAlpha) {
      const uint8_t* source = colours + row * header.RowSize();
      for (int x = 0; x < width; ++x) {
        const uint32_t alpha = (Get32(source + x * 4) & alphaMask) >> alphaShift;
        // Scales the threshold to the alpha width: with max 255 this means alpha < 128; with a
        // 4-bit alpha (max 15), alpha * 255 < 1920, so alpha up to 7 is transparent.
        target[x] = alpha * 255 < static_cast<uint64_t>(AlphaThreshold) * alphaMax;
      }
    } else if (hasMask) {
      const uint8_t* source = colours + colourBytes + row * maskRow;
      for (int x = 0; x < width; ++x)
        target[x] = (source[x >> 3] >> (7 - (x & 7))) & 1;
    }
  }
  return result;
}

}  // namespace

// Reads the rest of the stream, checks the directory, decodes every entry and returns them largest
// first.
std::vector<TIconImage> ReadIcon(TStream& stream)
{
  const int64_t left = stream.Size() - stream.Position();
  if (left < static_cast<int64_t>(DirectoryHeaderSize))
    InvalidIcon();
  std::vector<uint8_t> data(static_cast<size_t>(left));
  stream.ReadBuffer(data.data(), left);

  const uint16_t type = Get16(data.data() + 2);
  const uint16_t count = Get16(data.data() + 4);
  // The reserved word must be 0, the type must be icon or cursor, and at least one entry is
  // required.
  if (Get16(data.data()) != 0 || (type != IconType && type != CursorType) || count == 0)
    InvalidIcon();
  // For example, 3 entries need at least 6 + 48 = 54 bytes.
  if (data.size() < DirectoryHeaderSize + count * DirectoryEntrySize)
    InvalidIcon("directory is cut short");

  struct TEntry {
    TIconImage Icon;
    int Depth;
  };
  std::vector<TEntry> entries;
  for (uint16_t i = 0; i < count; ++i) {
    const uint8_t* entry = data.data() + DirectoryHeaderSize + i * DirectoryEntrySize;
    const uint32_t bytes = Get32(entry + 8);
    const uint32_t offset = Get32(entry + 12);
    // The 64-bit sum keeps a huge offset plus byte count from wrapping past the check.
    if (static_cast<uint64_t>(offset) + bytes > data.size())
      InvalidIcon("image lies outside the file");
    const uint8_t* image = data.data() + offset;
    // PNG entries count as depth 32 for sorting; DIB entries use the bit count at entry byte 6.
    if (bytes >= sizeof PngSignature && std::memcmp(image, PngSignature, sizeof PngSignature) == 0)
      entries.push_back({ReadPngEntry(image, bytes), 32});
    else
      entries.push_back({ReadDibEntry(image, bytes), Get16(entry + 6)});
  }
  // Sorts by area first, then by depth, so a 48x48 8-bit image comes before a 32x32 32-bit one;
  // the stable sort keeps file order for exact ties.
  std::stable_sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) {
    const int64_t areaA = static_cast<int64_t>(a.Icon.Image.Width()) * a.Icon.Image.Height();
    const int64_t areaB = static_cast<int64_t>(b.Icon.Image.Width()) * b.Icon.Image.Height();
    return areaA != areaB ? areaA > areaB : a.Depth > b.Depth;
  });
  std::vector<TIconImage> result;
  result.reserve(entries.size());
  for (TEntry& entry : entries)
    result.push_back(std::move(entry.Icon));
  return result;
}
