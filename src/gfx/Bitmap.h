#pragma once
// A 24-bit device-independent bitmap: top-down rows of B, G, R bytes, each row
// padded to a multiple of 4 bytes.
//
// This is the one pixel layout of the program: the skin engine, the effects,
// the window back-buffers and the image codecs all work on it directly through
// ScanLine.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Types.h"

class TBitmap {
public:
  TBitmap() = default;
  TBitmap(int width, int height) { SetSize(width, height); }

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool Empty() const { return FWidth <= 0 || FHeight <= 0; }
  TRect BoundsRect() const { return {0, 0, FWidth, FHeight}; }

  // Resizes; the content is kept where old and new sizes overlap, new pixels are black.
  void SetSize(int width, int height);
  void SetWidth(int width) { SetSize(width, FHeight); }
  void SetHeight(int height) { SetSize(FWidth, height); }

  // Bytes per row: 3 * width rounded up to a multiple of 4.
  int RowStride() const { return FStride; }
  static int StrideFor(int width) { return ((width * 3) + 3) & ~3; }

  uint8_t* ScanLine(int y) { return FPixels.data() + static_cast<size_t>(y) * FStride; }
  const uint8_t* ScanLine(int y) const { return FPixels.data() + static_cast<size_t>(y) * FStride; }
  uint8_t* Bits() { return FPixels.data(); }
  const uint8_t* Bits() const { return FPixels.data(); }
  size_t ByteSize() const { return FPixels.size(); }

  // Pixel access as TColor (0x00BBGGRR); out-of-range reads give 0, writes do nothing.
  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor color);

  // Fills the whole bitmap, or a rectangle clipped to it, with a plain RGB colour.
  void Fill(TColor color);
  void FillRect(const TRect& rect, TColor color);

  // Copies a rectangle of source to (x, y), clipped against both bitmaps.
  void CopyRect(int x, int y, const TBitmap& source, const TRect& sourceRect);

  friend bool operator==(const TBitmap& a, const TBitmap& b);

private:
  int FWidth = 0;
  int FHeight = 0;
  int FStride = 0;
  std::vector<uint8_t> FPixels;
};
