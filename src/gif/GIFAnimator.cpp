/*
 * Plays a TGIFImage: timer ticks run AdvanceFrame, which steps FFrameIndex, announces it, redraws
 * and sets the interval to the new frame's display time. Painting goes through DrawImage, which
 * asks ComposeFrame for the part of the logical screen the canvas shows and draws that bitmap into
 * the control. ComposeFrame keeps one cached bitmap with its area, index, key and start colour,
 * and returns it, advances it by one frame or rebuilds it. GuardLock guards that cache and the
 * display settings between the user-interface and timer threads; HandleImageChange drops the cache
 * on every announced image change.
 */
#include "gif/GIFAnimator.h"

#include <algorithm>
#include <mutex>

#include "base/Exception.h"
#include "gfx/Canvas.h"
#include "gif/GifDraw.h"

namespace {

// Bounds in milliseconds for FrameDisplayTime: a frame declaring 0 shows for 50, one declaring
// 20000 for 10000.
constexpr int MinDisplayTime = 50;
constexpr int MaxDisplayTime = 10000;
// Disposal methods of the graphic control extension.
constexpr int DisposeBackground = 2;
// After a frame with this disposal, ComposeFrame never advances the cache by one step; it
// rebuilds.
constexpr int DisposePrevious = 3;

}  // namespace

// The timer gets its handler only in SetAnimate(true).
TGIFAnimator::TGIFAnimator(TComponent* owner)
    : TImageControl(owner), FTimer(std::make_unique<TThreadTimer>(nullptr)), FImage(std::make_unique<TGIFImage>())
{
  SetShownGraphic(FImage.get());
  SetAutoSize(true);
  // Announced image changes reach HandleImageChange, which drops the cached composition and
  // resyncs the frame index.
  FImage->OnChange = [this](TGraphic&) { HandleImageChange(); };
}

TGIFAnimator::~TGIFAnimator()
{
  // Makes RefreshPicture return at once, so the SetAnimate(false) below neither resizes nor
  // invalidates.
  FDestroying = true;
  // Cleared first so the SetAnimate(false) below fires no OnStop.
  OnChange = nullptr;
  OnFrameChanged = nullptr;
  OnStart = nullptr;
  OnStop = nullptr;
  SetAnimate(false);
  // The timer goes first, so no tick reaches a half-destroyed control.
  FTimer.reset();
  // Unhooks the image so no later notification reaches HandleImageChange.
  FImage->OnChange = nullptr;
  // The bitmap is freed under the lock, like every other access to the composition.
  std::lock_guard<TCriticalSection> guard(GuardLock());
  FComposedBitmap.reset();
}

// ---------------------------------------------------------------------------
// Properties

void TGIFAnimator::SetImage(const TGIFImage& source)
{
  std::lock_guard<TCriticalSection> guard(GuardLock());
  // Copied under the lock so a composition running on the timer thread never reads a half-assigned
  // image.
  FImage->Assign(source);
}

void TGIFAnimator::SetAnimate(bool value)
{
  if (value == FAnimate)
    return;
  if (value) {
    FTimer->SetOnTimer([this](TComponent*) { AdvanceFrame(); });
    FTimer->SetEnabled(true);
    // Follows the timer's real state, so Animate() stays false if the timer could not be enabled.
    FAnimate = FTimer->Enabled();
    FireStart();
    return;
  }
  // Cleared before the timer stops, so Animate() turns false at once.
  FAnimate = false;
  FTimer->SetEnabled(false);
  FTimer->SetOnTimer(nullptr);
  FireStop();
  RefreshPicture();
}

// As in SetStretch and SetTransparent, the field is written under the lock because DrawImage reads
// it under that lock, possibly while the timer thread redraws.
void TGIFAnimator::SetCenter(bool value)
{
  if (value == FCenter)
    return;
  {
    std::lock_guard<TCriticalSection> guard(GuardLock());
    FCenter = value;
  }
  RefreshPicture();
  // While playing, RedrawNow repaints at once instead of waiting for the next tick.
  if (Animate())
    RedrawNow();
}

void TGIFAnimator::SetStretch(bool value)
{
  if (value == FStretch)
    return;
  {
    std::lock_guard<TCriticalSection> guard(GuardLock());
    FStretch = value;
  }
  RefreshPicture();
  if (Animate())
    RedrawNow();
}

void TGIFAnimator::SetTransparent(bool value)
{
  if (value == FTransparent)
    return;
  {
    std::lock_guard<TCriticalSection> guard(GuardLock());
    FTransparent = value;
  }
  RefreshPicture();
  if (Animate())
    RedrawNow();
}

void TGIFAnimator::SetFrameIndex(int value)
{
  if (value == FFrameIndex || value < 0 || value >= FImage->FrameCount())
    return;
  {
    std::lock_guard<TCriticalSection> guard(GuardLock());
    FFrameIndex = value;
    // The next tick comes after the new frame's own display time and then moves on to value + 1.
    FTimer->SetInterval(static_cast<unsigned>(FrameDisplayTime(value)));
  }
  FireFrameChanged();
  RefreshPicture();
}

void TGIFAnimator::SetAsyncDrawing(bool value)
{
  FAsyncDrawing = value;
  // With async drawing off the timer's events are synchronised to the user-interface thread;
  // AdvanceFrame checks the thread on every tick either way.
  FTimer->SetSyncEvent(!value);
}

int TGIFAnimator::FrameDisplayTime(int index) const
{
  if (FImage->FrameCount() < 2 || index < 0 || index >= FImage->FrameCount())
    return 0;
  return std::clamp<int>(FImage->Frame(index).DisplayTime(), MinDisplayTime, MaxDisplayTime);
}

bool TGIFAnimator::CanAutoSize(int& newWidth, int& newHeight)
{
  // An image with no frames leaves the size alone.
  if (FImage->Empty())
    return false;
  const TAlign align = Align();
  // A side stretched by alignment keeps its size: alTop changes only the height, alClient neither,
  // yet true is still returned.
  if (align != TAlign::alTop && align != TAlign::alBottom && align != TAlign::alClient)
    newWidth = FImage->LogicalWidth();
  if (align != TAlign::alLeft && align != TAlign::alRight && align != TAlign::alClient)
    newHeight = FImage->LogicalHeight();
  return true;
}

// ---------------------------------------------------------------------------
// Events

void TGIFAnimator::FireChange()
{
  if (OnChange)
    OnChange(this);
}

void TGIFAnimator::FireFrameChanged()
{
  if (OnFrameChanged)
    OnFrameChanged(this);
}

void TGIFAnimator::FireStart()
{
  if (OnStart)
    OnStart(this);
}

void TGIFAnimator::FireStop()
{
  if (OnStop)
    OnStop(this);
}

// ---------------------------------------------------------------------------
// Playing

void TGIFAnimator::HandleImageChange()
{
  {
    std::lock_guard<TCriticalSection> guard(GuardLock());
    // The cached bitmap belongs to the old frames, so it is dropped before anything is composed
    // again.
    ForgetComposition();
    FFrameIndex = FImage->ActiveFrame();
    // An index outside the frames, as for an empty image, leaves the interval as it was.
    if (FFrameIndex >= 0 && FFrameIndex < FImage->FrameCount())
      FTimer->SetInterval(static_cast<unsigned>(FrameDisplayTime(FFrameIndex)));
  }
  // Repaint and event come after the lock is released.
  RefreshPicture();
  FireChange();
}

void TGIFAnimator::RefreshPicture()
{
  if (FDestroying || IsDestroying())
    return;
  AdjustSize();
  if (!InPaint())
    Invalidate();
}

void TGIFAnimator::AdvanceFrame()
{
  // Ticks while hidden, with one frame or without a parent window do nothing.
  if (!Visible() || FImage->FrameCount() < 2 || Parent() == nullptr || !Parent()->HandleAllocated())
    return;
  const bool onUserInterface = IsMainThread();
  {
    std::lock_guard<TCriticalSection> guard(GuardLock());
    // Wraps round: with 3 frames, index 2 goes to 0.
    FFrameIndex = FFrameIndex + 1 >= FImage->FrameCount() ? 0 : FFrameIndex + 1;
    FPaintingFrame = true;
  }
  // The lock is not held across the hand-over of the asynchronous mode: the
  // user-interface thread may be waiting for it in a paint meanwhile.
  auto finish = [this] {
    std::lock_guard<TCriticalSection> guard(GuardLock());
    FPaintingFrame = false;
    FTimer->SetInterval(static_cast<unsigned>(FrameDisplayTime(FFrameIndex)));
  };
  try {
    if (onUserInterface)
      FireFrameChanged();
    else if (OnFrameChanged)
      TThread::Synchronize(nullptr, [this] { FireFrameChanged(); });
    RedrawNow();
  } catch (...) {
    finish();
    throw;
  }
  finish();
  // Without looping, the stop comes when the index wraps to 0, leaving frame 0 on screen;
  // SetAnimate touches the timer and the window, so off the user-interface thread it is marshalled
  // there.
  if (!FLoop && FFrameIndex == 0) {
    if (onUserInterface)
      SetAnimate(false);
    else
      TThread::Synchronize(nullptr, [this] { SetAnimate(false); });
  }
}

void TGIFAnimator::RedrawNow()
{
  if (IsMainThread()) {
    // Update paints at once, through DrawImage.
    Invalidate();
    Update();
    return;
  }
  // Off the user-interface thread the frame is composed here, where the work
  // is, and the window system paints the finished bitmap when it next can.
  std::lock_guard<TCriticalSection> guard(GuardLock());
  // The part of the screen is the one the last paint showed; before any
  // paint there is nothing to prepare.
  if (!FComposedArea.IsEmpty()) {
    TColor key = clNone;
    // Composed for the area the last paint used, so DrawImage's next ComposeFrame finds the same
    // area and index and only draws the cached bitmap; ComposeFrame takes the lock already held
    // here again.
    ComposeFrame(FFrameIndex, key, FComposedArea);
  }
  Invalidate();
}

// ---------------------------------------------------------------------------
// Drawing

void TGIFAnimator::DrawImage(TCanvas& canvas)
{
  std::lock_guard<TCriticalSection> guard(GuardLock());
  // The parent shows through a transparent image and fills an empty control.
  if (FImage->Transparent() || FImage->Empty())
    PaintParentBackground(canvas);
  if (FImage->Empty() || FImage->LogicalWidth() < 1 || FImage->LogicalHeight() < 1)
    return;
  const int width = FImage->LogicalWidth();
  const int height = FImage->LogicalHeight();
  const TRect client = ClientRect();
  // Centred example: client 200 x 100, screen 80 x 40 gives Bounds(60, 30, 80, 40); stretched, the
  // whole client.
  TRect target;
  if (FStretch)
    target = client;
  else if (FCenter)
    target = Bounds((client.Width() - width) / 2, (client.Height() - height) / 2, width, height);
  else
    target = Bounds(0, 0, width, height);
  // Unstretched, only the part of the logical screen that falls on the
  // canvas is composed: a screen that declares 65535 x 65535 pixels costs
  // what the window shows of it.
  const TRect screen = Bounds(0, 0, width, height);
  // Example with that target and clip (0, 0, 100, 50): the overlap is (60, 30, 100, 50), which
  // moved by -60, -30 is screen part (0, 0, 40, 20). Stretched, the whole screen is composed and
  // scaled to the client.
  const TRect area = FStretch ? screen
                              : IntersectRect(IntersectRect(canvas.ClipRect(), target), client)
                                    .Offset(-target.Left, -target.Top);
  if (area.IsEmpty())
    return;
  TColor key = clNone;
  const TBitmap* composed = ComposeFrame(FFrameIndex, key, area);
  if (composed == nullptr)
    return;
  // Back in control coordinates, then moved by the canvas origin for the device.
  const TRect drawn = FStretch ? target : area.Offset(target.Left, target.Top);
  const TPoint origin = canvas.Origin();
  // The key is left out only when it exists and Transparent is on.
  StretchDrawKeyed(canvas.Target(), drawn.Offset(origin.X, origin.Y), *composed,
                   key != clNone && FTransparent ? key : clNone);
}

void TGIFAnimator::ForgetComposition()
{
  // Index -1 with no bitmap makes the next ComposeFrame build from scratch.
  FComposedIndex = -1;
  FComposedBitmap.reset();
  FComposedArea = TRect{};
  FComposedKey = clNone;
  FComposedFill = clNone;
}

void TGIFAnimator::DrawComposedFrame(int index)
{
  const TGIFFrame& frame = FImage->Frame(index);
  try {
    // Screen to bitmap coordinates: a frame at (100, 50) in a composed area starting at (60, 30)
    // lands at (40, 20).
    const TRect place = frame.BoundsRect().Offset(-FComposedArea.Left, -FComposedArea.Top);
    // A frame wholly outside the composed part is not even decoded.
    if (IntersectRect(place, FComposedBitmap->BoundsRect()).IsEmpty())
      return;
    const TBitmap& picture = frame.DecodedBitmap();
    // Frames are drawn at their own size; without a key colour that is a
    // copy of whole rows.
    if (frame.KeyColor() == clNone && picture.Width() == frame.Width() && picture.Height() == frame.Height()) {
      // Only without a key and at unchanged size; otherwise StretchDrawKeyed scales the picture to
      // place and leaves out the key.
      FComposedBitmap->CopyRect(place.Left, place.Top, picture, picture.BoundsRect());
      return;
    }
    StretchDrawKeyed(*FComposedBitmap, place, picture, frame.KeyColor());
  } catch (const Exception&) {
    // A frame that cannot be decoded (no colour table, too large) is left
    // out; the others still play.
  }
}

const TBitmap* TGIFAnimator::ComposeFrame(int target, TColor& key)
{
  return ComposeFrame(target, key, Bounds(0, 0, FImage->LogicalWidth(), FImage->LogicalHeight()));
}

const TBitmap* TGIFAnimator::ComposeFrame(int target, TColor& key, const TRect& wanted)
{
  // Also entered from RedrawNow, which already holds this lock.
  std::lock_guard<TCriticalSection> guard(GuardLock());
  const int count = FImage->FrameCount();
  const int width = FImage->LogicalWidth();
  const int height = FImage->LogicalHeight();
  const TRect area = IntersectRect(wanted, Bounds(0, 0, width, height));
  if (count == 0 || area.IsEmpty()) {
    key = clNone;
    return nullptr;
  }
  // Out-of-range targets are pulled in: target 7 of 5 frames composes frame 4.
  target = std::clamp(target, 0, count - 1);

  // Another part of the screen starts afresh.
  if (FComposedBitmap && FComposedArea != area) {
    FComposedBitmap.reset();
    FComposedIndex = -1;
  }

  // The same frame again (a repaint) is the cached bitmap as it is.
  if (FComposedBitmap && FComposedIndex == target) {
    key = FComposedKey;
    return FComposedBitmap.get();
  }

  // Stepping to the next frame draws on top of the cache; a previous disposal 2 first restores its
  // rectangle to the start colour, while disposal 0 or 1 leaves it drawn.
  if (FComposedBitmap && FComposedIndex >= 0 && target == FComposedIndex + 1 &&
      FImage->Frame(FComposedIndex).Disposal() != DisposePrevious) {
    const TGIFFrame& previous = FImage->Frame(FComposedIndex);
    if (previous.Disposal() == DisposeBackground)
      FComposedBitmap->FillRect(previous.BoundsRect().Offset(-area.Left, -area.Top), FComposedFill);
    DrawComposedFrame(target);
    FComposedIndex = target;
    key = FComposedKey;
    return FComposedBitmap.get();
  }

  // Raises before allocation when the part is too large.
  CheckImageControlBitmap(area.Width(), area.Height());
  auto bitmap = std::make_unique<TBitmap>(area.Width(), area.Height());
  // Key and start colour come from the image's active frame, not from target.
  const int active = std::clamp(FImage->ActiveFrame(), 0, count - 1);
  TColor fill;
  key = clNone;
  if (FImage->Frame(active).KeyColor() != clNone) {
    // A 24-bit display shows every colour as it is.
    key = ColorToRGB(FImage->Frame(active).KeyColor());
    fill = key;
  } else if (FImage->ScreenBackground() != clNone && FImage->Transparent()) {
    fill = ColorToRGB(FImage->ScreenBackground());
  } else {
    fill = ColorToRGB(clWindow);
  }
  bitmap->Fill(fill);
  FComposedBitmap = std::move(bitmap);
  FComposedArea = area;
  FComposedFill = fill;
  FComposedKey = key;

  // Replay from the last full-screen frame that covers everything before it.
  int start = 0;
  // Searches back for a full-screen frame that hides all before it: one without key, or one before
  // target disposed to background. Example: frames 0..5, frame 3 full-screen without key, target
  // 5: start 3, frames 3 and 4 replayed, then 5.
  for (int i = target; i >= 1; --i) {
    const TGIFFrame& frame = FImage->Frame(i);
    const bool fullScreen = frame.Width() == width && frame.Height() == height;
    if (fullScreen && (frame.KeyColor() == clNone || (frame.Disposal() == DisposeBackground && i < target))) {
      start = i;
      break;
    }
  }
  for (int i = start; i < target; ++i) {
    const TGIFFrame& frame = FImage->Frame(i);
    // Disposal 0 or 1 stays drawn; a disposal 2 frame would be cleared before the next anyway, so
    // only its rectangle is filled (the start frame's already is); other disposals leave what was
    // before, so they are skipped.
    if (frame.Disposal() < DisposeBackground)
      DrawComposedFrame(i);
    else if (frame.Disposal() == DisposeBackground && i != start)
      FComposedBitmap->FillRect(frame.BoundsRect().Offset(-area.Left, -area.Top), fill);
  }
  // Target is drawn whatever its disposal, since disposal applies only after it shows.
  DrawComposedFrame(target);
  FComposedIndex = target;
  return FComposedBitmap.get();
}
