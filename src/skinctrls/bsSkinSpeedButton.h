/*
 * Declares a windowless skinned button control and its state. The public state covers a down flag
 * with group index and all-up permission, a repeat mode with its interval, and flat, transparent
 * and caption switches with a width for each caption setting. It also holds a glyph with its glyph
 * count, layout, margin and spacing. Private state adds hover and press flags, a morph progress
 * whose factor MorphFactor publishes, two owned timers for morphing and repeating, and the font,
 * colour and rectangle values of the skin look. Mouse, enabled-state and window messages reach the
 * control through the overridden handlers.
 */
#pragma once
// TbsSkinSpeedButton: the windowless sibling of TbsSkinButton (tool buttons
// and the notebook's page buttons). It shares the button's record, states,
// morphing, repeat mode, grouping and glyph layout, but never takes the
// focus and has no keyboard, default or cancel handling. A flat button draws
// nothing but its glyph and caption over its parent until it is hot or down.

#include <memory>
#include <string>

#include "gfx/Bitmap.h"
#include "skin/bsEffects.h"
#include "skin/bsSkinValues.h"
#include "skinctrls/bsSkinButton.h"

class TTimer;

class TbsSkinSpeedButton : public TbsGraphicSkinCustomControl {
public:
  explicit TbsSkinSpeedButton(TComponent* owner);
  // The timers are held through unique_ptr to a type that is only forward-declared here, so the
  // destructor has to be defined where TTimer is complete; that is why it is declared out of line.
  ~TbsSkinSpeedButton() override;

  bool Down() const { return FDown; }
  void SetDown(bool value);
  int GroupIndex() const { return FGroupIndex; }
  // The inline setters here only store the value; they do not repaint and do not touch any other
  // button in the group.
  void SetGroupIndex(int value) { FGroupIndex = value; }
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool value) { FAllowAllUp = value; }
  bool RepeatMode() const { return FRepeatMode; }
  void SetRepeatMode(bool value) { FRepeatMode = value; }
  int RepeatInterval() const { return FRepeatInterval; }
  void SetRepeatInterval(int value) { FRepeatInterval = value; }
  bool Flat() const { return FFlat; }
  void SetFlat(bool value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value);
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool value);
  int WidthWithCaption() const { return FWidthWithCaption; }
  void SetWidthWithCaption(int value) { FWidthWithCaption = value; }
  int WidthWithoutCaption() const { return FWidthWithoutCaption; }
  void SetWidthWithoutCaption(int value) { FWidthWithoutCaption = value; }
  const TBitmap& Glyph() const { return FGlyph; }
  void SetGlyph(const TBitmap& glyph);
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int value);
  TbsButtonLayout Layout() const { return FLayout; }
  void SetLayout(TbsButtonLayout value);
  int Margin() const { return FMargin; }
  void SetMargin(int value);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int value);

  bool IsHot() const { return FIsHot; }
  // Passes through the morph progress, so callers read the blend factor without reaching the
  // progress object.
  double MorphFactor() const { return FMorph.Factor(); }
  void ApplySkin() override;

protected:
  void ReadSkinRecord() override;
  void DrawDefaultLook(TBitmap& bitmap) override;
  void DrawSkinLook(TBitmap& bitmap) override;
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void EnabledChanged() override;
  void WndProc(TMessage& message) override;

private:
  bool MorphingOn() const;
  // Flat and transparent buttons show their parent in the normal state.
  bool SeeThrough() const;
  bool ShowsPressed() const;
  void Refresh();
  void MorphTick();
  void StartRepeat();
  void StopRepeat();
  void Enter();
  void Leave();
  void DrawState(TBitmap& bitmap, const TRect& rect, bool active, bool pressed);
  void DrawContent(TCanvas& canvas, const TRect& r, bool active, bool pressed, TColor color);

  bool FDown = false;
  int FGroupIndex = 0;
  bool FAllowAllUp = false;
  bool FRepeatMode = false;
  int FRepeatInterval = 100;
  bool FFlat = false;
  bool FTransparent = false;
  bool FShowCaption = true;
  int FWidthWithCaption = 0;
  int FWidthWithoutCaption = 0;
  TBitmap FGlyph;
  int FNumGlyphs = 1;
  TbsButtonLayout FLayout = TbsButtonLayout::blGlyphLeft;
  int FMargin = -1;
  int FSpacing = 1;

  bool FIsHot = false;
  bool FIsMousePressed = false;
  bool FWasDownAtPress = false;
  TbsMorphProgress FMorph;
  std::unique_ptr<TTimer> FMorphTimer;
  // Both timers are owned by the button and destroyed with it.
  std::unique_ptr<TTimer> FRepeatTimer;

  // The font, the colour for each state and the active, down and disabled image rectangles of the
  // skin look; the initializers hold until other values are assigned.
  std::string FFontName = "Arial";
  TFontStyles FFontStyle = 0;
  int FFontHeight = 14;
  TColor FFontColor = 0;
  TColor FActiveFontColor = 0;
  TColor FDownFontColor = 0;
  TColor FDisabledFontColor = 0;
  TRect FActiveSkinRect;
  TRect FDownSkinRect;
  TRect FDisabledSkinRect;
  bool FMorphing = false;
  TbsMorphKind FMorphKind = mkDefault;
};
