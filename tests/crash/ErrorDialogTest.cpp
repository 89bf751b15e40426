/*
 * Checks the crash error dialog in two layers. First come the plain layout and settings functions:
 * dialog units, compact and detailed sizes, button width, strip height, the Kill button rule, the
 * settings file and clamping, and the call-stack and module rows. They are measured with a fake
 * font in which every character is 6 pixels. Then TErrorDialogForm itself is driven through the
 * VclTest fixture by clicks, keys and timer messages. Each form test adjusts the shared input or
 * options before it builds a form, then reads back captions, geometry, choices or the settings
 * file written.
 */
#include <gtest/gtest.h>

#include "gfx/Canvas.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "base/FileUtils.h"
#include "crash/DialogLayout.h"
#include "crash/ErrorDialog.h"
#include "crash/ZidudaOptions.h"
#include "support/TempFolder.h"
#include "vcl/ButtonCtrls.h"
#include "vcl/ComCtrls.h"
#include "vcl/EditCtrls.h"
#include "vcl/StdCtrls.h"
#include "vcl/VclTest.h"

namespace {

// Every character 6 pixels wide: widths in the tests are easy to follow.
int SixPerChar(const std::string& text) { return 6 * static_cast<int>(text.size()); }

}  // namespace

// The expected pixels match units times the average width over 4 across and units times the line
// height over 8 down, rounded to the nearest pixel: 15×13/8 is 24.375 and gives 24, 473×7/4 is
// 827.75 and gives 828.
TEST(DialogLayout, DialogUnitsFollowTheFontsAverageCharacter)
{
  EXPECT_EQ(AverageCharWidth(SixPerChar), 6);
  EXPECT_EQ(DialogUnitsToPixelsX(50, 6), 75);   // a button of the templates
  EXPECT_EQ(DialogUnitsToPixelsY(15, 13), 24);  // 24.375
  EXPECT_EQ(DialogUnitsToPixelsX(473, 7), 828);  // 827.75
}

TEST(DialogLayout, CompactSizeFromTheMessageLines)
{
  struct TCase {
    const char* Name;
    std::vector<std::string> Lines;  // the last is the check boxes' line
    int TextWidth, TextHeight, ClientWidth, ClientHeight;
  };
  const int frame = 3, line = 13, strip = 20;
  // The widest text allowed is a 640-pixel window less both frames and the 58 pixels the layout
  // adds beside the text: 96 characters at 6 pixels each.
  const int limit = 640 - (2 * frame + 58);  // 576
  // Text width is the widest line plus 16 (Oops: 24 + 16 = 40). Text height is 13 per message
  // line, not counting the check boxes' line. Client width is the text width plus 58 unless 250
  // less both frames (244) is larger. In "wide", 200 characters make 1200 pixels, cut to 576 and
  // wrapped into three lines of 39 pixels; the layout already keeps 39, so the height stays 86
  // plus the strip.
  const TCase cases[] = {
      // A short message: the window's minimum width of 250.
      {"short", {"Oops", "x"}, 24 + 16, 13, 250 - 2 * frame, 86 + strip},
      // The check boxes' line sets the width when it is the widest.
      {"boxes", {"Oops", std::string(40, 'b')}, 240 + 16, 13, 256 + 58, 86 + strip},
      // Three lines raise the height above the 39 pixels the layout keeps.
      {"tall", {"a", "b", "c", "d", "x"}, 6 + 16, 52, 250 - 2 * frame, 52 - 39 + 86 + strip},
      // A line wider than the limit is cut to it and wraps into more lines.
      {"wide", {std::string(200, 'w'), "x"}, limit, 13 * 3, limit + 58, 86 + strip},
  };
  for (const TCase& c : cases) {
    const TCompactSize size = CompactDialogSize(c.Lines, SixPerChar, line, frame, strip);
    EXPECT_EQ(size.TextWidth, c.TextWidth) << c.Name;
    EXPECT_EQ(size.TextHeight, c.TextHeight) << c.Name;
    EXPECT_EQ(size.ClientWidth, c.ClientWidth) << c.Name;
    EXPECT_EQ(size.ClientHeight, c.ClientHeight) << c.Name;
  }
}

TEST(DialogLayout, DetailedLayoutForBothStripHeights)
{
  for (const int strip : {20, 34}) {
    // A 632 by 401 client area with 75-pixel buttons. The button row sits 32 pixels above the
    // strip, at 349 for a 20-pixel strip, and the tabs lose the strip's height.
    const TDialogLayout layout = LayoutErrorDialog(632, 401, strip, 75, true);
    const int y = 401 - strip - 32;
    EXPECT_EQ(layout.Tabs, Bounds(4, 52, 624, 401 - 90 - strip)) << strip;
    EXPECT_EQ(layout.Message, Bounds(48, 8, 576, 42));
    // OK is centred at (632 − 75) / 2 = 278; Kill sits 5 pixels in from the left edge and Details
    // 5 pixels in from the right.
    EXPECT_EQ(layout.Ok, Bounds((632 - 75) / 2, y, 75, 25));
    EXPECT_EQ(layout.Kill, Bounds(5, y, 75, 25));
    EXPECT_EQ(layout.Details, Bounds(632 - 75 - 5, y, 75, 25));
    // The send and copy boxes share the row 34 pixels below the buttons, 312 wide each, 4 pixels
    // in from either edge. The screenshot box is one row lower and indented to 23.
    EXPECT_EQ(layout.SendBox, Bounds(4, y + 34, 312, 13));
    EXPECT_EQ(layout.CopyBox, Bounds(632 - 312 - 4, y + 34, 312, 13));
    EXPECT_EQ(layout.ShotBox, Bounds(23, y + 50, 632 - 23, 13));
  }
  // The page of a tab and the list or text in it.
  const TRect page = TabPageRect({2, 22, 622, 300});
  // The page moves 3 pixels left and 1 up from the given rectangle, keeping its right and bottom;
  // its content is then inset from the page.
  EXPECT_EQ(page, Rect(-1, 21, 622, 300));
  EXPECT_EQ(TabPageContentRect(page), Bounds(3, 20, page.Width() - 8, page.Height() - 24));
}

TEST(DialogLayout, ButtonWidthAndTheRules)
{
  // The widest caption here, "&Terminate", is 60 pixels and the width comes out as 75; 20
  // characters make 120 pixels and give 126.
  EXPECT_EQ(DialogButtonWidth(SixPerChar, "&OK", "&Terminate", "&Restart", "&Details"), 75);
  EXPECT_EQ(DialogButtonWidth(SixPerChar, "&OK", std::string(20, 'k'), "&Restart", "&Details"), 126);

  // Only a possible send box together with true gives the 34-pixel strip. A first argument of 0, a
  // duplicate, or false all keep 20.
  EXPECT_EQ(BottomStripHeight(SendBoxPossible(0, false), true), 20);
  EXPECT_EQ(BottomStripHeight(SendBoxPossible(1, true), true), 20);  // a duplicate is not mailed
  EXPECT_EQ(BottomStripHeight(SendBoxPossible(2, false), false), 20);
  EXPECT_EQ(BottomStripHeight(SendBoxPossible(2, false), true), 34);

  // With the defaults (3 errors allowed) Kill first shows on the fourth.
  TZidudaModuleOptions options(false, "/x");
  for (int errors = 1; errors <= 5; ++errors)
    EXPECT_EQ(KillButtonShown(options.ShowTerminateButton(), errors, options.ErrorsBeforeTerminate()), errors >= 4)
        << errors;
  // Without the terminate-button option, no error count shows Kill.
  EXPECT_FALSE(KillButtonShown(false, 9, 3));
}

TEST(DialogLayout, SettingsFileDefaultsRoundTripAndClamping)
{
  // The file's subfolder does not exist yet, so the first read gives the defaults: 640 by 385,
  // centred. The top is computed as if the window were 20 pixels taller: (768 − 385 − 20) / 2 =
  // 191.
  TTempFolder folder;
  const std::string file = folder.File("cfg/ZezevoZiv.ini");
  const TRect screen{0, 0, 1024, 768};
  TDialogCoordinates coordinates = ReadDialogCoordinates(file, screen, 20);
  EXPECT_EQ(coordinates.Width, 640);
  EXPECT_EQ(coordinates.Height, 385);
  EXPECT_EQ(coordinates.Left, (1024 - 640) / 2);
  EXPECT_EQ(coordinates.Top, (768 - 385 - 20) / 2);
  EXPECT_EQ(coordinates.Col[1], 102);
  EXPECT_EQ(coordinates.ColMod[5], 150);

  coordinates.Width = 700;
  coordinates.Top = 600;
  coordinates.WindowsState = 3;
  WriteDialogCoordinates(file, coordinates);
  // Only the "Col" widths are written, so ColMod keeps its default of 80 in column 0 after the
  // read.
  WriteDialogColumns(file, "Col", {1, 2, 3, 4, 5, 6});
  const TDialogCoordinates again = ReadDialogCoordinates(file, screen, 20);
  EXPECT_EQ(again.Width, 700);
  EXPECT_EQ(again.Top, 600);
  EXPECT_EQ(again.WindowsState, 3);
  EXPECT_EQ(again.Col[5], 6);
  EXPECT_EQ(again.ColMod[0], 80);

  // Values that cannot be read give their defaults; a state out of range is normal.
  WriteFileBytes(file, "[Coordinates]\r\nWidth=wide\r\nHeight=\r\nWindowsState=9\r\n");
  const TDialogCoordinates bad = ReadDialogCoordinates(file, screen, 20);
  EXPECT_EQ(bad.Width, 640);
  EXPECT_EQ(bad.Height, 385);
  EXPECT_EQ(bad.WindowsState, 1);

  // A window moved partly off the bottom comes back up; top and left at least 0.
  EXPECT_EQ(ClampOnScreen(Bounds(100, 600, 640, 405), screen), Bounds(100, 768 - 405, 640, 405));
  EXPECT_EQ(ClampOnScreen(Bounds(-50, -20, 640, 405), screen), Bounds(0, 0, 640, 405));
  EXPECT_EQ(ClampOnScreen(Bounds(10, 10, 2000, 405), screen), Bounds(0, 10, 1024, 405));
}

TEST(ErrorDialogRows, CallStackAndModules)
{
  // Each module's size is shown below in kilobytes rounded to the nearest: 1536×1024 + 600 bytes
  // is 1536.59 Kb and shows 1537, 1000 bytes shows 1, and 511 shows 0.
  const std::vector<TModuleEntry> modules = {
      {0x400000, "/opt/app/prog", "The program", "1.2.3.4", 1536 * 1024 + 600, 1},
      {0x7f0000000000, "/usr/lib/libc.so.6", "", "", 1000, 3},
      {0x7f1000000000, "/opt/app/plugin.BPL", "", "7", 511, 3},
  };
  const std::vector<TZidudaDebugInfo> stack = {
      {4, 0x401234, "/opt/app/prog", "main.cpp", "TForm", "Run", 42},
      {3, 0x402000, "/opt/app/prog", "x", "y", "z", 0},  // exported split name in the program: left out
      {2, 0x7f0000001000, "/usr/lib/libc.so.6", "", "", "abort", 0},
      {0, 0x10, "", "", "", "", 0},                       // no module: left out
      {3, 0x7f1000000010, "/opt/app/plugin.BPL", "Plugin", "TThing", "Go", 0},
  };
  const auto rows = CallStackRows(stack, modules);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].Cells, (std::vector<std::string>{"0000000000401234", "prog", "main.cpp", "TForm", "Run", "42"}));
  EXPECT_EQ(rows[0].ImageIndex, 3);  // source
  EXPECT_EQ(rows[1].Cells[5], "");
  EXPECT_EQ(rows[1].ImageIndex, 0);  // library
  EXPECT_EQ(rows[2].ImageIndex, 1);  // package

  const auto moduleRows = ModuleRows(modules);
  ASSERT_EQ(moduleRows.size(), 3u);
  // The version keeps its first two parts plus "x", and the last column is the module's folder
  // with its trailing slash.
  EXPECT_EQ(moduleRows[0].Cells,
            (std::vector<std::string>{"0000000000400000", "prog", "The program", "1.2.x", "1537 Kb", "/opt/app/"}));
  EXPECT_EQ(moduleRows[0].ImageIndex, 2);
  EXPECT_EQ(moduleRows[1].Cells[4], "1 Kb");
  EXPECT_EQ(moduleRows[2].Cells[4], "0 Kb");
  EXPECT_EQ(moduleRows[2].Cells[3], "7");
  EXPECT_EQ(ShortVersion("10.20.30"), "10.20.x");
  EXPECT_EQ(ShortVersion("1.2"), "1.2");

  // The block is 2052 bytes. The file name comes first, NUL-terminated, as the EXPECT_STREQ on
  // c_str shows. The line is a 32-bit integer in host byte order at offset 2048.
  const std::string message = SourceLineMessage("main.cpp", 42);
  ASSERT_EQ(message.size(), 2052u);
  EXPECT_STREQ(message.c_str(), "main.cpp");
  int32_t line = 0;
  std::memcpy(&line, message.data() + 2048, 4);
  EXPECT_EQ(line, 42);
}

class ErrorDialogForm : public VclTest {
protected:
  void SetUp() override
  {
    VclTest::SetUp();
    Input.Options = &Options;
    Input.DialogMessage = "Something failed";
    Input.GeneralText = "General text\r\nsecond line";
    Input.CpuText = "Registers";
    Input.Modules = {{0x400000, "/opt/app/prog", "", "1.0", 4096, 1}};
    Input.CallStack = {{4, 0x401000, "/opt/app/prog", "main.cpp", "", "Run", 7}};
    Input.SettingsFile = Folder.File("ZezevoZiv.ini");
  }

  TTempFolder Folder;
  TZidudaModuleOptions Options{false, "/opt/app/prog"};
  TErrorDialogInput Input;
};

TEST_F(ErrorDialogForm, BoxesAndStripFollowTheSendMode)
{
  {
    // This form lives in its own block, so it is gone before the second one is built with send
    // mode 2. With default options the strip is 20, the send and screenshot boxes are hidden, the
    // copy box is unticked and Kill is hidden.
    TErrorDialogForm form(Input);
    EXPECT_EQ(form.StripHeight(), 20);
    EXPECT_FALSE(form.SendBox()->Visible());
    EXPECT_FALSE(form.ShotBox()->Visible());
    EXPECT_TRUE(form.CopyBox()->Visible());
    EXPECT_FALSE(form.CopyBox()->Checked());
    EXPECT_FALSE(form.KillButton()->Visible());
    EXPECT_FALSE(form.Choices().Send);
  }
  Options.SetSendMode(2);
  Options.SetAttachScreenshot(true);
  TErrorDialogForm form(Input);
  EXPECT_EQ(form.StripHeight(), 34);
  EXPECT_TRUE(form.SendBox()->Visible());
  EXPECT_TRUE(form.SendBox()->Checked());
  EXPECT_TRUE(form.ShotBox()->Visible());
  EXPECT_TRUE(form.ShotBox()->Checked());
  EXPECT_TRUE(form.ShotBox()->Enabled());
  // Show and Pump put the window on the display so that ClickOn can reach the box at a point
  // inside it.
  form.Show();
  Pump();
  // Unticking the send box disables the screenshot box; ticking enables it.
  ClickOn(*form.SendBox(), {4, 6});
  EXPECT_FALSE(form.SendBox()->Checked());
  EXPECT_FALSE(form.ShotBox()->Enabled());
  // With the screenshot box disabled, Choices reports no screenshot.
  EXPECT_FALSE(form.Choices().AttachScreenshot);
  ClickOn(*form.SendBox(), {4, 6});
  EXPECT_TRUE(form.ShotBox()->Enabled());
  const TErrorDialogChoices choices = form.Choices();
  EXPECT_TRUE(choices.Send);
  EXPECT_TRUE(choices.AttachScreenshot);
  EXPECT_FALSE(choices.Terminate);
}

TEST_F(ErrorDialogForm, CompactThenDetailedAndKill)
{
  // Four errors against the default limit of 3 bring up the Kill button.
  Input.ErrorCount = 4;
  TErrorDialogForm form(Input);
  EXPECT_FALSE(form.Detailed());
  EXPECT_TRUE(form.KillButton()->Visible());
  EXPECT_EQ(form.KillButton()->Caption(), "&Restart");  // TerminateOperation 1
  EXPECT_EQ(form.DetailsButton()->Caption(), "&Details >>");
  EXPECT_EQ(form.MessageLabel()->Caption(), "Something failed");
  EXPECT_FALSE(form.Tabs()->Visible());
  EXPECT_GE(form.Width(), 250);
  const TRect screen = GetScreenRect();
  // The compact form is centred across the screen.
  EXPECT_EQ(form.Left(), (screen.Width() - form.Width()) / 2);

  form.Show();
  Pump();
  ClickOn(*form.DetailsButton(), {10, 10});
  EXPECT_TRUE(form.Detailed());
  EXPECT_EQ(form.DetailsButton()->Caption(), "<< &Details");
  EXPECT_EQ(form.MessageLabel()->Caption(), Options.GetText(3));
  EXPECT_TRUE(form.Tabs()->Visible());
  // Opening the details gives the default 640-pixel width and a height of 385 plus the 20-pixel
  // strip, and the message label switches to option text 3.
  EXPECT_EQ(form.Width(), 640);
  EXPECT_EQ(form.Height(), 385 + 20);
  // The general page shows the report's general text in the fixed font.
  ASSERT_NE(form.PageMemo(), nullptr);
  EXPECT_EQ(form.PageMemo()->Text(), "General text\r\nsecond line");
  EXPECT_TRUE(form.PageMemo()->ReadOnly());
  form.SelectTab(1);
  ASSERT_NE(form.PageList(), nullptr);
  ASSERT_EQ(form.PageList()->Rows().size(), 1u);
  // The address column fits the icon and all 16 digits of an address.
  TBitmap scratch(1, 1);
  TCanvas measure(scratch);
  measure.Font().Assign(form.PageList()->Font());
  EXPECT_GE(form.PageList()->Columns()[0].Width, measure.TextWidth("0000000000000000") + 16 + 2 + 8);
  // Column 1 gets the settings file's default of 102, and the line column is right-aligned.
  EXPECT_EQ(form.PageList()->Columns()[1].Width, 102);
  EXPECT_EQ(form.PageList()->Columns()[5].Alignment, taRightJustify);
  // Tab 3 shows the CPU text in the memo.
  form.SelectTab(3);
  EXPECT_EQ(form.PageMemo()->Text(), "Registers");

  // Back to compact saves the coordinates.
  ClickOn(*form.DetailsButton(), {10, 10});
  EXPECT_FALSE(form.Detailed());
  // The height saved is 385, the window's height less the strip.
  const TDialogCoordinates saved = ReadDialogCoordinates(Input.SettingsFile, screen, 20);
  EXPECT_EQ(saved.Width, 640);
  EXPECT_EQ(saved.Height, 385);

  // Kill sets the terminate request, and Choices reports it.
  ClickOn(*form.KillButton(), {10, 10});
  EXPECT_TRUE(form.TerminateRequested());
  EXPECT_TRUE(form.Choices().Terminate);
}

// The underlined letters work from the keyboard: Alt+D opens and closes the
// details from the focused OK button and from the call-stack list.
TEST_F(ErrorDialogForm, AltWithTheUnderlinedLetterPressesTheButton)
{
  TErrorDialogForm form(Input);
  form.Show();
  Pump();
  // Alt is held only around the key press, and the Pump lets the form handle the keys before the
  // check.
  auto altD = [this] {
    Display.KeyDown(VK_MENU);
    Display.KeyPress('D');
    Display.KeyUp(VK_MENU);
    Pump();
  };
  altD();
  EXPECT_TRUE(form.Detailed());
  form.SelectTab(1);
  ASSERT_NE(form.PageList(), nullptr);
  // With focus in the list, the second Alt+D must still reach the Details button.
  form.PageList()->SetFocus();
  Pump();
  altD();
  EXPECT_FALSE(form.Detailed());
}

// A message far taller than the screen (a megabyte of lines) keeps the
// compact dialog inside the work area with its buttons reachable; the
// message scrolls in a field of its own.
TEST_F(ErrorDialogForm, AHugeMessageScrollsInADialogThatFitsTheWorkArea)
{
  std::string message;
  // Each line carries non-ASCII UTF-8 text, and the loop stops once the string reaches a million
  // bytes.
  while (message.size() < 1000000)
    message += "Zeile " + std::to_string(message.size()) + ": Größe überschritten\r\n";
  Input.DialogMessage = message;
  TErrorDialogForm form(Input);
  form.Show();
  Pump();
  const TRect work = GetWorkArea();
  EXPECT_GE(form.Top(), work.Top);
  // The whole window, buttons included, stays inside the work area.
  EXPECT_LE(form.Top() + form.Height(), work.Bottom);
  EXPECT_LE(form.Width(), 640);
  ASSERT_NE(form.MessageScroll(), nullptr);
  EXPECT_TRUE(form.MessageScroll()->Visible());
  EXPECT_FALSE(form.MessageLabel()->Visible());
  // The scroll field holds every byte of the message.
  EXPECT_EQ(form.MessageScroll()->Text().size(), message.size());
  EXPECT_LE(form.DetailsButton()->Top() + form.DetailsButton()->Height(), form.ClientHeight());
  ClickOn(*form.DetailsButton(), {10, 10});
  EXPECT_TRUE(form.Detailed());
  // Opening the details swaps the scroll field back for the label.
  EXPECT_FALSE(form.MessageScroll()->Visible());
  EXPECT_TRUE(form.MessageLabel()->Visible());
}

TEST_F(ErrorDialogForm, DetailedDialogReopensOnTheScreen)
{
  // Only Left and Top are set; the other fields keep their defaults.
  TDialogCoordinates coordinates;
  coordinates.Left = 300;
  coordinates.Top = 700;  // mostly below a 768-pixel screen
  WriteDialogCoordinates(Input.SettingsFile, coordinates);
  TErrorDialogForm form(Input);
  form.SetDetailed(true);
  const TRect screen = GetScreenRect();
  EXPECT_EQ(form.Left(), 300);
  // Left 300 fits and stays, while the top moves up until the bottom meets the screen's bottom, as
  // ClampOnScreen does above.
  EXPECT_EQ(form.Top(), screen.Bottom - form.Height());
  EXPECT_EQ(form.Height(), 385 + form.StripHeight());
}

TEST_F(ErrorDialogForm, ColumnWidthsAreSavedWithThePage)
{
  // Detail tab 2 opens on a list page, so PageList exists without showing the form.
  Options.SetDetailsTab(2);
  {
    TErrorDialogForm form(Input);
    ASSERT_NE(form.PageList(), nullptr);
    EXPECT_EQ(form.PageList()->Columns()[2].Width, 130);
    form.PageList()->SetColumnWidth(2, 99);
    // After FinishShowing and the form's end, the settings file holds the changed width under
    // ColMod.
    form.FinishShowing();
  }
  EXPECT_EQ(ReadDialogCoordinates(Input.SettingsFile, GetScreenRect(), 20).ColMod[2], 99);
}

TEST_F(ErrorDialogForm, RequestDialogTakesTheTrimmedText)
{
  // The request dialog's captions come from option texts 59, 60 and 61.
  TRequestDialogForm form(Options);
  EXPECT_EQ(form.Caption(), Options.GetText(59));
  EXPECT_EQ(form.Label()->Caption(), Options.GetText(60));
  EXPECT_EQ(form.OkButton()->Caption(), Options.GetText(61));
  form.Edit()->SetText("  clicked Save twice \r\n");
  // Spaces and the trailing CR LF are trimmed from both ends, while inner spaces stay.
  EXPECT_EQ(form.RequestText(), "clicked Save twice");
}

TEST_F(ErrorDialogForm, ATimerBeforeAnyPaintClosesTheDialogAsNotShown)
{
  {
    TErrorDialogForm form(Input);
    // A timer message to a form that was never painted cancels it and marks it as not shown.
    form.Perform(WM_TIMER, 1);
    EXPECT_TRUE(form.NeverPainted());
    EXPECT_EQ(form.ModalResult(), mrCancel);
    EXPECT_FALSE(form.Choices().Shown);
  }
  TErrorDialogForm form(Input);
  form.Show();
  Pump();
  ASSERT_TRUE(form.Painted());
  // Once the form has painted, the same timer leaves the modal result at mrNone.
  form.Perform(WM_TIMER, 1);
  EXPECT_FALSE(form.NeverPainted());
  EXPECT_EQ(form.ModalResult(), mrNone);
}

TEST_F(ErrorDialogForm, RunsOnAReportThreadWhileTheMainThreadHandlesNothing)
{
  // A main form is shown and pumped so that there is a window for the dialog to disable.
  TForm main(nullptr);
  main.SetBounds(10, 10, 200, 100);
  main.Show();
  Pump();
  std::atomic<bool> done{false};
  TErrorDialogChoices choices;
  // ErrorDialog runs on its own thread. done is atomic so that the polling loops here see it.
  std::thread report([&] {
    choices = ErrorDialog(Input);
    done = true;
  });
  // This thread now only watches: the dialog must come up and take keys
  // without any help from it.
  HWND dialog = nullptr;
  // This polls up to 500 times at 10 ms, about five seconds, for a visible, active top-level
  // window titled "Error.". This thread never pumps messages.
  for (int i = 0; i < 500 && dialog == nullptr; ++i) {
    for (HWND window : EnumTopLevelWindows())
      if (GetWindowText(window) == "Error." && IsWindowVisible(window) && GetActiveWindow() == window)
        dialog = window;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_NE(dialog, nullptr);
  // While the dialog is up, the main form is disabled.
  EXPECT_FALSE(IsWindowEnabled(main.Handle()));
  // Escape closes the dialog without asking to terminate.
  Display.KeyPress(VK_ESCAPE);
  for (int i = 0; i < 500 && !done; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!done)
    Display.KeyPress(VK_ESCAPE);  // let a stuck dialog go before failing
  // The join comes before choices is read, since the report thread wrote it and the join is what
  // orders that write before the read.
  report.join();
  EXPECT_TRUE(choices.Shown);
  EXPECT_FALSE(choices.Terminate);
  // Once closed, the dialog window is destroyed and the main form is enabled again.
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_TRUE(IsWindowEnabled(main.Handle()));
}
