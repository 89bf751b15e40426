#include "skinform/bsFramedSkinMessage.h"

#include <algorithm>

#include "skinform/bsSkinForm.h"

void TbsFramedSkinMessage::FrameMessageForm(TbsMessageForm& form)
{
  const TRect client = form.ClientRect();
  auto* frame = new TbsSkinForm(&form);
  // A message box is closed by its own buttons (Enter, Escape): the caption
  // shows none of the frame's buttons.
  frame->HideCaptionButtons = true;
  frame->SetBorderIcons(biSystemMenu);
  frame->SetSkinData(SkinData());
  frame->SetMenusSkinData(SkinData());
  // The message laid itself out for its client area: the window grows by the
  // frame's borders, never below the frame's minimum size and never wider
  // than the work area.
  form.Handle();
  const TRect inside = form.ClientRect();
  const TRect outside = form.BoundsRect();
  int width = std::max(frame->GetMinWidth(), outside.Width() - inside.Width() + client.Width());
  const int height = std::max(frame->GetMinHeight(), outside.Height() - inside.Height() + client.Height());
  if (Screen != nullptr)
    width = std::min(width, std::max(frame->GetMinWidth(), Screen->WorkAreaRect().Width()));
  form.SetBounds(outside.Left, outside.Top, width, height);
}
