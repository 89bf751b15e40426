/*
 * Draws the panel in one of two ways. Without a skin record (FRecordIndex == -1), it paints a
 * default look: a border and an optional caption bar FDefaultCaptionHeight high. With a record,
 * ReadSkinRecord copies the caption, font, picture and check-image data, and then either Paint
 * tiles a background picture or DrawSkinLook composes the skin image. AlignRect hands children the
 * area that the drawing leaves free. Left clicks in the caption rectangle toggle the check box,
 * which can enable or disable every direct child, and the roll-up state. Rolling up folds the
 * panel to its caption height and remembers the full height in FRealHeight for unfolding and for
 * ApplySkin.
 */
#include "skinctrls/bsSkinPanel.h"

#include <algorithm>

#include "gfx/Canvas.h"
#include "gfx/TextPlacement.h"
#include "skin/bsControlRecords.h"
#include "skin/bsSkinData.h"
#include "skin/bsSkinSections.h"
#include "skin/bsUtils.h"

TbsSkinPanel::TbsSkinPanel(TComponent* owner) : TbsSkinCustomControl(owner)
{
  SetSkinDataName(bsSection::Panel);
  SetBounds(0, 0, 150, 150);
}

bool TbsSkinPanel::HasBackgroundPicture() const
{
  // Needs a record and a picture index that lies inside the skin's ActivePictures.
  return FRecordIndex != -1 && FBgPictureIndex != -1 && SkinData() != nullptr &&
         FBgPictureIndex < static_cast<int>(SkinData()->ActivePictures.size());
}

bool TbsSkinPanel::DrawsClientTexture() const
{
  // Applies only to resize mode 1, with no border and no caption bar.
  return FRecordIndex != -1 && FBorderStyle == TbsSkinBorderStyle::bvNone && FGeometry.SkinResizeMode == 1 &&
         !FCaptionMode;
}

void TbsSkinPanel::ReadSkinRecord()
{
  TbsSkinCustomControl::ReadSkinRecord();
  // Cleared first, so a record that is not a panel record leaves no stale picture index. The other
  // copied fields keep their previous values.
  FBgPictureIndex = -1;
  const auto* record = dynamic_cast<const TbsDataSkinPanelControl*>(SkinRecord());
  if (record == nullptr)
    return;
  FCaptionRect = record->CaptionRect;
  FAlignment = record->Alignment;
  FFontName = record->FontName;
  FFontStyle = record->FontStyle;
  FFontHeight = record->FontHeight;
  FFontColor = record->FontColor;
  FBgPictureIndex = record->BgPictureIndex;
  FCheckImageRect = record->CheckImageRect;
  FUnCheckImageRect = record->UnCheckImageRect;
}

// ---------------------------------------------------------------------------
// Properties

void TbsSkinPanel::SetBorderStyle(TbsSkinBorderStyle value)
{
  FBorderStyle = value;
  // With a skin record the border comes from the skin, so only the default look needs a repaint
  // and realign.
  if (FRecordIndex == -1) {
    Invalidate();
    Realign();
  }
}

void TbsSkinPanel::SetCaptionMode(bool value)
{
  FCaptionMode = value;
  Invalidate();
  Realign();
}

void TbsSkinPanel::SetDefaultCaptionHeight(int value)
{
  FDefaultCaptionHeight = value;
  if (FRecordIndex == -1 && FCaptionMode) {
    Invalidate();
    Realign();
  }
}

void TbsSkinPanel::SetDefaultAlignment(TAlignment value)
{
  FDefaultAlignment = value;
  if (FRecordIndex == -1 && FCaptionMode)
    Invalidate();
}

void TbsSkinPanel::SetGlyph(const TBitmap& glyph)
{
  FGlyph = glyph;
  Invalidate();
}

void TbsSkinPanel::SetNumGlyphs(int value)
{
  // For example, 3 becomes 2 and 0 becomes 1. The glyph bitmap is split into this many frames of
  // equal width.
  FNumGlyphs = std::clamp(value, 1, 2);
  Invalidate();
}

void TbsSkinPanel::SetSpacing(int value)
{
  FSpacing = value;
  Invalidate();
}

void TbsSkinPanel::SetCheckedMode(bool value)
{
  FCheckedMode = value;
  Invalidate();
}

void TbsSkinPanel::SetChecked(bool value)
{
  FChecked = value;
  // Children are enabled or disabled only in checked mode with AutoEnabledControls on. OnChecked
  // still fires on every call, even when the value has not changed.
  if (FCheckedMode) {
    Invalidate();
    if (FAutoEnabledControls)
      for (int i = 0; i < ControlCount(); ++i)
        Controls(i)->SetEnabled(value);
  }
  if (OnChecked)
    OnChecked(this);
}

void TbsSkinPanel::SetRollUpMode(bool value)
{
  FRollUpMode = value;
  if (FRecordIndex == -1 && FCaptionMode)
    Invalidate();
}

void TbsSkinPanel::SetRollUpState(bool value)
{
  // An unchanged state fires no event.
  if (value == FRollUpState)
    return;
  // Outside roll-up mode the state is forced false, with no event.
  if (!FRollUpMode) {
    FRollUpState = false;
    return;
  }
  FRollUpState = value;
  if (value)
    Fold();
  else
    Unfold();
  if (OnChangeRollUpState)
    OnChangeRollUpState(this);
}

void TbsSkinPanel::Fold()
{
  // FRealHeight is remembered for Unfold and ApplySkin. Alignment stays off until Unfold
  // re-enables it, so the hidden children are not realigned while the panel shrinks.
  FRealHeight = Height();
  DisableAlign();
  for (int i = 0; i < ControlCount(); ++i)
    Controls(i)->Hide();
  ReadSkinRecord();
  // For example, the default look folds to 22 + 1 = 23 pixels. A skinned panel 200 high with a
  // sized client area 170 high folds to 30.
  const int folded = FRecordIndex == -1 ? FDefaultCaptionHeight + 1 : Height() - FGeometry.SizedClientRect.Height();
  SetHeight(folded);
}

void TbsSkinPanel::Unfold()
{
  const int height = FRealHeight;
  // -1 marks the panel as not folded, which ApplySkin checks.
  FRealHeight = -1;
  SetHeight(height);
  for (int i = 0; i < ControlCount(); ++i)
    Controls(i)->Show();
  EnableAlign();
}

void TbsSkinPanel::ApplySkin()
{
  TbsSkinCustomControl::ApplySkin();
  if (FRollUpState && FRealHeight >= 0) {
    // Fold again from the remembered height, so the folded height follows
    // the new skin.
    SetHeight(FRealHeight);
    ReadSkinRecord();
    int width = Width(), height = Height();
    ComputeSkinSize(width, height);
    SetHeight(FRecordIndex == -1 ? FDefaultCaptionHeight + 1 : FRealHeight - FGeometry.SizedClientRect.Height());
  } else {
    Realign();
  }
}

void TbsSkinPanel::SetBounds(int left, int top, int width, int height)
{
  TbsSkinCustomControl::SetBounds(left, top, width, height);
  // The default look depends on the size, so it repaints.
  if (FRecordIndex == -1)
    Invalidate();
}

void TbsSkinPanel::EnabledChanged()
{
  Invalidate();
  TbsSkinCustomControl::EnabledChanged();
}

TRect TbsSkinPanel::AlignRect() const
{
  const TRect client = ClientRect();
  if (FRecordIndex == -1) {
    TRect r = client;
    // For example, a 150 x 150 framed panel with a 22-pixel caption gives {1, 23, 149, 149}.
    if (FBorderStyle != TbsSkinBorderStyle::bvNone)
      r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    if (FCaptionMode)
      r.Top += FDefaultCaptionHeight;
    return r;
  }
  // A tiled picture or a client texture covers the whole control, so children get the full client
  // area.
  if (HasBackgroundPicture() || DrawsClientTexture())
    return client;
  return FGeometry.SizedClientRect;
}

// ---------------------------------------------------------------------------
// Drawing

void TbsSkinPanel::Paint()
{
  // The record is reread on every paint, so the picture index follows the current skin.
  ReadSkinRecord();
  if (HasBackgroundPicture()) {
    if (Width() < 1 || Height() < 1)
      return;
    const TBitmap& tile = *SkinData()->ActivePictures[static_cast<size_t>(FBgPictureIndex)];
    if (tile.Empty())
      return;
    // Tiles from the top-left corner in steps of the tile's size, so the last row and column are
    // cut off at the edges.
    for (int x = 0; x < Width(); x += tile.Width())
      for (int y = 0; y < Height(); y += tile.Height())
        Canvas().Draw(x, y, tile);
    return;
  }
  TbsSkinCustomControl::Paint();
}

void TbsSkinPanel::DrawCaptionText(TCanvas& canvas, TRect r, TAlignment alignment, int leftPad, TColor color)
{
  const std::string caption = Caption();
  // Each frame of the glyph is its bitmap width divided by NumGlyphs.
  const int glyphWidth = FGlyph.Empty() ? 0 : FGlyph.Width() / FNumGlyphs;
  const TSize text = canvas.TextExtent(caption);
  int w = text.cx;
  if (glyphWidth > 0)
    w += glyphWidth + FSpacing;
  int x = r.Left + leftPad;
  // Right-justified text ignores leftPad. Centred text, for example with r.Left 0, leftPad 2,
  // width 100 and w 40, starts at 2 + 50 - 20 = 32.
  if (alignment == taRightJustify)
    x = r.Right - w;
  else if (alignment == taCenter)
    x = r.Left + leftPad + r.Width() / 2 - w / 2;
  const int y = CenteredTextTop(canvas, r);
  if (glyphWidth > 0) {
    // The second frame is used only when the panel is disabled and the glyph has two frames.
    const int frame = !Enabled() && FNumGlyphs == 2 ? 2 : 1;
    DrawGlyphFrame(canvas, x, r.Top + r.Height() / 2 - FGlyph.Height() / 2, frame, FNumGlyphs, FGlyph);
    x += glyphWidth + FSpacing;
  }
  if (FRollUpMode)
    DrawArrow(canvas, {r.Right, r.Top, r.Right + 10, r.Bottom}, color, FRollUpState ? adDown : adUp);
  canvas.Font().SetColor(color);
  canvas.SetTransparentText(true);
  canvas.TextRect(r, x, y, caption);
}

void TbsSkinPanel::DrawSkinLook(TBitmap& bitmap)
{
  // Without a skin picture, or with a negative resize mode, the default look is drawn instead.
  if (FGeometry.SkinPicture == nullptr || FGeometry.SkinResizeMode < 0) {
    DrawDefaultLook(bitmap);
    return;
  }
  int width = Width(), height = Height();
  ComputeSkinSize(width, height);
  if (DrawsClientTexture()) {
    TileSkinRect(bitmap, Width(), Height(), *FGeometry.SkinPicture, FGeometry.SkinRect, FGeometry.ClientRect);
    return;
  }
  ComposeSkinImage(bitmap, *FGeometry.SkinPicture, FGeometry.SkinRect);
  // Resize modes below 1 use the record's rectangle unchanged; other modes map it onto the resized
  // image. MouseUp hit-tests the stored result.
  FSizedCaptionRect = FGeometry.SkinResizeMode < 1 ? FCaptionRect : MapSkinRect(FCaptionRect);
  if (Caption().empty() || IsNullRect(FCaptionRect))
    return;
  TCanvas canvas(bitmap);
  TRect r = FSizedCaptionRect;
  if (FRollUpMode)
    r.Right -= 12;
  if (FCheckedMode) {
    // The check image is drawn transparent, keyed on its bottom-left pixel, and the text moves
    // right by its width plus 2.
    const TRect& source = FChecked ? FCheckImageRect : FUnCheckImageRect;
    if (!IsNullRect(source)) {
      const int h = RectHeight(source);
      canvas.DrawTransparent(r.Left, r.Top + r.Height() / 2 - h / 2, *FGeometry.SkinPicture, source,
                             FGeometry.SkinPicture->Pixel(source.Left, source.Bottom - 1));
      r.Left += RectWidth(source) + 2;
    }
  }
  canvas.Font().Assign(TextFont(true, FFontName, FFontHeight, FFontStyle, FFontColor));
  DrawCaptionText(canvas, r, FAlignment, 0, FFontColor);
}

void TbsSkinPanel::DrawDefaultLook(TBitmap& bitmap)
{
  TCanvas canvas(bitmap);
  const TRect all{0, 0, Width(), Height()};
  canvas.Brush().Color = clBtnFace;
  canvas.FillRect(all);
  switch (FBorderStyle) {
  case TbsSkinBorderStyle::bvFrame:
    canvas.Brush().Color = clBtnShadow;
    canvas.FrameRect(all);
    break;
  case TbsSkinBorderStyle::bvRaised:
    canvas.Frame3D(all, clBtnHighlight, clBtnShadow, 1);
    break;
  case TbsSkinBorderStyle::bvLowered:
    canvas.Frame3D(all, clBtnShadow, clBtnHighlight, 1);
    break;
  case TbsSkinBorderStyle::bvNone:
    break;
  }
  if (!FCaptionMode)
    return;
  TRect bar;
  // A framed panel gets a full-width bar with a shadow frame and a bevel inside it. The other
  // styles get a bar inset by 1 with a double bevel.
  if (FBorderStyle == TbsSkinBorderStyle::bvFrame) {
    bar = {0, 0, Width(), FDefaultCaptionHeight};
    canvas.Brush().Color = clBtnShadow;
    canvas.FrameRect(bar);
    bar = {1, 1, bar.Right - 1, bar.Bottom - 1};
    canvas.Frame3D(bar, clBtnHighlight, clBtnFace, 1);
  } else {
    bar = {1, 1, Width() - 1, FDefaultCaptionHeight};
    canvas.Frame3D(bar, clBtnShadow, clBtnHighlight, 1);
    bar = {bar.Left + 1, bar.Top + 1, bar.Right - 1, bar.Bottom - 1};
    canvas.Frame3D(bar, clBtnHighlight, clBtnShadow, 1);
  }
  TRect r{bar.Left + 1, bar.Top + 1, bar.Right - 1, bar.Bottom - 1};
  // Leaves 20 pixels for the check box and 10 for the roll-up arrow.
  if (FCheckedMode)
    r.Left += 20;
  if (FRollUpMode)
    r.Right -= 10;
  canvas.Font().Assign(DefaultFont());
  if (FCheckedMode) {
    // A 14 x 14 box at x = 5, centred vertically in the bar.
    const int top = r.Top + r.Height() / 2 - 7;
    canvas.Brush().Color = clBtnShadow;
    canvas.FrameRect({5, top, 19, top + 14});
    if (FChecked)
      DrawCheckMark(canvas, 5 + 1 + 3, top + 1 + 2, clBtnText);
  }
  // The text gets a 2-pixel left pad unless it is right-justified. In roll-up mode it is drawn in
  // the button text colour, otherwise in the default font's colour.
  DrawCaptionText(canvas, r, FDefaultAlignment, FDefaultAlignment == taRightJustify ? 0 : 2,
                  FRollUpMode ? TColor(clBtnText) : DefaultFont().Color());
}

// ---------------------------------------------------------------------------
// Caption clicks

void TbsSkinPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
  TbsSkinCustomControl::MouseUp(button, shift, x, y);
  // Only left clicks act, and only on a caption bar with a check box or a roll-up arrow.
  if (button != TMouseButton::Left || !FCaptionMode || (!FCheckedMode && !FRollUpMode))
    return;
  // With a skin this hit-tests the caption rectangle as last drawn; otherwise it uses the default
  // bar.
  const TRect area = FRecordIndex != -1 ? FSizedCaptionRect : TRect{1, 1, Width() - 1, FDefaultCaptionHeight};
  if (!PointInRectInclusive(area, {x, y}))
    return;
  // When both modes are on, one click toggles both.
  if (FCheckedMode)
    SetChecked(!FChecked);
  if (FRollUpMode)
    SetRollUpState(!FRollUpState);
}

void TbsSkinPanel::WndProc(TMessage& message)
{
  // A caption change needs a repaint only when the caption bar is shown.
  if (message.Msg == CM_TEXTCHANGED && FCaptionMode)
    Invalidate();
  TbsSkinCustomControl::WndProc(message);
}

TbsSkinGroupBox::TbsSkinGroupBox(TComponent* owner) : TbsSkinPanel(owner)
{
  // A group box is a panel with the group-box skin section and its caption bar on.
  SetSkinDataName(bsSection::GroupBox);
  SetCaptionMode(true);
}
