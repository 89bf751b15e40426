/*
 * Implements a numeric spin edit and an up-down control that share TbsStepButtons, a pair of step
 * buttons. Index 0 is up or right and index 1 is down or left. The owner forwards mouse events to
 * Press, Hover, Release and Leave, and forwards WM_TIMER messages carrying TimerId to Tick; the
 * step callback runs once on a release over the held button and repeatedly while the button is
 * held. TbsSkinNumEdit is the borderless field inside the spin edit. It filters keys and pastes
 * down to number text, turns arrow keys and the wheel into steps, and reports text changes, focus
 * and hover back to the spin edit. TbsSkinSpinEdit keeps a clamped double value and writes it out
 * as text under FWritingText, so the field's change notification does not parse it back. Layout
 * places the buttons and the field either from the skin record or from fixed default geometry.
 */
#include "skinctrls/bsSkinSpinEdit.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>

#include "gfx/Canvas.h"
#include "skin/bsControlRecords.h"
#include "skin/bsSkinData.h"
#include "skin/bsSkinSections.h"
#include "skin/bsUtils.h"
#include "wm/Window.h"

namespace {

// Colours of the default-look step buttons: the frame of a hovered button, the fill of a pressed
// one and the fill of a hot one.
constexpr TColor PressedFrame = 0x00800000;
constexpr TColor PressedFill = 0x00B59385;
constexpr TColor HotFill = 0x00D2BDB6;

// The decimal separator of the platform's number settings.
char DecimalSeparator()
{
  // The C locale's decimal point, falling back to '.' when the locale provides none.
  const lconv* conv = std::localeconv();
  return conv != nullptr && conv->decimal_point != nullptr && conv->decimal_point[0] != '\0' ? conv->decimal_point[0]
                                                                                              : '.';
}

TRect OrElse(const TRect& r, const TRect& fallback)
{
  // Used to let a missing down-state image fall back to the active image.
  return IsNullRect(r) ? fallback : r;
}

// A single-line field takes pasted text up to the first line break.
std::string PastedLine(const std::string& text)
{
  // With no line break, find_first_of gives npos and the whole text is kept; "12\r\n3" becomes
  // "12".
  return text.substr(0, text.find_first_of("\r\n"));
}

// Whether text is a whole number or, for floats, a decimal one.
bool IsValidNumberText(const std::string& text, bool isFloat, char separator)
{
  // Example: "-1.5" passes for floats with '.', but "1.5." fails at the second separator and ".5"
  // fails because a separator may not come first; "-.5" passes because the separator is at index
  // 1.
  if (text.empty() || text == "-")
    return false;
  bool separatorSeen = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9')
      continue;
    if (c == '-' && i == 0)
      continue;
    if (isFloat && c == separator && i != 0 && !separatorSeen) {
      separatorSeen = true;
      continue;
    }
    return false;
  }
  return true;
}

// The default look's step button: pressed, hot or plain, with its arrow.
void DrawDefaultStepButton(TCanvas& canvas, const TbsStepButton& button, int direction)
{
  if (IsNullRect(button.Rect))
    return;
  // A held button whose pointer has moved off is drawn plain, not pressed.
  const bool pressed = button.Down && button.MouseIn;
  canvas.Brush().Color = pressed ? PressedFill : button.MouseIn ? HotFill : clBtnFace;
  canvas.FillRect(button.Rect);
  if (button.MouseIn) {
    canvas.Brush().Color = PressedFrame;
    canvas.FrameRect(button.Rect);
  }
  DrawArrow(canvas, button.Rect, clBlack, direction);
}

// A skinned step button: the pressed or the hot image over the body.
void DrawSkinStepButton(TCanvas& canvas, const TBitmap& picture, const TbsStepButton& button, const TRect& downRect,
                        const TRect& activeRect)
{
  const TRect* source = nullptr;
  // A button that is neither hot nor pressed gets no image, so the body image drawn beneath shows
  // instead.
  if (button.Down && button.MouseIn)
    source = &downRect;
  else if (button.MouseIn)
    source = &activeRect;
  if (source != nullptr && !IsNullRect(*source) && !IsNullRect(button.Rect))
    canvas.CopyRect(button.Rect, picture, *source);
}

}  // namespace

// ---------------------------------------------------------------------------
// TbsStepButtons

TbsStepButtons::TbsStepButtons(TWinControl& window, std::function<void(int button)> step)
    : FWindow(window), FStep(std::move(step))
{
}

int TbsStepButtons::ButtonAt(int x, int y) const
{
  // The first button whose rectangle holds the point wins; -1 means the point is on neither.
  for (int i = 0; i < 2; ++i)
    if (Buttons[i].Rect.Contains({x, y}))
      return i;
  return -1;
}

void TbsStepButtons::StartTimer(UINT interval)
{
  // SetTimer with an id already in use replaces that timer, so Tick and Hover can change the
  // interval just by starting the timer again.
  if (FWindow.HandleAllocated())
    SetTimer(FWindow.Handle(), TimerId, interval);
}

void TbsStepButtons::StopTimer()
{
  if (FWindow.HandleAllocated())
    KillTimer(FWindow.Handle(), TimerId);
}

void TbsStepButtons::Press(int x, int y)
{
  const int button = ButtonAt(x, y);
  // A second press while a button is already held is ignored.
  if (button == -1 || FPressed != -1)
    return;
  FPressed = button;
  Buttons[button].MouseIn = true;
  Buttons[button].Down = true;
  FWindow.Invalidate();
  // Nothing steps on the press itself. Mode 2 stands for button 0 and mode 1 for button 1, and
  // Tick maps the mode back to the button index.
  FRepeatMode = button == 0 ? 2 : 1;
  FFirstTick = true;
  // The first tick after FirstDelay only switches to RepeatDelay. Holding therefore steps first
  // after FirstDelay plus RepeatDelay and then every RepeatDelay.
  StartTimer(FirstDelay);
}

void TbsStepButtons::Hover(int x, int y)
{
  int over = ButtonAt(x, y);
  // While a button is held only that one can be hovered.
  if (FPressed != -1 && over != FPressed)
    over = -1;
  bool changed = false;
  for (int i = 0; i < 2; ++i) {
    const bool in = i == over;
    if (Buttons[i].MouseIn == in)
      continue;
    Buttons[i].MouseIn = in;
    changed = true;
    // Dragging off the held button pauses the repeat, and coming back resumes it after
    // ReenterDelay. FFirstTick is left as it is, so a return after the first tick keeps stepping
    // at ReenterDelay.
    if (i == FPressed) {
      if (in)
        StartTimer(ReenterDelay);
      else
        StopTimer();
    }
  }
  if (changed)
    FWindow.Invalidate();
}

void TbsStepButtons::Release(int x, int y)
{
  if (FPressed == -1)
    return;
  const int button = FPressed;
  const bool over = ButtonAt(x, y) == button;
  Buttons[button].Down = false;
  Buttons[button].MouseIn = over;
  FPressed = -1;
  FWindow.Invalidate();
  StopTimer();
  FRepeatMode = 0;
  // A click steps exactly once, here, and only if the release lands on the button that was
  // pressed. A button dragged off and released elsewhere does not step.
  if (over)
    FStep(button);
}

void TbsStepButtons::Leave()
{
  bool changed = false;
  for (TbsStepButton& b : Buttons) {
    changed = changed || b.MouseIn;
    b.MouseIn = false;
  }
  // The press itself stays recorded, so a later Release or a Hover back onto the button still
  // finds it.
  if (FPressed != -1)
    StopTimer();
  if (changed)
    FWindow.Invalidate();
}

void TbsStepButtons::Tick()
{
  // A timer left running with no button held stops itself.
  if (FPressed == -1) {
    StopTimer();
    return;
  }
  if (FFirstTick) {
    FFirstTick = false;
    StartTimer(RepeatDelay);
    return;
  }
  FStep(FRepeatMode == 2 ? 0 : 1);
}

// Ends a press without stepping; used when capture is lost or the control is disabled.
void TbsStepButtons::Cancel()
{
  if (FPressed == -1)
    return;
  Buttons[FPressed].Down = false;
  FPressed = -1;
  FRepeatMode = 0;
  StopTimer();
  FWindow.Invalidate();
}

// ---------------------------------------------------------------------------
// TbsSkinNumEdit

TbsSkinNumEdit::TbsSkinNumEdit(TComponent* owner, TbsSkinSpinEdit& spin) : TCustomEdit(owner), FSpin(spin)
{
  // The field has no border of its own; the spin edit's body draws the frame around it.
  SetBorderStyle(TBorderStyle::bsNone);
}

bool TbsSkinNumEdit::DoKeyPress(char& key)
{
  // The spin edit's handler sees the key first and may change it before it is filtered.
  if (FSpin.OnEditKeyPress)
    FSpin.OnEditKeyPress(&FSpin, key);
  if (TCustomEdit::DoKeyPress(key))
    return true;
  const auto c = static_cast<unsigned char>(key);
  const char separator = DecimalSeparator();
  const std::string text = Text();
  bool accepted;
  // Return value: false lets the key through, true swallows it. Enter is rejected, backspace
  // depends on the editor being enabled, and other control characters always pass.
  if (c == '\r')
    accepted = false;
  else if (c == '\b')
    accepted = FEditorEnabled;
  else if (c < 0x20)
    accepted = true;  // the clipboard and undo keys
  else if (!FEditorEnabled)
    accepted = false;
  else if (c >= '0' && c <= '9')
    accepted = true;
  else if (key == '-')
    // Only as the first character, and only once.
    accepted = text.find('-') == std::string::npos && SelStart() == 0;
  else if (FFloat && key == separator)
    accepted = text.find(separator) == std::string::npos;
  else
    accepted = false;
  if (accepted)
    return false;
  // A rejected key is cleared to 0 and a beep is sounded.
  key = 0;
  MessageBeep();
  return true;
}

bool TbsSkinNumEdit::DoKeyDown(uint16_t& key, TShiftState shift)
{
  if (FSpin.OnEditKeyDown)
    FSpin.OnEditKeyDown(&FSpin, key, shift);
  if (TCustomEdit::DoKeyDown(key, shift))
    return true;
  // The up and down arrow keys step the value and are consumed, so the field's caret does not
  // move.
  if (key == VK_UP || key == VK_DOWN) {
    if (key == VK_UP)
      FSpin.StepUp();
    else
      FSpin.StepDown();
    return true;
  }
  return false;
}

bool TbsSkinNumEdit::DoKeyUp(uint16_t& key, TShiftState shift)
{
  if (FSpin.OnEditKeyUp)
    FSpin.OnEditKeyUp(&FSpin, key, shift);
  return TCustomEdit::DoKeyUp(key, shift);
}

void TbsSkinNumEdit::DoEnter()
{
  TCustomEdit::DoEnter();
  FSpin.SetActiveFlag(FSpin.FEditFocused, true);
  if (FSpin.OnEditEnter)
    FSpin.OnEditEnter(&FSpin);
}

void TbsSkinNumEdit::DoExit()
{
  TCustomEdit::DoExit();
  // ShowUsedValue runs before the focus flag is cleared, so unfinished text such as "-" is
  // replaced by the held value on leaving the field.
  FSpin.ShowUsedValue();
  FSpin.SetActiveFlag(FSpin.FEditFocused, false);
  if (FSpin.OnEditExit)
    FSpin.OnEditExit(&FSpin);
}

void TbsSkinNumEdit::MouseEnter()
{
  TCustomEdit::MouseEnter();
  FSpin.SetActiveFlag(FSpin.FEditHover, true);
}

void TbsSkinNumEdit::MouseLeave()
{
  TCustomEdit::MouseLeave();
  // The pointer may go on into the spin edit's buttons: the hover ends only
  // when it has left the whole control.
  FSpin.HoverLeft();
}

void TbsSkinNumEdit::WndProc(TMessage& message)
{
  switch (message.Msg) {
  case WM_PASTE: {
    // Pasted text must leave a number in the making.
    std::string after = Text();
    // Builds the text the paste would produce. Example: text "12", caret at 1 with nothing
    // selected, clipboard "5a" gives "152a", which is rejected.
    after.replace(static_cast<size_t>(SelStart()), static_cast<size_t>(SelLength()), PastedLine(GetClipboardText()));
    const char separator = DecimalSeparator();
    // An empty result or a lone "-" is accepted as a number still being typed. Returning without
    // calling the base drops the paste.
    if (!FEditorEnabled || (!after.empty() && after != "-" && !IsValidNumberText(after, FFloat, separator))) {
      MessageBeep();
      return;
    }
    break;
  }
  case WM_MOUSEWHEEL: {
    // Turned towards the user (delta 0 or below) steps up, away steps down.
    const int delta = static_cast<int16_t>(HIWORD(message.WParam));
    if (delta <= 0)
      FSpin.StepUp();
    else
      FSpin.StepDown();
    return;
  }
  default:
    break;
  }
  TCustomEdit::WndProc(message);
}

void TbsSkinNumEdit::Change()
{
  TCustomEdit::Change();
  FSpin.EditorTextChanged();
}

void TbsSkinNumEdit::EraseBackground(TCanvas& canvas)
{
  // With a transparent text background the spin edit's body shows through.
  if (!TransparentText() || FSpin.InPaintRequest() || FSpin.Width() <= 0 || FSpin.Height() <= 0) {
    TCustomEdit::EraseBackground(canvas);
    return;
  }
  // The whole spin edit body is painted into a bitmap of its size. That bitmap is drawn shifted by
  // the field's position, so the part under the field lines up with it.
  TBitmap body(FSpin.Width(), FSpin.Height());
  FSpin.PaintImage(body);
  canvas.Draw(-Left(), -Top(), body);
}

// ---------------------------------------------------------------------------
// TbsSkinSpinEdit

TbsSkinSpinEdit::TbsSkinSpinEdit(TComponent* owner)
    : TbsSkinCustomControl(owner), FButtons(*this, [this](int button) { button == 0 ? StepUp() : StepDown(); })
{
  SetSkinDataName(bsSection::SpinEdit);
  // The field inside is the tab stop.
  SetTabStop(false);
  FEditor = new TbsSkinNumEdit(this, *this);
  FEditor->SetParent(this);
  FEditor->SetTabStop(true);
  // The field must exist before the bounds are set, because UpdateEditorFont and Layout do nothing
  // without it.
  WriteText("0");
  SetBounds(Left(), Top(), 120, 20);
  UpdateEditorFont();
  Layout();
}

TbsSkinSpinEdit::~TbsSkinSpinEdit()
{
  // The field goes first, while this control is whole: the focus it loses
  // on the way out is reported to a complete spin edit.
  TbsSkinNumEdit* editor = FEditor;
  // With FEditor cleared first, the handlers reached while the field is being destroyed return
  // early on their null checks.
  FEditor = nullptr;
  delete editor;
}

const TbsDataSkinSpinEditControl* TbsSkinSpinEdit::SpinRecord() const
{
  // Null both when there is no skin record and when the record is not a spin-edit record; every
  // caller falls back to the default look or default values in that case.
  return dynamic_cast<const TbsDataSkinSpinEditControl*>(SkinRecord());
}

void TbsSkinSpinEdit::WriteText(const std::string& text)
{
  // Any Change the field raises during SetText is ignored by EditorTextChanged. The flag is also
  // cleared if SetText throws, and the exception is rethrown.
  FWritingText = true;
  try {
    FEditor->SetText(text);
  } catch (...) {
    FWritingText = false;
    throw;
  }
  FWritingText = false;
}

double TbsSkinSpinEdit::Limit(double value) const
{
  // A minimum and maximum that are both 0 mean no limits. Example with limits 0 to 10: 12 gives 10
  // and -3 gives 0.
  if (FMinValue == 0 && FMaxValue == 0)
    return value;
  if (value < FMinValue)
    return FMinValue;
  if (value > FMaxValue)
    return FMaxValue;
  return value;
}

std::string TbsSkinSpinEdit::FormatValue(double value) const
{
  char buffer[400];
  if (FValueType == TbsValueType::vtInteger) {
    // Halves go to the even neighbour.
    std::snprintf(buffer, sizeof buffer, "%.0f", std::nearbyint(value));
    std::string text = buffer;
    // Example: 2.5 gives "2" under the default rounding mode, and -0.4 rounds to "-0", which is
    // shown as "0".
    return text == "-0" ? "0" : text;
  }
  // At most 15 significant digits, then Decimal decimals.
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  // Rounding to 15 significant digits first removes binary noise. Example: 0.30000000000000004
  // becomes 0.3, which prints as "0.30" with 2 decimals. The decimal count is capped at 100.
  const double rounded = std::strtod(buffer, nullptr);
  std::snprintf(buffer, sizeof buffer, "%.*f", std::min(FDecimal, 100), rounded);
  std::string text = buffer;
  const char separator = DecimalSeparator();
  // Whatever point snprintf wrote is replaced by DecimalSeparator, the same character the key
  // filter and the parser expect.
  for (char& c : text)
    if (c == '.' || c == ',')
      c = separator;
  return text;
}

void TbsSkinSpinEdit::SetValue(double value)
{
  FValue = Limit(value);
  // This branch is reached when SetValue is called while a write is already in progress. It sets
  // the text directly, without nesting WriteText or raising OnChange.
  if (FWritingText) {
    FEditor->SetText(FormatValue(FValue));
    return;
  }
  WriteText(FormatValue(FValue));
  // OnChange fires on every call, even when the clamped value is the same as before.
  if (OnChange)
    OnChange(this);
}

void TbsSkinSpinEdit::SetMinValue(double value)
{
  FMinValue = value;
  // Only a value below the new minimum is raised to it. Example: value 3 and minimum 5 gives 5
  // through SetValue, which clamps against the current maximum as well.
  if (FValue < value)
    SetValue(value);
}

void TbsSkinSpinEdit::SetMaxValue(double value)
{
  FMaxValue = value;
  if (FValue > value)
    SetValue(value);
}

void TbsSkinSpinEdit::SetValueType(TbsValueType value)
{
  if (value == FValueType)
    return;
  FValueType = value;
  if (value == TbsValueType::vtInteger) {
    // Integer mode needs a whole increment. Example: 2.5 becomes 2, while 0.4 rounds to 0 and is
    // then set to 1. The shown text is not reformatted here.
    FIncrement = std::nearbyint(FIncrement);
    if (FIncrement == 0)
      FIncrement = 1;
  }
  // This tells the field's key and paste filters whether the decimal separator is allowed.
  FEditor->SetFloat(value == TbsValueType::vtFloat);
}

void TbsSkinSpinEdit::EditorTextChanged()
{
  if (FWritingText)
    return;
  const std::string text = FEditor->Text();
  const char separator = DecimalSeparator();
  const bool isFloat = FValueType == TbsValueType::vtFloat;
  // An unfinished text ("", "-") leaves the value as it is.
  if (!IsValidNumberText(text, isFloat, separator))
    return;
  std::string plain = text;
  // from_chars does not depend on the locale and reads only '.', so a separator such as ',' is
  // converted first; "1,5" becomes "1.5".
  std::replace(plain.begin(), plain.end(), separator, '.');
  double parsed = 0;
  if (isFloat) {
    const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), parsed);
    if (result.ec != std::errc())
      return;
  } else {
    int whole = 0;
    // Integers are parsed as int, so a digit run past the int range fails with an out-of-range
    // error.
    const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), whole);
    // Too many digits for a whole number: the text is not taken.
    if (result.ec != std::errc())
      return;
    parsed = static_cast<double>(whole);
  }
  const double limited = Limit(parsed);
  if (limited != FValue) {
    FValue = limited;
    if (OnChange)
      OnChange(this);
  }
  // Text beyond the limits is rewritten to the clamped value. Example with limits 0 to 10: typing
  // "15" sets the value to 10, raises OnChange and shows "10".
  if (limited != parsed)
    WriteText(FormatValue(limited));
}

void TbsSkinSpinEdit::SetUseSkinSize(bool value)
{
  FUseSkinSize = value;
  // Reapplying the skin makes the height and the layout follow the new setting.
  ApplySkin();
}

void TbsSkinSpinEdit::ReadSkinRecord()
{
  TbsSkinCustomControl::ReadSkinRecord();
}

void TbsSkinSpinEdit::ComputeSkinSize(int& width, int& height)
{
  TbsSkinCustomControl::ComputeSkinSize(width, height);
  const TbsDataSkinSpinEditControl* r = SpinRecord();
  // When the skin size is used, only the height is taken from the skin image; the width stays
  // free.
  if (r != nullptr && FUseSkinSize)
    height = RectHeight(r->SkinRect);
}

void TbsSkinSpinEdit::Layout()
{
  if (FEditor == nullptr)
    return;
  const int w = Width(), h = Height();
  const TbsDataSkinSpinEditControl* r = SpinRecord();
  const int editHeight = FEditor->Font().Metrics().Height;
  // Default geometry: the buttons form a 15-pixel column inset 2 from the right, split at
  // mid-height. Example with w=120 and h=20: up is {103,2,118,10}, down is {103,10,118,18}, and a
  // 16-pixel font gives a field at {2,2} that is 101 wide and 16 high.
  if (r == nullptr || FGeometry.SkinResizeMode < 0) {
    FButtons.Buttons[0].Rect = {w - 17, 2, w - 2, h / 2};
    FButtons.Buttons[1].Rect = {w - 17, h / 2, w - 2, h - 2};
    const int height = std::min(editHeight, std::max(0, h - 4));
    FEditor->SetBounds(2, h / 2 - height / 2, std::max(0, w - 19), height);
    return;
  }
  // Parts of the skin to the right of RightTopPoint.X are anchored to the right edge. Example: a
  // skin 100 wide in a control 140 wide gives dW=40, so a button at Left 80 with RightTopPoint.X
  // at 70 moves to Left 120.
  const int dW = w - RectWidth(r->SkinRect);
  const int dH = FUseSkinSize ? 0 : h - RectHeight(r->SkinRect);
  TRect up = r->UpButtonRect, down = r->DownButtonRect;
  if (up.Left > FGeometry.RightTopPoint.X)
    up = up.Offset(dW, 0);
  if (down.Left > FGeometry.RightTopPoint.X)
    down = down.Offset(dW, 0);
  TRect text = r->ClientRect;
  // The text area keeps the skin's distance from the right edge.
  text.Right = w + r->ClientRect.Right - RectWidth(r->SkinRect);
  if (dH != 0) {
    text.Bottom += dH;
    // Buttons stacked one over the other are split at mid-height; any other arrangement has both
    // buttons stretched by dH.
    if (up.Left == down.Left && up.Bottom <= down.Top) {
      // Stacked buttons share the height.
      up.Bottom = h / 2;
      down.Top = h / 2;
      down.Bottom += dH;
    } else {
      up.Bottom += dH;
      down.Bottom += dH;
    }
  }
  FButtons.Buttons[0].Rect = up;
  FButtons.Buttons[1].Rect = down;
  // The field is as tall as its font allows within the text area and is centred vertically in it.
  const int height = std::min(editHeight, std::max(0, RectHeight(text)));
  FEditor->SetBounds(text.Left, text.Top + RectHeight(text) / 2 - height / 2, std::max(0, RectWidth(text)), height);
}

void TbsSkinSpinEdit::Resize()
{
  TbsSkinCustomControl::Resize();
  Layout();
}

void TbsSkinSpinEdit::UpdateEditorFont()
{
  if (FEditor == nullptr)
    return;
  const TbsDataSkinSpinEditControl* r = SpinRecord();
  TFont font = r != nullptr ? TextFont(true, r->FontName, r->FontHeight, r->FontStyle, r->FontColor)
                            : TextFont(false, "", 0, 0, DefaultFont().Color());
  // With a skin but without its font, the default font is used in the skin's text colour.
  if (r != nullptr && !UseSkinFont()) {
    font.Assign(DefaultFont());
    font.SetColor(r->FontColor);
  }
  FEditor->Font().Assign(font);
  FEditor->FontChanged();
  // Transparent text is on only under a skin, so that EraseBackground shows the skin body behind
  // the text.
  FEditor->SetTransparentText(r != nullptr);
}

void TbsSkinSpinEdit::UpdateTextColor()
{
  if (FEditor == nullptr)
    return;
  const TbsDataSkinSpinEditControl* r = SpinRecord();
  TColor color;
  // Colour priority: disabled first, then active or normal from the skin, then the default font's
  // colour.
  if (!Enabled())
    color = r != nullptr ? r->DisabledFontColor : clGrayText;
  else if (r != nullptr)
    color = IsActive() ? r->ActiveFontColor : r->FontColor;
  else
    color = DefaultFont().Color();
  // FontChanged runs only when the colour actually differs.
  if (FEditor->Font().Color() != color) {
    FEditor->Font().SetColor(color);
    FEditor->FontChanged();
  }
}

// flag refers to FEditFocused or FEditHover. Nothing happens unless the change flips IsActive. The
// repaint additionally needs the skin to have an active image, since without one both states look
// alike.
void TbsSkinSpinEdit::SetActiveFlag(bool& flag, bool value)
{
  if (FEditor == nullptr)
    return;
  if (flag == value)
    return;
  const bool wasActive = IsActive();
  flag = value;
  if (wasActive == IsActive())
    return;
  UpdateTextColor();
  const TbsDataSkinSpinEditControl* r = SpinRecord();
  if (r != nullptr && !IsNullRect(r->ActiveSkinRect)) {
    Invalidate();
    FEditor->Invalidate();
  }
}

void TbsSkinSpinEdit::ApplySkin()
{
  TbsSkinCustomControl::ApplySkin();
  // The font is updated before Layout because Layout sizes the field from the font height.
  UpdateEditorFont();
  Layout();
  UpdateTextColor();
  Invalidate();
  if (FEditor != nullptr)
    FEditor->Invalidate();
}

void TbsSkinSpinEdit::DefaultFontChanged()
{
  UpdateEditorFont();
  UpdateTextColor();
  Layout();
}

void TbsSkinSpinEdit::EnabledChanged()
{
  TbsSkinCustomControl::EnabledChanged();
  if (FEditor == nullptr)
    return;
  FEditor->SetEnabled(Enabled());
  // A held step button is released on disabling, so its timer stops stepping.
  if (!Enabled())
    FButtons.Cancel();
  UpdateTextColor();
  Invalidate();
}

void TbsSkinSpinEdit::DrawDefaultLook(TBitmap& bitmap)
{
  // Layout runs first so the button rectangles match the current size.
  Layout();
  TCanvas canvas(bitmap);
  const TRect client{0, 0, Width(), Height()};
  canvas.Brush().Color = FEditor != nullptr ? FEditor->Color() : clWindow;
  canvas.FillRect(client);
  canvas.Brush().Color = clBtnShadow;
  canvas.FrameRect(client);
  canvas.Brush().Color = clBtnFace;
  canvas.FrameRect({1, 1, Width() - 1, Height() - 1});
  DrawDefaultStepButton(canvas, FButtons.Buttons[0], adUp);
  DrawDefaultStepButton(canvas, FButtons.Buttons[1], adDown);
}

void TbsSkinSpinEdit::DrawSkinLook(TBitmap& bitmap)
{
  const TbsDataSkinSpinEditControl* r = SpinRecord();
  if (r == nullptr || FGeometry.SkinPicture == nullptr || FGeometry.SkinResizeMode < 0) {
    DrawDefaultLook(bitmap);
    return;
  }
  Layout();
  const TBitmap& picture = *FGeometry.SkinPicture;
  // The active image is used only at skin size. It is stretched horizontally from three slices:
  // the left width is LeftTopPoint.X and the right width is the skin width minus RightTopPoint.X.
  if (IsActive() && !IsNullRect(r->ActiveSkinRect) && FUseSkinSize) {
    const int leftWidth = FGeometry.LeftTopPoint.X;
    const int rightWidth = RectWidth(r->SkinRect) - FGeometry.RightTopPoint.X;
    TBitmap body;
    BuildHorzThreeSliceImage(body, leftWidth, rightWidth, Width(), picture, r->ActiveSkinRect);
    bitmap.SetSize(Width(), Height());
    TCanvas(bitmap).Draw(0, 0, body);
  } else {
    ComposeSkinImage(bitmap, picture, r->SkinRect);
  }
  TCanvas canvas(bitmap);
  if (!FUseSkinSize) {
    // Buttons of a field that follows its height: the skin's "resizebutton"
    // image sized to each button with an arrow in its font colours, or the
    // default look's buttons when the skin has none.
    DrawResizeButton(canvas, FButtons.Buttons[0], adUp);
    DrawResizeButton(canvas, FButtons.Buttons[1], adDown);
    return;
  }
  // A skin with no pressed image shows the active image while a button is pressed.
  DrawSkinStepButton(canvas, picture, FButtons.Buttons[0], OrElse(r->DownUpButtonRect, r->ActiveUpButtonRect),
                     r->ActiveUpButtonRect);
  DrawSkinStepButton(canvas, picture, FButtons.Buttons[1], OrElse(r->DownDownButtonRect, r->ActiveDownButtonRect),
                     r->ActiveDownButtonRect);
}

void TbsSkinSpinEdit::DrawResizeButton(TCanvas& canvas, const TbsStepButton& button, int direction)
{
  if (IsNullRect(button.Rect))
    return;
  // DrawSkinResizeButton returns false when it cannot draw a button, and the default-look button
  // is drawn instead.
  if (!DrawSkinResizeButton(canvas, SkinData(), button.Rect, button.MouseIn, button.Down && button.MouseIn, direction))
    DrawDefaultStepButton(canvas, button, direction);
}

void TbsSkinSpinEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
  TbsSkinCustomControl::MouseDown(button, shift, x, y);
  FButtons.Press(x, y);
}

void TbsSkinSpinEdit::MouseMove(TShiftState shift, int x, int y)
{
  TbsSkinCustomControl::MouseMove(shift, x, y);
  FButtons.Hover(x, y);
}

void TbsSkinSpinEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
  TbsSkinCustomControl::MouseUp(button, shift, x, y);
  FButtons.Release(x, y);
}

void TbsSkinSpinEdit::MouseEnter()
{
  TbsSkinCustomControl::MouseEnter();
  // While the field has focus, entering does not set the hover flag.
  if (!FEditFocused)
    SetActiveFlag(FEditHover, true);
}

void TbsSkinSpinEdit::MouseLeave()
{
  TbsSkinCustomControl::MouseLeave();
  FButtons.Leave();
  HoverLeft();
}

void TbsSkinSpinEdit::HoverLeft()
{
  if (FEditor == nullptr)
    return;
  // Still over the field inside or over the buttons: the hover stays. The
  // focus does not keep it: the focused look is the focus flag's, and a
  // hover kept past the focus would leave the field looking active.
  const TPoint point = GetCursorPos();
  const bool overEditor = FEditor->ClientRect().Contains(FEditor->ScreenToClient(point));
  const bool overControl = ClientRect().Contains(ScreenToClient(point));
  if (!overEditor && !overControl)
    SetActiveFlag(FEditHover, false);
}

void TbsSkinSpinEdit::ShowUsedValue()
{
  if (FEditor == nullptr)
    return;
  // A text that is no number ("", "-") or that could not be taken (too many
  // digits) gives way to the value the control holds.
  const std::string shown = FormatValue(FValue);
  if (FEditor->Text() != shown)
    WriteText(shown);
}

void TbsSkinSpinEdit::WndProc(TMessage& message)
{
  switch (message.Msg) {
  case WM_TIMER:
    // Only the step buttons' timer is handled here; any other timer id goes on to the base.
    if (message.WParam == TbsStepButtons::TimerId) {
      FButtons.Tick();
      return;
    }
    break;
  case WM_SETFOCUS:
    // The field takes the focus in the spin edit's place.
    TbsSkinCustomControl::WndProc(message);
    if (FEditor != nullptr && FEditor->CanFocus())
      FEditor->SetFocus();
    return;
  case WM_CANCELMODE:
  // Losing the mouse capture or cancel mode ends a held press without stepping, and the message
  // still reaches the base.
  case WM_CAPTURECHANGED:
    FButtons.Cancel();
    break;
  default:
    break;
  }
  TbsSkinCustomControl::WndProc(message);
}

// ---------------------------------------------------------------------------
// TbsSkinUpDown

TbsSkinUpDown::TbsSkinUpDown(TComponent* owner)
    : TbsSkinCustomControl(owner), FButtons(*this, [this](int button) { Step(button); })
{
  SetSkinDataName("hupdown");
  SetBounds(Left(), Top(), 50, 25);
  Layout();
}

const TbsDataSkinUpDownControl* TbsSkinUpDown::UpDownRecord() const
{
  return dynamic_cast<const TbsDataSkinUpDownControl*>(SkinRecord());
}

void TbsSkinUpDown::SetOrientation(TbsUpDownOrientation value)
{
  FOrientation = value;
  SetSkinDataName(value == TbsUpDownOrientation::udHorizontal ? "hupdown" : "vupdown");
  Layout();
  Invalidate();
}

void TbsSkinUpDown::SetPosition(int value)
{
  // Values outside the range are ignored rather than clamped. Example: position 9, increment 3,
  // maximum 10 gives 12, which is rejected, so the position stays at 9.
  if (value < FMin || value > FMax)
    return;
  FPosition = value;
  if (OnChange)
    OnChange(this);
}

void TbsSkinUpDown::Step(int button)
{
  if (button == 0) {
    // The click handler fires even when the step that follows is rejected by SetPosition.
    if (OnUpButtonClick)
      OnUpButtonClick(this);
    SetPosition(FPosition + FIncrement);
  } else {
    if (OnDownButtonClick)
      OnDownButtonClick(this);
    SetPosition(FPosition - FIncrement);
  }
}

void TbsSkinUpDown::Layout()
{
  const int w = Width(), h = Height();
  const TbsDataSkinUpDownControl* r = UpDownRecord();
  // With the skin size, the button rectangles come from the skin record through MapSkinRect.
  if (r != nullptr && FUseSkinSize && FGeometry.SkinResizeMode >= 0) {
    FButtons.Buttons[0].Rect = MapSkinRect(r->UpButtonRect);
    FButtons.Buttons[1].Rect = MapSkinRect(r->DownButtonRect);
    return;
  }
  if (FOrientation == TbsUpDownOrientation::udHorizontal) {
    // Horizontally, the down button takes the left half and the up button the right half.
    FButtons.Buttons[1].Rect = {0, 0, w / 2, h};
    FButtons.Buttons[0].Rect = {w / 2, 0, w, h};
  } else {
    FButtons.Buttons[0].Rect = {0, 0, w, h / 2};
    FButtons.Buttons[1].Rect = {0, h / 2, w, h};
  }
}

void TbsSkinUpDown::Resize()
{
  TbsSkinCustomControl::Resize();
  Layout();
}

void TbsSkinUpDown::DrawDefaultLook(TBitmap& bitmap)
{
  Layout();
  TCanvas canvas(bitmap);
  canvas.Brush().Color = clBtnFace;
  canvas.FillRect({0, 0, Width(), Height()});
  const bool horizontal = FOrientation == TbsUpDownOrientation::udHorizontal;
  for (int i = 0; i < 2; ++i) {
    const TbsStepButton& b = FButtons.Buttons[i];
    // Hovered buttons are framed by DrawDefaultStepButton, so the shadow frame is drawn only
    // around the others.
    if (!b.MouseIn) {
      canvas.Brush().Color = clBtnShadow;
      canvas.FrameRect(b.Rect);
    }
    DrawDefaultStepButton(canvas, b, horizontal ? (i == 0 ? adRight : adLeft) : (i == 0 ? adUp : adDown));
  }
}

void TbsSkinUpDown::DrawSkinLook(TBitmap& bitmap)
{
  const TbsDataSkinUpDownControl* r = UpDownRecord();
  if (r == nullptr || FGeometry.SkinPicture == nullptr || FGeometry.SkinResizeMode < 0) {
    DrawDefaultLook(bitmap);
    return;
  }
  Layout();
  ComposeSkinImage(bitmap, *FGeometry.SkinPicture, r->SkinRect);
  TCanvas canvas(bitmap);
  // A skin with no pressed image shows the active image while a button is pressed, as in the spin
  // edit.
  DrawSkinStepButton(canvas, *FGeometry.SkinPicture, FButtons.Buttons[0],
                     OrElse(r->DownUpButtonRect, r->ActiveUpButtonRect), r->ActiveUpButtonRect);
  DrawSkinStepButton(canvas, *FGeometry.SkinPicture, FButtons.Buttons[1],
                     OrElse(r->DownDownButtonRect, r->ActiveDownButtonRect), r->ActiveDownButtonRect);
}

void TbsSkinUpDown::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
  TbsSkinCustomControl::MouseDown(button, shift, x, y);
  FButtons.Press(x, y);
}

void TbsSkinUpDown::MouseMove(TShiftState shift, int x, int y)
{
  TbsSkinCustomControl::MouseMove(shift, x, y);
  FButtons.Hover(x, y);
}

void TbsSkinUpDown::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
  TbsSkinCustomControl::MouseUp(button, shift, x, y);
  FButtons.Release(x, y);
}

void TbsSkinUpDown::MouseLeave()
{
  TbsSkinCustomControl::MouseLeave();
  FButtons.Leave();
}

void TbsSkinUpDown::WndProc(TMessage& message)
{
  switch (message.Msg) {
  case WM_TIMER:
    // Only the step buttons' timer is handled here; other timer ids go on to the base.
    if (message.WParam == TbsStepButtons::TimerId) {
      FButtons.Tick();
      return;
    }
    break;
  case WM_CANCELMODE:
  case WM_CAPTURECHANGED:
    // A lost capture or cancel mode ends a held press without stepping, and the message still
    // reaches the base.
    FButtons.Cancel();
    break;
  default:
    break;
  }
  TbsSkinCustomControl::WndProc(message);
}
