/*
 * Hand-drawn check boxes and radio buttons built on a shared base. TButtonControl handles the
 * layout (the mark on one side and the caption on the other, chosen by Alignment), the pressed
 * look driven by the mouse or by Space, the focus mark and caption accelerators, while each
 * subclass draws its own mark in DrawMark and defines Toggle. Toggle changes state through
 * SetState or SetChecked, which repaint and raise the click event through FireClick unless
 * FClicksDisabled is set. Radio buttons sharing a parent and a group index uncheck one another,
 * and the arrow keys move the check among them.
 */
#include "vcl/ButtonCtrls.h"

#include <algorithm>
#include <vector>

#include "gfx/Canvas.h"
#include "vcl/StdCtrls.h"
#include "wm/Window.h"

namespace {

// Side of the mark's square in pixels, used by MarkRect and CaptionRect.
constexpr int MarkSize = 13;
constexpr int CaptionGap = 4;  // between the mark and the caption

// A dotted one-pixel rectangle, the classic keyboard-focus mark.
void DrawFocusMark(TCanvas& canvas, const TRect& rect)
{
  canvas.Save();
  canvas.Pen().Color = clWindowText;
  canvas.Pen().Style = TPenStyle::psDot;
  canvas.Pen().Width = 1;
  canvas.Brush().Style = TBrushStyle::bsClear;
  canvas.Rectangle(rect);
  canvas.Restore();
}

}  // namespace

// ---------------------------------------------------------------------------
// TButtonControl

TButtonControl::TButtonControl(TComponent* owner) : TCustomControl(owner)
{
  SetTabStop(true);
  // The box and caption sit on the parent's background.
  SetParentColor(true);
  FOpaque = true;
}

void TButtonControl::SetAlignment(TAlignment value)
{
  if (value == FAlignment)
    return;
  FAlignment = value;
  Invalidate();
}

void TButtonControl::Click()
{
  // A click only toggles; the click event itself comes from the state setters through FireClick,
  // so it fires only when the state actually changes.
  Toggle();
}

void TButtonControl::FireClick()
{
  if (!FClicksDisabled)
    TCustomControl::Click();
}

TRect TButtonControl::MarkRect() const
{
  // The mark is centred vertically: with Height 17, top = (17 - 13) / 2 = 2. Left-justified puts
  // the caption on the left and the mark on the right: with Width 97, left = 84.
  const int top = (Height() - MarkSize) / 2;
  const int left = FAlignment == TAlignment::taLeftJustify ? Width() - MarkSize : 0;
  return {left, top, left + MarkSize, top + MarkSize};
}

TRect TButtonControl::CaptionRect() const
{
  // The caption takes the other side, with a 4-pixel gap: with Width 97, this gives 0..80 when
  // left-justified and 17..97 otherwise.
  if (FAlignment == TAlignment::taLeftJustify)
    return {0, 0, Width() - MarkSize - CaptionGap, Height()};
  return {MarkSize + CaptionGap, 0, Width(), Height()};
}

void TButtonControl::SetPressed(bool value)
{
  if (value == FPressed)
    return;
  FPressed = value;
  Invalidate();
}

void TButtonControl::Paint()
{
  TCanvas& canvas = Canvas();
  canvas.Brush().Color = Color();
  canvas.Brush().Style = TBrushStyle::bsSolid;
  canvas.FillRect(ClientRect());
  DrawMark(canvas, MarkRect());

  const std::string caption = Caption();
  TRect text = CaptionRect();
  canvas.SetTransparentText(true);
  canvas.Font().SetColor(Enabled() ? Font().Color() : clGrayText);
  // A left-justified caption is right-aligned, so it sits next to the mark on the right.
  const unsigned flags = DT_SINGLELINE | DT_VCENTER | (FAlignment == TAlignment::taLeftJustify ? DT_RIGHT : 0u);
  DrawCaption(canvas, caption, text, flags, true);
  if (Focused() && !caption.empty()) {
    TRect extent = text;
    // DT_CALCRECT measures the text into extent without drawing it. The focus mark then hugs the
    // text: a 50-pixel text right-aligned in 0..80 gives left = 30 and a mark spanning 29..81.
    DrawCaption(canvas, caption, extent, flags | DT_CALCRECT, true);
    const int width = std::min(extent.Width(), text.Width());
    const int height = extent.Height();
    const int left = FAlignment == TAlignment::taLeftJustify ? text.Right - width : text.Left;
    const int top = text.Top + (text.Height() - height) / 2;
    DrawFocusMark(canvas, {left - 1, top, left + width + 1, top + height});
  }
}

void TButtonControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
  if (button == TMouseButton::Left) {
    if (CanFocus() && TabStop() && !Focused())
      SetFocus();
    // FMouseHeld lets MouseMove update the pressed look only while a left-button press that
    // started here is in progress.
    FMouseHeld = true;
    SetPressed(true);
  }
  TCustomControl::MouseDown(button, shift, x, y);
}

void TButtonControl::MouseMove(TShiftState shift, int x, int y)
{
  if (FMouseHeld)
    SetPressed(x >= 0 && y >= 0 && x < Width() && y < Height());
  TCustomControl::MouseMove(shift, x, y);
}

void TButtonControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
  if (button == TMouseButton::Left) {
    FMouseHeld = false;
    SetPressed(false);
  }
  TCustomControl::MouseUp(button, shift, x, y);
}

bool TButtonControl::DoKeyDown(uint16_t& key, TShiftState shift)
{
  // Keys the base class consumes never reach the Space handling.
  if (TCustomControl::DoKeyDown(key, shift))
    return true;
  if (key == VK_SPACE) {
    FSpaceHeld = true;
    SetPressed(true);
    return true;
  }
  return false;
}

bool TButtonControl::DoKeyUp(uint16_t& key, TShiftState shift)
{
  if (TCustomControl::DoKeyUp(key, shift))
    return true;
  if (key == VK_SPACE && FSpaceHeld) {
    // Holding Space repeats the key-down only; the toggle happens once, here.
    FSpaceHeld = false;
    SetPressed(false);
    Toggle();
    return true;
  }
  return false;
}

void TButtonControl::DoEnter()
{
  Invalidate();
  TCustomControl::DoEnter();
}

void TButtonControl::DoExit()
{
  FSpaceHeld = false;
  // While the mouse is still held, the pressed look is kept, and MouseUp clears it later.
  if (!FMouseHeld)
    SetPressed(false);
  Invalidate();
  TCustomControl::DoExit();
}

void TButtonControl::WndProc(TMessage& message)
{
  if (message.Msg == CM_DIALOGCHAR) {
    // Every CM_DIALOGCHAR stops here, whether or not it matches; a match focuses and toggles, and
    // Result 1 marks it handled.
    if (IsAccelerator(static_cast<char>(message.WParam), Caption()) && CanFocus()) {
      SetFocus();
      Toggle();
      message.Result = 1;
    }
    return;
  }
  TCustomControl::WndProc(message);
}

// ---------------------------------------------------------------------------
// TCheckBox

TCheckBox::TCheckBox(TComponent* owner) : TButtonControl(owner)
{
  SetBounds(0, 0, 97, 17);
}

void TCheckBox::SetChecked(bool value)
{
  // Going through SetState means setting the value it already has fires no click.
  SetState(value ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
}

void TCheckBox::SetState(TCheckBoxState value)
{
  if (value == FState)
    return;
  FState = value;
  Invalidate();
  // FState is stored before FireClick, so a click handler reads the new state.
  FireClick();
}

void TCheckBox::Toggle()
{
  // The cycle is unchecked, then grayed (only when AllowGrayed), then checked, then back to
  // unchecked; grayed is never reached from checked.
  switch (FState) {
  case TCheckBoxState::cbUnchecked:
    SetState(FAllowGrayed ? TCheckBoxState::cbGrayed : TCheckBoxState::cbChecked);
    break;
  case TCheckBoxState::cbGrayed:
    SetState(TCheckBoxState::cbChecked);
    break;
  case TCheckBoxState::cbChecked:
    SetState(TCheckBoxState::cbUnchecked);
    break;
  }
}

void TCheckBox::DrawMark(TCanvas& canvas, const TRect& box)
{
  // Sunken two-pixel edge around a white well (face-coloured while pushed,
  // grayed or disabled).
  canvas.Frame3D(box, clBtnShadow, clBtnHighlight, 1);
  const TRect inner{box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1};
  canvas.Frame3D(inner, cl3DDkShadow, cl3DLight, 1);
  const bool dim = !Enabled() || FState == TCheckBoxState::cbGrayed;
  canvas.Brush().Color = (Pressed() || dim) ? clBtnFace : clWindow;
  // Inside the two one-pixel frames the well is 9×9 for a 13-pixel box.
  canvas.FillRect({box.Left + 2, box.Top + 2, box.Right - 2, box.Bottom - 2});
  if (FState == TCheckBoxState::cbUnchecked)
    return;
  // The tick: seven columns, three pixels tall, falling then rising.
  static constexpr int TickTop[7] = {5, 6, 7, 6, 5, 4, 3};
  // The tick spans x = Left+3..Left+9; column 0 covers rows 5..7, its lowest point at column 2
  // covers rows 7..9, and it rises to rows 3..5 at column 6, all inside the well.
  const TColor color = dim ? clBtnShadow : clWindowText;
  for (int column = 0; column < 7; ++column)
    for (int row = 0; row < 3; ++row)
      canvas.SetPixel(box.Left + 3 + column, box.Top + TickTop[column] + row, color);
}

// ---------------------------------------------------------------------------
// TRadioButton

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner)
{
  SetBounds(0, 0, 113, 17);
}

void TRadioButton::SetChecked(bool value)
{
  if (value == FChecked)
    return;
  FChecked = value;
  Invalidate();
  if (value) {
    // Only checking clears the group; siblings are set false, which neither recurses nor fires
    // their clicks.
    UncheckSiblings();
    FireClick();
  }
}

void TRadioButton::UncheckSiblings()
{
  TWinControl* parent = Parent();
  if (parent == nullptr)
    return;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* sibling = dynamic_cast<TRadioButton*>(parent->Controls(i));
    // Only radio buttons with the same parent and the same FGroupIndex count as a group.
    if (sibling != nullptr && sibling != this && sibling->FGroupIndex == FGroupIndex)
      sibling->SetChecked(false);
  }
}

void TRadioButton::Toggle()
{
  // A radio button never unchecks itself: toggling a checked one hits the early return in
  // SetChecked.
  SetChecked(true);
}

TRadioButton* TRadioButton::NextInGroup(bool goForward) const
{
  TWinControl* parent = Parent();
  if (parent == nullptr)
    return nullptr;
  std::vector<TRadioButton*> group;
  int self = -1;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* button = dynamic_cast<TRadioButton*>(parent->Controls(i));
    if (button == nullptr || button->FGroupIndex != FGroupIndex)
      continue;
    if (button == this)
      self = static_cast<int>(group.size());
    group.push_back(button);
  }
  const int count = static_cast<int>(group.size());
  for (int step = 1; step < count; ++step) {
    // The double modulo wraps negative steps: with count 3, self 0 and a backward step of 1, (-1 %
    // 3 + 3) % 3 = 2. Buttons that cannot take focus are skipped, and null means no other button
    // can.
    const int index = ((self + (goForward ? step : -step)) % count + count) % count;
    if (group[static_cast<size_t>(index)]->CanFocus())
      return group[static_cast<size_t>(index)];
  }
  return nullptr;
}

bool TRadioButton::WantsKey(uint16_t key) const
{
  return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

bool TRadioButton::DoKeyDown(uint16_t& key, TShiftState shift)
{
  if (TButtonControl::DoKeyDown(key, shift))
    return true;
  if (!WantsKey(key))
    return false;
  if (TRadioButton* next = NextInGroup(key == VK_RIGHT || key == VK_DOWN)) {
    next->SetFocus();
    next->SetChecked(true);
  }
  // Arrow keys count as handled even when no other button in the group can take focus.
  return true;
}

void TRadioButton::DrawMark(TCanvas& canvas, const TRect& box)
{
  // A sunken ring: shadow on the upper-left half, light on the lower-right,
  // drawn as two circles with the well on top.
  const TRect ring{box.Left, box.Top, box.Left + 12, box.Top + 12};
  canvas.Pen().Style = TPenStyle::psSolid;
  canvas.Pen().Width = 1;
  canvas.Pen().Color = clBtnHighlight;
  canvas.Brush().Style = TBrushStyle::bsSolid;
  canvas.Brush().Color = clBtnHighlight;
  // The shadow ring drawn over this offset highlight circle leaves only its lower-right edge
  // showing.
  canvas.Ellipse(ring.Offset(1, 1));
  canvas.Pen().Color = clBtnShadow;
  canvas.Brush().Color = (Pressed() || !Enabled()) ? clBtnFace : clWindow;
  canvas.Ellipse(ring);
  canvas.Pen().Color = cl3DDkShadow;
  canvas.Brush().Style = TBrushStyle::bsClear;
  // A clear brush keeps the well's fill under the inner dark outline.
  canvas.Ellipse({ring.Left + 1, ring.Top + 1, ring.Right - 1, ring.Bottom - 1});
  if (!FChecked)
    return;
  const TColor dot = Enabled() ? clWindowText : clBtnShadow;
  canvas.Pen().Color = dot;
  canvas.Brush().Style = TBrushStyle::bsSolid;
  canvas.Brush().Color = dot;
  // The 4-pixel dot sits at offsets 4..8, centred in the 12-pixel ring.
  canvas.Ellipse({ring.Left + 4, ring.Top + 4, ring.Left + 8, ring.Top + 8});
}
