/*
 * Implements the skinned push button: a free function places glyph and caption, another picks the
 * glyph frame and paints both, and the button class turns mouse, keyboard, focus and timer
 * messages into its down and hot state. ReadSkinRecord copies fonts, colours and state rects from
 * the button record, and DrawSkinLook picks one of those rects, blends the normal and active
 * images while a fade runs, or falls back to DrawDefaultLook without a usable record. Two window
 * timers share the handle: one steps the fade through MorphTick, the other repeats Click while the
 * button is held. A nonzero GroupIndex makes the button a toggle that releases same-group siblings
 * under its parent, and the setters and destructor keep the form's default and cancel entries in
 * step.
 */
#include "skinctrls/bsSkinButton.h"

#include "gfx/Canvas.h"
#include "skin/bsControlRecords.h"
#include "skin/bsSkinData.h"
#include "skin/bsSkinSections.h"
#include "skin/bsUtils.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "wm/Window.h"

namespace {

// WndProc tells the two timers apart by the id in WM_TIMER's WParam, so the ids must differ.
constexpr uintptr_t RepeatTimerId = 1;
constexpr uintptr_t MorphTimerId = 2;

// The default look's frame and fills.
constexpr TColor DefaultHotFrame = 0x00800000;
constexpr TColor DefaultPressedFill = 0x00B59385;
constexpr TColor DefaultHotFill = 0x00D2BDB6;

}  // namespace

// With margin >= 0 the glyph sits margin pixels from its edge and the text follows after spacing;
// a negative margin centres glyph, spacing and text as one block, h or v being half its size.
// Example: r 0..100, gw 16, tw 40, spacing 4 gives h 30, glyph at 20, text at 50+30-40 = 40, so
// glyph 20..36, gap 4, text 40..80.
TbsGlyphTextLayout LayoutGlyphAndText(const TRect& r, TbsButtonLayout layout, int margin, int spacing, int gw,
                                      int gh, int tw, int th)
{
  const int cx = r.Left + r.Width() / 2;
  const int cy = r.Top + r.Height() / 2;
  TbsGlyphTextLayout out;
  const int h = (gw + tw + spacing) / 2;
  const int v = (th + gh + spacing) / 2;
  switch (layout) {
  case TbsButtonLayout::blGlyphLeft:
    if (margin >= 0) {
      out.Glyph = {r.Left + margin, cy - gh / 2};
      out.Text = {out.Glyph.X + gw + spacing, cy - th / 2};
    } else {
      out.Glyph = {cx - h, cy - gh / 2};
      out.Text = {cx + h - tw, cy - th / 2};
    }
    break;
  case TbsButtonLayout::blGlyphRight:
    if (margin >= 0) {
      out.Glyph = {r.Right - gw - margin, cy - gh / 2};
      out.Text = {out.Glyph.X - spacing - tw, cy - th / 2};
    } else {
      out.Text = {cx - h, cy - th / 2};
      out.Glyph = {cx + h - gw, cy - gh / 2};
    }
    break;
  case TbsButtonLayout::blGlyphTop:
    if (margin >= 0) {
      out.Glyph = {cx - gw / 2, r.Top + margin};
      out.Text = {cx - tw / 2, out.Glyph.Y + gh + spacing};
    } else {
      out.Glyph = {cx - gw / 2, cy - v};
      out.Text = {cx - tw / 2, cy + v - th};
    }
    break;
  case TbsButtonLayout::blGlyphBottom:
    if (margin >= 0) {
      out.Glyph = {cx - gw / 2, r.Bottom - gh - margin};
      out.Text = {cx - tw / 2, out.Glyph.Y - spacing - th};
    } else {
      out.Glyph = {cx - gw / 2, cy + v - gh};
      out.Text = {cx - tw / 2, cy - v};
    }
    break;
  }
  return out;
}

void DrawButtonContent(TCanvas& canvas, const TRect& r, const TbsButtonContent& content, bool active, bool pressed,
                       TColor color)
{
  // An empty bitmap counts as no glyph, so gw and gh stay 0 and the text alone is laid out.
  const TBitmap* glyph = content.Glyph != nullptr && !content.Glyph->Empty() ? content.Glyph : nullptr;
  const int n = std::max(content.NumGlyphs, 1);
  // The frame falls back to what the strip holds: n 4 gives 3 pressed and active, 4 active, 2
  // disabled; n 3 active but not pressed gives 1 when enabled; n 1 always gives 1.
  int frame = 1;
  if (active && pressed && n > 2)
    frame = 3;
  else if (active && n > 3)
    frame = 4;
  else if (content.Enabled || n < 2)
    frame = 1;
  else
    frame = 2;
  // The strip holds n frames side by side, so one frame is the bitmap's width divided by n.
  const int gw = glyph != nullptr ? glyph->Width() / n : 0;
  const int gh = glyph != nullptr ? glyph->Height() : 0;
  int tw = 0, th = 0;
  if (!content.Caption.empty()) {
    // DT_CALCRECT resizes this zero-height rect to the text, bounded by the button's width, which
    // yields tw and th without drawing.
    TRect measure{0, 0, r.Width(), 0};
    DrawCaption(canvas, content.Caption, measure, DT_CALCRECT, true);
    tw = measure.Width();
    th = measure.Height();
  }
  TbsGlyphTextLayout at =
      LayoutGlyphAndText(r, content.Layout, content.Margin, content.Spacing, gw, gh, tw, th);
  if (pressed && active) {
    at.Glyph = {at.Glyph.X + 1, at.Glyph.Y + 1};
    at.Text = {at.Text.X + 1, at.Text.Y + 1};
  }
  if (!content.Caption.empty()) {
    TRect text{at.Text.X, at.Text.Y, at.Text.X + tw, at.Text.Y + th};
    // Measured again at its laid-out place, then widened by a pixel each side before the centred
    // draw.
    DrawCaption(canvas, content.Caption, text, DT_CALCRECT, true);
    text.Left -= 1;
    text.Right += 1;
    canvas.Font().SetColor(color);
    canvas.SetTransparentText(true);
    DrawCaption(canvas, content.Caption, text, DT_CENTER, true);
  }
  if (glyph != nullptr)
    DrawGlyphFrame(canvas, at.Glyph.X, at.Glyph.Y, frame, n, *glyph);
}

TbsSkinButton::TbsSkinButton(TComponent* owner) : TbsSkinCustomControl(owner)
{
  SetSkinDataName(bsSection::Button);
  // A new button is 75 x 25 and a tab stop until SetCanFocused or SetGroupIndex changes it.
  SetBounds(0, 0, 75, 25);
  SetTabStop(true);
}

TbsSkinButton::~TbsSkinButton()
{
  // The form must not keep pressing a button that is gone (when the owner
  // goes, the form goes with it).
  if (auto* form = Owner() != nullptr && Owner()->IsDestroying() ? nullptr : FormOfButton()) {
    if (form->DefaultControl() == this)
      form->SetDefaultControl(nullptr);
    if (form->CancelControl() == this)
      form->SetCancelControl(nullptr);
  }
  // The timers belong to the window handle, so they are killed only while it exists.
  if (HandleAllocated()) {
    KillTimer(Handle(), RepeatTimerId);
    KillTimer(Handle(), MorphTimerId);
  }
}

const TbsDataSkinButtonControl* TbsSkinButton::ButtonRecord() const
{
  return dynamic_cast<const TbsDataSkinButtonControl*>(SkinRecord());
}

bool TbsSkinButton::Morphing() const
{
  // Fading needs both the record's flag and a record index other than -1.
  return FMorphing && FRecordIndex != -1;
}

void TbsSkinButton::ReadSkinRecord()
{
  TbsSkinCustomControl::ReadSkinRecord();
  const TbsDataSkinButtonControl* record = ButtonRecord();
  if (record == nullptr)
    return;
  FFontName = record->FontName;
  FFontStyle = record->FontStyle;
  FFontHeight = record->FontHeight;
  FFontColor = record->FontColor;
  FActiveFontColor = record->ActiveFontColor;
  FDownFontColor = record->DownFontColor;
  FDisabledFontColor = record->DisabledFontColor;
  // A null active rect falls back to SkinRect, and a null down rect to the active rect, so a
  // record with only SkinRect draws that one image in every state; the disabled rect has no
  // fallback and DrawSkinLook checks it.
  FActiveSkinRect = IsNullRect(record->ActiveSkinRect) ? record->SkinRect : record->ActiveSkinRect;
  FDownSkinRect = IsNullRect(record->DownSkinRect) ? FActiveSkinRect : record->DownSkinRect;
  FDisabledSkinRect = record->DisabledSkinRect;
  FMorphing = record->Morphing;
  FMorphKind = record->MorphKind;
}

// ---------------------------------------------------------------------------
// Properties

void TbsSkinButton::SetCanFocused(bool value)
{
  FCanFocused = value;
  SetTabStop(value);
}

TForm* TbsSkinButton::FormOfButton() const
{
  // The parent form first, else the owner, and only when it is a TForm.
  return dynamic_cast<TForm*>(ParentForm() != nullptr ? ParentForm() : Owner());
}

void TbsSkinButton::SetDefault(bool value)
{
  FDefault = value;
  // Setting Default also makes it the active default; FocusAnnounced then corrects that from the
  // form's active control.
  FIsActiveDefault = value;
  if (auto* form = FormOfButton()) {
    if (value)
      form->SetDefaultControl(this);
    else if (form->DefaultControl() == this)
      form->SetDefaultControl(nullptr);
    if (FCanFocused)
      FocusAnnounced(form->ActiveControl());
  }
}

void TbsSkinButton::SetCancel(bool value)
{
  FCancel = value;
  if (auto* form = FormOfButton()) {
    if (value)
      form->SetCancelControl(this);
    else if (form->CancelControl() == this)
      form->SetCancelControl(nullptr);
  }
}

void TbsSkinButton::SetGroupIndex(int value)
{
  FGroupIndex = value;
  // Grouped buttons stop being focusable; setting the index back to 0 does not restore it.
  if (value != 0)
    SetCanFocused(false);
}

void TbsSkinButton::SetDown(bool value)
{
  FDown = value;
  // With morphing, going down pins the fade at full and stops it, and going up starts it so
  // MorphTick fades back toward the goal.
  if (FMorphing) {
    if (value) {
      FMorph.SetFull(true);
      StopMorph();
    } else {
      StartMorph();
    }
  }
  Invalidate();
  // Pressing a grouped button without AllowAllUp releases every other down button with the same
  // index among the parent's controls; their SetDown(false) cannot recurse further since value is
  // false.
  if (FGroupIndex != 0 && value && !FAllowAllUp && Parent() != nullptr) {
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
      auto* other = dynamic_cast<TbsSkinButton*>(Parent()->Controls(i));
      if (other != nullptr && other != this && other->FGroupIndex == FGroupIndex && other->FDown)
        other->SetDown(false);
    }
  }
}

void TbsSkinButton::SetGlyph(const TBitmap& glyph)
{
  FGlyph = glyph;
  Invalidate();
}

void TbsSkinButton::SetNumGlyphs(int value)
{
  // Out-of-range counts are clamped, e.g. 0 becomes 1 and 6 becomes 4.
  FNumGlyphs = std::clamp(value, 1, 4);
  Invalidate();
}

void TbsSkinButton::SetLayout(TbsButtonLayout value)
{
  if (value == FLayout)
    return;
  FLayout = value;
  Invalidate();
}

void TbsSkinButton::SetMargin(int value)
{
  // Values below -1 are ignored; -1 selects the centred layout.
  if (value < -1 || value == FMargin)
    return;
  FMargin = value;
  Invalidate();
}

void TbsSkinButton::SetSpacing(int value)
{
  if (value == FSpacing)
    return;
  FSpacing = value;
  Invalidate();
}

// ---------------------------------------------------------------------------
// Clicks, timers and states

void TbsSkinButton::Click()
{
  // Only a focusable button passes its modal result to the parent form before the base click runs.
  if (FCanFocused)
    if (auto* form = dynamic_cast<TForm*>(ParentForm()))
      form->SetModalResult(FModalResult);
  TbsSkinCustomControl::Click();
}

bool TbsSkinButton::HasFocus() const
{
  return HandleAllocated() && Focused();
}

bool TbsSkinButton::ActiveGoal() const
{
  return FIsHot || (FCanFocused && HasFocus());
}

void TbsSkinButton::Refresh()
{
  if (Morphing())
    StartMorph();
  else
    Invalidate();
}

void TbsSkinButton::StartMorph()
{
  // The running flag keeps a second SetTimer from being issued; without a handle nothing starts.
  if (FMorphRunning || !HandleAllocated())
    return;
  FMorphRunning = true;
  SetTimer(Handle(), MorphTimerId, MorphTickInterval);
}

void TbsSkinButton::StopMorph()
{
  if (!FMorphRunning)
    return;
  FMorphRunning = false;
  if (HandleAllocated())
    KillTimer(Handle(), MorphTimerId);
}

void TbsSkinButton::MorphTick()
{
  // The goal is read on every tick, so a fade turns round as soon as hover or focus changes; when
  // Step returns false the factor is pinned to the goal and the timer stops.
  const bool goal = ActiveGoal();
  if (!Morphing()) {
    FMorph.SetFull(goal);
    StopMorph();
    return;
  }
  if (!FMorph.Step(goal)) {
    FMorph.SetFull(goal);
    StopMorph();
  }
  Invalidate();
}

void TbsSkinButton::StartRepeat()
{
  StopRepeat();
  if (!HandleAllocated())
    return;
  FRepeatRunning = true;
  // An interval of 0 or less is raised to 1 ms.
  SetTimer(Handle(), RepeatTimerId, static_cast<UINT>(std::max(FRepeatInterval, 1)));
}

void TbsSkinButton::StopRepeat()
{
  if (!FRepeatRunning)
    return;
  FRepeatRunning = false;
  if (HandleAllocated())
    KillTimer(Handle(), RepeatTimerId);
}

void TbsSkinButton::ApplySkin()
{
  // The fade is reset before the base applies the new skin, then pinned at full if hot or focused,
  // so the new look shows the active image at once.
  StopMorph();
  FMorph.SetFull(false);
  TbsSkinCustomControl::ApplySkin();
  if (Morphing() && (HasFocus() || FIsHot))
    FMorph.SetFull(true);
}

void TbsSkinButton::EnabledChanged()
{
  // Disabling or enabling drops any fade and the hot state, so the next paint starts from the
  // normal image.
  if (FMorphing) {
    StopMorph();
    FMorph.SetFull(false);
  }
  FIsHot = false;
  Invalidate();
  TbsSkinCustomControl::EnabledChanged();
}

// ---------------------------------------------------------------------------
// Mouse

void TbsSkinButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
  if (button == TMouseButton::Left) {
    // A focusable button that cannot take the focus ignores the press entirely.
    if (FCanFocused && !HasFocus()) {
      if (CanFocus())
        SetFocus();
      if (!HasFocus())
        return;  // the focus could not be taken: the press is dropped
    }
    FIsMousePressed = true;
    // A fresh press makes the button hot and down; ungrouped repeat buttons start repeating,
    // grouped ones click on press, and a grouped button already down remembers it so the release
    // can pop it up.
    if (!FDown) {
      FIsHot = true;
      SetDown(true);
      if (FRepeatMode && FGroupIndex == 0)
        StartRepeat();
      else if (FGroupIndex != 0)
        Click();
      FWasDownAtPress = false;
    } else if (FGroupIndex != 0) {
      FWasDownAtPress = true;
    }
  }
  TbsSkinCustomControl::MouseDown(button, shift, x, y);
  // The button decides itself when a press and release make a click.
  FClicking = false;
}

void TbsSkinButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
  if (button == TMouseButton::Left && FIsMousePressed) {
    FIsMousePressed = false;
    // A release away from the button is never a click, whatever hover state
    // the last move left behind.
    const bool inside = ClientRect().Contains({x, y});
    if (!inside && FIsHot)
      Leave();
    // Ungrouped: a release inside while hot clicks; otherwise FDown is cleared directly, without
    // SetDown's fade or group handling.
    if (FGroupIndex == 0) {
      if (FIsHot && inside) {
        SetDown(false);
        StopRepeat();
        Click();
      } else {
        FDown = false;
        StopRepeat();
        Invalidate();
      }
    } else if (FDown && FAllowAllUp && FWasDownAtPress && FIsHot && inside) {
      SetDown(false);
      Click();
    }
    // The click may hide the button or free its handle, so the base handler is skipped then.
    if (!HandleAllocated() || !Visible())
      return;
  }
  TbsSkinCustomControl::MouseUp(button, shift, x, y);
}

void TbsSkinButton::MouseMove(TShiftState shift, int x, int y)
{
  // While the button holds the mouse, leaving and re-entering its area is
  // seen here; the window system reports enter and leave only without it.
  if (FIsMousePressed) {
    const bool inside = ClientRect().Contains({x, y});
    if (inside && !FIsHot)
      Enter();
    else if (!inside && FIsHot)
      Leave();
  }
  TbsSkinCustomControl::MouseMove(shift, x, y);
}

void TbsSkinButton::MouseEnter()
{
  if (!FIsHot)
    Enter();
  TbsSkinCustomControl::MouseEnter();
}

void TbsSkinButton::MouseLeave()
{
  // While the mouse is held and the button is no longer hot, MouseMove has already run Leave.
  if (!FIsMousePressed || FIsHot)
    Leave();
  TbsSkinCustomControl::MouseLeave();
}

void TbsSkinButton::Enter()
{
  FIsHot = true;
  // Repaints unless it is an ungrouped button that is focused and up, whose focused look already
  // shows it active; grouped buttons repaint only while up.
  if ((FGroupIndex != 0 && !FDown) || (FGroupIndex == 0 && (!HasFocus() || FDown))) {
    if (FDown) {
      if (FMorphing)
        FMorph.SetFull(true);
      Invalidate();
    } else {
      Refresh();
    }
  }
  // Re-entering a held repeat button resumes repeating; Leave pauses it.
  if (FDown && FRepeatMode && FGroupIndex == 0)
    StartRepeat();
}

void TbsSkinButton::Leave()
{
  // A focusable default button that is the active default while focus is elsewhere stays hot,
  // keeping its active look.
  if (!(FCanFocused && FDefault && FIsActiveDefault && !HasFocus()))
    FIsHot = false;
  if ((FGroupIndex != 0 && !FDown) || (FGroupIndex == 0 && (!HasFocus() || FDown)))
    Refresh();
  if (FDown && FRepeatMode && FGroupIndex == 0)
    StopRepeat();
}

// ---------------------------------------------------------------------------
// Keyboard and focus

bool TbsSkinButton::WantsKey(uint16_t key) const
{
  return FCanFocused && key == VK_RETURN;
}

bool TbsSkinButton::DoKeyDown(uint16_t& key, TShiftState shift)
{
  if (TbsSkinCustomControl::DoKeyDown(key, shift))
    return true;
  if (!FCanFocused)
    return false;
  // Space pushes the button down; repeat mode clicks at once and again on key up, otherwise the
  // click comes on key up.
  if (key == VK_SPACE) {
    SetDown(true);
    if (FRepeatMode)
      Click();
    return true;
  }
  // Return clicks at once; WantsKey claims it only for focusable buttons.
  if (key == VK_RETURN) {
    Click();
    return true;
  }
  return false;
}

bool TbsSkinButton::DoKeyUp(uint16_t& key, TShiftState shift)
{
  if (TbsSkinCustomControl::DoKeyUp(key, shift))
    return true;
  if (FCanFocused && key == VK_SPACE) {
    SetDown(false);
    Click();
    return true;
  }
  return false;
}

void TbsSkinButton::DoEnter()
{
  if (FCanFocused)
    Refresh();
  TbsSkinCustomControl::DoEnter();
}

void TbsSkinButton::DoExit()
{
  StopRepeat();
  // Losing focus drops an ungrouped down state without a fade, so a Space press cut short never
  // clicks.
  if (FGroupIndex == 0 && FDown)
    FDown = false;
  if (FCanFocused)
    Refresh();
  TbsSkinCustomControl::DoExit();
}

void TbsSkinButton::FocusAnnounced(TControl* focused)
{
  auto* button = dynamic_cast<TbsSkinButton*>(focused);
  // The active default is this button when it has the focus, no other skin button when one of
  // those has it, and FDefault otherwise. A focusable default button cools when another skin
  // button takes focus and turns hot at full fade when any other control does.
  FIsActiveDefault = button != nullptr ? button == this : FDefault;
  if (!FDefault || !FCanFocused)
    return;
  if (button != nullptr && button != this) {
    if (FIsHot) {
      FIsHot = false;
      Refresh();
    }
  } else if (button == nullptr && focused != nullptr && !FIsHot) {
    FIsHot = true;
    if (FMorphing)
      FMorph.SetFull(true);
    Refresh();
  }
}

void TbsSkinButton::WndProc(TMessage& message)
{
  switch (message.Msg) {
  case WM_TIMER:
    if (message.WParam == MorphTimerId) {
      MorphTick();
      return;
    }
    if (message.WParam == RepeatTimerId) {
      Click();
      return;
    }
    break;
  case CM_FOCUSCHANGED:
    // LParam carries the control that now has the focus.
    FocusAnnounced(reinterpret_cast<TControl*>(message.LParam));
    return;
  case CM_DIALOGKEY:
    // Esc without Shift, Ctrl or Alt clicks a focusable cancel button; Result 1 marks the key as
    // handled.
    if (message.WParam == VK_ESCAPE && FCancel && FCanFocused && CanFocus() &&
        (static_cast<TShiftState>(message.LParam) & (ssShift | ssCtrl | ssAlt)) == 0) {
      Click();
      message.Result = 1;
      return;
    }
    break;
  case CM_DIALOGCHAR:
    // The caption's accelerator character focuses the button and clicks it.
    if (IsAccelerator(static_cast<char>(message.WParam), Caption()) && FCanFocused && CanFocus()) {
      SetFocus();
      Click();
      message.Result = 1;
      return;
    }
    break;
  case CM_TEXTCHANGED:
    Invalidate();
    break;
  default:
    break;
  }
  TbsSkinCustomControl::WndProc(message);
}

void TbsSkinButton::EraseBackground(TCanvas& canvas)
{
  // Outside a paint request the whole button image is drawn straight into the erase canvas; a
  // zero-size button draws nothing.
  if (InPaintRequest() || Width() <= 0 || Height() <= 0)
    return;
  TBitmap bitmap(Width(), Height());
  PaintImage(bitmap);
  canvas.Draw(0, 0, bitmap);
}

// ---------------------------------------------------------------------------
// Drawing

bool TbsSkinButton::ShowsPressed() const
{
  // Down shows pressed when hot, when focused without the mouse held, or always for grouped
  // buttons.
  return FDown && (FIsHot || (HasFocus() && !FIsMousePressed) || FGroupIndex != 0);
}

TbsButtonContent TbsSkinButton::Content() const
{
  return {Caption(), &FGlyph, FNumGlyphs, FLayout, FMargin, FSpacing, Enabled()};
}

void TbsSkinButton::DrawState(TBitmap& bitmap, const TRect& rect, bool active, bool pressed)
{
  ComposeSkinImage(bitmap, *FGeometry.SkinPicture, rect);
  TCanvas canvas(bitmap);
  canvas.Font().Assign(TextFont(true, FFontName, FFontHeight, FFontStyle, 0));
  // Font colour priority: disabled, then pressed and active, then active, else normal.
  TColor color = FFontColor;
  if (!Enabled())
    color = FDisabledFontColor;
  else if (active && pressed)
    color = FDownFontColor;
  else if (active)
    color = FActiveFontColor;
  DrawButtonContent(canvas, FGeometry.SizedClientRect, Content(), active, pressed, color);
}

void TbsSkinButton::DrawSkinLook(TBitmap& bitmap)
{
  // Without a picture, a usable resize mode or a button record the default look is drawn.
  if (FGeometry.SkinPicture == nullptr || FGeometry.SkinResizeMode < 0 || ButtonRecord() == nullptr) {
    DrawDefaultLook(bitmap);
    return;
  }
  int width = Width(), height = Height();
  FGeometry.ComputeSkinSize(width, height);  // the sized client rect for this size
  const double factor = FMorph.Factor();
  // Mid-fade an enabled button blends its normal and active images by the factor; the pressed and
  // disabled rects are not used then.
  if (FMorphing && factor > 0 && factor < 1 && Enabled()) {
    TBitmap normal, active;
    DrawState(normal, FGeometry.SkinRect, false, false);
    DrawState(active, FActiveSkinRect, true, false);
    TbsEffectBmp blend(normal);
    ApplyMorph(blend, TbsEffectBmp(active), FMorphKind, factor);
    bitmap = blend.Handle();
    return;
  }
  // Otherwise the order is: disabled rect if given, pressed, active when focused, hot or fully
  // faded in, else normal.
  if (!Enabled() && !IsNullRect(FDisabledSkinRect))
    DrawState(bitmap, FDisabledSkinRect, false, false);
  else if (ShowsPressed())
    DrawState(bitmap, FDownSkinRect, true, true);
  else if ((HasFocus() && FCanFocused) || FIsHot || (FMorphing && factor >= 1))
    DrawState(bitmap, FActiveSkinRect, true, false);
  else
    DrawState(bitmap, FGeometry.SkinRect, false, false);
}

void TbsSkinButton::DrawDefaultLook(TBitmap& bitmap)
{
  TCanvas canvas(bitmap);
  const TRect r{0, 0, Width(), Height()};
  const bool pressed = ShowsPressed();
  // The default look uses the system face and shadow colours at rest and the fixed hot and pressed
  // colours above otherwise.
  TColor frame = clBtnShadow, fill = clBtnFace;
  if (pressed) {
    frame = DefaultHotFrame;
    fill = DefaultPressedFill;
  } else if (FIsHot || HasFocus()) {
    frame = DefaultHotFrame;
    fill = DefaultHotFill;
  }
  canvas.Brush().Color = fill;
  canvas.FillRect(r);
  canvas.Brush().Color = frame;
  canvas.FrameRect(r);
  canvas.Font().Assign(DefaultFont());
  const TColor color = Enabled() ? DefaultFont().Color() : clBtnShadow;
  // The glyph frame follows hot and down; the pressed offset only the
  // pressed look.
  DrawButtonContent(canvas, r, Content(), FIsHot, pressed, color);
}
