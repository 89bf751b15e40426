/*
 * Implements the bitmap's resizing, pixel access, fills, copies and comparison, addressing each
 * row through ScanLine at FStride bytes; every writing method clips to BoundsRect first.
 */
#include "gfx/Bitmap.h"

#include <algorithm>
#include <cassert>
#include <cstring>

void TBitmap::SetSize(int width, int height)
{
  // Negative sizes clamp to 0; an unchanged size returns early, keeping the buffer and its
  // content.
  width = std::max(0, width);
  height = std::max(0, height);
  if (width == FWidth && height == FHeight)
    return;
  const int stride = StrideFor(width);
  // New pixels start zeroed, which is black; width 5 gives stride (15 + 3) & ~3 = 16.
  std::vector<uint8_t> pixels(static_cast<size_t>(stride) * height, 0);
  const int copyRows = std::min(height, FHeight);
  // Copies only the pixel bytes of the narrower width, never the old row padding.
  const int copyBytes = std::min(width, FWidth) * 3;
  for (int y = 0; y < copyRows; ++y)
    std::memcpy(pixels.data() + static_cast<size_t>(y) * stride, ScanLine(y), static_cast<size_t>(copyBytes));
  FPixels.swap(pixels);
  FWidth = width;
  FHeight = height;
  FStride = stride;
}

TColor TBitmap::Pixel(int x, int y) const
{
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight)
    return 0;
  const uint8_t* p = ScanLine(y) + x * 3;
  // Bytes are stored B, G, R, so p[2] is red.
  return RGB(p[2], p[1], p[0]);
}

void TBitmap::SetPixel(int x, int y, TColor color)
{
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight)
    return;
  uint8_t* p = ScanLine(y) + x * 3;
  p[0] = GetBValue(color);
  p[1] = GetGValue(color);
  p[2] = GetRValue(color);
}

void TBitmap::Fill(TColor color)
{
  FillRect(BoundsRect(), color);
}

void TBitmap::FillRect(const TRect& rect, TColor color)
{
  const TRect r = IntersectRect(rect, BoundsRect());
  if (r.IsEmpty())
    return;
  const uint8_t b = GetBValue(color), g = GetGValue(color), red = GetRValue(color);
  uint8_t* first = ScanLine(r.Top) + r.Left * 3;
  // Paints the first clipped row once, then copies it to every further row of the rectangle.
  for (int x = 0; x < r.Width(); ++x) {
    first[x * 3] = b;
    first[x * 3 + 1] = g;
    first[x * 3 + 2] = red;
  }
  for (int y = r.Top + 1; y < r.Bottom; ++y)
    std::memcpy(ScanLine(y) + r.Left * 3, first, static_cast<size_t>(r.Width()) * 3);
}

void TBitmap::CopyRect(int x, int y, const TBitmap& source, const TRect& sourceRect)
{
  // Clip the source rectangle to the source, then the destination to this bitmap.
  TRect src = IntersectRect(sourceRect, source.BoundsRect());
  if (src.IsEmpty())
    return;
  // Moves the destination by what clipping trimmed off the source: sourceRect.Left -3 clipped to 0
  // moves x right by 3.
  x += src.Left - sourceRect.Left;
  y += src.Top - sourceRect.Top;
  const TRect dst = IntersectRect(Bounds(x, y, src.Width(), src.Height()), BoundsRect());
  if (dst.IsEmpty())
    return;
  // Trims the source by the destination's clipping so both rectangles stay the same size.
  src.Left += dst.Left - x;
  src.Top += dst.Top - y;
  const size_t rowBytes = static_cast<size_t>(dst.Width()) * 3;
  for (int row = 0; row < dst.Height(); ++row)
    std::memmove(ScanLine(dst.Top + row) + dst.Left * 3, source.ScanLine(src.Top + row) + src.Left * 3, rowBytes);
}

bool operator==(const TBitmap& a, const TBitmap& b)
{
  if (a.FWidth != b.FWidth || a.FHeight != b.FHeight)
    return false;
  // Compares only width * 3 bytes per row, so padding bytes never affect equality.
  const size_t rowBytes = static_cast<size_t>(a.FWidth) * 3;
  if (rowBytes == 0)
    return true;  // no pixels, and no memory to compare
  for (int y = 0; y < a.FHeight; ++y)
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), rowBytes) != 0)
      return false;
  return true;
}
