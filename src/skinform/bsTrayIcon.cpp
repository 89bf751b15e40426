/*
 * Puts a picture for the application into the desktop tray through the window of FForm and turns
 * the tray's callback messages into events. SetIconVisible is the one place the icon is shown or
 * removed, and it records the outcome in FIconVisible; the destructor, SetForm and HideApplication
 * all go by that flag. HideApplication hides a form only after the icon has actually shown, and
 * ShowApplication brings it back. HandleNotify decodes the mouse message carried in lParam and
 * runs the click events, the popup menu or the recovery when the tray goes away.
 */
#include "skinform/bsTrayIcon.h"

#include "vcl/Menus.h"
#include "wm/Window.h"

// The owner counts as the form only when it is one; otherwise FForm stays null and the icon cannot
// show until SetForm is called.
TbsTrayIcon::TbsTrayIcon(TComponent* owner) : TComponent(owner), FForm(dynamic_cast<TForm*>(owner)) {}

TbsTrayIcon::~TbsTrayIcon()
{
  // Removal needs the window handle, so the icon is taken out only when it is known to be shown
  // and the window still exists.
  if (FIconVisible && FForm != nullptr && FForm->HandleAllocated())
    HideTrayIcon(FForm->Handle());
}

void TbsTrayIcon::SetForm(TForm* form)
{
  if (form == FForm)
    return;
  // The flag is read before SetIconVisible(false) clears it, so the icon moves to the new form's
  // window instead of just vanishing; a null or windowless new form leaves it hidden.
  const bool visible = FIconVisible;
  SetIconVisible(false);
  FForm = form;
  if (visible)
    SetIconVisible(true);
}

void TbsTrayIcon::SetPopupMenu(TPopupMenu* menu)
{
  // Registering for free notification lets Notification clear FPopupMenu when the menu is
  // destroyed; the old menu's registration is dropped first.
  if (FPopupMenu != nullptr)
    RemoveFreeNotification(FPopupMenu);
  FPopupMenu = menu;
  if (menu != nullptr)
    FreeNotification(menu);
}

void TbsTrayIcon::Notification(TComponent* component, TOperation operation)
{
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == FPopupMenu)
    FPopupMenu = nullptr;
}

void TbsTrayIcon::IconPicture(TBitmap& image, std::vector<bool>& transparent)
{
  // The first non-empty icon wins, in this order: the component's own, the application's, the
  // form's.
  for (TIcon* icon : {&FIcon, Application != nullptr ? Application->Icon() : nullptr,
                      FForm != nullptr ? FForm->Icon() : nullptr}) {
    if (icon != nullptr && !icon->Empty()) {
      image = icon->Image();
      transparent = icon->Mask();
      return;
    }
  }
  // No picture anywhere: a framed square in the selection colour, so the
  // icon can still be found and clicked.
  image.SetSize(16, 16);
  image.Fill(ColorToRGB(clHighlight));
  // The four one-pixel strips are the top, bottom, left and right edges; the all-false mask makes
  // every pixel opaque.
  image.FillRect({0, 0, 16, 1}, ColorToRGB(clBtnShadow));
  image.FillRect({0, 15, 16, 16}, ColorToRGB(clBtnShadow));
  image.FillRect({0, 0, 1, 16}, ColorToRGB(clBtnShadow));
  image.FillRect({15, 0, 16, 16}, ColorToRGB(clBtnShadow));
  transparent.assign(16 * 16, false);
}

void TbsTrayIcon::SetIconVisible(bool visible)
{
  // Without a window there is nothing to attach the icon to, so every request, a show included,
  // ends with the flag false.
  if (FForm == nullptr || !FForm->HandleAllocated()) {
    FIconVisible = false;
    return;
  }
  if (!visible) {
    if (FIconVisible)
      HideTrayIcon(FForm->Handle());
    FIconVisible = false;
    return;
  }
  TBitmap image;
  std::vector<bool> transparent;
  IconPicture(image, transparent);
  // The icon counts as visible only when ShowTrayIcon reports success.
  FIconVisible = ShowTrayIcon(FForm->Handle(), TRAYICON_CALLBACK, image, transparent);
}

TForm* TbsTrayIcon::ApplicationForm() const
{
  if (Application != nullptr && Application->MainForm() != nullptr)
    return Application->MainForm();
  return FForm;
}

bool TbsTrayIcon::HideApplication()
{
  SetIconVisible(true);
  // The form stays on screen when the icon could not show, so the application never ends up hidden
  // with no icon to bring it back.
  if (!FIconVisible)
    return false;
  if (TForm* form = ApplicationForm())
    form->Hide();
  return true;
}

void TbsTrayIcon::ShowApplication()
{
  TForm* form = ApplicationForm();
  if (form == nullptr)
    return;
  // The window state is restored before Show, so a minimized form comes back at its normal size.
  if (form->WindowState() == TWindowState::wsMinimized)
    form->SetWindowState(TWindowState::wsNormal);
  form->Show();
  if (form->HandleAllocated())
    SetForegroundWindow(form->Handle());
}

bool TbsTrayIcon::HandleNotify(const TMessage& message)
{
  if (message.Msg != TRAYICON_CALLBACK)
    return false;
  switch (static_cast<UINT>(message.LParam)) {
  // With only OnDblClick assigned it runs here on button-up, and the double-click message below
  // then does nothing, so it runs once per activation.
  case WM_LBUTTONUP:
    if (OnClick)
      OnClick(this);
    else if (OnDblClick)
      OnDblClick(this);
    break;
  case WM_LBUTTONDBLCLK:
    if (OnClick && OnDblClick)
      OnDblClick(this);
    break;
  case WM_DESTROY:
    // The tray went away with the icon: an application hidden to it would
    // be out of reach, so it is brought back.
    FIconVisible = false;
    if (MinimizeToTray) {
      if (OnDblClick)
        OnDblClick(this);
      else {
        // The flag is cleared before the application is shown again, since it is no longer hidden
        // to the tray.
        MinimizeToTray = false;
        ShowApplication();
      }
    }
    break;
  case WM_RBUTTONUP:
    if (FPopupMenu != nullptr) {
      const TPoint at = GetCursorPos();
      FPopupMenu->Popup(at.X, at.Y);
    }
    break;
  default: break;
  }
  // Every callback message counts as consumed, even mouse messages no case handles.
  return true;
}
