/*
 * Checks painting through the fixture: overlapping children and a parent's background clip against
 * each other, non-client and client painting arrive in order and stay clipped, window regions
 * shape both what is drawn and what the screen shows, and moves, hides and minimizing decide what
 * gets repainted. Pixels are read from the top-level back buffer or through Display, which also
 * gives the composed screen and the native window shape.
 */
#include "WmTest.h"

using Paint = WmTest;

TEST_F(Paint, OverlappingChildrenNeverPaintOverEachOther)
{
  HWND top = Top(Bounds(0, 0, 100, 100));
  HWND a = Child(top, Rect(10, 10, 60, 60));
  HWND b = Child(top, Rect(40, 40, 90, 90));  // created later: above a
  int paintsA = 0, paintsB = 0;
  PaintWith(a, clRed, &paintsA);
  PaintWith(b, clBlue, &paintsB);
  Pump();
  const TBitmap* back = GetBackBuffer(top);
  EXPECT_EQ(back->Pixel(5, 5), clWhite);
  EXPECT_EQ(back->Pixel(20, 20), clRed);
  // b spans 40..90 and lies above a, so the overlap point (50,50) is blue, (20,20) inside only a
  // is red, and (5,5) outside both is the white background.
  EXPECT_EQ(back->Pixel(50, 50), clBlue);
  EXPECT_EQ(back->Pixel(80, 80), clBlue);
  // a repaints alone and stays under b.
  PaintWith(a, clLime, &paintsA);
  InvalidateRect(a, std::nullopt, true);
  Pump();
  EXPECT_EQ(back->Pixel(20, 20), clLime);
  EXPECT_EQ(back->Pixel(50, 50), clBlue);
  // paintsB still at 1 shows b was not repainted, and the overlap stays blue, so a's repaint was
  // clipped out of b.
  EXPECT_EQ(paintsB, 1);
  // The parent's background does not cover its children either.
  InvalidateRect(top, std::nullopt, true);
  Pump();
  EXPECT_EQ(back->Pixel(20, 20), clLime);
  EXPECT_EQ(Display.WindowPixel(top, 50, 50), clBlue);
}

TEST_F(Paint, NonClientEraseAndClientPaintComeInOrderAndPaintIsClippedToTheUpdate)
{
  HWND top = Top(Bounds(0, 0, 60, 60));
  Handle(top, [](HWND h, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m == WM_NCCALCSIZE) {
      auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(l);
      // Shrinks the client area by 5 on each side, so the 60x60 window gets a 50x50 client that
      // starts at window offset (5,5).
      p->rgrc[0] = {p->rgrc[0].Left + 5, p->rgrc[0].Top + 5, p->rgrc[0].Right - 5, p->rgrc[0].Bottom - 5};
      return 0;
    }
    if (m == WM_NCPAINT) {
      TWindowDC dc(h, TWindowDC::Window);
      dc.Canvas().Brush().Color = clGray;
      dc.Canvas().FillRect(Rect(0, 0, 60, 60));
      return 0;
    }
    if (m == WM_PAINT) {
      TPaintDC dc(h);
      dc.Canvas().Brush().Color = clYellow;
      dc.Canvas().FillRect(Rect(-10, -10, 100, 100));  // clipped to the update area
      return 0;
    }
    return std::nullopt;
  });
  // SWP_FRAMECHANGED makes the frame be recomputed with the handler just installed; clearing the
  // log leaves only the painting that follows.
  SetWindowPos(top, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  ClearLog();
  Pump();
  EXPECT_EQ(Messages(top, {WM_NCPAINT, WM_ERASEBKGND, WM_PAINT}),
            (std::vector<UINT>{WM_NCPAINT, WM_PAINT, WM_ERASEBKGND}));
  EXPECT_EQ(GetClientRect(top), Rect(0, 0, 50, 50));
  // Window pixel (2,2) lies in the 5-pixel border painted gray, while (5,5) is the first client
  // pixel, filled yellow.
  EXPECT_EQ(Display.WindowPixel(top, 2, 2), clGray);
  EXPECT_EQ(Display.WindowPixel(top, 5, 5), clYellow);
  InvalidateRect(top, Rect(0, 0, 10, 10), false);
  PaintWith(top, clRed);
  Pump();
  // Window (6,6) is client (1,1), inside the invalidated 10x10 corner, so it turns red; window
  // (20,20) is client (15,15), outside it, and keeps yellow; the gray border is not repainted.
  EXPECT_EQ(Display.WindowPixel(top, 6, 6), clRed);
  EXPECT_EQ(Display.WindowPixel(top, 20, 20), clYellow);
  EXPECT_EQ(Display.WindowPixel(top, 2, 2), clGray);
  EXPECT_TRUE(GetUpdateRegion(top).IsEmpty());
}

TEST_F(Paint, ShapesClipPaintingAndTheScreenShowsTheDesktopThroughTheCut)
{
  HWND top = Top(Bounds(20, 20, 50, 50));
  HWND child = Child(top, Rect(0, 0, 50, 50));
  SetWindowRgn(child, TRegion(Rect(0, 0, 25, 50)), true);  // left half only
  PaintWith(top, clNavy);
  PaintWith(child, clRed);
  SetWindowRgn(top, TRegion(Rect(0, 0, 50, 50)).Subtract(TRegion(Rect(40, 0, 50, 10))), true);
  Pump();
  EXPECT_EQ(Display.WindowPixel(top, 10, 30), clRed);
  // (10,30) falls in the child's left-half region and shows red; at (30,30) the child is cut away
  // and the parent's navy shows through.
  EXPECT_EQ(Display.WindowPixel(top, 30, 30), clNavy);
  TBitmap shot = Display.Screenshot();
  // Window (45,5) is screen (65,25), inside the removed 40..50 by 0..10 corner, so the desktop
  // shows there; screen (5,5) lies outside the window, which starts at (20,20).
  EXPECT_EQ(shot.Pixel(20 + 45, 20 + 5), Display.DesktopColor());
  EXPECT_EQ(shot.Pixel(20 + 30, 20 + 30), clNavy);
  EXPECT_EQ(shot.Pixel(5, 5), Display.DesktopColor());
  ASSERT_TRUE(Display.NativeShape(top).has_value());
  EXPECT_FALSE(Display.NativeShape(top)->Contains(45, 5));
}

TEST_F(Paint, MovingAChildRepaintsWhatItUncovered)
{
  HWND top = Top(Bounds(0, 0, 100, 100));
  HWND child = Child(top, Rect(0, 0, 20, 20));
  PaintWith(top, clWhite);
  PaintWith(child, clRed);
  Pump();
  EXPECT_EQ(Display.WindowPixel(top, 5, 5), clRed);
  // Moving the child to (50,50) must repaint the corner it uncovered, and hiding it must repaint
  // its new spot.
  MoveWindow(child, 50, 50, 20, 20);
  Pump();
  EXPECT_EQ(Display.WindowPixel(top, 5, 5), clWhite);
  EXPECT_EQ(Display.WindowPixel(top, 55, 55), clRed);
  ShowWindow(child, SW_HIDE);
  Pump();
  EXPECT_EQ(Display.WindowPixel(top, 55, 55), clWhite);
}

TEST_F(Paint, HiddenAndMinimizedWindowsGetNoPaint)
{
  // WS_POPUP without WS_VISIBLE leaves the window hidden, so invalidating it yields no paint.
  HWND top = Top(Bounds(0, 0, 50, 50), WS_POPUP);
  int paints = 0;
  PaintWith(top, clRed, &paints);
  InvalidateRect(top, std::nullopt, true);
  Pump();
  EXPECT_EQ(paints, 0);
  ShowWindow(top, SW_SHOW);
  Pump();
  EXPECT_EQ(paints, 1);
  ShowWindow(top, SW_MINIMIZE);
  InvalidateRect(top, std::nullopt, true);
  Pump();
  // While minimized nothing is painted; restoring brings exactly one more paint.
  EXPECT_EQ(paints, 1);
  EXPECT_FALSE(Display.IsShown(top));
  ShowWindow(top, SW_RESTORE);
  Pump();
  EXPECT_EQ(paints, 2);
  EXPECT_TRUE(Display.IsShown(top));
}
