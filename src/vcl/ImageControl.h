#pragma once
// The base of windowless controls that show a changing picture.
//
// A TImageControl paints through an off-screen bitmap and copies it to its
// parent in one block, so a picture that changes many times a second never
// shows half-drawn. The bitmap covers only the part of the control that lies
// inside its window: a control may be far larger than what can show (a
// banner that takes a file's declared size), and its paint costs what is
// visible, not what it declares. GuardLock keeps the picture's state apart
// from a timer that changes it from another thread.

#include "gfx/Bitmap.h"
#include "vcl/Controls.h"
#include "vcl/Threads.h"

class TGraphic;

// The most pixels one off-screen bitmap of an image control may hold: its
// paint buffers and what a control composes its picture on. Process-wide,
// 2^24 pixels (4096 x 4096, 48 MB) unless changed; a paint buffer never
// exceeds the window, so only a picture drawn at a size it declares itself
// can reach it.
uint64_t ImageControlMaxPixels();
void SetImageControlMaxPixels(uint64_t pixels);
// Raises EOutOfMemory "Out of memory" when a bitmap of width x height would
// be over ImageControlMaxPixels.
void CheckImageControlBitmap(int width, int height);

class TImageControl : public TGraphicControl {
public:
  // 105 x 105 pixels, in its parent's colour.
  explicit TImageControl(TComponent* owner);

  TCriticalSection& GuardLock() { return FGuardLock; }
  // Set while the control paints itself.
  bool InPaint() const { return FInPaint; }
  // Set while a paint goes to the off-screen bitmap.
  bool Buffering() const { return FBuffering; }
  // The picture the control shows (not owned).
  TGraphic* ShownGraphic() const { return FShownGraphic; }

protected:
  // Fills the visible part of the client area with the control's colour and
  // calls DrawImage, both on an off-screen bitmap that then goes to the
  // parent at once.
  void Paint() override;
  // Draws the picture on canvas: the off-screen bitmap, in client
  // coordinates through its origin; canvas.ClipRect() is the part of the
  // client it covers, and nothing outside it needs drawing.
  virtual void DrawImage(TCanvas& canvas);
  // Puts on canvas what lies beneath the control: the parent's background
  // and the windowless siblings before this one, as the parent painted them
  // just before this control's turn.
  void PaintParentBackground(TCanvas& canvas);
  void SetShownGraphic(TGraphic* graphic) { FShownGraphic = graphic; }

private:
  TCriticalSection FGuardLock;
  bool FInPaint = false;
  bool FBuffering = false;
  TGraphic* FShownGraphic = nullptr;
  // What lay beneath the visible part of the control when the current paint
  // began, and where that part starts in client coordinates.
  TBitmap FBeneath;
  TPoint FBeneathAt;
};
