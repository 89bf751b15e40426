/*
 * Implements the frame's caption objects. Each one is built from a skin record, keeps its place in
 * ObjectRect, draws itself from the skin pictures and reacts to the pointer events the frame
 * passes to it. TbsActiveSkinObject holds the shared state (Active, MouseIn, Enabled, MorphFactor)
 * and the hover blend: an enter or leave either redraws at once or starts the frame's blend timer,
 * whose MorphStep calls move MorphFactor toward 1 or 0. Subclasses override Draw and the mouse
 * handlers. Standard buttons and button-style animations run frame commands through
 * ExecuteFrameCommand.
 */
#include "skinform/bsSkinObjects.h"

#include <algorithm>

#include "gfx/Canvas.h"
#include "skin/bsEffects.h"
#include "skin/bsResourceStrings.h"
#include "skin/bsSkinData.h"
#include "skin/bsSkinRecords.h"
#include "skin/bsUtils.h"
#include "skinform/bsSkinForm.h"
#include "vcl/Menus.h"

// ---------------------------------------------------------------------------
// TbsActiveSkinObject

TbsActiveSkinObject::TbsActiveSkinObject(TbsSkinForm* frame, const TbsDataSkinObject* record)
    : OwnerFrame(frame), SkinData(frame->SkinData())
{
  // Picture is the skin's main picture. Without a record, that is all the object gets.
  if (SkinData != nullptr)
    Picture = &SkinData->Picture;
  if (record == nullptr)
    return;
  IDName = record->IDName;
  Hint = record->Hint;
  SkinRectInAPicture = record->SkinRectInAPicture;
  SkinRect = record->SkinRect;
  ActiveSkinRect = record->ActiveSkinRect;
  InactiveSkinRect = record->InactiveSkinRect;
  Morphing = record->Morphing;
  MorphKind = record->MorphKind;
  const int index = record->ActivePictureIndex;
  // An ActivePictureIndex outside the list clears ActiveSkinRect, and the check after it then
  // turns morphing off.
  if (SkinData != nullptr && index >= 0 && index < static_cast<int>(SkinData->ActivePictures.size()))
    ActivePicture = SkinData->ActivePictures[static_cast<size_t>(index)].get();
  else
    ActiveSkinRect = NullRect;
  if (IsNullRect(ActiveSkinRect))
    Morphing = false;
  ObjectRect = SkinRect;
}

bool TbsActiveSkinObject::WindowActive() const { return OwnerFrame->IsWindowActive(); }

bool TbsActiveSkinObject::NeedsMorphStep() const
{
  // This asks whether MorphFactor still has to move toward the target of the current state.
  // BlendUnfinished instead tests for exact equality, so an active object at 1.2 needs no step but
  // still counts as unfinished.
  return (Active && MorphFactor < 1) || (!Active && MorphFactor > 0);
}

bool TbsActiveSkinObject::BlendUnfinished() const
{
  return (Active && MorphFactor != 1) || (!Active && MorphFactor != 0);
}

void TbsActiveSkinObject::CopyToObject(TCanvas& canvas, const TBitmap* picture, const TRect& source) const
{
  // A state whose picture is missing draws nothing.
  if (picture == nullptr || picture->Empty() || IsNullRect(source))
    return;
  canvas.CopyRect(ObjectRect, *picture, source);
}

TBitmap TbsActiveSkinObject::ImageOf(const TBitmap* picture, const TRect& source) const
{
  // Negative sizes become 0. The image stays blank when the source picture or rect is missing.
  TBitmap image(std::max(0, RectWidth(ObjectRect)), std::max(0, RectHeight(ObjectRect)));
  if (picture != nullptr && !picture->Empty() && !IsNullRect(source) && !image.Empty()) {
    TCanvas canvas(image);
    canvas.CopyRect(image.BoundsRect(), *picture, source);
  }
  return image;
}

void TbsActiveSkinObject::DrawBlend(TCanvas& canvas, const TBitmap* normalPicture, const TRect& normal,
                                    const TRect& hot) const
{
  TbsEffectBmp a(ImageOf(normalPicture, normal));
  const TbsEffectBmp b(ImageOf(ActivePicture, hot));
  // The normal image is morphed toward the hot image in place, weighted by MorphFactor.
  ApplyMorph(a, b, MorphKind, MorphFactor);
  a.DrawTo(canvas, ObjectRect.Left, ObjectRect.Top);
}

void TbsActiveSkinObject::Draw(TCanvas& canvas, bool drawNormal)
{
  // The precedence is: the inactive-window image, then an unfinished blend, then the normal image,
  // then the active image. Without an active rect, the object always draws the normal image.
  if (Enabled && !WindowActive() && !IsNullRect(InactiveSkinRect)) {
    CopyToObject(canvas, ActivePicture, InactiveSkinRect);
    return;
  }
  const TBitmap* normalPicture = SkinRectInAPicture ? ActivePicture : Picture;
  if (Morphing && BlendUnfinished()) {
    DrawBlend(canvas, normalPicture, SkinRect, ActiveSkinRect);
    return;
  }
  if (!Active || IsNullRect(ActiveSkinRect)) {
    // When the normal image comes from the main picture, it is drawn only if the caller asks for
    // it with drawNormal.
    if (!SkinRectInAPicture && !drawNormal)
      return;
    CopyToObject(canvas, normalPicture, SkinRect);
    return;
  }
  CopyToObject(canvas, ActivePicture, ActiveSkinRect);
}

void TbsActiveSkinObject::MouseDown(TMouseButton button, int x, int y)
{
  if (OwnerFrame->OnMouseDownEvent)
    OwnerFrame->OnMouseDownEvent(IDName, x, y, ObjectRect, button);
}

void TbsActiveSkinObject::MouseUp(TMouseButton button, int x, int y)
{
  // A release is reported only while the pointer is still on the object.
  if (MouseIn && OwnerFrame->OnMouseUpEvent)
    OwnerFrame->OnMouseUpEvent(IDName, x, y, ObjectRect, button);
}

void TbsActiveSkinObject::MouseMove(int x, int y)
{
  if (OwnerFrame->OnMouseMoveEvent)
    OwnerFrame->OnMouseMoveEvent(IDName, x, y, ObjectRect);
}

void TbsActiveSkinObject::MouseEnter()
{
  MouseIn = true;
  Active = true;
  // Only objects that have an active image change their look; others just raise the event.
  if (!IsNullRect(ActiveSkinRect))
    StartStateChange();
  if (OwnerFrame->OnMouseEnterEvent)
    OwnerFrame->OnMouseEnterEvent(IDName);
}

void TbsActiveSkinObject::MouseLeave()
{
  MouseIn = false;
  Active = false;
  if (!IsNullRect(ActiveSkinRect))
    StartStateChange();
  if (OwnerFrame->OnMouseLeaveEvent)
    OwnerFrame->OnMouseLeaveEvent(IDName);
}

void TbsActiveSkinObject::StartStateChange()
{
  if (Morphing)
    OwnerFrame->StartBlendTimer();
  else
    OwnerFrame->RedrawObject(*this);
}

void TbsActiveSkinObject::MorphStep()
{
  // MorphStep advances the factor one step toward the current state and redraws the object each
  // time.
  MorphFactor = ::MorphStep(MorphFactor, Active);
  OwnerFrame->RedrawObject(*this);
}

// ---------------------------------------------------------------------------
// TbsUserObject

void TbsUserObject::Draw(TCanvas& canvas, bool /*drawNormal*/)
{
  // User objects draw nothing themselves; the frame's OnPaintEvent paints into ObjectRect.
  if (OwnerFrame->OnPaintEvent)
    OwnerFrame->OnPaintEvent(IDName, canvas, ObjectRect);
}

// ---------------------------------------------------------------------------
// TbsSkinButtonObject

TbsSkinButtonObject::TbsSkinButtonObject(TbsSkinForm* frame, const TbsDataSkinObject* record)
    : TbsActiveSkinObject(frame, record)
{
  // A record of another type leaves the disabled and down rects at their defaults.
  if (const auto* button = dynamic_cast<const TbsDataSkinButton*>(record)) {
    DisabledImageRect = button->DisabledImageRect;
    DownRect = button->DownRect;
  }
}

void TbsSkinButtonObject::Draw(TCanvas& canvas, bool drawNormal)
{
  // A disabled image takes precedence over everything, and a pressed image shows only while the
  // pointer is on the button.
  if (!Enabled && !IsNullRect(DisabledImageRect)) {
    CopyToObject(canvas, ActivePicture, DisabledImageRect);
    return;
  }
  if (Down && MouseIn && !IsNullRect(DownRect)) {
    CopyToObject(canvas, ActivePicture, DownRect);
    return;
  }
  TbsActiveSkinObject::Draw(canvas, drawNormal);
}

bool TbsSkinButtonObject::NeedsMorphStep() const
{
  // A pressed button bound to a menu holds its look while the menu is open.
  if (MenuItem != nullptr && Down)
    return false;
  return TbsActiveSkinObject::NeedsMorphStep();
}

void TbsSkinButtonObject::SetDown(bool value)
{
  Down = value;
  // Pressing or releasing while hot jumps the factor to 1. A release then starts the blend back
  // from there.
  if (Morphing && Active)
    MorphFactor = 1;
  OwnerFrame->RedrawObject(*this);
  if (Morphing && !Down)
    StartStateChange();
}

void TbsSkinButtonObject::MouseDown(TMouseButton button, int x, int y)
{
  if (!Enabled)
    return;
  if (button == TMouseButton::Left && !Down) {
    SetDown(true);
    // A generic button's menu is not opened here: only the system menu
    // button sets MenuItem, and it opens its menu itself.
  }
  TbsActiveSkinObject::MouseDown(button, x, y);
}

void TbsSkinButtonObject::MouseUp(TMouseButton button, int x, int y)
{
  if (!Enabled)
    return;
  // A button bound to a menu stays down here, because MenuClosed releases it.
  if (button == TMouseButton::Left && MenuItem == nullptr && Down)
    SetDown(false);
  TbsActiveSkinObject::MouseUp(button, x, y);
}

void TbsSkinButtonObject::MouseEnter()
{
  MouseIn = true;
  Active = true;
  // Coming back onto a pressed button with a down image redraws it at once, with no blend.
  if (Down && !IsNullRect(DownRect)) {
    if (Morphing)
      MorphFactor = 1;
    OwnerFrame->RedrawObject(*this);
  } else if (!IsNullRect(ActiveSkinRect) || !SkinRectInAPicture || ObjectCommand() >= 0) {
    StartStateChange();
  }
  if (OwnerFrame->OnMouseEnterEvent)
    OwnerFrame->OnMouseEnterEvent(IDName);
}

void TbsSkinButtonObject::MouseLeave()
{
  MouseIn = false;
  Active = false;
  // While a menu is open, leaving does not redraw the pressed menu button.
  if (!(MenuItem != nullptr && Down)) {
    OwnerFrame->RedrawObject(*this);
    StartStateChange();
  }
  if (OwnerFrame->OnMouseLeaveEvent)
    OwnerFrame->OnMouseLeaveEvent(IDName);
}

// ---------------------------------------------------------------------------
// TbsSkinStdButtonObject

TbsSkinStdButtonObject::TbsSkinStdButtonObject(TbsSkinForm* frame, const TbsDataSkinObject* record)
    : TbsSkinButtonObject(frame, record)
{
  if (const auto* button = dynamic_cast<const TbsDataSkinStdButton*>(record)) {
    Command = button->Command;
    RestoreRect = button->RestoreRect;
    RestoreActiveRect = button->RestoreActiveRect;
    RestoreInactiveRect = button->RestoreInactiveRect;
    RestoreDownRect = button->RestoreDownRect;
  }
}

TbsSkinStdButtonObject::TbsSkinStdButtonObject(TbsSkinForm* frame, const std::string& idName,
                                               TbsButtonCommand command)
    : TbsSkinButtonObject(frame, nullptr)
{
  // A button without a record draws itself through DrawDefaultButton. It starts as a 1x1 rect
  // inside the active picture.
  HasRecord = false;
  IDName = idName;
  Command = command;
  SkinRectInAPicture = true;
  SkinRect = {0, 0, 1, 1};
  ObjectRect = SkinRect;
}

bool TbsSkinStdButtonObject::InRestoreState() const
{
  switch (Command) {
  case cmMaximize: return OwnerFrame->WindowState == fwsMaximized;
  case cmMinimize: return OwnerFrame->WindowState == fwsMinimized;
  case cmRollUp: return OwnerFrame->RollUpState;
  default: return false;
  }
}

void TbsSkinStdButtonObject::Draw(TCanvas& canvas, bool drawNormal)
{
  if (!HasRecord) {
    DrawDefaultButton(canvas);
    return;
  }
  const bool active = WindowActive();
  // Special drawing applies only to an enabled button in an active window, or when no inactive
  // image exists; otherwise the button image is used.
  if (Enabled && (active || IsNullRect(InactiveSkinRect))) {
    if (SkinRectInAPicture && Command == cmSysMenu && OwnerFrame->ShowIcon()) {
      canvas.Draw(ObjectRect.Left, ObjectRect.Top, OwnerFrame->SmallIcon());
      // The icon never blends, so the factor is kept at 0.
      MorphFactor = 0;
      return;
    }
    // A button in its restore state, such as maximize while maximized, uses the restore set of
    // images when the skin has them. Their precedence is inactive, pressed, blend, hot, then
    // normal.
    if (InRestoreState() && !IsNullRect(RestoreRect)) {
      if (!active && !IsNullRect(RestoreInactiveRect))
        CopyToObject(canvas, ActivePicture, RestoreInactiveRect);
      else if (Down && MouseIn && !IsNullRect(RestoreDownRect))
        CopyToObject(canvas, ActivePicture, RestoreDownRect);
      else if (Morphing && BlendUnfinished())
        DrawBlend(canvas, ActivePicture, RestoreRect, RestoreActiveRect);
      else if (Active && !IsNullRect(RestoreActiveRect))
        CopyToObject(canvas, ActivePicture, RestoreActiveRect);
      else
        CopyToObject(canvas, ActivePicture, RestoreRect);
      return;
    }
  }
  TbsSkinButtonObject::Draw(canvas, drawNormal);
}

bool TbsSkinStdButtonObject::NeedsMorphStep() const
{
  if (SkinRectInAPicture && Command == cmSysMenu && OwnerFrame->ShowIcon())
    return false;
  return TbsSkinButtonObject::NeedsMorphStep();
}

void TbsSkinStdButtonObject::MouseDown(TMouseButton button, int /*x*/, int /*y*/)
{
  // Only a fresh left press counts. This override does not call the base MouseDown, so no
  // OnMouseDownEvent is raised.
  if (!Enabled || button != TMouseButton::Left || Down)
    return;
  SetDown(true);
  if (Command == cmSysMenu) {
    MenuItem = OwnerFrame->GetSystemMenu();
    // A double click on the button closes the window; its second press
    // lands while the menu of the first is open, and closes that menu.
    if (OwnerFrame->OpenObjectMenu(*this, MenuItem))
      DblClick();
  }
}

void TbsSkinStdButtonObject::MouseUp(TMouseButton button, int x, int y)
{
  // The command runs only when the button is hot at release time. Close runs its command after the
  // base release; every other command runs before it.
  const bool run = Active && button == TMouseButton::Left;
  if (Command == cmClose) {
    TbsSkinButtonObject::MouseUp(button, x, y);
    if (run)
      ExecuteCommand();
    return;
  }
  if (run)
    ExecuteCommand();
  TbsSkinButtonObject::MouseUp(button, x, y);
}

void TbsSkinStdButtonObject::DblClick()
{
  if (Command == cmSysMenu && OwnerFrame->Form() != nullptr)
    OwnerFrame->Form()->Close();
}

void TbsSkinStdButtonObject::ExecuteCommand() { ExecuteFrameCommand(*OwnerFrame, Command, *this); }

void TbsSkinStdButtonObject::DrawDefaultButton(TCanvas& canvas)
{
  if (Command == cmSysMenu && OwnerFrame->ShowIcon()) {
    canvas.Draw(ObjectRect.Left, ObjectRect.Top, OwnerFrame->SmallIcon());
    return;
  }
  const int w = RectWidth(ObjectRect);
  const int h = RectHeight(ObjectRect);
  if (w <= 0 || h <= 0)
    return;
  TBitmap image(w, h);
  TCanvas c(image);
  const bool pressed = Down && MouseIn;
  if (pressed || MouseIn) {
    image.Fill(0x800000);
    image.FillRect({1, 1, w - 1, h - 1}, pressed ? 0xB59385 : 0xD2BDB6);
  } else {
    image.Fill(ColorToRGB(clBtnFace));
  }
  // The glyph shifts one pixel right and down when pressed. For a 20x18 button it starts at (5,5),
  // or (6,6) when pressed.
  const int x = pressed ? w / 2 - 4 : w / 2 - 5;
  const int y = pressed ? h / 2 - 3 : h / 2 - 4;
  const TColor color = Enabled ? clBtnText : clBtnShadow;
  switch (Command) {
  case cmClose: DrawCloseGlyph(c, x, y, color); break;
  case cmMaximize:
    if (OwnerFrame->WindowState == fwsMaximized)
      DrawRestoreGlyph(c, x, y, color);
    else
      DrawMaximizeGlyph(c, x, y, color);
    break;
  case cmMinimize:
    if (OwnerFrame->WindowState == fwsMinimized)
      DrawRestoreGlyph(c, x, y, color);
    else
      DrawMinimizeGlyph(c, x, y, color);
    break;
  case cmSysMenu: DrawSysMenuGlyph(c, x, y, color); break;
  case cmRollUp:
    if (OwnerFrame->RollUpState)
      DrawRollDownGlyph(c, x, y, color);
    else
      DrawRollUpGlyph(c, x, y, color);
    break;
  case cmMinimizeToTray: DrawMinimizeToTrayGlyph(c, x, y, color); break;
  default: break;
  }
  canvas.Draw(ObjectRect.Left, ObjectRect.Top, image);
}

void ExecuteFrameCommand(TbsSkinForm& frame, TbsButtonCommand command, TbsActiveSkinObject& object)
{
  switch (command) {
  case cmClose:
    if (frame.Form() != nullptr)
      frame.Form()->Close();
    break;
  case cmMaximize:
    // Maximize, minimize and roll-up toggle against the current state.
    frame.SetWindowState(frame.WindowState == fwsMaximized ? fwsNormal : fwsMaximized);
    break;
  case cmMinimize:
    if (frame.AlwaysMinimizeToTray)
      frame.HideToTray();
    else
      frame.SetWindowState(frame.WindowState == fwsMinimized ? fwsNormal : fwsMinimized);
    break;
  case cmSysMenu:
    // Only animation objects open the system menu here; standard buttons open it in their own
    // MouseDown.
    if (auto* animation = dynamic_cast<TbsSkinAnimateObject*>(&object)) {
      animation->MenuItem = frame.GetSystemMenu();
      frame.OpenObjectMenu(object, animation->MenuItem);
    }
    break;
  case cmRollUp: frame.SetRollUp(!frame.RollUpState); break;
  case cmMinimizeToTray: frame.HideToTray(); break;
  default: break;
  }
}

// ---------------------------------------------------------------------------
// TbsSkinCaptionObject

TbsSkinCaptionObject::TbsSkinCaptionObject(TbsSkinForm* frame, const TbsDataSkinObject* record)
    : TbsActiveSkinObject(frame, record)
{
  if (const auto* caption = dynamic_cast<const TbsDataSkinCaption*>(record)) {
    FontName = caption->FontName;
    FontStyle = caption->FontStyle;
    FontHeight = caption->FontHeight;
    FontColor = caption->FontColor;
    ActiveFontColor = caption->ActiveFontColor;
    ShadowColor = caption->ShadowColor;
    ActiveShadowColor = caption->ActiveShadowColor;
    Shadow = caption->Shadow;
    Alignment = caption->Alignment;
    TextRect = caption->TextRect;
    FrameRect = caption->FrameRect;
    ActiveFrameRect = caption->ActiveFrameRect;
    FrameLeftOffset = caption->FrameLeftOffset;
    FrameRightOffset = caption->FrameRightOffset;
    FrameTextRect = caption->FrameTextRect;
  }
}

void TbsSkinCaptionObject::FireEnter()
{
  if (OwnerFrame->OnMouseEnterEvent)
    OwnerFrame->OnMouseEnterEvent(IDName);
}

void TbsSkinCaptionObject::FireLeave()
{
  if (OwnerFrame->OnMouseLeaveEvent)
    OwnerFrame->OnMouseLeaveEvent(IDName);
}

void TbsSkinCaptionObject::MouseUp(TMouseButton button, int x, int y)
{
  if (OwnerFrame->OnMouseUpEvent)
    OwnerFrame->OnMouseUpEvent(IDName, x, y, ObjectRect, button);
}

TRect TbsSkinCaptionObject::CaptionTextRect() const
{
  TRect r = TextRect;
  // The right edge follows the object's stretch. With a SkinRect 200 wide, an ObjectRect 500 wide
  // and a TextRect.Right of 180, it becomes 480.
  if (!IsNullRect(TextRect))
    r.Right = RectWidth(ObjectRect) + TextRect.Right - RectWidth(SkinRect);
  // With a caption plate, the text area is further inset by the plate's own text rect.
  if (!IsNullRect(FrameRect)) {
    r.Left += FrameTextRect.Left;
    r.Top += FrameTextRect.Top;
    r.Right += FrameTextRect.Right - RectWidth(FrameRect);
  }
  return r;
}

void TbsSkinCaptionObject::SetupFont(TCanvas& canvas) const
{
  canvas.Font().SetName(FontName);
  canvas.Font().SetStyle(FontStyle);
  canvas.Font().SetHeight(FontHeight);
  // The charset comes from the skin's resource strings when they exist, or else from the frame's
  // default caption font.
  if (SkinData != nullptr && SkinData->ResourceStrData() != nullptr)
    canvas.Font().SetCharSet(SkinData->ResourceStrData()->CharSet());
  else
    canvas.Font().SetCharSet(OwnerFrame->DefCaptionFont().CharSet());
}

void TbsSkinCaptionObject::DrawCaptionText(TCanvas& canvas, int dx, int dy, bool activeLook)
{
  const std::string caption = OwnerFrame->Form() != nullptr ? OwnerFrame->Form()->Caption() : std::string();
  if (caption.empty() || IsNullRect(TextRect))
    return;
  const TRect r = CaptionTextRect();
  // The color the caller set is kept across SetupFont, which does not set one.
  const TColor color = canvas.Font().Color();
  SetupFont(canvas);
  canvas.Font().SetColor(color);
  const std::string text = FitTextWithEllipsis(canvas, caption, RectWidth(r));
  const int textWidth = canvas.TextWidth(text);
  const int textHeight = canvas.TextHeight(text);
  // For example, in a rect with top 2 and height 20, text 14 high starts at y 5.
  int y = r.Top + RectHeight(r) / 2 - textHeight / 2;
  int x = r.Left;
  if (Alignment == taRightJustify)
    x = r.Right - textWidth;
  else if (Alignment == taCenter)
    x = r.Left + RectWidth(r) / 2 - textWidth / 2;
  x += dx;
  y += dy;
  canvas.SetTransparentText(true);
  if (!IsNullRect(FrameRect) && ActivePicture != nullptr) {
    const TRect source = activeLook && !IsNullRect(ActiveFrameRect) ? ActiveFrameRect : FrameRect;
    TBitmap plate;
    // The plate is its skin width plus the text width, minus the width its text rect already
    // allows for.
    const int width = RectWidth(FrameRect) + textWidth - RectWidth(FrameTextRect);
    BuildHorzThreeSliceImage(plate, FrameLeftOffset, FrameRightOffset, width, *ActivePicture, source);
    canvas.Draw(x - FrameTextRect.Left, y - FrameTextRect.Top, plate);
  }
  if (Shadow) {
    canvas.Font().SetColor(activeLook ? ActiveShadowColor : ShadowColor);
    canvas.TextOut(x + 1, y + 1, text);
    canvas.Font().SetColor(color);
  }
  canvas.TextOut(x, y, text);
}

TBitmap TbsSkinCaptionObject::BuildCaptionImage(const TRect& source, const TBitmap* picture, bool activeLook)
{
  const int w = std::max(0, RectWidth(ObjectRect));
  const int h = std::max(0, RectHeight(ObjectRect));
  TBitmap image(w, h);
  if (image.Empty() || picture == nullptr || picture->Empty() || IsNullRect(source) || SkinData == nullptr)
    return image;
  // The end widths come from the skin's corner points. When both are 0, the source is stretched
  // over the whole image.
  const int leftW = SkinData->LeftTopPoint.X - SkinRect.Left;
  const int rightW = SkinRect.Right - SkinData->RightTopPoint.X;
  TCanvas canvas(image);
  if (leftW != 0 || rightW != 0) {
    const TRect middle{source.Left + leftW, source.Top, source.Right - rightW, source.Bottom};
    // The middle is tiled across the full width first, and the two ends are then drawn over it.
    if (RectWidth(middle) > 0)
      for (int x = 0; x < w; x += RectWidth(middle))
        image.CopyRect(x, 0, *picture, middle);
    image.CopyRect(0, 0, *picture, {source.Left, source.Top, source.Left + leftW, source.Bottom});
    image.CopyRect(w - rightW, 0, *picture, {source.Right - rightW, source.Top, source.Right, source.Bottom});
  } else {
    canvas.CopyRect(image.BoundsRect(), *picture, source);
  }
  canvas.Font().SetColor(activeLook ? ActiveFontColor : FontColor);
  DrawCaptionText(canvas, 0, 0, activeLook);
  return image;
}

void TbsSkinCaptionObject::Draw(TCanvas& canvas, bool /*drawNormal*/)
{
  const bool autoInactive = SkinData != nullptr && SkinData->AutoRenderingInactiveImage;
  const auto drawImage = [&](TBitmap image, bool inactiveEffect) {
    TbsEffectBmp effect(image);
    if (inactiveEffect)
      ApplyInactiveEffect(effect, SkinData->InactiveEffect);
    effect.DrawTo(canvas, ObjectRect.Left, ObjectRect.Top);
  };
  if (Morphing && BlendUnfinished()) {
    TbsEffectBmp a(BuildCaptionImage(SkinRect, Picture, false));
    const TbsEffectBmp b(BuildCaptionImage(ActiveSkinRect, ActivePicture, true));
    ApplyMorph(a, b, MorphKind, MorphFactor);
    if (autoInactive && !Active)
      ApplyInactiveEffect(a, SkinData->InactiveEffect);
    a.DrawTo(canvas, ObjectRect.Left, ObjectRect.Top);
    return;
  }
  // Without an active image, or when the caption is inactive and not morphing, only the text is
  // drawn, straight onto the canvas at ObjectRect.
  if (IsNullRect(ActiveSkinRect) || (!Active && !Morphing)) {
    canvas.Font().SetColor(Active ? ActiveFontColor : FontColor);
    DrawCaptionText(canvas, ObjectRect.Left, ObjectRect.Top, Active);
    return;
  }
  if (Active)
    drawImage(BuildCaptionImage(ActiveSkinRect, ActivePicture, true), false);
  else
    drawImage(BuildCaptionImage(SkinRect, Picture, false), autoInactive);
}

// ---------------------------------------------------------------------------
// TbsSkinAnimateObject

TbsSkinAnimateObject::TbsSkinAnimateObject(TbsSkinForm* frame, const TbsDataSkinObject* record)
    : TbsActiveSkinObject(frame, record)
{
  if (const auto* animate = dynamic_cast<const TbsDataSkinAnimate*>(record)) {
    // The interval is at least 25, the step that AnimationStep adds on each call.
    TimerInterval = std::max(25, animate->TimerInterval);
    CountFrames = animate->CountFrames;
    Cycle = animate->Cycle;
    ButtonStyle = animate->ButtonStyle;
    Command = animate->Command;
  }
}

void TbsSkinAnimateObject::Draw(TCanvas& canvas, bool /*drawNormal*/)
{
  const int w = RectWidth(SkinRect);
  const int h = RectHeight(SkinRect);
  // Frames lie side by side in the active picture. With frames 16 wide, frame 3 spans Left+32 to
  // Left+48.
  CopyToObject(canvas, ActivePicture,
               {ActiveSkinRect.Left + (CurrentFrame - 1) * w, ActiveSkinRect.Top, ActiveSkinRect.Left + CurrentFrame * w,
                ActiveSkinRect.Top + h});
}

void TbsSkinAnimateObject::SetFrame(int n)
{
  // Playing forward wraps past the last frame to 1, and playing backward wraps below 1 to the last
  // frame.
  if (PlayForward)
    CurrentFrame = n > CountFrames ? 1 : n;
  else
    CurrentFrame = n <= 0 ? CountFrames : n;
  OwnerFrame->RedrawObject(*this);
}

void TbsSkinAnimateObject::AnimationStep()
{
  // With a TimerInterval of 100, the counter goes from 25 to 50, 75 and 100 over three calls, and
  // the fourth call moves the frame and resets the counter to 25.
  if (FrameCounter < TimerInterval) {
    FrameCounter += 25;
    return;
  }
  if (PlayForward) {
    SetFrame(CurrentFrame + 1);
    // Forward play without Cycle stops at the last frame, and backward play stops at frame 1.
    if (!Cycle && CurrentFrame == CountFrames)
      Active = false;
  } else {
    SetFrame(CurrentFrame - 1);
    if (CurrentFrame == 1)
      Active = false;
  }
  FrameCounter = 25;
}

void TbsSkinAnimateObject::MouseEnter()
{
  MouseIn = true;
  // Only button-style objects animate on hover; others just raise the event.
  if (ButtonStyle) {
    Active = true;
    PlayForward = true;
    OwnerFrame->StartAnimationTimer();
  }
  if (OwnerFrame->OnMouseEnterEvent)
    OwnerFrame->OnMouseEnterEvent(IDName);
}

void TbsSkinAnimateObject::MouseLeave()
{
  // A second leave without an enter in between does nothing.
  if (!MouseIn)
    return;
  MouseIn = false;
  if (ButtonStyle) {
    // Active stays true on leave so the animation plays backward to frame 1.
    Active = true;
    PlayForward = false;
    OwnerFrame->StartAnimationTimer();
  }
  if (OwnerFrame->OnMouseLeaveEvent)
    OwnerFrame->OnMouseLeaveEvent(IDName);
}

void TbsSkinAnimateObject::MouseUp(TMouseButton button, int x, int y)
{
  TbsActiveSkinObject::MouseUp(button, x, y);
  // A button-style object runs its command on a left release with the pointer still on it.
  if (MouseIn && ButtonStyle && button == TMouseButton::Left)
    ExecuteFrameCommand(*OwnerFrame, Command, *this);
}

void TbsSkinAnimateObject::DblClick()
{
  // A double click on a system-menu animation closes the form.
  if (Command == cmSysMenu && OwnerFrame->Form() != nullptr)
    OwnerFrame->Form()->Close();
}
