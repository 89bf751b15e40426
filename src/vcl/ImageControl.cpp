#include "vcl/ImageControl.h"

#include <mutex>

#include "gfx/Canvas.h"

TImageControl::TImageControl(TComponent* owner) : TGraphicControl(owner)
{
  SetBounds(0, 0, 105, 105);
  SetParentColor(true);
}

void TImageControl::Paint()
{
  std::lock_guard<TCriticalSection> guard(FGuardLock);
  TCanvas& canvas = Canvas();
  const TRect client = ClientRect();
  if (client.IsEmpty())
    return;

  // The parent paints its background and the siblings before this control
  // into the same window bitmap first, so what lies beneath is already there.
  FBeneath.SetSize(client.Width(), client.Height());
  const TRect device = client.Offset(canvas.Origin().X, canvas.Origin().Y);
  const TRect available = IntersectRect(device, canvas.Target().BoundsRect());
  if (!available.IsEmpty())
    FBeneath.CopyRect(available.Left - device.Left, available.Top - device.Top, canvas.Target(), available);

  TBitmap buffer(client.Width(), client.Height());
  buffer.Fill(ColorToRGB(Color()));
  TCanvas bufferCanvas(buffer);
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
  canvas.Draw(0, 0, buffer);
}

void TImageControl::DrawImage(TCanvas&) {}

void TImageControl::PaintParentBackground(TCanvas& canvas)
{
  if (!FBeneath.Empty())
    canvas.Draw(0, 0, FBeneath);
}
