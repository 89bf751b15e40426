#pragma once
// The arithmetic of the reporter's error dialog, kept apart from its window
// so it can be checked without one: dialog units, the compact size, the
// layout on every size change, the rules for the Kill button and the check
// boxes, and the dialog's settings file.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "gfx/Types.h"

// Dialog units: a horizontal unit is a quarter of the dialog font's average
// character width, a vertical unit an eighth of its character height.
int DialogUnitsToPixelsX(int units, int averageCharWidth);
int DialogUnitsToPixelsY(int units, int charHeight);
// The average character width of a font as the width of the 52 letters
// "A".."Z" "a".."z" divided by 52, rounded.
int AverageCharWidth(const std::function<int(const std::string&)>& textWidth);

// The send box (and with it the screenshot box) can be shown when mail is
// configured and the error is not one the log already holds.
bool SendBoxPossible(int sendMode, bool duplicate);
// 34 pixels when the screenshot box has a row of its own, otherwise 20.
int BottomStripHeight(bool sendBoxPossible, bool attachScreenshot);
// Kill is offered once more errors than allowed happened in this run.
bool KillButtonShown(bool showTerminateButton, int errorCount, int errorsBeforeTerminate);

// The width of the three buttons: the widest of the OK, Kill/Terminate
// (both texts) and Details texts measured with an extra "O", at least 75
// when the OK text is narrower than 76 pixels.
int DialogButtonWidth(const std::function<int(const std::string&)>& textWidth, const std::string& okText,
                      const std::string& killText, const std::string& terminateText,
                      const std::string& detailsText);

struct TCompactSize {
  int TextWidth = 0, TextHeight = 0;  // the message static
  int ClientWidth = 0, ClientHeight = 0;
};
// The compact dialog: every line of the message and the extra line of the
// check-box texts measured; lines wider than the limit wrap and add line
// heights. frameWidth is one side's border; the window is at least 250 wide.
TCompactSize CompactDialogSize(const std::vector<std::string>& lines,
                               const std::function<int(const std::string&)>& textWidth, int lineHeight,
                               int frameWidth, int strip);

struct TDialogLayout {
  TRect Tabs, Message, Ok, Kill, Details, SendBox, CopyBox, ShotBox;
};
// Client rectangles for a client of w x h.
TDialogLayout LayoutErrorDialog(int w, int h, int strip, int buttonWidth, bool detailed);
// The area of a tab page in the tab control's display area, and of the
// page's list or text inside the page (page coordinates).
TRect TabPageRect(const TRect& displayRect);
TRect TabPageContentRect(const TRect& pageRect);

// The settings file's "Coordinates" section.
struct TDialogCoordinates {
  int Width = 640;
  int Height = 385;  // without the bottom strip
  int Left = 0, Top = 0;
  int WindowsState = 1;  // 1 normal, 3 maximised, 6 minimised
  std::array<int, 6> Col{80, 102, 105, 118, 137, 48};
  std::array<int, 6> ColMod{80, 100, 130, 65, 65, 150};
};
// Reads the settings; missing or unreadable values give the defaults (Left
// and Top centre the window on the screen with the strip).
TDialogCoordinates ReadDialogCoordinates(const std::string& fileName, const TRect& screen, int strip);
// Writes the window keys (and the column keys); write errors are ignored.
void WriteDialogCoordinates(const std::string& fileName, const TDialogCoordinates& coordinates);
void WriteDialogColumns(const std::string& fileName, const std::string& prefix, const std::array<int, 6>& widths);
// Moves (and if need be shrinks) a window rectangle so that it lies on the
// screen, top and left at least at the screen's.
TRect ClampOnScreen(const TRect& window, const TRect& screen);
// "ZezevoZiv.ini" in the user's configuration folder: $XDG_CONFIG_HOME, or
// ~/.config, followed by "corvella/".
std::string DialogSettingsFileName();
