// The failing thread while its report runs: windows stay painted, input is
// refused, a quit request survives, posted handler calls run there; and the
// window texts a report captures never show a password.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "crash/FocusCapture.h"
#include "crash/ParkedThread.h"
#include "crash/ReportHandlers.h"
#include "crash/Snapshot.h"
#include "wm/headless/HeadlessDisplay.h"

namespace {

// Every message the window procedure received, in order. It is cleared after setup so Count sees
// only what the test body caused.
std::vector<UINT> Handled;

// Painting through TPaintDC leaves the update region empty, which the test checks afterwards.
// Every other message goes to DefWindowProc.
LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  Handled.push_back(message);
  if (message == WM_PAINT) {
    TPaintDC dc(hwnd);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

struct ParkedWindows : ::testing::Test {
  void SetUp() override
  {
    // The headless display is installed before any window call and removed in TearDown only after
    // the queue is drained.
    SetDisplay(&Display);
    RegisterClass({"TParkedForm", 0, &Proc, IDC_ARROW, clWhite});
    RegisterClass({"TCustomEdit", 0, &Proc, IDC_ARROW, clWhite});
    Form = CreateWindowEx(0, "TParkedForm", "Form", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr);
    ASSERT_NE(Form, nullptr);
    ProcessPendingMessages();
    // Messages caused by creating the window have been processed and are now forgotten.
    Handled.clear();
  }
  void TearDown() override
  {
    DestroyWindow(Form);
    TMsg msg;
    // Drains the queue so a leftover posted message or WM_QUIT cannot reach the next test.
    while (PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    SetDisplay(nullptr);
  }

  size_t Count(UINT message) const { return static_cast<size_t>(std::count(Handled.begin(), Handled.end(), message)); }

  THeadlessDisplay Display;
  HWND Form = nullptr;
};

}  // namespace

TEST_F(ParkedWindows, PaintIsHandledInputRefusedAndPostedCallsRunInTheParkedThread)
{
  // The queue gets a paint request, a user message, three input messages and a quit request, in
  // this order.
  InvalidateRect(Form, std::nullopt, true);
  PostMessage(Form, WM_USER + 5);
  PostMessage(Form, WM_CHAR, 'a');
  PostMessage(Form, WM_LBUTTONDOWN);
  PostMessage(Form, WM_KEYDOWN, 'A');
  PostQuitMessage(3);
  const int beeps = Display.Beeps();

  std::atomic<bool> painted{false}, finished{false};
  std::thread::id ranIn;
  // The report thread waits at most 500 × 2 ms, about one second, for the first paint.
  std::thread report([&] {
    // The report waits until the parked thread has painted, then hands it a
    // handler call.
    for (int i = 0; i < 500 && !painted; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    RunInFailingThread([&] { ranIn = std::this_thread::get_id(); });
    finished = true;
  });
  // The predicate both reports whether a paint was handled and ends parking once the report thread
  // has set finished.
  ParkFailingThread(
      [&] {
        painted = Count(WM_PAINT) > 0;
        return finished.load();
      },
      true);
  report.join();

  EXPECT_GE(Count(WM_PAINT), 1u);
  EXPECT_GE(Count(WM_ERASEBKGND), 1u);
  // None of the posted user or input messages may reach the window procedure.
  EXPECT_EQ(Count(WM_USER + 5) + Count(WM_CHAR) + Count(WM_LBUTTONDOWN) + Count(WM_KEYDOWN), 0u);
  EXPECT_EQ(Display.Beeps() - beeps, 2) << "a character and a button press beep";
  // The handed-over call ran in this parked thread, not in the report thread.
  EXPECT_EQ(ranIn, std::this_thread::get_id());
  // The paint was handled, so no invalid area is left.
  EXPECT_TRUE(GetUpdateRegion(Form).IsEmpty());

  // Nothing dropped is handled later; the quit request is still there.
  TMsg msg;
  ASSERT_TRUE(PeekMessage(msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT{WM_QUIT});
  EXPECT_EQ(msg.wParam, WPARAM{3});
}

TEST_F(ParkedWindows, APasswordFieldsTextIsMaskedInTheCapture)
{
  // Seven characters give seven stars in the capture.
  const HWND edit =
      CreateWindowEx(0, "TCustomEdit", "s3cret!", WS_CHILD | WS_VISIBLE | ES_PASSWORD, 0, 0, 80, 20, Form);
  ASSERT_NE(edit, nullptr);
  SetFocus(edit);
  TCrashSnapshot snapshot;
  CaptureFocusWindows(snapshot);
  EXPECT_EQ(snapshot.FocusClass, "TCustomEdit");
  EXPECT_EQ(snapshot.FocusText, "*******");
  EXPECT_EQ(snapshot.ForegroundText, "Form");

  // Without ES_PASSWORD, the same control's text is captured as it is.
  SetWindowStyle(edit, WS_CHILD | WS_VISIBLE);
  CaptureFocusWindows(snapshot);
  EXPECT_EQ(snapshot.FocusText, "s3cret!");

  struct Case {
    const char* ClassName;
    DWORD Style;
    bool Masked;
  } cases[] = {{"TCustomEdit", ES_PASSWORD, true},   {" tbsSkinEdit ", ES_PASSWORD, true},
               {"TSpinEdit", DWORD{ES_PASSWORD} | WS_CHILD, true}, {"TEdit", 0, false},
               {"TButton", ES_PASSWORD, false}};
  // Masking needs both an edit class, matched even with surrounding spaces or a different edit
  // class name, and the ES_PASSWORD bit. TEdit without the bit and TButton with it stay plain.
  for (const Case& c : cases)
    EXPECT_EQ(IsPasswordField(c.ClassName, c.Style), c.Masked) << c.ClassName;
}
