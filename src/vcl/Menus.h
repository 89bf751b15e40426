#pragma once
// Menus: menu items, pop-up menus and the presenters that show them.
//
// A TMenuItem carries a caption, its state, a shortcut and a list of
// sub-items; the sub-items it lists are its own and go when it goes.
// TPopupMenu shows the sub-items of its root item at a screen point through a
// TMenuPresenter, which puts the menu on screen, lets the user choose and
// returns the chosen item; the pop-up menu runs that item's Click once every
// menu window is gone. The process-wide default presenter is the plain one
// with the classic look; a skinned presenter takes its place through
// SetDefaultMenuPresenter, or for one menu through TPopupMenu::SetPresenter.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "gfx/Font.h"
#include "gfx/Types.h"
#include "vcl/Classes.h"
#include "vcl/Controls.h"

class TCanvas;
class TMenuItem;

CORVELLA_EXCEPTION_CLASS(EMenuError, Exception);

// --- Shortcuts -------------------------------------------------------------
// A virtual key in the low byte with the shift flags above it.
using TShortCut = uint16_t;
enum : TShortCut { scNone = 0, scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000 };

// The shortcut of a key with Shift, Ctrl and Alt taken from `shift`.
TShortCut ShortCut(uint16_t key, TShiftState shift);
void ShortCutToKey(TShortCut shortCut, uint16_t& key, TShiftState& shift);
// "Ctrl+C", "Alt+F4", "Shift+Del": the modifiers in the order Shift, Ctrl,
// Alt, then the key's name. Empty for scNone and for keys without a name.
std::string ShortCutToText(TShortCut shortCut);
// The reverse of ShortCutToText, without regard to case; scNone when the
// text names no key.
TShortCut TextToShortCut(const std::string& text);

// --- Captions ---------------------------------------------------------------
// The accelerator letter of a caption: the character after a single "&",
// upper-cased; 0 when there is none ("&&" is a literal "&").
char GetHotkey(const std::string& caption);
// The caption as shown: "&x" becomes "x" and "&&" becomes "&".
std::string StripHotkey(const std::string& caption);

// --- Items ------------------------------------------------------------------
class TMenuItem : public TComponent {
public:
  explicit TMenuItem(TComponent* owner);
  // Frees the sub-items and leaves the parent's list.
  ~TMenuItem() override;

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& caption) { FCaption = caption; }
  // A caption of "-" makes the item a separator line.
  bool IsLine() const { return FCaption == "-"; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value) { FEnabled = value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool value) { FVisible = value; }
  // Checking a radio item clears the other radio items of its group among
  // its siblings.
  bool Checked() const { return FChecked; }
  void SetChecked(bool value);
  bool RadioItem() const { return FRadioItem; }
  void SetRadioItem(bool value);
  uint8_t GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(uint8_t value);
  // The default item is drawn in bold.
  bool Default() const { return FDefault; }
  void SetDefault(bool value) { FDefault = value; }
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut value) { FShortCut = value; }
  std::string ShortCutText() const { return ShortCutToText(FShortCut); }

  // Fires OnClick when the item is enabled.
  virtual void Click();
  TNotifyEvent OnClick;

  // Sub-items. Items raises EMenuError for an index out of range.
  int Count() const { return static_cast<int>(FItems.size()); }
  TMenuItem* Items(int index) const;
  int IndexOf(const TMenuItem* item) const;  // -1 when not a sub-item
  // Add and Insert make the item one of this item's sub-items (freed with
  // it). They raise EMenuError for a null item, an item that already is in a
  // menu, this item or one of its parents, and an index out of range.
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  // Removes the sub-item at index and frees it.
  void Delete(int index);
  // Takes a sub-item out without freeing it: the caller owns it then.
  void Remove(TMenuItem* item);
  // Frees every sub-item.
  void Clear();
  TMenuItem* Parent() const { return FParent; }
  int MenuIndex() const { return FParent != nullptr ? FParent->IndexOf(this) : -1; }
  // The first sub-item whose caption, without accelerator marks, equals
  // `caption` without regard to case; null when none does.
  TMenuItem* Find(const std::string& caption) const;
  // Whether the item opens a sub-menu: it has a visible sub-item.
  bool HasVisibleItems() const;

private:
  void CheckInsertable(TMenuItem* item) const;
  void TurnSiblingsOff();

  std::string FCaption;
  bool FEnabled = true;
  bool FVisible = true;
  bool FChecked = false;
  bool FRadioItem = false;
  uint8_t FGroupIndex = 0;
  bool FDefault = false;
  TShortCut FShortCut = scNone;
  TMenuItem* FParent = nullptr;
  std::vector<TMenuItem*> FItems;
};

// --- Presenters ---------------------------------------------------------------
class TMenuPresenter {
public:
  virtual ~TMenuPresenter() = default;
  // Shows the visible sub-items of `menu` below the screen rectangle
  // `anchor` (a button, say), lets the user choose, and returns the chosen
  // item: enabled, visible and without visible sub-items. The menu's top-left
  // corner goes to the anchor's bottom-left; without room below it goes above
  // the anchor, without room on the right it ends at the anchor's right edge,
  // and it always stays inside the work area of the anchor's monitor. Null
  // when the menu was closed without a choice, when `menu` shows nothing, or
  // when a menu is already being tracked. Every menu window is gone when it
  // returns; the caller runs the chosen item's Click.
  virtual TMenuItem* Track(TMenuItem& menu, const TRect& anchor) = 0;
  // At a point: the anchor is the empty rectangle there, so the menu hangs
  // from the point, or flips to its left and above it.
  TMenuItem* Track(TMenuItem& menu, TPoint screenPoint)
  {
    return Track(menu, TRect{screenPoint.X, screenPoint.Y, screenPoint.X, screenPoint.Y});
  }
  // Whether a menu is being tracked, and closing it without a choice (for
  // example when its window moves).
  virtual bool IsTracking() const = 0;
  virtual void Cancel() = 0;
};

// The presenter pop-up menus use unless they name their own; not owned.
// Null restores the built-in plain presenter.
void SetDefaultMenuPresenter(TMenuPresenter* presenter);
TMenuPresenter& DefaultMenuPresenter();

// Where the items of one menu window lie, as its look measured them.
struct TMenuLayout {
  TSize Size;                    // the window
  TRect Insets;                  // the frame's width on each side
  std::vector<TRect> ItemRects;  // one per shown item, window coordinates
};

// Shows menus in pop-up windows that never take activation, and runs the
// tracking loop with the pointer captured: the mouse highlights, opens
// sub-menus and chooses; a press outside every menu window closes them all;
// the keys reach the menu whichever window has the focus (Up and Down skip
// separators and disabled items, Right and Left open and close sub-menus,
// Enter chooses, Esc closes one level, a letter picks its item). Timers,
// paints, sent messages and Synchronize calls keep running meanwhile.
// Derived classes give the look: how items are measured and painted.
class TWindowMenuPresenter : public TMenuPresenter {
public:
  TWindowMenuPresenter();
  ~TWindowMenuPresenter() override;

  using TMenuPresenter::Track;
  TMenuItem* Track(TMenuItem& menu, const TRect& anchor) override;
  bool IsTracking() const override { return FTracking; }
  void Cancel() override;

  // While tracking: the open menu windows, level 0 the outermost.
  int LevelCount() const { return static_cast<int>(FLevels.size()); }
  HWND LevelWindow(int level) const;
  // The shown items of a level (separators included, hidden items not).
  std::vector<TMenuItem*> LevelItems(int level) const;
  // The highlighted item's index among LevelItems, or -1.
  int Highlighted(int level) const;
  TRect ItemScreenRect(int level, int index) const;
  // After Track: whether the left-button press that closed the menu fell
  // outside every menu window, with its screen point and time. A caller
  // whose own button opened the menu tells a double click on that button
  // from it.
  bool ClosedByLeftPressOutside(TPoint& point, int64_t& time) const;

  // Runs whenever the tracking loop has handled everything waiting and is
  // about to sleep.
  std::function<void()> OnIdle;

protected:
  // Measures the items of one menu window; `canvas` is a scratch canvas
  // for text measures.
  virtual TMenuLayout LayoutMenu(TCanvas& canvas, const std::vector<TMenuItem*>& items) = 0;
  // Paints a whole menu window; `highlighted` is an index into items or -1.
  virtual void PaintMenu(TCanvas& canvas, const std::vector<TMenuItem*>& items, const TMenuLayout& layout,
                         int highlighted) = 0;

private:
  struct TLevel;
  class TWatch;

  void OpenLevel(TMenuItem& parent, const TRect& anchor, bool subMenu);
  void CloseLevelsFrom(int level);
  void CloseAll();
  LRESULT LevelProc(TLevel& level, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  bool HandleMessage(const TMsg& msg);
  void MouseMove(TPoint point);
  void MouseDown(TPoint point);
  void MouseUp(TPoint point);
  void KeyDown(int key);
  void Accelerator(char key);
  int LevelAt(TPoint point) const;
  int ItemAt(int level, TPoint point) const;
  bool Selectable(int level, int index) const;
  bool OpensSubMenu(int level, int index) const;
  void SetHighlight(int level, int index);
  void MoveHighlight(int level, int step, int from);
  void OpenSubMenu(int level, int index, bool selectFirst);
  void Activate(int level, int index);
  void Choose(TMenuItem* item);
  void ItemsGone();

  std::vector<std::unique_ptr<TLevel>> FLevels;
  std::unique_ptr<TWatch> FWatch;
  int FActive = 0;  // the level the keys act on
  bool FTracking = false;
  bool FDone = false;
  bool FItemsGone = false;
  TMenuItem* FChosen = nullptr;
  TMsg FPress;                   // the press being handled
  bool FClosedByPressOutside = false;
  TMsg FClosingPress;
};

// The classic look: menu colours, a raised 3-D border, a highlight bar,
// grey disabled items, separator lines, check marks and radio dots,
// sub-menu arrows and right-aligned shortcut texts.
class TPlainMenuPresenter : public TWindowMenuPresenter {
public:
  TPlainMenuPresenter();
  // The font of the items (the default item in bold); menu text colour.
  TFont& Font() { return FFont; }

protected:
  TMenuLayout LayoutMenu(TCanvas& canvas, const std::vector<TMenuItem*>& items) override;
  void PaintMenu(TCanvas& canvas, const std::vector<TMenuItem*>& items, const TMenuLayout& layout,
                 int highlighted) override;

private:
  void PaintItem(TCanvas& canvas, const TMenuItem& item, const TRect& rect, bool highlighted);
  void SetItemFont(TCanvas& canvas, const TMenuItem& item) const;

  TFont FFont;
};

// --- Pop-up menus -----------------------------------------------------------
class TPopupMenu : public TComponent {
public:
  explicit TPopupMenu(TComponent* owner);
  ~TPopupMenu() override;

  // The root item: its sub-items are the menu.
  TMenuItem* Items() const { return FItems.get(); }
  // Runs OnPopup (callers rebuild or enable items there), then shows the
  // menu at the screen point through the presenter and, once the menu is
  // closed, clicks the chosen item.
  void Popup(int x, int y) { PopupAt({x, y, x, y}); }
  // The same below a screen rectangle (see TMenuPresenter::Track).
  virtual void PopupAt(const TRect& anchor);
  // The component the menu was last shown for (set by the control that
  // shows it on a right click); cleared when that component is destroyed.
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* component);
  // Whether a right click or the context-menu key on a control shows it.
  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool value) { FAutoPopup = value; }
  // The presenter of this menu; null uses the process-wide default.
  TMenuPresenter* Presenter() const { return FPresenter; }
  void SetPresenter(TMenuPresenter* presenter) { FPresenter = presenter; }

  TNotifyEvent OnPopup;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  std::unique_ptr<TMenuItem> FItems;
  TComponent* FPopupComponent = nullptr;
  bool FAutoPopup = true;
  TMenuPresenter* FPresenter = nullptr;
  // Cleared by the destructor, so Popup notices a menu freed by its own
  // OnPopup or by a handler that ran while it was shown.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};
