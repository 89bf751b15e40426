#pragma once
// Drawing a decoded frame: nearest-neighbour stretching with a key colour
// left out, on plain bitmaps. Knows nothing of GIF files.

#include "gfx/Bitmap.h"
#include "gfx/Color.h"
#include "gfx/Types.h"

// Copies source stretched into rect of target, clipped to target. Target
// column x takes source column (x - rect.Left) * source width / rect width,
// and rows likewise. With keyColor not clNone, source pixels of that colour
// are left out and the target keeps its pixels there.
void StretchDrawKeyed(TBitmap& target, const TRect& rect, const TBitmap& source, TColor keyColor);
