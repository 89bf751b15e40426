/*
 * Docks one small X window per HWND into the desktop's system tray through the freedesktop
 * system-tray and XEMBED protocols, paints each icon's bitmap into it pixel by pixel, and turns
 * presses on it into clicks. Show creates and docks a window, or repaints an existing one; Hide
 * and HideAll destroy them, and the destructor hides all. Translate claims X events for the icon
 * windows, repaints on exposure or resize, and queues clicks and losses in FPending; Deliver then
 * hands that queue to the window system. FIcons, keyed by HWND, is the state these methods share.
 */
#include "wm/sdl/SdlTrayIcon.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <string>

namespace {

// Opcode of the dock request sent in a _NET_SYSTEM_TRAY_OPCODE message.
constexpr long SystemTrayRequestDock = 0;
// XEMBED flag asking the embedder to map the window once docked.
constexpr long XEmbedMapped = 1;
// Two presses of one button closer than this make a double click.
constexpr unsigned long DoubleClickTime = 500;

// The position of the lowest set bit of a visual's colour mask, and the
// number of bits in it.
void MaskShift(unsigned long mask, int& shift, int& bits)
{
  // An empty mask yields shift 0 and bits 0, so Channel returns 0 for that channel.
  shift = 0;
  bits = 0;
  if (mask == 0)
    return;
  // Example: mask 0xF800 gives shift 11 and bits 5.
  while ((mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  while ((mask & 1) != 0) {
    mask >>= 1;
    ++bits;
  }
}

unsigned long Channel(uint8_t value, unsigned long mask)
{
  int shift = 0, bits = 0;
  MaskShift(mask, shift, bits);
  if (bits == 0)
    return 0;
  // An 8-bit value is narrowed or widened to the mask's width: with 5 bits, 200 becomes 200 >> 3 =
  // 25, then 25 << 11 = 0xC800.
  const unsigned long scaled = bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8) : value >> (8 - bits);
  return (scaled << shift) & mask;
}

}  // namespace

TSdlTrayIcons::~TSdlTrayIcons() { HideAll(); }

// Returns false when there is no display, no tray, or the window cannot be made; the icon is not
// painted here, as the first paint waits for the window's Expose or MapNotify.
bool TSdlTrayIcons::Show(Display* display, HWND hwnd, const std::string& title, const TBitmap& image,
                         const std::vector<bool>& transparent)
{
  if (display == nullptr)
    return false;
  auto it = FIcons.find(hwnd);
  if (it != FIcons.end()) {
    it->second.Image = image;
    it->second.Transparent = transparent;
    Paint(it->second);
    return true;
  }
  const int screen = DefaultScreen(display);
  // The tray's selection is per screen: _NET_SYSTEM_TRAY_S0 on screen 0.
  const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
  const Window owner = XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False));
  // No owner of that selection means no tray is running.
  if (owner == None)
    return false;

  XSetWindowAttributes attributes{};
  // The tray's own background shows where the icon is see-through.
  attributes.background_pixmap = ParentRelative;
  // StructureNotify brings the DestroyNotify, ReparentNotify, ConfigureNotify and MapNotify events
  // Translate handles.
  attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
  const Window window =
      XCreateWindow(display, RootWindow(display, screen), 0, 0, IconSize, IconSize, 0, CopyFromParent, InputOutput,
                    CopyFromParent, CWBackPixmap | CWEventMask, &attributes);
  if (window == None)
    return false;
  XStoreName(display, window, title.c_str());
  XSizeHints hints{};
  hints.flags = PMinSize | PBaseSize;
  hints.min_width = hints.base_width = IconSize;
  hints.min_height = hints.base_height = IconSize;
  XSetWMNormalHints(display, window, &hints);
  // The window is never mapped here; the mapped flag leaves that to the tray.
  const long embedInfo[2] = {0, XEmbedMapped};  // protocol version, flags
  const Atom embedAtom = XInternAtom(display, "_XEMBED_INFO", False);
  XChangeProperty(display, window, embedAtom, embedAtom, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(embedInfo), 2);

  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = owner;
  request.xclient.message_type = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
  request.xclient.format = 32;
  // Data layout: timestamp, opcode, then the window to dock.
  request.xclient.data.l[0] = CurrentTime;
  request.xclient.data.l[1] = SystemTrayRequestDock;
  request.xclient.data.l[2] = static_cast<long>(window);
  XSendEvent(display, owner, False, NoEventMask, &request);
  XFlush(display);

  TIcon& icon = FIcons[hwnd];
  icon.Display = display;
  icon.Window = window;
  icon.Image = image;
  icon.Transparent = transparent;
  return true;
}

void TSdlTrayIcons::Hide(HWND hwnd)
{
  auto it = FIcons.find(hwnd);
  if (it == FIcons.end())
    return;
  XDestroyWindow(it->second.Display, it->second.Window);
  XFlush(it->second.Display);
  FIcons.erase(it);
}

void TSdlTrayIcons::HideAll()
{
  // Hide erases the entry, so the loop takes the first one again each time.
  while (!FIcons.empty())
    Hide(FIcons.begin()->first);
}

void TSdlTrayIcons::Paint(const TIcon& icon)
{
  Display* display = icon.Display;
  XWindowAttributes attributes;
  // Skips windows that are gone or have no size yet.
  if (!XGetWindowAttributes(display, icon.Window, &attributes) || attributes.width <= 0 || attributes.height <= 0)
    return;
  // Clearing restores the parent-relative background under see-through pixels.
  XClearWindow(display, icon.Window);
  const int width = icon.Image.Width();
  const int height = icon.Image.Height();
  if (width <= 0 || height <= 0 || attributes.visual == nullptr)
    return;
  // The picture scaled to the window's square, centred; pixel by pixel, as
  // the icon is small and see-through pixels are left to the background.
  const int side = std::min(attributes.width, attributes.height);
  const int left = (attributes.width - side) / 2;
  const int top = (attributes.height - side) / 2;
  const Visual* visual = attributes.visual;
  GC gc = XCreateGC(display, icon.Window, 0, nullptr);
  for (int y = 0; y < side; ++y) {
    // Nearest-pixel sampling: with side 32 and height 16, row y = 31 reads source row 15.
    const int sy = y * height / side;
    const uint8_t* row = icon.Image.ScanLine(sy);
    for (int x = 0; x < side; ++x) {
      const int sx = x * width / side;
      // Row-major index of the source pixel into the transparency mask; pixels past a short mask
      // are drawn opaque.
      const size_t index = static_cast<size_t>(sy) * static_cast<size_t>(width) + static_cast<size_t>(sx);
      if (index < icon.Transparent.size() && icon.Transparent[index])
        continue;
      // Each source pixel is three bytes, blue then green then red.
      const unsigned long pixel = Channel(row[sx * 3 + 2], visual->red_mask) |
                                  Channel(row[sx * 3 + 1], visual->green_mask) |
                                  Channel(row[sx * 3], visual->blue_mask);
      XSetForeground(display, gc, pixel);
      XDrawPoint(display, icon.Window, gc, left + x, top + y);
    }
  }
  XFreeGC(display, gc);
  XFlush(display);
}

bool TSdlTrayIcons::Translate(const XEvent& event)
{
  if (event.type == GenericEvent)
    return false;
  // Returns true for any event on an icon window, so it is taken out of other handling; false
  // otherwise.
  for (auto& [hwnd, icon] : FIcons) {
    if (event.xany.window != icon.Window)
      continue;
    switch (event.type) {
    case DestroyNotify:
    case ReparentNotify: {
      // A reparent to anywhere but the root is the docking itself; back to the root means the tray
      // let the icon go.
      if (event.type == ReparentNotify &&
          event.xreparent.parent != RootWindow(icon.Display, DefaultScreen(icon.Display)))
        break;  // docked
      // After a DestroyNotify the window is already gone, so it is destroyed here only in the
      // reparent case.
      if (event.type == ReparentNotify)
        XDestroyWindow(icon.Display, icon.Window);
      // Erasing invalidates the loop, hence the immediate return. An icon removed through Hide
      // reports no loss, as its entry is gone before its DestroyNotify arrives.
      FPending.push_back({hwnd, TMouseButton::Left, false, true});
      FIcons.erase(hwnd);
      return true;
    }
    case Expose:
      // Only the last Expose of a series repaints.
      if (event.xexpose.count == 0)
        Paint(icon);
      break;
    case ConfigureNotify:
    case MapNotify: Paint(icon); break;
    case ButtonPress: {
      const unsigned button = event.xbutton.button;
      if (button < Button1 || button > Button3)
        break;
      // Example: presses of one button at 1000 and 1300 ms differ by 300, under 500, so the second
      // is a double; resetting LastPressButton to 0 keeps a third press from making another.
      const bool twice =
          button == icon.LastPressButton && event.xbutton.time - icon.LastPressTime < DoubleClickTime;
      icon.LastPressButton = twice ? 0 : button;
      icon.LastPressTime = event.xbutton.time;
      if (twice)
        FPending.push_back({hwnd, button == Button1   ? TMouseButton::Left
                                  : button == Button3 ? TMouseButton::Right
                                                      : TMouseButton::Middle,
                            true});
      break;
    }
    case ButtonRelease: {
      const unsigned button = event.xbutton.button;
      if (button < Button1 || button > Button3)
        break;
      // Every release is reported as a single click, including the one that follows a double
      // press.
      FPending.push_back({hwnd, button == Button1   ? TMouseButton::Left
                                : button == Button3 ? TMouseButton::Right
                                                    : TMouseButton::Middle,
                          false});
      break;
    }
    default: break;
    }
    return true;
  }
  return false;
}

void TSdlTrayIcons::Deliver()
{
  std::vector<TClick> clicks;
  // Swapped out first, so clicks queued while the window system runs go to a fresh list.
  clicks.swap(FPending);
  for (const TClick& click : clicks) {
    if (click.Lost)
      WmInput::TrayIconLost(click.Hwnd);
    else
      WmInput::TrayIconClicked(click.Hwnd, click.Button, click.Double);
  }
}
