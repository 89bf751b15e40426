/*
 * Stretches a 24-bit picture into a rectangle of another by nearest neighbour, clipped to the
 * target. Every source pixel is copied except those equal to the key colour, which leave the
 * target pixel unchanged.
 */
#include "gif/GifDraw.h"

#include <algorithm>
#include <cstring>
#include <vector>

void StretchDrawKeyed(TBitmap& target, const TRect& rect, const TBitmap& source, TColor keyColor)
{
  if (source.Empty() || rect.IsEmpty())
    return;
  const TRect visible = IntersectRect(rect, target.BoundsRect());
  if (visible.IsEmpty())
    return;
  const int64_t destWidth = rect.Width();
  const int64_t destHeight = rect.Height();

  // Byte offset of the source pixel for every visible target column.
  std::vector<int> columnOffset(static_cast<size_t>(visible.Width()));
  // Offsets are measured from rect, not the clipped area, so a partly hidden rect keeps its scale:
  // a source 4 wide drawn into 8 columns repeats each pixel twice. The int64 keeps the product
  // from overflowing.
  for (int x = visible.Left; x < visible.Right; ++x)
    columnOffset[static_cast<size_t>(x - visible.Left)] =
        3 * static_cast<int>((x - rect.Left) * static_cast<int64_t>(source.Width()) / destWidth);

  const bool keyed = keyColor != clNone;
  const uint8_t keyBlue = GetBValue(keyColor);
  const uint8_t keyGreen = GetGValue(keyColor);
  const uint8_t keyRed = GetRValue(keyColor);
  for (int y = visible.Top; y < visible.Bottom; ++y) {
    const int sourceY = static_cast<int>((y - rect.Top) * static_cast<int64_t>(source.Height()) / destHeight);
    const uint8_t* from = source.ScanLine(sourceY);
    uint8_t* to = target.ScanLine(y) + 3 * visible.Left;
    for (const int offset : columnOffset) {
      const uint8_t* p = from + offset;
      if (!keyed || p[0] != keyBlue || p[1] != keyGreen || p[2] != keyRed) {
        to[0] = p[0];
        to[1] = p[1];
        to[2] = p[2];
      }
      to += 3;
    }
  }
}
