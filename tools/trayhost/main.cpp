// trayhost: a minimal system tray (notification area) for the end-to-end tests.
//
//   trayhost
//
// It shows a bar at the top left of the screen and owns the selection
// _NET_SYSTEM_TRAY_S<screen>, announcing itself with the MANAGER client
// message on the root window. A program that sends it
// _NET_SYSTEM_TRAY_OPCODE with SYSTEM_TRAY_REQUEST_DOCK has its icon window
// reparented into the bar, sized 22 x 22 and mapped, side by side from the
// left. It prints, one line each, flushed:
//
//   ready
//   docked WINDOW X Y NAME     (WINDOW in hex, X Y the icon's place on the screen)
//   removed WINDOW             (the icon window was destroyed or left the bar)
//
// It runs until it is killed or loses the selection.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int IconSide = 22;
constexpr long SystemTrayRequestDock = 0;

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main()
{
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "trayhost: cannot open the display\n");
    return 1;
  }
  // Icon windows may be gone by the time we look at them.
  XSetErrorHandler(IgnoreErrors);
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  constexpr int barWidth = 10 * IconSide;
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = 0x404040;
  attributes.event_mask = SubstructureNotifyMask;
  const Window bar = XCreateWindow(display, root, 0, 0, barWidth, IconSide, 0, CopyFromParent, InputOutput,
                                   CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
  XStoreName(display, bar, "trayhost");
  XMapWindow(display, bar);

  const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
  const Atom selection = XInternAtom(display, name.c_str(), False);
  const Atom opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
  XSetSelectionOwner(display, selection, bar, CurrentTime);
  if (XGetSelectionOwner(display, selection) != bar) {
    std::fprintf(stderr, "trayhost: another tray owns %s\n", name.c_str());
    return 1;
  }
  XEvent manager{};
  manager.xclient.type = ClientMessage;
  manager.xclient.window = root;
  manager.xclient.message_type = XInternAtom(display, "MANAGER", False);
  manager.xclient.format = 32;
  manager.xclient.data.l[0] = CurrentTime;
  manager.xclient.data.l[1] = static_cast<long>(selection);
  manager.xclient.data.l[2] = static_cast<long>(bar);
  XSendEvent(display, root, False, StructureNotifyMask, &manager);
  XFlush(display);
  std::printf("ready\n");
  std::fflush(stdout);

  std::vector<Window> icons;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    switch (event.type) {
    case ClientMessage: {
      if (event.xclient.message_type != opcode || event.xclient.data.l[1] != SystemTrayRequestDock)
        break;
      const Window icon = static_cast<Window>(event.xclient.data.l[2]);
      const int x = static_cast<int>(icons.size()) * IconSide;
      XReparentWindow(display, icon, bar, x, 0);
      XResizeWindow(display, icon, IconSide, IconSide);
      XMapRaised(display, icon);
      XSync(display, False);
      char* title = nullptr;
      XFetchName(display, icon, &title);
      icons.push_back(icon);
      std::printf("docked 0x%lx %d %d %s\n", icon, x, 0, title != nullptr ? title : "");
      std::fflush(stdout);
      if (title != nullptr)
        XFree(title);
      break;
    }
    case DestroyNotify:
    case ReparentNotify: {
      const Window gone = event.type == DestroyNotify ? event.xdestroywindow.window : event.xreparent.window;
      if (event.type == ReparentNotify && event.xreparent.parent == bar)
        break;
      for (auto it = icons.begin(); it != icons.end(); ++it) {
        if (*it == gone) {
          icons.erase(it);
          std::printf("removed 0x%lx\n", gone);
          std::fflush(stdout);
          break;
        }
      }
      break;
    }
    case SelectionClear:
      return 0;
    default: break;
    }
  }
}
