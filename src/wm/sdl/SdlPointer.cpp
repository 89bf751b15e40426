#include "wm/sdl/SdlPointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include "wm/Input.h"

bool TSdlPointer::Translate(const XEvent& event)
{
  if (event.type == GenericEvent) {
    // The input extension's motion; its data is there only while SDL
    // hands the event on, so this runs inside SDL's event pump.
    const XGenericEventCookie& cookie = event.xcookie;
    if (FInputOpcode == 0) {
      int firstEvent = 0, firstError = 0;
      if (!XQueryExtension(cookie.display, "XInputExtension", &FInputOpcode, &firstEvent, &firstError))
        FInputOpcode = -1;
    }
    if (cookie.extension != FInputOpcode || cookie.evtype != XI_Motion || cookie.data == nullptr)
      return false;
    const auto* motion = static_cast<const XIDeviceEvent*>(cookie.data);
    Move({static_cast<int>(motion->root_x), static_cast<int>(motion->root_y)});
    return true;
  }
  switch (event.type) {
  case MotionNotify:
    Move({event.xmotion.x_root, event.xmotion.y_root});
    return true;
  case ButtonPress:
  case ButtonRelease: {
    const bool down = event.type == ButtonPress;
    const TPoint point{event.xbutton.x_root, event.xbutton.y_root};
    FLast = point;
    FHeard = true;
    if (event.xbutton.button >= Button1 && event.xbutton.button <= Button3) {
      const unsigned bit = 1u << (event.xbutton.button - Button1);
      if (!down && (FButtons & bit) == 0)
        return true;  // its release was read from the server already
      FButtons = down ? (FButtons | bit) : (FButtons & ~bit);
    }
    switch (event.xbutton.button) {
    case Button1: FPending.push_back({TInput::Pressed, point, TMouseButton::Left, down}); break;
    case Button2: FPending.push_back({TInput::Pressed, point, TMouseButton::Middle, down}); break;
    case Button3: FPending.push_back({TInput::Pressed, point, TMouseButton::Right, down}); break;
    // The wheel is a press of button 4 (away from the user) or 5 and its
    // release at once; one notch is one press.
    case Button4:
      if (down)
        FPending.push_back({TInput::Turned, point, TMouseButton::Left, false, 120});
      break;
    case Button5:
      if (down)
        FPending.push_back({TInput::Turned, point, TMouseButton::Left, false, -120});
      break;
    default: break;  // sideways wheel, back and forward buttons
    }
    return true;
  }
  case LeaveNotify:
    // Taking or giving up a grab moves nothing.
    if (event.xcrossing.mode != NotifyNormal)
      return true;
    // No motion comes while the pointer is over the desktop: its place there
    // is reported once, so the window system sees it leave our windows.
    Move({event.xcrossing.x_root, event.xcrossing.y_root});
    return true;
  default:
    return false;
  }
}

void TSdlPointer::Move(TPoint point)
{
  FLast = point;
  FHeard = true;
  FPending.push_back({TInput::Moved, point});
}

void TSdlPointer::Deliver()
{
  // Swapped out first: the window system may call the display back.
  std::vector<TInput> pending;
  pending.swap(FPending);
  for (const TInput& input : pending) {
    switch (input.Kind) {
    case TInput::Moved: WmInput::MouseMove(input.Point); break;
    case TInput::Pressed: WmInput::MouseButton(input.Button, input.Down, input.Point); break;
    case TInput::Turned: WmInput::MouseWheel(input.Delta, input.Point); break;
    }
  }
}

void TSdlPointer::Poll(Display* display)
{
  const bool heard = FHeard;
  FHeard = false;
  if (FButtons == 0 || heard || display == nullptr)
    return;
  Window root = 0, child = 0;
  int x = 0, y = 0, windowX = 0, windowY = 0;
  unsigned int mask = 0;
  if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &windowX, &windowY, &mask))
    return;
  const TPoint point{x, y};
  if (point != FLast) {
    FLast = point;
    WmInput::MouseMove(point);
  }
  static constexpr TMouseButton Buttons[] = {TMouseButton::Left, TMouseButton::Middle, TMouseButton::Right};
  for (unsigned i = 0; i < 3; ++i) {
    if ((FButtons & (1u << i)) != 0 && (mask & (Button1Mask << i)) == 0) {
      FButtons &= ~(1u << i);
      WmInput::MouseButton(Buttons[i], false, point);
    }
  }
}

void TSdlPointer::Update(Display* display, unsigned long window)
{
  if (!FWanted) {
    if (FHolder != 0 && FDisplay != nullptr) {
      XUngrabPointer(FDisplay, CurrentTime);
      XFlush(FDisplay);
    }
    FHolder = 0;
    return;
  }
  // While a button is held the press's own grab gives us the pointer until
  // the release. A grab of ours on top of it would lose the motion that
  // follows a move of the window under the pointer (the caption drag).
  if (display == nullptr || window == 0 || (FButtons != 0 && FHolder == 0))
    return;
  // Taken again on every round: SDL lets go of any grab of its connection
  // whenever it updates its own (a window shown, the focus moved), and X
  // gives no way to ask whether the grab still holds. Grabbing again on
  // the same window changes nothing on the server and makes no events.
  // Owner events: over our own windows the events go to those windows as
  // usual; everywhere else they are reported to the holder.
  const unsigned int mask =
      ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;
  if (XGrabPointer(display, window, True, mask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) ==
      GrabSuccess) {
    FDisplay = display;
    FHolder = window;
  } else {
    FHolder = 0;
  }
}

void TSdlPointer::WindowGone(unsigned long window)
{
  if (window != 0 && window == FHolder)
    FHolder = 0;
}
