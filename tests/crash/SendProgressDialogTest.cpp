/*
 * Checks that TSendProgressDialog runs its window on a thread of its own. Open creates the window,
 * SetStatus and SetPosition show up there asynchronously and so are polled with WaitFor, and Close
 * destroys the window and may be called again.
 */
#include <chrono>
#include <thread>

#include "crash/SendProgressDialog.h"
#include "crash/ZidudaOptions.h"
#include "vcl/VclTest.h"

namespace {

template <typename T, typename F>
bool WaitFor(F read, const T& wanted)
{
  // Polls read up to 500 times, 10 ms apart, so it gives up after about five seconds; the value is
  // compared with wanted using ==.
  for (int i = 0; i < 500; ++i) {
    if (read() == wanted)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace

class SendProgress : public VclTest {};

TEST_F(SendProgress, ShowsStatusAndPositionOnItsOwnThreadAndCloses)
{
  TZidudaModuleOptions options(false, "/x");
  TSendProgressDialog dialog(options);
  EXPECT_EQ(dialog.Window(), nullptr);
  dialog.Open();
  ASSERT_TRUE(dialog.Shown());
  const HWND window = dialog.Window();
  ASSERT_NE(window, nullptr);
  EXPECT_NE(GetWindowThreadId(window), GetCurrentThreadId());
  EXPECT_EQ(GetWindowText(window), options.GetText(53));
  EXPECT_EQ(GetActiveWindow(), window);

  dialog.SetStatus("Sending 1/2: Connecting...");
  dialog.SetPosition(40);
  EXPECT_TRUE(WaitFor([&] { return dialog.StatusShown(); }, std::string("Sending 1/2: Connecting...")));
  EXPECT_TRUE(WaitFor([&] { return dialog.PositionShown(); }, 40));
  // A position above 100 is shown as 100.
  dialog.SetPosition(250);  // clamped
  EXPECT_TRUE(WaitFor([&] { return dialog.PositionShown(); }, 100));

  dialog.Close();
  EXPECT_FALSE(dialog.Shown());
  EXPECT_EQ(dialog.Window(), nullptr);
  EXPECT_FALSE(IsWindow(window));
  dialog.Close();  // a second close does nothing
}
