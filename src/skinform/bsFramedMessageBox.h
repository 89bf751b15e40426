#pragma once
// The plain message box in a skinned frame: the framework's message window
// with a TbsSkinForm bound to the program's skin, so the page builder's
// messages carry the same caption, borders and shape as its main window.

#include <memory>
#include <string>

#include "vcl/Forms.h"

class TbsSkinData;

class TbsFramedMessageBox : public TMessageBox {
public:
  explicit TbsFramedMessageBox(TComponent* owner) : TMessageBox(owner) {}

  // The skin of the frame (not owned; cleared when it is destroyed).
  TbsSkinData* SkinData() const { return FSkinData; }
  void SetSkinData(TbsSkinData* skinData);

  // The message window with its frame, not shown: the frame has only the
  // close button, and the client keeps the size the message laid out.
  std::unique_ptr<TForm> CreateForm(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons);
  TModalResult MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons) override;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  TbsSkinData* FSkinData = nullptr;
};
