#pragma once
// The base of windowless controls that show a changing picture.
//
// A TImageControl paints through an off-screen bitmap of its client size
// and copies it to its parent in one block, so a picture that changes many
// times a second never shows half-drawn. GuardLock keeps the picture's state
// apart from a timer that changes it from another thread.

#include "gfx/Bitmap.h"
#include "vcl/Controls.h"
#include "vcl/Threads.h"

class TGraphic;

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
  // Fills the client area with the control's colour and calls DrawImage,
  // both on an off-screen bitmap that then goes to the parent at once.
  void Paint() override;
  // Draws the picture on canvas (the off-screen bitmap, client coordinates).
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
  // What lay beneath the control when the current paint began.
  TBitmap FBeneath;
};
