/*
 * Builds the framework's message window, attaches a TbsSkinForm frame bound to the stored skin,
 * and resizes the window so the message keeps the client size it laid out. MessageDlg shows that
 * window modally. SetSkinData and Notification keep the skin registered for free notification, so
 * the pointer is cleared when the skin component goes away.
 */
#include "skinform/bsFramedMessageBox.h"

#include <algorithm>

#include "skin/bsSkinData.h"
#include "skinform/bsSkinForm.h"

void TbsFramedMessageBox::SetSkinData(TbsSkinData* skinData)
{
  // Unregisters from the old skin first, so its later destruction no longer reaches this box.
  if (FSkinData != nullptr)
    RemoveFreeNotification(FSkinData);
  FSkinData = skinData;
  if (skinData != nullptr)
    FreeNotification(skinData);
}

void TbsFramedMessageBox::Notification(TComponent* component, TOperation operation)
{
  TMessageBox::Notification(component, operation);
  if (operation == opRemove && component == FSkinData)
    FSkinData = nullptr;
}

std::unique_ptr<TForm> TbsFramedMessageBox::CreateForm(const std::string& message, TMsgDlgType type,
                                                       TMsgDlgButtons buttons)
{
  std::unique_ptr<TForm> form = CreateMessageDlgForm(message, type, buttons);
  // Taken before the frame is attached, since the frame changes the client area.
  const TRect client = form->ClientRect();
  auto* frame = new TbsSkinForm(form.get());
  frame->SetBorderIcons(biSystemMenu);
  frame->SetSkinData(FSkinData);
  frame->SetMenusSkinData(FSkinData);
  // The message laid itself out for its client area: the window grows by the
  // frame's borders, and never below the frame's minimum size.
  form->Handle();
  // Handle() made the window exist with the frame in effect, so outside minus inside is the
  // frame's border. Example: bounds 300 wide, client 280, message laid out for 250: width 300 -
  // 280 + 250 = 270, unless the frame's minimum width is larger.
  const TRect inside = form->ClientRect();
  const TRect outside = form->BoundsRect();
  const int width = std::max(frame->GetMinWidth(), outside.Width() - inside.Width() + client.Width());
  const int height = std::max(frame->GetMinHeight(), outside.Height() - inside.Height() + client.Height());
  form->SetBounds(outside.Left, outside.Top, width, height);
  return form;
}

TModalResult TbsFramedMessageBox::MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons)
{
  std::unique_ptr<TForm> form = CreateForm(message, type, buttons);
  const TModalResult result = form->ShowModal();
  // A window closed with no modal result counts as Cancel.
  return result == mrNone ? mrCancel : result;
}
