#pragma once
// The live parts of a skinned window frame: caption buttons, generic buttons,
// the caption text, animations and areas the application paints.
//
// The frame (TbsSkinForm) makes one object per frame object record of its
// skin, or six standard buttons without a record for its built-in look. An
// object knows whether it is hot, pressed, enabled and visible, draws itself
// for that state (with timed blends between the normal and the hot image),
// and reacts to the mouse input the frame routes to it. Coordinates are
// window coordinates.

#include <string>

#include "gfx/Bitmap.h"
#include "gfx/Types.h"
#include "skin/bsSkinValues.h"
#include "vcl/Controls.h"

class TbsSkinForm;
class TbsSkinData;
class TbsDataSkinObject;
class TCanvas;
class TPopupMenu;

class TbsActiveSkinObject {
public:
  // record may be null only for the default buttons.
  TbsActiveSkinObject(TbsSkinForm* frame, const TbsDataSkinObject* record);
  virtual ~TbsActiveSkinObject() = default;

  TbsSkinForm* OwnerFrame;
  double MorphFactor = 0;
  bool MouseIn = false;
  const TBitmap* Picture = nullptr;
  const TBitmap* ActivePicture = nullptr;
  TbsSkinData* SkinData = nullptr;
  std::string IDName;
  std::string Hint;
  TRect SkinRect, ActiveSkinRect, InactiveSkinRect;
  TRect ObjectRect;
  bool Active = false;
  bool Morphing = false;
  TbsMorphKind MorphKind = mkDefault;
  bool Enabled = true;
  bool Visible = true;
  bool SkinRectInAPicture = false;

  virtual bool NeedsMorphStep() const;
  virtual void Draw(TCanvas& canvas, bool drawNormal);
  virtual void DblClick() {}
  virtual void MouseDown(TMouseButton button, int x, int y);
  virtual void MouseUp(TMouseButton button, int x, int y);
  virtual void MouseMove(int x, int y);
  virtual void MouseEnter();
  virtual void MouseLeave();

  void StartStateChange();
  void MorphStep();
  // Whether the blend toward the current state has not reached its end.
  bool BlendUnfinished() const;
  // Command of a standard button or an animation; -1 for other objects.
  virtual int ObjectCommand() const { return -1; }

protected:
  // Copies rect source of picture (if any) onto ObjectRect, stretched.
  void CopyToObject(TCanvas& canvas, const TBitmap* picture, const TRect& source) const;
  // The image of rect source of picture at the size of ObjectRect.
  TBitmap ImageOf(const TBitmap* picture, const TRect& source) const;
  // Blends normal toward hot by MorphFactor and draws the result.
  void DrawBlend(TCanvas& canvas, const TBitmap* normalPicture, const TRect& normal, const TRect& hot) const;
  bool WindowActive() const;
};

class TbsUserObject : public TbsActiveSkinObject {
public:
  using TbsActiveSkinObject::TbsActiveSkinObject;
  void Draw(TCanvas& canvas, bool drawNormal) override;
};

class TbsSkinButtonObject : public TbsActiveSkinObject {
public:
  TbsSkinButtonObject(TbsSkinForm* frame, const TbsDataSkinObject* record);

  bool Down = false;
  TRect DisabledImageRect, DownRect;
  TPopupMenu* MenuItem = nullptr;

  void Draw(TCanvas& canvas, bool drawNormal) override;
  bool NeedsMorphStep() const override;
  void MouseDown(TMouseButton button, int x, int y) override;
  void MouseUp(TMouseButton button, int x, int y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void SetDown(bool value);

protected:
  void BaseMouseUp(TMouseButton button, int x, int y) { TbsActiveSkinObject::MouseUp(button, x, y); }
};

class TbsSkinStdButtonObject : public TbsSkinButtonObject {
public:
  TbsSkinStdButtonObject(TbsSkinForm* frame, const TbsDataSkinObject* record);
  // A default button of the built-in look: no record, floating.
  TbsSkinStdButtonObject(TbsSkinForm* frame, const std::string& idName, TbsButtonCommand command);

  bool HasRecord = true;
  TbsButtonCommand Command = cmDefault;
  TRect RestoreRect, RestoreActiveRect, RestoreInactiveRect, RestoreDownRect;

  void Draw(TCanvas& canvas, bool drawNormal) override;
  bool NeedsMorphStep() const override;
  void MouseDown(TMouseButton button, int x, int y) override;
  void MouseUp(TMouseButton button, int x, int y) override;
  void DblClick() override;
  int ObjectCommand() const override { return Command; }
  void ExecuteCommand();
  void DrawDefaultButton(TCanvas& canvas);
  // Whether the button shows its restore state (maximize while maximized, ...).
  bool InRestoreState() const;
};

class TbsSkinCaptionObject : public TbsActiveSkinObject {
public:
  TbsSkinCaptionObject(TbsSkinForm* frame, const TbsDataSkinObject* record);

  std::string FontName = "Arial";
  TFontStyles FontStyle = 0;
  int FontHeight = 14;
  TColor FontColor = 0, ActiveFontColor = 0, ShadowColor = 0, ActiveShadowColor = 0;
  bool Shadow = false;
  TAlignment Alignment = taCenter;
  TRect TextRect, FrameRect, ActiveFrameRect;
  int FrameLeftOffset = 0, FrameRightOffset = 0;
  TRect FrameTextRect;

  void Draw(TCanvas& canvas, bool drawNormal) override;
  void MouseUp(TMouseButton button, int x, int y) override;
  void MouseEnter() override { MouseIn = true; FireEnter(); }
  void MouseLeave() override { MouseIn = false; FireLeave(); }
  // The caption text rect relative to the object's top-left corner.
  TRect CaptionTextRect() const;
  void DrawCaptionText(TCanvas& canvas, int dx, int dy, bool activeLook);
  TBitmap BuildCaptionImage(const TRect& source, const TBitmap* picture, bool activeLook);

private:
  void FireEnter();
  void FireLeave();
  void SetupFont(TCanvas& canvas) const;
};

class TbsSkinAnimateObject : public TbsActiveSkinObject {
public:
  TbsSkinAnimateObject(TbsSkinForm* frame, const TbsDataSkinObject* record);

  int CurrentFrame = 1;
  int FrameCounter = 25;
  int TimerInterval = 50;
  TPopupMenu* MenuItem = nullptr;
  int CountFrames = 1;
  bool Cycle = false;
  bool ButtonStyle = false;
  bool PlayForward = true;
  TbsButtonCommand Command = cmDefault;

  void Draw(TCanvas& canvas, bool drawNormal) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseUp(TMouseButton button, int x, int y) override;
  void DblClick() override;
  int ObjectCommand() const override { return Command; }
  void SetFrame(int n);
  void AnimationStep();
};

// Runs a caption button's command on the frame (shared by standard buttons
// and animations).
void ExecuteFrameCommand(TbsSkinForm& frame, TbsButtonCommand command, TbsActiveSkinObject& object);
