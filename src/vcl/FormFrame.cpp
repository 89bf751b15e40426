// The plain frame of a form, in the classic look: raised borders, a caption
// bar with the title and the border icons (minimise, maximise or restore,
// close). It answers the non-client messages; the window system's move and
// size loops do the rest.

#include <algorithm>

#include "gfx/Canvas.h"
#include "vcl/Forms.h"
#include "wm/Window.h"

namespace {

constexpr int CaptionBarHeight = 18;  // plus one line of face colour below
constexpr int ToolCaptionBarHeight = 15;
constexpr int ButtonWidth = 16;
constexpr int ButtonHeight = 14;
constexpr int ToolButtonWidth = 13;
constexpr int ToolButtonHeight = 11;

// Sizes for one border style. An all-zero value (bsNone) makes PaintFrame stop at once, and a
// CaptionBar of 0 removes the caption, its buttons and the HTCAPTION hit.
struct TFrameMetrics {
  int Border = 0;
  int CaptionBar = 0;  // 0: no caption
  int ButtonWidth = 0;
  int ButtonHeight = 0;
};

// bsSingle, bsDialog and any style the switch does not list reach the final return: a 3-pixel
// border with the full-height caption and buttons.
TFrameMetrics MetricsOf(TFormBorderStyle style)
{
  switch (style) {
  case TFormBorderStyle::bsNone: return {};
  case TFormBorderStyle::bsSizeable: return {4, CaptionBarHeight, ButtonWidth, ButtonHeight};
  case TFormBorderStyle::bsSizeToolWin: return {4, ToolCaptionBarHeight, ToolButtonWidth, ToolButtonHeight};
  case TFormBorderStyle::bsToolWindow: return {3, ToolCaptionBarHeight, ToolButtonWidth, ToolButtonHeight};
  case TFormBorderStyle::bsSingle:
  case TFormBorderStyle::bsDialog: break;
  }
  return {3, CaptionBarHeight, ButtonWidth, ButtonHeight};
}

// The caption bar in window coordinates.
TRect CaptionBarRect(const TFrameMetrics& m, int width)
{
  // Example: a sizeable frame 200 wide gives {4, 4, 196, 22}, inside the border and CaptionBar
  // high.
  return {m.Border, m.Border, width - m.Border, m.Border + m.CaptionBar};
}

struct TCaptionButtons {
  TRect Close, Maximize, Minimize;  // empty when not shown
};

// Without a caption or biSystemMenu every rect stays empty. Example, sizeable and 200 wide: top =
// 4 + (18 - 14) / 2 = 6, right = 194, Close {178,6,194,20}, Maximize {160,6,176,20}, Minimize
// {144,6,160,20}, each 2 pixels apart.
TCaptionButtons ButtonsOf(const TFrameMetrics& m, int width, TFormBorderStyle style, TBorderIcons icons)
{
  TCaptionButtons buttons;
  if (m.CaptionBar == 0 || !(icons & biSystemMenu))
    return buttons;
  const int top = m.Border + (m.CaptionBar - m.ButtonHeight) / 2;
  const int right = width - m.Border - 2;
  buttons.Close = {right - m.ButtonWidth, top, right, top + m.ButtonHeight};
  const bool toolWindow = style == TFormBorderStyle::bsToolWindow || style == TFormBorderStyle::bsSizeToolWin;
  // Minimise and maximise are placed together once either flag is set. The one whose flag is
  // missing is drawn disabled, and HandleFrameMessage ignores presses on it.
  if (!toolWindow && style != TFormBorderStyle::bsDialog && (icons & (biMinimize | biMaximize))) {
    const int maxRight = buttons.Close.Left - 2;
    buttons.Maximize = {maxRight - m.ButtonWidth, top, maxRight, top + m.ButtonHeight};
    buttons.Minimize = {buttons.Maximize.Left - m.ButtonWidth, top, buttons.Maximize.Left, top + m.ButtonHeight};
  }
  return buttons;
}

// Linear mix per channel: step 0 gives from and step == steps gives to. Example: a channel going
// from 0 to 255 at step 50 of 100 gives 255 * 50 / 100 = 127. The max guards a zero step count.
TColor Blend(TColor from, TColor to, int step, int steps)
{
  const TColor a = ColorToRGB(from);
  const TColor b = ColorToRGB(to);
  const auto mix = [&](int x, int y) { return x + (y - x) * step / std::max(1, steps); };
  return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

// Two nested one-pixel frames. Pressed swaps their light and dark colours, so the box looks sunken
// instead of raised.
void DrawRaisedBox(TCanvas& canvas, TRect rect, bool pressed)
{
  canvas.Brush().Color = clBtnFace;
  canvas.FillRect(rect);
  if (pressed) {
    canvas.Frame3D(rect, cl3DDkShadow, clBtnHighlight, 1);
    canvas.Frame3D({rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1}, clBtnShadow, cl3DLight, 1);
  } else {
    canvas.Frame3D(rect, clBtnHighlight, cl3DDkShadow, 1);
    canvas.Frame3D({rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1}, cl3DLight, clBtnShadow, 1);
  }
}

enum class TGlyph { Close, Maximize, Restore, Minimize };

// A pressed button moves the glyph one pixel down and right. A disabled glyph is embossed: a
// highlight copy offset by (1,1) is drawn first, then the shadow copy over it.
void DrawGlyph(TCanvas& canvas, TRect rect, TGlyph glyph, bool pressed, bool enabled)
{
  const int shift = pressed ? 1 : 0;
  const int cx = (rect.Left + rect.Right) / 2 + shift;
  const int cy = (rect.Top + rect.Bottom) / 2 + shift;
  const auto fill = [&canvas](int l, int t, int r, int b, TColor color) {
    canvas.Brush().Color = color;
    canvas.FillRect({l, t, r, b});
  };
  const auto draw = [&](int dx, int dy, TColor color) {
    switch (glyph) {
    case TGlyph::Close:
      // Seven steps of a 2-by-1 block form two crossing diagonals, one going down-right from cx -
      // 4 and one going down-left from cx + 2.
      for (int i = 0; i < 7; ++i) {
        fill(cx - 4 + i + dx, cy - 3 + i + dy, cx - 2 + i + dx, cy - 2 + i + dy, color);
        fill(cx + 2 - i + dx, cy - 3 + i + dy, cx + 4 - i + dx, cy - 2 + i + dy, color);
      }
      break;
    case TGlyph::Minimize: fill(cx - 4 + dx, cy + 2 + dy, cx + 2 + dx, cy + 4 + dy, color); break;
    case TGlyph::Maximize:
      canvas.Brush().Color = color;
      canvas.FrameRect({cx - 5 + dx, cy - 5 + dy, cx + 4 + dx, cy + 4 + dy});
      // Fills a second row under the frame's top edge to give the window symbol its thick title
      // line.
      fill(cx - 5 + dx, cy - 4 + dy, cx + 4 + dx, cy - 3 + dy, color);
      break;
    case TGlyph::Restore:
      canvas.Brush().Color = color;
      canvas.FrameRect({cx - 3 + dx, cy - 5 + dy, cx + 4 + dx, cy + 1 + dy});
      fill(cx - 3 + dx, cy - 4 + dy, cx + 4 + dx, cy - 3 + dy, color);
      // The front window is drawn over the back one. Its area is first cleared with the face
      // colour so the back window's lines do not show through it.
      fill(cx - 5 + dx, cy - 2 + dy, cx + 2 + dx, cy + 4 + dy, clBtnFace);
      canvas.Brush().Color = color;
      canvas.FrameRect({cx - 5 + dx, cy - 2 + dy, cx + 2 + dx, cy + 4 + dy});
      fill(cx - 5 + dx, cy - 1 + dy, cx + 2 + dx, cy + dy, color);
      break;
    }
  };
  if (enabled) {
    draw(0, 0, clBtnText);
  } else {
    draw(1, 1, clBtnHighlight);
    draw(0, 0, clBtnShadow);
  }
}

}  // namespace

// Once a handle exists the window system's client rect is used. Before that it is derived from the
// metrics, e.g. sizeable 300x200: top = 4 + 18 + 1 = 23, giving {0, 0, 292, 173}. Both sides are
// clamped to 0.
TRect TForm::ClientRect() const
{
  if (HandleAllocated())
    return TWinControl::ClientRect();
  const TFrameMetrics m = MetricsOf(FBorderStyle);
  // The + 1 is the face-coloured line under the caption. WM_NCCALCSIZE uses the same formula, so
  // both rects agree.
  const int top = m.CaptionBar > 0 ? m.Border + m.CaptionBar + 1 : m.Border;
  return {0, 0, std::max(0, Width() - 2 * m.Border), std::max(0, Height() - top - m.Border)};
}

void TForm::RedrawFrame()
{
  // Sends WM_NCPAINT, which HandleFrameMessage turns into PaintFrame. Nothing happens without a
  // handle or while the window is hidden.
  if (HandleAllocated() && IsWindowVisible(Handle()))
    SendMessage(Handle(), WM_NCPAINT, 1, 0);
}

// Works in window coordinates. Order decides overlaps: caption buttons first, then sizing edges,
// then the client, then the caption bar, with everything else counting as border.
int TForm::FrameHitTest(TPoint screen) const
{
  const TFrameMetrics m = MetricsOf(FBorderStyle);
  const HWND hwnd = const_cast<TForm*>(this)->Handle();
  const TRect window = GetWindowRect(hwnd);
  if (!window.Contains(screen))
    return HTNOWHERE;
  const TPoint p{screen.X - window.Left, screen.Y - window.Top};
  const int width = window.Width();
  const int height = window.Height();
  const TCaptionButtons buttons = ButtonsOf(m, width, FBorderStyle, FBorderIcons);
  if (buttons.Close.Contains(p))
    return HTCLOSE;
  if (buttons.Maximize.Contains(p))
    return HTMAXBUTTON;
  if (buttons.Minimize.Contains(p))
    return HTMINBUTTON;
  // A maximised window cannot be resized from its edges, so its edges fall through to the client,
  // caption or border tests.
  const bool sizeable = (FBorderStyle == TFormBorderStyle::bsSizeable ||
                         FBorderStyle == TFormBorderStyle::bsSizeToolWin) &&
                        !IsZoomed(hwnd);
  if (sizeable) {
    // The corners reach a caption's height along each edge.
    const int corner = m.Border + m.CaptionBar;
    const bool left = p.X < m.Border, right = p.X >= width - m.Border;
    const bool top = p.Y < m.Border, bottom = p.Y >= height - m.Border;
    const bool nearLeft = p.X < corner, nearRight = p.X >= width - corner;
    const bool nearTop = p.Y < corner, nearBottom = p.Y >= height - corner;
    if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
    if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
    if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
    if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
  }
  // The client test uses its real screen position rather than the metrics, so it matches whatever
  // WM_NCCALCSIZE produced.
  const TRect client = ClientRect();
  const TPoint origin = ClientToScreen(TPoint{0, 0});
  if (TRect{origin.X, origin.Y, origin.X + client.Width(), origin.Y + client.Height()}.Contains(screen))
    return HTCLIENT;
  // Checked after the buttons and sizing edges, so those win where they overlap the bar.
  if (m.CaptionBar > 0 && CaptionBarRect(m, width).Contains(p))
    return HTCAPTION;
  return HTBORDER;
}

// Paints only outside the client rect, then the two raised outer edges, the gradient caption, the
// title and the buttons, in that order so later parts cover earlier ones.
void TForm::PaintFrame()
{
  const HWND hwnd = Handle();
  const TFrameMetrics m = MetricsOf(FBorderStyle);
  if (m.Border == 0)
    return;
  TWindowDC dc(hwnd, TWindowDC::Window);
  if (!dc.IsValid())
    return;
  TCanvas& canvas = dc.Canvas();
  const TRect window = GetWindowRect(hwnd);
  const int width = window.Width();
  const int height = window.Height();
  const TRect client = ClientRect();
  const TPoint origin = ClientToScreen(TPoint{0, 0});
  const TRect clientInWindow{origin.X - window.Left, origin.Y - window.Top,
                             origin.X - window.Left + client.Width(), origin.Y - window.Top + client.Height()};

  // Borders: face colour between the raised edges and the client.
  canvas.Brush().Color = clBtnFace;
  // Four strips around the client, fitted to where the client actually sits, so the client area is
  // never painted over.
  canvas.FillRect({0, 0, width, clientInWindow.Top});
  canvas.FillRect({0, clientInWindow.Bottom, width, height});
  canvas.FillRect({0, clientInWindow.Top, clientInWindow.Left, clientInWindow.Bottom});
  canvas.FillRect({clientInWindow.Right, clientInWindow.Top, width, clientInWindow.Bottom});
  canvas.Frame3D({0, 0, width, height}, cl3DLight, cl3DDkShadow, 1);
  canvas.Frame3D({1, 1, width - 1, height - 1}, clBtnHighlight, clBtnShadow, 1);

  if (m.CaptionBar == 0)
    return;
  const TRect bar = CaptionBarRect(m, width);
  const TColor from = FFrameActive ? clActiveCaption : clInactiveCaption;
  const TColor to = FFrameActive ? clGradientActiveCaption : clGradientInactiveCaption;
  // Dividing by width - 1 gives the last column exactly the end colour. Example: a bar 192 wide
  // has steps 191, and its columns run from step 0 to step 191.
  const int steps = std::max(1, bar.Width() - 1);
  for (int x = bar.Left; x < bar.Right; ++x) {
    canvas.Brush().Color = Blend(from, to, x - bar.Left, steps);
    canvas.FillRect({x, bar.Top, x + 1, bar.Bottom});
  }

  const TCaptionButtons buttons = ButtonsOf(m, width, FBorderStyle, FBorderIcons);
  // The title stops 2 pixels left of the leftmost shown button, or 2 pixels short of the bar's end
  // when there are no buttons.
  int textRight = bar.Right - 2;
  for (const TRect* button : {&buttons.Minimize, &buttons.Maximize, &buttons.Close})
    if (!button->IsEmpty())
      textRight = std::min(textRight, button->Left - 2);
  canvas.Font().SetName("MS Sans Serif");
  // The tool-window caption is shorter, so it gets the smaller font height.
  canvas.Font().SetHeight(m.CaptionBar == CaptionBarHeight ? -11 : -9);
  canvas.Font().SetStyle(fsBold);
  canvas.Font().SetColor(FFrameActive ? clCaptionText : clInactiveCaptionText);
  canvas.SetTransparentText(true);
  TRect textRect{bar.Left + 4, bar.Top, textRight, bar.Bottom};
  // DT_NOPREFIX shows '&' literally. DT_END_ELLIPSIS shortens a title too wide for the space
  // before the buttons.
  canvas.DrawText(GetWindowText(hwnd), textRect, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);

  const auto button = [&](const TRect& rect, int hit, TGlyph glyph, bool enabled) {
    if (rect.IsEmpty())
      return;
    // Shown pressed only while the held button is still under the pointer; WM_MOUSEMOVE keeps
    // FFramePressed up to date.
    const bool pressed = FFrameButton == hit && FFramePressed;
    DrawRaisedBox(canvas, rect, pressed);
    DrawGlyph(canvas, rect, glyph, pressed, enabled);
  };
  button(buttons.Minimize, HTMINBUTTON, TGlyph::Minimize, (FBorderIcons & biMinimize) != 0);
  button(buttons.Maximize, HTMAXBUTTON, IsZoomed(hwnd) ? TGlyph::Restore : TGlyph::Maximize,
         (FBorderIcons & biMaximize) != 0);
  button(buttons.Close, HTCLOSE, TGlyph::Close, true);
}

// True means the message was answered here. False lets the caller handle it as usual; with bsNone
// every message gets false.
bool TForm::HandleFrameMessage(TMessage& message)
{
  if (FBorderStyle == TFormBorderStyle::bsNone)
    return false;
  const TFrameMetrics m = MetricsOf(FBorderStyle);
  switch (message.Msg) {
  case WM_NCCALCSIZE: {
    // Shrinks the proposed window rect to the client rect. The max calls keep right >= left and
    // bottom >= top when the window is smaller than its frame.
    TRect& r = NcCalcSizeRect(message.WParam, message.LParam);
    const int top = m.CaptionBar > 0 ? m.Border + m.CaptionBar + 1 : m.Border;
    r = {r.Left + m.Border, r.Top + top, std::max(r.Left + m.Border, r.Right - m.Border),
         std::max(r.Top + top, r.Bottom - m.Border)};
    message.Result = 0;
    return true;
  }
  case WM_NCHITTEST:
    message.Result = FrameHitTest(PointFromLParam(message.LParam));
    return true;
  case WM_NCPAINT:
    PaintFrame();
    message.Result = 0;
    return true;
  case WM_NCACTIVATE:
    // A nonzero WParam means active. The caption colours follow FFrameActive at the next paint.
    FFrameActive = message.WParam != 0;
    RedrawFrame();
    message.Result = 1;
    return true;
  case WM_SETTEXT:
    // Default handling runs first, so PaintFrame reads the new title through GetWindowText.
    TWinControl::WndProc(message);
    RedrawFrame();
    return true;
  case WM_NCLBUTTONDOWN:
  case WM_NCLBUTTONDBLCLK: {
    // Any hit other than the three buttons returns false and gets the default handling. A
    // double-click on a button counts as a press.
    const int hit = static_cast<int>(message.WParam);
    if (hit != HTCLOSE && hit != HTMAXBUTTON && hit != HTMINBUTTON)
      return false;
    const bool enabled = hit == HTCLOSE || (hit == HTMAXBUTTON && (FBorderIcons & biMaximize)) ||
                         (hit == HTMINBUTTON && (FBorderIcons & biMinimize));
    // A press on a disabled button is swallowed with no visible press.
    if (enabled) {
      FFrameButton = hit;
      FFramePressed = true;
      // Capture makes moves and the release arrive as client mouse messages even when the pointer
      // leaves the window.
      SetCapture(Handle());
      RedrawFrame();
    }
    message.Result = 0;
    return true;
  }
  case WM_MOUSEMOVE:
  case WM_LBUTTONUP: {
    // 0 means no frame button is held, so these messages reach the client as usual.
    if (FFrameButton == 0)
      return false;
    // Captured mouse messages are in client coordinates and FrameHitTest needs screen ones.
    const TPoint screen = ::ClientToScreen(Handle(), PointFromLParam(message.LParam));
    const bool over = FrameHitTest(screen) == FFrameButton;
    if (message.Msg == WM_MOUSEMOVE) {
      // Repaints only when the pointer crosses the button's edge, not on every move.
      if (over != FFramePressed) {
        FFramePressed = over;
        RedrawFrame();
      }
      message.Result = 0;
      return true;
    }
    // The press state is cleared and capture released before the command is sent, so a close or
    // minimise finds no press pending.
    const int button = FFrameButton;
    FFrameButton = 0;
    FFramePressed = false;
    ReleaseCapture();
    RedrawFrame();
    if (over) {
      // Close is the default. The maximise button toggles according to the current zoom state.
      WPARAM command = SC_CLOSE;
      if (button == HTMINBUTTON)
        command = SC_MINIMIZE;
      else if (button == HTMAXBUTTON)
        command = IsZoomed(Handle()) ? SC_RESTORE : SC_MAXIMIZE;
      SendMessage(Handle(), WM_SYSCOMMAND, command, 0);
    }
    message.Result = 0;
    return true;
  }
  case WM_CAPTURECHANGED:
    // Capture taken by another window cancels the press without a command. Returning false still
    // lets default handling see the message.
    if (FFrameButton != 0 && reinterpret_cast<HWND>(message.LParam) != Handle()) {
      FFrameButton = 0;
      FFramePressed = false;
      RedrawFrame();
    }
    return false;
  case WM_SIZE:
    // The maximise glyph follows the window state.
    TWinControl::WndProc(message);
    RedrawFrame();
    return true;
  default:
    return false;
  }
}
