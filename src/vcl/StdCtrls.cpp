/*
 * Implements the caption helpers and three classic controls: a windowless label, a link label
 * built on it, and a push button. AcceleratorOf and IsAccelerator drive the CM_DIALOGCHAR handling
 * of both TLabel and TButton, so a typed letter either moves the focus to the label's FocusControl
 * or clicks the button. DrawCaption is the one text path for painting and for measuring with
 * DT_CALCRECT. Setters ignore unchanged values and repaint, and those that change the text's
 * extent also re-run AdjustSize. TButton keeps a pressed state shared by mouse and keyboard, so
 * Space clicks on release and Enter on press.
 */
#include "vcl/StdCtrls.h"

#include "base/StrUtils.h"
#include "gfx/Canvas.h"
#include "os/Shell.h"
#include "vcl/Forms.h"
#include "wm/Window.h"

namespace {

// Only ASCII A to Z are lowered and every other byte passes unchanged, so accelerators match
// without regard to case for plain letters only.
char LowerChar(char c)
{
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

char AcceleratorOf(const std::string& caption)
{
  // The loop stops before the last character, so a trailing lone "&" gives no accelerator. "&&"
  // skips both characters: in "Save && &Exit" the pair at 5 and 6 is skipped and the "&" at 8
  // yields 'e'.
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&')
      continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return LowerChar(caption[i + 1]);
  }
  return 0;
}

bool IsAccelerator(char key, const std::string& caption)
{
  const char accel = AcceleratorOf(caption);
  // The zero check keeps a key of 0 from matching a caption that has no accelerator.
  return accel != 0 && accel == LowerChar(key);
}

int DrawCaption(TCanvas& canvas, const std::string& caption, TRect& rect, unsigned flags, bool showAccelChar)
{
  // DT_NOPREFIX makes "&" draw literally instead of underlining the next character.
  if (!showAccelChar)
    flags |= DT_NOPREFIX;
  return canvas.DrawText(caption, rect, flags);
}

// ---------------------------------------------------------------------------
// TLabel

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner)
{
  SetBounds(0, 0, 65, 17);
  SetParentColor(true);
  // AutoSize is turned on after the default bounds, so the first adjustment replaces 65 by 17 with
  // the measured caption.
  SetAutoSize(true);
}

void TLabel::SetAlignment(TAlignment value)
{
  if (value == FAlignment)
    return;
  FAlignment = value;
  Invalidate();
}

void TLabel::SetLayout(TTextLayout value)
{
  if (value == FLayout)
    return;
  FLayout = value;
  Invalidate();
}

void TLabel::SetTransparent(bool value)
{
  if (value == FTransparent)
    return;
  FTransparent = value;
  Invalidate();
}

void TLabel::SetWordWrap(bool value)
{
  if (value == FWordWrap)
    return;
  FWordWrap = value;
  // Wrapping changes how CanAutoSize measures: with wrap the width is kept and only the height
  // follows the text.
  AdjustSize();
  Invalidate();
}

void TLabel::SetShowAccelChar(bool value)
{
  if (value == FShowAccelChar)
    return;
  FShowAccelChar = value;
  AdjustSize();
  Invalidate();
}

void TLabel::SetFocusControl(TWinControl* control)
{
  FFocusControl = control;
  // Registering for free notification lets Notification clear FFocusControl when that control is
  // destroyed.
  if (control != nullptr)
    control->FreeNotification(this);
}

void TLabel::Notification(TComponent* component, TOperation operation)
{
  TGraphicControl::Notification(component, operation);
  if (operation == opRemove && component == FFocusControl)
    FFocusControl = nullptr;
}

unsigned TLabel::TextFlags() const
{
  unsigned flags = FWordWrap ? static_cast<unsigned>(DT_WORDBREAK) : 0u;
  if (FAlignment == TAlignment::taCenter)
    flags |= DT_CENTER;
  else if (FAlignment == TAlignment::taRightJustify)
    flags |= DT_RIGHT;
  return flags;
}

bool TLabel::CanAutoSize(int& newWidth, int& newHeight)
{
  TBitmap scratch(1, 1);
  TCanvas canvas(scratch);
  canvas.Font().Assign(Font());
  // A width of 0 without wrap lets DT_CALCRECT widen the rectangle to the text; with wrap the
  // current width bounds the lines, so only the height is taken.
  TRect rect{0, 0, FWordWrap ? Width() : 0, 0};
  const std::string caption = Caption();
  // An empty caption is measured as one space, so the label keeps one line's height instead of
  // collapsing to zero.
  const std::string& text = caption.empty() ? std::string(" ") : caption;
  DrawCaption(canvas, text, rect, TextFlags() | DT_CALCRECT, FShowAccelChar);
  if (!FWordWrap)
    newWidth = rect.Width();
  newHeight = rect.Height();
  return true;
}

void TLabel::Paint()
{
  TCanvas& canvas = Canvas();
  const TRect client = ClientRect();
  if (!FTransparent) {
    canvas.Brush().Color = Color();
    canvas.FillRect(client);
  }
  canvas.SetTransparentText(true);
  TRect rect = client;
  if (FLayout != TTextLayout::tlTop) {
    TRect measure = client;
    DrawCaption(canvas, Caption(), measure, TextFlags() | DT_CALCRECT, FShowAccelChar);
    // Worked example: a client 40 high with text 16 high gives an offset of 24; tlCenter moves the
    // text down 12, tlBottom moves it down 24.
    const int offset = client.Height() - measure.Height();
    rect.Top += FLayout == TTextLayout::tlCenter ? offset / 2 : offset;
  }
  // Disabled text is embossed: a highlight copy one pixel right and down, then the caption in
  // shadow colour over it.
  if (!Enabled()) {
    TRect shadow = rect;
    shadow.Left += 1;
    shadow.Top += 1;
    shadow.Right += 1;
    shadow.Bottom += 1;
    canvas.Font().SetColor(clBtnHighlight);
    DrawCaption(canvas, Caption(), shadow, TextFlags(), FShowAccelChar);
    canvas.Font().SetColor(clBtnShadow);
  }
  DrawCaption(canvas, Caption(), rect, TextFlags(), FShowAccelChar);
}

void TLabel::WndProc(TMessage& message)
{
  if (message.Msg == CM_DIALOGCHAR) {
    if (FFocusControl != nullptr && FShowAccelChar && IsAccelerator(static_cast<char>(message.WParam), Caption()) &&
        FFocusControl->CanFocus()) {
      FFocusControl->SetFocus();
      message.Result = 1;
    }
    // Every CM_DIALOGCHAR stops here; Result is set to 1 only when the focus actually moved.
    return;
  }
  TGraphicControl::WndProc(message);
}

// ---------------------------------------------------------------------------
// TLinkLabel

TLinkLabel::TLinkLabel(TComponent* owner) : TLabel(owner)
{
  SetCursor(crHandPoint);
  Font().SetStyle(Font().Style() | fsUnderline);
  FontChanged();
  SetParentFont(false);
}

void TLinkLabel::SetActiveFontColor(TColor color)
{
  if (color == FActiveFontColor)
    return;
  FActiveFontColor = color;
  if (MouseInControl())
    Invalidate();
}

void TLinkLabel::Paint()
{
  // The hot colour is a paint-time state, not a change of the font.
  if (MouseInControl() && Enabled())
    Canvas().Font().SetColor(FActiveFontColor);
  TLabel::Paint();
}

void TLinkLabel::MouseEnter()
{
  TLabel::MouseEnter();
  // Repainting on enter and leave lets Paint switch between the hot colour and the font's own.
  Invalidate();
}

void TLinkLabel::MouseLeave()
{
  TLabel::MouseLeave();
  Invalidate();
}

void TLinkLabel::Click()
{
  // OnClick handlers run before the address is opened.
  TLabel::Click();
  if (!FURL.empty())
    OpenURL(FURL);
}

void TLinkLabel::OpenURL(const std::string& url)
{
  if (OnOpenURL)
    OnOpenURL(this, url);
  else if (IsWebAddress(url))
    ShellOpen(url);
}

// ---------------------------------------------------------------------------
// TButton

TButton::TButton(TComponent* owner) : TCustomControl(owner)
{
  SetBounds(0, 0, 75, 25);
  SetTabStop(true);
  FOpaque = true;
}

void TButton::SetDefault(bool value)
{
  FDefault = value;
  RegisterWithForm();
  Invalidate();
}

void TButton::SetCancel(bool value)
{
  FCancel = value;
  RegisterWithForm();
}

void TButton::RegisterWithForm()
{
  auto* form = dynamic_cast<TForm*>(Owner());
  if (form == nullptr)
    return;
  if (FDefault)
    form->SetDefaultControl(this);
  if (FCancel)
    form->SetCancelControl(this);
}

void TButton::Click()
{
  // A nonzero ModalResult is given to the parent form before the inherited Click runs.
  if (FModalResult != 0)
    if (auto* form = dynamic_cast<TForm*>(ParentForm()))
      form->SetModalResult(FModalResult);
  TCustomControl::Click();
}

void TButton::SetDown(bool down)
{
  if (down == FDown)
    return;
  FDown = down;
  Invalidate();
}

void TButton::Paint()
{
  TCanvas& canvas = Canvas();
  TRect rect = ClientRect();
  canvas.Brush().Color = clBtnFace;
  canvas.FillRect(rect);
  // A default or focused button gets an outer frame, and the bevel then draws one pixel further in
  // on each side.
  if (FDefault || Focused()) {
    canvas.Brush().Color = clWindowFrame;
    canvas.FrameRect(rect);
    rect = {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
  }
  if (FDown) {
    canvas.Brush().Color = clBtnShadow;
    canvas.FrameRect(rect);
  } else {
    canvas.Frame3D(rect, clBtnHighlight, clWindowFrame, 1);
    canvas.Frame3D({rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1}, clBtnFace, clBtnShadow, 1);
  }
  // The caption is centred in the full client area, shifted one pixel right and down while
  // pressed.
  TRect text = ClientRect();
  if (FDown) {
    text.Left += 1;
    text.Top += 1;
    text.Right += 1;
    text.Bottom += 1;
  }
  canvas.SetTransparentText(true);
  canvas.Font().SetColor(Enabled() ? Font().Color() : clGrayText);
  DrawCaption(canvas, Caption(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, true);
  if (Focused()) {
    canvas.Brush().Color = clBtnShadow;
    // The focus frame sits 4 pixels inside every edge.
    canvas.FrameRect({4, 4, Width() - 4, Height() - 4});
  }
}

void TButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
  if (button == TMouseButton::Left) {
    FPressing = true;
    if (CanFocus() && TabStop())
      SetFocus();
    SetDown(true);
  }
  TCustomControl::MouseDown(button, shift, x, y);
}

void TButton::MouseMove(TShiftState shift, int x, int y)
{
  // During a mouse press the button looks down only while the pointer is inside it: x equal to -1
  // or to Width() shows it up.
  if (FPressing)
    SetDown(x >= 0 && y >= 0 && x < Width() && y < Height());
  TCustomControl::MouseMove(shift, x, y);
}

void TButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
  if (button == TMouseButton::Left) {
    FPressing = false;
    SetDown(false);
  }
  TCustomControl::MouseUp(button, shift, x, y);
}

bool TButton::DoKeyDown(uint16_t& key, TShiftState shift)
{
  // The inherited handling gets the key first; only keys it leaves come here.
  if (TCustomControl::DoKeyDown(key, shift))
    return true;
  if (key == VK_SPACE) {
    SetDown(true);
    return true;
  }
  if (key == VK_RETURN) {
    Click();
    return true;
  }
  return false;
}

bool TButton::WantsKey(uint16_t key) const
{
  return key == VK_RETURN;
}

bool TButton::DoKeyUp(uint16_t& key, TShiftState shift)
{
  if (TCustomControl::DoKeyUp(key, shift))
    return true;
  // Requiring FDown means a Space release with no matching press, or one cancelled by DoExit, does
  // not click.
  if (key == VK_SPACE && FDown) {
    SetDown(false);
    Click();
    return true;
  }
  return false;
}

void TButton::DoEnter()
{
  Invalidate();
  TCustomControl::DoEnter();
}

void TButton::DoExit()
{
  // Losing the focus drops a Space press still held, so its later release does not click.
  SetDown(false);
  Invalidate();
  TCustomControl::DoExit();
}

void TButton::WndProc(TMessage& message)
{
  switch (message.Msg) {
  case CM_DIALOGCHAR: {
    // Disabled or hidden buttons ignore their accelerator and leave Result unchanged.
    if (IsAccelerator(static_cast<char>(message.WParam), Caption()) && Enabled() && Visible()) {
      Click();
      message.Result = 1;
    }
    return;
  }
  default:
    break;
  }
  TCustomControl::WndProc(message);
}
