// Drawing a GIF image on a canvas.
#include "gfx/Canvas.h"
#include "gif/GIFImage.h"
#include "gif/GifDraw.h"

void TGIFImage::Draw(TCanvas& canvas, const TRect& rect) const
{
  if (Empty() || FActiveFrame < 0 || rect.IsEmpty())
    return;
  const TGIFFrame& frame = Frame(FActiveFrame);
  const TBitmap& bitmap = frame.DecodedBitmap();
  const TColor key = TransparentEnabled() ? frame.KeyColor() : clNone;
  if (key == clNone) {
    canvas.StretchDraw(rect, bitmap);
    return;
  }
  if (rect.Width() == bitmap.Width() && rect.Height() == bitmap.Height()) {
    canvas.DrawTransparent(rect.Left, rect.Top, bitmap, bitmap.BoundsRect(), key);
    return;
  }
  // Stretching is nearest-neighbour, so the key colour survives it exactly.
  TBitmap stretched(rect.Width(), rect.Height());
  StretchDrawKeyed(stretched, stretched.BoundsRect(), bitmap, clNone);
  canvas.DrawTransparent(rect.Left, rect.Top, stretched, stretched.BoundsRect(), key);
}
