#pragma once
// Check boxes and radio buttons in the classic look.
//
// Both are windowed tab stops with a caption beside a 13 x 13 mark. A click
// (press and release inside), Space released while focused, or the
// caption's accelerator is the user's action: it toggles the control through
// the same setters a program uses, and those setters fire OnClick. A check
// box fires OnClick whenever its state changes; a radio button fires it when
// it becomes checked, after its group siblings have been unchecked.

#include <string>

#include "vcl/Controls.h"

enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// What check box and radio button share: the pressed look while the mouse
// or Space is held, the caption and focus mark, the accelerator.
class TButtonControl : public TCustomControl {
public:
  explicit TButtonControl(TComponent* owner);

  // Which side of the mark the caption sits on: taLeftJustify puts the
  // caption left of the mark, anything else right of it (the usual place).
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  // True while a press is held over the control (the mark is drawn pushed).
  bool Pressed() const { return FPressed; }

  // The user's action: toggles a check box, checks a radio button.
  void Click() override;

protected:
  virtual void Toggle() = 0;
  // Draws the mark into box (13 x 13, client coordinates).
  virtual void DrawMark(TCanvas& canvas, const TRect& box) = 0;
  // Fires OnClick unless clicks are held back.
  void FireClick();
  // The mark's rectangle and the caption's rectangle in client coordinates.
  TRect MarkRect() const;
  TRect CaptionRect() const;

  void Paint() override;
  void WndProc(TMessage& message) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  bool DoKeyDown(uint16_t& key, TShiftState shift) override;
  bool DoKeyUp(uint16_t& key, TShiftState shift) override;
  void DoEnter() override;
  void DoExit() override;

  bool FClicksDisabled = false;

private:
  void SetPressed(bool value);

  TAlignment FAlignment = TAlignment::taRightJustify;
  bool FPressed = false;
  bool FMouseHeld = false;
  bool FSpaceHeld = false;
};

class TCheckBox : public TButtonControl {
public:
  explicit TCheckBox(TComponent* owner);

  bool Checked() const { return FState == TCheckBoxState::cbChecked; }
  // Unchecked or checked; a grayed box set to false becomes unchecked.
  void SetChecked(bool value);
  TCheckBoxState State() const { return FState; }
  // Stores the state and repaints; a change fires OnClick.
  void SetState(TCheckBoxState value);
  // Whether the user's toggle passes through the grayed state
  // (unchecked, grayed, checked, unchecked, ...).
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool value) { FAllowGrayed = value; }

protected:
  void Toggle() override;
  void DrawMark(TCanvas& canvas, const TRect& box) override;

private:
  TCheckBoxState FState = TCheckBoxState::cbUnchecked;
  bool FAllowGrayed = false;
};

// Radio buttons with the same GroupIndex under the same parent form one
// group: checking one unchecks the others. Up/Left and Down/Right move the
// focus to the previous/next enabled button of the group and check it.
class TRadioButton : public TButtonControl {
public:
  explicit TRadioButton(TComponent* owner);

  bool Checked() const { return FChecked; }
  // Stores and repaints; becoming checked unchecks the group's other
  // buttons and then fires OnClick. Unchecking fires nothing.
  void SetChecked(bool value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int value) { FGroupIndex = value; }

  bool WantsKey(uint16_t key) const override;

protected:
  void Toggle() override;
  void DrawMark(TCanvas& canvas, const TRect& box) override;
  bool DoKeyDown(uint16_t& key, TShiftState shift) override;

private:
  void UncheckSiblings();
  TRadioButton* NextInGroup(bool goForward) const;

  bool FChecked = false;
  int FGroupIndex = 0;
};
