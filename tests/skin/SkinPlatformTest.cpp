/*
 * Checks that the skin layer's platform queries (system version, layered alpha and monitor work
 * areas) are answered by the installed display. The tests use a headless display whose version and
 * monitors they set themselves. The fixture installs that display before each test. Afterwards it
 * destroys the top-level windows the test created and then uninstalls the display.
 */
#include <gtest/gtest.h>

#include "gfx/Color.h"
#include "skin/bsUtils.h"
#include "wm/Window.h"
#include "wm/headless/HeadlessDisplay.h"

namespace {

// The skin layer's platform answers from the window system's display.
class SkinPlatformOnDisplay : public ::testing::Test {
protected:
  void SetUp() override { SetDisplay(&Display); }
  void TearDown() override
  {
    for (HWND hwnd : EnumTopLevelWindows())
      DestroyWindow(hwnd);
    // The display is removed only after the windows it holds are gone.
    SetDisplay(nullptr);
  }
  THeadlessDisplay Display;
};

TEST_F(SkinPlatformOnDisplay, VersionAndAlphaComeFromTheDisplay)
{
  // Layered alpha support follows the version the display reports, and it becomes supported once
  // 5.1 is set.
  EXPECT_FALSE(SupportsLayeredAlpha());
  Display.SetSystemVersion(5, 1);
  EXPECT_TRUE(SupportsLayeredAlpha());
  EXPECT_TRUE(IsSystemVersion51());
  TWndClass windowClass;
  windowClass.Name = "SkinPlatformTest";
  RegisterClass(windowClass);
  HWND hwnd = CreateWindowEx(WS_EX_LAYERED, "SkinPlatformTest", "", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, nullptr);
  ASSERT_NE(hwnd, nullptr);
  SetWindowAlpha(hwnd, 120);
  EXPECT_EQ(GetWindowAlpha(hwnd), 120);
}

TEST_F(SkinPlatformOnDisplay, WorkAreasAreThoseOfTheWindowsMonitor)
{
  // Two monitors, each given as full bounds followed by work area. The first is shortened at the
  // bottom and the second at the top, so the two rectangles differ on each.
  Display.SetMonitors({{{0, 0, 800, 600}, {0, 0, 800, 570}}, {{800, 0, 1800, 700}, {800, 30, 1800, 700}}});
  TWndClass windowClass;
  windowClass.Name = "SkinPlatformTest2";
  RegisterClass(windowClass);
  HWND left = CreateWindowEx(0, "SkinPlatformTest2", "", WS_POPUP, 100, 100, 50, 50, nullptr);
  HWND right = CreateWindowEx(0, "SkinPlatformTest2", "", WS_POPUP, 1000, 100, 50, 50, nullptr);
  // The window at x=100 lies in the first monitor's 0..800 span and the one at x=1000 in the
  // second's 800..1800. Passing true asks for the work area and false for the full bounds.
  EXPECT_EQ(GetMonitorWorkArea(left, true), (TRect{0, 0, 800, 570}));
  EXPECT_EQ(GetMonitorWorkArea(right, true), (TRect{800, 30, 1800, 700}));
  EXPECT_EQ(GetMonitorWorkArea(right, false), (TRect{800, 0, 1800, 700}));
}

}  // namespace
