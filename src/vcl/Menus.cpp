/*
 * Implements menus: keyboard shortcuts and their text, trees of menu items, and presenters that
 * show a tree on screen and return the chosen item. TMenuItem owns its sub-items, keeps radio
 * groups exclusive and refuses cycles. TWindowMenuPresenter::Track opens one popup window per open
 * level and runs its own message loop with the pointer captured, routing mouse and key messages to
 * its handlers until an item is chosen or the menu is cancelled. Layout and painting go through
 * the virtual LayoutMenu and PaintMenu, which TPlainMenuPresenter implements. TPopupMenu fires
 * OnPopup, tracks through its presenter or the default one, then clicks the chosen item.
 */
#include "vcl/Menus.h"

#include <algorithm>
#include <atomic>

#include "base/StrUtils.h"
#include "gfx/Bitmap.h"
#include "gfx/Canvas.h"
#include "gfx/Color.h"
#include "vcl/StdCtrls.h"
#include "vcl/Threads.h"
#include "wm/Window.h"

// ---------------------------------------------------------------------------
// Shortcuts and captions

namespace {

// Pairs a virtual key code with its display name, for keys that are neither letters, digits nor
// F-keys.
struct TKeyName {
  uint16_t Key;
  const char* Name;
};

constexpr TKeyName KeyNames[] = {
    {VK_BACK, "BkSp"}, {VK_TAB, "Tab"},     {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"},  {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},  {VK_END, "End"},      {VK_HOME, "Home"},   {VK_LEFT, "Left"},
    {VK_UP, "Up"},      {VK_RIGHT, "Right"}, {VK_DOWN, "Down"},   {VK_INSERT, "Ins"},  {VK_DELETE, "Del"},
};

struct TModifierName {
  TShortCut Flag;
  const char* Prefix;
};

constexpr TModifierName ModifierNames[] = {{scShift, "Shift+"}, {scCtrl, "Ctrl+"}, {scAlt, "Alt+"}};

// Letters and digits name themselves, and F1..F12 are computed from the key code. Any other key
// must appear in KeyNames, otherwise the empty result tells callers the key has no text form.
std::string KeyName(uint16_t key)
{
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
    return std::string(1, static_cast<char>(key));
  if (key >= VK_F1 && key <= VK_F12)
    return "F" + std::to_string(key - VK_F1 + 1);
  for (const TKeyName& name : KeyNames)
    if (name.Key == key)
      return name.Name;
  return {};
}

// Upper case of one Windows-1252 character, accented letters included.
char UpperChar(char c)
{
  // Works on the unsigned byte so the range tests above 0x7F behave the same whatever the
  // signedness of char.
  const auto u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z')
    return static_cast<char>(u - 0x20);
  // Most of this range moves down by 0x20 to its upper-case form; the excluded point and the cases
  // below are mapped one by one.
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7)
    return static_cast<char>(u - 0x20);
  switch (u) {
  case 0x9A: return static_cast<char>(0x8A);
  case 0x9C: return static_cast<char>(0x8C);
  case 0x9E: return static_cast<char>(0x8E);
  case 0xFF: return static_cast<char>(0x9F);
  default: return c;
  }
}

}  // namespace

// The key sits in the low byte and modifier flags are ORed above it, so a key of 0 or above 0xFF
// cannot be encoded and yields scNone. For example ShortCut('S', ssCtrl) gives 'S' | scCtrl.
TShortCut ShortCut(uint16_t key, TShiftState shift)
{
  if (key == 0 || key > 0xFF)
    return scNone;
  auto result = static_cast<TShortCut>(key);
  if (shift & ssShift)
    result |= scShift;
  if (shift & ssCtrl)
    result |= scCtrl;
  if (shift & ssAlt)
    result |= scAlt;
  return result;
}

// Inverse of ShortCut: the low byte is the key and each modifier flag becomes the matching
// shift-state bit. shift is reset first, so earlier bits of the caller's value never survive.
void ShortCutToKey(TShortCut shortCut, uint16_t& key, TShiftState& shift)
{
  key = shortCut & 0xFF;
  shift = 0;
  if (shortCut & scShift)
    shift |= ssShift;
  if (shortCut & scCtrl)
    shift |= ssCtrl;
  if (shortCut & scAlt)
    shift |= ssAlt;
}

// Prefixes always come in the ModifierNames order Shift, Ctrl, Alt. For example 'S' | scCtrl |
// scShift becomes "Shift+Ctrl+S". A key with no name gives an empty string even when modifiers are
// set.
std::string ShortCutToText(TShortCut shortCut)
{
  const std::string name = KeyName(shortCut & 0xFF);
  if (name.empty())
    return {};
  std::string text;
  for (const TModifierName& modifier : ModifierNames)
    if (shortCut & modifier.Flag)
      text += modifier.Prefix;
  return text + name;
}

// Parses what ShortCutToText writes. For example "ctrl+shift+F5" strips both prefixes, in any
// order, leaving "F5", and the key scan then returns VK_F5 | scCtrl | scShift. Text that names no
// key returns scNone.
TShortCut TextToShortCut(const std::string& text)
{
  std::string_view rest = text;
  TShortCut flags = 0;
  // Repeats until a pass strips nothing, so prefixes may come in any order. The size test keeps a
  // bare "Ctrl+" from being eaten whole, which leaves at least one character to match as the key.
  for (bool found = true; found;) {
    found = false;
    for (const TModifierName& modifier : ModifierNames) {
      const std::string_view prefix = modifier.Prefix;
      if (rest.size() > prefix.size() && SameText(rest.substr(0, prefix.size()), prefix)) {
        flags |= modifier.Flag;
        rest.remove_prefix(prefix.size());
        found = true;
      }
    }
  }
  // Brute-force reverse lookup: each code whose KeyName matches the rest wins, and the first one
  // found is returned.
  for (uint16_t key = 1; key <= 0xFF; ++key) {
    const std::string name = KeyName(key);
    if (!name.empty() && SameText(name, rest))
      return static_cast<TShortCut>(key | flags);
  }
  return scNone;
}

// Upper-cased with UpperChar so it compares equal to the key that Accelerator upper-cases.
char GetHotkey(const std::string& caption)
{
  return UpperChar(AcceleratorOf(caption));
}

// Each "&" that has a following character is dropped and that character kept, so "Save &As" gives
// "Save As" and "&&" gives one "&". A trailing "&" stays.
std::string StripHotkey(const std::string& caption)
{
  std::string text;
  text.reserve(caption.size());
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size())
      ++i;
    text += caption[i];
  }
  return text;
}

// ---------------------------------------------------------------------------
// TMenuItem

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

// Sub-items are owned: Clear deletes them. The item then detaches itself so its parent's list
// never holds a freed pointer.
TMenuItem::~TMenuItem()
{
  Clear();
  if (FParent != nullptr)
    FParent->Remove(this);
}

// Checking a radio item unchecks the other radio items of its group under the same parent.
// Unchecking touches no sibling.
void TMenuItem::SetChecked(bool value)
{
  FChecked = value;
  if (value && FRadioItem)
    TurnSiblingsOff();
}

void TMenuItem::SetRadioItem(bool value)
{
  FRadioItem = value;
  if (value && FChecked)
    TurnSiblingsOff();
}

void TMenuItem::SetGroupIndex(uint8_t value)
{
  FGroupIndex = value;
  if (FRadioItem && FChecked)
    TurnSiblingsOff();
}

// Writes FChecked directly instead of calling SetChecked, so siblings do not trigger each other in
// turn. Non-radio siblings and other group indexes are left alone.
void TMenuItem::TurnSiblingsOff()
{
  if (FParent == nullptr)
    return;
  for (TMenuItem* sibling : FParent->FItems)
    if (sibling != this && sibling->FRadioItem && sibling->FGroupIndex == FGroupIndex)
      sibling->FChecked = false;
}

// A disabled item ignores clicks, and so does an item with no OnClick handler.
void TMenuItem::Click()
{
  if (FEnabled && OnClick)
    OnClick(this);
}

TMenuItem* TMenuItem::Items(int index) const
{
  if (index < 0 || index >= Count())
    throw EMenuError("Menu index out of range");
  return FItems[static_cast<size_t>(index)];
}

int TMenuItem::IndexOf(const TMenuItem* item) const
{
  auto it = std::find(FItems.begin(), FItems.end(), item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

// Walks from this item up to the root. If the new item is this one or any ancestor, inserting it
// would make the tree a cycle. An item that already has a parent must be removed from it first.
void TMenuItem::CheckInsertable(TMenuItem* item) const
{
  if (item == nullptr)
    throw EMenuError("Menu item is null");
  if (item->FParent != nullptr)
    throw EMenuError("Menu inserted twice");
  for (const TMenuItem* up = this; up != nullptr; up = up->FParent)
    if (up == item)
      throw EMenuError("Menu cannot contain itself");
}

void TMenuItem::Add(TMenuItem* item)
{
  Insert(Count(), item);
}

// index may equal Count(), which appends. A checked radio item inserted into a group unchecks the
// group's other members.
void TMenuItem::Insert(int index, TMenuItem* item)
{
  CheckInsertable(item);
  if (index < 0 || index > Count())
    throw EMenuError("Menu index out of range");
  FItems.insert(FItems.begin() + index, item);
  item->FParent = this;
  if (item->FRadioItem && item->FChecked)
    item->TurnSiblingsOff();
}

// Remove runs before delete so the destructor finds FParent null. Otherwise it would call Remove a
// second time and throw "Menu item not found".
void TMenuItem::Delete(int index)
{
  TMenuItem* item = Items(index);
  Remove(item);
  delete item;
}

void TMenuItem::Remove(TMenuItem* item)
{
  auto it = std::find(FItems.begin(), FItems.end(), item);
  if (it == FItems.end())
    throw EMenuError("Menu item not found");
  FItems.erase(it);
  item->FParent = nullptr;
}

// Deletes from the back so no element of the vector has to shift.
void TMenuItem::Clear()
{
  while (!FItems.empty())
    Delete(Count() - 1);
}

// Hotkey markers are stripped from both sides, so "&File" and "File" match each other. The first
// match in item order wins, or null comes back.
TMenuItem* TMenuItem::Find(const std::string& caption) const
{
  const std::string wanted = StripHotkey(caption);
  for (TMenuItem* item : FItems)
    if (SameText(StripHotkey(item->FCaption), wanted))
      return item;
  return nullptr;
}

bool TMenuItem::HasVisibleItems() const
{
  return std::any_of(FItems.begin(), FItems.end(), [](const TMenuItem* item) { return item->FVisible; });
}

// ---------------------------------------------------------------------------
// The default presenter

namespace {

// Holds no presenter until SetDefaultMenuPresenter stores one. DefaultMenuPresenter then falls
// back to its function-local TPlainMenuPresenter.
std::atomic<TMenuPresenter*> gDefaultPresenter{nullptr};
// Whether a presenter of the window kind tracks a menu: a second menu, on
// any thread, would steal the first one's capture, so it is refused.
std::atomic<bool> gTrackingMenu{false};

const char* const MenuWindowClass = "MenuPopup";

}  // namespace

void SetDefaultMenuPresenter(TMenuPresenter* presenter)
{
  gDefaultPresenter = presenter;
}

TMenuPresenter& DefaultMenuPresenter()
{
  if (TMenuPresenter* presenter = gDefaultPresenter.load())
    return *presenter;
  static TPlainMenuPresenter plain;
  return plain;
}

// ---------------------------------------------------------------------------
// TWindowMenuPresenter

struct TWindowMenuPresenter::TLevel {
  // The item whose sub-items this level shows.
  TMenuItem* Parent = nullptr;
  std::vector<TMenuItem*> Items;  // the visible sub-items of Parent
  // Rectangles local to the level's window, as returned by LayoutMenu.
  TMenuLayout Layout;
  HWND Window = nullptr;
  TRect Bounds;        // screen
  // Index into Items, or -1 for none.
  int Highlight = -1;
  int OpenedFrom = -1;  // index of the item of the level above that opened this one
};

// Hears of the destruction of any item on screen: the levels would point at
// freed items, so tracking ends at once.
class TWindowMenuPresenter::TWatch : public TComponent {
public:
  // Not owned by any component. The presenter creates one per Track call and resets it when
  // tracking ends.
  explicit TWatch(TWindowMenuPresenter& presenter) : TComponent(nullptr), FPresenter(presenter) {}

protected:
  // Each opRemove means a watched item, or the parent of a level, is being freed.
  void Notification(TComponent* component, TOperation operation) override
  {
    TComponent::Notification(component, operation);
    if (operation == opRemove)
      FPresenter.ItemsGone();
  }

private:
  TWindowMenuPresenter& FPresenter;
};

TWindowMenuPresenter::TWindowMenuPresenter() = default;

TWindowMenuPresenter::~TWindowMenuPresenter()
{
  CloseAll();
}

HWND TWindowMenuPresenter::LevelWindow(int level) const
{
  return level >= 0 && level < LevelCount() ? FLevels[static_cast<size_t>(level)]->Window : nullptr;
}

// Empty once watched items have been freed, because the stored pointers may then dangle.
std::vector<TMenuItem*> TWindowMenuPresenter::LevelItems(int level) const
{
  if (level < 0 || level >= LevelCount() || FItemsGone)
    return {};
  return FLevels[static_cast<size_t>(level)]->Items;
}

int TWindowMenuPresenter::Highlighted(int level) const
{
  return level >= 0 && level < LevelCount() ? FLevels[static_cast<size_t>(level)]->Highlight : -1;
}

// Layout rectangles are local to the level's window, so they are shifted by the window's screen
// origin. A level or index out of range gives an empty rectangle.
TRect TWindowMenuPresenter::ItemScreenRect(int level, int index) const
{
  if (level < 0 || level >= LevelCount())
    return {};
  const TLevel& shown = *FLevels[static_cast<size_t>(level)];
  if (index < 0 || index >= static_cast<int>(shown.Layout.ItemRects.size()))
    return {};
  return shown.Layout.ItemRects[static_cast<size_t>(index)].Offset(shown.Bounds.Left, shown.Bounds.Top);
}

// Setting FDone is what ends Track's loop. Cancel and Choose differ only in the item recorded.
void TWindowMenuPresenter::Cancel()
{
  FChosen = nullptr;
  FDone = true;
}

void TWindowMenuPresenter::Choose(TMenuItem* item)
{
  FChosen = item;
  FDone = true;
}

void TWindowMenuPresenter::ItemsGone()
{
  FItemsGone = true;
  Cancel();
}

// Reports the left-button press that closed the last menu by landing outside it. Right and middle
// presses, and every other way of closing, return false.
bool TWindowMenuPresenter::ClosedByLeftPressOutside(TPoint& point, int64_t& time) const
{
  const UINT message = FClosingPress.message;
  if (!FClosedByPressOutside ||
      (message != WM_LBUTTONDOWN && message != WM_LBUTTONDBLCLK && message != WM_NCLBUTTONDOWN))
    return false;
  point = FClosingPress.pt;
  time = FClosingPress.time;
  return true;
}

// Returns null at once when this presenter is already tracking, when the menu has no visible
// items, or when another presenter on any thread holds gTrackingMenu. The compare-exchange takes
// that flag only while it is false.
TMenuItem* TWindowMenuPresenter::Track(TMenuItem& menu, const TRect& anchor)
{
  if (FTracking)
    return nullptr;
  FClosedByPressOutside = false;
  if (!menu.HasVisibleItems())
    return nullptr;
  bool idle = false;
  if (!gTrackingMenu.compare_exchange_strong(idle, true))
    return nullptr;
  if (!IsClassRegistered(MenuWindowClass)) {
    TWndClass windowClass;
    windowClass.Name = MenuWindowClass;
    windowClass.Style = CS_SAVEBITS;
    RegisterClass(windowClass);
  }
  // Per-track state is reset before any window opens, because the message handlers read it as soon
  // as messages arrive.
  FTracking = true;
  FDone = false;
  FItemsGone = false;
  FChosen = nullptr;
  FActive = 0;
  FWatch = std::make_unique<TWatch>(*this);
  // Every exit after the flag is taken goes through finish, both the normal return and the rethrow
  // below, so windows, the watch and both tracking flags are always released.
  auto finish = [this] {
    CloseAll();
    FWatch.reset();
    FTracking = false;
    gTrackingMenu = false;
  };

  try {
    OpenLevel(menu, anchor, false);
    const HWND root = FLevels.front()->Window;
    SetCapture(root);
    // Losing the capture or the active window (another program took the
    // keyboard) ends the menu, as does a quit request.
    const HWND active = GetActiveWindow();
    // active is the window that was active when tracking began. A change of it, of the capture or
    // of the root window's existence ends the menu without a choice.
    auto ended = [&] { return FDone || !IsWindow(root) || GetCapture() != root || GetActiveWindow() != active; };
    TMsg msg;
    while (!ended()) {
      // ended is tested again after CheckSynchronize, because code run there may have freed
      // watched items and so set FDone.
      CheckSynchronize();
      if (ended())
        break;
      if (!PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
        FlushWindows();
        if (OnIdle)
          OnIdle();
        if (!ended())
          WaitMessage();
        continue;
      }
      if (msg.message == WM_QUIT) {
        // Posted again so the outer message loop also sees the quit request after the menu closes.
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      // Messages the menu consumes are not dispatched. Everything else, such as paints and timers,
      // goes to its window as usual.
      if (!HandleMessage(msg))
        DispatchMessage(msg);
    }
  } catch (...) {
    finish();
    throw;
  }
  // A menu that ended by lost capture or focus leaves FDone false. A menu whose items were freed
  // sets FItemsGone. Both return null.
  TMenuItem* chosen = FDone && !FItemsGone ? FChosen : nullptr;
  finish();
  return chosen;
}

// Invisible sub-items are left out of the level. The parent and each shown item get a free
// notification, so freeing any of them ends tracking.
void TWindowMenuPresenter::OpenLevel(TMenuItem& parent, const TRect& anchor, bool subMenu)
{
  auto level = std::make_unique<TLevel>();
  level->Parent = &parent;
  for (int i = 0; i < parent.Count(); ++i)
    if (parent.Items(i)->Visible())
      level->Items.push_back(parent.Items(i));
  FWatch->FreeNotification(&parent);
  for (TMenuItem* item : level->Items)
    FWatch->FreeNotification(item);

  // A 1x1 bitmap gives the measuring canvas something to draw on; LayoutMenu only measures text.
  TBitmap scratch(1, 1);
  TCanvas measure(scratch);
  level->Layout = LayoutMenu(measure, level->Items);
  const int width = level->Layout.Size.cx;
  const int height = level->Layout.Size.cy;

  // The outermost menu goes below its anchor; a sub-menu stands beside its
  // item (the anchor) with its first item level with it. Each flips to the
  // other side when the work area has no room, and never leaves the work
  // area.
  const TRect work = GetWorkAreaAt({(anchor.Left + anchor.Right) / 2, (anchor.Top + anchor.Bottom) / 2});
  // For example, an outermost anchor {100, 200, 180, 220} with a 300-high menu and a work-area
  // bottom of 400: 220 + 300 > 400, so y = 200 - 300 = -100. The clamp below then raises it to
  // work.Top.
  int x;
  int y;
  if (!subMenu) {
    x = anchor.Left + width > work.Right ? anchor.Right - width : anchor.Left;
    y = anchor.Bottom + height > work.Bottom ? anchor.Top - height : anchor.Bottom;
  } else {
    x = anchor.Right + width > work.Right ? anchor.Left - width : anchor.Right;
    // The top inset is subtracted so the first item, not the window frame, lines up with the
    // anchor item. The flipped case likewise lines the last item's bottom up with the anchor's
    // bottom.
    y = anchor.Top - level->Layout.Insets.Top;
    if (y + height > work.Bottom)
      y = anchor.Bottom + level->Layout.Insets.Bottom - height;
  }
  x = std::max(work.Left, std::min(x, work.Right - width));
  y = std::max(work.Top, std::min(y, work.Bottom - height));

  // WS_EX_NOACTIVATE keeps the previously active window active, which Track's end test relies on.
  HWND hwnd = CreateWindowEx(WS_EX_NOACTIVATE | WS_EX_TOPMOST | WS_EX_TOOLWINDOW, MenuWindowClass, "", WS_POPUP,
                             x, y, width, height, nullptr);
  if (hwnd == nullptr)
    throw EMenuError("Cannot create the menu window");
  // The window procedure keeps a raw pointer to the level. The level stays at this address after
  // moving into FLevels, because the unique_ptr moves and not the object. Each window is destroyed
  // before its level is popped.
  TLevel* shown = level.get();
  SetWindowProc(hwnd, [this, shown](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return LevelProc(*shown, window, message, wParam, lParam);
  });
  shown->Window = hwnd;
  shown->Bounds = {x, y, x + width, y + height};
  FLevels.push_back(std::move(level));
  ShowWindow(hwnd, SW_SHOWNOACTIVATE);
}

// Keeps levels 0..level-1. FActive is pulled back so it never names a closed level.
void TWindowMenuPresenter::CloseLevelsFrom(int level)
{
  level = std::max(level, 1);  // the outermost level goes only with CloseAll
  while (LevelCount() > level) {
    DestroyWindow(FLevels.back()->Window);
    FLevels.pop_back();
  }
  FActive = std::min(FActive, LevelCount() - 1);
}

// The capture is released only when the root still holds it. Windows are destroyed innermost
// first.
void TWindowMenuPresenter::CloseAll()
{
  if (!FLevels.empty() && GetCapture() == FLevels.front()->Window)
    ReleaseCapture();
  while (!FLevels.empty()) {
    DestroyWindow(FLevels.back()->Window);
    FLevels.pop_back();
  }
  FActive = 0;
}

LRESULT TWindowMenuPresenter::LevelProc(TLevel& level, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message) {
  // Painting is skipped once items are gone, since level.Items may hold freed pointers.
  case WM_PAINT: {
    TPaintDC dc(hwnd);
    if (!FItemsGone)
      PaintMenu(dc.Canvas(), level.Items, level.Layout, level.Highlight);
    return 0;
  }
  case WM_ERASEBKGND:
    return 1;  // the paint covers every pixel
  case WM_MOUSEACTIVATE:
    return MA_NOACTIVATE;
  // The system is cancelling modes, so the menu closes without a choice.
  case WM_CANCELMODE:
    Cancel();
    break;
  default:
    break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

bool TWindowMenuPresenter::HandleMessage(const TMsg& msg)
{
  // The pointer is captured, so every mouse message is the menu's; its
  // screen point comes with the message.
  switch (msg.message) {
  case WM_MOUSEMOVE:
    MouseMove(msg.pt);
    return true;
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK:
  case WM_RBUTTONDOWN:
  case WM_RBUTTONDBLCLK:
  case WM_MBUTTONDOWN:
  case WM_MBUTTONDBLCLK:
  case WM_NCLBUTTONDOWN:
  case WM_NCRBUTTONDOWN:
  case WM_NCMBUTTONDOWN:
    // The press is stored before MouseDown, which copies it into FClosingPress when the press
    // lands outside every level.
    FPress = msg;
    MouseDown(msg.pt);
    return true;
  case WM_LBUTTONUP:
  case WM_RBUTTONUP:
    MouseUp(msg.pt);
    return true;
  case WM_KEYDOWN:
  case WM_SYSKEYDOWN:
    KeyDown(static_cast<int>(msg.wParam));
    return true;
  case WM_CHAR:
  case WM_SYSCHAR:
    Accelerator(static_cast<char>(msg.wParam));
    return true;
  case WM_KEYUP:
  case WM_SYSKEYUP:
    return true;
  default:
    break;
  }
  // The rest of the mouse's messages (wheel, middle release, non-client
  // moves) have nothing to do while a menu is open.
  return (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
         (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK);
}

// Searched from the innermost level outwards, so where a sub-menu overlaps its parent the sub-menu
// wins.
int TWindowMenuPresenter::LevelAt(TPoint point) const
{
  for (int level = LevelCount() - 1; level >= 0; --level)
    if (FLevels[static_cast<size_t>(level)]->Bounds.Contains(point))
      return level;
  return -1;
}

// Only called with a valid level. A point on a separator or on no item gives -1.
int TWindowMenuPresenter::ItemAt(int level, TPoint point) const
{
  const TLevel& shown = *FLevels[static_cast<size_t>(level)];
  const TPoint local{point.X - shown.Bounds.Left, point.Y - shown.Bounds.Top};
  for (size_t i = 0; i < shown.Items.size() && i < shown.Layout.ItemRects.size(); ++i)
    if (shown.Layout.ItemRects[i].Contains(local))
      return shown.Items[i]->IsLine() ? -1 : static_cast<int>(i);
  return -1;
}

bool TWindowMenuPresenter::Selectable(int level, int index) const
{
  const TMenuItem* item = FLevels[static_cast<size_t>(level)]->Items[static_cast<size_t>(index)];
  return !item->IsLine() && item->Enabled();
}

bool TWindowMenuPresenter::OpensSubMenu(int level, int index) const
{
  return Selectable(level, index) &&
         FLevels[static_cast<size_t>(level)]->Items[static_cast<size_t>(index)]->HasVisibleItems();
}

// Only the old and the new item's rectangles are repainted. An index of -1 clears the highlight.
void TWindowMenuPresenter::SetHighlight(int level, int index)
{
  TLevel& shown = *FLevels[static_cast<size_t>(level)];
  if (shown.Highlight == index)
    return;
  for (int changed : {shown.Highlight, index})
    if (changed >= 0)
      InvalidateRect(shown.Window, shown.Layout.ItemRects[static_cast<size_t>(changed)], false);
  shown.Highlight = index;
}

// Skips separators and disabled items, wrapping around. For example, with 5 items, from 3 and step
// 1, it tries 4, 0, 1 and so on. from -1 with step -1 becomes 5, so the first try is 4, the last
// item. With no selectable item, or no items at all, nothing changes.
void TWindowMenuPresenter::MoveHighlight(int level, int step, int from)
{
  const int count = static_cast<int>(FLevels[static_cast<size_t>(level)]->Items.size());
  if (from < 0 && step < 0)
    from = count;
  for (int i = 1; i <= count; ++i) {
    // Adding count before the second modulo keeps negative sums in 0..count-1.
    const int index = ((from + step * i) % count + count) % count;
    if (Selectable(level, index)) {
      CloseLevelsFrom(level + 1);
      SetHighlight(level, index);
      FActive = level;
      return;
    }
  }
}

// Any deeper levels are closed first, so at most one open sub-menu hangs from each level.
// selectFirst highlights the new level's first selectable item, as keyboard opening needs.
void TWindowMenuPresenter::OpenSubMenu(int level, int index, bool selectFirst)
{
  CloseLevelsFrom(level + 1);
  SetHighlight(level, index);
  OpenLevel(*FLevels[static_cast<size_t>(level)]->Items[static_cast<size_t>(index)], ItemScreenRect(level, index),
            true);
  FLevels.back()->OpenedFrom = index;
  if (selectFirst)
    MoveHighlight(level + 1, 1, -1);
}

// Shared by Enter and by an accelerator with a single match: an item with visible sub-items opens
// them, any other selectable item is chosen.
void TWindowMenuPresenter::Activate(int level, int index)
{
  if (OpensSubMenu(level, index))
    OpenSubMenu(level, index, true);
  else if (Selectable(level, index))
    Choose(FLevels[static_cast<size_t>(level)]->Items[static_cast<size_t>(index)]);
}

void TWindowMenuPresenter::MouseMove(TPoint point)
{
  const int level = LevelAt(point);
  if (level < 0) {
    // Off every menu: the innermost one drops its highlight; the items whose
    // sub-menus are open keep theirs.
    SetHighlight(LevelCount() - 1, -1);
    return;
  }
  FActive = level;
  const int index = ItemAt(level, point);
  const bool innermost = level == LevelCount() - 1;
  if (index < 0) {
    if (innermost)
      SetHighlight(level, -1);
    return;
  }
  // Returning to the item whose sub-menu is already open keeps that sub-menu and its own highlight
  // as they are.
  if (!innermost && FLevels[static_cast<size_t>(level) + 1]->OpenedFrom == index)
    return;  // back on the item whose sub-menu is open
  CloseLevelsFrom(level + 1);
  SetHighlight(level, index);
  if (OpensSubMenu(level, index))
    OpenSubMenu(level, index, false);
}

void TWindowMenuPresenter::MouseDown(TPoint point)
{
  const int level = LevelAt(point);
  if (level < 0) {
    FClosedByPressOutside = true;
    FClosingPress = FPress;
    Cancel();  // a press outside every menu closes them all
    return;
  }
  const int index = ItemAt(level, point);
  // A press only opens sub-menus. Plain items are chosen on release in MouseUp, so press, drag and
  // release picks the item under the release.
  if (index < 0 || !OpensSubMenu(level, index))
    return;
  if (level + 1 < LevelCount() && FLevels[static_cast<size_t>(level) + 1]->OpenedFrom == index)
    return;
  OpenSubMenu(level, index, false);
}

// Releases outside every level, on separators, on disabled items or on items with sub-menus do
// nothing.
void TWindowMenuPresenter::MouseUp(TPoint point)
{
  const int level = LevelAt(point);
  if (level < 0)
    return;
  const int index = ItemAt(level, point);
  if (index >= 0 && Selectable(level, index) && !OpensSubMenu(level, index))
    Choose(FLevels[static_cast<size_t>(level)]->Items[static_cast<size_t>(index)]);
}

void TWindowMenuPresenter::KeyDown(int key)
{
  // FActive is the level that receives keys. The clamp guards against it naming a level that has
  // since closed.
  const int level = std::clamp(FActive, 0, LevelCount() - 1);
  const int highlight = FLevels[static_cast<size_t>(level)]->Highlight;
  switch (key) {
  case VK_DOWN: MoveHighlight(level, 1, highlight); break;
  case VK_UP: MoveHighlight(level, -1, highlight); break;
  case VK_HOME: MoveHighlight(level, 1, -1); break;
  case VK_END: MoveHighlight(level, -1, -1); break;
  case VK_RIGHT:
    if (highlight < 0 || !OpensSubMenu(level, highlight))
      break;
    // The sub-menu is already open: only the keyboard focus moves into it, highlighting its first
    // item when nothing is highlighted yet.
    if (level + 1 < LevelCount() && FLevels[static_cast<size_t>(level) + 1]->OpenedFrom == highlight) {
      // The pointer opened it already: go in.
      if (FLevels[static_cast<size_t>(level) + 1]->Highlight < 0)
        MoveHighlight(level + 1, 1, -1);
    } else {
      OpenSubMenu(level, highlight, true);
    }
    FActive = level + 1;
    break;
  case VK_LEFT:
  case VK_ESCAPE:
    // Left and Escape close one level at a time. Only Escape on the outermost level, with no
    // sub-menu open, cancels the whole menu.
    if (level + 1 < LevelCount()) {
      CloseLevelsFrom(level + 1);  // a sub-menu the pointer opened
    } else if (level > 0) {
      CloseLevelsFrom(level);
      FActive = level - 1;
    } else if (key == VK_ESCAPE) {
      Cancel();
    }
    break;
  case VK_RETURN:
    if (highlight >= 0)
      Activate(level, highlight);
    break;
  case VK_MENU:
  case VK_F10:
    Cancel();
    break;
  default:
    break;
  }
}

void TWindowMenuPresenter::Accelerator(char key)
{
  // Control characters reach here as WM_CHAR too, such as Enter and Escape, and KeyDown has
  // already handled them.
  if (static_cast<unsigned char>(key) < 0x20)
    return;
  key = UpperChar(key);
  const int level = std::clamp(FActive, 0, LevelCount() - 1);
  const TLevel& shown = *FLevels[static_cast<size_t>(level)];
  const int count = static_cast<int>(shown.Items.size());
  // Items marked with "&" first; without such a match, the first letters.
  std::vector<int> matches;
  for (int i = 0; i < count; ++i)
    if (Selectable(level, i) && GetHotkey(shown.Items[static_cast<size_t>(i)]->Caption()) == key)
      matches.push_back(i);
  if (matches.empty())
    for (int i = 0; i < count; ++i) {
      const std::string text = StripHotkey(shown.Items[static_cast<size_t>(i)]->Caption());
      if (Selectable(level, i) && !text.empty() && UpperChar(text[0]) == key)
        matches.push_back(i);
    }
  // For example, "Save" and "Select" with no "&" marks and the key "S" give matches {0, 1}. The
  // first press, with the highlight at -1, goes to 0, the next to 1, and the one after wraps to 0.
  // A single match is activated at once.
  if (matches.empty())
    return;
  if (matches.size() == 1) {
    Activate(level, matches.front());
    return;
  }
  // Several items share the letter: each press moves to the next of them.
  auto next = std::upper_bound(matches.begin(), matches.end(), shown.Highlight);
  CloseLevelsFrom(level + 1);
  SetHighlight(level, next != matches.end() ? *next : matches.front());
}

// ---------------------------------------------------------------------------
// TPlainMenuPresenter

namespace {

constexpr int FrameWidth = 3;       // two bevel lines and a line of menu colour
constexpr int SeparatorHeight = 9;
constexpr int ItemPadding = 6;      // added to the text height
constexpr int ShortCutGap = 16;     // between the caption and the shortcut column

}  // namespace

TPlainMenuPresenter::TPlainMenuPresenter()
{
  FFont.SetColor(clMenuText);
}

void TPlainMenuPresenter::SetItemFont(TCanvas& canvas, const TMenuItem& item) const
{
  canvas.Font().Assign(FFont);
  if (item.Default())
    canvas.Font().SetStyle(static_cast<TFontStyles>(FFont.Style() | fsBold));
}

// Each row is the text height of "Wg" plus ItemPadding. For example, a text height of 13 gives
// rows 19 high. Captions up to 80 wide and shortcuts up to 40 give a content width of 19 + 80 + 16
// + 40 + 19 = 174 and a window width of 180. Two items and one separator give a height of 3 + 19 +
// 19 + 9 + 3 = 53.
TMenuLayout TPlainMenuPresenter::LayoutMenu(TCanvas& canvas, const std::vector<TMenuItem*>& items)
{
  canvas.Font().Assign(FFont);
  const int itemHeight = canvas.TextHeight("Wg") + ItemPadding;
  // The check column on the left and the arrow column on the right are
  // square with the item.
  int captionWidth = 0;
  int shortCutWidth = 0;
  for (const TMenuItem* item : items) {
    if (item->IsLine())
      continue;
    // Measured with each item's own font, since default items are bold and so wider.
    SetItemFont(canvas, *item);
    TRect measured{0, 0, 0, 0};
    canvas.DrawText(item->Caption(), measured, DT_SINGLELINE | DT_CALCRECT);
    captionWidth = std::max(captionWidth, measured.Width());
    if (const std::string text = item->ShortCutText(); !text.empty())
      shortCutWidth = std::max(shortCutWidth, canvas.TextWidth(text));
  }
  const int contentWidth =
      itemHeight + captionWidth + (shortCutWidth > 0 ? ShortCutGap + shortCutWidth : 0) + itemHeight;

  TMenuLayout layout;
  layout.Insets = {FrameWidth, FrameWidth, FrameWidth, FrameWidth};
  int y = FrameWidth;
  // Every item, separators included, gets a rectangle at the same index, which is what ItemAt and
  // PaintMenu pair by.
  for (const TMenuItem* item : items) {
    const int height = item->IsLine() ? SeparatorHeight : itemHeight;
    layout.ItemRects.push_back({FrameWidth, y, FrameWidth + contentWidth, y + height});
    y += height;
  }
  layout.Size = {contentWidth + 2 * FrameWidth, y + FrameWidth};
  return layout;
}

void TPlainMenuPresenter::PaintMenu(TCanvas& canvas, const std::vector<TMenuItem*>& items, const TMenuLayout& layout,
                                    int highlighted)
{
  // The whole window is filled first, which is why LevelProc's WM_ERASEBKGND can skip erasing.
  const TRect all{0, 0, layout.Size.cx, layout.Size.cy};
  canvas.Brush().Style = TBrushStyle::bsSolid;
  canvas.Brush().Color = clMenu;
  canvas.FillRect(all);
  // The raised border: light outside and dark shadow, then highlight and
  // shadow inside.
  canvas.Frame3D(all, cl3DLight, cl3DDkShadow, 1);
  canvas.Frame3D({1, 1, all.Right - 1, all.Bottom - 1}, clBtnHighlight, clBtnShadow, 1);
  for (size_t i = 0; i < items.size() && i < layout.ItemRects.size(); ++i)
    PaintItem(canvas, *items[i], layout.ItemRects[i], static_cast<int>(i) == highlighted);
}

void TPlainMenuPresenter::PaintItem(TCanvas& canvas, const TMenuItem& item, const TRect& rect, bool highlighted)
{
  if (item.IsLine()) {
    // Two adjacent lines, shadow over highlight, centred in the separator's height.
    const int y = rect.Top + rect.Height() / 2 - 1;
    canvas.Pen().Color = clBtnShadow;
    canvas.MoveTo(rect.Left + 1, y);
    canvas.LineTo(rect.Right - 1, y);
    canvas.Pen().Color = clBtnHighlight;
    canvas.MoveTo(rect.Left + 1, y + 1);
    canvas.LineTo(rect.Right - 1, y + 1);
    return;
  }
  if (highlighted) {
    canvas.Brush().Style = TBrushStyle::bsSolid;
    canvas.Brush().Color = clHighlight;
    canvas.FillRect(rect);
  }
  const TColor textColor = !item.Enabled() ? clGrayText : highlighted ? clHighlightText : clMenuText;
  // The check and arrow columns are as wide as the row is high, matching the square columns
  // reserved in LayoutMenu.
  const int column = rect.Height();
  const TRect textRect{rect.Left + column, rect.Top, rect.Right - column, rect.Bottom};

  SetItemFont(canvas, item);
  canvas.SetTransparentText(true);
  // The shortcut is drawn right-aligned in the same rectangle as the caption. DT_NOPREFIX keeps an
  // "&" in shortcut text from being taken as a hotkey marker.
  auto drawTexts = [&](TColor color, int offset) {
    canvas.Font().SetColor(color);
    TRect captionRect = textRect.Offset(offset, offset);
    canvas.DrawText(item.Caption(), captionRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (const std::string shortCut = item.ShortCutText(); !shortCut.empty()) {
      TRect shortCutRect = textRect.Offset(offset, offset);
      canvas.DrawText(shortCut, shortCutRect, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    }
  };
  // Disabled items look engraved: a highlight copy one pixel down and right.
  if (!item.Enabled() && !highlighted)
    drawTexts(clBtnHighlight, 1);
  drawTexts(textColor, 0);
  canvas.SetTransparentText(false);

  // Pen and brush take the text colour, so the check mark and the arrow are grey on disabled items
  // and light on highlighted ones.
  const int centerY = rect.Top + rect.Height() / 2;
  canvas.Pen().Color = textColor;
  canvas.Brush().Style = TBrushStyle::bsSolid;
  canvas.Brush().Color = textColor;
  if (item.Checked()) {
    const int centerX = rect.Left + column / 2;
    if (item.RadioItem()) {
      canvas.Ellipse({centerX - 3, centerY - 3, centerX + 3, centerY + 3});
    } else {
      // A tick three pixels thick.
      for (int dy = 0; dy < 3; ++dy) {
        // Each pass draws the two strokes of the tick one pixel lower, three passes in all.
        canvas.MoveTo(centerX - 3, centerY - 2 + dy);
        canvas.LineTo(centerX - 1, centerY + dy);
        canvas.LineTo(centerX + 4, centerY - 5 + dy);
      }
    }
  }
  // The arrow marks items that would open a sub-menu, in the right-hand column.
  if (item.HasVisibleItems()) {
    const int arrowX = rect.Right - column / 2 - 2;
    canvas.Polygon({{arrowX, centerY - 3}, {arrowX + 3, centerY}, {arrowX, centerY + 3}});
  }
}

// ---------------------------------------------------------------------------
// TPopupMenu

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner), FItems(std::make_unique<TMenuItem>(nullptr)) {}

// The shared flag goes false, and any running PopupAt holds its own reference to it, so that call
// sees the menu is gone after its handlers return.
TPopupMenu::~TPopupMenu()
{
  *FAlive = false;
}

// A free notification clears FPopupComponent through Notification when that component is
// destroyed.
void TPopupMenu::SetPopupComponent(TComponent* component)
{
  FPopupComponent = component;
  if (component != nullptr)
    FreeNotification(component);
}

void TPopupMenu::Notification(TComponent* component, TOperation operation)
{
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == FPopupComponent)
    FPopupComponent = nullptr;
}

// The presenter comes from FPresenter when one is set, else from DefaultMenuPresenter. Track
// returns null when it refuses to run, on cancel, or when items were freed, and nothing is clicked
// in that case.
void TPopupMenu::PopupAt(const TRect& anchor)
{
  // OnPopup, or a handler that runs while the menu is shown, may free this
  // menu: nothing of it is touched once that happened.
  const std::shared_ptr<bool> alive = FAlive;
  if (OnPopup)
    OnPopup(this);
  if (!*alive)
    return;
  TMenuPresenter& presenter = FPresenter != nullptr ? *FPresenter : DefaultMenuPresenter();
  // OnPopup has already run at this point, so items it added or hid are in the tree that Track
  // shows.
  TMenuItem* chosen = presenter.Track(*FItems, anchor);
  if (*alive && chosen != nullptr)
    chosen->Click();
}
