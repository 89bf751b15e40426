#pragma once
// The skinned message box in the skinned frame: TbsSkinMessage's window
// (icon, text, skinned buttons) with a TbsSkinForm bound to the box's
// SkinData, so the box carries the same caption, borders and shape as the
// program's main window. The frame shows no caption buttons; the client
// keeps the size the message laid out, and the window grows by the frame.

#include "skinctrls/bsSkinMessage.h"

class TbsFramedSkinMessage : public TbsSkinMessage {
public:
  explicit TbsFramedSkinMessage(TComponent* owner) : TbsSkinMessage(owner) {}

protected:
  void FrameMessageForm(TbsMessageForm& form) override;
};
