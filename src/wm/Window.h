#pragma once
// The window system's calls: classes, windows, messages, queues, timers,
// focus and activation, geometry, paint, input state, caret, cursor,
// clipboard and screen.
//
// Windows belong to the thread that creates them; each such thread gets a
// message queue on first use. Calls that act on a window from another thread
// are marshalled: SendMessage waits for the owner thread, PostMessage queues.
// A call on a destroyed or unknown window fails quietly (false, 0 or an empty
// value) and never touches freed memory.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Region.h"
#include "wm/Messages.h"

class TCanvas;
class TBitmap;
class TDisplay;

using TWndProc = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

struct TWndClass {
  std::string Name;
  UINT Style = 0;              // CS_*
  TWndProc WndProc;            // empty: DefWindowProc
  int Cursor = IDC_ARROW;      // 0: the window sets its own cursor
  TColor Background = clNone;  // clNone: WM_ERASEBKGND leaves the background
};

// --- The display ---------------------------------------------------------
// Installs the display every window is shown on (not owned). Must be called
// before the first window is created and kept until the last is gone. The
// display's clock becomes the process clock; null restores the system clock.
void SetDisplay(TDisplay* display);
TDisplay* GetDisplay();
// Thread-safe: wakes every thread that waits for messages, for example after
// the virtual clock has been moved.
void WakeAllThreads();

// --- Classes and windows -------------------------------------------------
// Registers a class; false when the name is empty or already taken.
bool RegisterClass(const TWndClass& windowClass);
bool IsClassRegistered(const std::string& name);
// Creates a window of a registered class. Bounds are in the parent's client
// coordinates (screen for top-level windows). WS_CHILD windows need a parent;
// for other windows `parent` is the owner. Returns nullptr when the class is
// unknown, the parent is invalid or WM_NCCREATE / WM_CREATE refuse.
HWND CreateWindowEx(DWORD exStyle, const std::string& className, const std::string& text,
                    DWORD style, int x, int y, int width, int height, HWND parent,
                    void* createParams = nullptr);
// Only the owner thread may destroy a window; false otherwise or when invalid.
bool DestroyWindow(HWND hwnd);
bool IsWindow(HWND hwnd);
bool IsChild(HWND parent, HWND hwnd);
HWND GetParent(HWND hwnd);  // the parent of a child, the owner of a top-level window
HWND GetOwner(HWND hwnd);
HWND GetAncestorRoot(HWND hwnd);  // the top-level window holding hwnd
std::vector<HWND> GetChildren(HWND hwnd);  // topmost first
HWND SetParent(HWND hwnd, HWND newParent);

std::string GetClassName(HWND hwnd);
std::string GetWindowText(HWND hwnd);  // read directly: never waits for the owner thread
bool SetWindowText(HWND hwnd, const std::string& text);  // sends WM_SETTEXT
// Hands a top-level window's icon to the display (task bar, switcher).
// Child windows have none; the call does nothing for them.
void SetWindowIcon(HWND hwnd, const TBitmap& image, const std::vector<bool>& transparent);
// The window's icon in the desktop's notification area (tray), for
// top-level windows. A click on it posts `callbackMessage` to the window
// with lParam = the mouse message (WM_LBUTTONUP, WM_LBUTTONDBLCLK,
// WM_RBUTTONUP, ...), and with lParam = WM_DESTROY once when the tray takes
// the icon away by itself (the tray went away). False when the desktop has no tray or the window is
// not a top-level one: nothing is shown then. The icon goes with the window.
bool ShowTrayIcon(HWND hwnd, UINT callbackMessage, const TBitmap& image, const std::vector<bool>& transparent);
void HideTrayIcon(HWND hwnd);
DWORD GetWindowStyle(HWND hwnd);
DWORD GetWindowExStyle(HWND hwnd);
// Set the style bits as they are; call SetWindowPos with SWP_FRAMECHANGED to
// have the frame recomputed.
void SetWindowStyle(HWND hwnd, DWORD style);
void SetWindowExStyle(HWND hwnd, DWORD exStyle);
intptr_t GetWindowUserData(HWND hwnd);
void SetWindowUserData(HWND hwnd, intptr_t data);
DWORD GetWindowThreadId(HWND hwnd);

// Window procedure chain. SetWindowProc puts `proc` in front and returns the
// procedure it replaced, which the new one may call with CallWindowProc.
TWndProc GetWindowProc(HWND hwnd);
TWndProc SetWindowProc(HWND hwnd, TWndProc proc);
LRESULT CallWindowProc(const TWndProc& proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// --- Messages ------------------------------------------------------------
// The calling thread's id (small numbers given out on first use).
DWORD GetCurrentThreadId();
// Calls the window procedure and returns its result; from another thread the
// caller waits until the owner thread has handled it, handling messages sent
// to itself meanwhile. 0 when the window is invalid or its thread has ended.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Like SendMessage but gives up after `timeoutMs` of the clock. With SMTO_BLOCK
// the caller handles nothing while it waits. False on timeout or failure.
bool SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                        UINT timeoutMs, LRESULT* result);
// Sends without waiting for the result when the window is on another thread.
bool SendNotifyMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
bool InSendMessage();
bool PostMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// False when the thread has no queue or has ended.
bool PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Waits for a message for hwnd (and its children) or the thread (null) within
// [filterMin, filterMax] (both 0: all). False when it took WM_QUIT.
bool GetMessage(TMsg& msg, HWND hwnd = nullptr, UINT filterMin = 0, UINT filterMax = 0);
bool PeekMessage(TMsg& msg, HWND hwnd = nullptr, UINT filterMin = 0, UINT filterMax = 0,
                 UINT removeFlags = PM_REMOVE);
// Waits until a message arrives or `timeoutMs` of the clock pass (negative: no limit).
bool WaitMessage(int64_t timeoutMs = -1);
LRESULT DispatchMessage(const TMsg& msg);
// Queues WM_CHAR for the keys that type a control character (Backspace, Tab,
// Enter, Esc, Ctrl+letter). Printable characters come as text input.
bool TranslateMessage(const TMsg& msg);
// Handles what is waiting once, without blocking; false when WM_QUIT came
// (the quit is left in the queue for the outer loop).
bool ProcessPendingMessages();

// --- Timers --------------------------------------------------------------
// Starts or restarts timer `id` of hwnd (null: a thread timer whose id is
// returned). Ticks are WM_TIMER messages, coalesced to one pending tick.
uintptr_t SetTimer(HWND hwnd, uintptr_t id, UINT elapseMs);
bool KillTimer(HWND hwnd, uintptr_t id);
// Waits `ms` of the clock. Nothing is handled meanwhile: a sleeping thread
// does not answer messages sent to it.
void Sleep(int64_t ms);

// --- Activation, focus, capture, enabling --------------------------------
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
HWND GetForegroundWindow();
bool SetForegroundWindow(HWND hwnd);
HWND GetFocus();
HWND SetFocus(HWND hwnd);
HWND GetCapture();
HWND SetCapture(HWND hwnd);
bool ReleaseCapture();
bool EnableWindow(HWND hwnd, bool enable);  // returns whether it was disabled before
bool IsWindowEnabled(HWND hwnd);

// --- Geometry and state --------------------------------------------------
bool ShowWindow(HWND hwnd, int command);  // returns whether it was visible before
bool IsWindowVisible(HWND hwnd);  // visible itself and every parent
bool IsIconic(HWND hwnd);
bool IsZoomed(HWND hwnd);
bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint = true);
TRect GetWindowRect(HWND hwnd);  // screen coordinates
TRect GetClientRect(HWND hwnd);  // (0, 0, width, height)
TRect GetWindowBounds(HWND hwnd);  // in the parent's client coordinates
// The client rect relative to the window's top-left corner.
TRect GetClientRectInWindow(HWND hwnd);
TPoint ClientToScreen(HWND hwnd, TPoint point);
TPoint ScreenToClient(HWND hwnd, TPoint point);
// The window rect a normal (restored) window returns to.
TRect GetNormalBounds(HWND hwnd);
// The window's shape in window coordinates; none = its whole rectangle.
bool SetWindowRgn(HWND hwnd, std::optional<TRegion> region, bool redraw);
std::optional<TRegion> GetWindowRgn(HWND hwnd);
bool SetLayeredWindowAttributes(HWND hwnd, TColor key, uint8_t alpha, DWORD flags);
uint8_t GetWindowAlpha(HWND hwnd);
// The deepest visible window at a screen point, by shape and z-order, without
// asking WM_NCHITTEST.
HWND WindowFromPoint(TPoint screenPoint);
HWND ChildWindowFromPoint(HWND parent, TPoint clientPoint);

// --- The process-wide window list ---------------------------------------
std::vector<HWND> EnumTopLevelWindows();  // topmost first
// The first visible top-level window without owner that is not a tool window
// (unless it is also an app window).
HWND FindMainWindow();
HWND FindWindow(const std::string& className, const std::string& text);

// --- Paint -----------------------------------------------------------------
// Rect in client coordinates; none = the whole client.
bool InvalidateRect(HWND hwnd, const std::optional<TRect>& rect, bool erase);
bool InvalidateRgn(HWND hwnd, const TRegion& region, bool erase);
bool ValidateRect(HWND hwnd, const std::optional<TRect>& rect);
// Rect or region in client coordinates; both none = the whole window.
bool RedrawWindow(HWND hwnd, const std::optional<TRect>& rect, const TRegion* region, UINT flags);
bool UpdateWindow(HWND hwnd);
// The pending update area in client coordinates.
TRegion GetUpdateRegion(HWND hwnd);
// The back-buffer of a top-level window (whole window, non-client included).
// For tests and for the display; null when hwnd is no top-level window.
const TBitmap* GetBackBuffer(HWND hwnd);
// Reads a top-level window's back-buffer safely from any thread: `read` gets
// the buffer, the window's screen rectangle and its shape (window
// coordinates; null for the whole rectangle) while the window system's lock
// is held, so none of them can change or go away meanwhile. `read` must not
// call the window system. False (and no call) when hwnd is no visible
// top-level window with a back-buffer.
bool ReadBackBuffer(HWND hwnd, const std::function<void(const TBitmap& buffer, const TRect& screenRect,
                                                        const TRegion* shape)>& read);
// Presents what changed in this thread's windows to the display now.
void FlushWindows();

// A canvas on the window's back-buffer, clipped to what of the window can be
// seen (children and overlapping siblings left out). Client: origin at the
// client's top-left and clipped to the client; Window: the whole window.
class TWindowDC {
public:
  enum TKind { Client, Window };
  TWindowDC(HWND hwnd, TKind kind = Client);
  ~TWindowDC();
  TWindowDC(const TWindowDC&) = delete;
  TWindowDC& operator=(const TWindowDC&) = delete;
  // False when the window is invalid or has no back-buffer; Canvas() is then
  // a canvas on an empty scratch bitmap.
  bool IsValid() const { return FValid; }
  TCanvas& Canvas() { return *FCanvas; }

private:
  HWND FWindow;
  bool FValid = false;
  std::unique_ptr<TBitmap> FScratch;
  std::unique_ptr<TCanvas> FCanvas;
};

// BeginPaint and EndPaint: construct inside WM_PAINT. Sends WM_ERASEBKGND when
// the background is to be erased, clips to the update area and validates it.
class TPaintDC {
public:
  explicit TPaintDC(HWND hwnd);
  ~TPaintDC();
  TPaintDC(const TPaintDC&) = delete;
  TPaintDC& operator=(const TPaintDC&) = delete;
  TCanvas& Canvas() { return FDC.Canvas(); }
  TRect PaintRect() const { return FPaintRect; }  // client coordinates

private:
  HWND FWindow;
  TWindowDC FDC;
  TRect FPaintRect;
};

// --- Input state ---------------------------------------------------------
TPoint GetCursorPos();
bool SetCursorPos(TPoint screenPoint);
// Bit 0x8000 set while the key or mouse button is held: GetKeyState as of the
// input message the calling thread took last, GetAsyncKeyState right now.
int16_t GetKeyState(int virtualKey);
int16_t GetAsyncKeyState(int virtualKey);
int SetCursor(int cursorId);  // returns the previous one
int GetCursor();
int GetDoubleClickTime();

// --- Caret -----------------------------------------------------------------
bool CreateCaret(HWND hwnd, int width, int height);
bool DestroyCaret();
bool SetCaretPos(TPoint clientPoint);
TPoint GetCaretPos();
bool ShowCaret(HWND hwnd);
bool HideCaret(HWND hwnd);
int GetCaretBlinkTime();
// Whether the caret is drawn at the moment (for tests).
bool IsCaretShown();

// --- Clipboard, screen, system -----------------------------------------------
bool SetClipboardText(const std::string& text);  // Windows-1252
std::string GetClipboardText();
int GetSystemMetrics(int index);
TRect GetWorkArea();  // of the primary monitor
// The work area of the monitor that holds the screen point, or of the
// nearest monitor when the point lies on none.
TRect GetWorkAreaAt(TPoint screenPoint);
TRect GetScreenRect();
// The system version that compatibility checks see (major, minor): what the
// display reports, 6.1 without one. Layered alpha is for versions below 6.
std::pair<int, int> GetSystemVersion();
void MessageBeep();
// Whether the desktop keeps minimized windows for the user to bring back (a
// window manager runs); true without a display.
bool CanMinimizeToDesktop();

// --- Loops the window system runs ------------------------------------------
// Runs a modal loop for `dialog`: WM_CANCELMODE to the active window, every
// other enabled top-level window of the program is disabled, the dialog is
// shown and activated, and messages are handled until `finished` returns true,
// the dialog is destroyed or WM_QUIT arrives (which is put back for the outer
// loop). Then the disabled windows are enabled again and the window that was
// active before is activated again. preTranslate, when given, sees every
// message first and returns true for those it handled itself (dialog keys).
void RunModalLoop(HWND dialog, const std::function<bool()>& finished,
                  const std::function<bool(TMsg&)>& preTranslate = nullptr);
// The move or size loop for a press with hit code `hitCode` at `screenPoint`
// (what DefWindowProc runs for WM_NCLBUTTONDOWN). True when a drag happened.
// Before each message it runs the size/move hook, so work handed over from
// other threads (a banner's timer ticks) goes on while a window is dragged.
bool RunSizeMoveLoop(HWND hwnd, int hitCode, TPoint screenPoint);
bool IsInSizeMoveLoop(HWND hwnd);
// Sets what the size/move loop runs on each round (the framework puts its
// hand-over queue here); nullptr for nothing.
void SetSizeMoveLoopHook(std::function<void()> hook);
