// The input pipeline: from what the display reports to mouse and keyboard
// messages.
//
// The display's report is queued, raw, on the thread of the window it is for
// (the capture owner, the window under the pointer, or for keys the focus).
// When that thread asks for input the event is cooked: without capture the
// deepest visible, enabled window under the pointer is asked WM_NCHITTEST
// (HTTRANSPARENT hands the point to what lies beneath, on whatever thread),
// then WM_SETCURSOR, and for a press WM_MOUSEACTIVATE with activation and
// WM_PARENTNOTIFY up the chain. HTCLIENT gives client messages (client
// coordinates, MK_* flags); other codes give WM_NC* messages (hit code,
// screen point). With capture the owner gets client messages, unasked.
// Enter and leave are tracked by what lies under the pointer, also while
// the mouse is captured.

#include <algorithm>
#include <cstdlib>

#include "base/Clock.h"
#include "wm/Display.h"
#include "wm/Input.h"
#include "wm/WindowSystem.h"

namespace wm {
namespace {

// Turns what the display reports into mouse and keyboard messages in two stages. The WmInput
// functions run on the display's thread. Under the state lock they record pointer and key state,
// stamp an event with the clock and push it raw onto one thread's queue. Later, when that thread
// asks for messages, CookInputLocked pops one raw event and turns it into cooked TMsg entries,
// calling window procedures with the lock released for hit testing, cursor and activation. Every
// helper named Locked expects the state lock to be held. A double click must come within 500 ms
// and inside a 4 by 4 pixel box.
constexpr int DoubleClickTimeMs = 500;
constexpr int DoubleClickWidth = 4;   // the second click lies within 4 x 4 px
constexpr int DoubleClickHeight = 4;

// Maps a button to the virtual key that tracks it in KeyDown and SyncKeys; any button other than
// Left and Right counts as the middle one.
int ButtonKey(TMouseButton button)
{
  switch (button) {
  case TMouseButton::Left: return VK_LBUTTON;
  case TMouseButton::Right: return VK_RBUTTON;
  default: return VK_MBUTTON;
  }
}

// Builds MK_* flags from the global KeyDown that the WmInput calls update, not from a thread's
// SyncKeys, so an event's Keys show the buttons as they were when the display reported it.
WPARAM MouseKeysLocked()
{
  const TState& state = State();
  WPARAM keys = 0;
  if (state.KeyDown[VK_LBUTTON])
    keys |= MK_LBUTTON;
  if (state.KeyDown[VK_RBUTTON])
    keys |= MK_RBUTTON;
  if (state.KeyDown[VK_MBUTTON])
    keys |= MK_MBUTTON;
  if (state.KeyDown[VK_SHIFT])
    keys |= MK_SHIFT;
  if (state.KeyDown[VK_CONTROL])
    keys |= MK_CONTROL;
  return keys;
}

// The client message for a mouse event: WM_MOUSEMOVE, or the button's
// down, up or double-click message. Non-client numbers are these minus 0x160.
UINT ClientMessage(const TInputEvent& event, bool doubleClick)
{
  if (event.Kind == TInputEvent::Move)
    return WM_MOUSEMOVE;
  // Relies on each button's messages lying in a row: down, up at +1, double click at +2. For
  // example, a left release gives WM_LBUTTONDOWN + 1.
  UINT base = event.Button == TMouseButton::Left    ? WM_LBUTTONDOWN
              : event.Button == TMouseButton::Right ? WM_RBUTTONDOWN
                                                    : WM_MBUTTONDOWN;
  if (!event.Down)
    return base + 1;
  return doubleClick ? base + 2 : base;
}

constexpr UINT NonClientOffset = WM_MOUSEMOVE - WM_NCMOUSEMOVE;

void Enqueue(TThreadQueue& queue, const TInputEvent& event)
{
  // Only the last queued event is merged. A move right after a move replaces it, so a burst of
  // moves leaves one event with the newest point and keys. A move after a press stays separate, so
  // the press keeps its place.
  if (event.Kind == TInputEvent::Move && !queue.Input.empty() &&
      queue.Input.back().Kind == TInputEvent::Move) {
    queue.Input.back() = event;  // moves coalesce
  } else {
    queue.Input.push_back(event);
  }
  // Wakes the owning thread if it is waiting for messages.
  Notify(queue);
}

// Sends on this thread (giving up the lock meanwhile) or queues for another
// thread without waiting.
void NotifyLocked(std::unique_lock<std::mutex>& lock, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  // Never waits, unlike a send. The cross-thread entry has no Sender and has NoReply set, so no
  // one collects a result. A handle no longer found, or a window whose thread has ended, drops the
  // message.
  TWindow* window = FindLocked(hwnd);
  if (!window)
    return;
  // On the window's own thread the procedure runs at once, with the lock dropped because the
  // procedure may call back into the window system.
  if (window->Queue == CurrentQueueLocked()) {
    lock.unlock();
    CallProc(hwnd, message, wParam, lParam);
    lock.lock();
    return;
  }
  if (!window->Queue->Alive)
    return;
  auto sent = std::make_shared<TSentMessage>();
  sent->Window = hwnd;
  sent->Message = message;
  sent->wParam = wParam;
  sent->lParam = lParam;
  sent->NoReply = true;
  window->Queue->Sent.push_back(sent);
  Notify(*window->Queue);
}

// Converts screen to client coordinates by subtracting the window's screen origin and then the
// client rectangle's offset inside the window. For example, origin (100,50), client at (4,20) and
// screen (110,80) give (6,10).
TPoint ClientPointLocked(const TWindow* window, TPoint screen)
{
  TPoint origin = ScreenOriginLocked(window);
  return {screen.X - origin.X - window->Client.Left, screen.Y - origin.Y - window->Client.Top};
}

// The window that holds the capture, unless it lies in a disabled window: a
// window behind a modal dialog takes no input, held mouse or not.
TWindow* CaptureLocked()
{
  // Only the enabled flag of the window that RootLocked returns is checked.
  TWindow* capture = FindLocked(State().Capture);
  if (capture && !RootLocked(capture)->IsEnabledSelf())
    return nullptr;
  return capture;
}

// Keeps the hovered handle in State().Hover. On a change the old window gets WM_MOUSELEAVE before
// the new one gets WM_MOUSEENTER with the point in its client coordinates. The new hover is stored
// before either notification, because NotifyLocked may drop the lock while procedures run.
void UpdateHoverLocked(std::unique_lock<std::mutex>& lock, TWindow* under, TPoint screen)
{
  TState& state = State();
  // A disabled window shows no hot looks: the pointer counts as not over it.
  if (under && !RootLocked(under)->IsEnabledSelf())
    under = nullptr;
  HWND hover = under ? under->Handle : nullptr;
  if (hover == state.Hover)
    return;
  HWND old = state.Hover;
  state.Hover = hover;
  if (old)
    NotifyLocked(lock, old, WM_MOUSELEAVE, 0, 0);
  // The new window is looked up again by handle because the old window's procedure may have
  // destroyed it while the lock was released.
  TWindow* window = FindLocked(hover);
  if (window)
    NotifyLocked(lock, hover, WM_MOUSEENTER, 0, PointToLParam(ClientPointLocked(window, screen)));
}

// Only chooses which thread cooks the event; the window it finally reaches is found while cooking.
// Capture wins over the window under the point.
void RouteMouseLocked(const TInputEvent& event)
{
  TState& state = State();
  TWindow* target = CaptureLocked();
  if (!target)
    target = WindowAtLocked(event.Point, {});
  // Over no window, the event goes to the thread that last got mouse input, if that thread still
  // runs, so moves and releases outside every window still reach it. Only when that thread is gone
  // does the hover end here.
  if (!target) {
    std::shared_ptr<TThreadQueue> last = state.LastMouseQueue.lock();
    if (last && last->Alive) {
      Enqueue(*last, event);
      return;
    }
    if (TWindow* hover = FindLocked(state.Hover)) {
      // The pointer went to the desktop: the window it left hears of it.
      if (hover->Queue->Alive) {
        auto sent = std::make_shared<TSentMessage>();
        sent->Window = hover->Handle;
        sent->Message = WM_MOUSELEAVE;
        sent->NoReply = true;
        hover->Queue->Sent.push_back(sent);
        Notify(*hover->Queue);
      }
    }
    // Cleared even when the left window's thread has ended, so coming back to that window counts
    // as a new entry.
    state.Hover = nullptr;
    return;
  }
  // LastMouseQueue is a weak reference, read with lock() above, so it does not keep an ended
  // thread's queue alive.
  state.LastMouseQueue = target->Queue;
  Enqueue(*target->Queue, event);
}

// Keys go to the focus window. When there is none, or it was destroyed, they go to the active
// window. The result is null when neither exists.
TWindow* KeyTargetLocked()
{
  TState& state = State();
  if (TWindow* focus = FindLocked(state.Focus))
    return focus;
  return FindLocked(state.Active);
}

void CookKeyLocked(TThreadQueue& queue, const TInputEvent& event)
{
  TState& state = State();
  TWindow* target = KeyTargetLocked();
  // The focus may have moved to another thread's window since the event was queued. The key is
  // then dropped, not forwarded.
  if (!target || target->Queue.get() != &queue)
    return;
  TMsg msg;
  msg.hwnd = target->Handle;
  msg.time = event.Time;
  msg.pt = state.Pointer;
  if (event.Kind == TInputEvent::Char) {
    msg.message = WM_CHAR;
    msg.wParam = event.Character;
    // An lParam of 1 is a repeat count of one with no other bits set.
    msg.lParam = 1;
  } else {
    // Bit 29 is set by Key only while Alt is held without Ctrl. Such keys, and Alt or F10
    // themselves, become WM_SYSKEY* messages.
    bool alt = (event.KeyData & (1 << 29)) != 0;
    bool system = alt || event.VirtualKey == VK_MENU || event.VirtualKey == VK_F10;
    msg.message = event.Down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    msg.wParam = static_cast<WPARAM>(event.VirtualKey);
    msg.lParam = event.KeyData;
  }
  queue.CookedInput.push_back(msg);
}

// Runs on the thread that owns the queue and calls procedures with the lock released, so every
// window is looked up again by handle after each call. If the event belongs to another thread
// after all (capture moved, or the window under the point is elsewhere), it is queued there raw
// instead of being cooked.
void CookMouseLocked(std::unique_lock<std::mutex>& lock, TThreadQueue& queue, const TInputEvent& event)
{
  TState& state = State();
  TPoint point = event.Point;

  // A wheel goes to the focus window if this thread owns it, else to the window under the point.
  // It is dropped when neither belongs to this thread. wParam packs the MK_* flags in the low word
  // and the signed delta in the high word; lParam keeps screen coordinates.
  if (event.Kind == TInputEvent::Wheel) {
    TWindow* target = FindLocked(state.Focus);
    if (!target || target->Queue.get() != &queue)
      target = WindowAtLocked(point, {});
    if (!target || target->Queue.get() != &queue)
      return;
    TMsg msg;
    msg.hwnd = target->Handle;
    msg.message = WM_MOUSEWHEEL;
    msg.wParam = MAKEWPARAM(static_cast<int>(event.Keys), event.Delta);
    msg.lParam = PointToLParam(point);
    msg.time = event.Time;
    msg.pt = point;
    queue.CookedInput.push_back(msg);
    return;
  }

  // For this thread's windows, leave and enter are handled before this event's own messages are
  // cooked.
  UpdateHoverLocked(lock, WindowAtLocked(point, {}), point);

  TWindow* target = CaptureLocked();
  int hit = HTCLIENT;
  bool captured = target != nullptr;
  if (captured) {
    if (target->Queue.get() != &queue) {
      Enqueue(*target->Queue, event);
      return;
    }
  } else {
    // Hit testing walks down through the windows at the point. Each HTTRANSPARENT answer adds the
    // window to skip, and WindowAtLocked is asked for what lies beneath. The walk ends at no
    // window (the event is dropped), at another thread's window (the raw event moves there), or at
    // the first other answer.
    std::vector<HWND> skip;
    for (;;) {
      target = WindowAtLocked(point, skip);
      if (!target)
        return;
      if (target->Queue.get() != &queue) {
        Enqueue(*target->Queue, event);
        return;
      }
      HWND hwnd = target->Handle;
      TWindow* root = RootLocked(target);
      if (!root->IsEnabledSelf()) {
        // A window disabled by a modal loop swallows the press.
        lock.unlock();
        // The cursor is still set, with HTERROR as the hit code and the message that would have
        // come in the high word.
        CallProc(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd),
                 MAKELPARAM(HTERROR, ClientMessage(event, false)));
        if (event.Kind == TInputEvent::ButtonChange && event.Down)
          MessageBeep();
        lock.lock();
        return;
      }
      lock.unlock();
      hit = static_cast<int>(CallProc(hwnd, WM_NCHITTEST, 0, PointToLParam(point)));
      lock.lock();
      // The hit-test procedure ran unlocked and may have destroyed the window.
      target = FindLocked(hwnd);
      if (!target)
        return;
      if (hit != HTTRANSPARENT)
        break;
      skip.push_back(hwnd);
    }
  }

  HWND hwnd = target->Handle;
  bool client = hit == HTCLIENT;
  bool doubleClick = false;
  // A press is a double click when the previous recorded press was on the same window with the
  // same button, at most 500 ms earlier, and within 2 px each way. For example, 2 px passes (2*2 =
  // 4) and 3 px fails (6 > 4). Client areas need CS_DBLCLKS in their class; non-client areas
  // always qualify.
  if (event.Kind == TInputEvent::ButtonChange && event.Down) {
    TLastClick& last = state.LastClick;
    bool wantsDouble = !client || (target->Class->Style & CS_DBLCLKS);
    if (last.Valid && last.Window == hwnd && last.Button == event.Button &&
        event.Time - last.Time <= DoubleClickTimeMs &&
        std::abs(event.Point.X - last.Point.X) * 2 <= DoubleClickWidth &&
        std::abs(event.Point.Y - last.Point.Y) * 2 <= DoubleClickHeight && wantsDouble) {
      doubleClick = true;
      // Clearing the record makes a third quick press a plain press that starts a new pair.
      last.Valid = false;
    } else {
      last = {hwnd, event.Button, event.Point, event.Time, true};
    }
  }
  // The hit code picks the range: non-client numbers are the client ones shifted down by the fixed
  // gap between the two ranges.
  UINT message = ClientMessage(event, doubleClick);
  if (!client)
    message -= NonClientOffset;

  // Captured events get neither WM_SETCURSOR nor the activation step.
  if (!captured) {
    lock.unlock();
    CallProc(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(hit, message));
    lock.lock();
    if (!FindLocked(hwnd))
      return;
  }

  // WM_MOUSEACTIVATE is asked only for a press whose top-level window is not active and lacks
  // WS_EX_NOACTIVATE. MA_ACTIVATE and MA_ACTIVATEANDEAT activate that window. Both *ANDEAT answers
  // drop the press, but only after the parent notifications.
  if (event.Kind == TInputEvent::ButtonChange && event.Down && !captured) {
    TWindow* window = FindLocked(hwnd);
    TWindow* root = RootLocked(window);
    HWND rootHandle = root->Handle;
    bool eat = false;
    if (state.Active != rootHandle && !(root->ExStyle & WS_EX_NOACTIVATE)) {
      lock.unlock();
      LRESULT answer = CallProc(hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(rootHandle),
                                MAKELPARAM(hit, message));
      if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT)
        SetActiveWindowEx(rootHandle, WA_CLICKACTIVE);
      eat = answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT;
      lock.lock();
    }
    if (client) {
      // Parents hear of presses on their child windows.
      for (TWindow* child = FindLocked(hwnd); child && child->Parent && !(child->ExStyle & WS_EX_NOPARENTNOTIFY);) {
        HWND parent = child->Parent->Handle;
        LPARAM where = PointToLParam(ClientPointLocked(child->Parent, point));
        lock.unlock();
        CallProc(parent, WM_PARENTNOTIFY, MAKEWPARAM(static_cast<int>(message), 0), where);
        lock.lock();
        child = FindLocked(parent);
      }
    }
    if (eat)
      return;
  }

  // Looked up once more because WM_MOUSEACTIVATE or WM_PARENTNOTIFY may have destroyed the target.
  TWindow* window = FindLocked(hwnd);
  if (!window)
    return;
  TMsg msg;
  msg.hwnd = hwnd;
  msg.message = message;
  msg.time = event.Time;
  msg.pt = point;
  if (client) {
    msg.wParam = event.Keys;
    msg.lParam = PointToLParam(ClientPointLocked(window, point));
  } else {
    msg.wParam = static_cast<WPARAM>(hit);
    msg.lParam = PointToLParam(point);
  }
  queue.CookedInput.push_back(msg);
}

// Stamps the event with the shared clock, so under a test's clock double-click timing follows the
// test's time.
TInputEvent MakeEventLocked(TInputEvent::TKind kind)
{
  TInputEvent event;
  event.Kind = kind;
  event.Time = Clock().Now();
  return event;
}

}  // namespace

// Called only when this queue has no cooked message left and raw input waits. It handles one raw
// event, which may yield no message, move to another thread, or add one. SyncKeys is updated as
// the event is taken off, even if it is then dropped. So GetKeyState on this thread shows the keys
// as of the input being handled, not the live state that GetAsyncKeyState reads.
void CookInputLocked(std::unique_lock<std::mutex>& lock, TThreadQueue& queue)
{
  TInputEvent event = queue.Input.front();
  queue.Input.pop_front();
  if (event.Kind == TInputEvent::ButtonChange)
    queue.SyncKeys[ButtonKey(event.Button)] = event.Down;
  else if (event.Kind == TInputEvent::Key)
    queue.SyncKeys[event.VirtualKey] = event.Down;
  if (event.Kind == TInputEvent::Key || event.Kind == TInputEvent::Char)
    CookKeyLocked(queue, event);
  else
    CookMouseLocked(lock, queue, event);
}

}  // namespace wm

using namespace wm;

namespace WmInput {

void MouseMove(TPoint screenPoint)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  // GetCursorPos sees the new position at once, before any thread cooks the event.
  State().Pointer = screenPoint;
  TInputEvent event = MakeEventLocked(TInputEvent::Move);
  event.Point = screenPoint;
  event.Keys = MouseKeysLocked();
  RouteMouseLocked(event);
}

void MouseButton(TMouseButton button, bool down, TPoint screenPoint)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  State().Pointer = screenPoint;
  // KeyDown changes before Keys is built, so a press includes its own button in the MK_* flags and
  // a release leaves it out.
  State().KeyDown[ButtonKey(button)] = down;
  TInputEvent event = MakeEventLocked(TInputEvent::ButtonChange);
  event.Button = button;
  event.Down = down;
  event.Point = screenPoint;
  event.Keys = MouseKeysLocked();
  RouteMouseLocked(event);
}

void MouseWheel(int delta, TPoint screenPoint)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  State().Pointer = screenPoint;
  TInputEvent event = MakeEventLocked(TInputEvent::Wheel);
  event.Delta = delta;
  event.Point = screenPoint;
  event.Keys = MouseKeysLocked();
  // Wheel events follow the keyboard. They are queued on the thread of the focus or active window
  // when there is one, and routed by the pointer only otherwise.
  if (TWindow* target = KeyTargetLocked())
    Enqueue(*target->Queue, event);
  else
    RouteMouseLocked(event);
}

void Key(int virtualKey, bool down)
{
  // Codes outside 1..255 are ignored before any state is touched.
  if (virtualKey <= 0 || virtualKey > 255)
    return;
  std::lock_guard<std::mutex> lock(State().Lock);
  TState& state = State();
  bool wasDown = state.KeyDown[virtualKey];
  state.KeyDown[virtualKey] = down;
  // Alt pressed and released alone opens the menu (SC_KEYMENU).
  if (virtualKey == VK_MENU && down && !wasDown)
    state.AltAlone = true;
  else if (virtualKey != VK_MENU && down)
    state.AltAlone = false;
  TInputEvent event = MakeEventLocked(TInputEvent::Key);
  event.VirtualKey = virtualKey;
  event.Down = down;
  // The Alt context bit is set only while Alt is held without Ctrl.
  bool alt = state.KeyDown[VK_MENU] && !state.KeyDown[VK_CONTROL];
  // For example, a first press of 'A' with Alt held gives 1 | 1<<29, and its release gives 1 |
  // 1<<30 | 1<<29 | 1<<31.
  event.KeyData = 1 | ((wasDown ? 1 : 0) << 30) | (alt ? (1 << 29) : 0) |
                  (down ? 0 : static_cast<LPARAM>(1u << 31));
  if (virtualKey == VK_MENU && !down && state.AltAlone)
    event.KeyData |= 1 << 24;  // marks the lone Alt release
  // With no focus or active window, the key state still changes but no event is queued.
  if (TWindow* target = KeyTargetLocked())
    Enqueue(*target->Queue, event);
}

void Text(const std::string& text)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* target = KeyTargetLocked();
  if (!target)
    return;
  // Each byte becomes one WM_CHAR event, in order, all for the thread of the key target at the
  // time of the call.
  for (unsigned char c : text) {
    TInputEvent event = MakeEventLocked(TInputEvent::Char);
    event.Character = c;
    Enqueue(*target->Queue, event);
  }
}

void ApplicationFocus(bool gained)
{
  HWND restore = nullptr;
  {
    std::lock_guard<std::mutex> lock(State().Lock);
    TState& state = State();
    // Repeated reports of the same state are ignored.
    if (state.ApplicationHasFocus == gained)
      return;
    state.ApplicationHasFocus = gained;
    if (gained) {
      // The window that was active before the loss is reactivated only if it still exists.
      restore = FindLocked(state.ActiveBeforeFocusLoss) ? state.ActiveBeforeFocusLoss : nullptr;
      state.ActiveBeforeFocusLoss = nullptr;
    } else {
      state.ActiveBeforeFocusLoss = state.Active;
      // Every global key is marked up, since releases made in another application never arrive.
      // Each thread's SyncKeys keeps its values.
      for (uint8_t& key : state.KeyDown)
        key = 0;
    }
  }
  if (!gained)
    SetActiveWindowEx(nullptr, WA_INACTIVE);
  else if (restore)
    SetActiveWindowEx(restore, WA_ACTIVE);
}

void NativeBoundsChanged(HWND window, const TRect& bounds)
{
  {
    std::lock_guard<std::mutex> lock(State().Lock);
    TWindow* found = FindLocked(window);
    if (!found || found->Bounds == bounds)
      return;  // our own request coming back
  }
  // The bounds are posted to the window's own thread rather than applied here. Left and top go in
  // wParam, width and height in lParam, and that thread applies them as WM_NATIVEBOUNDS.
  PostMessage(window, WM_NATIVEBOUNDS, MAKEWPARAM(bounds.Left, bounds.Top),
              MAKELPARAM(bounds.Width(), bounds.Height()));
}

void NativeCloseRequest(HWND hwnd)
{
  // Posted as WM_SYSCOMMAND so the window's thread handles the close as it would any SC_CLOSE.
  PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void NativeMinimized(HWND hwnd)
{
  // The IsIconic check keeps a report of a state the window already has from posting a second
  // command.
  if (IsWindow(hwnd) && !IsIconic(hwnd))
    PostMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

void NativeRestored(HWND hwnd)
{
  if (IsIconic(hwnd))
    PostMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
}

}  // namespace WmInput

TPoint GetCursorPos()
{
  std::lock_guard<std::mutex> lock(State().Lock);
  return State().Pointer;
}

// Moves the real pointer when a display exists, then reports the move as if the user made it, so
// hover and routing follow. It answers true even without a display.
bool SetCursorPos(TPoint screenPoint)
{
  TDisplay* display = GetDisplay();
  if (display)
    display->WarpPointer(screenPoint);
  WmInput::MouseMove(screenPoint);
  return true;
}

int16_t GetKeyState(int virtualKey)
{
  if (virtualKey <= 0 || virtualKey > 255)
    return 0;
  std::lock_guard<std::mutex> lock(State().Lock);
  // Reads the calling thread's SyncKeys, which change only as that thread's input is cooked. Only
  // the down bit is ever set.
  return CurrentQueueLocked()->SyncKeys[virtualKey] ? static_cast<int16_t>(0x8000) : 0;
}

int16_t GetAsyncKeyState(int virtualKey)
{
  if (virtualKey <= 0 || virtualKey > 255)
    return 0;
  std::lock_guard<std::mutex> lock(State().Lock);
  // Reads the live global state that the display thread updates.
  return State().KeyDown[virtualKey] ? static_cast<int16_t>(0x8000) : 0;
}

int GetDoubleClickTime() { return DoubleClickTimeMs; }
