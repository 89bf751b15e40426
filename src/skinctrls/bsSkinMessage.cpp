/*
 * Builds and shows a modal message box whose label and buttons are skinned controls.
 * CreateMessageForm sizes the form from the label text and the row of chosen buttons, keeps its
 * width between a minimum and the monitor's work area, centres the buttons and picks the default,
 * cancel and focused button. Captions come from the control skin's resource strings when it has
 * any, else from built-in English text. MessageDlg maps the framework's dialog type and button set
 * onto this class's kinds and bits, then calls ShowMessageBox, which owns the form until it
 * closes.
 */
#include "skinctrls/bsSkinMessage.h"

#include <algorithm>
#include <utility>

#include "gfx/Canvas.h"
#include "skin/bsControlRecords.h"
#include "skin/bsResourceStrings.h"
#include "skin/bsSkinData.h"
#include "skinctrls/bsSkinButton.h"
#include "skinctrls/bsSkinControl.h"
#include "skinctrls/bsSkinLabels.h"

namespace {

// One button kind: its bit in the button set, its control name, built-in caption, modal result and
// resource string key.
struct TButtonEntry {
  TbsMessageButton Bit;
  const char* Name;
  const char* Caption;
  int Result;
  const char* Key;
};

// The table's order is the left-to-right order of the buttons on the box.
constexpr TButtonEntry ButtonEntries[] = {
    {buttonYes, "Yes", "&Yes", mrYes, "MSG_BTN_YES"},
    {buttonNo, "No", "&No", mrNo, "MSG_BTN_NO"},
    {buttonOK, "OK", "OK", mrOk, "MSG_BTN_OK"},
    {buttonCancel, "Cancel", "Cancel", mrCancel, "MSG_BTN_CANCEL"},
    {buttonAbort, "Abort", "&Abort", mrAbort, "MSG_BTN_ABORT"},
    {buttonRetry, "Retry", "&Retry", mrRetry, "BS_MSG_BTN_RETRY"},
    {buttonIgnore, "Ignore", "&Ignore", mrIgnore, "MSG_BTN_IGNORE"},
    {buttonAll, "All", "&All", 8, "MSG_BTN_ALL"},
    {buttonNoToAll, "NoToAll", "N&oToAll", 9, "MSG_BTN_NOTOALL"},
    {buttonYesToAll, "YesToAll", "&YesToAll", 10, "MSG_BTN_YESTOALL"},
    {buttonHelp, "Help", "&Help", 0, "MSG_BTN_HELP"},
};

struct TKindEntry {
  const char* Caption;
  const char* Key;
};

// Indexed by message kind, giving the box's title.
constexpr TKindEntry KindEntries[] = {
    {"Warning", "MSG_CAP_WARNING"},
    {"Error", "MSG_CAP_ERROR"},
    {"Information", "MSG_CAP_INFORMATION"},
    {"Confirm", "MSG_CAP_CONFIRM"},
};

TFont MessageFont()
{
  TFont font;
  font.SetName("Arial");
  font.SetHeight(14);
  font.SetStyle(0);
  return font;
}

// The width limits of the box's frame: the monitor's work area at most, and
// at least the plain frame's 120 pixels.
constexpr int FrameMinWidth = 120;

}  // namespace

// ---------------------------------------------------------------------------
// TbsMessageIcon

TbsMessageIcon::TbsMessageIcon(TComponent* owner) : TGraphicControl(owner)
{
  // The icon is drawn in a 32×32 box; the Paint coordinates assume this size.
  SetBounds(0, 0, 32, 32);
}

void TbsMessageIcon::SetKind(int kind)
{
  FKind = kind;
  Invalidate();
}

void TbsMessageIcon::Paint()
{
  TCanvas& canvas = Canvas();
  const char* mark = nullptr;
  TColor fill = clNavy;
  // Warning and error icons are drawn completely in their own cases. Information and confirmation
  // share the disc and centred letter below, with a different fill for confirmation. Any other
  // kind draws nothing.
  switch (FKind) {
  case kindWarning: {
    // A yellow triangle with an exclamation mark.
    canvas.Pen().Color = clBlack;
    canvas.Brush().Color = clYellow;
    canvas.Polygon({{15, 1}, {30, 29}, {1, 29}});
    canvas.Brush().Color = clBlack;
    canvas.FillRect({14, 10, 18, 22});
    canvas.FillRect({14, 24, 18, 27});
    return;
  }
  case kindError: {
    // A red disc with a white cross.
    canvas.Pen().Color = clMaroon;
    canvas.Brush().Color = clRed;
    canvas.Ellipse({1, 1, 31, 31});
    canvas.Pen().Color = clWhite;
    canvas.Pen().Width = 3;
    canvas.MoveTo(10, 10);
    canvas.LineTo(21, 21);
    canvas.MoveTo(21, 10);
    canvas.LineTo(10, 21);
    canvas.Pen().Width = 1;
    return;
  }
  case kindInformation: mark = "i"; break;
  case kindConfirmation: mark = "?"; fill = clBlue; break;
  default: return;
  }
  canvas.Pen().Color = clNavy;
  canvas.Brush().Color = fill;
  canvas.Ellipse({1, 1, 31, 31});
  canvas.Font().SetName("Arial");
  canvas.Font().SetHeight(22);
  canvas.Font().SetStyle(fsBold);
  canvas.Font().SetColor(clWhite);
  canvas.SetTransparentText(true);
  const TSize extent = canvas.TextExtent(mark);
  // The letter is centred on point (16,16) using its measured extent.
  canvas.TextOut(16 - extent.cx / 2, 16 - extent.cy / 2, mark);
  canvas.SetTransparentText(false);
}

// ---------------------------------------------------------------------------
// TbsMessageForm

TbsMessageForm::TbsMessageForm() : TForm(nullptr)
{
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetBorderIcons(0);
  SetPosition(TPosition::poScreenCenter);
  FinishCreate();
}

// ---------------------------------------------------------------------------
// TbsSkinMessage

TbsSkinMessage::TbsSkinMessage(TComponent* owner)
    : TMessageBox(owner), FDefaultFont(MessageFont()), FDefaultButtonFont(MessageFont())
{
}

void TbsSkinMessage::SetSkinData(TbsSkinData* value)
{
  SetSkinReference(this, FSkinData, FCtrlSkinData, value);
}

void TbsSkinMessage::SetCtrlSkinData(TbsSkinData* value)
{
  SetSkinReference(this, FCtrlSkinData, FSkinData, value);
}

void TbsSkinMessage::Notification(TComponent* component, TOperation operation)
{
  TMessageBox::Notification(component, operation);
  if (operation != opRemove)
    return;
  if (component == FSkinData)
    FSkinData = nullptr;
  if (component == FCtrlSkinData)
    FCtrlSkinData = nullptr;
}

int TbsSkinMessage::ButtonHeight() const
{
  // The height comes from the button skin record when the control skin has one, with
  // MessageDefaultButtonHeight as the fallback.
  return SkinButtonHeight(FCtrlSkinData, FButtonSkinDataName, MessageDefaultButtonHeight);
}

std::string TbsSkinMessage::Caption(const std::string& key, const std::string& builtIn) const
{
  // Once the control skin has resource strings, their entry for the key is returned and the
  // built-in text is not consulted.
  if (FCtrlSkinData != nullptr && FCtrlSkinData->ResourceStrData() != nullptr)
    return FCtrlSkinData->ResourceStrData()->GetResStr(key);
  return builtIn;
}

std::unique_ptr<TbsMessageForm> TbsSkinMessage::CreateMessageForm(const std::string& text, int kind,
                                                                  TbsMessageButtons buttons, int helpContext)
{
  auto form = std::make_unique<TbsMessageForm>();

  const int buttonHeight = ButtonHeight();
  int count = 0;
  for (const TButtonEntry& entry : ButtonEntries)
    if (buttons & entry.Bit)
      ++count;
  // The row width is the buttons plus the gaps between them. For example, 3 buttons give
  // 3×MessageButtonWidth + 2×MessageButtonSpacing. No buttons give 0.
  const int rowWidth = count == 0 ? 0 : count * MessageButtonWidth + (count - 1) * MessageButtonSpacing;

  // A kind outside the known range uses the application's title, or an empty caption when there is
  // no application.
  if (kind >= kindWarning && kind < kindCustom)
    form->SetCaption(Caption(KindEntries[kind].Key, KindEntries[kind].Caption));
  else
    form->SetCaption(Application != nullptr ? Application->Title() : std::string());

  auto* label = new TbsSkinStdLabel(form.get());
  label->SetName("Message");
  label->SetParent(form.get());
  label->Font().Assign(FDefaultFont);
  label->FontChanged();
  label->SetDefaultFont(FDefaultFont);
  label->SetUseSkinFont(FUseSkinFont);
  label->SetSkinDataName(FMessageLabelSkinDataName);
  label->SetSkinData(FCtrlSkinData);
  // The message is shown as it is: an "&" in it is no access key.
  label->SetShowAccelChar(false);
  label->SetAutoSize(true);
  label->SetCaption(text);
  label->SetLeft(50);
  label->SetTop(15);
  form->Message = label;
  const int labelRight = label->Left() + label->Width();

  auto* image = new TbsMessageIcon(form.get());
  image->SetName("Image");
  image->SetParent(form.get());
  image->SetKind(kind >= kindWarning && kind < kindCustom ? kind : kindCustom);
  // The icon sits at the left, centred on the label's vertical middle but never higher than 10
  // pixels from the top.
  image->SetBounds(5, std::max(10, label->Top() + label->Height() / 2 - 16), 32, 32);
  form->Image = image;

  // The client area is 40 pixels wider than the wider of the button row and the label's right
  // edge. It is 50 pixels taller than the label plus one button row.
  form->SetClientSize(std::max(rowWidth, labelRight) + 40, buttonHeight + label->Height() + 50);

  // The frame's width limits.
  const int maxWidth = Screen != nullptr ? Screen->WorkAreaRect().Width() : form->Width();
  if (maxWidth < form->Width())
    form->SetWidth(maxWidth);
  else if (FrameMinWidth > form->Width())
    form->SetWidth(FrameMinWidth);

  // The default is OK, else Yes, else Retry. The cancel button is Cancel, else No, else OK. When
  // the chosen bit is not in the set, no button gets that role.
  const TbsMessageButtons defaultBit = (buttons & buttonOK) ? buttonOK : (buttons & buttonYes) ? buttonYes : buttonRetry;
  const TbsMessageButtons cancelBit =
      (buttons & buttonCancel) ? buttonCancel : (buttons & buttonNo) ? buttonNo : buttonOK;

  // The row is centred in the final client width, and its top is 10 pixels above the bottom edge.
  int left = (form->ClientWidth() - rowWidth) / 2;
  const int top = form->ClientHeight() - buttonHeight - 10;
  TbsSkinButton* focus = nullptr;
  for (const TButtonEntry& entry : ButtonEntries) {
    if (!(buttons & entry.Bit))
      continue;
    auto* button = new TbsSkinButton(form.get());
    button->SetName(entry.Name);
    button->SetParent(form.get());
    button->SetCaption(Caption(entry.Key, entry.Caption));
    button->SetCanFocused(true);
    button->SetDefaultHeight(buttonHeight);
    button->SetDefaultFont(FDefaultButtonFont);
    button->SetUseSkinFont(FUseSkinFont);
    button->SetSkinDataName(FButtonSkinDataName);
    button->SetSkinData(FCtrlSkinData);
    button->SetBounds(left, top, MessageButtonWidth, buttonHeight);
    button->SetModalResult(entry.Result);
    button->SetDefault(entry.Bit == defaultBit);
    button->SetCancel(entry.Bit == cancelBit);
    // The first button created takes the focus until the default button is reached, which then
    // keeps it.
    if (focus == nullptr || entry.Bit == defaultBit)
      focus = button;
    left += MessageButtonWidth + MessageButtonSpacing;
  }
  // The default button, else the first, holds the focus, so the keyboard
  // works in the box from the start.
  if (focus != nullptr)
    form->SetActiveControl(focus);
  form->SetHelpContext(helpContext);
  FrameMessageForm(*form);
  return form;
}

int TbsSkinMessage::ShowMessageBox(const std::string& text, int kind, TbsMessageButtons buttons, int helpContext)
{
  // The box is freed on every way out, also when showing it raised.
  std::unique_ptr<TbsMessageForm> form = CreateMessageForm(text, kind, buttons, helpContext);
  return form->ShowModal();
}

TModalResult TbsSkinMessage::MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons)
{
  int kind = kindCustom;
  switch (type) {
  case TMsgDlgType::mtWarning: kind = kindWarning; break;
  case TMsgDlgType::mtError: kind = kindError; break;
  case TMsgDlgType::mtInformation: kind = kindInformation; break;
  case TMsgDlgType::mtConfirmation: kind = kindConfirmation; break;
  case TMsgDlgType::mtCustom: break;
  }
  // The framework's button bits name the same buttons in a different order.
  static constexpr std::pair<TMsgDlgButton, TbsMessageButton> Bits[] = {
      {mbYes, buttonYes},     {mbNo, buttonNo},       {mbOK, buttonOK},         {mbCancel, buttonCancel},
      {mbAbort, buttonAbort}, {mbRetry, buttonRetry}, {mbIgnore, buttonIgnore},
  };
  TbsMessageButtons bits = 0;
  for (const auto& [framework, skinned] : Bits)
    if (buttons & framework)
      bits |= skinned;
  // The help context is always 0 here.
  return static_cast<TModalResult>(ShowMessageBox(message, kind, bits, 0));
}
