#pragma once
// TbsSkinMessage: the modal message box drawn with the skin. Each call of
// ShowMessageBox builds a TbsMessageForm (the kind's icon, the text in a
// skinned label and a centred row of skinned buttons), shows it modally,
// frees it and returns the result of the button that closed it.

#include <memory>
#include <string>

#include "gfx/Font.h"
#include "skin/bsSkinSections.h"
#include "vcl/Forms.h"

class TbsSkinData;
class TbsSkinStdLabel;
class TbsSkinButton;

enum TbsMessageKind { kindWarning = 0, kindError = 1, kindInformation = 2, kindConfirmation = 3, kindCustom = 4 };

// The buttons of a box, one bit each, in their order from left to right.
enum TbsMessageButton : unsigned {
  buttonYes = 1u << 0,
  buttonNo = 1u << 1,
  buttonOK = 1u << 2,
  buttonCancel = 1u << 3,
  buttonAbort = 1u << 4,
  buttonRetry = 1u << 5,
  buttonIgnore = 1u << 6,
  buttonAll = 1u << 7,
  buttonNoToAll = 1u << 8,
  buttonYesToAll = 1u << 9,
  buttonHelp = 1u << 10,
};
using TbsMessageButtons = unsigned;

// Button geometry of the box.
constexpr int MessageButtonWidth = 70;
constexpr int MessageButtonSpacing = 10;
constexpr int MessageDefaultButtonHeight = 25;

// The kind's standard icon, drawn by the program: 32 x 32.
class TbsMessageIcon : public TGraphicControl {
public:
  explicit TbsMessageIcon(TComponent* owner);
  int Kind() const { return FKind; }
  void SetKind(int kind);

protected:
  void Paint() override;

private:
  int FKind = kindCustom;
};

// The box's window: a dialog frame, centred on the screen when shown.
class TbsMessageForm : public TForm {
public:
  TbsMessageForm();
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int value) { FHelpContext = value; }
  // Built by TbsSkinMessage.
  TbsSkinStdLabel* Message = nullptr;
  TbsMessageIcon* Image = nullptr;

private:
  int FHelpContext = 0;
};

class TbsSkinMessage : public TMessageBox {
public:
  explicit TbsSkinMessage(TComponent* owner);

  TbsSkinData* SkinData() const { return FSkinData; }
  void SetSkinData(TbsSkinData* value);
  TbsSkinData* CtrlSkinData() const { return FCtrlSkinData; }
  void SetCtrlSkinData(TbsSkinData* value);
  const std::string& ButtonSkinDataName() const { return FButtonSkinDataName; }
  void SetButtonSkinDataName(const std::string& value) { FButtonSkinDataName = value; }
  const std::string& MessageLabelSkinDataName() const { return FMessageLabelSkinDataName; }
  void SetMessageLabelSkinDataName(const std::string& value) { FMessageLabelSkinDataName = value; }
  TFont& DefaultFont() { return FDefaultFont; }
  TFont& DefaultButtonFont() { return FDefaultButtonFont; }
  bool UseSkinFont() const { return FUseSkinFont; }
  void SetUseSkinFont(bool value) { FUseSkinFont = value; }
  bool AlphaBlend() const { return FAlphaBlend; }
  void SetAlphaBlend(bool value) { FAlphaBlend = value; }
  bool AlphaBlendAnimation() const { return FAlphaBlendAnimation; }
  void SetAlphaBlendAnimation(bool value) { FAlphaBlendAnimation = value; }
  uint8_t AlphaBlendValue() const { return FAlphaBlendValue; }
  void SetAlphaBlendValue(uint8_t value) { FAlphaBlendValue = value; }

  // Shows the box and returns the result of the button that closed it
  // (mrNone when it was closed otherwise). Blocks until then.
  int ShowMessageBox(const std::string& text, int kind, TbsMessageButtons buttons, int helpContext);
  // The box of one call, laid out but not shown; ShowMessageBox shows it.
  std::unique_ptr<TbsMessageForm> CreateMessageForm(const std::string& text, int kind, TbsMessageButtons buttons,
                                                     int helpContext);
  // The framework's message box calls, in the skinned box.
  TModalResult MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons) override;

  // The height of the box's buttons: the skin's button height, else 25.
  int ButtonHeight() const;
  // A caption: from the skin's resource strings when CtrlSkinData has them
  // (a missing key gives ""), otherwise the built-in text.
  std::string Caption(const std::string& key, const std::string& builtIn) const;

protected:
  void Notification(TComponent* component, TOperation operation) override;
  // The box's window, laid out and not yet shown: a descendant may put a
  // frame around it here. The window keeps its dialog frame by default.
  virtual void FrameMessageForm(TbsMessageForm& /*form*/) {}

private:
  TbsSkinData* FSkinData = nullptr;
  TbsSkinData* FCtrlSkinData = nullptr;
  std::string FButtonSkinDataName = bsSection::Button;
  std::string FMessageLabelSkinDataName = bsSection::StdLabel;
  TFont FDefaultFont;
  TFont FDefaultButtonFont;
  bool FUseSkinFont = true;
  bool FAlphaBlend = false;
  bool FAlphaBlendAnimation = false;
  uint8_t FAlphaBlendValue = 200;
};
