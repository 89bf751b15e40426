#pragma once
// The skinned number fields: TbsSkinSpinEdit, a number field (the inner
// TbsSkinNumEdit) with an up and a down button, and TbsSkinUpDown, a pair of
// skinned step buttons on their own. Held step buttons repeat: the first
// repeat comes 500 ms after the press, then one every 100 ms, and 50 ms after
// the pointer comes back onto the held button.

#include <cstdint>
#include <functional>
#include <string>

#include "skinctrls/bsSkinControl.h"
#include "vcl/EditCtrls.h"

class TbsDataSkinSpinEditControl;
class TbsDataSkinUpDownControl;
class TbsSkinSpinEdit;

enum class TbsValueType { vtInteger, vtFloat };

// One step button: where it is, whether the pointer is over it and whether
// it is held.
struct TbsStepButton {
  TRect Rect;
  bool MouseIn = false;
  bool Down = false;
};

// The press, hover, repeat and release rules of a pair of step buttons that
// live in a window: button 0 steps up, button 1 down. The window forwards its
// mouse messages and its timer 1.
class TbsStepButtons {
public:
  static constexpr uintptr_t TimerId = 1;
  static constexpr UINT FirstDelay = 500;
  static constexpr UINT RepeatDelay = 100;
  static constexpr UINT ReenterDelay = 50;

  TbsStepButtons(TWinControl& window, std::function<void(int button)> step);

  TbsStepButton Buttons[2];
  int Pressed() const { return FPressed; }
  // 0 none, 1 down, 2 up.
  int RepeatMode() const { return FRepeatMode; }
  // The button at a point (right and bottom edges excluded), or -1.
  int ButtonAt(int x, int y) const;

  void Press(int x, int y);
  void Hover(int x, int y);
  void Release(int x, int y);
  // The pointer left the window.
  void Leave();
  void Tick();
  // The press ends without a step (capture lost, disabled).
  void Cancel();

private:
  void StartTimer(UINT interval);
  void StopTimer();

  TWinControl& FWindow;
  std::function<void(int)> FStep;
  int FPressed = -1;
  int FRepeatMode = 0;
  bool FFirstTick = false;
};

// The field inside a spin edit: it takes the characters that can form a
// number, refusing others with a beep, and hands the Up and Down keys, the
// wheel, its focus and its key events to the spin edit.
class TbsSkinNumEdit : public TCustomEdit {
public:
  TbsSkinNumEdit(TComponent* owner, TbsSkinSpinEdit& spin);
  // Whether the decimal separator may be typed.
  void SetFloat(bool value) { FFloat = value; }
  bool EditorEnabled() const { return FEditorEnabled; }
  void SetEditorEnabled(bool value) { FEditorEnabled = value; }

protected:
  void WndProc(TMessage& message) override;
  bool DoKeyDown(uint16_t& key, TShiftState shift) override;
  bool DoKeyPress(char& key) override;
  bool DoKeyUp(uint16_t& key, TShiftState shift) override;
  void DoEnter() override;
  void DoExit() override;
  void Change() override;
  void EraseBackground(TCanvas& canvas) override;
  void MouseEnter() override;
  void MouseLeave() override;

private:
  TbsSkinSpinEdit& FSpin;
  bool FFloat = false;
  bool FEditorEnabled = true;
};

using TbsKeyEvent = std::function<void(TComponent* sender, uint16_t& key, TShiftState shift)>;
using TbsKeyPressEvent = std::function<void(TComponent* sender, char& key)>;

class TbsSkinSpinEdit : public TbsSkinCustomControl {
public:
  explicit TbsSkinSpinEdit(TComponent* owner);
  ~TbsSkinSpinEdit() override;

  double Value() const { return FValue; }
  // Limits and stores the value, writes it as text and fires OnChange, also
  // when the value stays the same.
  void SetValue(double value);
  TbsValueType ValueType() const { return FValueType; }
  void SetValueType(TbsValueType value);
  // Bounds; both 0 means none. A new bound moves a value outside it.
  double MinValue() const { return FMinValue; }
  void SetMinValue(double value);
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double value);
  double Increment() const { return FIncrement; }
  void SetIncrement(double value) { FIncrement = value; }
  // Decimals shown for vtFloat.
  int Decimal() const { return FDecimal; }
  void SetDecimal(int value) { FDecimal = std::clamp(value, 0, 255); }
  bool EditorEnabled() const { return FEditor->EditorEnabled(); }
  void SetEditorEnabled(bool value) { FEditor->SetEditorEnabled(value); }
  int MaxLength() const { return FEditor->MaxLength(); }
  void SetMaxLength(int value) { FEditor->SetMaxLength(value); }
  bool UseSkinSize() const { return FUseSkinSize; }
  void SetUseSkinSize(bool value);
  TbsSkinNumEdit& Editor() { return *FEditor; }
  const TbsStepButtons& StepButtons() const { return FButtons; }
  // The text a value is shown as.
  std::string FormatValue(double value) const;
  // Focused or hovered: the active look.
  bool IsActive() const { return FEditFocused || FEditHover; }

  void StepUp() { SetValue(FValue + FIncrement); }
  void StepDown() { SetValue(FValue - FIncrement); }

  void ApplySkin() override;

  TNotifyEvent OnChange;
  TbsKeyEvent OnEditKeyDown;
  TbsKeyPressEvent OnEditKeyPress;
  TbsKeyEvent OnEditKeyUp;
  TNotifyEvent OnEditEnter;
  TNotifyEvent OnEditExit;

protected:
  void ReadSkinRecord() override;
  void DrawDefaultLook(TBitmap& bitmap) override;
  void DrawSkinLook(TBitmap& bitmap) override;
  void ComputeSkinSize(int& width, int& height) override;
  void WndProc(TMessage& message) override;
  void Resize() override;
  void EnabledChanged() override;
  void DefaultFontChanged() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseEnter() override;
  void MouseLeave() override;

private:
  void DrawResizeButton(TCanvas& canvas, const TbsStepButton& button, int direction);
  friend class TbsSkinNumEdit;

  const TbsDataSkinSpinEditControl* SpinRecord() const;
  double Limit(double value) const;
  void EditorTextChanged();
  void Layout();
  void UpdateEditorFont();
  void UpdateTextColor();
  void SetActiveFlag(bool& flag, bool value);
  // The pointer left the field or the control: the hover ends once it is
  // over neither.
  void HoverLeft();
  // On leaving the field: the text shows the value the control holds, so the
  // number seen is the number used.
  void ShowUsedValue();
  void WriteText(const std::string& text);

  TbsSkinNumEdit* FEditor = nullptr;
  TbsStepButtons FButtons;
  double FValue = 0;
  TbsValueType FValueType = TbsValueType::vtInteger;
  double FMinValue = 0;
  double FMaxValue = 0;
  double FIncrement = 1;
  int FDecimal = 2;
  bool FUseSkinSize = true;
  bool FWritingText = false;
  bool FEditFocused = false;
  bool FEditHover = false;
};

enum class TbsUpDownOrientation { udHorizontal, udVertical };

// Stand-alone step buttons: horizontal ones have down on the left half and
// up on the right, vertical ones up on top and down below.
class TbsSkinUpDown : public TbsSkinCustomControl {
public:
  explicit TbsSkinUpDown(TComponent* owner);

  TbsUpDownOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TbsUpDownOrientation value);
  int Min() const { return FMin; }
  void SetMin(int value) { FMin = value; }
  int Max() const { return FMax; }
  void SetMax(int value) { FMax = value; }
  int Increment() const { return FIncrement; }
  void SetIncrement(int value) { FIncrement = value; }
  int Position() const { return FPosition; }
  // A value outside Min..Max is ignored; an accepted one fires OnChange.
  void SetPosition(int value);
  bool UseSkinSize() const { return FUseSkinSize; }
  void SetUseSkinSize(bool value) { FUseSkinSize = value; }
  const TbsStepButtons& StepButtons() const { return FButtons; }

  TNotifyEvent OnChange;
  TNotifyEvent OnUpButtonClick;
  TNotifyEvent OnDownButtonClick;

protected:
  void DrawDefaultLook(TBitmap& bitmap) override;
  void DrawSkinLook(TBitmap& bitmap) override;
  void WndProc(TMessage& message) override;
  void Resize() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseLeave() override;

private:
  const TbsDataSkinUpDownControl* UpDownRecord() const;
  void Layout();
  void Step(int button);

  TbsStepButtons FButtons;
  TbsUpDownOrientation FOrientation = TbsUpDownOrientation::udHorizontal;
  int FMin = 0;
  int FMax = 100;
  int FIncrement = 1;
  int FPosition = 0;
  bool FUseSkinSize = true;
};
