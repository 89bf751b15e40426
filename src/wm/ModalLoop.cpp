// The modal loop of dialogs.

#include <vector>

#include "wm/WindowSystem.h"

using namespace wm;

namespace {

// The windows a modal dialog leaves enabled: itself and what it owns.
bool BelongsToDialogLocked(TWindow* window, TWindow* dialog)
{
  for (TWindow* owner = window; owner; owner = owner->Owner)
    if (owner == dialog)
      return true;
  return false;
}

}  // namespace

void RunModalLoop(HWND dialog, const std::function<bool()>& finished,
                  const std::function<bool(TMsg&)>& preTranslate)
{
  if (!IsWindow(dialog))
    return;
  HWND previous = GetActiveWindow();
  // The active window may belong to another thread, which may be stopped
  // (a dialog of the crash reporter runs while the failing thread waits):
  // tell it without waiting for its answer.
  if (previous && previous != dialog) {
    if (GetWindowThreadId(previous) == GetCurrentThreadId())
      SendMessage(previous, WM_CANCELMODE);
    else
      SendNotifyMessage(previous, WM_CANCELMODE, 0, 0);
  }
  // The press that opened the dialog may still hold the mouse: a button runs
  // its click handler before it lets go. The dialog owns the input from now
  // on, so the holder is told to cancel its mode and loses the capture;
  // otherwise the next press (on the dialog's OK) would go to the button
  // behind the dialog.
  if (HWND capture = GetCapture(); capture && capture != dialog) {
    if (capture != previous) {
      if (GetWindowThreadId(capture) == GetCurrentThreadId())
        SendMessage(capture, WM_CANCELMODE);
      else
        SendNotifyMessage(capture, WM_CANCELMODE, 0, 0);
    }
    if (GetCapture() == capture)
      ReleaseCapture();
  }
  std::vector<HWND> disabled;
  {
    std::lock_guard<std::mutex> lock(State().Lock);
    TWindow* dialogWindow = FindLocked(dialog);
    for (TWindow* top : State().TopLevels)
      if (top->IsEnabledSelf() && top->IsVisibleSelf() && !BelongsToDialogLocked(top, dialogWindow))
        disabled.push_back(top->Handle);
  }
  for (HWND window : disabled)
    EnableWindow(window, false);
  ShowWindow(dialog, SW_SHOW);
  SetActiveWindow(dialog);

  TMsg msg;
  while (IsWindow(dialog) && !finished()) {
    if (!PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
      WaitMessage();
      continue;
    }
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (preTranslate && preTranslate(msg))
      continue;
    TranslateMessage(msg);
    DispatchMessage(msg);
  }

  // Enable before the dialog goes, so activation can return to its owner.
  for (HWND window : disabled)
    EnableWindow(window, true);
  if (previous && previous != dialog && IsWindow(previous))
    SetActiveWindow(previous);
}
