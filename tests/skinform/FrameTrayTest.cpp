#include "skinform/FrameTest.h"

#include "skinform/bsTrayIcon.h"
#include "vcl/Menus.h"

namespace {

// A frame with the tray button and a tray icon component, counting its
// tray events.
class FrameTray : public FrameTest {
protected:
  void SetUp() override
  {
    FrameTest::SetUp();
    Frame->SetBorderIcons(biSystemMenu | biMinimize | biMaximize | biMinimizeToTray);
    Tray = new TbsTrayIcon(Form);
    Frame->SetTrayIcon(Tray);
    Frame->OnMinimizeToTray = [this](TComponent*) { ++Hidden; };
    Frame->OnRestoreFromTray = [this](TComponent*) { ++Restored; };
  }

  // Clicks the frame's tray button the way the user does.
  void ClickTrayButton()
  {
    const TRect r = Object("traybutton").ObjectRect;
    const TPoint p = {Form->Left() + r.Left + 5, Form->Top() + r.Top + 5};
    Display.MoveMouse(p);
    Pump();
    Display.Advance(50);
    Pump();
    Display.Click(p);
    Pump();
  }

  TbsTrayIcon* Tray = nullptr;
  int Hidden = 0;
  int Restored = 0;
};

// The desktop has no tray: the tray button minimizes the window as the
// minimize button would, and nothing is left half hidden.
TEST_F(FrameTray, WithoutATrayTheWindowMinimizes)
{
  ShowActive();
  ClickTrayButton();
  EXPECT_EQ(Frame->WindowState, fwsMinimized);
  EXPECT_TRUE(Form->Visible());
  EXPECT_FALSE(Display.HasTrayIcon(Form->Handle()));
  EXPECT_FALSE(Tray->IconVisible());
  EXPECT_FALSE(Tray->MinimizeToTray);
  EXPECT_EQ(Hidden, 1);
  // Without a tray icon component at all, the same road.
  Frame->SetWindowState(fwsNormal);
  Frame->SetTrayIcon(nullptr);
  Frame->HideToTray();
  EXPECT_EQ(Frame->WindowState, fwsMinimized);
  EXPECT_EQ(Hidden, 2);
}

// With a tray: hidden with an icon, back by a click on the icon with the
// icon gone, and the same again (the tray button is live after the round).
TEST_F(FrameTray, HideToTheTrayAndComeBackByAClick)
{
  Display.SetTrayPresent(true);
  ShowActive();
  for (int round = 1; round <= 2; ++round) {
    ClickTrayButton();
    ASSERT_EQ(Hidden, round);
    EXPECT_TRUE(Display.HasTrayIcon(Form->Handle()));
    EXPECT_FALSE(Display.IsShown(Form->Handle()));
    EXPECT_TRUE(Tray->MinimizeToTray);
    EXPECT_EQ(Frame->WindowState, fwsNormal);
    // The built-in picture, as nothing gave the icon one.
    EXPECT_EQ(Display.TrayIconImage(Form->Handle()).Pixel(8, 8), ColorToRGB(clHighlight));
    Display.ClickTrayIcon(Form->Handle());
    Pump();
    EXPECT_EQ(Restored, round);
    EXPECT_TRUE(Display.IsShown(Form->Handle()));
    EXPECT_FALSE(Display.HasTrayIcon(Form->Handle()));
    EXPECT_FALSE(Tray->MinimizeToTray);
    SetActiveWindow(Form->Handle());
    Pump();
  }
}

// Which clicks on the icon restore: a single left click when the icon has
// no OnClick of its own; a double click then only once; right and middle
// clicks never. With OnClick assigned, the double click restores.
TEST_F(FrameTray, ClicksOnTheIcon)
{
  Display.SetTrayPresent(true);
  Frame->AlwaysShowInTray = true;  // the icon stays, so every click counts
  ShowActive();
  Frame->HideToTray();
  const HWND hwnd = Form->Handle();
  const auto click = [&](TMouseButton button, bool twice) {
    Display.ClickTrayIcon(hwnd, button, twice);
    Pump();
  };
  click(TMouseButton::Middle, false);
  click(TMouseButton::Left, true);
  EXPECT_EQ(Restored, 0);
  click(TMouseButton::Left, false);
  EXPECT_EQ(Restored, 1);
  EXPECT_TRUE(Display.HasTrayIcon(hwnd));  // AlwaysShowInTray
  int clicks = 0;
  Tray->OnClick = [&](TComponent*) { ++clicks; };
  click(TMouseButton::Left, false);
  click(TMouseButton::Left, true);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Restored, 2);
}

// A tray that goes away while the window is hidden to it takes the icon
// along: the window comes back instead of staying out of reach. While the
// window shows, losing the tray only drops the icon.
TEST_F(FrameTray, LosingTheTrayBringsTheWindowBack)
{
  Display.SetTrayPresent(true);
  ShowActive();
  Frame->HideToTray();
  ASSERT_FALSE(Display.IsShown(Form->Handle()));
  Display.SetTrayPresent(false);
  Pump();
  EXPECT_TRUE(Display.IsShown(Form->Handle()));
  EXPECT_EQ(Restored, 1);
  EXPECT_FALSE(Tray->IconVisible());
  EXPECT_FALSE(Tray->MinimizeToTray);

  Display.SetTrayPresent(true);
  Frame->AlwaysShowInTray = true;
  Tray->SetIconVisible(true);
  ASSERT_TRUE(Tray->IconVisible());
  Display.SetTrayPresent(false);
  Pump();
  EXPECT_FALSE(Tray->IconVisible());
  EXPECT_EQ(Restored, 1);
}

// The tray menu: its items in the built-in texts, Restore brings the window
// back, Close closes the form.
TEST_F(FrameTray, TheTrayMenu)
{
  Display.SetTrayPresent(true);
  ShowActive();
  ASSERT_EQ(Tray->PopupMenu(), Frame->TrayMenu());
  TMenuItem* items = Frame->TrayMenu()->Items();
  ASSERT_EQ(items->Count(), 3);
  EXPECT_EQ(items->Items(0)->Caption(), "&Restore");
  EXPECT_EQ(items->Items(1)->Caption(), "-");
  EXPECT_EQ(items->Items(2)->Caption(), "&Close");
  EXPECT_EQ(ShortCutToText(items->Items(2)->ShortCut()), "Alt+F4");
  Frame->HideToTray();
  items->Items(0)->Click();
  Pump();
  EXPECT_EQ(Restored, 1);
  EXPECT_TRUE(Display.IsShown(Form->Handle()));
  items->Items(2)->Click();
  Pump();
  EXPECT_FALSE(Form->Visible());
}

// The icon goes with what it belongs to: freeing the component takes it
// out of the tray, a click that arrives after that is dropped, and a frame
// freed first leaves the component without its restore handler.
TEST_F(FrameTray, TheIconGoesWithItsOwners)
{
  Display.SetTrayPresent(true);
  ShowActive();
  const HWND hwnd = Form->Handle();
  Frame->HideToTray();
  ASSERT_TRUE(Display.HasTrayIcon(hwnd));
  delete Tray;
  Tray = nullptr;
  EXPECT_FALSE(Display.HasTrayIcon(hwnd));
  EXPECT_EQ(Frame->TrayIcon(), nullptr);
  WmInput::TrayIconClicked(hwnd, TMouseButton::Left, false);  // late click
  Pump();
  EXPECT_EQ(Restored, 0);

  Tray = new TbsTrayIcon(Form);
  Frame->SetTrayIcon(Tray);
  EXPECT_TRUE(static_cast<bool>(Tray->OnDblClick));
  delete Frame;
  Frame = nullptr;
  EXPECT_FALSE(static_cast<bool>(Tray->OnDblClick));
  EXPECT_EQ(Tray->PopupMenu(), nullptr);
}

}  // namespace
