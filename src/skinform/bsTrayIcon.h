#pragma once
// The application's icon in the desktop's notification area (tray).
//
// The icon belongs to a form's window (the owner when it is a form; a
// skinned frame that refers to the component takes its own form). Clicks on
// it come to that window as TRAYICON_CALLBACK and are handed to
// HandleNotify, which the form's skinned frame does. Desktop trays activate
// an icon with a single left click: a left click runs OnClick, or OnDblClick
// when OnClick is not assigned; a double click runs OnDblClick only when
// OnClick took the single one. A right click opens PopupMenu at the pointer.
//
// Without a tray on the desktop the icon cannot show: IconVisible stays
// false and HideApplication refuses, so callers keep their minimize road.
// When the tray goes away while the application is hidden to it, the
// application comes back (OnDblClick, or ShowApplication without one).

#include "vcl/Classes.h"
#include "vcl/Forms.h"
#include "vcl/Graphics.h"
#include "wm/Messages.h"

class TPopupMenu;

// The message a tray icon's click arrives as; lParam is the mouse message.
constexpr UINT TRAYICON_CALLBACK = WM_USER + 0x0C00;

class TbsTrayIcon : public TComponent {
public:
  explicit TbsTrayIcon(TComponent* owner);
  // Takes the icon out of the tray.
  ~TbsTrayIcon() override;

  // The form whose window holds the icon.
  TForm* Form() const { return FForm; }
  void SetForm(TForm* form);

  // Set while the application is hidden to the tray.
  bool MinimizeToTray = false;
  bool IconVisible() const { return FIconVisible; }
  // Showing fails (stays false) when the desktop has no tray or the form
  // has no window yet.
  void SetIconVisible(bool visible);
  // The picture; when empty, the application's icon, then the form's, then
  // a plain built-in square.
  TIcon& Icon() { return FIcon; }
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* menu);
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;

  // Shows the icon and hides the application's main form (or the icon's
  // form when there is no main form). False, with nothing changed, when the
  // icon cannot show.
  bool HideApplication();
  // Shows the application again: the main form is shown, and a minimized
  // one set back to normal.
  void ShowApplication();
  // Takes a TRAYICON_CALLBACK message; false for any other message.
  bool HandleNotify(const TMessage& message);

  // The picture handed to the tray, with its see-through flags.
  void IconPicture(TBitmap& image, std::vector<bool>& transparent);

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  TForm* ApplicationForm() const;

  TForm* FForm = nullptr;
  bool FIconVisible = false;
  TIcon FIcon;
  TPopupMenu* FPopupMenu = nullptr;
};
