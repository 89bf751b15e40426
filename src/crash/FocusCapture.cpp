/*
 * Fills a crash snapshot with the class names and texts of the focused window and the foreground
 * window, passing each text through ReportedWindowText before it is stored.
 */
#include "crash/FocusCapture.h"

#include "base/StrUtils.h"
#include "crash/Snapshot.h"

bool IsPasswordField(const std::string& className, DWORD style)
{
  return UpperCase(Trim(className)).find("EDIT") != std::string::npos && (style & ES_PASSWORD) != 0;
}

std::string ReportedWindowText(HWND hwnd)
{
  std::string text = GetWindowText(hwnd);
  // A password field keeps its length but shows only stars, so a text of 5 characters becomes
  // "*****".
  if (IsPasswordField(GetClassName(hwnd), GetWindowStyle(hwnd)))
    text.assign(text.size(), '*');
  return text;
}

void CaptureFocusWindows(TCrashSnapshot& snapshot)
{
  if (const HWND focus = GetFocus()) {
    snapshot.FocusClass = GetClassName(focus);
    snapshot.FocusText = ReportedWindowText(focus);
  }
  if (const HWND foreground = GetForegroundWindow()) {
    snapshot.ForegroundClass = GetClassName(foreground);
    snapshot.ForegroundText = ReportedWindowText(foreground);
  }
}
