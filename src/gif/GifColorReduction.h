#pragma once
// Turning a 24-bit picture into indexes over a table of at most 256 colours,
// which is what a GIF frame stores. Used only when writing.

#include <cstdint>
#include <vector>

#include "gfx/Bitmap.h"
#include "gfx/Color.h"
#include "gif/GIFImage.h"

struct TReducedPicture {
  std::vector<uint8_t> Indexes;  // Width * Height, row-major, top row first
  std::vector<TColor> Colors;    // padded to 2 to the power of Bits entries
  int Bits = 0;                  // 1, 4 or 8
};

// Reduces picture by the given method. Pixels whose colour is keepColor (when
// not clNone) get an entry holding exactly that colour, and no other pixel is
// mapped to it, so a transparent colour survives the reduction.
TReducedPicture ReduceColors(const TBitmap& picture, TColorReduction reduction, TColor keepColor);
