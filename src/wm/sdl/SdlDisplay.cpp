#include "wm/sdl/SdlDisplay.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <ctime>

#include "base/Clock.h"
#include "base/Exception.h"
#include "base/StrUtils.h"
#include "wm/Input.h"
#include "wm/sdl/SdlKeys.h"
#include "wm/sdl/SdlPointer.h"

namespace {

// SDL wakes its event wait from other threads by sending an event to one of
// our windows over a second connection, and other threads post to windows
// too. When that window is destroyed in the meantime (a dialog closing, a
// window recreated for its frame), the server answers BadWindow, and Xlib's
// default handler would end the program. That error is harmless: say so and
// go on. Every other error keeps Xlib's handling.
XErrorHandler previousErrorHandler = nullptr;

int IgnoreVanishedWindows(Display* display, XErrorEvent* error)
{
  if (error->error_code == BadWindow) {
    std::fprintf(stderr, "X error ignored: a request (%d) named window 0x%lx, which has gone\n",
                 static_cast<int>(error->request_code), error->resourceid);
    return 0;
  }
  return previousErrorHandler != nullptr ? previousErrorHandler(display, error) : 0;
}

SDL_SystemCursor SystemCursorFor(int cursorId)
{
  switch (cursorId) {
  case IDC_IBEAM: return SDL_SYSTEM_CURSOR_IBEAM;
  case IDC_WAIT: return SDL_SYSTEM_CURSOR_WAIT;
  case IDC_CROSS: return SDL_SYSTEM_CURSOR_CROSSHAIR;
  case IDC_SIZENWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
  case IDC_SIZENESW: return SDL_SYSTEM_CURSOR_SIZENESW;
  case IDC_SIZEWE: return SDL_SYSTEM_CURSOR_SIZEWE;
  case IDC_SIZENS: return SDL_SYSTEM_CURSOR_SIZENS;
  case IDC_SIZEALL: return SDL_SYSTEM_CURSOR_SIZEALL;
  case IDC_NO: return SDL_SYSTEM_CURSOR_NO;
  case IDC_HAND: return SDL_SYSTEM_CURSOR_HAND;
  default: return SDL_SYSTEM_CURSOR_ARROW;
  }
}

TRect FromSdl(const SDL_Rect& r) { return Bounds(r.x, r.y, r.w, r.h); }

// The X connection and window of an SDL window; false when it is not on X11.
bool X11Of(SDL_Window* window, Display*& display, Window& xwindow)
{
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  display = info.info.x11.display;
  xwindow = info.info.x11.window;
  return true;
}

// Where the X server has the window now. SDL's own idea comes from the
// configure events it has read, which trail behind a quick run of moves:
// the echo of an earlier move would take the window back there.
bool ServerBounds(SDL_Window* window, TRect& bounds)
{
  Display* display = nullptr;
  Window xwindow = 0;
  if (!X11Of(window, display, xwindow))
    return false;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, xwindow, &attributes))
    return false;
  int x = 0, y = 0;
  Window child = 0;
  if (!XTranslateCoordinates(display, xwindow, attributes.root, 0, 0, &x, &y, &child))
    return false;
  bounds = Bounds(x, y, attributes.width, attributes.height);
  return true;
}

}  // namespace

TSdlDisplay::TSdlDisplay()
{
  std::promise<std::string> started;
  std::future<std::string> result = started.get_future();
  FThread = std::thread([this, &started] { Run(started); });
  std::string error = result.get();
  if (!error.empty()) {
    FThread.join();
    throw EOSError("Cannot open the display: " + error);
  }
}

TSdlDisplay::~TSdlDisplay()
{
  {
    std::lock_guard<std::mutex> lock(FLock);
    FStop = true;
  }
  Post([] {});
  if (FThread.joinable())
    FThread.join();
}

TClock& TSdlDisplay::Clock() { return SystemClock(); }

void TSdlDisplay::Run(std::promise<std::string>& started)
{
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  // SIGINT and SIGTERM end the program as usual instead of becoming SDL events.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // The pointer is read from the X events and grabbed by TSdlPointer; SDL's
  // own grab during a press would fight with it.
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  // Our pixels are ready-made: the window surface is filled in software and
  // shown through the X server's shared memory. The accelerated road would
  // load a whole OpenGL stack (a software one under Xvfb) for nothing.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    started.set_value(SDL_GetError());
    return;
  }
  previousErrorHandler = XSetErrorHandler(IgnoreVanishedWindows);
  FWakeEvent = SDL_RegisterEvents(1);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  // Pointer input is taken from the X events as SDL reads them (see
  // TSdlPointer); SDL's own mouse events and the raw events are dropped.
  // The filter runs on whichever thread pushes an event: only the display
  // thread pushes the ones it reads.
  SDL_SetEventFilter(
      [](void* self, SDL_Event* event) -> int {
        switch (event->type) {
        case SDL_SYSWMEVENT:
          if (event->syswm.msg != nullptr && event->syswm.msg->subsystem == SDL_SYSWM_X11) {
            auto* display = static_cast<TSdlDisplay*>(self);
            const XEvent& x11 = event->syswm.msg->msg.x11.event;
            if (!display->FTrayIcons.Translate(x11))
              display->FPointer.Translate(x11);
          }
          return 0;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
          return 0;
        default:
          return 1;
        }
      },
      this);
  ReadMonitors();
  SDL_StartTextInput();
  started.set_value(std::string());

  for (;;) {
    SDL_Event event;
    // Short rounds while a button is held: the pointer is polled then.
    if (SDL_WaitEventTimeout(&event, FPointer.ButtonsHeld() ? 10 : 50)) {
      do {
        FPointer.Deliver();
        if (event.type != FWakeEvent)
          HandleEvent(&event);
      } while (SDL_PollEvent(&event));
    }
    FPointer.Deliver();
    FTrayIcons.Deliver();
    // Focus moves between our own windows in pairs of events; the program
    // lost it only when none of its windows holds it afterwards. SDL forgets
    // the focus of a window it hides even when the server moved it to
    // another of ours, so the server is asked before the loss counts (only
    // then: it is a round trip).
    const bool focused = SDL_GetKeyboardFocus() != nullptr || (FHadFocus && ServerFocusIsOurs());
    if (focused != FHadFocus) {
      FHadFocus = focused;
      WmInput::ApplicationFocus(focused);
    }
    std::deque<std::function<void()>> commands;
    bool stop;
    {
      std::lock_guard<std::mutex> lock(FLock);
      commands.swap(FCommands);
      stop = FStop;
    }
    for (auto& command : commands)
      command();
    PlaceMappedWindows();
    UpdatePointerGrab();
    if (stop)
      break;
  }

  KeepClipboard();
  FTrayIcons.HideAll();
  for (auto& [hwnd, native] : FWindows)
    if (native.Window)
      SDL_DestroyWindow(native.Window);
  FWindows.clear();
  for (auto& [id, cursor] : FCursors)
    SDL_FreeCursor(static_cast<SDL_Cursor*>(cursor));
  SDL_Quit();
}

void TSdlDisplay::PlaceMappedWindows()
{
  // A move made while a window was unmapped does not always survive mapping
  // (override-redirect popups come up where they were created) while SDL
  // believes it did; once the map has gone through, tell X directly.
  std::lock_guard<std::mutex> lock(FLock);
  for (auto& [hwnd, native] : FWindows) {
    if (!native.PlaceAfterMap || !native.Window)
      continue;
    native.PlaceAfterMap = false;
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (SDL_GetWindowWMInfo(native.Window, &wm) && wm.subsystem == SDL_SYSWM_X11) {
      XMoveWindow(wm.info.x11.display, wm.info.x11.window, native.Info.Bounds.Left, native.Info.Bounds.Top);
      XFlush(wm.info.x11.display);
    }
  }
}

void TSdlDisplay::Post(std::function<void()> command)
{
  {
    std::lock_guard<std::mutex> lock(FLock);
    FCommands.push_back(std::move(command));
  }
  SDL_Event wake{};
  wake.type = FWakeEvent;
  SDL_PushEvent(&wake);
}

void TSdlDisplay::Call(const std::function<void()>& command)
{
  if (std::this_thread::get_id() == FThread.get_id()) {
    command();
    return;
  }
  std::promise<void> done;
  Post([&] {
    command();
    done.set_value();
  });
  done.get_future().wait();
}

void TSdlDisplay::ReadMonitors()
{
  std::vector<TMonitor> monitors;
  int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect bounds, usable;
    if (SDL_GetDisplayBounds(i, &bounds) != 0)
      continue;
    if (SDL_GetDisplayUsableBounds(i, &usable) != 0)
      usable = bounds;
    monitors.push_back({FromSdl(bounds), FromSdl(usable)});
  }
  std::lock_guard<std::mutex> lock(FLock);
  FMonitors = monitors;
}

std::vector<TMonitor> TSdlDisplay::Monitors()
{
  std::lock_guard<std::mutex> lock(FLock);
  return FMonitors;
}

HWND TSdlDisplay::FindHandle(uint32_t windowId)
{
  SDL_Window* window = SDL_GetWindowFromID(windowId);
  for (auto& [hwnd, native] : FWindows)
    if (native.Window == window)
      return hwnd;
  return nullptr;
}

void TSdlDisplay::HandleEvent(const void* data)
{
  const SDL_Event& event = *static_cast<const SDL_Event*>(data);
  switch (event.type) {
  case SDL_KEYDOWN:
  case SDL_KEYUP:
    if (int vk = VirtualKeyFromSdl(event.key.keysym.sym))
      WmInput::Key(vk, event.type == SDL_KEYDOWN);
    break;
  case SDL_TEXTINPUT:
    WmInput::Text(Utf8ToCp1252(event.text.text));
    break;
  case SDL_DISPLAYEVENT:
    ReadMonitors();
    break;
  case SDL_WINDOWEVENT: {
    HWND hwnd = nullptr;
    TRect moved;
    bool boundsChanged = false;
    {
      std::lock_guard<std::mutex> lock(FLock);
      hwnd = FindHandle(event.window.windowID);
      if (!hwnd)
        break;
      TNative& native = FWindows[hwnd];
      if (event.window.event == SDL_WINDOWEVENT_MOVED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        // Only where the server has the window counts; every request of
        // ours has reached it before this (one connection, in order).
        if (ServerBounds(native.Window, moved)) {
          boundsChanged = moved != native.Info.Bounds;
          native.Info.Bounds = moved;
        }
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        native.Pending = TRegion(TRect{0, 0, native.Pixels.Width(), native.Pixels.Height()});
        BlitLocked(hwnd);
      }
    }
    if (boundsChanged)
      WmInput::NativeBoundsChanged(hwnd, moved);
    if (event.window.event == SDL_WINDOWEVENT_CLOSE)
      WmInput::NativeCloseRequest(hwnd);
    else if (event.window.event == SDL_WINDOWEVENT_MINIMIZED)
      WmInput::NativeMinimized(hwnd);
    else if (event.window.event == SDL_WINDOWEVENT_RESTORED)
      WmInput::NativeRestored(hwnd);
    break;
  }
  default:
    break;
  }
}

void TSdlDisplay::CreateNativeWindow(HWND hwnd, const TNativeWindowInfo& info)
{
  {
    std::lock_guard<std::mutex> lock(FLock);
    FWindows[hwnd].Pixels.SetSize(info.Bounds.Width(), info.Bounds.Height());
  }
  Post([this, hwnd, info] {
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!info.Decorated)
      flags |= SDL_WINDOW_BORDERLESS;
    if (info.Popup)
      flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP;
    else if (info.ToolWindow)
      flags |= SDL_WINDOW_SKIP_TASKBAR;
    if (info.TopMost)
      flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    SDL_Window* window =
        SDL_CreateWindow(Cp1252ToUtf8(info.Title).c_str(), info.Bounds.Left, info.Bounds.Top,
                         std::max(1, info.Bounds.Width()), std::max(1, info.Bounds.Height()), flags);
    std::lock_guard<std::mutex> lock(FLock);
    TNative& native = FWindows[hwnd];
    native.Window = window;
    native.Info = info;
  });
}

void TSdlDisplay::DestroyNativeWindow(HWND hwnd)
{
  Post([this, hwnd] {
    SDL_Window* window = nullptr;
    {
      std::lock_guard<std::mutex> lock(FLock);
      auto it = FWindows.find(hwnd);
      if (it == FWindows.end())
        return;
      window = it->second.Window;
      FWindows.erase(it);
      Display* display = nullptr;
      Window xwindow = 0;
      if (X11Of(window, display, xwindow))
        FPointer.WindowGone(xwindow);
      if (FKeyboardWindow == window)
        FKeyboardWindow = nullptr;
    }
    FTrayIcons.Hide(hwnd);
    if (window)
      SDL_DestroyWindow(window);
  });
}

void TSdlDisplay::SetNativeBounds(HWND hwnd, const TRect& bounds)
{
  Post([this, hwnd, bounds] {
    std::lock_guard<std::mutex> lock(FLock);
    auto it = FWindows.find(hwnd);
    if (it == FWindows.end() || !it->second.Window)
      return;
    TNative& native = it->second;
    TRect old = native.Info.Bounds;
    // Our own request: SDL's echo of it is not news for the window system.
    native.Info.Bounds = bounds;
    if (old.TopLeft() != bounds.TopLeft())
      SDL_SetWindowPosition(native.Window, bounds.Left, bounds.Top);
    if (old.Width() != bounds.Width() || old.Height() != bounds.Height())
      SDL_SetWindowSize(native.Window, std::max(1, bounds.Width()), std::max(1, bounds.Height()));
  });
}

void TSdlDisplay::SetNativeTitle(HWND hwnd, const std::string& title)
{
  Post([this, hwnd, title] {
    std::lock_guard<std::mutex> lock(FLock);
    auto it = FWindows.find(hwnd);
    if (it != FWindows.end() && it->second.Window)
      SDL_SetWindowTitle(it->second.Window, Cp1252ToUtf8(title).c_str());
  });
}

namespace {

// The window being activated takes the keyboard itself. Without a window
// manager nothing else gives it to our windows, and the focus would follow
// the pointer: a pop-up hidden under it would take the focus away with it and
// the program would seem to lose its activation. Only a viewable window can
// take the focus.
void FocusNative(SDL_Window* window)
{
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return;
  Display* display = info.info.x11.display;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, info.info.x11.window, &attributes) || attributes.map_state != IsViewable)
    return;
  XSetInputFocus(display, info.info.x11.window, RevertToPointerRoot, CurrentTime);
  XFlush(display);
}

// Whether a window manager runs on the window's screen: a window manager
// is the client that redirects the structure requests of the root window.
bool HasWindowManager(SDL_Window* window)
{
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return true;  // not X11: the platform's own minimize
  Display* display = info.info.x11.display;
  XWindowAttributes root;
  if (!XGetWindowAttributes(display, DefaultRootWindow(display), &root))
    return false;
  return (root.all_event_masks & SubstructureRedirectMask) != 0;
}

// Adds or removes the task bar entry of a window: a request to the window
// manager while the window is mapped, the window's own state before that.
void SetSkipTaskbar(SDL_Window* window, bool skip)
{
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return;
  Display* display = info.info.x11.display;
  const Window xwindow = info.info.x11.window;
  const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
  const Atom skipTaskbar = XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False);
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, xwindow, &attributes) && attributes.map_state != IsUnmapped) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xwindow;
    event.xclient.message_type = state;
    event.xclient.format = 32;
    event.xclient.data.l[0] = skip ? 1 : 0;  // add or remove
    event.xclient.data.l[1] = static_cast<long>(skipTaskbar);
    event.xclient.data.l[3] = 1;  // a normal application
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
  } else {
    // The state list the window manager reads when the window is mapped.
    std::vector<Atom> atoms;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, xwindow, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr) {
      if (format == 32)
        for (unsigned long i = 0; i < count; ++i)
          if (reinterpret_cast<Atom*>(data)[i] != skipTaskbar)
            atoms.push_back(reinterpret_cast<Atom*>(data)[i]);
      XFree(data);
    }
    if (skip)
      atoms.push_back(skipTaskbar);
    XChangeProperty(display, xwindow, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
  }
  XFlush(display);
}

}  // namespace

bool TSdlDisplay::ServerFocusIsOurs()
{
  std::lock_guard<std::mutex> lock(FLock);
  Display* display = nullptr;
  std::vector<Window> ours;
  for (auto& [hwnd, native] : FWindows) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (native.Window && native.Shown && SDL_GetWindowWMInfo(native.Window, &info) &&
        info.subsystem == SDL_SYSWM_X11) {
      display = info.info.x11.display;
      ours.push_back(info.info.x11.window);
    }
  }
  if (display == nullptr)
    return false;
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  return std::find(ours.begin(), ours.end(), focus) != ours.end();
}

void TSdlDisplay::ShowNativeWindow(HWND hwnd, bool show, bool activate)
{
  Post([this, hwnd, show, activate] {
    std::lock_guard<std::mutex> lock(FLock);
    auto it = FWindows.find(hwnd);
    if (it == FWindows.end() || !it->second.Window)
      return;
    TNative& native = it->second;
    native.Shown = show;
    if (show) {
      if (SDL_GetWindowFlags(native.Window) & SDL_WINDOW_MINIMIZED)
        SDL_RestoreWindow(native.Window);
      SDL_ShowWindow(native.Window);
      native.PlaceAfterMap = true;
      ApplyShapeLocked(native);
      if (activate && !native.Info.Popup) {
        SDL_RaiseWindow(native.Window);
        FocusNative(native.Window);
        FKeyboardWindow = native.Window;
      }
      native.Pending = TRegion(TRect{0, 0, native.Pixels.Width(), native.Pixels.Height()});
      BlitLocked(hwnd);
    } else {
      SDL_HideWindow(native.Window);
      NoteWindowGoneLocked(native);
      // A pop-up may have been given the keyboard on its way; hidden, it
      // would leave the focus nowhere. The window activated last takes it back.
      if (native.Info.Popup && FKeyboardWindow != nullptr && FKeyboardWindow != native.Window)
        FocusNative(FKeyboardWindow);
    }
  });
}

void TSdlDisplay::MinimizeNativeWindow(HWND hwnd)
{
  Post([this, hwnd] {
    std::lock_guard<std::mutex> lock(FLock);
    auto it = FWindows.find(hwnd);
    if (it == FWindows.end() || !it->second.Window)
      return;
    TNative& native = it->second;
    native.Shown = false;
    // Only a window manager can iconify; without one there is no task bar
    // to come back from, and the window is hidden as before.
    if (HasWindowManager(native.Window))
      SDL_MinimizeWindow(native.Window);
    else
      SDL_HideWindow(native.Window);
    NoteWindowGoneLocked(native);
  });
}

bool TSdlDisplay::CanMinimizeToDesktop()
{
  bool can = true;
  Call([&] {
    std::lock_guard<std::mutex> lock(FLock);
    for (auto& [hwnd, native] : FWindows)
      if (native.Window) {
        can = HasWindowManager(native.Window);
        break;
      }
  });
  return can;
}

void TSdlDisplay::SetNativeAttributes(HWND hwnd, bool topMost, bool toolWindow)
{
  Post([this, hwnd, topMost, toolWindow] {
    std::lock_guard<std::mutex> lock(FLock);
    auto it = FWindows.find(hwnd);
    if (it == FWindows.end() || !it->second.Window)
      return;
    TNative& native = it->second;
    native.Info.TopMost = topMost;
    native.Info.ToolWindow = toolWindow;
    SDL_SetWindowAlwaysOnTop(native.Window, topMost ? SDL_TRUE : SDL_FALSE);
    SetSkipTaskbar(native.Window, toolWindow);
  });
}

void TSdlDisplay::RaiseNativeWindow(HWND hwnd)
{
  // Only the stacking order: SDL's raise also asks the window manager to
  // activate the window, which is the business of FocusNativeWindow.
  Post([this, hwnd] {
    std::lock_guard<std::mutex> lock(FLock);
    auto it = FWindows.find(hwnd);
    if (it == FWindows.end() || !it->second.Window || !it->second.Shown)
      return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(it->second.Window, &info) && info.subsystem == SDL_SYSWM_X11) {
      XRaiseWindow(info.info.x11.display, info.info.x11.window);
      XFlush(info.info.x11.display);
    }
  });
}

void TSdlDisplay::FocusNativeWindow(HWND hwnd)
{
  Post([this, hwnd] {
    std::lock_guard<std::mutex> lock(FLock);
    auto it = FWindows.find(hwnd);
    if (it != FWindows.end() && it->second.Window && it->second.Shown && !it->second.Info.Popup) {
      SDL_RaiseWindow(it->second.Window);
      FocusNative(it->second.Window);
      FKeyboardWindow = it->second.Window;
    }
  });
}

void TSdlDisplay::ApplyShapeLocked(TNative& native)
{
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!native.Window || !SDL_GetWindowWMInfo(native.Window, &info) || info.subsystem != SDL_SYSWM_X11)
    return;
  Display* display = info.info.x11.display;
  Window window = info.info.x11.window;
  int eventBase, errorBase;
  if (!XShapeQueryExtension(display, &eventBase, &errorBase))
    return;
  if (!native.Shape) {
    XShapeCombineMask(display, window, ShapeBounding, 0, 0, None, ShapeSet);
  } else {
    std::vector<XRectangle> rects;
    for (const TRect& r : native.Shape->Rects())
      rects.push_back({static_cast<short>(r.Left), static_cast<short>(r.Top),
                       static_cast<unsigned short>(r.Width()), static_cast<unsigned short>(r.Height())});
    // The region's rectangles are y-x banded, which X can take as they are.
    XShapeCombineRectangles(display, window, ShapeBounding, 0, 0, rects.data(),
                            static_cast<int>(rects.size()), ShapeSet, YXBanded);
  }
  XFlush(display);
}

void TSdlDisplay::SetNativeShape(HWND hwnd, const std::optional<TRegion>& shape)
{
  Post([this, hwnd, shape] {
    std::lock_guard<std::mutex> lock(FLock);
    auto it = FWindows.find(hwnd);
    if (it == FWindows.end())
      return;
    it->second.Shape = shape;
    ApplyShapeLocked(it->second);
  });
}

void TSdlDisplay::SetNativeAlpha(HWND hwnd, uint8_t alpha)
{
  Post([this, hwnd, alpha] {
    std::lock_guard<std::mutex> lock(FLock);
    auto it = FWindows.find(hwnd);
    if (it != FWindows.end() && it->second.Window)
      SDL_SetWindowOpacity(it->second.Window, alpha / 255.0f);
  });
}

void TSdlDisplay::SetNativeIcon(HWND hwnd, const TBitmap& image, const std::vector<bool>& transparent)
{
  // The desktop takes 32-bit ARGB; SDL hands it on as _NET_WM_ICON on X11.
  const int width = image.Width();
  const int height = image.Height();
  std::vector<uint32_t> argb;
  if (!image.Empty()) {
    argb.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
      const uint8_t* row = image.ScanLine(y);
      for (int x = 0; x < width; ++x) {
        const size_t index = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
        const bool clear = index < transparent.size() && transparent[index];
        argb[index] = (clear ? 0u : 0xFF000000u) | (uint32_t(row[x * 3 + 2]) << 16) |
                      (uint32_t(row[x * 3 + 1]) << 8) | uint32_t(row[x * 3]);
      }
    }
  }
  Post([this, hwnd, width, height, argb = std::move(argb)]() mutable {
    std::lock_guard<std::mutex> lock(FLock);
    auto it = FWindows.find(hwnd);
    if (it == FWindows.end() || !it->second.Window || argb.empty())
      return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), width, height, 32, width * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr)
      return;
    SDL_SetWindowIcon(it->second.Window, surface);
    SDL_FreeSurface(surface);
  });
}

bool TSdlDisplay::ShowTrayIcon(HWND hwnd, const TBitmap& image, const std::vector<bool>& transparent)
{
  bool shown = false;
  Call([&] {
    Display* display = nullptr;
    Window xwindow = 0;
    std::string title;
    {
      std::lock_guard<std::mutex> lock(FLock);
      auto it = FWindows.find(hwnd);
      if (it == FWindows.end() || !X11Of(it->second.Window, display, xwindow))
        return;
      title = it->second.Info.Title;
    }
    shown = FTrayIcons.Show(display, hwnd, title, image, transparent);
  });
  return shown;
}

void TSdlDisplay::HideTrayIcon(HWND hwnd)
{
  Post([this, hwnd] { FTrayIcons.Hide(hwnd); });
}

void TSdlDisplay::Present(HWND hwnd, const TBitmap& backBuffer, const TRegion& changed)
{
  {
    std::lock_guard<std::mutex> lock(FLock);
    auto it = FWindows.find(hwnd);
    if (it == FWindows.end())
      return;
    TNative& native = it->second;
    if (native.Pixels.Width() != backBuffer.Width() || native.Pixels.Height() != backBuffer.Height()) {
      native.Pixels.SetSize(backBuffer.Width(), backBuffer.Height());
      native.Pending = TRegion(native.Pixels.BoundsRect());
    }
    for (const TRect& r : changed.Rects())
      native.Pixels.CopyRect(r.Left, r.Top, backBuffer, r);
    native.Pending = native.Pending.Union(changed);
  }
  Post([this, hwnd] {
    std::lock_guard<std::mutex> lock(FLock);
    BlitLocked(hwnd);
  });
}

namespace {

void ReportFirstFrame()
{
  // For the start-up benchmark: the moment the first pixels reached the
  // screen, on the monotonic clock, written once to the file it names.
  static bool reported = false;
  if (reported)
    return;
  reported = true;
  const char* file = std::getenv("CORVELLA_FIRST_FRAME_REPORT");
  if (file == nullptr || *file == '\0')
    return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (FILE* out = std::fopen(file, "w")) {
    std::fprintf(out, "%lld.%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
    std::fclose(out);
  }
}

}  // namespace

void TSdlDisplay::BlitLocked(HWND hwnd)
{
  auto it = FWindows.find(hwnd);
  if (it == FWindows.end() || !it->second.Window || !it->second.Shown)
    return;
  TNative& native = it->second;
  SDL_Surface* surface = SDL_GetWindowSurface(native.Window);
  if (!surface)
    return;
  TRegion pending = native.Pending.Intersect(TRect{0, 0, surface->w, surface->h});
  native.Pending = TRegion();
  if (pending.IsEmpty() || native.Pixels.Empty())
    return;
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
      native.Pixels.Bits(), native.Pixels.Width(), native.Pixels.Height(), 24, native.Pixels.RowStride(),
      SDL_PIXELFORMAT_BGR24);
  if (!source)
    return;
  std::vector<SDL_Rect> rects;
  for (const TRect& r : pending.Rects()) {
    SDL_Rect rect{r.Left, r.Top, r.Width(), r.Height()};
    SDL_Rect target = rect;
    SDL_BlitSurface(source, &rect, surface, &target);
    rects.push_back(rect);
  }
  SDL_FreeSurface(source);
  if (SDL_UpdateWindowSurfaceRects(native.Window, rects.data(), static_cast<int>(rects.size())) == 0)
    ReportFirstFrame();
}

void TSdlDisplay::SetCursorShape(int cursorId)
{
  Post([this, cursorId] {
    void*& cursor = FCursors[cursorId];
    if (!cursor)
      cursor = SDL_CreateSystemCursor(SystemCursorFor(cursorId));
    if (cursor)
      SDL_SetCursor(static_cast<SDL_Cursor*>(cursor));
  });
}

void TSdlDisplay::SetPointerGrab(bool grab)
{
  Post([this, grab] { FPointer.SetWanted(grab); });
}

void TSdlDisplay::NoteWindowGoneLocked(TNative& native)
{
  Display* display = nullptr;
  Window xwindow = 0;
  if (X11Of(native.Window, display, xwindow))
    FPointer.WindowGone(xwindow);
}

void TSdlDisplay::UpdatePointerGrab()
{
  // The grab is held on the window activated last, or on any shown window
  // when that one is hidden: X refuses a grab on a window not on the screen.
  Display* display = nullptr;
  Window xwindow = 0;
  {
    std::lock_guard<std::mutex> lock(FLock);
    SDL_Window* holder = nullptr;
    for (auto& [hwnd, native] : FWindows) {
      if (!native.Window || !native.Shown)
        continue;
      if (native.Window == FKeyboardWindow || holder == nullptr)
        holder = native.Window;
    }
    if (holder != nullptr)
      X11Of(holder, display, xwindow);
  }
  FPointer.Poll(display);
  FPointer.Update(display, xwindow);
}

TPoint TSdlDisplay::PointerPosition()
{
  TPoint point;
  Call([&] { SDL_GetGlobalMouseState(&point.X, &point.Y); });
  return point;
}

void TSdlDisplay::WarpPointer(TPoint screenPoint)
{
  Post([screenPoint] { SDL_WarpMouseGlobal(screenPoint.X, screenPoint.Y); });
}

void TSdlDisplay::SetClipboardText(const std::string& text)
{
  std::string utf8 = Cp1252ToUtf8(text);
  Post([this, utf8] {
    SDL_SetClipboardText(utf8.c_str());
    NoteClipboardOwner();
  });
}

void TSdlDisplay::NoteClipboardOwner()
{
  SDL_Window* anyWindow = nullptr;
  {
    std::lock_guard<std::mutex> lock(FLock);
    for (auto& [hwnd, native] : FWindows)
      if (native.Window) {
        anyWindow = native.Window;
        break;
      }
  }
  FClipboardKeeper.NoteOwner(anyWindow);
}

void TSdlDisplay::KeepClipboard()
{
  // Two seconds is long enough for a manager to copy a page and short enough
  // that a manager that hangs does not hold up the exit for long.
  FClipboardKeeper.HandToManager(std::chrono::seconds(2));
}

std::string TSdlDisplay::ClipboardText()
{
  // Read through a connection of our own on the calling thread: SDL takes a
  // text in one piece only, and a large one comes in increments. The display
  // thread stays free meanwhile, to answer when the text is our own.
  TSelectionText selection;
  {
    std::lock_guard<std::mutex> lock(FSelectionLock);
    selection = FSelectionReader.ReadClipboard(MaxClipboardBytes, std::chrono::seconds(2));
  }
  switch (selection.Outcome) {
  case TSelectionText::stText:
    return Utf8ToCp1252(selection.Bytes);
  case TSelectionText::stTooLarge:
    throw EInvalidOperation(Format("The clipboard holds more than %d MB of text, more than can be pasted.",
                                   static_cast<int>(MaxClipboardBytes >> 20)));
  case TSelectionText::stNone:
  case TSelectionText::stNoAnswer:
    return "";
  case TSelectionText::stUnavailable:
    break;
  }
  std::string text;
  Call([&] {
    if (char* utf8 = SDL_GetClipboardText()) {
      text = Utf8ToCp1252(utf8);
      SDL_free(utf8);
    }
  });
  return text;
}

void TSdlDisplay::Beep()
{
  Post([this] {
    std::lock_guard<std::mutex> lock(FLock);
    for (auto& [hwnd, native] : FWindows) {
      SDL_SysWMinfo info;
      SDL_VERSION(&info.version);
      if (native.Window && SDL_GetWindowWMInfo(native.Window, &info) && info.subsystem == SDL_SYSWM_X11) {
        XBell(info.info.x11.display, 0);
        XFlush(info.info.x11.display);
        return;
      }
    }
  });
}
