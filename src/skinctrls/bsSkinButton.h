#pragma once
// TbsSkinButton: the skinned push button. It draws one of four skin images
// (normal, active, pressed, disabled), fades between the normal and the
// active image when the record asks for morphing, lays out an optional glyph
// strip and its caption, clicks on release, on Space and on Enter, and can be
// a default, cancel, repeating or grouped toggle button.

#include <string>

#include "gfx/Bitmap.h"
#include "skin/bsEffects.h"
#include "skin/bsSkinValues.h"
#include "skinctrls/bsSkinControl.h"

class TbsDataSkinButtonControl;
class TForm;

enum class TbsButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// Where a glyph gw x gh and a text tw x th go in rect r (Margin -1 centres
// them as one block).
struct TbsGlyphTextLayout {
  TPoint Glyph;
  TPoint Text;
};
TbsGlyphTextLayout LayoutGlyphAndText(const TRect& r, TbsButtonLayout layout, int margin, int spacing, int gw,
                                      int gh, int tw, int th);

// What a button shows of itself: the caption and the glyph frame of the
// state (3 pressed and hot, 4 hot, 2 disabled, else 1, as far as the strip
// has them), laid out in r, moved by a pixel when pressed and active.
struct TbsButtonContent {
  std::string Caption;
  const TBitmap* Glyph = nullptr;
  int NumGlyphs = 1;
  TbsButtonLayout Layout = TbsButtonLayout::blGlyphLeft;
  int Margin = -1;
  int Spacing = 1;
  bool Enabled = true;
};
void DrawButtonContent(TCanvas& canvas, const TRect& r, const TbsButtonContent& content, bool active, bool pressed,
                       TColor color);

class TbsSkinButton : public TbsSkinCustomControl {
public:
  explicit TbsSkinButton(TComponent* owner);
  ~TbsSkinButton() override;

  bool CanFocused() const { return FCanFocused; }
  void SetCanFocused(bool value);
  bool Default() const { return FDefault; }
  void SetDefault(bool value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool value);
  int ModalResult() const { return FModalResult; }
  void SetModalResult(int value) { FModalResult = value; }
  bool RepeatMode() const { return FRepeatMode; }
  void SetRepeatMode(bool value) { FRepeatMode = value; }
  int RepeatInterval() const { return FRepeatInterval; }
  void SetRepeatInterval(int value) { FRepeatInterval = value; }
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int value);
  bool Down() const { return FDown; }
  void SetDown(bool value);
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool value) { FAllowAllUp = value; }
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
  bool IsActiveDefault() const { return FIsActiveDefault; }
  double MorphFactor() const { return FMorph.Factor(); }
  bool Morphing() const;

  void Click() override;
  void ApplySkin() override;
  bool WantsKey(uint16_t key) const override;

protected:
  void ReadSkinRecord() override;
  void DrawDefaultLook(TBitmap& bitmap) override;
  void DrawSkinLook(TBitmap& bitmap) override;
  void WndProc(TMessage& message) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  bool DoKeyDown(uint16_t& key, TShiftState shift) override;
  bool DoKeyUp(uint16_t& key, TShiftState shift) override;
  void DoEnter() override;
  void DoExit() override;
  void EnabledChanged() override;
  void EraseBackground(TCanvas& canvas) override;

private:
  // The form whose Enter and Esc this button answers.
  TForm* FormOfButton() const;
  bool HasFocus() const;
  // Whether the active image is the goal: hot, or focused when focusable.
  bool ActiveGoal() const;
  // Starts a fade with morphing and a record, otherwise repaints.
  void Refresh();
  void StartMorph();
  void StopMorph();
  void MorphTick();
  void StartRepeat();
  void StopRepeat();
  void Enter();
  void Leave();
  void FocusAnnounced(TControl* focused);
  // One state image: the rect composed, then glyph and caption.
  void DrawState(TBitmap& bitmap, const TRect& rect, bool active, bool pressed);
  TbsButtonContent Content() const;
  bool ShowsPressed() const;

  const TbsDataSkinButtonControl* ButtonRecord() const;

  bool FCanFocused = true;
  bool FDefault = false;
  bool FCancel = false;
  int FModalResult = 0;
  bool FRepeatMode = false;
  int FRepeatInterval = 100;
  int FGroupIndex = 0;
  bool FDown = false;
  bool FAllowAllUp = false;
  TBitmap FGlyph;
  int FNumGlyphs = 1;
  TbsButtonLayout FLayout = TbsButtonLayout::blGlyphLeft;
  int FMargin = -1;
  int FSpacing = 1;

  bool FIsHot = false;
  bool FIsMousePressed = false;
  bool FIsActiveDefault = false;
  bool FWasDownAtPress = false;
  TbsMorphProgress FMorph;
  bool FMorphRunning = false;
  bool FRepeatRunning = false;

  // Copied from the record.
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
