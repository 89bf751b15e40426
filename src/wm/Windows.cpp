// Window classes, creation and destruction, properties, procedures, the
// process-wide window list, and the per-thread queues' life cycle.

#include <algorithm>
#include <atomic>

#include "base/Clock.h"
#include "wm/Display.h"
#include "wm/WindowSystem.h"

namespace wm {

TState& State()
{
  // A function-local static is built on first use, with thread-safe initialisation, and lives
  // until exit.
  static TState state;
  return state;
}

TClock& Clock()
{
  TDisplay* display = State().Display;
  // Uses the display's clock when one is set, otherwise the process clock.
  return display ? display->Clock() : ProcessClock();
}

// The handle's number is also the key into the Windows map.
HWND HandleOf(uintptr_t number) { return reinterpret_cast<HWND>(number); }

TWindow* FindLocked(HWND hwnd)
{
  auto& windows = State().Windows;
  // A window is found until DiscardLocked erases its map entry. That includes a window whose
  // DestroyWindow has started.
  auto it = windows.find(reinterpret_cast<uintptr_t>(hwnd));
  if (it == windows.end())
    return nullptr;
  return it->second.get();
}

void Notify(TThreadQueue& queue) { queue.Wake.notify_all(); }

namespace {

// Ids start at 1, so 0 in GThreadId means that no id has been given yet.
std::atomic<DWORD> GNextThreadId{1};
thread_local DWORD GThreadId = 0;

// Ends the thread's queue with the thread: senders waiting on it are
// released with a failure, and its windows are taken off the screen.
struct TQueueReaper {
  // Set by CurrentQueueLocked. The thread_local destructor runs when the thread ends.
  std::shared_ptr<TThreadQueue> Queue;
  ~TQueueReaper();
};
thread_local TQueueReaper GReaper;

// Marks the message done and wakes the sending thread if there is one, so a waiting sender sees
// Result and Succeeded together.
void ReplyLocked(TSentMessage& sent, LRESULT result, bool succeeded)
{
  sent.Result = result;
  sent.Succeeded = succeeded;
  sent.Done = true;
  if (sent.Sender)
    Notify(*sent.Sender);
}

// Cuts every reference to a window from shared state without freeing it. The window leaves the
// z-order list, loses its owned windows and its global handles, and loses its caret and timers.
// Anything still queued for it on any thread is dropped, and senders get a failed reply. The map
// entry and the Children of this window are left to the caller.
void UnlinkLocked(TWindow* window)
{
  TState& state = State();
  if (window->Parent) {
    auto& siblings = window->Parent->Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
  } else {
    auto& tops = state.TopLevels;
    tops.erase(std::remove(tops.begin(), tops.end(), window), tops.end());
  }
  // Owned windows drop their owner pointer, so they do not point at a freed window later.
  for (auto& [number, other] : state.Windows)
    if (other->Owner == window)
      other->Owner = nullptr;
  HWND hwnd = window->Handle;
  if (state.Active == hwnd)
    state.Active = nullptr;
  if (state.Focus == hwnd)
    state.Focus = nullptr;
  // The capture also ends the display's pointer grab.
  if (state.Capture == hwnd) {
    state.Capture = nullptr;
    if (state.Display)
      state.Display->SetPointerGrab(false);
  }
  if (state.Hover == hwnd)
    state.Hover = nullptr;
  // This keeps a later click from being paired with a click on a window that is gone.
  if (state.LastClick.Window == hwnd)
    state.LastClick.Valid = false;
  CaretForgetWindowLocked(hwnd);
  // Timers live in the queue of the window's own thread, so only that queue is searched.
  auto& timers = window->Queue->Timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(),
                              [hwnd](const TTimer& t) { return t.Window == hwnd; }),
               timers.end());
  // Whatever was still on its way to the window is answered with nothing.
  for (auto& [id, queue] : state.Queues) {
    auto& sent = queue->Sent;
    // This loop uses iterators because each matching message is answered and erased in place.
    for (auto it = sent.begin(); it != sent.end();) {
      if ((*it)->Window == hwnd) {
        ReplyLocked(**it, 0, false);
        it = sent.erase(it);
      } else {
        ++it;
      }
    }
    auto& posted = queue->Posted;
    posted.erase(std::remove_if(posted.begin(), posted.end(),
                                [hwnd](const TMsg& m) { return m.hwnd == hwnd; }),
                 posted.end());
    auto& cooked = queue->CookedInput;
    cooked.erase(std::remove_if(cooked.begin(), cooked.end(),
                                [hwnd](const TMsg& m) { return m.hwnd == hwnd; }),
                 cooked.end());
  }
}

// Removes a window and its children without any message: for threads that
// end while they still own windows.
void DiscardLocked(TWindow* window)
{
  // Discards the subtree bottom-up. Each call removes that child from Children through
  // UnlinkLocked, so taking front() again always ends.
  while (!window->Children.empty())
    DiscardLocked(window->Children.front());
  TState& state = State();
  if (window->IsTopLevel() && state.Display)
    state.Display->DestroyNativeWindow(window->Handle);
  UnlinkLocked(window);
  // Erasing the map entry frees the TWindow; the pointer must not be used after this.
  state.Windows.erase(reinterpret_cast<uintptr_t>(window->Handle));
}

// Runs at thread exit with the lock held. Senders still waiting on this thread get a failed reply.
// Every top-level window of the thread is discarded with its children, and the queue leaves the
// Queues map.
TQueueReaper::~TQueueReaper()
{
  if (!Queue)
    return;
  TState& state = State();
  std::lock_guard<std::mutex> lock(state.Lock);
  Queue->Alive = false;
  for (auto& sent : Queue->Sent)
    ReplyLocked(*sent, 0, false);
  Queue->Sent.clear();
  // A copy is made because DiscardLocked removes entries from TopLevels while the loop would still
  // walk it.
  std::vector<TWindow*> owned;
  for (TWindow* top : state.TopLevels)
    if (top->Queue == Queue)
      owned.push_back(top);
  for (TWindow* top : owned)
    DiscardLocked(top);
  state.Queues.erase(Queue->ThreadId);
}

}  // namespace

// Ids are this module's own: given lazily, one per thread, in increasing order.
DWORD CurrentThreadId()
{
  if (GThreadId == 0)
    GThreadId = GNextThreadId.fetch_add(1);
  return GThreadId;
}

// On first use on a thread, this makes the queue, registers it under the thread id, and parks it
// in the thread_local reaper. The queue then lives until the thread ends. The caller holds the
// lock, because Queues is changed.
std::shared_ptr<TThreadQueue> CurrentQueueLocked()
{
  if (!GReaper.Queue) {
    auto queue = std::make_shared<TThreadQueue>();
    queue->ThreadId = CurrentThreadId();
    State().Queues[queue->ThreadId] = queue;
    GReaper.Queue = queue;
  }
  return GReaper.Queue;
}

TWindow* RootLocked(TWindow* window)
{
  // A null pointer gives null, and a top-level window returns itself.
  while (window && window->Parent)
    window = window->Parent;
  return window;
}

TPoint OriginInRootLocked(const TWindow* window)
{
  TPoint origin;
  // At each level this adds the window's Bounds and its parent's client offset. Example: a child
  // at (5,5) in a parent whose client starts at (2,20), with that parent at (10,10) in a root
  // whose client starts at (4,24), gives (5+2+10+4, 5+20+10+24) = (21,59). The root itself is
  // (0,0).
  while (window->Parent) {
    origin.X += window->Bounds.Left + window->Parent->Client.Left;
    origin.Y += window->Bounds.Top + window->Parent->Client.Top;
    window = window->Parent;
  }
  return origin;
}

TPoint ScreenOriginLocked(const TWindow* window)
{
  TPoint origin = OriginInRootLocked(window);
  while (window->Parent)
    window = window->Parent;
  // The root's Bounds are screen coordinates, so adding them gives the screen origin.
  return {origin.X + window->Bounds.Left, origin.Y + window->Bounds.Top};
}

bool IsVisibleLocked(const TWindow* window)
{
  // The walk stops after the top-level window; any window without WS_VISIBLE on the way gives
  // false.
  for (; window; window = window->Parent)
    if (!window->IsVisibleSelf())
      return false;
  return true;
}

bool IsDescendantLocked(const TWindow* ancestor, const TWindow* window)
{
  // A window counts as its own descendant, and a null window gives false.
  for (; window; window = window->Parent)
    if (window == ancestor)
      return true;
  return false;
}

TRegion ShapeLocked(const TWindow* window)
{
  // The window rect is cut by the region when there is one, so a region reaching beyond the window
  // is clipped.
  TRegion shape(window->WindowRectLocal());
  if (window->Shape)
    shape = shape.Intersect(*window->Shape);
  return shape;
}

namespace {

// The deepest visible child of `window` under a point given in `window`'s
// window coordinates; disabled children give the point to their parent.
TWindow* DeepestLocked(TWindow* window, TPoint local, const std::vector<HWND>& skip)
{
  // A point outside the client area, for example on the frame, belongs to the window itself.
  if (!window->Client.Contains(local))
    return window;
  TPoint inClient{local.X - window->Client.Left, local.Y - window->Client.Top};
  // Children are searched topmost first, so the first visible child hit, that is not skipped and
  // whose shape contains the point, wins. A disabled one stops the search at its parent.
  for (TWindow* child : window->Children) {
    if (!child->IsVisibleSelf() || !child->Bounds.Contains(inClient))
      continue;
    if (std::find(skip.begin(), skip.end(), child->Handle) != skip.end())
      continue;
    TPoint childLocal{inClient.X - child->Bounds.Left, inClient.Y - child->Bounds.Top};
    if (child->Shape && !child->Shape->Contains(childLocal))
      continue;
    if (!child->IsEnabledSelf())
      return window;
    return DeepestLocked(child, childLocal, skip);
  }
  return window;
}

}  // namespace

TWindow* WindowAtLocked(TPoint screenPoint, const std::vector<HWND>& skip)
{
  // Top-level windows are searched in z-order. Hidden and minimized windows, misses outside the
  // bounds or the shape, and skipped windows let the search go on to the next one.
  for (TWindow* top : State().TopLevels) {
    if (!top->IsVisibleSelf() || (top->Style & WS_MINIMIZE) || !top->Bounds.Contains(screenPoint))
      continue;
    TPoint local{screenPoint.X - top->Bounds.Left, screenPoint.Y - top->Bounds.Top};
    if (top->Shape && !top->Shape->Contains(local))
      continue;
    if (std::find(skip.begin(), skip.end(), top->Handle) != skip.end())
      continue;
    return DeepestLocked(top, local, skip);
  }
  return nullptr;
}

// The procedure is copied under the lock and called without it, so it can call back into the
// window system. An unknown handle gives 0, and an empty procedure means DefWindowProc.
LRESULT CallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  TWndProc proc;
  {
    std::lock_guard<std::mutex> lock(State().Lock);
    TWindow* window = FindLocked(hwnd);
    if (!window)
      return 0;
    proc = window->Proc;
  }
  if (!proc)
    return DefWindowProc(hwnd, message, wParam, lParam);
  return proc(hwnd, message, wParam, lParam);
}

}  // namespace wm

using namespace wm;

DWORD GetCurrentThreadId() { return CurrentThreadId(); }

// The process clock is set after the lock is released. It goes back to none when the display is
// removed.
void SetDisplay(TDisplay* display)
{
  {
    std::lock_guard<std::mutex> lock(State().Lock);
    State().Display = display;
  }
  SetProcessClock(display ? &display->Clock() : nullptr);
}

TDisplay* GetDisplay()
{
  std::lock_guard<std::mutex> lock(State().Lock);
  return State().Display;
}

void WakeAllThreads()
{
  std::lock_guard<std::mutex> lock(State().Lock);
  for (auto& [id, queue] : State().Queues)
    Notify(*queue);
}

// An empty name, or a name already registered, fails; an existing class is never replaced. The
// stored copy is shared by every window made from it.
bool RegisterClass(const TWndClass& windowClass)
{
  if (windowClass.Name.empty())
    return false;
  std::lock_guard<std::mutex> lock(State().Lock);
  auto& classes = State().Classes;
  if (classes.count(windowClass.Name))
    return false;
  classes[windowClass.Name] = std::make_shared<const TWndClass>(windowClass);
  return true;
}

bool IsClassRegistered(const std::string& name)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  return State().Classes.count(name) != 0;
}

// First, under the lock, builds and links the window. This fails for an unknown class, an unknown
// parent handle, or WS_CHILD without a parent. Then it sends WM_NCCREATE, WM_NCCALCSIZE,
// WM_CREATE, WM_SIZE, WM_MOVE and WM_PARENTNOTIFY in that order. Last, ShowWindow runs if
// WS_VISIBLE was requested. A refusal from WM_NCCREATE or WM_CREATE destroys the window and
// returns null.
HWND CreateWindowEx(DWORD exStyle, const std::string& className, const std::string& text,
                    DWORD style, int x, int y, int width, int height, HWND parent,
                    void* createParams)
{
  TState& state = State();
  HWND hwnd;
  {
    std::lock_guard<std::mutex> lock(state.Lock);
    auto cls = state.Classes.find(className);
    if (cls == state.Classes.end())
      return nullptr;
    TWindow* parentWindow = nullptr;
    if (parent) {
      parentWindow = FindLocked(parent);
      if (!parentWindow)
        return nullptr;
    }
    if ((style & WS_CHILD) && !parentWindow)
      return nullptr;
    auto window = std::make_unique<TWindow>();
    hwnd = HandleOf(state.NextHandle++);
    window->Handle = hwnd;
    window->Queue = CurrentQueueLocked();
    window->Class = cls->second;
    window->Proc = cls->second->WndProc;
    window->Text = text;
    // Visibility comes with ShowWindow below, so WM_SHOWWINDOW is sent.
    window->Style = style & ~WS_VISIBLE & ~(WS_MINIMIZE | WS_MAXIMIZE);
    window->ExStyle = exStyle;
    window->Bounds = Bounds(x, y, std::max(0, width), std::max(0, height));
    window->NormalBounds = window->Bounds;
    window->Client = window->WindowRectLocal();
    TWindow* raw = window.get();
    if (style & WS_CHILD) {
      raw->Parent = parentWindow;
      // A new child goes to the top of its siblings.
      parentWindow->Children.insert(parentWindow->Children.begin(), raw);
    } else {
      // Naming a child as the parent makes that child's top-level window the owner.
      raw->Owner = parentWindow ? RootLocked(parentWindow) : nullptr;
      auto& tops = state.TopLevels;
      auto at = tops.begin();
      // The insert point is the same as in BringToTopLocked: topmost windows go first, others go
      // to the top of the non-topmost band.
      if (!(exStyle & WS_EX_TOPMOST))
        at = std::find_if(tops.begin(), tops.end(),
                          [](TWindow* t) { return !(t->ExStyle & WS_EX_TOPMOST); });
      tops.insert(at, raw);
      // Only top-level windows get a back-buffer, sized to the clamped size.
      raw->BackBuffer = std::make_unique<TBitmap>(std::max(0, width), std::max(0, height));
      if (state.Display) {
        TNativeWindowInfo info;
        info.Bounds = raw->Bounds;
        info.Title = text;
        // Decorated requires all the bits of WS_CAPTION, not just some of them.
        info.Decorated = (style & WS_CAPTION) == WS_CAPTION;
        info.Popup = (style & WS_POPUP) && (exStyle & WS_EX_NOACTIVATE);
        info.TopMost = (exStyle & WS_EX_TOPMOST) != 0;
        info.ToolWindow = (exStyle & WS_EX_TOOLWINDOW) != 0;
        state.Display->CreateNativeWindow(hwnd, info);
      }
    }
    state.Windows[reinterpret_cast<uintptr_t>(hwnd)] = std::move(window);
  }

  CREATESTRUCT create;
  create.lpCreateParams = createParams;
  create.hwndParent = parent;
  create.x = x;
  create.y = y;
  create.cx = width;
  create.cy = height;
  create.style = style;
  create.dwExStyle = exStyle;
  create.lpszName = text.c_str();
  create.lpszClass = className.c_str();
  // A zero result from WM_NCCREATE cancels creation.
  if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // The frame: ask for the client rect of the initial bounds.
  TRect initial = Bounds(x, y, std::max(0, width), std::max(0, height));
  // With wParam 0, lParam is one rect in Bounds coordinates. The answer is made window-relative
  // and cut to the window. Example: initial (10,10,110,60) with an answer of (12,30,108,58) gives
  // the client (2,20,98,48). An empty answer leaves the whole window as client.
  TRect proposed = initial;
  SendMessage(hwnd, WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&proposed));
  {
    std::lock_guard<std::mutex> lock(state.Lock);
    TWindow* window = FindLocked(hwnd);
    // A handler may have destroyed the window.
    if (!window)
      return nullptr;
    TRect client = IntersectRect(proposed.Offset(-initial.Left, -initial.Top), window->WindowRectLocal());
    if (!client.IsEmpty())
      window->Client = client;
  }
  // A WM_CREATE result of -1 cancels creation.
  if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!IsWindow(hwnd))
    return nullptr;
  TRect client = GetClientRect(hwnd);
  TRect inWindow = GetClientRectInWindow(hwnd);
  SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
  // WM_MOVE carries the client origin in Bounds coordinates. In the example above that is (10+2,
  // 10+20) = (12,30).
  SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(x + inWindow.Left, y + inWindow.Top));
  if (style & WS_CHILD) {
    HWND parentHandle = parent;
    // The ex-style is read again because handlers may have changed it.
    DWORD exStyleNow = GetWindowExStyle(hwnd);
    if (!(exStyleNow & WS_EX_NOPARENTNOTIFY))
      SendMessage(parentHandle, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, 0), reinterpret_cast<LPARAM>(hwnd));
  }
  // The minimize and maximize bits were stripped at creation. The requested state is applied here
  // by picking the matching show command.
  if (style & WS_VISIBLE) {
    int command = (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                  : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                          : SW_SHOW;
    ShowWindow(hwnd, command);
  }
  // Handlers run by ShowWindow may have destroyed the window.
  return IsWindow(hwnd) ? hwnd : nullptr;
}

namespace {

void SendDestroyTree(HWND hwnd)
{
  // WM_DESTROY goes top-down. The child list is read after the parent's handler, so children made
  // or destroyed there are taken into account.
  SendMessage(hwnd, WM_DESTROY);
  for (HWND child : GetChildren(hwnd))
    SendDestroyTree(child);
}

void SendNcDestroyTree(HWND hwnd)
{
  // WM_NCDESTROY goes bottom-up, so each window gets it after all its children.
  for (HWND child : GetChildren(hwnd))
    SendNcDestroyTree(child);
  SendMessage(hwnd, WM_NCDESTROY);
}

}  // namespace

// Only the window's own thread may destroy it, and only once. Owned windows are destroyed first,
// then the parent is notified. A visible window is hidden through SetWindowPos. Capture and focus
// in the tree are cleared without messages. WM_DESTROY and WM_NCDESTROY go to the whole tree, and
// the tree is then discarded. Returns true even if the window vanished during the handlers.
bool DestroyWindow(HWND hwnd)
{
  TState& state = State();
  std::vector<HWND> owned;
  bool wasVisible;
  bool wasActive;
  HWND parent = nullptr;
  {
    std::lock_guard<std::mutex> lock(state.Lock);
    TWindow* window = FindLocked(hwnd);
    if (!window || window->Destroying || window->Queue != CurrentQueueLocked())
      return false;
    window->Destroying = true;  // a second DestroyWindow from a handler is refused
    for (auto& [number, other] : state.Windows)
      if (other->Owner == window)
        owned.push_back(other->Handle);
    wasVisible = window->IsVisibleSelf();
    wasActive = state.Active == hwnd;
    if (window->Parent && !(window->ExStyle & WS_EX_NOPARENTNOTIFY))
      parent = window->Parent->Handle;
  }
  // Owned windows go first, as they belong to this one.
  for (HWND other : owned)
    DestroyWindow(other);
  // The parent is notified unless this window has WS_EX_NOPARENTNOTIFY.
  if (parent)
    SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, 0), reinterpret_cast<LPARAM>(hwnd));
  // Hiding through SetWindowPos also moves activation, focus and capture and repaints the parent.
  // A window that is active while hidden is handed on directly.
  if (wasVisible)
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  else if (wasActive)
    ActivateNextWindow(hwnd);
  {
    std::lock_guard<std::mutex> lock(state.Lock);
    TWindow* window = FindLocked(hwnd);
    if (!window)
      return true;
    // FindLocked gives null for a stale handle, and IsDescendantLocked then returns false.
    if (state.Capture && IsDescendantLocked(window, FindLocked(state.Capture))) {
      // WM_CAPTURECHANGED is not worth sending to a window that is going away.
      state.Capture = nullptr;
      if (state.Display)
        state.Display->SetPointerGrab(false);
    }
    if (state.Focus && IsDescendantLocked(window, FindLocked(state.Focus)))
      state.Focus = nullptr;
  }
  SendDestroyTree(hwnd);
  SendNcDestroyTree(hwnd);
  std::lock_guard<std::mutex> lock(state.Lock);
  TWindow* window = FindLocked(hwnd);
  if (!window)
    return true;
  // This also discards any children still linked to the window.
  DiscardLocked(window);
  return true;
}

bool IsWindow(HWND hwnd)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  return FindLocked(hwnd) != nullptr;
}

bool IsChild(HWND parent, HWND hwnd)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* ancestor = FindLocked(parent);
  TWindow* window = FindLocked(hwnd);
  // A window is not its own child; any deeper level counts.
  return ancestor && window && window != ancestor && IsDescendantLocked(ancestor, window);
}

HWND GetParent(HWND hwnd)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* window = FindLocked(hwnd);
  if (!window)
    return nullptr;
  // A child reports its parent, and a top-level window its owner.
  if (window->Parent)
    return window->Parent->Handle;
  return window->Owner ? window->Owner->Handle : nullptr;
}

HWND GetOwner(HWND hwnd)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* window = FindLocked(hwnd);
  return window && window->Owner ? window->Owner->Handle : nullptr;
}

HWND GetAncestorRoot(HWND hwnd)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  // An unknown handle gives null, because RootLocked passes null through.
  TWindow* window = RootLocked(FindLocked(hwnd));
  return window ? window->Handle : nullptr;
}

std::vector<HWND> GetChildren(HWND hwnd)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  std::vector<HWND> result;
  // Handles are copied in z-order, topmost first, so callers can walk them without the lock.
  if (TWindow* window = FindLocked(hwnd))
    for (TWindow* child : window->Children)
      result.push_back(child->Handle);
  return result;
}

HWND SetParent(HWND hwnd, HWND newParent)
{
  HWND old;
  {
    std::lock_guard<std::mutex> lock(State().Lock);
    TWindow* window = FindLocked(hwnd);
    TWindow* parent = FindLocked(newParent);
    // Only a child can be moved, to another window in the same top-level tree. The new parent must
    // not be the window itself or one of its descendants; both cases make IsDescendantLocked true.
    if (!window || !window->Parent || !parent || IsDescendantLocked(window, parent) ||
        RootLocked(parent) != RootLocked(window))
      return nullptr;  // top-level windows keep their back-buffer; children stay in their tree
    old = window->Parent->Handle;
    TRect oldArea = window->Bounds.Offset(window->Parent->Client.Left, window->Parent->Client.Top);
    // The area under the old place is repainted before the link changes, while Bounds still refer
    // to the old parent.
    InvalidateUnderLocked(window->Parent, oldArea);
    auto& siblings = window->Parent->Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    // Bounds are kept as numbers, so the window now sits at the same offset inside the new
    // parent's client area. It goes to the top of its new siblings.
    window->Parent = parent;
    parent->Children.insert(parent->Children.begin(), window);
    InvalidateTreeLocked(window, ShapeLocked(window), true, true);
  }
  return old;
}

std::string GetClassName(HWND hwnd)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* window = FindLocked(hwnd);
  return window ? window->Class->Name : std::string();
}

std::string GetWindowText(HWND hwnd)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* window = FindLocked(hwnd);
  return window ? window->Text : std::string();
}

bool SetWindowText(HWND hwnd, const std::string& text)
{
  // The text goes through WM_SETTEXT, so the window procedure decides whether it is stored. A
  // nonzero result means success.
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())) != 0;
}

void SetWindowIcon(HWND hwnd, const TBitmap& image, const std::vector<bool>& transparent)
{
  TDisplay* display = nullptr;
  {
    std::lock_guard<std::mutex> lock(State().Lock);
    TWindow* window = FindLocked(hwnd);
    if (window == nullptr || !window->IsTopLevel())
      return;
    // The display pointer is taken under the lock, and the call is made after releasing it.
    display = State().Display;
  }
  if (display != nullptr)
    display->SetNativeIcon(hwnd, image, transparent);
}

DWORD GetWindowStyle(HWND hwnd)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* window = FindLocked(hwnd);
  return window ? window->Style : 0;
}

DWORD GetWindowExStyle(HWND hwnd)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* window = FindLocked(hwnd);
  return window ? window->ExStyle : 0;
}

void SetWindowStyle(HWND hwnd, DWORD style)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  if (TWindow* window = FindLocked(hwnd)) {
    // Visibility, enabling and the child bit change only through their own calls.
    const DWORD kept = WS_VISIBLE | WS_DISABLED | WS_CHILD | WS_MINIMIZE | WS_MAXIMIZE;
    // Example: a window with WS_VISIBLE that is given a style without it stays visible, and
    // setting WS_MAXIMIZE here has no effect.
    window->Style = (window->Style & kept) | (style & ~kept);
  }
}

void SetWindowExStyle(HWND hwnd, DWORD exStyle)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* window = FindLocked(hwnd);
  if (!window)
    return;
  const bool wasLayered = (window->ExStyle & WS_EX_LAYERED) != 0;
  const DWORD oldExStyle = window->ExStyle;
  // The whole ex-style is replaced; the display hears only about stay-on-top and tool-window
  // changes.
  window->ExStyle = exStyle;
  NativeAttributesChangedLocked(window, oldExStyle);
  // A window that stops being layered is fully opaque again, on the screen too.
  if (wasLayered && !(exStyle & WS_EX_LAYERED) && window->IsTopLevel() && window->Alpha != 255) {
    window->Alpha = 255;
    if (State().Display)
      State().Display->SetNativeAlpha(hwnd, 255);
  }
}

intptr_t GetWindowUserData(HWND hwnd)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* window = FindLocked(hwnd);
  return window ? window->UserData : 0;
}

void SetWindowUserData(HWND hwnd, intptr_t data)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  if (TWindow* window = FindLocked(hwnd))
    window->UserData = data;
}

DWORD GetWindowThreadId(HWND hwnd)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* window = FindLocked(hwnd);
  // Returns this module's thread id, not the system's.
  return window ? window->Queue->ThreadId : 0;
}

TWndProc GetWindowProc(HWND hwnd)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* window = FindLocked(hwnd);
  if (!window)
    return {};
  // An empty procedure is reported as DefWindowProc; an unknown handle gives an empty one.
  if (!window->Proc)
    return DefWindowProc;
  return window->Proc;
}

TWndProc SetWindowProc(HWND hwnd, TWndProc proc)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* window = FindLocked(hwnd);
  if (!window)
    return {};
  // The previous procedure is returned the same way. Setting an empty one makes CallProc fall back
  // to DefWindowProc.
  TWndProc previous = window->Proc ? window->Proc : TWndProc(DefWindowProc);
  window->Proc = std::move(proc);
  return previous;
}

LRESULT CallWindowProc(const TWndProc& proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (!proc)
    return DefWindowProc(hwnd, message, wParam, lParam);
  return proc(hwnd, message, wParam, lParam);
}

std::vector<HWND> EnumTopLevelWindows()
{
  std::lock_guard<std::mutex> lock(State().Lock);
  std::vector<HWND> result;
  // Handles come in z-order, topmost first.
  for (TWindow* top : State().TopLevels)
    result.push_back(top->Handle);
  return result;
}

HWND FindMainWindow()
{
  std::lock_guard<std::mutex> lock(State().Lock);
  // Returns the first visible, unowned top-level window in z-order. A tool window is skipped
  // unless it also has WS_EX_APPWINDOW.
  for (TWindow* top : State().TopLevels) {
    if (!top->IsVisibleSelf() || top->Owner)
      continue;
    if ((top->ExStyle & WS_EX_TOOLWINDOW) && !(top->ExStyle & WS_EX_APPWINDOW))
      continue;
    return top->Handle;
  }
  return nullptr;
}

HWND FindWindow(const std::string& className, const std::string& text)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  for (TWindow* top : State().TopLevels)
    if ((className.empty() || top->Class->Name == className) && (text.empty() || top->Text == text))
      return top->Handle;
  return nullptr;
}

HWND WindowFromPoint(TPoint screenPoint)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* window = WindowAtLocked(screenPoint, {});
  return window ? window->Handle : nullptr;
}

HWND ChildWindowFromPoint(HWND parent, TPoint clientPoint)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* window = FindLocked(parent);
  if (!window)
    return nullptr;
  // Only direct children are tested, topmost first, with the point in the parent's client
  // coordinates. Unlike WindowFromPoint, disabled children are returned too.
  for (TWindow* child : window->Children) {
    if (!child->IsVisibleSelf() || !child->Bounds.Contains(clientPoint))
      continue;
    TPoint local{clientPoint.X - child->Bounds.Left, clientPoint.Y - child->Bounds.Top};
    if (child->Shape && !child->Shape->Contains(local))
      continue;
    return child->Handle;
  }
  // With no child hit, the parent is returned if the point lies in its client rect, otherwise
  // null. Example: a 200x100 client with the point (250,10) gives null.
  return window->Client.Offset(-window->Client.Left, -window->Client.Top).Contains(clientPoint)
             ? parent
             : nullptr;
}
