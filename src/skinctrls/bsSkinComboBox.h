#pragma once
// Skinned combo boxes: the framework's drop-down list combo boxes (items,
// selection, the drop-down list, keys, wheel and incremental search) with
// the body, button and field drawn from a TbsDataSkinComboBox record.
//
// TbsSkinComboLook<Base> adds the skin binding and look to a framework
// combo box; TbsSkinComboBox, TbsSkinFontComboBox and TbsSkinColorComboBox
// are it over the plain, the font and the colour combo box.

#include <functional>
#include <string>

#include "skin/bsSkinSections.h"
#include "skinctrls/bsPopupListLook.h"
#include "skinctrls/bsSkinControl.h"
#include "vcl/ListCtrls.h"

class TbsDataSkinComboBox;
class TbsDataSkinListBox;

// Window timer of the open list's fade-in, on the combo box's window.
constexpr uintptr_t COMBO_LIST_FADE_TIMER = 2;
// The fade-in raises the list's alpha by 2 per tick.
constexpr UINT ComboListFadeMs = 10;

template <class Base>
class TbsSkinComboLook : public Base, public TbsSkinnable {
public:
  explicit TbsSkinComboLook(TComponent* owner);
  ~TbsSkinComboLook() override;

  TbsSkinData* SkinData() const override { return FSkinData; }
  void SetSkinData(TbsSkinData* value);
  const std::string& SkinDataName() const { return FSkinDataName; }
  void SetSkinDataName(const std::string& value) { FSkinDataName = value; }
  const TFont& DefaultFont() const { return FDefaultFont; }
  void SetDefaultFont(const TFont& font);
  bool UseSkinFont() const { return FUseSkinFont; }
  void SetUseSkinFont(bool value);

  void ApplySkin() override;
  void ForgetSkin() override
  {
    FRecordIndex = -1;
    FListLook.SetSkin(nullptr, std::string());
  }
  int RecordIndex() const { return FRecordIndex; }
  const TbsDataSkinComboBox* ComboRecord() const;
  // The record the open list's rows take their look from: the section the
  // combo record names, or null.
  const TbsDataSkinListBox* ListRecord() const;
  // The border and scroll bar look of the open list.
  const TbsPopupListLook& ListLook() const { return FListLook; }
  // The pointer is over the button.
  bool ButtonHot() const { return FButtonHot; }

  // A translucent open list (where the platform has constant window alpha):
  // with AlphaBlend it shows with AlphaBlendValue; with AlphaBlendAnimation
  // it fades in from 0 by 2 per timer tick (up to 255 without AlphaBlend).
  // Changes take effect when the list opens next.
  bool AlphaBlend() const { return FAlphaBlend; }
  void SetAlphaBlend(bool value) { FAlphaBlend = value; }
  uint8_t AlphaBlendValue() const { return FAlphaBlendValue; }
  void SetAlphaBlendValue(uint8_t value) { FAlphaBlendValue = value; }
  bool AlphaBlendAnimation() const { return FAlphaBlendAnimation; }
  void SetAlphaBlendAnimation(bool value) { FAlphaBlendAnimation = value; }

  // A caption bar over the open list's rows, showing ListBoxCaption; the
  // list grows by the bar's height. Its look comes from the list record's
  // caption image and font when the record has one, otherwise it is a small
  // window caption in ListBoxDefaultCaptionFont.
  bool ListBoxCaptionMode() const { return FListLook.Caption().Mode; }
  void SetListBoxCaptionMode(bool value)
  {
    ChangeListCaption([value](TbsPopupListCaption& caption) { caption.Mode = value; });
  }
  const std::string& ListBoxCaption() const { return FListLook.Caption().Text; }
  void SetListBoxCaption(const std::string& value)
  {
    ChangeListCaption([&value](TbsPopupListCaption& caption) { caption.Text = value; });
  }
  const TFont& ListBoxDefaultCaptionFont() const { return FListLook.Caption().DefaultFont; }
  void SetListBoxDefaultCaptionFont(const TFont& font)
  {
    ChangeListCaption([&font](TbsPopupListCaption& caption) { caption.DefaultFont.Assign(font); });
  }
  TAlignment ListBoxCaptionAlignment() const { return FListLook.Caption().Alignment; }
  void SetListBoxCaptionAlignment(TAlignment value)
  {
    ChangeListCaption([value](TbsPopupListCaption& caption) { caption.Alignment = value; });
  }

  // With a record and UseSkinSize the skin fixes the height; without
  // UseSkinSize the control takes any height, the body stretches and the
  // button comes from the skin's "resizebutton" section.
  void SetBounds(int left, int top, int width, int height) override;
  bool UseSkinSize() const { return FUseSkinSize; }
  void SetUseSkinSize(bool value);

  TRect ButtonRect() const override;
  TRect FieldRect() const override;
  // Rows of the open list in the skin's row images when a list record
  // exists; the field and the rest as the framework draws them.
  void DrawItem(TCanvas& canvas, int index, const TRect& rect, TOwnerDrawState state) override;

protected:
  // Whether entries show their names (a colour box may show swatches only).
  virtual bool EntryNamesShown() const { return true; }
  void Paint() override;
  void Notification(TComponent* component, TOperation operation) override;
  void WndProc(TMessage& message) override;
  void DefaultHandler(TMessage& message) override;
  void DropDown() override;
  void CloseUp(bool accept) override;

private:
  // The skinned combo box's own keys: Alt+Up and Alt+Left close an open list
  // without taking its highlight, Alt+Down and Alt+Right only open a closed
  // one; Page Up goes DropDownCount + 1 entries back, Page Down
  // DropDownCount - 1 forward. False for the keys the framework handles.
  bool HandleSkinKey(uint16_t key, bool alt);
  void ReadSkinRecord();
  void PaintSkin(const TbsDataSkinComboBox& record, const TBitmap& picture);
  // The shown entry (or the kept text) in rect with the canvas' font.
  void DrawShownText(TCanvas& canvas, const TRect& rect);
  // Entry index's swatch (colour box) and text in rect with the canvas' font.
  void DrawEntry(TCanvas& canvas, int index, const std::string& text, const TRect& rect);
  void SetButtonHot(bool hot);
  // Hands the current skin to the open list's border and scroll bar.
  void UpdateListLook();
  // Changes the open list's caption settings and, when the bar is or was
  // shown, lays the list out again.
  void ChangeListCaption(const std::function<void(TbsPopupListCaption&)>& change);
  // The open list's window alpha (255 and not layered: opaque).
  void SetListAlpha(int alpha);
  void FadeStep();

  TbsSkinData* FSkinData = nullptr;
  TbsPopupListLook FListLook;
  std::string FSkinDataName = bsSection::ComboBox;
  int FRecordIndex = -1;
  TFont FDefaultFont;
  bool FUseSkinFont = true;
  bool FUseSkinSize = true;
  bool FButtonHot = false;
  bool FAlphaBlend = false;
  uint8_t FAlphaBlendValue = 0;
  bool FAlphaBlendAnimation = false;
  int FFadeAlpha = 0;  // the open list's alpha while it fades in
};

extern template class TbsSkinComboLook<TComboBox>;
extern template class TbsSkinComboLook<TFontComboBox>;
extern template class TbsSkinComboLook<TColorBox>;

class TbsSkinComboBox : public TbsSkinComboLook<TComboBox> {
public:
  explicit TbsSkinComboBox(TComponent* owner) : TbsSkinComboLook<TComboBox>(owner) {}
};

// Which families a skinned font box lists.
enum TbsFontOption : unsigned {
  foAnsiOnly = 1,         // only families with the Western letters
  foTrueTypeOnly = 2,     // only outline (TrueType, OpenType) families
  foFixedPitchOnly = 4,   // only fixed-pitch families
  foNoOEMFonts = 8,       // no DOS code page families
  foOEMFontsOnly = 16,    // only DOS code page families
  foScalableOnly = 32,    // no bitmap families
  foNoSymbolFonts = 64,   // no symbol families
};
using TbsFontOptions = unsigned;
// Whose fonts a font box lists.
enum class TbsFontDevice { fdScreen, fdPrinter, fdBoth };

class TbsSkinFontComboBox : public TbsSkinComboLook<TFontComboBox> {
public:
  explicit TbsSkinFontComboBox(TComponent* owner);

  TbsFontOptions Options() const { return FOptions; }
  // Stores the options and refills the list.
  void SetOptions(TbsFontOptions options);
  bool TrueTypeOnly() const { return (FOptions & foTrueTypeOnly) != 0; }
  void SetTrueTypeOnly(bool value);
  TbsFontDevice Device() const { return FDevice; }
  // Stores the device and refills the list. Printer fonts: this platform
  // has no printer font list, so a printer adds no family.
  void SetDevice(TbsFontDevice device);
  bool UseFonts() const { return FUseFonts; }
  void SetUseFonts(bool value);
  // Whether a family of these flags (TFontFamilyFlag) passes the options.
  static bool Accepts(unsigned flags, TbsFontOptions options);
  // Fills the list from these families: each one that passes the options
  // and is not listed yet, its flags as the entry's data. The selected
  // family stays selected when it is still listed.
  void FillFrom(const std::vector<TFontFamilyInfo>& families);
  // The flags of entry index.
  unsigned FamilyFlags(int index) const;

private:
  void Refill();

  TbsFontOptions FOptions = 0;
  TbsFontDevice FDevice = TbsFontDevice::fdScreen;
  bool FUseFonts = false;
};

// Which colours a skinned colour box offers, and how it names them.
enum TbsColorBoxStyleFlag : unsigned {
  bscbStandardColors = 1,   // the 16 standard colours
  bscbExtendedColors = 2,   // money green, sky blue, cream, medium gray
  bscbSystemColors = 4,     // the further named colours
  bscbIncludeNone = 8,      // clNone among them
  bscbIncludeDefault = 16,  // clDefault among them
  bscbCustomColor = 32,     // a first entry "Custom..." with a colour of the user's choice
  bscbPrettyNames = 64,     // "Money Green" instead of "clMoneyGreen"
};
using TbsColorBoxStyle = unsigned;

// Asks the user for a colour, starting from color (an RGB value); true with
// the chosen colour in color when confirmed.
using TbsColorChooser = std::function<bool(TColor& color)>;

class TbsSkinColorComboBox : public TbsSkinComboLook<TColorBox> {
public:
  explicit TbsSkinColorComboBox(TComponent* owner);

  static constexpr TbsColorBoxStyle DefaultExStyle = bscbStandardColors | bscbExtendedColors | bscbSystemColors;
  static constexpr const char* CustomEntryText = "Custom...";

  TbsColorBoxStyle ExStyle() const { return FExStyle; }
  // Stores the style, enables the box only when it offers any colour,
  // refills the list (keeping the custom entry's colour and the selected
  // colour) and selects the first entry when none is selected.
  void SetExStyle(TbsColorBoxStyle style);
  // Selects the first entry of exactly that colour; failing that, with a
  // custom entry, that entry takes the colour (unless it is the no-colour
  // value); otherwise nothing is selected.
  void SetSelected(TColor color) override;
  // Whether rows and field show the names beside the swatches; without
  // them the swatch fills the row.
  bool ShowNames() const { return FShowNames; }
  void SetShowNames(bool value);
  TColor DefaultColorColor() const { return FDefaultColorColor; }
  void SetDefaultColorColor(TColor value);
  TColor NoneColorColor() const { return FNoneColorColor; }
  void SetNoneColorColor(TColor value);
  // The entry text of a colour identifier: as it is, or with "cl" dropped
  // and a space before every further capital.
  static std::string EntryName(const std::string& ident, bool pretty);

  // What opens when the custom entry is chosen; when empty, the default
  // chooser below opens instead.
  TbsColorChooser ColorChooser;

  // The chooser of every colour box whose ColorChooser is empty. The
  // skinned colour dialog lives in a layer above this one, so this layer
  // cannot open it itself: the program installs it here once at start-up,
  // through TbsSkinColorDialog::InstallAsDefaultChooser
  // (skinform/bsSkinColorDialog.h), which also removes it again when that
  // dialog is freed. Without any chooser the custom entry keeps its colour.
  // User-interface thread only.
  static void SetDefaultColorChooser(TbsColorChooser chooser);
  static const TbsColorChooser& DefaultColorChooser();

protected:
  bool EntryNamesShown() const override { return FShowNames; }
  void CloseUp(bool accept) override;
  void WndProc(TMessage& message) override;

private:
  void FillEntries();
  bool HasCustomEntry() const;
  // Lets the user choose the custom entry's colour.
  void ChooseCustomColor();

  TbsColorBoxStyle FExStyle = DefaultExStyle;
  bool FShowNames = true;
  TColor FDefaultColorColor = 0;
  TColor FNoneColorColor = 0;
  TColor FSelectedColor = 0;
};
