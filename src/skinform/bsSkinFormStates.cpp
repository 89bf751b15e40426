// The window states the frame drives itself (maximize, minimize, restore,
// roll-up), magnetic snapping, window alpha with its fade-in, and the
// system menu.

#include <algorithm>
#include <vector>

#include "base/Clock.h"
#include "skin/bsResourceStrings.h"
#include "skin/bsSkinData.h"
#include "skin/bsUtils.h"
#include "skinform/bsSkinForm.h"
#include "skinform/bsSkinObjects.h"
#include "vcl/Menus.h"
#include "wm/Window.h"

// ---------------------------------------------------------------------------
// Window states

void TbsSkinForm::SetBoundsKeepingState(const TRect& bounds)
{
  const TRect before = WindowBounds();
  // When width and height are unchanged, ForceRelayout is called explicitly; a size change is left
  // to what SetBoundsRect itself does.
  FForm->SetBoundsRect(bounds);
  if (before.Width() == bounds.Width() && before.Height() == bounds.Height())
    ForceRelayout();
}

void TbsSkinForm::SetWindowState(TbsFrameWindowState state)
{
  // Asking for the current state does nothing, so no bounds are saved or restored twice.
  if (state == WindowState)
    return;
  const bool mainForm = Application != nullptr && Application->MainForm() == FForm;
  if (state == fwsMinimized) {
    // When the main form minimizes to the desktop, WindowState is not touched and no bounds are
    // saved.
    if (mainForm && CanMinimizeToDesktop()) {
      // The whole program goes to the task bar; the frame's state stays.
      Application->Minimize();
      return;
    }
    // Without a window manager nothing would give a minimized main window
    // back: it becomes the frame's own minimized strip along the bottom of
    // the work area, as secondary forms do, and restores from there.
    WindowState = state;
    // The bounds are saved only when none are saved yet. Going normal, then maximized, then
    // minimized therefore keeps the normal bounds, and a later restore returns to them.
    if (IsNullRect(BoundsBeforeStateChange))
      BoundsBeforeStateChange = WindowBounds();
    const TPoint place = PlaceMinimized();
    // The strip takes the frame's minimum size at the next free slot that PlaceMinimized finds.
    FForm->SetBounds(place.X, place.Y, GetMinWidth(), GetMinHeight());
    return;
  }
  WindowState = state;
  if (state == fwsMaximized) {
    if (IsNullRect(BoundsBeforeStateChange))
      BoundsBeforeStateChange = WindowBounds();
    const TSkinWindow window = FForm->HandleAllocated() ? FForm->Handle() : nullptr;
    // With MaximizeOnFullScreen set, r is computed exactly like monitor, which covers the whole
    // monitor.
    TRect r = GetMonitorWorkArea(window, !MaximizeOnFullScreen);
    const TRect monitor = GetMonitorWorkArea(window, false);
    const TSize screen = SkinPlatform().ScreenSize();
    // A rectangle equal to the whole screen is shrunk by one pixel on each side: on a 1920x1080
    // screen, {0,0,1920,1080} becomes {1,1,1919,1079}.
    if (r == monitor && monitor == TRect{0, 0, screen.cx, screen.cy})
      r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    SetBoundsKeepingState(r);
    return;
  }
  // Every other state is the normal one. It clears the maximized roll-up flag, returns to the
  // saved bounds if any, and turns the hover timer on again. It then clears the saved bounds so
  // that the next maximize or minimize saves fresh ones.
  RolledUpMaximized = false;
  if (!IsNullRect(BoundsBeforeStateChange))
    SetBoundsKeepingState(BoundsBeforeStateChange);
  if (FForm->HandleAllocated())
    FHoverTimer->SetEnabled(true);
  FForm->Invalidate();
  RepaintNonClient();
  BoundsBeforeStateChange = NullRect;
}

namespace {

// The frame of a form, when it has one.
TbsSkinForm* FrameOfForm(TForm& form)
{
  for (int i = 0; i < form.ComponentCount(); ++i)
    if (auto* frame = dynamic_cast<TbsSkinForm*>(form.Components(i)))
      return frame;
  return nullptr;
}

}  // namespace

TPoint TbsSkinForm::PlaceMinimized() const
{
  // Slots run left to right along the bottom of the work area, then row by row upward, each slot
  // one minimum-size frame wide and high.
  const TRect area = GetMonitorWorkArea(FForm->HandleAllocated() ? FForm->Handle() : nullptr, true);
  const int width = std::max(1, GetMinWidth());
  const int height = std::max(1, GetMinHeight());
  // The places taken: other visible minimized forms (not the main form).
  std::vector<TPoint> taken;
  if (Screen != nullptr) {
    for (int i = 0; i < Screen->FormCount(); ++i) {
      TForm* form = Screen->Forms(i);
      if (form == nullptr || form == FForm || !form->Visible())
        continue;
      if (Application != nullptr && Application->MainForm() == form)
        continue;
      const TbsSkinForm* frame = FrameOfForm(*form);
      // Only forms whose frame reports fwsMinimized take a slot. A slot counts as taken only when
      // its top-left corner matches exactly.
      if (frame != nullptr && frame->WindowState == fwsMinimized)
        taken.push_back({form->Left(), form->Top()});
    }
  }
  TPoint place{area.Left, area.Bottom - height};
  // For example, with width 160, height 24 and a work area {0,0,400,700}, the search tries (0,676)
  // then (160,676). At 320, 320+160 exceeds 400, so it wraps to (0,652). Once a row would start
  // above the top, the first slot is reused.
  while (std::find(taken.begin(), taken.end(), place) != taken.end()) {
    place.X += width;
    if (place.X + width > area.Right) {
      place.X = area.Left;
      place.Y -= height;
    }
    if (place.Y < area.Top)
      return {area.Left, area.Bottom - height};
  }
  return place;
}

void TbsSkinForm::SetRollUp(bool value)
{
  // Roll-up works only when the border icons include biRollUp.
  if ((FBorderIcons & biRollUp) == 0)
    return;
  // A minimized frame never rolls. A maximized frame that is already rolled up, but not through a
  // maximized roll-up, is left alone.
  if (WindowState == fwsMinimized || (WindowState == fwsMaximized && RollUpState && !RolledUpMaximized))
    return;
  // While maximized, the flag follows the requested value before the equality check, so
  // RestoreAction can later tell that the roll-up belongs to the maximized state.
  if (WindowState == fwsMaximized)
    RolledUpMaximized = value;
  if (value == RollUpState)
    return;
  RollUpState = value;
  const TRect b = WindowBounds();
  if (value) {
    // Only the height is saved and restored; left, top and width stay as they are at the moment of
    // the call.
    HeightBeforeRollUp = b.Height();
    FForm->SetBounds(b.Left, b.Top, b.Width(), GetMinHeight());
  } else {
    FForm->SetBounds(b.Left, b.Top, b.Width(), HeightBeforeRollUp);
  }
  RepaintNonClient();
  if (OnChangeRollUpState)
    OnChangeRollUpState(this);
}

void TbsSkinForm::RestoreAction()
{
  // A rolled-up frame is unrolled first, and only a frame that is not rolled up leaves its window
  // state.
  if (RolledUpMaximized || (RollUpState && WindowState == fwsNormal))
    SetRollUp(false);
  else
    SetWindowState(fwsNormal);
}

void TbsSkinForm::HideToTray()
{
  // Without a tray icon component, or on a desktop without a tray, there
  // is nowhere to hide to: the window is minimized to the task bar instead.
  bool hidden = false;
  if (FTrayIcon != nullptr) {
    // MinimizeToTray is set before HideApplication and reset when hiding fails, so the icon never
    // stays flagged for a window that is still shown.
    FTrayIcon->MinimizeToTray = true;
    hidden = FTrayIcon->HideApplication();
    if (!hidden)
      FTrayIcon->MinimizeToTray = false;
  }
  if (!hidden)
    SetWindowState(fwsMinimized);
  // The event fires whether the window went to the tray or only to the task bar.
  if (OnMinimizeToTray)
    OnMinimizeToTray(this);
}

void TbsSkinForm::RestoreFromTray()
{
  if (FTrayIcon == nullptr)
    return;
  FTrayIcon->MinimizeToTray = false;
  FTrayIcon->ShowApplication();
  // Unless AlwaysShowInTray is set, the icon is visible only while the window is hidden to the
  // tray.
  if (!AlwaysShowInTray)
    FTrayIcon->SetIconVisible(false);
  if (OnRestoreFromTray)
    OnRestoreFromTray(this);
}

void TbsSkinForm::SetTrayIcon(TbsTrayIcon* icon)
{
  if (icon == FTrayIcon)
    return;
  if (FTrayIcon != nullptr) {
    RemoveFreeNotification(FTrayIcon);
    // Only a double-click handler the frame installed itself is removed, so a handler set by the
    // user survives a change of icon.
    if (FTrayDblClickIsOurs)
      FTrayIcon->OnDblClick = nullptr;
  }
  FTrayDblClickIsOurs = false;
  FTrayIcon = icon;
  if (icon == nullptr)
    return;
  FreeNotification(icon);
  // Its clicks come to the frame's window, which hands them on.
  icon->SetForm(FForm);
  if (!AlwaysShowInTray)
    icon->SetIconVisible(false);
  icon->MinimizeToTray = false;
  // An icon that already has a popup menu keeps it; the frame's tray menu only fills an empty
  // slot.
  if (icon->PopupMenu() == nullptr)
    icon->SetPopupMenu(FTrayMenu);
  // A double click restores the window only when the icon has no handler of its own.
  if (!icon->OnDblClick) {
    icon->OnDblClick = [this](TComponent*) { RestoreFromTray(); };
    FTrayDblClickIsOurs = true;
  }
}

void TbsSkinForm::BuildTrayMenu()
{
  // The menu is created with the frame as owner and draws through the frame's menu presenter. It
  // holds Restore, a separator and Close, which carries an Alt+F4 shortcut.
  FTrayMenu = new TPopupMenu(this);
  FTrayMenu->SetPresenter(&FMenuPresenter);
  const auto add = [this](const char* name, const std::string& caption, std::function<void()> action) {
    auto* item = new TMenuItem(FTrayMenu);
    item->SetName(name);
    item->SetCaption(caption);
    item->OnClick = [action](TComponent*) { action(); };
    FTrayMenu->Items()->Add(item);
    return item;
  };
  add("TRAY_BSF_RESTORE", "&Restore", [this] { RestoreFromTray(); });
  add("", "-", [] {});
  TMenuItem* close = add("TRAY_BSF_CLOSE", "&Close", [this] { FForm->Close(); });
  close->SetShortCut(TextToShortCut("Alt+F4"));
}

TRect TbsSkinForm::SnapToWorkArea(int left, int top, int width, int height)
{
  const TRect a = GetMonitorWorkArea(FForm->HandleAllocated() ? FForm->Handle() : nullptr, true);
  const int m = MagneticSize;
  // Each edge snaps when it lies strictly within MagneticSize of the matching work-area edge. With
  // MagneticSize 10 and a work-area left of 0, a left of 7 or -9 becomes 0, while 10 stays. The
  // right and bottom tests run after the left and top ones, so they win when a window is near both
  // edges.
  if (a.Left - m < left && left < a.Left + m)
    left = a.Left;
  if (a.Top - m < top && top < a.Top + m)
    top = a.Top;
  if (a.Right - m < left + width && left + width < a.Right + m)
    left = a.Right - width;
  if (a.Bottom - m < top + height && top + height < a.Bottom + m)
    top = a.Bottom - height;
  // Snapping moves the window but never changes its size.
  return {left, top, left + width, top + height};
}

// ---------------------------------------------------------------------------
// Alpha

void TbsSkinForm::ApplyWindowAlpha(int alpha, bool layered)
{
  if (!FForm->HandleAllocated())
    return;
  const HWND hwnd = FForm->Handle();
  const DWORD ex = GetWindowExStyle(hwnd);
  // The layered style is added or removed to match the request. A window that is not layered gets
  // alpha 255, and each applied value is also appended to AlphaSteps.
  SetWindowExStyle(hwnd, layered ? (ex | WS_EX_LAYERED) : (ex & ~DWORD(WS_EX_LAYERED)));
  SetWindowAlpha(hwnd, static_cast<uint8_t>(layered ? alpha : 255));
  AlphaSteps.push_back(layered ? alpha : 255);
}

void TbsSkinForm::SetAlphaBlend(bool value)
{
  if (value == FAlphaBlend)
    return;
  // The setting is stored even where layered alpha is unsupported; only the window is left
  // unchanged.
  FAlphaBlend = value;
  if (!SupportsLayeredAlpha())
    return;
  ApplyWindowAlpha(FAlphaBlendValue, value);
}

void TbsSkinForm::SetAlphaBlendValue(uint8_t value)
{
  if (value == FAlphaBlendValue)
    return;
  FAlphaBlendValue = value;
  if (FAlphaBlend && SupportsLayeredAlpha())
    ApplyWindowAlpha(value, true);
}

void TbsSkinForm::FadeInStep()
{
  if (FForm->HandleAllocated())
    KillTimer(FForm->Handle(), FRAME_FADEIN_TIMER);
  if (!(FAlphaBlend || AlphaBlendAnimation) || !SupportsLayeredAlpha())
    return;
  // Without AlphaBlend, the fade ends fully opaque; with it, the fade ends at FAlphaBlendValue.
  const int goal = FAlphaBlend ? FAlphaBlendValue : 255;
  if (AlphaBlendAnimation) {
    ProcessPendingMessages();
    // With a goal of 200 the steps are 5, 10, ..., 195 and then 200, which makes 40 calls.
    for (int a = 5; a < goal; a += 5)
      ApplyWindowAlpha(a, true);
    ApplyWindowAlpha(goal, true);
  } else if (goal != 255) {
    ApplyWindowAlpha(FAlphaBlendValue, true);
  }
  // Reaching full opacity drops the layered style altogether.
  if (goal == 255)
    ApplyWindowAlpha(255, false);
}

// ---------------------------------------------------------------------------
// Menus

void TbsSkinForm::MenuClosed()
{
  InMenu = false;
  // Only the first pressed button that is bound to a menu is released, and its menu binding is
  // cleared before SetDown so that it draws unpressed.
  for (auto& object : ObjectList)
    if (auto* button = dynamic_cast<TbsSkinButtonObject*>(object.get()))
      if (button->Down && button->MenuItem != nullptr) {
        button->MenuItem = nullptr;
        button->SetDown(false);
        break;
      }
  if (OnSkinMenuClose)
    OnSkinMenuClose(this);
}

TPopupMenu* TbsSkinForm::GetSystemMenu()
{
  const TbsResourceStrData* strings = FSkinData != nullptr ? FSkinData->ResourceStrData() : nullptr;
  // When the skin has resource strings, the built-in caption is never used, even if the key yields
  // an empty string.
  const auto text = [strings](const char* key, const char* builtIn) {
    return strings != nullptr ? strings->GetResStr(key) : std::string(builtIn);
  };
  // A user-supplied FSystemMenu is used only when UseDefaultSysMenu is set; otherwise the frame's
  // own menu is used.
  TPopupMenu* menu = FSystemMenu != nullptr && UseDefaultSysMenu ? FSystemMenu : FDefaultSystemMenu;
  if (menu == FDefaultSystemMenu) {
    menu->Items()->Clear();
  } else {
    // Items named with the BSF_ prefix are the ones this method added last time. Removing them
    // before adding new ones keeps repeated calls from piling up copies while the user's own items
    // stay.
    for (int i = menu->Items()->Count() - 1; i >= 0; --i) {
      const std::string name = menu->Items()->Items(i)->Name();
      if (name.rfind("BSF_", 0) == 0)
        menu->Items()->Delete(i);
    }
  }
  const auto add = [&](const char* name, const std::string& caption, std::function<void()> action, int at) {
    auto* item = new TMenuItem(menu);
    item->SetName(name);
    item->SetCaption(caption);
    item->OnClick = [action](TComponent*) { action(); };
    if (at < 0)
      menu->Items()->Add(item);
    else
      menu->Items()->Insert(at, item);
    return item;
  };
  const bool own = menu == FDefaultSystemMenu;
  struct TEntry {
    const char* Name;
    std::string Caption;
    bool Present;
    std::function<void()> Action;
  };
  // Each entry is present only when it fits the current state and border icons. For example,
  // Maximize is missing while maximized, and Restore appears while rolled up even in the normal
  // state.
  const std::vector<TEntry> entries = {
      {"BSF_MINITEM", text("MI_MINCAPTION", "Mi&nimize"), WindowState != fwsMinimized && (FBorderIcons & biMinimize),
       [this] {
         if (AlwaysMinimizeToTray)
           HideToTray();
         else
           SetWindowState(fwsMinimized);
       }},
      {"BSF_MAXITEM", text("MI_MAXCAPTION", "Ma&ximize"), WindowState != fwsMaximized && (FBorderIcons & biMaximize),
       [this] { SetWindowState(fwsMaximized); }},
      {"BSF_RESTORE", text("MI_RESTORECAPTION", "&Restore"), WindowState != fwsNormal || RollUpState,
       [this] { RestoreAction(); }},
      {"BSF_ROLLUP", text("MI_ROLLUPCAPTION", "Ro&llUp"),
       !RollUpState && WindowState != fwsMinimized && (FBorderIcons & biRollUp), [this] { SetRollUp(true); }},
      {"BSF_MINTOTRAY", text("MI_MINTOTRAYCAPTION", "Minimize to &Tray"), (FBorderIcons & biMinimizeToTray) != 0,
       [this] { HideToTray(); }},
  };
  if (own) {
    for (const auto& entry : entries)
      if (entry.Present)
        add(entry.Name, entry.Caption, entry.Action, -1);
    // The separator has an empty name, so only the Clear of the frame's own menu removes it. It is
    // added only to that menu.
    if (menu->Items()->Count() > 0)
      add("", "-", [] {}, -1);
  } else {
    // Inserted at the top in the order tray, roll-up, maximize, restore,
    // minimize, so that they read minimize first.
    for (int index : {4, 3, 1, 2, 0})
      if (entries[static_cast<size_t>(index)].Present)
        add(entries[static_cast<size_t>(index)].Name, entries[static_cast<size_t>(index)].Caption,
            entries[static_cast<size_t>(index)].Action, 0);
  }
  // Close is appended last in both menus, so the menu is never empty.
  TMenuItem* close = add("BSF_CLOSE", text("MI_CLOSECAPTION", "&Close"), [this] { FForm->Close(); }, -1);
  close->SetShortCut(TextToShortCut("Alt+F4"));
  return menu;
}

void TbsSkinForm::ShowSystemMenuAt(TPoint screen)
{
  TPopupMenu* menu = GetSystemMenu();
  if (menu->Items()->Count() == 0)
    return;
  if (ShowObjectHint && FSkinHint != nullptr)
    FSkinHint->HideHint();
  InMenu = true;
  if (OnSkinMenuOpen)
    OnSkinMenuOpen(this);
  // Menu-specific skin data takes precedence over the frame's skin data.
  FMenuPresenter.SetSkinData(FMenusSkinData != nullptr ? FMenusSkinData : FSkinData);
  menu->Popup(screen.X, screen.Y);
  // MenuClosed runs as soon as Popup returns and releases the pressed system-menu button.
  MenuClosed();
}

bool TbsSkinForm::OpenObjectMenu(TbsActiveSkinObject& object, TPopupMenu* menu)
{
  if (menu == nullptr || menu->Items()->Count() == 0)
    return false;
  const int64_t opened = GetTickCount();
  const TRect bounds = WindowBounds();
  // ObjectRect is relative to the window, so adding the window origin gives the object's place on
  // the screen.
  const TRect r{object.ObjectRect.Left + bounds.Left, object.ObjectRect.Top + bounds.Top,
                object.ObjectRect.Right + bounds.Left, object.ObjectRect.Bottom + bounds.Top};
  if (ShowObjectHint && FSkinHint != nullptr)
    FSkinHint->HideHint();
  InMenu = true;
  if (OnSkinMenuOpen)
    OnSkinMenuOpen(this);
  menu->PopupAt(r);
  // The presenter's menu is modal: it has closed when PopupAt returns.
  MenuClosed();
  TPoint press;
  int64_t pressed = 0;
  auto* presenter = dynamic_cast<TWindowMenuPresenter*>(menu->Presenter() != nullptr ? menu->Presenter()
                                                                                    : &DefaultMenuPresenter());
  // This returns true when the menu closed on a left press outside it, that press came within the
  // double-click time of opening, and it landed back on the object. For example, if the menu
  // opened at tick 1000, a press at 1300 with a double-click time of 500 counts.
  return presenter != nullptr && presenter->ClosedByLeftPressOutside(press, pressed) &&
         pressed - opened <= GetDoubleClickTime() && object.ObjectRect.Contains(ScreenToFrame(press));
}
