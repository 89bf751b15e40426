#pragma once
// TbsSkinCheckRadioBox: one class for the skinned check box and radio
// button. Boxes of one parent that share a non-zero GroupIndex exclude each
// other. A flat box (the default) has no body image: it shows its parent
// behind the check image and the caption, keeps its own size under every
// skin and is never shaped; a box that is not flat draws the record's body
// image, fading between its normal and active image.

#include <string>

#include "skin/bsEffects.h"
#include "skin/bsSkinValues.h"
#include "skinctrls/bsSkinControl.h"

class TbsDataSkinCheckRadioControl;

class TbsSkinCheckRadioBox : public TbsSkinCustomControl {
public:
  explicit TbsSkinCheckRadioBox(TComponent* owner);
  ~TbsSkinCheckRadioBox() override;

  bool Radio() const { return FRadio; }
  // At run time only the behaviour changes; the section and group stay.
  void SetRadio(bool value);
  bool Checked() const { return FChecked; }
  // Stores, unchecks the other checked boxes of the group, then fires
  // OnClick for a check box, or for a radio box that is now checked (also
  // when the value did not change).
  void SetChecked(bool value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int value) { FGroupIndex = value; }
  bool Flat() const { return FFlat; }
  void SetFlat(bool value);
  bool CanFocused() const { return FCanFocused; }
  void SetCanFocused(bool value);

  bool IsHot() const { return FIsHot; }
  double MorphFactor() const { return FMorph.Factor(); }
  // The user's action: a check box flips, an unchecked radio box checks.
  virtual void Toggle();

  void Click() override {}  // the Checked setter fires OnClick
  void ApplySkin() override;

protected:
  void ReadSkinRecord() override;
  void ComputeSkinSize(int& width, int& height) override;
  void DrawDefaultLook(TBitmap& bitmap) override;
  void DrawSkinLook(TBitmap& bitmap) override;
  void WndProc(TMessage& message) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  bool DoKeyUp(uint16_t& key, TShiftState shift) override;
  void DoEnter() override;
  void DoExit() override;
  void EnabledChanged() override;
  void EraseBackground(TCanvas& canvas) override;
  void UpdateRegion() override;

private:
  bool HasFocus() const;
  bool IsActive() const;
  bool MorphingOn() const;
  void Refresh();
  void StopMorph();
  void MorphTick();
  // The check image of the current state, in SkinPicture.
  const TRect& CheckImage() const;
  // The two flat looks: the check image or default box, then the caption.
  void DrawFlat(TBitmap& bitmap, bool haveRecord);
  // A body image of the non-flat skinned look.
  void DrawState(TBitmap& bitmap, const TRect& rect, bool active);
  const TbsDataSkinCheckRadioControl* CheckRecord() const;

  bool FRadio = false;
  bool FChecked = false;
  int FGroupIndex = 0;
  bool FFlat = true;
  bool FCanFocused = true;
  bool FIsHot = false;
  TbsMorphProgress FMorph;
  bool FMorphRunning = false;
  TRect FSizedTextArea;
  TRect FCheckImageBounds;

  // Copied from the record.
  std::string FFontName = "Arial";
  TFontStyles FFontStyle = 0;
  int FFontHeight = 14;
  TColor FFontColor = 0;
  TColor FActiveFontColor = 0;
  TColor FUnEnabledFontColor = 0;
  TColor FFrameFontColor = 0;
  TRect FActiveSkinRect;
  TRect FCheckImageArea;
  TRect FTextArea;
  TRect FCheckImageRect;
  TRect FUnCheckImageRect;
  TRect FActiveCheckImageRect;
  TRect FActiveUnCheckImageRect;
  TRect FUnEnabledCheckImageRect;
  TRect FUnEnabledUnCheckImageRect;
  bool FMorphing = false;
  TbsMorphKind FMorphKind = mkDefault;
};
