/*
 * Centres one font cell in the box, then lowers it by the face's top overhang as far as the cell
 * still fits.
 */
#include "gfx/TextPlacement.h"

#include <algorithm>

#include "gfx/Canvas.h"
#include "gfx/FontFace.h"

int CenteredTextTop(TCanvas& canvas, const TRect& box)
{
  const std::shared_ptr<TFontFace> face = canvas.Font().Face();
  const int cell = face->Metrics().Height;
  const int centred = box.Top + (box.Height() - cell) / 2;
  return std::max(centred, std::min(box.Top + face->TopOverhang(), box.Bottom - cell));
}
