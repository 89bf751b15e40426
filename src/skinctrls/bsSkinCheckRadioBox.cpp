/*
 * Draws and drives a skinned check box or radio button. ReadSkinRecord copies fonts and image
 * rectangles from the skin record, and ComputeSkinSize lays them out for the control's real width.
 * Mouse, Space and accelerator input set FIsHot and call Toggle, which goes through SetChecked to
 * uncheck the group's other boxes and fire OnClick. Refresh starts a timer that WndProc routes to
 * MorphTick, which steps FMorph between the normal and active look and repaints until it settles.
 * DrawSkinLook picks the flat look, the skinned body (blended while a morph runs) or
 * DrawDefaultLook.
 */
#include "skinctrls/bsSkinCheckRadioBox.h"

#include "gfx/Canvas.h"
#include "skin/bsControlRecords.h"
#include "skin/bsSkinData.h"
#include "skin/bsUtils.h"
#include "vcl/StdCtrls.h"
#include "wm/Window.h"

namespace {

// Timer id used by SetTimer and KillTimer, and matched in WndProc's WM_TIMER case, so timers with
// other ids pass on to the base.
constexpr uintptr_t MorphTimerId = 2;
constexpr TColor HotOutline = 0x00800000;

// Returns one of its own arguments by reference, so both must outlive the result; the callers copy
// it into a field at once.
const TRect& OrElse(const TRect& r, const TRect& fallback)
{
  return IsNullRect(r) ? fallback : r;
}

// A dotted frame around r, as keyboard focus is shown.
void DrawFocusFrame(TCanvas& canvas, const TRect& r, TColor color)
{
  // Save and Restore keep the caller's pen and brush settings unchanged once the dotted frame is
  // drawn.
  canvas.Save();
  canvas.Pen().Style = TPenStyle::psDot;
  canvas.Pen().Color = color;
  canvas.Brush().Style = TBrushStyle::bsClear;
  canvas.Rectangle(r);
  canvas.Restore();
}

}  // namespace

TbsSkinCheckRadioBox::TbsSkinCheckRadioBox(TComponent* owner) : TbsSkinCustomControl(owner)
{
  SetSkinDataName("checkbox");
  SetBounds(0, 0, 150, 25);
  // Tab stop starts off even though FCanFocused defaults to true; only SetCanFocused ties the two
  // together.
  SetTabStop(false);
}

TbsSkinCheckRadioBox::~TbsSkinCheckRadioBox()
{
  StopMorph();
}

const TbsDataSkinCheckRadioControl* TbsSkinCheckRadioBox::CheckRecord() const
{
  // Null when the current record is of another kind; ReadSkinRecord then keeps its defaults.
  return dynamic_cast<const TbsDataSkinCheckRadioControl*>(SkinRecord());
}

void TbsSkinCheckRadioBox::ReadSkinRecord()
{
  // The base reads first so that FGeometry is filled before the flat branch below clears its mask.
  TbsSkinCustomControl::ReadSkinRecord();
  const TbsDataSkinCheckRadioControl* r = CheckRecord();
  if (r != nullptr) {
    FFontName = r->FontName;
    FFontStyle = r->FontStyle;
    FFontHeight = r->FontHeight;
    FFontColor = r->FontColor;
    FActiveFontColor = r->ActiveFontColor;
    FUnEnabledFontColor = r->UnEnabledFontColor;
    FFrameFontColor = r->FrameFontColor;
    // Skins that leave the active or disabled rectangles empty reuse the normal images, so
    // CheckImage always has a rectangle to return.
    FActiveSkinRect = OrElse(r->ActiveSkinRect, r->SkinRect);
    FCheckImageArea = r->CheckImageArea;
    FTextArea = r->TextArea;
    FCheckImageRect = r->CheckImageRect;
    FUnCheckImageRect = r->UnCheckImageRect;
    FActiveCheckImageRect = OrElse(r->ActiveCheckImageRect, r->CheckImageRect);
    FActiveUnCheckImageRect = OrElse(r->ActiveUnCheckImageRect, r->UnCheckImageRect);
    FUnEnabledCheckImageRect = OrElse(r->UnEnabledCheckImageRect, r->CheckImageRect);
    FUnEnabledUnCheckImageRect = OrElse(r->UnEnabledUnCheckImageRect, r->UnCheckImageRect);
    FMorphing = r->Morphing;
    FMorphKind = r->MorphKind;
  }
  // This runs after the copy, so a flat box ignores a record that asks for morphing.
  if (FFlat) {
    // A flat box neither fades nor takes a shape.
    FMorphing = false;
    FGeometry.SkinMask = nullptr;
  }
}

// ---------------------------------------------------------------------------
// Properties

void TbsSkinCheckRadioBox::SetRadio(bool value)
{
  FRadio = value;
  Invalidate();
}

void TbsSkinCheckRadioBox::SetChecked(bool value)
{
  // The value is stored before the siblings are unchecked. A sibling is only ever set to false, so
  // the group loop runs one level deep.
  FChecked = value;
  Invalidate();
  if (FChecked && FGroupIndex != 0 && Parent() != nullptr) {
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
      auto* other = dynamic_cast<TbsSkinCheckRadioBox*>(Parent()->Controls(i));
      if (other != nullptr && other != this && other->FGroupIndex == FGroupIndex && other->FChecked)
        other->SetChecked(false);
    }
  }
  // A radio box that its group unchecks fires no click, while a check box always fires one. The
  // class's own Click is empty, so the base Click is called by name.
  if (!FRadio || FChecked)
    TbsSkinCustomControl::Click();
}

void TbsSkinCheckRadioBox::SetFlat(bool value)
{
  FFlat = value;
  Invalidate();
}

void TbsSkinCheckRadioBox::SetCanFocused(bool value)
{
  FCanFocused = value;
  SetTabStop(value);
}

void TbsSkinCheckRadioBox::Toggle()
{
  // A radio box ignores a toggle while checked, so the user can never uncheck it directly; only a
  // group sibling can.
  if (!FRadio)
    SetChecked(!FChecked);
  else if (!FChecked)
    SetChecked(true);
}

void TbsSkinCheckRadioBox::ApplySkin()
{
  // The flat path skips the base ApplySkin, so the box keeps its size and region under the new
  // skin and only reloads its colours and images.
  if (FFlat) {
    ReadSkinRecord();
    Invalidate();
    return;
  }
  TbsSkinCustomControl::ApplySkin();
}

void TbsSkinCheckRadioBox::UpdateRegion()
{
  if (FFlat)
    return;
  TbsSkinCustomControl::UpdateRegion();
}

void TbsSkinCheckRadioBox::ComputeSkinSize(int& width, int& height)
{
  // A flat box returns width and height unchanged and leaves the layout rectangles as they were.
  if (FFlat)
    return;
  TbsSkinCustomControl::ComputeSkinSize(width, height);
  // dW is the growth over the skin image. For example, with a 100-wide skin rectangle and a
  // 150-wide control, dW is 50 and the text area's right edge moves 50 to the right.
  const int dW = width - RectWidth(FGeometry.SkinRect);
  FSizedTextArea = {FTextArea.Left, FTextArea.Top, FTextArea.Right + dW, FTextArea.Bottom};
  TRect area = FCheckImageArea;
  // The check image area moves with the right edge only when it lies right of the text area, that
  // is, when the check sits on the right.
  if (FTextArea.Right < FCheckImageArea.Right)
    area = area.Offset(dW, 0);
  const int w = RectWidth(FCheckImageRect);
  const int h = RectHeight(FCheckImageRect);
  // Centres the image in its area. With area.Left 2, an area 16 wide and an image 13 wide: left =
  // 2 + 8 - 6 = 4.
  const int left = area.Left + area.Width() / 2 - w / 2;
  const int top = area.Top + area.Height() / 2 - h / 2;
  FCheckImageBounds = {left, top, left + w, top + h};
}

// ---------------------------------------------------------------------------
// States

bool TbsSkinCheckRadioBox::HasFocus() const
{
  return HandleAllocated() && Focused();
}

bool TbsSkinCheckRadioBox::IsActive() const
{
  // Hover alone makes the box active; focus counts only for a box that may take focus.
  return FIsHot || (FCanFocused && HasFocus());
}

bool TbsSkinCheckRadioBox::MorphingOn() const
{
  // FRecordIndex of -1 means no skin record, so there are no two images to fade between.
  return FMorphing && FRecordIndex != -1;
}

void TbsSkinCheckRadioBox::Refresh()
{
  // While a morph runs, MorphTick does the repainting, so nothing is invalidated here. Without a
  // window handle there is no timer, so the box just repaints.
  if (MorphingOn() && HandleAllocated()) {
    if (!FMorphRunning) {
      FMorphRunning = true;
      SetTimer(Handle(), MorphTimerId, MorphTickInterval);
    }
    return;
  }
  Invalidate();
}

void TbsSkinCheckRadioBox::StopMorph()
{
  // Safe to call twice; the destructor relies on this.
  if (!FMorphRunning)
    return;
  FMorphRunning = false;
  if (HandleAllocated())
    KillTimer(Handle(), MorphTimerId);
}

void TbsSkinCheckRadioBox::MorphTick()
{
  // Morphing may have been turned off while the timer ran, for example by a skin change or the
  // flat flag. The look then snaps to the end that matches IsActive.
  if (!MorphingOn()) {
    FMorph.SetFull(IsActive());
    StopMorph();
    return;
  }
  // Step is aimed at the current IsActive each tick, so a hover that ends mid-fade turns the fade
  // back. When Step returns false, the progress is pinned and the timer stops.
  if (!FMorph.Step(IsActive())) {
    FMorph.SetFull(IsActive());
    StopMorph();
  }
  Invalidate();
}

void TbsSkinCheckRadioBox::EnabledChanged()
{
  // A running fade is dropped at the normal end and the hot state cleared, so the disabled look
  // appears at once.
  if (FMorphing) {
    StopMorph();
    FMorph.SetFull(false);
  }
  FIsHot = false;
  Invalidate();
  TbsSkinCustomControl::EnabledChanged();
}

// ---------------------------------------------------------------------------
// Input

void TbsSkinCheckRadioBox::MouseEnter()
{
  FIsHot = true;
  Refresh();
  TbsSkinCustomControl::MouseEnter();
}

void TbsSkinCheckRadioBox::MouseLeave()
{
  FIsHot = false;
  Refresh();
  TbsSkinCustomControl::MouseLeave();
}

void TbsSkinCheckRadioBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
  // Focus comes first for a focusable box. If it cannot be taken, the press never reaches the base
  // and never marks the box hot.
  if (button == TMouseButton::Left && FCanFocused && !HasFocus()) {
    if (CanFocus())
      SetFocus();
    if (!HasFocus())
      return;  // the focus could not be taken: the press is dropped
  }
  // MouseUp toggles only while FIsHot is set, so the press marks it.
  if (!FIsHot) {
    FIsHot = true;
    Refresh();
  }
  TbsSkinCustomControl::MouseDown(button, shift, x, y);
}

void TbsSkinCheckRadioBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
  // The window system reports no leave while the box holds the mouse.
  if (FIsHot && !ClientRect().Contains({x, y})) {
    FIsHot = false;
    Refresh();
  }
  // The base's MouseUp runs before Toggle, so its handlers still see the old checked state.
  TbsSkinCustomControl::MouseUp(button, shift, x, y);
  if (button == TMouseButton::Left && FIsHot)
    Toggle();
}

bool TbsSkinCheckRadioBox::DoKeyUp(uint16_t& key, TShiftState shift)
{
  // The base handler gets the key first. Space toggles on key up, and only for a focusable box
  // that has focus.
  if (TbsSkinCustomControl::DoKeyUp(key, shift))
    return true;
  if (key == VK_SPACE && FCanFocused && HasFocus()) {
    Toggle();
    return true;
  }
  return false;
}

void TbsSkinCheckRadioBox::DoEnter()
{
  if (FCanFocused) {
    // A flat box repaints to draw or erase its focus frame. A skinned box goes through Refresh
    // because IsActive depends on focus, so the change may fade.
    if (FFlat)
      Invalidate();
    else
      Refresh();
  }
  TbsSkinCustomControl::DoEnter();
}

void TbsSkinCheckRadioBox::DoExit()
{
  if (FCanFocused) {
    if (FFlat)
      Invalidate();
    else
      Refresh();
  }
  TbsSkinCustomControl::DoExit();
}

void TbsSkinCheckRadioBox::WndProc(TMessage& message)
{
  switch (message.Msg) {
  case WM_TIMER:
    if (message.WParam == MorphTimerId) {
      MorphTick();
      return;
    }
    break;
  case CM_DIALOGCHAR:
    // The accelerator focuses and toggles only a box that can take focus. Result 1 marks the
    // character as handled.
    if (IsAccelerator(static_cast<char>(message.WParam), Caption()) && FCanFocused && CanFocus()) {
      SetFocus();
      Toggle();
      message.Result = 1;
      return;
    }
    break;
  case CM_TEXTCHANGED:
    // The caption change still goes on to the base after the repaint.
    Invalidate();
    break;
  case WM_MOVE:
    // The base moves the window first; a flat box then repaints so it shows the parent's new
    // background.
    TbsSkinCustomControl::WndProc(message);
    if (FFlat)
      Invalidate();  // the parent's background behind it changed
    return;
  default:
    break;
  }
  TbsSkinCustomControl::WndProc(message);
}

void TbsSkinCheckRadioBox::EraseBackground(TCanvas& canvas)
{
  // The whole image is painted offscreen, then copied in one draw. A flat box, a paint request
  // already under way or a zero-sized control is skipped.
  if (FFlat || InPaintRequest() || Width() <= 0 || Height() <= 0)
    return;
  TBitmap bitmap(Width(), Height());
  PaintImage(bitmap);
  canvas.Draw(0, 0, bitmap);
}

// ---------------------------------------------------------------------------
// Drawing

const TRect& TbsSkinCheckRadioBox::CheckImage() const
{
  // Disabled wins over hot, and hot over normal. Focus alone does not pick the active check
  // images.
  if (!Enabled())
    return FChecked ? FUnEnabledCheckImageRect : FUnEnabledUnCheckImageRect;
  if (FIsHot)
    return FChecked ? FActiveCheckImageRect : FActiveUnCheckImageRect;
  return FChecked ? FCheckImageRect : FUnCheckImageRect;
}

void TbsSkinCheckRadioBox::DrawFlat(TBitmap& bitmap, bool haveRecord)
{
  const int W = Width(), H = Height();
  bitmap.SetSize(W, H);
  TCanvas canvas(bitmap);
  // The parent's image is painted first, which is what makes the flat box look transparent.
  DrawParentImage(*this, canvas);
  // Default text start for the drawn 14-pixel box, which spans 3 to 17, plus a gap.
  int textLeft = 22;
  if (haveRecord) {
    const TRect& image = CheckImage();
    // The transparent key is the image's bottom-left pixel. The image is centred on the height of
    // the checked image, not the current one.
    if (FGeometry.SkinPicture != nullptr && !IsNullRect(image))
      canvas.DrawTransparent(3, H / 2 - RectHeight(FCheckImageRect) / 2, *FGeometry.SkinPicture, image,
                             FGeometry.SkinPicture->Pixel(image.Left, image.Bottom - 1));
    // Text starts 7 pixels right of the check image, counting from 0, since the image sits at x =
    // 3.
    textLeft = RectWidth(FCheckImageRect) + 7;
    canvas.Font().Assign(TextFont(true, FFontName, FFontHeight, FFontStyle,
                                  Enabled() ? FFrameFontColor : FUnEnabledFontColor));
  } else {
    canvas.Font().Assign(DefaultFont());
    if (!Enabled())
      canvas.Font().SetColor(clBtnShadow);
    // A 14 by 14 box, centred vertically: with H = 25 it spans y 5 to 19.
    const TRect box{3, H / 2 - 7, 17, H / 2 + 7};
    canvas.Brush().Color = FIsHot ? HotOutline : clBtnShadow;
    canvas.FrameRect(box);
    if (FChecked) {
      const TColor mark = Enabled() ? clBlack : clBtnShadow;
      if (FRadio)
        DrawFilledSquare(canvas, 7, H / 2 - 3, mark);
      else
        DrawCheckMark(canvas, 7, H / 2 - 4, mark);
    }
  }
  const std::string caption = Caption();
  TRect text{0, 0, 0, 0};
  // First pass only measures. With th = 14 and H = 25 the text spans y 5 to 19, and its right edge
  // is clamped to W - 2.
  DrawCaption(canvas, caption, text, DT_CALCRECT | DT_SINGLELINE, true);
  const int th = text.Height();
  text = {textLeft, H / 2 - th / 2, std::min(textLeft + text.Width(), W - 2), H / 2 - th / 2 + th};
  canvas.SetTransparentText(true);
  canvas.Brush().Style = TBrushStyle::bsClear;
  TRect drawn = text;
  DrawCaption(canvas, caption, drawn, DT_SINGLELINE, true);
  // The focus frame hugs the measured text and takes the font colour. It is left out when the
  // caption is empty.
  if (FCanFocused && HasFocus() && !caption.empty()) {
    const TRect focus{text.Left - 2, text.Top - 1, text.Right + 3, text.Bottom + 1};
    DrawFocusFrame(canvas, focus, canvas.Font().Color());
  }
}

void TbsSkinCheckRadioBox::DrawState(TBitmap& bitmap, const TRect& rect, bool active)
{
  // Draws the body for the given state, then the check image at the bounds ComputeSkinSize placed.
  ComposeSkinImage(bitmap, *FGeometry.SkinPicture, rect);
  TCanvas canvas(bitmap);
  const TRect& image = CheckImage();
  if (!IsNullRect(image))
    canvas.DrawTransparent(FCheckImageBounds.Left, FCheckImageBounds.Top, *FGeometry.SkinPicture, image,
                           FGeometry.SkinPicture->Pixel(image.Left, image.Bottom - 1));
  // The disabled colour overrides both the active and normal colours.
  TColor color = active ? FActiveFontColor : FFontColor;
  if (!Enabled())
    color = FUnEnabledFontColor;
  canvas.Font().Assign(TextFont(true, FFontName, FFontHeight, FFontStyle, color));
  canvas.SetTransparentText(true);
  canvas.Brush().Style = TBrushStyle::bsClear;
  // Text goes into the area ComputeSkinSize widened, so it follows the control's real width.
  DrawTextVCenter(canvas, Caption(), FSizedTextArea);
}

void TbsSkinCheckRadioBox::DrawSkinLook(TBitmap& bitmap)
{
  if (FFlat) {
    DrawFlat(bitmap, true);
    return;
  }
  // No picture or a negative resize mode means the record cannot draw the body, so the plain look
  // is used.
  if (FGeometry.SkinPicture == nullptr || FGeometry.SkinResizeMode < 0) {
    DrawDefaultLook(bitmap);
    return;
  }
  int width = Width(), height = Height();
  // Must run before DrawState, which reads FSizedTextArea and FCheckImageBounds.
  ComputeSkinSize(width, height);
  const double factor = FMorph.Factor();
  // Only a fade in progress blends. At factor 0 or 1 the single image below is drawn. At 0.25, for
  // example, both states are built and ApplyMorph mixes them by that factor.
  if (FMorphing && factor > 0 && factor < 1) {
    TBitmap normal, active;
    DrawState(normal, FGeometry.SkinRect, false);
    DrawState(active, FActiveSkinRect, true);
    TbsEffectBmp blend(normal);
    ApplyMorph(blend, TbsEffectBmp(active), FMorphKind, factor);
    bitmap = blend.Handle();
    return;
  }
  if (IsActive())
    DrawState(bitmap, FActiveSkinRect, true);
  else
    DrawState(bitmap, FGeometry.SkinRect, false);
}

void TbsSkinCheckRadioBox::DrawDefaultLook(TBitmap& bitmap)
{
  if (FFlat) {
    DrawFlat(bitmap, false);
    return;
  }
  const int W = Width(), H = Height();
  TCanvas canvas(bitmap);
  canvas.Brush().Color = clBtnFace;
  canvas.FillRect({0, 0, W, H});
  // The active state gets a shadow-coloured frame around the whole control.
  if (IsActive()) {
    canvas.Brush().Color = clBtnShadow;
    canvas.FrameRect({0, 0, W, H});
  }
  const TRect box{3, H / 2 - 7, 17, H / 2 + 7};
  // The box outline uses the HotOutline colour while hovered.
  canvas.Brush().Color = FIsHot ? HotOutline : clBtnShadow;
  canvas.FrameRect(box);
  if (FChecked) {
    const TColor mark = Enabled() ? clBlack : clBtnShadow;
    if (FRadio)
      DrawFilledSquare(canvas, 7, H / 2 - 3, mark);
    else
      DrawCheckMark(canvas, 7, H / 2 - 4, mark);
  }
  canvas.Font().Assign(DefaultFont());
  if (!Enabled())
    canvas.Font().SetColor(clBtnShadow);
  canvas.SetTransparentText(true);
  canvas.Brush().Style = TBrushStyle::bsClear;
  // Text starts at x = 19, two pixels right of the box.
  DrawTextVCenter(canvas, Caption(), {19, 0, W, H});
}
