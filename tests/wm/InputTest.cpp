/*
 * Tests how the window layer routes input from the headless display. It covers which window a
 * press reaches, notes to parents, transparent hit codes, shaped regions, capture, non-client
 * messages, double-click rules, enter and leave, key and character messages, Alt alone and the
 * cursor shape. Each test builds windows with Top and Child, where Bounds gives position then
 * size, pumps, and clears the log. It then acts through Display and reads the logged messages,
 * often filtered with Messages or Sequence.
 */
#include "WmTest.h"

using Input = WmTest;

namespace {

// The client-area left-button messages that the double-click test compares.
const std::vector<UINT> ClientButtons{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};

}  // namespace

TEST_F(Input, PressesGoToTheDeepestEnabledVisibleChild)
{
  HWND top = Top(Bounds(100, 100, 200, 200));
  HWND panel = Child(top, Bounds(10, 10, 100, 100));
  HWND button = Child(panel, Bounds(10, 10, 30, 30));
  // Created without WS_VISIBLE, so it stays hidden and a press over it goes to panel.
  HWND hidden = Child(panel, Bounds(50, 50, 30, 30), WS_CHILD);
  HWND disabled = Child(panel, Bounds(50, 10, 30, 30), WS_CHILD | WS_VISIBLE | WS_DISABLED);
  Pump();
  // Client points subtract each parent's offset: (165, 165) in panel is 165 - 100 - 10 = 55 on
  // both axes.
  struct {
    TPoint Screen;
    HWND Expected;
    TPoint Client;
  } cases[] = {
      {{125, 125}, button, {5, 5}},  // 100 + 10 + 10 + 5
      {{165, 165}, panel, {55, 55}},  // over the hidden child
      {{165, 125}, panel, {55, 15}},  // over the disabled child
      {{250, 250}, top, {150, 150}},
  };
  for (const auto& c : cases) {
    ClearLog();
    Display.Click(c.Screen);
    Pump();
    auto log = Log();
    auto down = std::find_if(log.begin(), log.end(), [](const TLogged& e) { return e.Message == WM_LBUTTONDOWN; });
    ASSERT_NE(down, log.end());
    EXPECT_EQ(down->Window, c.Expected);
    EXPECT_EQ(PointFromLParam(down->lParam), c.Client);
    EXPECT_TRUE(down->wParam & MK_LBUTTON);
  }
  (void)hidden;
  (void)disabled;
  // A press on a child is told to every parent up the chain, in its own coordinates.
  ClearLog();
  Display.Click({125, 125});
  Pump();
  std::vector<std::pair<HWND, TPoint>> notes;
  for (const TLogged& e : Log())
    if (e.Message == WM_PARENTNOTIFY)
      notes.push_back({e.Window, PointFromLParam(e.lParam)});
  // The nearest parent comes first: panel gets button's offset 10 plus 5, and top gets 10 + 10 +
  // 5.
  EXPECT_EQ(notes, (std::vector<std::pair<HWND, TPoint>>{{panel, {15, 15}}, {top, {25, 25}}}));
}

TEST_F(Input, TransparentWindowsPassThePointToWhatLiesBeneath)
{
  HWND below = Top(Bounds(0, 0, 100, 100));
  HWND above = Top(Bounds(0, 0, 100, 100));
  HWND overlay = Child(above, Bounds(0, 0, 50, 50));
  HWND sibling = Child(above, Bounds(0, 0, 80, 80));  // beneath the overlay
  // Raises overlay above sibling, so a press at (10, 10) hit-tests overlay first.
  SetWindowPos(overlay, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // Every hit test on overlay answers HTTRANSPARENT, so the press at (10, 10) goes on to sibling
  // under it.
  Handle(overlay, [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_NCHITTEST)
      return HTTRANSPARENT;
    return std::nullopt;
  });
  // above is transparent only where X is 90 or more, so the press at (95, 50) falls through to the
  // other top-level window, below.
  Handle(above, [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m == WM_NCHITTEST && PointFromLParam(l).X >= 90)
      return HTTRANSPARENT;
    return std::nullopt;
  });
  Pump();
  ClearLog();
  Display.Click({10, 10});
  Display.Click({95, 50});
  Pump();
  EXPECT_EQ(Sequence({WM_LBUTTONDOWN}),
            (std::vector<std::pair<HWND, UINT>>{{sibling, WM_LBUTTONDOWN}, {below, WM_LBUTTONDOWN}}));
}

TEST_F(Input, CaptureTakesClientMessagesWithoutHitTestingAndNegativePoints)
{
  HWND top = Top(Bounds(100, 100, 100, 100));
  HWND child = Child(top, Bounds(20, 20, 30, 30));
  HWND other = Top(Bounds(400, 400, 50, 50), WS_POPUP | WS_VISIBLE, WS_EX_NOACTIVATE);
  Pump();
  // child covers screen (120, 120) to (150, 150).
  SetCapture(child);
  EXPECT_TRUE(Display.PointerGrabbed());
  ClearLog();
  Display.MoveMouse({110, 105});
  Pump();
  Display.Press({410, 410});
  Pump();
  // Under capture there is no hit testing or cursor query, and the other window gets nothing even
  // though the press lies over it.
  EXPECT_TRUE(Messages(other, {WM_NCHITTEST, WM_SETCURSOR, WM_LBUTTONDOWN}).empty());
  EXPECT_TRUE(Messages(child, {WM_NCHITTEST, WM_SETCURSOR}).empty());
  auto log = Log();
  auto down = std::find_if(log.begin(), log.end(), [](const TLogged& e) { return e.Message == WM_LBUTTONDOWN; });
  ASSERT_NE(down, log.end());
  EXPECT_EQ(down->Window, child);
  // (410, 410) minus child's origin (120, 120) gives (290, 290); the move to (110, 105) gives
  // (-10, -15).
  EXPECT_EQ(PointFromLParam(down->lParam), Point(290, 290));
  auto move = std::find_if(log.begin(), log.end(), [](const TLogged& e) { return e.Message == WM_MOUSEMOVE; });
  ASSERT_NE(move, log.end());
  EXPECT_EQ(PointFromLParam(move->lParam), Point(-10, -15));
  ReleaseCapture();
  EXPECT_FALSE(Display.PointerGrabbed());
  // Releasing capture ungrabs the pointer and tells the child once.
  EXPECT_EQ(Messages(child, {WM_CAPTURECHANGED}).size(), 1u);
}

TEST_F(Input, ShapedWindowsLetPressesThroughTheirCutAwayParts)
{
  HWND below = Top(Bounds(0, 0, 100, 100));
  HWND shaped = Top(Bounds(0, 0, 100, 100));
  // The top-left 10 x 10 corner is cut away.
  SetWindowRgn(shaped, TRegion(Rect(0, 0, 100, 100)).Subtract(TRegion(Rect(0, 0, 10, 10))), true);
  Pump();
  ClearLog();
  Display.Click({50, 50});
  // (5, 5) lies in the cut-away corner, so this press reaches below.
  Display.Click({5, 5});
  Pump();
  EXPECT_EQ(Sequence({WM_LBUTTONDOWN}),
            (std::vector<std::pair<HWND, UINT>>{{shaped, WM_LBUTTONDOWN}, {below, WM_LBUTTONDOWN}}));
}

TEST_F(Input, NonClientCodesGiveNonClientMessagesWithTheCodeAndScreenPoint)
{
  HWND top = Top(Bounds(100, 100, 100, 100));
  // HTOBJECT is neither client nor transparent, so the window gets non-client mouse messages.
  Handle(top, [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_NCHITTEST)
      return HTOBJECT;
    return std::nullopt;
  });
  Pump();
  ClearLog();
  Display.MoveMouse({150, 120});
  Display.Click({150, 120});
  Pump();
  auto log = Log();
  std::vector<UINT> expected{WM_NCMOUSEMOVE, WM_NCLBUTTONDOWN, WM_NCLBUTTONUP};
  EXPECT_EQ(Messages(top, expected), expected);
  for (const TLogged& e : log)
    if (e.Message == WM_NCLBUTTONDOWN) {
      // wParam carries the hit code and lParam the screen point, not a client point.
      EXPECT_EQ(e.wParam, static_cast<WPARAM>(HTOBJECT));
      EXPECT_EQ(PointFromLParam(e.lParam), Point(150, 120));
    } else if (e.Message == WM_SETCURSOR) {
      // WM_SETCURSOR carries the hit code in the low word of lParam.
      EXPECT_EQ(LOWORD(e.lParam), HTOBJECT);
    }
}

TEST_F(Input, DoubleClicksNeedTheClassStyleTheTimeAndTheDistance)
{
  HWND withStyle = Top(Bounds(0, 0, 100, 100));
  // The plain class lacks the double-click class style, while the class used by default in Top has
  // it.
  HWND without = Top(Bounds(200, 0, 100, 100), WS_POPUP | WS_VISIBLE, 0, "PlainWindow");
  Pump();
  // 500 ms and a (1, 2) move make a double click; 501 ms is too late and a 3-pixel move is too
  // far. A class without the style never gets one.
  struct {
    HWND Window;
    TPoint First;
    TPoint Second;
    int Delay;
    bool Double;
  } cases[] = {
      {withStyle, {10, 10}, {11, 12}, 500, true},
      {withStyle, {10, 10}, {10, 10}, 501, false},
      {withStyle, {10, 10}, {13, 10}, 10, false},
      {without, {210, 10}, {210, 10}, 10, false},
  };
  for (const auto& c : cases) {
    Display.Advance(1000);  // forget earlier clicks
    ClearLog();
    Display.Click(c.First);
    Display.Advance(c.Delay);
    Display.Click(c.Second);
    Pump();
    std::vector<UINT> expected{WM_LBUTTONDOWN, WM_LBUTTONUP,
                               c.Double ? UINT(WM_LBUTTONDBLCLK) : UINT(WM_LBUTTONDOWN), WM_LBUTTONUP};
    EXPECT_EQ(Messages(c.Window, ClientButtons), expected) << c.Delay;
  }
}

TEST_F(Input, EnterAndLeaveFollowThePointerAlsoUnderCapture)
{
  HWND top = Top(Bounds(0, 0, 100, 100));
  HWND child = Child(top, Bounds(10, 10, 20, 20));
  Pump();
  // Starts inside top but outside the child, so the log begins with the move into child.
  Display.MoveMouse({50, 50});
  Pump();
  ClearLog();
  Display.MoveMouse({15, 15});
  Pump();
  Display.MoveMouse({50, 50});
  Pump();
  // Leaving one window comes before entering the next: top to child, then child back to top.
  EXPECT_EQ(Sequence({WM_MOUSEENTER, WM_MOUSELEAVE}),
            (std::vector<std::pair<HWND, UINT>>{{top, WM_MOUSELEAVE},
                                                {child, WM_MOUSEENTER},
                                                {child, WM_MOUSELEAVE},
                                                {top, WM_MOUSEENTER}}));
  Display.MoveMouse({15, 15});
  Pump();
  SetCapture(child);
  ClearLog();
  Display.MoveMouse({500, 500});  // out onto the desktop
  Pump();
  // With capture on child, leaving for the desktop gives child a leave but still sends it the
  // move, and top gets no enter.
  EXPECT_EQ(Sequence({WM_MOUSEENTER, WM_MOUSELEAVE, WM_MOUSEMOVE}),
            (std::vector<std::pair<HWND, UINT>>{{child, WM_MOUSELEAVE}, {child, WM_MOUSEMOVE}}));
}

TEST_F(Input, KeysGoToTheFocusAndTextBecomesCharacters)
{
  HWND top = Top(Bounds(0, 0, 100, 100));
  HWND edit = Child(top, Bounds(0, 0, 50, 20));
  Pump();
  SetFocus(edit);
  ClearLog();
  Display.KeyPress(VK_RETURN);
  Display.Type("a\xE9");
  TMsg msg;
  // Translating each message makes WM_CHAR from the key messages before dispatch.
  while (PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(msg);
    DispatchMessage(msg);
  }
  std::vector<TLogged> chars;
  for (const TLogged& e : Log())
    if (e.Message == WM_CHAR)
      chars.push_back(e);
  ASSERT_EQ(chars.size(), 3u);
  // Enter gives carriage return 13, then each typed byte gives one character with the same code.
  EXPECT_EQ(chars[0].wParam, 13u);
  EXPECT_EQ(chars[1].wParam, static_cast<WPARAM>('a'));
  EXPECT_EQ(chars[2].wParam, 0xE9u);
  EXPECT_EQ(Messages(edit, {WM_KEYDOWN, WM_KEYUP}), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
}

TEST_F(Input, AltAloneOpensTheMenuOfTheTopLevelWindow)
{
  HWND top = Top(Bounds(0, 0, 100, 100));
  Pump();
  ClearLog();
  Display.KeyPress(VK_MENU);
  Pump();
  bool keyMenu = false;
  // Alt pressed and released on its own sends SC_KEYMENU to the top-level window.
  for (const TLogged& e : Log())
    keyMenu |= e.Window == top && e.Message == WM_SYSCOMMAND && e.wParam == SC_KEYMENU;
  EXPECT_TRUE(keyMenu);
}

TEST_F(Input, TheCursorFollowsTheClassAndTheSizingBorders)
{
  HWND top = Top(Bounds(0, 0, 100, 100), WS_POPUP | WS_VISIBLE | WS_THICKFRAME);
  Handle(top, [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    // The rightmost 5 pixels answer HTRIGHT, which shows the west-east sizing cursor, while the
    // client part shows the class arrow.
    if (m == WM_NCHITTEST)
      return PointFromLParam(l).X >= 95 ? HTRIGHT : HTCLIENT;
    return std::nullopt;
  });
  Pump();
  Display.MoveMouse({97, 50});
  Pump();
  EXPECT_EQ(Display.CursorShape(), IDC_SIZEWE);
  Display.MoveMouse({50, 50});
  Pump();
  EXPECT_EQ(Display.CursorShape(), IDC_ARROW);
  // A child shows the cursor of its own class.
  RegisterClass({"HandWindow", 0, nullptr, IDC_HAND, clNone});
  HWND link = Child(top, Bounds(10, 10, 20, 20), WS_CHILD | WS_VISIBLE, "HandWindow");
  Display.MoveMouse({15, 15});
  Pump();
  EXPECT_EQ(Display.CursorShape(), IDC_HAND);
  (void)link;
}
