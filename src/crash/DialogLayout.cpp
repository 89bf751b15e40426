/*
 * Computes the error dialog's sizes and positions from plain numbers and a text-measuring
 * callback, so no window is needed, and reads and writes the dialog's settings file. Font metrics
 * feed the dialog-unit conversions. CompactDialogSize sizes the compact dialog from the message
 * lines, and LayoutErrorDialog places the controls from the client size on each resize. Reading
 * fills the Coordinates section with defaults. Each write goes through UpdateSettings, which
 * reloads the existing file first so keys written by the other calls survive.
 */
#include "crash/DialogLayout.h"

#include <algorithm>
#include <cstdlib>

#include "base/FileUtils.h"
#include "base/IniFile.h"
#include "base/StringList.h"

namespace {

constexpr const char* Section = "Coordinates";

// Rounds half away from zero, with the product in 64 bits so large values do not overflow int.
// Example: 7*6/4 gives (42+2)/4 = 11, and -7*6/4 gives (-42-2)/4 = -11. A zero denominator gives
// 0.
int MulDivRound(int value, int numerator, int denominator)
{
  if (denominator == 0)
    return 0;
  const long long product = static_cast<long long>(value) * numerator;
  const long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

}  // namespace

// Example: 10 horizontal units at an average width of 7 give (70+2)/4 = 18 pixels, and 10 vertical
// units at height 13 give (130+4)/8 = 16.
int DialogUnitsToPixelsX(int units, int averageCharWidth) { return MulDivRound(units, averageCharWidth, 4); }
int DialogUnitsToPixelsY(int units, int charHeight) { return MulDivRound(units, charHeight, 8); }

int AverageCharWidth(const std::function<int(const std::string&)>& textWidth)
{
  const int width = textWidth("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // Adding 26 rounds to the nearest value, e.g. 338 pixels gives (338+26)/52 = 7. The max keeps
  // the width at 1 or more, even for a font that measures 0.
  return std::max(1, (width + 26) / 52);
}

bool SendBoxPossible(int sendMode, bool duplicate) { return sendMode != 0 && !duplicate; }

int BottomStripHeight(bool sendBoxPossible, bool attachScreenshot)
{
  return sendBoxPossible && attachScreenshot ? 34 : 20;
}

bool KillButtonShown(bool showTerminateButton, int errorCount, int errorsBeforeTerminate)
{
  return showTerminateButton && errorCount > errorsBeforeTerminate;
}

int DialogButtonWidth(const std::function<int(const std::string&)>& textWidth, const std::string& okText,
                      const std::string& killText, const std::string& terminateText,
                      const std::string& detailsText)
{
  int width = 0;
  for (const std::string* text : {&okText, &killText, &terminateText, &detailsText})
    width = std::max(width, textWidth(*text + "O"));
  // The 75-pixel minimum applies only when OK's bare text is under 76 pixels. A wider OK text is
  // already covered by the loop, which measures it with the extra "O".
  if (textWidth(okText) < 76)
    width = std::max(width, 75);
  return width;
}

TCompactSize CompactDialogSize(const std::vector<std::string>& lines,
                               const std::function<int(const std::string&)>& textWidth, int lineHeight,
                               int frameWidth, int strip)
{
  // Example: with a 3-pixel frame, limit = 640 - 64 = 576.
  const int limit = 640 - (2 * frameWidth + 58);
  TCompactSize size;
  int widest = 0;
  int rows = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int width = textWidth(lines[i]);
    widest = std::max(widest, width);
    // The last entry is the check boxes' line: it sets a width, not a row.
    if (i + 1 == lines.size())
      break;
    ++rows;
    // Example: limit 576 and a 1200-pixel line give 1216 > 576, which adds 1215/560 = 2 rows, so 3
    // rows in all. The limit > 16 test keeps the divisor positive.
    if (width + 16 > limit && limit > 16)
      rows += (width + 16 - 1) / (limit - 16);  // the wrapped parts
  }
  // The check-box line is counted in widest, so the boxes' texts also fit the message width.
  size.TextWidth = std::min(widest + 16, limit);
  size.TextHeight = rows * lineHeight;
  // Example: widest 300 and frame 3 give TextWidth 316, window 380 and client 374. A widest of 50
  // gives a 250-pixel window.
  const int windowWidth = std::max(250, size.TextWidth + 2 * frameWidth + 58);
  size.ClientWidth = windowWidth - 2 * frameWidth;
  // Text up to 39 pixels tall fits the fixed 86-pixel area, and only the excess grows the client.
  // Example: 5 rows of 13 with strip 20 give 26 + 86 + 20 = 132.
  size.ClientHeight = std::max(0, size.TextHeight - 39) + 86 + strip;
  return size;
}

TDialogLayout LayoutErrorDialog(int w, int h, int strip, int buttonWidth, bool detailed)
{
  TDialogLayout layout;
  // The tabs start 52 pixels down, below the message, with 4-pixel margins at the sides and 90 +
  // strip pixels kept at the bottom; max(0, ...) keeps the rectangle from inverting on a tiny
  // client.
  layout.Tabs = {4, 52, 4 + std::max(0, w - 8), 52 + std::max(0, h - 90 - strip)};
  if (detailed)
    layout.Message = {48, 8, 48 + std::max(0, w - 56), 8 + 42};
  // The three equally wide buttons sit 32 pixels above the strip and are 25 tall: Kill at the
  // left, OK centred and Details at the right.
  const int y = h - strip - 32;
  const int bw = buttonWidth;
  layout.Ok = {(w - bw) / 2, y, (w - bw) / 2 + bw, y + 25};
  layout.Kill = {5, y, 5 + bw, y + 25};
  layout.Details = {w - bw - 5, y, w - 5, y + 25};
  // The send and copy boxes share the row 34 pixels below the buttons' top, each taking half of
  // the width between the 4-pixel margins. Example: w = 374 gives half 183, send 4..187 and copy
  // 187..370. The screenshot box takes the row below, indented 23 pixels.
  const int half = (w - 8) / 2;
  layout.SendBox = {4, y + 34, 4 + half, y + 34 + 13};
  const int copyLeft = w - half - 4;
  layout.CopyBox = {copyLeft, y + 34, copyLeft + half, y + 34 + 13};
  layout.ShotBox = {23, y + 50, w, y + 50 + 13};
  return layout;
}

TRect TabPageRect(const TRect& displayRect)
{
  // The page reaches 3 pixels left of and 1 pixel above the tab control's display area.
  return {displayRect.Left - 3, displayRect.Top - 1, displayRect.Right, displayRect.Bottom};
}

TRect TabPageContentRect(const TRect& pageRect)
{
  const int width = std::max(0, pageRect.Width() - 8);
  const int height = std::max(0, pageRect.Height() - 24);
  // The content is in page coordinates, 20 pixels down for the heading, and is kept 8 pixels
  // narrower and 24 shorter than the page.
  return {3, 20, 3 + width, 20 + height};
}

TDialogCoordinates ReadDialogCoordinates(const std::string& fileName, const TRect& screen, int strip)
{
  TDialogCoordinates result;
  TMemIniFile ini;
  try {
    if (FileExists(fileName))
      ini.SetText(ReadFileBytes(fileName));
  } catch (...) {
    ini.Clear();  // an unreadable file gives the defaults
  }
  result.Width = ini.ReadInteger(Section, "Width", result.Width);
  result.Height = ini.ReadInteger(Section, "Height", result.Height);
  // Example: a 1920 x 1080 screen with the default 640 x 385 and strip 20 gives Left 640 and Top
  // 337.
  result.Left = ini.ReadInteger(Section, "Left", (screen.Width() - result.Width) / 2);
  result.Top = ini.ReadInteger(Section, "Top", (screen.Height() - result.Height - strip) / 2);
  const int state = ini.ReadInteger(Section, "WindowsState", 1);
  // Any stored state other than 3 or 6 becomes 1 (normal).
  result.WindowsState = state == 3 || state == 6 ? state : 1;
  for (int i = 0; i < 6; ++i) {
    const size_t n = static_cast<size_t>(i);
    result.Col[n] = ini.ReadInteger(Section, "Col" + std::to_string(i), result.Col[n]);
    result.ColMod[n] = ini.ReadInteger(Section, "ColMod" + std::to_string(i), result.ColMod[n]);
  }
  return result;
}

namespace {

// Loads the existing file, applies the change and writes every key back. Any exception, including
// one thrown inside change, is swallowed.
void UpdateSettings(const std::string& fileName, const std::function<void(TMemIniFile&)>& change)
{
  try {
    TMemIniFile ini;
    if (FileExists(fileName))
      ini.SetText(ReadFileBytes(fileName));
    change(ini);
    TStringList lines;
    ini.GetStrings(lines);
    // On the first run the configuration folder may not exist yet.
    ForceDirectories(ExtractFilePath(fileName));
    WriteFileAtomically(fileName, lines.Text());
  } catch (...) {
    // Settings are a convenience: a folder we cannot write to costs nothing.
  }
}

}  // namespace

void WriteDialogCoordinates(const std::string& fileName, const TDialogCoordinates& coordinates)
{
  UpdateSettings(fileName, [&](TMemIniFile& ini) {
    ini.WriteInteger(Section, "Width", coordinates.Width);
    ini.WriteInteger(Section, "Height", coordinates.Height);
    ini.WriteInteger(Section, "Left", coordinates.Left);
    ini.WriteInteger(Section, "Top", coordinates.Top);
    ini.WriteInteger(Section, "WindowsState", coordinates.WindowsState);
  });
}

// The prefix ("Col" or "ColMod") selects which of the two column sets' keys are written.
void WriteDialogColumns(const std::string& fileName, const std::string& prefix, const std::array<int, 6>& widths)
{
  UpdateSettings(fileName, [&](TMemIniFile& ini) {
    for (int i = 0; i < 6; ++i)
      ini.WriteInteger(Section, prefix + std::to_string(i), widths[static_cast<size_t>(i)]);
  });
}

TRect ClampOnScreen(const TRect& window, const TRect& screen)
{
  const int width = std::min(window.Width(), screen.Width());
  const int height = std::min(window.Height(), screen.Height());
  // Left is held between screen.Left and screen.Right - width; since width never exceeds the
  // screen's, the window fits. Example: screen 0..1920 and window at 1800, 640 wide, give
  // min(1800, 1280) = 1280.
  const int left = std::max(screen.Left, std::min(window.Left, screen.Right - width));
  const int top = std::max(screen.Top, std::min(window.Top, screen.Bottom - height));
  return {left, top, left + width, top + height};
}

std::string DialogSettingsFileName()
{
  std::string folder;
  // XDG_CONFIG_HOME is used only when it holds an absolute path. With HOME unset or empty as well,
  // the file goes into the temporary folder.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
    folder = config;
  else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
    folder = std::string(home) + "/.config";
  else
    folder = TempFolder();
  return IncludeTrailingPathDelimiter(folder) + "corvella/ZezevoZiv.ini";
}
