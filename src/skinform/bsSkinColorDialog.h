#pragma once
// TbsSkinColorDialog: the modal colour chooser drawn with the skin. Each
// Execute builds a TbsColorDialogForm in the skinned frame (the basic colours
// and the session's custom colours as swatch grids, red, green and blue
// fields, a "#RRGGBB" field, a preview, OK and Cancel), shows it modally
// centred over the active form, and frees it.
//
// The colour boxes of the skinned controls open it for their "Custom..."
// entry once the program has called InstallAsDefaultChooser.

#include <array>
#include <memory>
#include <string>

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "vcl/Forms.h"

class TbsSkinData;
class TbsSkinColorDialog;
class TbsSkinColorGrid;
class TbsColorPreview;
class TbsSkinSpinEdit;
class TbsSkinEdit;
class TbsSkinButton;
class TbsSkinForm;

// The number of basic and custom colours the dialog offers.
constexpr int ColorDialogBasicCount = 48;
constexpr int ColorDialogCustomCount = 16;

// "#RRGGBB" of a colour (system colours as the RGB they stand for).
std::string ColorToHexText(TColor color);
// The colour of "#RRGGBB" or "RRGGBB" (either case, surrounding blanks
// allowed); false, with color untouched, for anything else.
bool HexTextToColor(const std::string& text, TColor& color);

// The dialog's window. The red, green, blue and hex fields, the preview and
// the grids' selection always show one colour, Color(): a change in any of
// them moves the others. Input that is no colour (an empty field, a hex
// text that does not parse) leaves Color() as it was, and the field shows
// Color() again once the focus leaves it; a number above 255 becomes 255.
class TbsColorDialogForm : public TForm {
public:
  // Builds the controls from the dialog's settings and custom colours.
  explicit TbsColorDialogForm(const TbsSkinColorDialog& dialog);
  // Disconnects the controls' handlers first: a field that loses the focus
  // while the window is freed must not reach back into this part of it.
  ~TbsColorDialogForm() override;

  TColor Color() const { return FColor; }
  // Shows color (resolved to RGB) in every field.
  void SetColor(TColor color);
  // The custom colours as the grid holds them now.
  std::array<TColor, ColorDialogCustomCount> CustomColors() const;
  // Puts Color() into the selected custom slot, or else into the next slot
  // in turn, and selects that slot.
  void AddCustomColor();
  // The slot the next AddCustomColor fills when none is selected.
  int NextCustomSlot() const { return FNextCustomSlot; }

  TbsSkinColorGrid* BasicGrid = nullptr;
  TbsSkinColorGrid* CustomGrid = nullptr;
  TbsSkinButton* AddCustomButton = nullptr;
  TbsColorPreview* Preview = nullptr;
  TbsSkinSpinEdit* RedEdit = nullptr;
  TbsSkinSpinEdit* GreenEdit = nullptr;
  TbsSkinSpinEdit* BlueEdit = nullptr;
  TbsSkinEdit* HexEdit = nullptr;
  TbsSkinButton* OKButton = nullptr;
  TbsSkinButton* CancelButton = nullptr;
  TbsSkinForm* Frame = nullptr;

private:
  // Takes color from one control and shows it in all the others.
  void ShowColor(TColor color, const TControl* source);
  void ChannelChanged(TbsSkinSpinEdit* edit);
  void HexChanged();

  TColor FColor = clBlack;
  int FNextCustomSlot = 0;
  bool FUpdating = false;
};

class TbsSkinColorDialog : public TComponent {
public:
  explicit TbsSkinColorDialog(TComponent* owner);
  // Removes the default chooser when it is this dialog's.
  ~TbsSkinColorDialog() override;

  // The colour the dialog starts from, and the chosen one after Execute.
  TColor Color() const { return FColor; }
  void SetColor(TColor color) { FColor = color; }
  // The custom colours, kept from one Execute to the next (white at first).
  const std::array<TColor, ColorDialogCustomCount>& CustomColors() const { return FCustomColors; }
  void SetCustomColors(const std::array<TColor, ColorDialogCustomCount>& colors) { FCustomColors = colors; }

  // Skin of the window's frame (not owned; cleared when it is destroyed).
  TbsSkinData* SkinData() const { return FSkinData; }
  void SetSkinData(TbsSkinData* value);
  // Skin of the controls and source of replaced captions (not owned).
  TbsSkinData* CtrlSkinData() const { return FCtrlSkinData; }
  void SetCtrlSkinData(TbsSkinData* value);
  const std::string& ButtonSkinDataName() const { return FButtonSkinDataName; }
  void SetButtonSkinDataName(const std::string& value) { FButtonSkinDataName = value; }
  const std::string& EditSkinDataName() const { return FEditSkinDataName; }
  void SetEditSkinDataName(const std::string& value) { FEditSkinDataName = value; }
  const std::string& SpinEditSkinDataName() const { return FSpinEditSkinDataName; }
  void SetSpinEditSkinDataName(const std::string& value) { FSpinEditSkinDataName = value; }
  const std::string& LabelSkinDataName() const { return FLabelSkinDataName; }
  void SetLabelSkinDataName(const std::string& value) { FLabelSkinDataName = value; }
  TFont& DefaultFont() { return FDefaultFont; }
  const TFont& DefaultFont() const { return FDefaultFont; }
  bool UseSkinFont() const { return FUseSkinFont; }
  void SetUseSkinFont(bool value) { FUseSkinFont = value; }

  // Shows the dialog starting from Color(), centred over the active form
  // (the screen when there is none). True when closed with OK: Color() is
  // then the chosen colour. The custom colours are kept either way.
  bool Execute();
  // The dialog's window of one Execute, in its frame and placed over `over`
  // (the screen when null), not shown.
  std::unique_ptr<TbsColorDialogForm> CreateDialogForm(TForm* over);

  // The height of the dialog's buttons: the skin's button height, else 25.
  int ButtonHeight() const;
  // A caption: from the resource strings of CtrlSkinData when they have a
  // text for key, otherwise the built-in text.
  std::string Caption(const std::string& key, const std::string& builtIn) const;

  // Makes dialog what every skinned colour box opens for its custom entry
  // when the box has no ColorChooser of its own (null removes it). The
  // dialog's skin and settings apply; its destruction removes it again.
  static void InstallAsDefaultChooser(TbsSkinColorDialog* dialog);

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  TColor FColor = clBlack;
  std::array<TColor, ColorDialogCustomCount> FCustomColors;
  int FNextCustomSlot = 0;
  TbsSkinData* FSkinData = nullptr;
  TbsSkinData* FCtrlSkinData = nullptr;
  std::string FButtonSkinDataName;
  std::string FEditSkinDataName;
  std::string FSpinEditSkinDataName;
  std::string FLabelSkinDataName;
  TFont FDefaultFont;
  bool FUseSkinFont = true;

  friend class TbsColorDialogForm;
};
