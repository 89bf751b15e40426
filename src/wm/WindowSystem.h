#pragma once
// The window system's shared state, private to wm/.
//
// One mutex guards every window, queue and the global input state. It is
// never held while a window procedure runs or while a caller waits, so a
// window procedure may call anything, and threads never wait on each other
// while holding it. Code that needs the lock says so with a `Locked` suffix.
//
// Windows are owned by the `Windows` map (key: the handle's number). Pointers
// between windows (parent, owner, children, z-order) are only followed under
// the lock; after a window procedure has run, handles are looked up again.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Bitmap.h"
#include "gfx/Region.h"
#include "wm/Input.h"
#include "wm/Window.h"

class TClock;

namespace wm {

struct TThreadQueue;

// A message sent to a window of another thread, waiting for its reply.
struct TSentMessage {
  HWND Window = nullptr;
  UINT Message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT Result = 0;
  bool Done = false;
  bool Succeeded = false;
  bool NoReply = false;  // SendNotifyMessage: nobody waits
  std::shared_ptr<TThreadQueue> Sender;
};

// Raw input as the display reported it, turned into messages by the thread
// that takes it.
struct TInputEvent {
  enum TKind { Move, ButtonChange, Wheel, Key, Char } Kind = Move;
  TMouseButton Button = TMouseButton::Left;
  bool Down = false;
  TPoint Point;
  int Delta = 0;
  int VirtualKey = 0;
  unsigned char Character = 0;
  WPARAM Keys = 0;    // MK_* flags when it happened
  LPARAM KeyData = 0; // repeat count, previous state and transition bits of a key
  int64_t Time = 0;
};

// Private messages: the display moved or sized a window itself (wParam: the
// new position, lParam: the new size, both packed as points).
constexpr UINT WM_NATIVEBOUNDS = 0xB9F0;

struct TTimer {
  HWND Window = nullptr;
  uintptr_t Id = 0;
  int64_t Interval = 0;
  int64_t Due = 0;
  bool Caret = false;  // the caret's own blink, never delivered as WM_TIMER
};

struct TThreadQueue {
  DWORD ThreadId = 0;
  bool Alive = true;
  std::condition_variable Wake;
  std::deque<std::shared_ptr<TSentMessage>> Sent;
  std::deque<TMsg> Posted;
  std::deque<TInputEvent> Input;
  std::deque<TMsg> CookedInput;  // input already turned into messages, not yet removed
  // Keys and buttons as of the input this thread has taken so far: what
  // GetKeyState reports, so a handler sees the state its message was made in.
  uint8_t SyncKeys[256] = {};
  std::vector<TTimer> Timers;
  bool QuitPosted = false;
  int QuitCode = 0;
  int SendDepth = 0;  // > 0 while a message sent from another thread is handled
  uintptr_t NextThreadTimerId = 1;
};

struct TWindow {
  HWND Handle = nullptr;
  std::shared_ptr<TThreadQueue> Queue;
  std::shared_ptr<const TWndClass> Class;
  std::string Text;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  TWindow* Parent = nullptr;  // WS_CHILD windows only
  TWindow* Owner = nullptr;   // top-level windows only
  std::vector<TWindow*> Children;  // topmost first
  TRect Bounds;  // parent's client coordinates; screen for top-level windows
  TRect Client;  // relative to the window's top-left corner
  TRect NormalBounds;
  std::optional<TRegion> Shape;  // window coordinates
  uint8_t Alpha = 255;
  intptr_t UserData = 0;
  TWndProc Proc;
  TRegion Update;  // window coordinates, client part only
  bool EraseNeeded = false;
  bool FrameDirty = false;
  bool Destroying = false;
  int SizeMoveLoop = 0;
  // Top-level windows only:
  std::unique_ptr<TBitmap> BackBuffer;
  TRegion Changed;  // window coordinates, to present

  bool IsTopLevel() const { return Parent == nullptr; }
  bool IsVisibleSelf() const { return (Style & WS_VISIBLE) != 0; }
  bool IsEnabledSelf() const { return (Style & WS_DISABLED) == 0; }
  TRect WindowRectLocal() const { return {0, 0, Bounds.Width(), Bounds.Height()}; }
};

struct TCaret {
  HWND Window = nullptr;
  TSize Size;
  TPoint Position;  // client coordinates
  int HideCount = 1;  // created hidden
  bool Drawn = false;  // inverted into the back-buffer right now
  bool HiddenForPaint = false;
};

struct TLastClick {
  HWND Window = nullptr;
  TMouseButton Button = TMouseButton::Left;
  TPoint Point;
  int64_t Time = 0;
  bool Valid = false;
};

struct TState {
  std::mutex Lock;
  std::map<uintptr_t, std::unique_ptr<TWindow>> Windows;
  uintptr_t NextHandle = 0x10;
  std::map<std::string, std::shared_ptr<const TWndClass>> Classes;
  std::map<DWORD, std::shared_ptr<TThreadQueue>> Queues;
  std::vector<TWindow*> TopLevels;  // topmost first; WS_EX_TOPMOST ones ahead
  TDisplay* Display = nullptr;
  HWND Active = nullptr;
  HWND Focus = nullptr;
  HWND Capture = nullptr;
  HWND Hover = nullptr;
  // The thread that took the last mouse input: it also gets input over the
  // desktop, so a loop that sets the capture later still sees the release.
  std::weak_ptr<TThreadQueue> LastMouseQueue;
  bool ApplicationHasFocus = true;
  HWND ActiveBeforeFocusLoss = nullptr;
  TPoint Pointer;
  uint8_t KeyDown[256] = {};
  bool AltAlone = false;
  int Cursor = IDC_ARROW;
  TCaret Caret;
  TLastClick LastClick;
  std::string Clipboard;  // used when there is no display
};

TState& State();
TClock& Clock();

// Lookup; null when the handle is unknown or the window is being torn down.
TWindow* FindLocked(HWND hwnd);
HWND HandleOf(uintptr_t number);

// The calling thread's queue, made on first use.
std::shared_ptr<TThreadQueue> CurrentQueueLocked();
// Wakes the thread of a queue.
void Notify(TThreadQueue& queue);

// Position of the window's top-left corner in its top-level window and on screen.
TPoint OriginInRootLocked(const TWindow* window);
TPoint ScreenOriginLocked(const TWindow* window);
TWindow* RootLocked(TWindow* window);
bool IsVisibleLocked(const TWindow* window);  // itself and every parent
bool IsDescendantLocked(const TWindow* ancestor, const TWindow* window);
// The window's shape (window rect and region) in its own window coordinates.
TRegion ShapeLocked(const TWindow* window);

// Calls the window procedure on this thread. The window must be on this thread.
LRESULT CallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The deepest visible window under a screen point, skipping the given
// windows (and passing over disabled children to their parent).
TWindow* WindowAtLocked(TPoint screenPoint, const std::vector<HWND>& skip);

// Paint bookkeeping (Paint.cpp).
void InvalidateTreeLocked(TWindow* window, const TRegion& area, bool erase, bool frame);
void InvalidateUnderLocked(TWindow* parent, const TRect& rectInParentWindow);
TRegion VisibleRegionLocked(const TWindow* window, bool clientOnly);  // in root coordinates
TWindow* NextPaintWindowLocked(TThreadQueue& queue, HWND filter);
void FlushThreadLocked(TThreadQueue& queue);
void ResizeBackBufferLocked(TWindow* window);

// Caret (Caret.cpp): hides the caret drawn in this window's back-buffer, and
// shows it again.
void CaretHideForPaintLocked(TWindow* window);
void CaretRestoreAfterPaintLocked(TWindow* window);
void CaretBlinkLocked();
void CaretForgetWindowLocked(HWND hwnd);

// Activation (Activation.cpp).
// Activates the next suitable top-level window after `leaving` goes away.
void ActivateNextWindow(HWND leaving);
void SetActiveWindowEx(HWND hwnd, int activationCode);

// Input (Input.cpp): turns the front raw event of the queue into messages.
void CookInputLocked(std::unique_lock<std::mutex>& lock, TThreadQueue& queue);

// Z-order (WindowPos.cpp).
void BringToTopLocked(TWindow* window);
// Tells the display when a top-level window's stay-on-top or tool-window
// bit differs from oldExStyle.
void NativeAttributesChangedLocked(TWindow* window, DWORD oldExStyle);


}  // namespace wm
