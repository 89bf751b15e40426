// Cursor, clipboard, screen and system metrics, as the display reports them.

#include "wm/Display.h"
#include "wm/WindowSystem.h"

using namespace wm;

namespace {

// Without a display: one 1024 x 768 screen with a task bar strip at the bottom.
const TMonitor DefaultMonitor{{0, 0, 1024, 768}, {0, 0, 1024, 738}};

// Treats the first monitor the display lists as the primary one. It falls back to DefaultMonitor
// when there is no display or the list is empty, so the work-area and screen calls below never see
// an empty monitor list.
TMonitor PrimaryMonitor()
{
  TDisplay* display = GetDisplay();
  if (!display)
    return DefaultMonitor;
  std::vector<TMonitor> monitors = display->Monitors();
  return monitors.empty() ? DefaultMonitor : monitors.front();
}

}  // namespace

int SetCursor(int cursorId)
{
  TDisplay* display;
  int previous;
  {
    // The old and new shape are swapped under the lock, but the display is called only after the
    // lock is released, and only when the shape really changed.
    std::lock_guard<std::mutex> lock(State().Lock);
    previous = State().Cursor;
    State().Cursor = cursorId;
    display = State().Display;
  }
  if (display && previous != cursorId)
    display->SetCursorShape(cursorId);
  return previous;
}

int GetCursor()
{
  std::lock_guard<std::mutex> lock(State().Lock);
  return State().Cursor;
}

bool SetClipboardText(const std::string& text)
{
  // With a display, the text goes only to the display's clipboard. State().Clipboard is used only
  // when there is no display, and both paths report success.
  if (TDisplay* display = GetDisplay()) {
    display->SetClipboardText(text);
    return true;
  }
  std::lock_guard<std::mutex> lock(State().Lock);
  State().Clipboard = text;
  return true;
}

std::string GetClipboardText()
{
  if (TDisplay* display = GetDisplay())
    return display->ClipboardText();
  std::lock_guard<std::mutex> lock(State().Lock);
  return State().Clipboard;
}

TRect GetWorkArea() { return PrimaryMonitor().WorkArea; }

TRect GetWorkAreaAt(TPoint screenPoint)
{
  TDisplay* display = GetDisplay();
  std::vector<TMonitor> monitors = display ? display->Monitors() : std::vector<TMonitor>{};
  if (monitors.empty())
    return PrimaryMonitor().WorkArea;
  // Distance from the point to a monitor's bounds (0 inside), squared.
  auto distance = [&](const TRect& r) {
    // Right and Bottom are exclusive, so X == Right already lies 1 px outside. For bounds 0..1024
    // and X = 1030, dx is 1030 - 1024 + 1 = 7. A point inside gives 0. long long keeps the squares
    // from overflowing.
    long long dx = screenPoint.X < r.Left ? r.Left - screenPoint.X
                   : screenPoint.X >= r.Right ? screenPoint.X - r.Right + 1 : 0;
    long long dy = screenPoint.Y < r.Top ? r.Top - screenPoint.Y
                   : screenPoint.Y >= r.Bottom ? screenPoint.Y - r.Bottom + 1 : 0;
    return dx * dx + dy * dy;
  };
  // The comparison is strict, so on equal distances the earlier monitor wins. A point inside
  // several monitors picks the first of them in the display's order.
  const TMonitor* nearest = &monitors.front();
  for (const TMonitor& monitor : monitors)
    if (distance(monitor.Bounds) < distance(nearest->Bounds))
      nearest = &monitor;
  return nearest->WorkArea;
}

TRect GetScreenRect() { return PrimaryMonitor().Bounds; }

int GetSystemMetrics(int index)
{
  switch (index) {
  case SM_CXSCREEN: return GetScreenRect().Width();
  case SM_CYSCREEN: return GetScreenRect().Height();
  case SM_CXDOUBLECLK:
  case SM_CYDOUBLECLK: return 4;
  case SM_CXDRAG:
  case SM_CYDRAG: return 4;
  case SM_CXMINTRACK: return 112;
  case SM_CYMINTRACK: return 27;
  // The largest track size is the primary screen plus 12 px: 1024 + 12 = 1036 on the default
  // monitor, and likewise for the height.
  case SM_CXMAXTRACK: return GetScreenRect().Width() + 12;
  case SM_CYMAXTRACK: return GetScreenRect().Height() + 12;
  // The classic look's sizes: small icons, caption buttons and captions,
  // and the sizing frame.
  case SM_CXSMICON:
  case SM_CYSMICON: return 16;
  case SM_CXSIZE:
  case SM_CYSIZE: return 18;
  case SM_CXSMSIZE:
  case SM_CYSMSIZE: return 12;
  case SM_CYCAPTION: return 19;
  case SM_CYSMCAPTION: return 15;
  case SM_CXFRAME:
  case SM_CYFRAME: return 4;
  // Any index not listed reads as 0.
  default: return 0;
  }
}

std::pair<int, int> GetSystemVersion()
{
  TDisplay* display = GetDisplay();
  // Without a display, callers see version 6.1.
  return display ? display->SystemVersion() : std::pair<int, int>{6, 1};
}

bool CanMinimizeToDesktop()
{
  TDisplay* display = GetDisplay();
  return display ? display->CanMinimizeToDesktop() : true;
}

void MessageBeep()
{
  if (TDisplay* display = GetDisplay())
    display->Beep();
}
