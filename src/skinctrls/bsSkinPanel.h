#pragma once
// TbsSkinPanel: the skinned container, with an optional caption bar that can
// carry a check box (enabling the children) or a roll-up arrow (folding the
// panel to its caption). TbsSkinGroupBox is a panel with its caption bar on.

#include <string>

#include "gfx/Bitmap.h"
#include "skinctrls/bsSkinControl.h"

enum class TbsSkinBorderStyle { bvFrame, bvRaised, bvLowered, bvNone };

class TbsDataSkinPanelControl;

class TbsSkinPanel : public TbsSkinCustomControl {
public:
  explicit TbsSkinPanel(TComponent* owner);

  TbsSkinBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TbsSkinBorderStyle value);
  bool CaptionMode() const { return FCaptionMode; }
  void SetCaptionMode(bool value);
  int DefaultCaptionHeight() const { return FDefaultCaptionHeight; }
  void SetDefaultCaptionHeight(int value);
  TAlignment DefaultAlignment() const { return FDefaultAlignment; }
  void SetDefaultAlignment(TAlignment value);
  const TBitmap& Glyph() const { return FGlyph; }
  void SetGlyph(const TBitmap& glyph);
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int value);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int value);
  bool CheckedMode() const { return FCheckedMode; }
  void SetCheckedMode(bool value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool value);
  bool AutoEnabledControls() const { return FAutoEnabledControls; }
  void SetAutoEnabledControls(bool value) { FAutoEnabledControls = value; }
  bool RollUpMode() const { return FRollUpMode; }
  void SetRollUpMode(bool value);
  bool RollUpState() const { return FRollUpState; }
  void SetRollUpState(bool value);
  int RealHeight() const { return FRealHeight; }
  // The caption rectangle in control coordinates, as last drawn.
  const TRect& SizedCaptionRect() const { return FSizedCaptionRect; }

  TNotifyEvent OnChecked;
  TNotifyEvent OnChangeRollUpState;

  void ApplySkin() override;
  void SetBounds(int left, int top, int width, int height) override;
  // The area aligned children use.
  TRect AlignRect() const override;

protected:
  void ReadSkinRecord() override;
  void DrawDefaultLook(TBitmap& bitmap) override;
  void DrawSkinLook(TBitmap& bitmap) override;
  void Paint() override;
  void WndProc(TMessage& message) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void EnabledChanged() override;

  // The record's picture tiled over the control instead of the skin image.
  bool HasBackgroundPicture() const;
  // Borderless panels of a nine-slice skin show only the client texture.
  bool DrawsClientTexture() const;

private:
  // Glyph and text of the caption in r, with text colour color.
  void DrawCaptionText(TCanvas& canvas, TRect r, TAlignment alignment, int leftPad, TColor color);
  void Fold();
  void Unfold();

  TbsSkinBorderStyle FBorderStyle = TbsSkinBorderStyle::bvFrame;
  bool FCaptionMode = false;
  int FDefaultCaptionHeight = 22;
  TAlignment FDefaultAlignment = TAlignment::taLeftJustify;
  TBitmap FGlyph;
  int FNumGlyphs = 1;
  int FSpacing = 2;
  bool FCheckedMode = false;
  bool FChecked = false;
  bool FAutoEnabledControls = true;
  bool FRollUpMode = false;
  bool FRollUpState = false;
  int FRealHeight = -1;
  TRect FSizedCaptionRect;

  // Copied from the record.
  TRect FCaptionRect;
  TAlignment FAlignment = TAlignment::taCenter;
  std::string FFontName = "Arial";
  TFontStyles FFontStyle = 0;
  int FFontHeight = 14;
  TColor FFontColor = 0;
  int FBgPictureIndex = -1;
  TRect FCheckImageRect;
  TRect FUnCheckImageRect;
};

class TbsSkinGroupBox : public TbsSkinPanel {
public:
  explicit TbsSkinGroupBox(TComponent* owner);
};
