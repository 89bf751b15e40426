/*
 * Declares the record class for each kind of [SKINCONTROLS] section and the factory that creates
 * one from a kind name. The classes form a tree rooted at TbsDataSkinControl, with
 * TbsDataSkinCustomControl as the parent of the kinds that carry corner points and a client rect.
 * Each class overrides ClassName and, except the splitter, VisitFields; loading and saving live on
 * the base and reach each class's fields through that virtual VisitFields. Text, integer and color
 * fields start at the same defaults their visitor calls pass, so a record that is created but
 * never loaded already holds those values.
 */
#pragma once
// The control records of [SKINCONTROLS]: how each kind of skinned control
// looks.
//
// A skinned control finds its record by name (TbsSkinData::FindSkinControl),
// checks that it is of the class it expects and copies what it needs. Every
// image rect lies in the active picture named by PictureIndex; offsets and
// text rects are relative to the image they belong to. The conventions are
// those of the frame object records (bsSkinRecords.h): VisitFields lists the
// fields in declaration order, ancestors first, with their keys and defaults.

#include <memory>
#include <string>

#include "skin/bsSkinValues.h"

class TMemIniFile;

// Base of the control records. The record's section is named IDName.
class TbsDataSkinControl {
public:
  // Takes the section name by value and moves it into IDName; explicit, so a string never turns
  // into a record by conversion. Subclasses inherit it through using-declarations and declare no
  // constructor of their own.
  explicit TbsDataSkinControl(std::string idName) : IDName(std::move(idName)) {}
  virtual ~TbsDataSkinControl() = default;

  // Each record class overrides this with its own name; a new class that skips the override
  // reports its parent's name instead.
  virtual const char* ClassName() const { return "TbsDataSkinControl"; }
  // Overrides must call their parent's version first and then visit their own fields, which keeps
  // ancestors' keys ahead of the class's own.
  virtual void VisitFields(TbsSkinFieldVisitor& visitor);
  // Reads the record's keys, the ancestors' keys first. Rect and point values
  // that do not parse raise EConvertError.
  virtual void LoadFromIni(const TMemIniFile& ini);
  // Erases the record's section and writes every key back in the same forms.
  virtual void SaveToIni(TMemIniFile& ini);

  // Set at construction and used as the section name by both LoadFromIni and SaveToIni. Changing
  // it before a save moves where the record is written, and SaveToIni does not erase the section
  // under the old name.
  std::string IDName;
  // -1 unless the section says otherwise, the same default VisitFields passes for both picture
  // indexes.
  int PictureIndex = -1;
  int MaskPictureIndex = -1;
  // Starts as a default TRect, since the Rect visit passes no default value.
  TRect SkinRect;
};

// Controls whose image resizes: the corner points and client rect, relative
// to SkinRect, choose between a fixed, three-slice or nine-slice image.
class TbsDataSkinCustomControl : public TbsDataSkinControl {
public:
  using TbsDataSkinControl::TbsDataSkinControl;
  const char* ClassName() const override { return "TbsDataSkinCustomControl"; }
  void VisitFields(TbsSkinFieldVisitor& visitor) override;

  // These five fields are visited after the base fields by every custom control, and the up/down
  // record resets them after loading.
  TPoint LeftTopPoint;
  TPoint RightTopPoint;
  TPoint LeftBottomPoint;
  TPoint RightBottomPoint;
  TRect ClientRect;
};

// Derives from the base record directly, so a bevel has no corner points or client rect.
class TbsDataSkinBevel : public TbsDataSkinControl {
public:
  using TbsDataSkinControl::TbsDataSkinControl;
  const char* ClassName() const override { return "TbsDataSkinBevel"; }
  void VisitFields(TbsSkinFieldVisitor& visitor) override;

  TColor LightColor = 0;
  TColor DarkColor = 0;
};

// The tree view, list view and rich edit records hold the same five fields with the same
// initializers; only the class and its ClassName differ.
class TbsDataSkinTreeView : public TbsDataSkinControl {
public:
  using TbsDataSkinControl::TbsDataSkinControl;
  const char* ClassName() const override { return "TbsDataSkinTreeView"; }
  void VisitFields(TbsSkinFieldVisitor& visitor) override;

  std::string FontName = "Arial";
  TFontStyles FontStyle = 0;
  int FontHeight = 14;
  TColor FontColor = 0;
  TColor BGColor = 0;
};

class TbsDataSkinListView : public TbsDataSkinControl {
public:
  using TbsDataSkinControl::TbsDataSkinControl;
  const char* ClassName() const override { return "TbsDataSkinListView"; }
  void VisitFields(TbsSkinFieldVisitor& visitor) override;

  std::string FontName = "Arial";
  TFontStyles FontStyle = 0;
  int FontHeight = 14;
  TColor FontColor = 0;
  TColor BGColor = 0;
};

class TbsDataSkinRichEdit : public TbsDataSkinControl {
public:
  using TbsDataSkinControl::TbsDataSkinControl;
  const char* ClassName() const override { return "TbsDataSkinRichEdit"; }
  void VisitFields(TbsSkinFieldVisitor& visitor) override;

  std::string FontName = "Arial";
  TFontStyles FontStyle = 0;
  int FontHeight = 14;
  TColor FontColor = 0;
  TColor BGColor = 0;
};

// Ruler and thumb rects for each orientation, then edge size and two colors, all starting at zero
// or an empty rect.
class TbsDataSkinSlider : public TbsDataSkinControl {
public:
  using TbsDataSkinControl::TbsDataSkinControl;
  const char* ClassName() const override { return "TbsDataSkinSlider"; }
  void VisitFields(TbsSkinFieldVisitor& visitor) override;

  TRect HRulerRect;
  TRect HThumbRect;
  TRect VRulerRect;
  TRect VThumbRect;
  int EdgeSize = 0;
  TColor BGColor = 0;
  TColor PointsColor = 0;
};

class TbsDataSkinMainMenuBar : public TbsDataSkinControl {
public:
  using TbsDataSkinControl::TbsDataSkinControl;
  const char* ClassName() const override { return "TbsDataSkinMainMenuBar"; }
  void VisitFields(TbsSkinFieldVisitor& visitor) override;

  // The five texts that follow start empty, matching the empty defaults VisitFields passes.
  TRect ItemsRect;
  std::string MenuBarItem;
  std::string CloseButton;
  std::string MaxButton;
  std::string MinButton;
  std::string SysMenuButton;
  TColor TrackMarkColor = 0;
  TColor TrackMarkActiveColor = 0;
};

// Derives from the base record, not from the custom control, and declares corner points and a
// client rect of its own; the custom control's VisitFields does not reach these, the tab record's
// own override does.
class TbsDataSkinTabControl : public TbsDataSkinControl {
public:
  using TbsDataSkinControl::TbsDataSkinControl;
  const char* ClassName() const override { return "TbsDataSkinTabControl"; }
  void VisitFields(TbsSkinFieldVisitor& visitor) override;

  TRect TabRect;
  TRect ActiveTabRect;
  TRect FocusTabRect;
  TRect MouseInTabRect;
  TRect ClientRect;
  TRect TabsBgRect;
  TPoint LeftTopPoint;
  TPoint RightTopPoint;
  TPoint LeftBottomPoint;
  TPoint RightBottomPoint;
  int TabLeftOffset = 0;
  int TabRightOffset = 0;
  std::string FontName = "Arial";
  TFontStyles FontStyle = 0;
  int FontHeight = 14;
  TColor FontColor = 0;
  TColor ActiveFontColor = 0;
  TColor FocusFontColor = 0;
  TColor MouseInFontColor = 0;
  std::string UpDown;
  // Defaults to -1, like PictureIndex, in both the initializer and VisitFields.
  int BgPictureIndex = -1;
};

class TbsDataSkinGridControl : public TbsDataSkinControl {
public:
  using TbsDataSkinControl::TbsDataSkinControl;
  const char* ClassName() const override { return "TbsDataSkinGridControl"; }
  void VisitFields(TbsSkinFieldVisitor& visitor) override;

  TRect FixedCellRect;
  TRect SelectCellRect;
  TRect FocusCellRect;
  int FixedCellLeftOffset = 0;
  int FixedCellRightOffset = 0;
  TRect FixedCellTextRect;
  int CellLeftOffset = 0;
  int CellRightOffset = 0;
  TRect CellTextRect;
  TColor LinesColor = 0;
  TColor BGColor = 0;
  std::string FontName = "Arial";
  TFontStyles FontStyle = 0;
  int FontHeight = 14;
  TColor FontColor = 0;
  TColor SelectFontColor = 0;
  TColor FocusFontColor = 0;
  // Fixed cells have a font set of their own, with the same defaults as the ordinary one.
  std::string FixedFontName = "Arial";
  TFontStyles FixedFontStyle = 0;
  int FixedFontHeight = 14;
  TColor FixedFontColor = 0;
};

class TbsDataSkinStdLabelControl : public TbsDataSkinControl {
public:
  using TbsDataSkinControl::TbsDataSkinControl;
  const char* ClassName() const override { return "TbsDataSkinStdLabelControl"; }
  void VisitFields(TbsSkinFieldVisitor& visitor) override;

  std::string FontName = "Arial";
  TFontStyles FontStyle = 0;
  int FontHeight = 14;
  TColor FontColor = 0;
  // A non-zero default, repeated as the default in VisitFields; the two must stay equal.
  TColor ActiveFontColor = 16711680;
};

class TbsDataSkinControlBar : public TbsDataSkinCustomControl {
public:
  using TbsDataSkinCustomControl::TbsDataSkinCustomControl;
  const char* ClassName() const override { return "TbsDataSkinControlBar"; }
  void VisitFields(TbsSkinFieldVisitor& visitor) override;

  TRect ItemRect;
  // Defaults to -1 in both the initializer and VisitFields.
  int BgPictureIndex = -1;
};

// An up/down pair. Its image never resizes: the corner points and client
// rect are reset after loading, whatever the section says.
class TbsDataSkinUpDownControl : public TbsDataSkinCustomControl {
public:
  using TbsDataSkinCustomControl::TbsDataSkinCustomControl;
  const char* ClassName() const override { return "TbsDataSkinUpDownControl"; }
  void VisitFields(TbsSkinFieldVisitor& visitor) override;
  // Overridden only to reset the corner points and client rect after the usual load; SaveToIni is
  // inherited unchanged.
  void LoadFromIni(const TMemIniFile& ini) override;

  TRect UpButtonRect;
  TRect ActiveUpButtonRect;
  TRect DownUpButtonRect;
  TRect DownButtonRect;
  TRect ActiveDownButtonRect;
  TRect DownDownButtonRect;
};

class TbsDataSkinComboBox : public TbsDataSkinCustomControl {
public:
  using TbsDataSkinCustomControl::TbsDataSkinCustomControl;
  const char* ClassName() const override { return "TbsDataSkinComboBox"; }
  void VisitFields(TbsSkinFieldVisitor& visitor) override;

  TRect ItemRect;
  TRect FocusItemRect;
  int ItemLeftOffset = 0;
  int ItemRightOffset = 0;
  TRect ItemTextRect;
  std::string FontName = "Arial";
  TFontStyles FontStyle = 0;
  int FontHeight = 14;
  TColor FontColor = 0;
  TColor FocusFontColor = 0;
  TRect ButtonRect;
  TRect ActiveButtonRect;
  TRect DownButtonRect;
  TRect UnEnabledButtonRect;
  // A text, empty unless the section sets it.
  std::string ListBoxName;
};

// The three scroll bar names are texts naming scroll bar records.
class TbsDataSkinListBox : public TbsDataSkinCustomControl {
public:
  using TbsDataSkinCustomControl::TbsDataSkinCustomControl;
  const char* ClassName() const override { return "TbsDataSkinListBox"; }
  void VisitFields(TbsSkinFieldVisitor& visitor) override;

  TRect ItemRect;
  TRect ActiveItemRect;
  TRect FocusItemRect;
  int ItemLeftOffset = 0;
  int ItemRightOffset = 0;
  TRect ItemTextRect;
  std::string FontName = "Arial";
  TFontStyles FontStyle = 0;
  int FontHeight = 14;
  TColor FontColor = 0;
  TColor ActiveFontColor = 0;
  TColor FocusFontColor = 0;
  TRect CaptionRect;
  std::string CaptionFontName = "Arial";
  TFontStyles CaptionFontStyle = 0;
  int CaptionFontHeight = 14;
  TColor CaptionFontColor = 0;
  TRect UpButtonRect;
  TRect ActiveUpButtonRect;
  TRect DownUpButtonRect;
  TRect DownButtonRect;
  TRect ActiveDownButtonRect;
  TRect DownDownButtonRect;
  TRect CheckButtonRect;
  TRect ActiveCheckButtonRect;
  TRect DownCheckButtonRect;
  // Non-empty defaults, repeated in VisitFields. BothScrollBarsName is stored under the key
  // bothhscrollbarname, not its own name lowercased.
  std::string HScrollBarName = "hscrollbar";
  std::string VScrollBarName = "vscrollbar";
  std::string BothScrollBarsName = "bothhscrollbar";
};

// Derives from the list box, so it carries every list box field and visits all of them before its
// three check rects.
class TbsDataSkinCheckListBox : public TbsDataSkinListBox {
public:
  using TbsDataSkinListBox::TbsDataSkinListBox;
  const char* ClassName() const override { return "TbsDataSkinCheckListBox"; }
  void VisitFields(TbsSkinFieldVisitor& visitor) override;

  TRect UnCheckImageRect;
  TRect CheckImageRect;
  TRect ItemCheckRect;
};

class TbsDataSkinScrollBarControl : public TbsDataSkinCustomControl {
public:
  using TbsDataSkinCustomControl::TbsDataSkinCustomControl;
  const char* ClassName() const override { return "TbsDataSkinScrollBarControl"; }
  void VisitFields(TbsSkinFieldVisitor& visitor) override;

  TRect TrackArea;
  TRect UpButtonRect;
  TRect ActiveUpButtonRect;
  TRect DownUpButtonRect;
  TRect DownButtonRect;
  TRect ActiveDownButtonRect;
  TRect DownDownButtonRect;
  TRect ThumbRect;
  TRect ActiveThumbRect;
  TRect DownThumbRect;
  int ThumbOffset1 = 0;
  int ThumbOffset2 = 0;
  TRect GlyphRect;
  TRect ActiveGlyphRect;
  TRect DownGlyphRect;
  // Starts false; Boolean visits pass no default.
  bool ThumbTransparent = false;
  TColor ThumbTransparentColor = 0;
};

class TbsDataSkinSpinEditControl : public TbsDataSkinCustomControl {
public:
  using TbsDataSkinCustomControl::TbsDataSkinCustomControl;
  const char* ClassName() const override { return "TbsDataSkinSpinEditControl"; }
  void VisitFields(TbsSkinFieldVisitor& visitor) override;

  TRect ActiveSkinRect;
  std::string FontName = "Arial";
  TFontStyles FontStyle = 0;
  int FontHeight = 14;
  TColor FontColor = 0;
  TColor ActiveFontColor = 0;
  TColor DisabledFontColor = 0;
  TRect UpButtonRect;
  TRect ActiveUpButtonRect;
  TRect DownUpButtonRect;
  TRect DownButtonRect;
  TRect ActiveDownButtonRect;
  TRect DownDownButtonRect;
};

class TbsDataSkinEditControl : public TbsDataSkinCustomControl {
public:
  using TbsDataSkinCustomControl::TbsDataSkinCustomControl;
  const char* ClassName() const override { return "TbsDataSkinEditControl"; }
  void VisitFields(TbsSkinFieldVisitor& visitor) override;

  // The edit record's own fields, visited in this order after the custom control fields; the memo
  // record visits them too, ahead of its two colors.
  TRect ActiveSkinRect;
  std::string FontName = "Arial";
  TFontStyles FontStyle = 0;
  int FontHeight = 14;
  TColor FontColor = 0;
  TColor DisabledFontColor = 0;
  TColor ActiveFontColor = 0;
  TRect ButtonRect;
  TRect ActiveButtonRect;
  TRect DownButtonRect;
  TRect UnEnabledButtonRect;
};

// Extends the edit record with two background colors, visited after all edit fields.
class TbsDataSkinMemoControl : public TbsDataSkinEditControl {
public:
  using TbsDataSkinEditControl::TbsDataSkinEditControl;
  const char* ClassName() const override { return "TbsDataSkinMemoControl"; }
  void VisitFields(TbsSkinFieldVisitor& visitor) override;

  TColor BGColor = 0;
  TColor ActiveBGColor = 0;
};

class TbsDataSkinLabelControl : public TbsDataSkinCustomControl {
public:
  using TbsDataSkinCustomControl::TbsDataSkinCustomControl;
  const char* ClassName() const override { return "TbsDataSkinLabelControl"; }
  void VisitFields(TbsSkinFieldVisitor& visitor) override;

  std::string FontName = "Arial";
  TFontStyles FontStyle = 0;
  int FontHeight = 14;
  TColor FontColor = 0;
};

// No VisitFields override: its section is read and written through the custom control's fields
// only.
class TbsDataSkinSplitterControl : public TbsDataSkinCustomControl {
public:
  using TbsDataSkinCustomControl::TbsDataSkinCustomControl;
  const char* ClassName() const override { return "TbsDataSkinSplitterControl"; }
};

class TbsDataSkinGaugeControl : public TbsDataSkinCustomControl {
public:
  using TbsDataSkinCustomControl::TbsDataSkinCustomControl;
  const char* ClassName() const override { return "TbsDataSkinGaugeControl"; }
  void VisitFields(TbsSkinFieldVisitor& visitor) override;

  TRect ProgressArea;
  TRect ProgressRect;
  // Starts false, like the other Boolean fields; the Boolean visit passes no default.
  bool Vertical = false;
  int BeginOffset = 0;
  int EndOffset = 0;
  std::string FontName = "Arial";
  TFontStyles FontStyle = 0;
  int FontHeight = 14;
  TColor FontColor = 0;
  bool ProgressTransparent = false;
  TColor ProgressTransparentColor = 0;
};

class TbsDataSkinTrackBarControl : public TbsDataSkinCustomControl {
public:
  using TbsDataSkinCustomControl::TbsDataSkinCustomControl;
  const char* ClassName() const override { return "TbsDataSkinTrackBarControl"; }
  void VisitFields(TbsSkinFieldVisitor& visitor) override;

  TRect TrackArea;
  TRect ButtonRect;
  TRect ActiveButtonRect;
  bool Vertical = false;
  bool ButtonTransparent = false;
  TColor ButtonTransparentColor = 0;
};

class TbsDataSkinButtonControl : public TbsDataSkinCustomControl {
public:
  using TbsDataSkinCustomControl::TbsDataSkinCustomControl;
  const char* ClassName() const override { return "TbsDataSkinButtonControl"; }
  void VisitFields(TbsSkinFieldVisitor& visitor) override;

  std::string FontName = "Arial";
  TFontStyles FontStyle = 0;
  int FontHeight = 14;
  TColor FontColor = 0;
  TColor ActiveFontColor = 0;
  TColor DownFontColor = 0;
  TColor DisabledFontColor = 0;
  TRect ActiveSkinRect;
  TRect DownSkinRect;
  TRect DisabledSkinRect;
  bool Morphing = false;
  // Starts at mkDefault; visited as an Enum through bsMorphKindNames with no default argument.
  TbsMorphKind MorphKind = mkDefault;
};

// Everything a button has, plus the track button rect, which is visited last.
class TbsDataSkinMenuButtonControl : public TbsDataSkinButtonControl {
public:
  using TbsDataSkinButtonControl::TbsDataSkinButtonControl;
  const char* ClassName() const override { return "TbsDataSkinMenuButtonControl"; }
  void VisitFields(TbsSkinFieldVisitor& visitor) override;

  TRect TrackButtonRect;
};

class TbsDataSkinCheckRadioControl : public TbsDataSkinCustomControl {
public:
  using TbsDataSkinCustomControl::TbsDataSkinCustomControl;
  const char* ClassName() const override { return "TbsDataSkinCheckRadioControl"; }
  void VisitFields(TbsSkinFieldVisitor& visitor) override;

  std::string FontName = "Arial";
  TFontStyles FontStyle = 0;
  int FontHeight = 14;
  TColor FontColor = 0;
  TColor ActiveFontColor = 0;
  TColor UnEnabledFontColor = 0;
  TRect ActiveSkinRect;
  TRect CheckImageArea;
  TRect TextArea;
  TRect CheckImageRect;
  TRect UnCheckImageRect;
  TRect ActiveCheckImageRect;
  TRect ActiveUnCheckImageRect;
  TRect UnEnabledCheckImageRect;
  TRect UnEnabledUnCheckImageRect;
  bool Morphing = false;
  // The same morphing pair as the button record, with the same initializer and the same name
  // table.
  TbsMorphKind MorphKind = mkDefault;
  TColor FrameFontColor = 0;
};

class TbsDataSkinScrollBoxControl : public TbsDataSkinCustomControl {
public:
  using TbsDataSkinCustomControl::TbsDataSkinCustomControl;
  const char* ClassName() const override { return "TbsDataSkinScrollBoxControl"; }
  void VisitFields(TbsSkinFieldVisitor& visitor) override;

  int BgPictureIndex = -1;
};

class TbsDataSkinPanelControl : public TbsDataSkinCustomControl {
public:
  using TbsDataSkinCustomControl::TbsDataSkinCustomControl;
  const char* ClassName() const override { return "TbsDataSkinPanelControl"; }
  void VisitFields(TbsSkinFieldVisitor& visitor) override;

  TRect CaptionRect;
  // Starts at taCenter; visited as an Enum through bsAlignmentNames with no default argument.
  TAlignment Alignment = taCenter;
  std::string FontName = "Arial";
  TFontStyles FontStyle = 0;
  int FontHeight = 14;
  TColor FontColor = 0;
  int BgPictureIndex = -1;
  TRect CheckImageRect;
  TRect UnCheckImageRect;
};

// The ex panel record: its button rects come in triples, plain, Active and Down, under the Close,
// H and V prefixes, all starting as empty rects.
class TbsDataSkinExPanelControl : public TbsDataSkinCustomControl {
public:
  using TbsDataSkinCustomControl::TbsDataSkinCustomControl;
  const char* ClassName() const override { return "TbsDataSkinExPanelControl"; }
  void VisitFields(TbsSkinFieldVisitor& visitor) override;

  TRect RollHSkinRect;
  TRect RollVSkinRect;
  int RollLeftOffset = 0;
  int RollRightOffset = 0;
  int RollTopOffset = 0;
  int RollBottomOffset = 0;
  TRect RollVCaptionRect;
  TRect RollHCaptionRect;
  TRect CloseButtonRect;
  TRect CloseButtonActiveRect;
  TRect CloseButtonDownRect;
  TRect HRollButtonRect;
  TRect HRollButtonActiveRect;
  TRect HRollButtonDownRect;
  TRect HRestoreButtonRect;
  TRect HRestoreButtonActiveRect;
  TRect HRestoreButtonDownRect;
  TRect VRollButtonRect;
  TRect VRollButtonActiveRect;
  TRect VRollButtonDownRect;
  TRect VRestoreButtonRect;
  TRect VRestoreButtonActiveRect;
  TRect VRestoreButtonDownRect;
  TRect CaptionRect;
  std::string FontName = "Arial";
  TFontStyles FontStyle = 0;
  int FontHeight = 14;
  TColor FontColor = 0;
};
// The record class of a [SKINCONTROLS] kind ("panel", "button", ...), created
// with IDName = name but not loaded; null for an unknown kind. Kinds compare
// exactly, with regard to case.
std::unique_ptr<TbsDataSkinControl> CreateSkinControlRecord(const std::string& kind, const std::string& name);
