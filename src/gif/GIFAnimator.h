#pragma once
// The animated GIF control: shows a TGIFImage and plays its frames.
//
// Each frame is composed on an off-screen bitmap of the image's logical
// screen, following the frames' disposal methods, and that bitmap is drawn
// into the control (at the top-left corner, centred or stretched, with the
// transparent colour left out). A TThreadTimer paces the frames: each frame
// stays for its own display time. By default every tick runs on the
// user-interface thread; with AsyncDrawing the frames are composed on the
// timer's thread.

#include <memory>

#include "gfx/Bitmap.h"
#include "gfx/Color.h"
#include "gif/GIFImage.h"
#include "vcl/ImageControl.h"
#include "vcl/ThreadTimer.h"

class TGIFAnimator : public TImageControl {
public:
  explicit TGIFAnimator(TComponent* owner);
  ~TGIFAnimator() override;

  // The image (owned). Loading into it is all a caller does: the animator
  // listens to its change notification.
  TGIFImage& Image() { return *FImage; }
  const TGIFImage& Image() const { return *FImage; }
  // Copies source into the owned image.
  void SetImage(const TGIFImage& source);

  bool Animate() const { return FAnimate && FTimer->Enabled(); }
  void SetAnimate(bool value);
  bool Center() const { return FCenter; }
  void SetCenter(bool value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value);
  // Off: the animation stops on frame 0 after its last frame.
  bool Loop() const { return FLoop; }
  void SetLoop(bool value) { FLoop = value; }
  int FrameIndex() const { return FFrameIndex; }
  // Ignored for the current index and for indexes outside the frames.
  void SetFrameIndex(int value);
  bool AsyncDrawing() const { return FAsyncDrawing; }
  void SetAsyncDrawing(bool value);

  // How long frame index shows, in milliseconds: its display time clamped to
  // 50..10000; 0 for an invalid index or an image of fewer than 2 frames.
  int FrameDisplayTime(int index) const;

  // Composes frame target (clamped to the last frame) on the logical screen
  // and gives the bitmap (owned by the animator, valid until the next
  // composition or image change) and, in key, its transparent colour or
  // clNone. Frames that cannot be decoded are left out. Returns null when
  // there is nothing to compose. The second form composes only the part
  // area of the logical screen (clipped to it): the bitmap is that part's
  // size, its top-left pixel the area's. A bitmap over the image control's
  // limit raises EOutOfMemory "Out of memory" (CheckImageControlBitmap).
  const TBitmap* ComposeFrame(int target, TColor& key);
  const TBitmap* ComposeFrame(int target, TColor& key, const TRect& area);
  int ComposedIndex() const { return FComposedIndex; }

  // The timer that paces the frames.
  TThreadTimer& Timer() { return *FTimer; }

  bool CanAutoSize(int& newWidth, int& newHeight) override;

  TNotifyEvent OnChange;
  TNotifyEvent OnFrameChanged;
  TNotifyEvent OnStart;
  TNotifyEvent OnStop;

protected:
  void DrawImage(TCanvas& canvas) override;
  virtual void FireChange();
  virtual void FireFrameChanged();
  virtual void FireStart();
  virtual void FireStop();

private:
  void HandleImageChange();
  void RefreshPicture();
  void AdvanceFrame();
  void RedrawNow();
  void ForgetComposition();
  // Draws frame index of the image on the composed bitmap, its key colour
  // left out; a frame that cannot be decoded draws nothing.
  void DrawComposedFrame(int index);

  std::unique_ptr<TThreadTimer> FTimer;
  std::unique_ptr<TGIFImage> FImage;
  std::unique_ptr<TBitmap> FComposedBitmap;
  // The part of the logical screen the composed bitmap holds.
  TRect FComposedArea;
  int FComposedIndex = -1;
  TColor FComposedKey = clNone;
  // The colour the composed bitmap was started with (disposal 2 restores it).
  TColor FComposedFill = clNone;
  bool FPaintingFrame = false;
  bool FAnimate = false;
  bool FCenter = false;
  bool FStretch = false;
  bool FTransparent = true;
  bool FLoop = true;
  int FFrameIndex = 0;
  bool FAsyncDrawing = false;
  bool FDestroying = false;
};
