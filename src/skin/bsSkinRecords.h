#pragma once
// The frame object records of [SKINOBJECTS] and the two window records of
// [POPUPWINDOW] and [HINTWINDOW].
//
// A record is plain data: one typed field per key of its section, filled once
// by LoadFromIni and never changed afterwards. VisitFields names every field of
// a class in declaration order, the ancestor's fields first; LoadFromIni and
// SaveToIni are that list read from, or written to, the record's section.

#include <memory>
#include <string>

#include "skin/bsSkinValues.h"

class TMemIniFile;

// Base of the frame object records. The record's section is named IDName.
class TbsDataSkinObject {
public:
  explicit TbsDataSkinObject(std::string idName) : IDName(std::move(idName)) {}
  virtual ~TbsDataSkinObject() = default;

  virtual const char* ClassName() const { return "TbsDataSkinObject"; }
  virtual void VisitFields(TbsSkinFieldVisitor& visitor);
  // Reads the record's keys, the ancestors' keys first. Rect and point values
  // that do not parse raise EConvertError.
  virtual void LoadFromIni(const TMemIniFile& ini);
  // Erases the record's section and writes every key back in the same forms.
  virtual void SaveToIni(TMemIniFile& ini);

  std::string IDName;
  std::string Hint;
  bool SkinRectInAPicture = false;
  TRect SkinRect;
  TRect ActiveSkinRect;
  int ActivePictureIndex = -1;
  TRect InactiveSkinRect;
  bool Morphing = false;
  TbsMorphKind MorphKind = mkDefault;
};

// A user-drawn object: only its place ("skinrect") comes from the skin.
class TbsDataUserObject : public TbsDataSkinObject {
public:
  using TbsDataSkinObject::TbsDataSkinObject;
  const char* ClassName() const override { return "TbsDataUserObject"; }
  void LoadFromIni(const TMemIniFile& ini) override;
  void SaveToIni(TMemIniFile& ini) override;
};

class TbsDataSkinButton : public TbsDataSkinObject {
public:
  using TbsDataSkinObject::TbsDataSkinObject;
  const char* ClassName() const override { return "TbsDataSkinButton"; }
  void VisitFields(TbsSkinFieldVisitor& visitor) override;

  TRect DownRect;
  TRect DisabledImageRect;  // key "disableskinrsect", spelled so by every skin
};

// A caption button.
class TbsDataSkinStdButton : public TbsDataSkinButton {
public:
  using TbsDataSkinButton::TbsDataSkinButton;
  const char* ClassName() const override { return "TbsDataSkinStdButton"; }
  void VisitFields(TbsSkinFieldVisitor& visitor) override;

  TbsButtonCommand Command = cmDefault;
  TRect RestoreRect;
  TRect RestoreActiveRect;
  TRect RestoreDownRect;
  TRect RestoreInactiveRect;
};

class TbsDataSkinMainMenuBarButton : public TbsDataSkinStdButton {
public:
  using TbsDataSkinStdButton::TbsDataSkinStdButton;
  const char* ClassName() const override { return "TbsDataSkinMainMenuBarButton"; }
};

// An animated object, optionally acting as a button. Never morphs.
class TbsDataSkinAnimate : public TbsDataSkinObject {
public:
  using TbsDataSkinObject::TbsDataSkinObject;
  const char* ClassName() const override { return "TbsDataSkinAnimate"; }
  void VisitFields(TbsSkinFieldVisitor& visitor) override;
  void LoadFromIni(const TMemIniFile& ini) override;

  int CountFrames = 1;
  bool Cycle = false;
  bool ButtonStyle = false;
  int TimerInterval = 50;
  TbsButtonCommand Command = cmDefault;
};

// Style of a popup menu item.
class TbsDataSkinMenuItem : public TbsDataSkinObject {
public:
  using TbsDataSkinObject::TbsDataSkinObject;
  const char* ClassName() const override { return "TbsDataSkinMenuItem"; }
  void VisitFields(TbsSkinFieldVisitor& visitor) override;

  TRect DividerRect;
  int DividerLeftOffset = 0;
  int DividerRightOffset = 0;
  int ItemLeftOffset = 0;
  int ItemRightOffset = 0;
  std::string FontName = "Arial";
  int FontHeight = 14;
  TFontStyles FontStyle = 0;
  TColor UnEnabledFontColor = 0;
  TColor FontColor = 0;
  TColor ActiveFontColor = 0;
  TRect TextRect;
};

// Style of an item of the window's menu bar.
class TbsDataSkinMainMenuItem : public TbsDataSkinObject {
public:
  using TbsDataSkinObject::TbsDataSkinObject;
  const char* ClassName() const override { return "TbsDataSkinMainMenuItem"; }
  void VisitFields(TbsSkinFieldVisitor& visitor) override;

  TRect DownRect;
  std::string FontName = "Arial";
  int FontHeight = 14;
  TFontStyles FontStyle = 0;
  TColor FontColor = 0;
  TColor ActiveFontColor = 0;
  TColor DownFontColor = 0;
  TColor UnEnabledFontColor = 0;  // key "unenabledfontColor"
  TRect TextRect;
  int ItemLeftOffset = 0;
  int ItemRightOffset = 0;
};

class TbsDataSkinMainMenuBarItem : public TbsDataSkinMainMenuItem {
public:
  using TbsDataSkinMainMenuItem::TbsDataSkinMainMenuItem;
  const char* ClassName() const override { return "TbsDataSkinMainMenuBarItem"; }
};

// The caption text area of the frame.
class TbsDataSkinCaption : public TbsDataSkinObject {
public:
  using TbsDataSkinObject::TbsDataSkinObject;
  const char* ClassName() const override { return "TbsDataSkinCaption"; }
  void VisitFields(TbsSkinFieldVisitor& visitor) override;

  std::string FontName = "Arial";
  int FontHeight = 14;
  TFontStyles FontStyle = 0;
  TColor FontColor = 0;
  TColor ActiveFontColor = 0;
  TColor ShadowColor = 0;
  TColor ActiveShadowColor = 0;
  bool Shadow = false;
  TAlignment Alignment = taCenter;
  TRect TextRect;
  TRect FrameRect;
  TRect ActiveFrameRect;
  int FrameLeftOffset = 0;
  int FrameRightOffset = 0;
  TRect FrameTextRect;
};

// The style of skinned popup menus, read from [POPUPWINDOW].
class TbsDataSkinPopupWindow {
public:
  static constexpr const char* SectionName = "POPUPWINDOW";
  const char* ClassName() const { return "TbsDataSkinPopupWindow"; }
  void VisitFields(TbsSkinFieldVisitor& visitor);
  void LoadFromIni(const TMemIniFile& ini);
  void SaveToIni(TMemIniFile& ini);

  int WindowPictureIndex = -1;
  int MaskPictureIndex = -1;
  TPoint LeftTopPoint;
  TPoint RightTopPoint;
  TPoint LeftBottomPoint;
  TPoint RightBottomPoint;
  TRect ItemsRect;
  TColor ScrollMarkerColor = 0;
  TColor ScrollMarkerActiveColor = 0;
  bool TopStretch = false;
  bool LeftStretch = false;
  bool RightStretch = false;
  bool BottomStretch = false;
};

// The style of skinned hint windows, read from [HINTWINDOW].
class TbsDataSkinHintWindow {
public:
  static constexpr const char* SectionName = "HINTWINDOW";
  const char* ClassName() const { return "TbsDataSkinHintWindow"; }
  void VisitFields(TbsSkinFieldVisitor& visitor);
  void LoadFromIni(const TMemIniFile& ini);
  void SaveToIni(TMemIniFile& ini);

  int WindowPictureIndex = -1;
  int MaskPictureIndex = -1;
  TPoint LeftTopPoint;
  TPoint RightTopPoint;
  TPoint LeftBottomPoint;
  TPoint RightBottomPoint;
  TRect ClientRect;
  std::string FontName = "Arial";
  TFontStyles FontStyle = 0;
  int FontHeight = 14;
  TColor FontColor = 0;
  bool TopStretch = false;
  bool LeftStretch = false;
  bool RightStretch = false;
  bool BottomStretch = false;
};

// The record class of a [SKINOBJECTS] kind ("stdbutton", "caption", ...),
// created with IDName = name but not loaded; null for an unknown kind. Kinds
// compare exactly, with regard to case.
std::unique_ptr<TbsDataSkinObject> CreateSkinObjectRecord(const std::string& kind, const std::string& name);
