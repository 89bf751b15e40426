#include "vcl/ImageControl.h"

#include <atomic>
#include <mutex>

#include "base/Exception.h"
#include "gfx/Canvas.h"

namespace {

std::atomic<uint64_t> gMaxPixels{uint64_t{1} << 24};

}  // namespace

uint64_t ImageControlMaxPixels() { return gMaxPixels.load(std::memory_order_relaxed); }

void SetImageControlMaxPixels(uint64_t pixels) { gMaxPixels.store(pixels, std::memory_order_relaxed); }

void CheckImageControlBitmap(int width, int height)
{
  if (width > 0 && height > 0 &&
      static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > ImageControlMaxPixels())
    throw EOutOfMemory("Out of memory");
}

TImageControl::TImageControl(TComponent* owner) : TGraphicControl(owner)
{
  SetBounds(0, 0, 105, 105);
  SetParentColor(true);
}

void TImageControl::Paint()
{
  std::lock_guard<TCriticalSection> guard(FGuardLock);
  TCanvas& canvas = Canvas();
  // Only what lies inside the window's bitmap can ever show; the buffers
  // cover that part of the client area and no more.
  const TPoint origin = canvas.Origin();
  const TRect window = canvas.Target().BoundsRect().Offset(-origin.X, -origin.Y);
  const TRect visible = IntersectRect(ClientRect(), window);
  if (visible.IsEmpty())
    return;
  CheckImageControlBitmap(visible.Width(), visible.Height());

  // The parent paints its background and the siblings before this control
  // into the same window bitmap first, so what lies beneath is already there.
  FBeneath.SetSize(visible.Width(), visible.Height());
  FBeneathAt = visible.TopLeft();
  FBeneath.CopyRect(0, 0, canvas.Target(), visible.Offset(origin.X, origin.Y));

  TBitmap buffer(visible.Width(), visible.Height());
  buffer.Fill(ColorToRGB(Color()));
  TCanvas bufferCanvas(buffer);
  bufferCanvas.SetOrigin({-visible.Left, -visible.Top});
  FBuffering = true;
  FInPaint = true;
  try {
    DrawImage(bufferCanvas);
  } catch (...) {
    FInPaint = false;
    FBuffering = false;
    throw;
  }
  FInPaint = false;
  FBuffering = false;
  canvas.Draw(visible.Left, visible.Top, buffer);
}

void TImageControl::DrawImage(TCanvas&) {}

void TImageControl::PaintParentBackground(TCanvas& canvas)
{
  if (!FBeneath.Empty())
    canvas.Draw(FBeneathAt.X, FBeneathAt.Y, FBeneath);
}
