// The caret: one per program, owned by a window, drawn by inverting its
// rectangle in the window's back-buffer and blinking on a timer of the owner
// thread. Paint hides it while it draws, so the inversion never gets painted
// over half-way.

#include <algorithm>

#include "base/Clock.h"
#include "wm/WindowSystem.h"

namespace wm {
namespace {

// The blink period, used both as the interval of the blink timer and as the value of
// GetCaretBlinkTime.
constexpr int CaretBlinkMs = 500;

// Builds the caret rectangle in back-buffer coordinates (window origin in its root, plus client
// offset, plus caret position): origin (10,20), client offset (2,3), position (5,0), size 1x16
// give a 1x16 rectangle at (17,23). Only the window's visible part, clipped to the bitmap, is
// inverted; inverting twice restores the pixels, so Drawn simply toggles.
void InvertLocked()
{
  TCaret& caret = State().Caret;
  TWindow* window = FindLocked(caret.Window);
  TWindow* root = RootLocked(window);
  if (!root || !root->BackBuffer)
    return;
  TPoint origin = OriginInRootLocked(window);
  TRect rect = Bounds(origin.X + window->Client.Left + caret.Position.X,
                      origin.Y + window->Client.Top + caret.Position.Y, caret.Size.cx, caret.Size.cy);
  TRegion area = VisibleRegionLocked(window, true).Intersect(rect);
  TBitmap& bitmap = *root->BackBuffer;
  for (const TRect& r : area.Rects()) {
    TRect clipped = IntersectRect(r, bitmap.BoundsRect());
    for (int y = clipped.Top; y < clipped.Bottom; ++y) {
      // Three bytes per pixel, so a column offset is Left*3 and a row inverts Width*3 bytes.
      uint8_t* p = bitmap.ScanLine(y) + clipped.Left * 3;
      for (int i = 0; i < clipped.Width() * 3; ++i)
        p[i] = static_cast<uint8_t>(~p[i]);
    }
  }
  root->Changed = root->Changed.Union(area);
  caret.Drawn = !caret.Drawn;
}

void EraseLocked()
{
  if (State().Caret.Drawn)
    InvertLocked();
}

// Pushes the blink timers' next due time one full interval ahead, so a caret just drawn stays
// visible a whole period.
void RestartBlinkLocked()
{
  TCaret& caret = State().Caret;
  TWindow* window = FindLocked(caret.Window);
  if (!window)
    return;
  for (TTimer& timer : window->Queue->Timers)
    if (timer.Caret)
      timer.Due = Clock().Now() + timer.Interval;
}

bool OwnsCaretLocked(HWND hwnd)
{
  return hwnd && State().Caret.Window == hwnd && FindLocked(hwnd);
}

// Erases first so no inverted pixels stay behind, removes the blink timers from the owner's queue,
// then resets all caret state, HideCount included.
void DestroyCaretLocked()
{
  TCaret& caret = State().Caret;
  if (TWindow* window = FindLocked(caret.Window)) {
    EraseLocked();
    auto& timers = window->Queue->Timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [](const TTimer& t) { return t.Caret; }),
                 timers.end());
  }
  caret = TCaret();
}

}  // namespace

// Each blink toggles between drawn and erased, unless the caret is hidden or paint has taken it
// away.
void CaretBlinkLocked()
{
  TCaret& caret = State().Caret;
  if (caret.HideCount == 0 && !caret.HiddenForPaint && FindLocked(caret.Window))
    InvertLocked();
}

void CaretHideForPaintLocked(TWindow* window)
{
  TCaret& caret = State().Caret;
  TWindow* owner = FindLocked(caret.Window);
  // Only a drawn caret in the same root window as the painted window is taken away.
  if (!owner || RootLocked(owner) != RootLocked(window) || !caret.Drawn)
    return;
  InvertLocked();
  caret.HiddenForPaint = true;
}

void CaretRestoreAfterPaintLocked(TWindow* window)
{
  TCaret& caret = State().Caret;
  TWindow* owner = FindLocked(caret.Window);
  if (!owner || RootLocked(owner) != RootLocked(window) || !caret.HiddenForPaint)
    return;
  caret.HiddenForPaint = false;
  // Redrawn only if paint took it away and no HideCaret is still in force.
  if (caret.HideCount == 0 && !caret.Drawn)
    InvertLocked();
}

void CaretForgetWindowLocked(HWND hwnd)
{
  if (State().Caret.Window == hwnd)
    DestroyCaretLocked();
}

}  // namespace wm

using namespace wm;

bool CreateCaret(HWND hwnd, int width, int height)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* window = FindLocked(hwnd);
  if (!window)
    return false;
  // A program has one caret, so making a new one destroys the old.
  DestroyCaretLocked();
  TCaret& caret = State().Caret;
  caret.Window = hwnd;
  // Width and height are at least one pixel.
  caret.Size = {std::max(1, width), std::max(1, height)};
  TTimer blink;
  blink.Window = hwnd;
  blink.Caret = true;
  blink.Interval = CaretBlinkMs;
  blink.Due = Clock().Now() + CaretBlinkMs;
  window->Queue->Timers.push_back(blink);
  return true;
}

bool DestroyCaret()
{
  std::lock_guard<std::mutex> lock(State().Lock);
  if (!State().Caret.Window)
    return false;
  DestroyCaretLocked();
  return true;
}

bool SetCaretPos(TPoint clientPoint)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TCaret& caret = State().Caret;
  if (!OwnsCaretLocked(caret.Window))
    return false;
  bool drawn = caret.Drawn;
  EraseLocked();
  caret.Position = clientPoint;
  // A caret drawn before the move, or one merely in the off phase of its blink, is drawn at the
  // new spot; one hidden by HideCaret stays hidden.
  if (drawn || caret.HideCount == 0) {
    InvertLocked();
    RestartBlinkLocked();
  }
  return true;
}

TPoint GetCaretPos()
{
  std::lock_guard<std::mutex> lock(State().Lock);
  return State().Caret.Position;
}

bool ShowCaret(HWND hwnd)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TCaret& caret = State().Caret;
  // Hide and show nest: two HideCaret calls need two ShowCaret calls, and ShowCaret with no hide
  // pending fails.
  if (!OwnsCaretLocked(hwnd) || caret.HideCount == 0)
    return false;
  if (--caret.HideCount == 0 && !caret.HiddenForPaint) {
    InvertLocked();
    RestartBlinkLocked();
  }
  return true;
}

bool HideCaret(HWND hwnd)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TCaret& caret = State().Caret;
  if (!OwnsCaretLocked(hwnd))
    return false;
  EraseLocked();
  caret.HideCount++;
  return true;
}

int GetCaretBlinkTime() { return CaretBlinkMs; }

bool IsCaretShown()
{
  std::lock_guard<std::mutex> lock(State().Lock);
  return State().Caret.Drawn;
}
