/*
 * Runs a skinned scroll bar. CalcRects turns the size, range, position and skin record into
 * rectangles for the track, the two arrow parts and the thumb. The mouse, keyboard, wheel and
 * timer handlers all change Position through SetPosition, which clamps it and fires OnChange.
 * Pressing an arrow or the track steps once at once and arms a window timer; its first tick only
 * shortens the interval, and each later tick repeats the step or page. Hover and pressed flags
 * live in FParts and are read by both painters, and DrawSkinLook falls back to DrawDefaultLook
 * when no usable skin record is present.
 */
#include "skinctrls/bsSkinScrollBar.h"

#include <algorithm>
#include <cmath>

#include "gfx/Canvas.h"
#include "skin/bsControlRecords.h"
#include "skin/bsSkinData.h"
#include "skin/bsUtils.h"
#include "wm/Window.h"

namespace {

// Timer id passed to SetTimer and matched in the WM_TIMER branch of WndProc. SetTimer with the
// same id on the same window replaces the running timer, and TimerTick relies on that to change
// the interval.
constexpr uintptr_t RepeatTimerId = 1;
// Delay in milliseconds before the first repeat tick; RepeatInterval is the spacing of the ticks
// after it.
constexpr UINT FirstRepeatDelay = 500;
constexpr UINT RepeatInterval = 50;
// Thumb length and arrow button length in pixels for the unskinned layout; the thumb length is
// also the minimum thumb length there.
constexpr int DefaultThumbLength = 16;
constexpr int DefaultButtonLength = 17;

constexpr TColor PressedFrame = 0x00800000;
constexpr TColor PressedFill = 0x00B59385;
constexpr TColor HotFill = 0x00D2BDB6;

// Rounding to the nearest integer, halves to even.
int Round(double value)
{
  return static_cast<int>(std::nearbyint(value));
}

// Returns fallback when r is a null rect, otherwise r; both are references into the caller's data.
const TRect& OrElse(const TRect& r, const TRect& fallback)
{
  return IsNullRect(r) ? fallback : r;
}

}  // namespace

TbsSkinScrollBar::TbsSkinScrollBar(TComponent* owner) : TbsSkinCustomControl(owner)
{
  // Starts as a horizontal bar, 19 pixels high and out of the tab order; SetCanFocused(true) puts
  // it back into the tab order.
  SetSkinDataName("hscrollbar");
  SetBounds(0, 0, 200, 19);
  SetDefaultHeight(19);
  SetTabStop(false);
}

TbsSkinScrollBar::~TbsSkinScrollBar()
{
  // A linked memo forgets the bar before the bar leaves its parent: the
  // parent's re-layout resizes the memo, which would otherwise update a bar
  // that is half gone.
  SendFreeNotifications();
  StopTimer();
}

const TbsDataSkinScrollBarControl* TbsSkinScrollBar::BarRecord() const
{
  return dynamic_cast<const TbsDataSkinScrollBarControl*>(SkinRecord());
}

void TbsSkinScrollBar::ReadSkinRecord()
{
  // The base reads the record first; when it is not a scroll bar record, the fields below keep
  // their previous values.
  TbsSkinCustomControl::ReadSkinRecord();
  const TbsDataSkinScrollBarControl* r = BarRecord();
  if (r == nullptr)
    return;
  FTrackArea = r->TrackArea;
  FUpButtonRect = r->UpButtonRect;
  FActiveUpButtonRect = r->ActiveUpButtonRect;
  // Pressed arrow looks fall back only to the hot look, while thumb and glyph looks chain pressed
  // to hot to normal, so an empty pressed rect in the skin still draws something.
  FDownUpButtonRect = OrElse(r->DownUpButtonRect, r->ActiveUpButtonRect);
  FDownButtonRect = r->DownButtonRect;
  FActiveDownButtonRect = r->ActiveDownButtonRect;
  FDownDownButtonRect = OrElse(r->DownDownButtonRect, r->ActiveDownButtonRect);
  FThumbRect = r->ThumbRect;
  FActiveThumbRect = OrElse(r->ActiveThumbRect, r->ThumbRect);
  FDownThumbRect = OrElse(r->DownThumbRect, FActiveThumbRect);
  FThumbOffset1 = r->ThumbOffset1;
  FThumbOffset2 = r->ThumbOffset2;
  FGlyphRect = r->GlyphRect;
  FActiveGlyphRect = OrElse(r->ActiveGlyphRect, r->GlyphRect);
  FDownGlyphRect = OrElse(r->DownGlyphRect, FActiveGlyphRect);
  FThumbTransparent = r->ThumbTransparent;
  FThumbTransparentColor = r->ThumbTransparentColor;
}

// ---------------------------------------------------------------------------
// Range and position

int TbsSkinScrollBar::Clamp(int value) const
{
  // Applies the lower bound first, then UpperBound, which is Max - PageSize + 1 when a page size
  // is set; for Min 0, Max 100 and PageSize 10, a value of 95 becomes 91.
  if (value < FMin)
    return FMin;
  return std::min(value, UpperBound());
}

void TbsSkinScrollBar::SetPosition(int value)
{
  const int clamped = Clamp(value);
  // Unchanged positions return early, so OnChange fires only on a real change, and a repeated step
  // at the limit does nothing.
  if (clamped == FPosition)
    return;
  FPosition = clamped;
  Invalidate();
  if (OnChange)
    OnChange(this);
}

void TbsSkinScrollBar::SetScrollRange(int min, int max, int pageSize, int position)
{
  FMin = min;
  FMax = max;
  FPageSize = pageSize;
  // Only the position is clamped here; the other values are stored as given and no OnChange fires.
  FPosition = Clamp(position);
  Invalidate();
}

void TbsSkinScrollBar::SetMin(int value)
{
  FMin = value;
  if (FPosition < FMin)
    FPosition = FMin;
  Invalidate();
}

void TbsSkinScrollBar::SetMax(int value)
{
  FMax = value;
  if (FPageSize != 0) {
    if (FMax - FMin < FPageSize + FPosition)
      FPosition = std::max(FMax - FMin - FPageSize + 1, FMin);
  } else if (FPosition > FMax) {
    FPosition = FMax;
  }
  Invalidate();
}

void TbsSkinScrollBar::SetPageSize(int value)
{
  if (FMax - FMin + 1 >= value + FPosition)
    FPageSize = value;
  Invalidate();
}

void TbsSkinScrollBar::SetSmallChange(int value)
{
  FSmallChange = value;
  Invalidate();
}

void TbsSkinScrollBar::SetLargeChange(int value)
{
  FLargeChange = value;
  Invalidate();
}

void TbsSkinScrollBar::SetKind(TScrollBarKind value)
{
  FKind = value;
  Invalidate();
}

void TbsSkinScrollBar::SetCanFocused(bool value)
{
  FCanFocused = value;
  SetTabStop(value);
}

void TbsSkinScrollBar::SetBoth(bool value)
{
  // An unchanged value returns early so the saved skin name is not overwritten with the both-name.
  if (value == FBoth)
    return;
  FBoth = value;
  if (value) {
    // Remembers the skin name in use so that turning Both off can restore it; if nothing was
    // saved, the name stays as it is.
    FReplacedSkinDataName = SkinDataName();
    SetSkinDataName(FBothSkinDataName);
  } else if (!FReplacedSkinDataName.empty()) {
    SetSkinDataName(FReplacedSkinDataName);
  }
  // Re-reads the record for the new name. A bar without a record only repaints, while a skinned
  // one goes through ApplySkin.
  ReadSkinRecord();
  if (FRecordIndex == -1)
    Invalidate();
  else
    ApplySkin();
}

void TbsSkinScrollBar::SetBothMarkerWidth(int value)
{
  if (value < 0)
    return;
  // The marker width is used only by the unskinned horizontal layout in CalcRects, so only an
  // unskinned bar repaints here.
  FBothMarkerWidth = value;
  if (FRecordIndex == -1)
    Invalidate();
}

void TbsSkinScrollBar::ComputeSkinSize(int& width, int& height)
{
  TbsSkinCustomControl::ComputeSkinSize(width, height);
  // Each skin size computation is followed by CalcRects, so the part rectangles follow the size
  // just computed.
  CalcRects();
}

// ---------------------------------------------------------------------------
// Geometry

void TbsSkinScrollBar::CalcRects()
{
  const int W = Width(), H = Height();
  // The skin layout is used only with a record index, a scroll bar record and a non-negative
  // resize mode; otherwise fixed default boxes are laid out.
  const bool skinned = FRecordIndex != -1 && BarRecord() != nullptr && FGeometry.SkinResizeMode >= 0;
  TRect up, down;
  int thumbAcross = 0;  // the thumb's size across the track; 0: the track's
  int minLength = DefaultThumbLength;
  int fixedLength = DefaultThumbLength;
  if (!skinned) {
    if (Horizontal()) {
      // With Both, the right-hand BothMarkerWidth pixels are left out of the layout. A default
      // 200x19 bar gets down {1,1,17,18}, up {183,1,199,18} and track {17,1,183,18}.
      const int w = FBoth ? W - FBothMarkerWidth : W;
      down = {1, 1, DefaultButtonLength, H - 1};
      up = {w - DefaultButtonLength, 1, w - 1, H - 1};
      FTrack = {DefaultButtonLength, 1, w - DefaultButtonLength, H - 1};
    } else {
      down = {1, 1, W - 1, DefaultButtonLength};
      up = {1, H - DefaultButtonLength, W - 1, H - 1};
      FTrack = {1, DefaultButtonLength, W - 1, H - DefaultButtonLength};
    }
  } else {
    // dW and dH are how much larger the control is than the skin image; the track's far edge moves
    // by that amount.
    const int dW = W - RectWidth(FGeometry.SkinRect);
    const int dH = H - RectHeight(FGeometry.SkinRect);
    // A button that starts at or past the stretch point lies in the part of
    // the image that moves with the far end, so it moves too.
    FTrack = FTrackArea;
    up = FUpButtonRect;
    down = FDownButtonRect;
    if (Horizontal()) {
      FTrack.Right += dW;
      if (up.Left >= FGeometry.RightTopPoint.X)
        up = up.Offset(dW, 0);
      if (down.Left >= FGeometry.RightTopPoint.X)
        down = down.Offset(dW, 0);
      thumbAcross = RectHeight(FThumbRect);
      fixedLength = minLength = RectWidth(FThumbRect);
    } else {
      FTrack.Bottom += dH;
      if (up.Top >= FGeometry.LeftBottomPoint.Y)
        up = up.Offset(0, dH);
      if (down.Top >= FGeometry.LeftBottomPoint.Y)
        down = down.Offset(0, dH);
      thumbAcross = RectWidth(FThumbRect);
      fixedLength = minLength = RectHeight(FThumbRect);
    }
  }
  FParts[UpPart].Rect = up;
  FParts[DownPart].Rect = down;

  const int start = Horizontal() ? FTrack.Left : FTrack.Top;
  const int end = Horizontal() ? FTrack.Right : FTrack.Bottom;
  const int length = end - start;
  // Without a page size, the thumb has the fixed length and its offset is (Position - Min) / (Max
  // - Min) of the travel.
  int half = fixedLength / 2;
  double fraction = FMax == FMin ? 0.0 : static_cast<double>(FPosition - FMin) / (FMax - FMin);
  if (FPageSize != 0) {
    const int range = FMax - FMin + 1;
    // With a page size, the thumb length is the track length scaled by PageSize over the range, at
    // least minLength, and the fraction uses the highest reachable position. For a track of 166
    // and range 0..100 with page 10, t = Round(166*10/101) = 16, and Position 91 gives fraction 1.
    int t = range != 0 ? Round(static_cast<double>(length) * FPageSize / range) : 0;
    t = std::max(t, minLength);
    half = t / 2;
    const int divisor = FMax - FPageSize + 1 - FMin;
    // When the page covers the whole range the divisor is zero or less, so the fraction is set
    // directly instead of dividing.
    fraction = divisor > 0 ? static_cast<double>(FPosition - FMin) / divisor : (Horizontal() ? 1.0 : 0.0);
  }
  // The thumb's centre travels from start + half to end - half, which keeps the thumb inside the
  // track. In the 200x19 example with Position 50 of 0..100: half is 8, the travel is 25..175, the
  // offset is Round(0.5*150) = 75, and the thumb is {92,1,108,18}.
  FTrackStart = start + half;
  FTrackEnd = end - half;
  FThumbOffset = Round(fraction * (FTrackEnd - FTrackStart));
  const int from = start + FThumbOffset;
  if (Horizontal()) {
    int top = FTrack.Top, bottom = FTrack.Bottom;
    // A skinned thumb keeps its image thickness and is centred across the track; the unskinned
    // thumb fills the track's thickness.
    if (thumbAcross > 0) {
      top = FTrack.Top + FTrack.Height() / 2 - thumbAcross / 2;
      bottom = top + thumbAcross;
    }
    FParts[ThumbPart].Rect = {from, top, from + 2 * half, bottom};
  } else {
    int left = FTrack.Left, right = FTrack.Right;
    if (thumbAcross > 0) {
      left = FTrack.Left + FTrack.Width() / 2 - thumbAcross / 2;
      right = left + thumbAcross;
    }
    FParts[ThumbPart].Rect = {left, from, right, from + 2 * half};
  }
}

// Reverses the thumb placement done in CalcRects. The offset is the thumb's distance from the
// track start; it is divided by the travel, clamped to 0..1 and scaled over the span of positions.
// A travel of 150, an offset of 75 and a span of 100 give Min + 50.
int TbsSkinScrollBar::PositionFromOffset(int offset)
{
  int s = FTrackStart, e = FTrackEnd;
  int span = FMax - FMin;
  if (FPageSize != 0) {
    // With a page size, the travel is rebuilt from the current thumb rect, and the span ends at
    // Max - PageSize + 1.
    const TRect& thumb = FParts[ThumbPart].Rect;
    const int half = (Horizontal() ? thumb.Width() : thumb.Height()) / 2;
    const int start = Horizontal() ? FTrack.Left : FTrack.Top;
    const int end = Horizontal() ? FTrack.Right : FTrack.Bottom;
    s = start + half;
    e = end - half;
    span = FMax - FMin - FPageSize + 1;
  }
  double d = e - s > 0 ? static_cast<double>(offset) / (e - s) : 0.0;
  d = std::clamp(d, 0.0, 1.0);
  return FMin + Round(span * d);
}

int TbsSkinScrollBar::PartAt(TPoint p) const
{
  // The thumb is tested first and only while the bar is enabled, so a disabled bar never reports
  // the thumb as hit.
  for (int part : {ThumbPart, UpPart, DownPart})
    if ((part != ThumbPart || Enabled()) && FParts[part].Rect.Contains(p))
      return part;
  return -1;
}

bool TbsSkinScrollBar::BeforeThumb(TPoint p) const
{
  const TRect& thumb = FParts[ThumbPart].Rect;
  // A point inside the thumb is neither before nor after it, which is what ends paging in
  // TimerTick.
  return Horizontal() ? p.X < thumb.Left : p.Y < thumb.Top;
}

bool TbsSkinScrollBar::AfterThumb(TPoint p) const
{
  const TRect& thumb = FParts[ThumbPart].Rect;
  return Horizontal() ? p.X >= thumb.Right : p.Y >= thumb.Bottom;
}

// ---------------------------------------------------------------------------
// Steps and the repeat timer

void TbsSkinScrollBar::StepUp()
{
  // A handler for the button replaces the default step entirely, so Position moves only if the
  // handler moves it.
  if (OnUpButtonClick)
    OnUpButtonClick(this);
  else
    SetPosition(FPosition + FSmallChange);
}

void TbsSkinScrollBar::StepDown()
{
  if (OnDownButtonClick)
    OnDownButtonClick(this);
  else
    SetPosition(FPosition - FSmallChange);
}

void TbsSkinScrollBar::StartTimer(UINT interval)
{
  // Without a window handle no timer is set, and FTimerRunning stays false so StopTimer skips
  // KillTimer.
  if (!HandleAllocated())
    return;
  FTimerRunning = true;
  SetTimer(Handle(), RepeatTimerId, interval);
}

void TbsSkinScrollBar::StopTimer()
{
  if (!FTimerRunning)
    return;
  FTimerRunning = false;
  if (HandleAllocated())
    KillTimer(Handle(), RepeatTimerId);
}

void TbsSkinScrollBar::TimerTick()
{
  // The first tick arrives after FirstRepeatDelay and only re-arms the same timer at
  // RepeatInterval, so the first repeated step comes RepeatInterval later.
  if (FFirstTick) {
    FFirstTick = false;
    StartTimer(RepeatInterval);
    return;
  }
  // Modes are set by MouseDown: 1 steps down, 2 steps up, 3 pages toward Min and 4 pages toward
  // Max; any other mode stops the timer.
  switch (FRepeatMode) {
  case 1:
    StepDown();
    break;
  case 2:
    StepUp();
    break;
  case 3:
  case 4: {
    // The thumb has moved since the last layout, so the hover part and the rectangles are
    // refreshed before testing where the pointer lies.
    SetHoverPart(PartAt(FLastPointer));
    CalcRects();
    const bool pageUp = FRepeatMode == 3;
    // Paging continues only while the pointer is still beyond the thumb; once the thumb reaches
    // the pointer, the timer stops.
    if (pageUp ? BeforeThumb(FLastPointer) : AfterThumb(FLastPointer)) {
      SetPosition(FPosition + (pageUp ? -FLargeChange : FLargeChange));
      if (pageUp ? static_cast<bool>(OnPageUp) : static_cast<bool>(OnPageDown))
        (pageUp ? OnPageUp : OnPageDown)(this);
    } else {
      StopTimer();
    }
    break;
  }
  default:
    StopTimer();
    break;
  }
}

// ---------------------------------------------------------------------------
// Hover and pressing

void TbsSkinScrollBar::SetHoverPart(int part)
{
  // While a part is held, only that part can become hot; any other part counts as none.
  if (FPressedPart != -1 && part != FPressedPart)
    part = -1;
  if (part == FHoverPart)
    return;
  const int old = FHoverPart;
  FHoverPart = part;
  if (old != -1) {
    FParts[old].MouseIn = false;
    Invalidate();
    // Moving off a held arrow pauses its repeat, and moving back onto it restarts the repeat at
    // the short interval.
    if (old == FPressedPart && old != ThumbPart)
      StopTimer();
  }
  if (part != -1) {
    FParts[part].MouseIn = true;
    Invalidate();
    if (part == FPressedPart && part != ThumbPart)
      StartTimer(RepeatInterval);
  }
}

void TbsSkinScrollBar::ShowPartStates(int hotPart, int pressedPart)
{
  // Only the flags change here, with no repaint and no timer change.
  for (int part : {ThumbPart, UpPart, DownPart}) {
    FParts[part].MouseIn = part == hotPart;
    FParts[part].Down = part == pressedPart;
  }
  FHoverPart = hotPart;
  FPressedPart = pressedPart;
}

void TbsSkinScrollBar::ReleasePart(int part)
{
  FParts[part].Down = false;
  // The part stays hot if the pointer is still on it.
  if (part != FHoverPart)
    FParts[part].MouseIn = false;
  Invalidate();
  // Releasing the thumb ends dragging; releasing an arrow stops its repeat timer.
  if (part == ThumbPart)
    FDragging = false;
  else
    StopTimer();
}

void TbsSkinScrollBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
  if (button == TMouseButton::Left) {
    // A focusable bar must hold focus before a press counts. If focus cannot be taken, the press
    // is dropped, base handler included.
    if (FCanFocused && !HasFocus()) {
      if (CanFocus())
        SetFocus();
      if (!HasFocus())
        return;
    }
    const TPoint p{x, y};
    FMouseHeld = true;
    FPointerOutside = false;
    FLastPointer = p;
    // The rectangles are recomputed so the hit test uses the current layout, and the repeat mode
    // and first-tick flag are reset for this press.
    CalcRects();
    FRepeatMode = 0;
    FFirstTick = true;
    const int part = PartAt(p);
    if (part != -1) {
      FPressedPart = part;
      FParts[part].Down = true;
      Invalidate();
      if (part == UpPart) {
        // An arrow steps once straight away, then repeats after FirstRepeatDelay.
        StepUp();
        FRepeatMode = 2;
        StartTimer(FirstRepeatDelay);
      } else if (part == DownPart) {
        StepDown();
        FRepeatMode = 1;
        StartTimer(FirstRepeatDelay);
      } else {
        // Keeps the pointer coordinate and the thumb offset at the press, so MouseMove can move
        // the thumb by the pointer's travel.
        FDragStart = Along(p);
        FDragThumbOffset = FThumbOffset;
        FDragging = true;
      }
    } else if (FTrack.Contains(p)) {
      // A click on the track outside the thumb pages toward the click: before the thumb lowers
      // Position by LargeChange, otherwise raises it. The page event fires after the change.
      if (BeforeThumb(p)) {
        SetPosition(FPosition - FLargeChange);
        FRepeatMode = 3;
        StartTimer(FirstRepeatDelay);
        if (OnPageUp)
          OnPageUp(this);
      } else {
        SetPosition(FPosition + FLargeChange);
        FRepeatMode = 4;
        StartTimer(FirstRepeatDelay);
        if (OnPageDown)
          OnPageDown(this);
      }
    }
  }
  TbsSkinCustomControl::MouseDown(button, shift, x, y);
  FClicking = false;
}

void TbsSkinScrollBar::MouseMove(TShiftState shift, int x, int y)
{
  const TPoint p{x, y};
  FLastPointer = p;
  const bool outside = !ClientRect().Contains(p);
  if (FMouseHeld && outside && !FPointerOutside) {
    // The window system reports no leave while the bar holds the mouse.
    FPointerOutside = true;
    PointerLeft();
  } else if (!outside) {
    FPointerOutside = false;
  }
  // Outside the client area nothing is hot, but a drag keeps following the pointer.
  SetHoverPart(outside ? -1 : PartAt(p));
  if (FDragging) {
    // The new offset is the thumb offset at press plus the pointer's travel along the bar; a press
    // at 100 with offset 75 and a pointer now at 130 gives offset 105.
    const int offset = Along(p) - FDragStart + FDragThumbOffset;
    SetPosition(PositionFromOffset(offset));
  }
  TbsSkinCustomControl::MouseMove(shift, x, y);
}

void TbsSkinScrollBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
  if (button == TMouseButton::Left && FMouseHeld) {
    FMouseHeld = false;
    // Paging timers are stopped here; an arrow's timer is stopped by ReleasePart.
    if (FRepeatMode == 3 || FRepeatMode == 4)
      StopTimer();
    const int released = FPressedPart;
    if (released != -1) {
      ReleasePart(released);
      // OnLastChange fires only at the end of a thumb drag.
      if (released == ThumbPart && OnLastChange)
        OnLastChange(this);
    }
    FPressedPart = -1;
    FRepeatMode = 0;
  }
  TbsSkinCustomControl::MouseUp(button, shift, x, y);
}

void TbsSkinScrollBar::PointerLeft()
{
  // Hover is kept while a part is held or the thumb is dragged, so the pressed look stays.
  if (FHoverPart != -1 && FPressedPart == -1 && !FDragging) {
    FParts[FHoverPart].MouseIn = false;
    FHoverPart = -1;
    Invalidate();
  }
  // Paging stops when the held pointer leaves; arrow repeat is paused through SetHoverPart
  // instead.
  if (FMouseHeld && (FRepeatMode == 3 || FRepeatMode == 4))
    StopTimer();
}

void TbsSkinScrollBar::MouseLeave()
{
  PointerLeft();
  TbsSkinCustomControl::MouseLeave();
}

// ---------------------------------------------------------------------------
// Keyboard, focus, messages

bool TbsSkinScrollBar::HasFocus() const
{
  return HandleAllocated() && Focused();
}

bool TbsSkinScrollBar::WantsKey(uint16_t key) const
{
  // Arrow keys are claimed only for a focusable bar, matching the keys DoKeyDown handles.
  return FCanFocused && (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN);
}

bool TbsSkinScrollBar::DoKeyDown(uint16_t& key, TShiftState shift)
{
  // The base gets the key first. Left and up then lower Position by SmallChange; right and down
  // raise it.
  if (TbsSkinCustomControl::DoKeyDown(key, shift))
    return true;
  if (!FCanFocused)
    return false;
  if (key == VK_LEFT || key == VK_UP) {
    SetPosition(FPosition - FSmallChange);
    return true;
  }
  if (key == VK_RIGHT || key == VK_DOWN) {
    SetPosition(FPosition + FSmallChange);
    return true;
  }
  return false;
}

void TbsSkinScrollBar::DoEnter()
{
  // A focused bar draws its thumb pressed in both painters, so gaining or losing focus needs a
  // repaint.
  if (FCanFocused)
    Invalidate();
  TbsSkinCustomControl::DoEnter();
}

void TbsSkinScrollBar::DoExit()
{
  if (FCanFocused)
    Invalidate();
  TbsSkinCustomControl::DoExit();
}

void TbsSkinScrollBar::EnabledChanged()
{
  Invalidate();
  TbsSkinCustomControl::EnabledChanged();
}

void TbsSkinScrollBar::WndProc(TMessage& message)
{
  switch (message.Msg) {
  case WM_TIMER:
    if (message.WParam == RepeatTimerId) {
      TimerTick();
      // Ticks of this bar's timer are consumed here and do not reach the base.
      return;
    }
    break;
  case WM_MOUSEWHEEL:
    if (FCanFocused && HasFocus()) {
      // The wheel delta is the signed high word of WParam. A positive delta lowers Position by
      // SmallChange and a negative one raises it, one step per message whatever the delta's size.
      const int delta = static_cast<int16_t>(HIWORD(message.WParam));
      SetPosition(FPosition + (delta > 0 ? -FSmallChange : FSmallChange));
      return;
    }
    break;
  default:
    break;
  }
  TbsSkinCustomControl::WndProc(message);
}

void TbsSkinScrollBar::EraseBackground(TCanvas& canvas)
{
  // Skipped while a paint is being requested and for an empty size; otherwise the whole bar is
  // painted into an off-screen bitmap and copied in one draw.
  if (InPaintRequest() || Width() <= 0 || Height() <= 0)
    return;
  TBitmap bitmap(Width(), Height());
  PaintImage(bitmap);
  canvas.Draw(0, 0, bitmap);
}

// ---------------------------------------------------------------------------
// Drawing

void TbsSkinScrollBar::DrawDefaultLook(TBitmap& bitmap)
{
  CalcRects();
  TCanvas canvas(bitmap);
  canvas.Brush().Color = clBtnFace;
  canvas.FillRect({0, 0, Width(), Height()});
  const bool focused = HasFocus();
  const auto box = [&](int part, int arrow) {
    const TPart& p = FParts[part];
    TColor frame = clBtnShadow, fill = clBtnFace;
    // The thumb looks pressed while held or while the bar has focus. An arrow looks pressed only
    // while held with the pointer on it, and hot while hovered.
    if ((p.Down && p.MouseIn) || (part == ThumbPart && (p.Down || focused))) {
      frame = PressedFrame;
      fill = PressedFill;
    } else if (p.MouseIn) {
      frame = PressedFrame;
      fill = HotFill;
    }
    canvas.Brush().Color = fill;
    canvas.FillRect(p.Rect);
    canvas.Brush().Color = frame;
    canvas.FrameRect(p.Rect);
    if (arrow != 0)
      DrawArrow(canvas, p.Rect, clBlack, arrow);
  };
  // A disabled bar shows no thumb.
  if (Enabled())
    box(ThumbPart, 0);
  // Horizontally the up button's arrow points right and the down button's points left; vertically
  // they point down and up.
  box(UpPart, Horizontal() ? adRight : adDown);
  box(DownPart, Horizontal() ? adLeft : adUp);
}

void TbsSkinScrollBar::DrawSkinLook(TBitmap& bitmap)
{
  // Without a picture, a valid resize mode or a scroll bar record, the unskinned look is drawn.
  if (FGeometry.SkinPicture == nullptr || FGeometry.SkinResizeMode < 0 || BarRecord() == nullptr) {
    DrawDefaultLook(bitmap);
    return;
  }
  const TBitmap& picture = *FGeometry.SkinPicture;
  int width = Width(), height = Height();
  ComputeSkinSize(width, height);  // sizes the geometry and recomputes the parts
  ComposeSkinImage(bitmap, picture, FGeometry.SkinRect);
  TCanvas canvas(bitmap);
  // The composed skin image already shows the arrows' normal look. Only the hot or pressed image
  // is copied over an arrow, and an empty source rect leaves the normal look.
  const auto arrow = [&](int part, const TRect& downRect, const TRect& activeRect) {
    const TPart& p = FParts[part];
    const TRect* source = nullptr;
    if (p.Down && p.MouseIn)
      source = &downRect;
    else if (p.MouseIn)
      source = &activeRect;
    if (source != nullptr && !IsNullRect(*source))
      canvas.CopyRect(p.Rect, picture, *source);
  };
  arrow(UpPart, FDownUpButtonRect, FActiveUpButtonRect);
  arrow(DownPart, FDownDownButtonRect, FActiveDownButtonRect);
  if (!Enabled())
    return;
  const TPart& thumb = FParts[ThumbPart];
  // As in the default look, a press or focus selects the pressed thumb image, and hover selects
  // the hot one.
  const bool pressed = thumb.Down || HasFocus();
  const TRect& source = pressed ? FDownThumbRect : thumb.MouseIn ? FActiveThumbRect : FThumbRect;
  const TRect& glyph = pressed ? FDownGlyphRect : thumb.MouseIn ? FActiveGlyphRect : FGlyphRect;
  if (IsNullRect(source) || IsNullRect(thumb.Rect))
    return;
  TBitmap image;
  // With a page size, the thumb image is stretched to the thumb's length by three slices split at
  // FThumbOffset1 and FThumbOffset2; without one, it is copied at its natural size.
  if (FPageSize != 0) {
    if (Horizontal())
      BuildHorzThreeSliceImage(image, FThumbOffset1, FThumbOffset2, thumb.Rect.Width(), picture, source);
    else
      BuildVertThreeSliceImage(image, FThumbOffset1, FThumbOffset2, thumb.Rect.Height(), picture, source);
  } else {
    image.SetSize(RectWidth(source), RectHeight(source));
    TCanvas copy(image);
    copy.CopyRect({0, 0, RectWidth(source), RectHeight(source)}, picture, source);
  }
  if (!IsNullRect(glyph)) {
    TCanvas onThumb(image);
    // The glyph is centred on the thumb image: a 16x17 image and an 8x7 glyph place it at (4,5).
    onThumb.CopyRect(TRect{0, 0, RectWidth(glyph), RectHeight(glyph)}.Offset(
                         image.Width() / 2 - RectWidth(glyph) / 2, image.Height() / 2 - RectHeight(glyph) / 2),
                     picture, glyph);
  }
  // With ThumbTransparent, pixels of FThumbTransparentColor are left out so the track shows
  // through.
  if (FThumbTransparent)
    canvas.DrawTransparent(thumb.Rect.Left, thumb.Rect.Top, image, image.BoundsRect(), FThumbTransparentColor);
  else
    canvas.Draw(thumb.Rect.Left, thumb.Rect.Top, image);
}
