/*
 * Builds and runs the plain message box. MessageDlg makes a TMessageForm on the stack, shows it
 * modally and turns an unanswered close into mrCancel, while CreateMessageDlgForm hands the same
 * form to the caller instead. The form's constructor measures the message on a scratch canvas,
 * sizes the label to that, then adds one button per flag set in the buttons mask, in ButtonEntries
 * order, centred below the text.
 */
#include <algorithm>
#include <vector>

#include "gfx/Canvas.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

// mtCustom, and any value not listed, falls back to the application's title, or to an empty
// caption when there is no Application.
std::string MessageDlgCaption(TMsgDlgType type)
{
  switch (type) {
  case TMsgDlgType::mtWarning: return "Warning";
  case TMsgDlgType::mtError: return "Error";
  case TMsgDlgType::mtInformation: return "Information";
  case TMsgDlgType::mtConfirmation: return "Confirm";
  case TMsgDlgType::mtCustom: break;
  }
  return Application != nullptr ? Application->Title() : std::string();
}

namespace {

struct TButtonEntry {
  TMsgDlgButton Button;
  const char* Caption;
  TModalResult Result;
};

// This order sets the buttons' left-to-right order, and so which one is first and becomes the
// default.
constexpr TButtonEntry ButtonEntries[] = {
    {mbYes, "&Yes", mrYes},       {mbNo, "&No", mrNo},           {mbOK, "OK", mrOk},
    {mbCancel, "Cancel", mrCancel}, {mbAbort, "&Abort", mrAbort}, {mbRetry, "&Retry", mrRetry},
    {mbIgnore, "&Ignore", mrIgnore},
};

// The plain box: the text on top, the buttons centred below it.
class TMessageForm : public TForm {
public:
  TMessageForm(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons) : TForm(nullptr)
  {
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(TPosition::poScreenCenter);
    SetCaption(MessageDlgCaption(type));
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);

    constexpr int margin = 12;
    constexpr int buttonWidth = 75;
    constexpr int buttonHeight = 25;
    constexpr int gap = 8;
    auto* text = new TLabel(this);
    text->SetParent(this);
    text->SetShowAccelChar(false);
    text->SetCaption(message);
    // Long messages wrap at a readable width.
    TBitmap scratch(1, 1);
    TCanvas canvas(scratch);
    canvas.Font().Assign(Font());
    // With DT_CALCRECT the text is measured, not drawn, wrapping at 420 pixels; an empty message
    // is measured as a space so the label keeps one line's height.
    TRect measure{0, 0, 420, 0};
    canvas.DrawText(message.empty() ? std::string(" ") : message, measure, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
    text->SetAutoSize(false);
    text->SetWordWrap(true);
    text->SetBounds(margin, margin, measure.Width(), measure.Height());

    std::vector<const TButtonEntry*> shown;
    for (const TButtonEntry& entry : ButtonEntries)
      if (buttons & entry.Button)
        shown.push_back(&entry);
    // With no recognised flag in buttons, the OK entry (index 2) is shown alone.
    if (shown.empty())
      shown.push_back(&ButtonEntries[2]);
    // For three buttons: 3 * (75 + 8) - 8 = 241; with 300-wide text, clientWidth is 324 and the
    // first button starts at (324 - 241) / 2 = 41.
    const int buttonsWidth = static_cast<int>(shown.size()) * (buttonWidth + gap) - gap;
    const int clientWidth = std::max(measure.Width(), buttonsWidth) + 2 * margin;
    const int buttonsTop = margin + measure.Height() + margin;
    int left = (clientWidth - buttonsWidth) / 2;
    bool first = true;
    for (const TButtonEntry* entry : shown) {
      auto* button = new TButton(this);
      button->SetParent(this);
      button->SetCaption(entry->Caption);
      button->SetModalResult(entry->Result);
      button->SetBounds(left, buttonsTop, buttonWidth, buttonHeight);
      if (first)
        button->SetDefault(true);
      // A lone button is made the cancel button too, whatever its result.
      if (entry->Result == mrCancel || shown.size() == 1)
        button->SetCancel(true);
      if (first)
        SetActiveControl(button);
      first = false;
      left += buttonWidth + gap;
    }
    SetClientSize(clientWidth, buttonsTop + buttonHeight + margin);
    FinishCreate();
  }
};

}  // namespace

std::unique_ptr<TForm> CreateMessageDlgForm(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons)
{
  return std::make_unique<TMessageForm>(message, type, buttons);
}

TModalResult MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons)
{
  TMessageForm form(message, type, buttons);
  const TModalResult result = form.ShowModal();
  // A close without any button's result (mrNone) is reported as mrCancel.
  return result == mrNone ? mrCancel : result;
}
