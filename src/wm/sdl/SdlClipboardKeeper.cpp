#include "wm/sdl/SdlClipboardKeeper.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

// The property on the owner window that names the manager's answer; nothing
// is stored in it beforehand, which asks the manager to save every target.
constexpr const char* SavePropertyName = "CORVELLA_CLIPBOARD_SAVE";

}  // namespace

void TSdlClipboardKeeper::NoteOwner(SDL_Window* anyWindow)
{
  FDisplay = nullptr;
  FOwner = None;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (anyWindow == nullptr || !SDL_GetWindowWMInfo(anyWindow, &info) || info.subsystem != SDL_SYSWM_X11)
    return;
  Display* display = info.info.x11.display;
  // SDL has set the selection on this same connection, so the server has
  // seen that request before this query.
  FOwner = XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False));
  if (FOwner != None)
    FDisplay = display;
}

void TSdlClipboardKeeper::HandToManager(std::chrono::milliseconds timeout)
{
  if (FDisplay == nullptr)
    return;
  Display* display = static_cast<Display*>(FDisplay);
  const Atom manager = XInternAtom(display, "CLIPBOARD_MANAGER", False);
  // Someone else's copy since ours, or no manager: nothing to keep, no wait.
  if (XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False)) != FOwner ||
      XGetSelectionOwner(display, manager) == None)
    return;

  const Uint8 oldState = SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  XConvertSelection(display, manager, XInternAtom(display, "SAVE_TARGETS", False),
                    XInternAtom(display, SavePropertyName, False), FOwner, CurrentTime);
  XFlush(display);
  const Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(timeout.count());
  for (;;) {
    const Uint64 now = SDL_GetTicks64();
    if (now >= deadline)
      break;
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, static_cast<int>(deadline - now)))
      continue;
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11)
      continue;
    const XEvent& xevent = event.syswm.msg->msg.x11.event;
    // The answer comes whether the manager kept the text or refused; either
    // way the owner has nothing more to do.
    if (xevent.type == SelectionNotify && xevent.xselection.selection == manager &&
        xevent.xselection.requestor == FOwner)
      break;
  }
  SDL_EventState(SDL_SYSWMEVENT, oldState);
  FDisplay = nullptr;
  FOwner = None;
}
