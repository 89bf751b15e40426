#pragma once
// The windows a report names: the one with the keyboard focus and the
// foreground window, by class and text. A password field's text never
// leaves the program: every character becomes "*".

#include <string>

#include "gfx/Color.h"
#include "wm/Window.h"

struct TCrashSnapshot;

// True for a text field with the password style: its class name, upper-cased
// and trimmed, contains "EDIT" and the style has ES_PASSWORD.
bool IsPasswordField(const std::string& className, DWORD style);

// The window's text as a report may show it (masked for a password field).
std::string ReportedWindowText(HWND hwnd);

// Fills the focus and foreground class names and texts of the snapshot.
// Call in the failing thread, which owns its focus.
void CaptureFocusWindows(TCrashSnapshot& snapshot);
