#pragma once
// Plain standard controls in the classic look.

#include <functional>
#include <string>

#include "vcl/Controls.h"
#include "vcl/Graphics.h"

// Draws a caption with its "&" prefix underlined (unless showAccelChar is
// off); returns the drawn height. With DT_CALCRECT it only measures, into
// rect.
int DrawCaption(TCanvas& canvas, const std::string& caption, TRect& rect, unsigned flags, bool showAccelChar);
// The accelerator letter of a caption ("&Next" gives 'n'), or 0.
char AcceleratorOf(const std::string& caption);
// Whether a typed character is the caption's accelerator (either case).
bool IsAccelerator(char key, const std::string& caption);

// A windowless text.
class TLabel : public TGraphicControl {
public:
  explicit TLabel(TComponent* owner);

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool value);
  // The control that gets the focus when the label's accelerator is pressed.
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* control);

  bool CanAutoSize(int& newWidth, int& newHeight) override;
  bool AutoSizeKeepsRightEdge() const override
  {
    return FAlignment == TAlignment::taRightJustify && !FWordWrap;
  }

protected:
  void Paint() override;
  void WndProc(TMessage& message) override;
  void Notification(TComponent* component, TOperation operation) override;
  unsigned TextFlags() const;

private:
  TAlignment FAlignment = TAlignment::taLeftJustify;
  TTextLayout FLayout = TTextLayout::tlTop;
  bool FTransparent = false;
  bool FWordWrap = false;
  bool FShowAccelChar = true;
  TWinControl* FFocusControl = nullptr;
};

// A label that stands for a web address: hand cursor, underlined text in
// ActiveFontColor while the pointer is over it, and a click opens URL with the
// desktop's handler for it.
class TLinkLabel : public TLabel {
public:
  explicit TLinkLabel(TComponent* owner);
  const std::string& URL() const { return FURL; }
  void SetURL(const std::string& url) { FURL = url; }
  TColor ActiveFontColor() const { return FActiveFontColor; }
  void SetActiveFontColor(TColor color);
  void Click() override;

  // When set, a click hands the address to it instead of the desktop, so the
  // owner can check it and say why it refuses one.
  std::function<void(TComponent* sender, const std::string& url)> OnOpenURL;

protected:
  void Paint() override;
  void MouseEnter() override;
  void MouseLeave() override;
  // Hands the address to OnOpenURL, or else a web address (IsWebAddress) to
  // the desktop; any other address is dropped. Tests replace it.
  virtual void OpenURL(const std::string& url);

private:
  std::string FURL;
  TColor FActiveFontColor = clBlue;
};

// A push button. Space and Enter press it while focused; its accelerator
// clicks it; Default/Cancel make Enter/Esc on its form click it.
class TButton : public TCustomControl {
public:
  explicit TButton(TComponent* owner);
  bool Default() const { return FDefault; }
  void SetDefault(bool value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool value);
  int ModalResult() const { return FModalResult; }
  void SetModalResult(int result) { FModalResult = result; }
  bool Down() const { return FDown; }
  void Click() override;
  bool WantsKey(uint16_t key) const override;

protected:
  void Paint() override;
  void WndProc(TMessage& message) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  bool DoKeyDown(uint16_t& key, TShiftState shift) override;
  bool DoKeyUp(uint16_t& key, TShiftState shift) override;
  void DoEnter() override;
  void DoExit() override;

private:
  void SetDown(bool down);
  void RegisterWithForm();

  bool FDefault = false;
  bool FCancel = false;
  int FModalResult = 0;
  bool FDown = false;
  bool FPressing = false;
};
