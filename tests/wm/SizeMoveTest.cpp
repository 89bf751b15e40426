/*
 * Tests the interactive move and size loop on one framed popup whose procedure supplies hit
 * testing, tracking limits and an optional rewrite of the proposed rect. SetUp creates that frame,
 * lets its creation messages run and clears the log. Drag then plays a press, move and release and
 * pumps, so each test checks only the loop's own messages. The cases cover the drag threshold,
 * escape, WM_CANCELMODE, clamping to the tracking sizes and the hook run inside the loop.
 */
#include "WmTest.h"

using SizeMove = WmTest;

namespace {

// A sizeable window whose hit test makes the top 10 rows the caption and
// the outer 4 pixels the borders.
LRESULT FrameHitTest(HWND hwnd, LPARAM lParam)
{
  TRect r = GetWindowRect(hwnd);
  TPoint p = PointFromLParam(lParam);
  bool right = p.X >= r.Right - 4;
  bool bottom = p.Y >= r.Bottom - 4;
  // For the frame spanning 100..300 by 100..250, right means X >= 296 and bottom Y >= 246, so
  // (298,248) is the corner; the corner is tested before plain right, and left before caption, so
  // (101,105) counts as left.
  if (right && bottom)
    return HTBOTTOMRIGHT;
  if (p.X < r.Left + 4)
    return HTLEFT;
  if (right)
    return HTRIGHT;
  if (p.Y < r.Top + 10)
    return HTCAPTION;
  return HTCLIENT;
}

}  // namespace

class SizeMoveFrame : public SizeMove {
protected:
  void SetUp() override
  {
    SizeMove::SetUp();
    Frame = Top(Bounds(100, 100, 200, 150), WS_POPUP | WS_VISIBLE | WS_THICKFRAME);
    Handle(Frame, [this](HWND h, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
      switch (m) {
      case WM_NCHITTEST:
        return FrameHitTest(h, l);
      // The frame may be tracked only between 150x100 and 260x400.
      case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(l);
        info->ptMinTrackSize = {150, 100};
        info->ptMaxTrackSize = {260, 400};
        return 0;
      }
      case WM_MOVING:
      case WM_SIZING:
        // Rewrite, when set, edits the proposed rect in place through the lParam pointer before
        // the loop applies it.
        if (Rewrite)
          Rewrite(*reinterpret_cast<TRect*>(l));
        return 1;
      default:
        return std::nullopt;
      }
    });
    // Pumping and clearing the log here keeps creation and show messages out of every test's
    // checks.
    Pump();
    ClearLog();
  }

  // Press at `from`, move to `to`, release there; then let the loop run.
  void Drag(TPoint from, TPoint to, bool escape = false)
  {
    Display.Press(from);
    Display.MoveMouse(to);
    if (escape)
      Display.KeyPress(VK_ESCAPE);
    Display.Release(to);
    Pump();
  }

  HWND Frame = nullptr;
  std::function<void(TRect&)> Rewrite;
};

TEST_F(SizeMoveFrame, DraggingTheCaptionMovesTheWindowWithTheLoopMessages)
{
  Drag({150, 105}, {180, 125});
  // A drag of 30,20 moves the window from (100,100) to (130,120) with its 200x150 size kept, both
  // in the manager and natively.
  EXPECT_EQ(GetWindowRect(Frame), Bounds(130, 120, 200, 150));
  EXPECT_EQ(Display.NativeBounds(Frame), Bounds(130, 120, 200, 150));
  std::vector<UINT> loop{WM_NCLBUTTONDOWN, WM_GETMINMAXINFO, WM_ENTERSIZEMOVE, WM_MOVING,
                         WM_MOVE,          WM_EXITSIZEMOVE,  WM_NCLBUTTONUP, WM_LBUTTONUP};
  // The filter names both button-ups, yet neither is expected: the release is taken by the loop
  // itself.
  EXPECT_EQ(Messages(Frame, loop), (std::vector<UINT>{WM_NCLBUTTONDOWN, WM_GETMINMAXINFO, WM_ENTERSIZEMOVE,
                                                       WM_MOVING, WM_MOVE, WM_EXITSIZEMOVE}));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(SizeMoveFrame, APressThatDoesNotMoveFourPixelsStartsNoLoop)
{
  // A move of 3,2 stays under the 4-pixel threshold: no loop, no position change, and no button-up
  // logged either.
  Drag({150, 105}, {153, 107});
  EXPECT_EQ(GetWindowRect(Frame), Bounds(100, 100, 200, 150));
  EXPECT_TRUE(Messages(Frame, {WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE, WM_LBUTTONUP, WM_NCLBUTTONUP}).empty());
}

TEST_F(SizeMoveFrame, MovingMayRewriteTheProposedRect)
{
  Rewrite = [](TRect& r) { r = r.Offset(-r.Left, 0); };  // keep it at the screen's left edge
  Drag({150, 105}, {180, 125});
  // The proposed left of 130 is shifted to 0 while the top of 120 is kept.
  EXPECT_EQ(GetWindowRect(Frame), Bounds(0, 120, 200, 150));
}

TEST_F(SizeMoveFrame, EscapeRestoresTheStartRect)
{
  Drag({150, 105}, {180, 125}, true);
  EXPECT_EQ(GetWindowRect(Frame), Bounds(100, 100, 200, 150));
  EXPECT_EQ(Messages(Frame, {WM_EXITSIZEMOVE}).size(), 1u);
}

TEST_F(SizeMoveFrame, SizingMovesOnlyTheDraggedEdgesWithinTheTrackingSizes)
{
  struct {
    TPoint From;
    TPoint To;
    TRect Expected;
    WPARAM Edge;
  } cases[] = {
      {{298, 248}, {318, 268}, Rect(100, 100, 320, 270), WMSZ_BOTTOMRIGHT},
      {{298, 200}, {400, 200}, Rect(100, 100, 360, 250), WMSZ_RIGHT},   // at most 260 wide
      {{101, 200}, {200, 200}, Rect(150, 100, 300, 250), WMSZ_LEFT},    // at least 150 wide
  };
  // Right case: dragging 102 to the right would make it 302 wide, clamped to 260, so right becomes
  // 360; left case: dragging 99 would leave 101 wide, raised to 150, so left becomes 150 with
  // right staying at 300.
  for (const auto& c : cases) {
    // Each case starts from the original rect and an empty log, so only its own drag is checked.
    SetWindowPos(Frame, nullptr, 100, 100, 200, 150, SWP_NOZORDER);
    Pump();
    ClearLog();
    Drag(c.From, c.To);
    EXPECT_EQ(GetWindowRect(Frame), c.Expected);
    for (const TLogged& e : Log()) {
      if (e.Message == WM_SIZING) {
        EXPECT_EQ(e.wParam, c.Edge);
      }
    }
    // One mouse move gives a single WM_SIZING, whose wParam names the dragged edge.
    EXPECT_EQ(Messages(Frame, {WM_SIZING}).size(), 1u);
  }
}

TEST_F(SizeMoveFrame, SizingMayRewriteTheProposedRectAndTheSizeIsReported)
{
  Rewrite = [](TRect& r) { r.Bottom = r.Top + 120; };
  Drag({298, 248}, {318, 268});
  // The corner drag proposes 100..320 by 100..270; the rewrite cuts the height to 120, and the
  // client rect and back buffer follow the 220x120 result.
  EXPECT_EQ(GetWindowRect(Frame), Rect(100, 100, 320, 220));
  EXPECT_EQ(GetClientRect(Frame), Rect(0, 0, 220, 120));
  EXPECT_EQ(GetBackBuffer(Frame)->Width(), 220);
}

TEST_F(SizeMoveFrame, CancelModeEndsTheLoop)
{
  SetTimer(Frame, 9, 10);
  // The subclass kills timer 9 at its first tick, so WM_CANCELMODE is sent once, from inside the
  // loop.
  TWndProc previous = SetWindowProc(Frame, [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_TIMER && w == 9) {
      KillTimer(h, 9);
      SendMessage(h, WM_CANCELMODE);
      return 0;
    }
    return CallWindowProc(previous, h, m, w, l);
  });
  Display.Press({150, 105});
  Display.MoveMouse({180, 125});
  Display.Advance(10);
  Pump();  // the loop runs until the timer cancels it
  // Cancel mode keeps the dragged position, whereas escape restored the start rect.
  EXPECT_EQ(GetWindowRect(Frame), Bounds(130, 120, 200, 150));
  EXPECT_EQ(Messages(Frame, {WM_EXITSIZEMOVE}).size(), 1u);
  EXPECT_EQ(GetCapture(), nullptr);
  DestroyWindow(Frame);  // while the subclass's state still lives
}

TEST_F(SizeMoveFrame, TheLoopRunsItsHookSoHandedOverWorkGoesOnWhileDragging)
{
  int roundsInLoop = 0;
  // The hook counts only rounds that run while the frame is in the loop; it is cleared afterwards
  // because it captures a local.
  SetSizeMoveLoopHook([&] {
    if (IsInSizeMoveLoop(Frame))
      ++roundsInLoop;
  });
  Drag({150, 105}, {180, 125});
  SetSizeMoveLoopHook(nullptr);
  EXPECT_GT(roundsInLoop, 0);
}
