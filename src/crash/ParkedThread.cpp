#include "crash/ParkedThread.h"

#include <chrono>
#include <thread>

#include "crash/ReportHandlers.h"
#include "gfx/Color.h"
#include "wm/Window.h"

namespace {

// Kept alive while the thread is parked: whatever draws a window or tells it
// to redraw. 0x8002 and 0x8003 are the framework's deferred repaint requests
// among the application messages.
constexpr UINT PaintKinds[] = {WM_SETREDRAW,      WM_PAINT, WM_ERASEBKGND,   WM_PAINTICON,
                               WM_ICONERASEBKGND, WM_DISPLAYCHANGE, WM_NCPAINT, WM_PRINT,
                               WM_PRINTCLIENT,    WM_APP + 2, WM_APP + 3};

bool IsPaintKind(UINT message)
{
  for (const UINT kind : PaintKinds)
    if (kind == message)
      return true;
  return false;
}

// Input the user should hear is refused.
bool BeepsWhenDropped(UINT message)
{
  return message == WM_CHAR || message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN ||
         message == WM_MBUTTONDOWN;
}

void DispatchSwallowing(const TMsg& msg)
{
  try {
    DispatchMessage(msg);
  } catch (...) {
    // An error while the thread is parked is not reported again.
  }
}

// At most this many messages are removed in one round, so a flood of timer
// ticks or mouse moves cannot keep the thread from its callback slot.
constexpr int DropLimit = 256;

}  // namespace

void PumpParkedMessages()
{
  // Window by window: a filter on a window never takes a quit request, which
  // stays for the message loop after the report, and leaves the thread's own
  // messages alone.
  const DWORD thread = GetCurrentThreadId();
  for (const HWND top : EnumTopLevelWindows()) {
    if (GetWindowThreadId(top) != thread)
      continue;
    TMsg msg;
    // One waiting message of each paint kind (WM_PAINT is made up for every
    // window with something to paint).
    for (const UINT kind : PaintKinds)
      if (PeekMessage(msg, top, kind, kind, PM_REMOVE))
        DispatchSwallowing(msg);

    // The rest goes, except WM_PAINT, which stays until it is painted.
    const std::pair<UINT, UINT> ranges[] = {{0, WM_PAINT - 1}, {WM_PAINT + 1, 0xFFFFFFFFu}};
    for (int dropped = 0; dropped < DropLimit;) {
      bool took = false;
      for (const auto& [low, high] : ranges) {
        if (!PeekMessage(msg, top, low, high, PM_REMOVE))
          continue;
        took = true;
        ++dropped;
        if (IsPaintKind(msg.message))
          DispatchSwallowing(msg);
        else if (BeepsWhenDropped(msg.message))
          MessageBeep();
      }
      if (!took)
        break;
    }
  }
}

void ParkFailingThread(const std::function<bool()>& finished, bool pumpWindows)
{
  BeginParking();
  while (!finished()) {
    if (pumpWindows)
      PumpParkedMessages();
    RunPostedCallback();
    if (finished())
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EndParking();
}
