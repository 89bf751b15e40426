/*
 * Draws and drives a toolbar-style button with normal, hot, pressed and disabled looks, taken from
 * the skin record when one is present and from fixed colours otherwise. The mouse handlers keep
 * FIsHot and FDown current and route hover changes through Enter and Leave. A morph timer steps
 * FMorph between the normal and hot images, and a repeat timer calls Click while an ungrouped
 * repeat button is held. Buttons sharing a non-zero group index in one parent act as a set:
 * pressing one releases the others unless all may be up. Paint draws only glyph and caption when
 * the button is flat or transparent and idle, and otherwise leaves painting to the base control.
 */
#include "skinctrls/bsSkinSpeedButton.h"

#include <algorithm>

#include "gfx/Canvas.h"
#include "skin/bsControlRecords.h"
#include "skin/bsSkinData.h"
#include "skin/bsUtils.h"
#include "vcl/Forms.h"

namespace {

constexpr TColor DefaultHotFrame = 0x00800000;
constexpr TColor DefaultPressedFill = 0x00B59385;
constexpr TColor DefaultHotFill = 0x00D2BDB6;

}  // namespace

TbsSkinSpeedButton::TbsSkinSpeedButton(TComponent* owner) : TbsGraphicSkinCustomControl(owner)
{
  SetSkinDataName("toolbutton");
  SetBounds(0, 0, 25, 25);
  // Both timers have no owner and are held through unique_ptr for the button's lifetime. They
  // start disabled; the morph timer runs MorphTick and the repeat timer calls Click on each tick.
  FMorphTimer = std::make_unique<TTimer>(nullptr);
  FMorphTimer->SetEnabled(false);
  FMorphTimer->SetInterval(MorphTickInterval);
  FMorphTimer->SetOnTimer([this](TComponent*) { MorphTick(); });
  FRepeatTimer = std::make_unique<TTimer>(nullptr);
  FRepeatTimer->SetEnabled(false);
  FRepeatTimer->SetOnTimer([this](TComponent*) { Click(); });
}

TbsSkinSpeedButton::~TbsSkinSpeedButton() = default;

void TbsSkinSpeedButton::ReadSkinRecord()
{
  TbsGraphicSkinCustomControl::ReadSkinRecord();
  const auto* record = dynamic_cast<const TbsDataSkinButtonControl*>(SkinRecord());
  if (record == nullptr)
    return;
  FFontName = record->FontName;
  FFontStyle = record->FontStyle;
  FFontHeight = record->FontHeight;
  FFontColor = record->FontColor;
  FActiveFontColor = record->ActiveFontColor;
  FDownFontColor = record->DownFontColor;
  FDisabledFontColor = record->DisabledFontColor;
  // The hot image falls back to the normal one and the pressed image to the hot one; morphing is
  // switched off for a transparent button.
  FActiveSkinRect = IsNullRect(record->ActiveSkinRect) ? record->SkinRect : record->ActiveSkinRect;
  FDownSkinRect = IsNullRect(record->DownSkinRect) ? FActiveSkinRect : record->DownSkinRect;
  FDisabledSkinRect = record->DisabledSkinRect;
  FMorphing = record->Morphing && !FTransparent;
  FMorphKind = record->MorphKind;
}

// ---------------------------------------------------------------------------
// Properties

void TbsSkinSpeedButton::SetDown(bool value)
{
  FDown = value;
  if (FMorphing) {
    if (value) {
      // Pressing snaps the morph to full and stops it; releasing starts the timer so the look
      // moves back toward the current hot state.
      FMorph.SetFull(true);
      FMorphTimer->SetEnabled(false);
    } else {
      FMorphTimer->SetEnabled(true);
    }
  }
  Invalidate();
  // In a group without AllowAllUp, pressing this button releases every other down button of the
  // same group among the parent's controls. The nested call passes false, so it does not reach
  // this loop again.
  if (FGroupIndex != 0 && value && !FAllowAllUp && Parent() != nullptr) {
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
      auto* other = dynamic_cast<TbsSkinSpeedButton*>(Parent()->Controls(i));
      if (other != nullptr && other != this && other->FGroupIndex == FGroupIndex && other->FDown)
        other->SetDown(false);
    }
  }
}

void TbsSkinSpeedButton::SetFlat(bool value)
{
  FFlat = value;
  Invalidate();
}

void TbsSkinSpeedButton::SetTransparent(bool value)
{
  FTransparent = value;
  Invalidate();
}

void TbsSkinSpeedButton::SetShowCaption(bool value)
{
  if (value == FShowCaption)
    return;
  FShowCaption = value;
  // The width switches only when both stored widths are positive.
  if (FWidthWithCaption > 0 && FWidthWithoutCaption > 0)
    SetWidth(value ? FWidthWithCaption : FWidthWithoutCaption);
  Invalidate();
}

void TbsSkinSpeedButton::SetGlyph(const TBitmap& glyph)
{
  FGlyph = glyph;
  Invalidate();
}

void TbsSkinSpeedButton::SetNumGlyphs(int value)
{
  // Out-of-range counts are clamped, so 0 becomes 1 and 6 becomes 4.
  FNumGlyphs = std::clamp(value, 1, 4);
  Invalidate();
}

void TbsSkinSpeedButton::SetLayout(TbsButtonLayout value)
{
  FLayout = value;
  Invalidate();
}

void TbsSkinSpeedButton::SetMargin(int value)
{
  // Values below -1 are ignored.
  if (value < -1)
    return;
  FMargin = value;
  Invalidate();
}

void TbsSkinSpeedButton::SetSpacing(int value)
{
  FSpacing = value;
  Invalidate();
}

// ---------------------------------------------------------------------------
// States and timers

bool TbsSkinSpeedButton::MorphingOn() const
{
  // Morphing also needs a skin record.
  return FMorphing && !FTransparent && FRecordIndex != -1;
}

void TbsSkinSpeedButton::Refresh()
{
  // With morphing, the change is animated by the timer, whose ticks repaint; otherwise the button
  // repaints at once.
  if (MorphingOn())
    FMorphTimer->SetEnabled(true);
  else
    Invalidate();
}

void TbsSkinSpeedButton::MorphTick()
{
  // If morphing has been switched off meanwhile, the factor jumps to the end for the current hot
  // state and the timer stops.
  if (!MorphingOn()) {
    FMorph.SetFull(FIsHot);
    FMorphTimer->SetEnabled(false);
    return;
  }
  // When Step returns false, the factor is pinned to the end for the hot state and the timer
  // stops; every tick repaints.
  if (!FMorph.Step(FIsHot)) {
    FMorph.SetFull(FIsHot);
    FMorphTimer->SetEnabled(false);
  }
  Invalidate();
}

void TbsSkinSpeedButton::StartRepeat()
{
  // Disabling first restarts the count, so the first repeat comes a full interval after it starts;
  // an interval below 1 is raised to 1.
  FRepeatTimer->SetEnabled(false);
  FRepeatTimer->SetInterval(static_cast<unsigned>(std::max(FRepeatInterval, 1)));
  FRepeatTimer->SetEnabled(true);
}

void TbsSkinSpeedButton::StopRepeat()
{
  FRepeatTimer->SetEnabled(false);
}

void TbsSkinSpeedButton::ApplySkin()
{
  // The morph is reset before the skin changes. It is set to full afterwards only when morphing is
  // on for the new skin and the pointer is over the button.
  FMorphTimer->SetEnabled(false);
  FMorph.SetFull(false);
  TbsGraphicSkinCustomControl::ApplySkin();
  if (MorphingOn() && FIsHot)
    FMorph.SetFull(true);
}

void TbsSkinSpeedButton::EnabledChanged()
{
  // Enabling or disabling drops the hot state and any animation.
  FMorphTimer->SetEnabled(false);
  FMorph.SetFull(false);
  FIsHot = false;
  Invalidate();
  TbsGraphicSkinCustomControl::EnabledChanged();
}

// ---------------------------------------------------------------------------
// Mouse

void TbsSkinSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
  if (button == TMouseButton::Left) {
    FIsMousePressed = true;
    // Pressing a button that is up shows it down at once. An ungrouped repeat button starts its
    // repeat timer, and a grouped one clicks on press rather than on release.
    if (!FDown) {
      FIsHot = true;
      SetDown(true);
      if (FRepeatMode && FGroupIndex == 0)
        StartRepeat();
      else if (FGroupIndex != 0)
        Click();
      FWasDownAtPress = false;
    } else if (FGroupIndex != 0) {
      // A grouped button that is already down is remembered, so MouseUp can lift it when
      // AllowAllUp is set.
      FWasDownAtPress = true;
    }
  }
  TbsGraphicSkinCustomControl::MouseDown(button, shift, x, y);
  FClicking = false;  // the button decides itself what makes a click
}

void TbsSkinSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
  if (button == TMouseButton::Left && FIsMousePressed) {
    FIsMousePressed = false;
    // Ungrouped: releasing over the button lifts it and clicks. Releasing elsewhere only clears
    // FDown and repaints, with no click.
    if (FGroupIndex == 0) {
      StopRepeat();
      if (FIsHot) {
        SetDown(false);
        Click();
      } else {
        FDown = false;
        Invalidate();
      }
    } else if (FDown && FAllowAllUp && FWasDownAtPress && FIsHot) {
      SetDown(false);
      Click();
    }
  }
  TbsGraphicSkinCustomControl::MouseUp(button, shift, x, y);
}

void TbsSkinSpeedButton::MouseMove(TShiftState shift, int x, int y)
{
  // While the button is held, the hot state follows whether the pointer is inside the client rect.
  if (FIsMousePressed) {
    const bool inside = ClientRect().Contains({x, y});
    if (inside && !FIsHot)
      Enter();
    else if (!inside && FIsHot)
      Leave();
  }
  TbsGraphicSkinCustomControl::MouseMove(shift, x, y);
}

void TbsSkinSpeedButton::MouseEnter()
{
  if (!FIsHot)
    Enter();
  TbsGraphicSkinCustomControl::MouseEnter();
}

void TbsSkinSpeedButton::MouseLeave()
{
  if (FIsHot)
    Leave();
  TbsGraphicSkinCustomControl::MouseLeave();
}

void TbsSkinSpeedButton::Enter()
{
  FIsHot = true;
  // A held button shows its hot look fully, with no fade, and its repeat resumes when the pointer
  // returns.
  if (FDown) {
    if (FMorphing)
      FMorph.SetFull(true);
    Invalidate();
    if (FRepeatMode && FGroupIndex == 0)
      StartRepeat();
  } else {
    Refresh();
  }
}

void TbsSkinSpeedButton::Leave()
{
  FIsHot = false;
  Refresh();
  // A held repeat button pauses while the pointer is away.
  if (FDown && FRepeatMode && FGroupIndex == 0)
    StopRepeat();
}

void TbsSkinSpeedButton::WndProc(TMessage& message)
{
  // Text changes repaint so the caption is redrawn.
  if (message.Msg == CM_TEXTCHANGED)
    Invalidate();
  TbsGraphicSkinCustomControl::WndProc(message);
}

// ---------------------------------------------------------------------------
// Drawing

bool TbsSkinSpeedButton::ShowsPressed() const
{
  // A grouped button shows pressed whenever it is down; an ungrouped one does so only while the
  // pointer is also over it.
  return FDown && (FIsHot || FGroupIndex != 0);
}

bool TbsSkinSpeedButton::SeeThrough() const
{
  // A button part way through a fade is not see-through, so the fade stays visible.
  const bool blending = MorphingOn() && FMorph.Factor() > 0;
  return (FFlat || FTransparent) && !FIsHot && !ShowsPressed() && !blending;
}

void TbsSkinSpeedButton::DrawContent(TCanvas& canvas, const TRect& r, bool active, bool pressed, TColor color)
{
  // With ShowCaption off, an empty caption is passed, so only the glyph is laid out.
  TbsButtonContent content{FShowCaption ? Caption() : std::string(), &FGlyph, FNumGlyphs, FLayout, FMargin,
                           FSpacing, Enabled()};
  DrawButtonContent(canvas, r, content, active, pressed, color);
}

void TbsSkinSpeedButton::DrawState(TBitmap& bitmap, const TRect& rect, bool active, bool pressed)
{
  // Composes the skin region given by rect, then draws the content with the skin font when
  // UseSkinFont allows it. The text colour is chosen as disabled, pressed, hot or normal, in that
  // order.
  ComposeSkinImage(bitmap, *FGeometry.SkinPicture, rect);
  TCanvas canvas(bitmap);
  TFont font;
  font.Assign(DefaultFont());
  if (UseSkinFont()) {
    font.SetName(FFontName);
    font.SetHeight(FFontHeight);
    font.SetStyle(FFontStyle);
  }
  canvas.Font().Assign(font);
  TColor color = FFontColor;
  if (!Enabled())
    color = FDisabledFontColor;
  else if (active && pressed)
    color = FDownFontColor;
  else if (active)
    color = FActiveFontColor;
  DrawContent(canvas, FGeometry.SizedClientRect, active, pressed, color);
}

void TbsSkinSpeedButton::DrawSkinLook(TBitmap& bitmap)
{
  if (FGeometry.SkinPicture == nullptr || FGeometry.SkinResizeMode < 0 ||
      dynamic_cast<const TbsDataSkinButtonControl*>(SkinRecord()) == nullptr) {
    DrawDefaultLook(bitmap);
    return;
  }
  int width = Width(), height = Height();
  FGeometry.ComputeSkinSize(width, height);
  const double factor = FMorph.Factor();
  // Part way through a fade, the normal and hot looks are rendered separately and blended by the
  // factor, with MorphKind choosing the blend.
  if (MorphingOn() && factor > 0 && factor < 1 && Enabled()) {
    TBitmap normal, active;
    DrawState(normal, FGeometry.SkinRect, false, false);
    DrawState(active, FActiveSkinRect, true, false);
    TbsEffectBmp blend(normal);
    ApplyMorph(blend, TbsEffectBmp(active), FMorphKind, factor);
    bitmap = blend.Handle();
    return;
  }
  // The disabled image is used only when the skin has one; otherwise a disabled button falls
  // through to the other images, still with the disabled text colour. A morph at full strength
  // keeps the hot image even after FIsHot is cleared.
  if (!Enabled() && !IsNullRect(FDisabledSkinRect))
    DrawState(bitmap, FDisabledSkinRect, false, false);
  else if (ShowsPressed())
    DrawState(bitmap, FDownSkinRect, true, true);
  else if (FIsHot || (MorphingOn() && factor >= 1))
    DrawState(bitmap, FActiveSkinRect, true, false);
  else
    DrawState(bitmap, FGeometry.SkinRect, false, false);
}

void TbsSkinSpeedButton::DrawDefaultLook(TBitmap& bitmap)
{
  TCanvas canvas(bitmap);
  const TRect r{0, 0, Width(), Height()};
  const bool pressed = ShowsPressed();
  TColor frame = clBtnShadow, fill = clBtnFace;
  if (pressed) {
    frame = DefaultHotFrame;
    fill = DefaultPressedFill;
  } else if (FIsHot) {
    frame = DefaultHotFrame;
    fill = DefaultHotFill;
  }
  canvas.Brush().Color = fill;
  canvas.FillRect(r);
  canvas.Brush().Color = frame;
  canvas.FrameRect(r);
  canvas.Font().Assign(DefaultFont());
  // Text uses the default font colour when the button is enabled and the button shadow colour when
  // it is disabled.
  DrawContent(canvas, r, FIsHot, pressed, Enabled() ? DefaultFont().Color() : TColor(clBtnShadow));
}

void TbsSkinSpeedButton::Paint()
{
  if (Width() <= 0 || Height() <= 0)
    return;
  // The skin record is re-read on every paint, so the fields used below match the current skin.
  ReadSkinRecord();
  if (SeeThrough()) {
    // Only glyph and caption, straight over what the parent painted.
    TCanvas& canvas = Canvas();
    TColor color = Enabled() ? DefaultFont().Color() : TColor(clBtnShadow);
    // The skin font and colours are used only when a record is present.
    if (FRecordIndex != -1) {
      TFont font;
      font.Assign(DefaultFont());
      if (UseSkinFont()) {
        font.SetName(FFontName);
        font.SetHeight(FFontHeight);
        font.SetStyle(FFontStyle);
      }
      canvas.Font().Assign(font);
      color = Enabled() ? FFontColor : FDisabledFontColor;
    } else {
      canvas.Font().Assign(DefaultFont());
    }
    DrawContent(canvas, {0, 0, Width(), Height()}, false, false, color);
    return;
  }
  TbsGraphicSkinCustomControl::Paint();
}
