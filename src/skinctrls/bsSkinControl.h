#pragma once
// The base of every skinned control: the binding to a record of a loaded
// skin, the off-screen drawing in skin look or default look, the size and
// window shape the skin's geometry asks for, and the reaction to a skin that
// is about to change or has changed.
//
// Two families: TbsSkinControl / TbsSkinCustomControl own a window (they take
// focus, hold children and may be shaped by the skin's mask);
// TbsGraphicSkinControl / TbsGraphicSkinCustomControl paint on their parent.
// The geometry both custom classes copy from a TbsDataSkinCustomControl
// record, and everything they compute from it, lives in TbsSkinGeometry.
//
// A control never listens to the skin broadcast itself: the window that
// receives SKINMSG_BEFORECHANGE / SKINMSG_CHANGE hands it to
// NotifySkinControls, which calls ForgetSkin / ApplySkin of every skinned
// control below it bound to the sending skin data.

#include <optional>
#include <string>

#include "gfx/Bitmap.h"
#include "gfx/Font.h"
#include "gfx/Region.h"
#include "vcl/Controls.h"

class TbsSkinData;
class TbsDataSkinControl;

// What the skin broadcast needs of any skinned control, whatever framework
// class it extends (labels derive from the framework's label).
class TbsSkinnable {
public:
  virtual ~TbsSkinnable() = default;
  virtual TbsSkinData* SkinData() const = 0;
  // Re-reads the record after a new skin was loaded and takes its size.
  virtual void ApplySkin() = 0;
  // Drops the record before the skin data frees it.
  virtual void ForgetSkin() = 0;
};

// Calls ForgetSkin (SKINMSG_BEFORECHANGE) or ApplySkin (SKINMSG_CHANGE) of
// every skinned control inside root, depth first in control order, that is
// bound to sender (every one when sender is null). Other messages do nothing.
void NotifySkinControls(TWinControl& root, unsigned message, TbsSkinData* sender);

// The record index of name in data: -1 without data, while data is empty or
// when no record has that name.
int FindSkinRecord(const TbsSkinData* data, const std::string& name);
// The record at index, or null.
TbsDataSkinControl* SkinRecordAt(const TbsSkinData* data, int index);
// The height of the button record name of data (its SkinRect), or fallback
// without a skin or when the record is missing or of another class.
int SkinButtonHeight(const TbsSkinData* data, const std::string& name, int fallback);
// Points slot at value for holder, which is told when that skin is destroyed.
// A component that holds two skin references passes the other one: the
// notice it still needs for that one is kept.
void SetSkinReference(TComponent* holder, TbsSkinData*& slot, TbsSkinData* other, TbsSkinData* value);

// The resizable geometry of a TbsDataSkinCustomControl record, in skin
// picture coordinates relative to SkinRect's top-left (SkinRect itself in
// picture coordinates), and the same geometry sized to the control.
struct TbsSkinGeometry {
  TPoint LeftTopPoint, RightTopPoint, LeftBottomPoint, RightBottomPoint;
  TRect SkinRect, ClientRect;
  TPoint SizedLeftTopPoint, SizedRightTopPoint, SizedLeftBottomPoint, SizedRightBottomPoint;
  TRect SizedClientRect;
  const TBitmap* SkinPicture = nullptr;  // in the skin data's ActivePictures
  const TBitmap* SkinMask = nullptr;
  // -1 no usable image, 0 fixed, 1 nine-slice, 2 horizontal, 3 vertical.
  int SkinResizeMode = -1;

  // Copies the record's geometry and pictures; a record of another class
  // gives mode 0 and no pictures.
  void Read(const TbsSkinData& data, const TbsDataSkinControl& record);
  // Corrects a requested size to what the mode allows and sizes the
  // geometry to it.
  void ComputeSkinSize(int& width, int& height);
  // The image of source rectangle rect of picture at width x height.
  void Compose(TBitmap& target, const TBitmap& picture, const TRect& rect, int width, int height) const;
  // A rectangle in skin coordinates moved and widened into control
  // coordinates for a control of width x height.
  TRect MapSkinRect(const TRect& r, int width, int height) const;
  // The window shape from the mask at width x height, or none.
  std::optional<TRegion> Region(int width, int height) const;
};

// Windowed root of the skinned controls.
class TbsSkinControl : public TCustomControl, public TbsSkinnable {
public:
  explicit TbsSkinControl(TComponent* owner);

  TbsSkinData* SkinData() const override { return FSkinData; }
  // Stores the reference; a loaded skin is applied at once.
  virtual void SetSkinData(TbsSkinData* value);
  const std::string& SkinDataName() const { return FSkinDataName; }
  // Takes effect at the next paint or ApplySkin; no repaint.
  virtual void SetSkinDataName(const std::string& value) { FSkinDataName = value; }
  int RecordIndex() const { return FRecordIndex; }
  bool InPaintRequest() const { return FInPaintRequest; }

  void ApplySkin() override;
  void ForgetSkin() override { FRecordIndex = -1; }
  // The bound record, or null for the default look.
  TbsDataSkinControl* SkinRecord() const;

protected:
  virtual void ReadSkinRecord();
  virtual void DrawDefaultLook(TBitmap& bitmap);
  virtual void DrawSkinLook(TBitmap& bitmap);
  // Composes the whole image off screen and copies it in one step.
  void Paint() override;
  void PaintWindow(TCanvas& canvas) override;
  // The control paints every pixel itself: no erase, no flicker.
  void EraseBackground(TCanvas& canvas) override;
  void Notification(TComponent* component, TOperation operation) override;
  // The whole image of the control, as Paint draws it.
  void PaintImage(TBitmap& bitmap);

  int FRecordIndex = -1;

private:
  TbsSkinData* FSkinData = nullptr;
  std::string FSkinDataName;
  bool FInPaintRequest = false;
};

// Adds the default font and size, the resizable geometry and the window
// shape.
class TbsSkinCustomControl : public TbsSkinControl {
public:
  explicit TbsSkinCustomControl(TComponent* owner);
  ~TbsSkinCustomControl() override;

  int DefaultWidth() const { return FDefaultWidth; }
  void SetDefaultWidth(int value);
  int DefaultHeight() const { return FDefaultHeight; }
  void SetDefaultHeight(int value);
  const TFont& DefaultFont() const { return FDefaultFont; }
  void SetDefaultFont(const TFont& font);
  bool UseSkinFont() const { return FUseSkinFont; }
  void SetUseSkinFont(bool value) { FUseSkinFont = value; Invalidate(); }

  const TbsSkinGeometry& Geometry() const { return FGeometry; }
  int SkinResizeMode() const { return FGeometry.SkinResizeMode; }
  void SetBounds(int left, int top, int width, int height) override;
  void ApplySkin() override;

  // The record's rectangle r moved into this control's coordinates.
  TRect MapSkinRect(const TRect& r) const { return FGeometry.MapSkinRect(r, Width(), Height()); }
  // The control's image from rectangle rect of picture.
  void ComposeSkinImage(TBitmap& target, const TBitmap& picture, const TRect& rect) const
  {
    FGeometry.Compose(target, picture, rect, Width(), Height());
  }

protected:
  void ReadSkinRecord() override;
  void DrawSkinLook(TBitmap& bitmap) override;
  virtual void DefaultFontChanged() {}
  virtual void ComputeSkinSize(int& width, int& height) { FGeometry.ComputeSkinSize(width, height); }
  virtual void UpdateRegion();
  // The font text is drawn in: the record's font (name, height, style) with
  // UseSkinFont, otherwise DefaultFont; colour as given.
  TFont TextFont(bool haveRecord, const std::string& name, int height, TFontStyles style, TColor color) const;

  TbsSkinGeometry FGeometry;

private:
  int FDefaultWidth = 0;
  int FDefaultHeight = 0;
  TFont FDefaultFont;
  bool FUseSkinFont = true;
  bool FHasRegion = false;
};

// Windowless root of the skinned controls: no region, no focus, no erase.
class TbsGraphicSkinControl : public TGraphicControl, public TbsSkinnable {
public:
  explicit TbsGraphicSkinControl(TComponent* owner);

  TbsSkinData* SkinData() const override { return FSkinData; }
  virtual void SetSkinData(TbsSkinData* value);
  const std::string& SkinDataName() const { return FSkinDataName; }
  void SetSkinDataName(const std::string& value) { FSkinDataName = value; }
  int RecordIndex() const { return FRecordIndex; }
  TbsDataSkinControl* SkinRecord() const;

  void ApplySkin() override;
  void ForgetSkin() override { FRecordIndex = -1; }

protected:
  virtual void ReadSkinRecord();
  virtual void DrawDefaultLook(TBitmap& bitmap);
  virtual void DrawSkinLook(TBitmap& bitmap);
  void Paint() override;
  void Notification(TComponent* component, TOperation operation) override;

  int FRecordIndex = -1;

private:
  TbsSkinData* FSkinData = nullptr;
  std::string FSkinDataName;
};

class TbsGraphicSkinCustomControl : public TbsGraphicSkinControl {
public:
  explicit TbsGraphicSkinCustomControl(TComponent* owner);

  int DefaultWidth() const { return FDefaultWidth; }
  void SetDefaultWidth(int value);
  int DefaultHeight() const { return FDefaultHeight; }
  void SetDefaultHeight(int value);
  const TFont& DefaultFont() const { return FDefaultFont; }
  void SetDefaultFont(const TFont& font);
  bool UseSkinFont() const { return FUseSkinFont; }
  void SetUseSkinFont(bool value) { FUseSkinFont = value; Invalidate(); }

  const TbsSkinGeometry& Geometry() const { return FGeometry; }
  void SetBounds(int left, int top, int width, int height) override;
  void ApplySkin() override;
  TRect MapSkinRect(const TRect& r) const { return FGeometry.MapSkinRect(r, Width(), Height()); }
  void ComposeSkinImage(TBitmap& target, const TBitmap& picture, const TRect& rect) const
  {
    FGeometry.Compose(target, picture, rect, Width(), Height());
  }

protected:
  void ReadSkinRecord() override;
  void DrawSkinLook(TBitmap& bitmap) override;
  virtual void DefaultFontChanged() {}
  virtual void ComputeSkinSize(int& width, int& height) { FGeometry.ComputeSkinSize(width, height); }

  TbsSkinGeometry FGeometry;

private:
  int FDefaultWidth = 0;
  int FDefaultHeight = 0;
  TFont FDefaultFont;
  bool FUseSkinFont = true;
};

// The default font of the skinned controls: Arial, 14 pixels, plain.
TFont SkinDefaultFont();

// Draws the skin's "resizebutton" image (the button of controls that follow
// their height) over rect: the pressed, hot or normal image nine-sliced to
// the rect, with an arrow (DrawArrow direction) in the matching font
// colour. False, with nothing drawn, when the skin has no usable section.
bool DrawSkinResizeButton(TCanvas& canvas, const TbsSkinData* data, const TRect& rect, bool hot, bool pressed,
                          int arrowDirection);
