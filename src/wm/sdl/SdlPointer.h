#pragma once
// The pointer on X11, for the SDL display's thread.
//
// Pointer input is read from the X server's events, not from SDL's
// translation of them: an X event carries the pointer's place on the screen,
// where SDL gives it relative to a window whose place may have changed since
// the event was made (the window being dragged), and SDL drops presses that
// fall outside its windows. Presses, releases, the wheel and leaving come as
// core events; motion comes as a core event or, when SDL has asked the input
// extension for it, as that extension's event, whose data lives only while
// SDL dispatches it. So the events are taken in SDL's event filter, in the
// order the server sent them, and SDL's own mouse events are dropped there.
//
// While a button is held, the X server under a quick drag of the window
// beneath the pointer does not always report the motion and the release
// that follow (the pointer leaves the window before the window catches up).
// Whenever a round of the display thread heard nothing of the pointer while
// a button is held, the server is asked where the pointer is and which
// buttons it holds; a change is reported as the events would have been.
//
// While a window of the program holds the mouse capture (a pop-up menu or a
// drop-down list is open, a drag runs) the pointer is grabbed for the
// program: presses over its own windows still go to them, and a press
// anywhere else on the screen comes to the program too, so the pop-up can
// close. The grab is held on a shown window of the program and taken again
// when that window goes away while the capture lasts. While a button is
// held the press's own grab serves instead.

#include <vector>

#include "gfx/Types.h"
#include "wm/Input.h"

struct _XDisplay;
union _XEvent;

class TSdlPointer {
public:
  // Turns a pointer event of the X server into input of the window system;
  // false for other events. Called from SDL's event filter, where the
  // window system must not be called (SDL holds its filter's lock, which a
  // window thread holding the window system's lock may be waiting for): the
  // input waits for Deliver.
  bool Translate(const _XEvent& event);
  // Hands the input translated so far to the window system.
  void Deliver();

  // Asks the server for what the events did not tell (see above). Called on
  // every round of the display thread.
  void Poll(_XDisplay* display);
  // Whether a button went down in one of our windows and is still held.
  bool ButtonsHeld() const { return FButtons != 0; }

  // Whether the program wants the pointer to itself.
  void SetWanted(bool wanted) { FWanted = wanted; }
  // Takes or gives up the grab as wanted. `window` is the window to hold it
  // on (0: none shown at the moment, try again later). Called on every round
  // of the display thread; a round trip to the server while the grab is
  // wanted, nothing otherwise.
  void Update(_XDisplay* display, unsigned long window);
  // The window is hidden or destroyed: a grab on it has ended.
  void WindowGone(unsigned long window);

private:
  struct TInput {
    enum TKind { Moved, Pressed, Turned } Kind;
    TPoint Point;
    TMouseButton Button = TMouseButton::Left;
    bool Down = false;
    int Delta = 0;
  };
  void Move(TPoint point);

  bool FWanted = false;
  _XDisplay* FDisplay = nullptr;
  unsigned long FHolder = 0;  // the X window the grab is held on, 0 = none
  unsigned FButtons = 0;      // the buttons held, one bit each
  int FInputOpcode = 0;       // the input extension's, -1 = none, 0 = not asked yet
  TPoint FLast;               // the pointer's place reported last
  bool FHeard = false;        // pointer input came since the last Poll
  std::vector<TInput> FPending;
};
