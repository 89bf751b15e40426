#pragma once
// Keeps the program's clipboard text alive after the program exits.
//
// On X11 the clipboard is a promise of its owner: the text lives in the
// program and dies with it. A desktop's clipboard manager owns the selection
// CLIPBOARD_MANAGER and, asked to convert it to SAVE_TARGETS by the owner of
// CLIPBOARD, copies the clipboard's content and takes the clipboard over. SDL
// makes one of its own windows the owner and answers requests for the text
// while its events are pumped, but does not make that request on exit; this
// object does, on the display thread, before SDL shuts down.

#include <chrono>

struct SDL_Window;

class TSdlClipboardKeeper {
public:
  // Call on the display thread right after SDL_SetClipboardText: notes the
  // X window SDL made the owner of CLIPBOARD, found through the connection
  // of the given window (any of ours; null forgets the owner).
  void NoteOwner(SDL_Window* anyWindow);

  // Hands the clipboard to the clipboard manager when the program still owns
  // it and a manager runs; otherwise returns at once. Pumps SDL's events
  // (SDL answers the manager's requests as the owner; every other event is
  // dropped) until the manager has answered or the timeout has passed.
  // Call on the display thread before SDL_Quit, once the window system no
  // longer takes input.
  void HandToManager(std::chrono::milliseconds timeout);

private:
  void* FDisplay = nullptr;  // the X connection SDL uses
  unsigned long FOwner = 0;  // the X window that owned CLIPBOARD after our last copy
};
