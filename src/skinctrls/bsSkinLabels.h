#pragma once
// Skinned labels: TbsSkinStdLabel draws the framework label's text in the
// skin's label font and colour; TbsSkinLinkLabel is the framework's link
// label (hand cursor, hot colour, a click opens its URL) in the skin's
// colours. Both take everything but the font from the label they extend.

#include <string>

#include "skin/bsSkinSections.h"
#include "skinctrls/bsSkinControl.h"
#include "vcl/StdCtrls.h"

class TbsDataSkinStdLabelControl;

// The font and colours a skinned label copies from its record.
struct TbsLabelSkin {
  int RecordIndex = -1;
  std::string FontName = "Arial";
  TFontStyles FontStyle = 0;
  int FontHeight = 14;
  TColor FontColor = 0;
  TColor ActiveFontColor = 0;
  // Re-reads the record of name in data.
  void Read(const TbsSkinData* data, const std::string& name);
};

class TbsSkinStdLabel : public TLabel, public TbsSkinnable {
public:
  explicit TbsSkinStdLabel(TComponent* owner);

  TbsSkinData* SkinData() const override { return FSkinData; }
  void SetSkinData(TbsSkinData* value);
  const std::string& SkinDataName() const { return FSkinDataName; }
  void SetSkinDataName(const std::string& value) { FSkinDataName = value; }
  const TFont& DefaultFont() const { return FDefaultFont; }
  void SetDefaultFont(const TFont& font) { FDefaultFont = font; }
  bool UseSkinFont() const { return FUseSkinFont; }
  void SetUseSkinFont(bool value);
  int RecordIndex() const { return FSkin.RecordIndex; }

  void ApplySkin() override;
  void ForgetSkin() override { FSkin.RecordIndex = -1; }
  bool CanAutoSize(int& newWidth, int& newHeight) override;
  // The font (and colour) the text is drawn in now.
  TFont TextFont();

protected:
  void Paint() override;
  void Notification(TComponent* component, TOperation operation) override;

  TbsLabelSkin FSkin;
  TFont FDefaultFont;

private:
  TbsSkinData* FSkinData = nullptr;
  std::string FSkinDataName = bsSection::StdLabel;
  bool FUseSkinFont = true;
};

class TbsSkinLinkLabel : public TLinkLabel, public TbsSkinnable {
public:
  explicit TbsSkinLinkLabel(TComponent* owner);

  TbsSkinData* SkinData() const override { return FSkinData; }
  void SetSkinData(TbsSkinData* value);
  const std::string& SkinDataName() const { return FSkinDataName; }
  void SetSkinDataName(const std::string& value) { FSkinDataName = value; }
  const TFont& DefaultFont() const { return FDefaultFont; }
  void SetDefaultFont(const TFont& font) { FDefaultFont = font; }
  bool UseSkinFont() const { return FUseSkinFont; }
  void SetUseSkinFont(bool value);
  TColor DefaultActiveFontColor() const { return FDefaultActiveFontColor; }
  void SetDefaultActiveFontColor(TColor value);
  int RecordIndex() const { return FSkin.RecordIndex; }

  void ApplySkin() override;
  void ForgetSkin() override { FSkin.RecordIndex = -1; }
  bool CanAutoSize(int& newWidth, int& newHeight) override;
  // OnClick, then the URL goes to the desktop, also when it is empty.
  void Click() override;
  // The font (and colour) the text is drawn in now.
  TFont TextFont();

protected:
  void Paint() override;
  void Notification(TComponent* component, TOperation operation) override;

private:
  TbsLabelSkin FSkin;
  TFont FDefaultFont;
  TbsSkinData* FSkinData = nullptr;
  std::string FSkinDataName = bsSection::StdLabel;
  bool FUseSkinFont = true;
  TColor FDefaultActiveFontColor = 0x00FF0000;
};
