// The canvas-bound helpers of bsUtils.h: glyphs, caption glyphs and text.
// Each glyph keeps the caller's pen and brush: it saves the canvas state,
// draws in the colour it is given and restores the state.

#include "gfx/Canvas.h"
#include "gfx/TextPlacement.h"
#include "skin/bsUtils.h"

namespace {

// The canvas state as it was, restored when the scope ends.
class TCanvasStateGuard {
public:
  // The constructor saves the canvas state and the destructor restores it, so every glyph below
  // that declares a guard undoes its pen and brush changes on any way out of the function. Copying
  // is deleted so a single Save is never restored twice.
  explicit TCanvasStateGuard(TCanvas& canvas) : FCanvas(canvas) { FCanvas.Save(); }
  ~TCanvasStateGuard() { FCanvas.Restore(); }
  TCanvasStateGuard(const TCanvasStateGuard&) = delete;
  TCanvasStateGuard& operator=(const TCanvasStateGuard&) = delete;

private:
  TCanvas& FCanvas;
};

// A line from `from` up to, not including, `to`.
void Line(TCanvas& canvas, int x1, int y1, int x2, int y2)
{
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
}

// A rectangle outline with a clear brush.
void Outline(TCanvas& canvas, const TRect& r)
{
  // The clear brush makes Rectangle draw only the border. The change outlives this call, so
  // callers hold a TCanvasStateGuard to undo it.
  canvas.Brush().Style = TBrushStyle::bsClear;
  canvas.Rectangle(r);
}

void UsePen(TCanvas& canvas, TColor color)
{
  // Style and width are reset along with the colour, so a dashed or wide pen left on the canvas by
  // the caller does not change a glyph's look.
  canvas.Pen().Color = color;
  canvas.Pen().Style = TPenStyle::psSolid;
  canvas.Pen().Width = 1;
}

}  // namespace

void DrawGlyphFrame(TCanvas& canvas, int x, int y, int k, int n, const TBitmap& strip)
{
  if (strip.Empty() || n < 1 || k < 1 || k > n)
    return;
  // Frames are strip width div n wide. For example, a 60-pixel strip with n = 4 gives 15-pixel
  // frames, and k = 3 copies source columns 30 to 44 with the colour of pixel (30, height - 1) as
  // transparent. A strip narrower than n pixels gives width 0 and draws nothing.
  const int frameWidth = strip.Width() / n;
  if (frameWidth < 1)
    return;
  const int left = frameWidth * (k - 1);
  const TColor transparent = strip.Pixel(left, strip.Height() - 1);
  canvas.DrawTransparent(x, y, strip, {left, 0, left + frameWidth, strip.Height()}, transparent);
}

void DrawArrow(TCanvas& canvas, const TRect& r, TColor color, int direction)
{
  TCanvasStateGuard guard(canvas);
  UsePen(canvas, color);
  // The centre is rounded down. For r = (0, 0, 10, 10), adLeft draws columns x = 3 to 6 covering
  // 1, 3, 5 and 7 pixels around y = 5, so the tip points left. The other cases mirror this along x
  // or y. A direction outside 1..4 draws nothing.
  const int cx = r.Left + RectWidth(r) / 2, cy = r.Top + RectHeight(r) / 2;
  switch (direction) {
    case adLeft:
      for (int i = 0; i <= 3; ++i)
        Line(canvas, cx - 2 + i, cy - i, cx - 2 + i, cy + i + 1);
      break;
    case adRight:
      for (int n = 3; n >= 0; --n)
        Line(canvas, cx + 2 - n, cy - n, cx + 2 - n, cy + n + 1);
      break;
    case adUp:
      for (int i = 0; i <= 3; ++i)
        Line(canvas, cx - i, cy - 2 + i, cx + i + 1, cy - 2 + i);
      break;
    case adDown:
      for (int n = 3; n >= 0; --n)
        Line(canvas, cx - n, cy + 2 - n, cx + n + 1, cy + 2 - n);
      break;
    default:
      break;
  }
}

void DrawCheckMark(TCanvas& canvas, int x, int y, TColor color)
{
  TCanvasStateGuard guard(canvas);
  UsePen(canvas, color);
  // Three polylines, each shifted one pixel up, give the mark its 3-pixel thickness.
  for (int i = 0; i <= 2; ++i)
    canvas.Polyline({{x, y + 5 - i}, {x + 2, y + 7 - i}, {x + 7, y + 2 - i}});
}

void DrawFilledSquare(TCanvas& canvas, int x, int y, TColor color)
{
  TCanvasStateGuard guard(canvas);
  UsePen(canvas, color);
  canvas.Brush().Color = color;
  canvas.Brush().Style = TBrushStyle::bsSolid;
  canvas.Rectangle({x, y, x + 6, y + 6});
}

std::string FitTextWithEllipsis(TCanvas& canvas, const std::string& text, int maxWidth)
{
  // One character at a time is dropped from the end until head plus "..." fits, so a long text
  // costs one TextWidth call per dropped character. If nothing fits, the head ends empty and "..."
  // is returned even when it is wider than maxWidth.
  if (canvas.TextWidth(text) <= maxWidth)
    return text;
  std::string head = text;
  while (!head.empty()) {
    head.pop_back();
    if (canvas.TextWidth(head + "...") <= maxWidth)
      break;
  }
  return head + "...";
}

void DrawTextVCenter(TCanvas& canvas, const std::string& text, const TRect& r)
{
  TRect bounds = r;
  canvas.DrawText(text, bounds, DT_SINGLELINE | DT_LEFT | DT_VCENTER);
}

void DrawTextInRect(TCanvas& canvas, const std::string& text, const TRect& r, int offset)
{
  // With a clear brush the background under r stays as it is. TextRect clips the text to r.
  if (canvas.Brush().Style != TBrushStyle::bsClear)
    canvas.FillRect(r);
  canvas.TextRect(r, r.Left + 2 + offset, CenteredTextTop(canvas, r), text);
}

// ---------------------------------------------------------------------------

void DrawCloseGlyph(TCanvas& canvas, int x, int y, TColor color)
{
  TCanvasStateGuard guard(canvas);
  UsePen(canvas, color);
  // The two diagonals of the X are each drawn twice, the second copy shifted one pixel sideways,
  // so the strokes are 2 pixels wide.
  Line(canvas, x + 1, y + 1, x + 9, y + 9);
  Line(canvas, x + 9, y + 1, x + 1, y + 9);
  Line(canvas, x + 2, y + 1, x + 10, y + 9);
  Line(canvas, x + 8, y + 1, x, y + 9);
}

void DrawSysMenuGlyph(TCanvas& canvas, int x, int y, TColor color)
{
  TCanvasStateGuard guard(canvas);
  UsePen(canvas, color);
  Outline(canvas, {x + 1, y + 3, x + 9, y + 6});
}

void DrawMinimizeGlyph(TCanvas& canvas, int x, int y, TColor color)
{
  TCanvasStateGuard guard(canvas);
  UsePen(canvas, color);
  Line(canvas, x + 1, y + 8, x + 9, y + 8);
  Line(canvas, x + 1, y + 9, x + 9, y + 9);
}

void DrawMaximizeGlyph(TCanvas& canvas, int x, int y, TColor color)
{
  TCanvasStateGuard guard(canvas);
  UsePen(canvas, color);
  // The second outline over the top two rows thickens the window symbol's title bar.
  Outline(canvas, {x, y, x + 11, y + 10});
  Outline(canvas, {x, y, x + 11, y + 2});
}

void DrawRestoreGlyph(TCanvas& canvas, int x, int y, TColor color)
{
  TCanvasStateGuard guard(canvas);
  UsePen(canvas, color);
  // Two overlapping window symbols, each with a thickened top. The clear brush lets the back
  // window's lines show through the front one.
  Outline(canvas, {x + 2, y, x + 10, y + 6});
  Outline(canvas, {x + 2, y, x + 10, y + 2});
  Outline(canvas, {x, y + 4, x + 7, y + 10});
  Outline(canvas, {x, y + 4, x + 7, y + 6});
}

void DrawRollDownGlyph(TCanvas& canvas, int x, int y, TColor color)
{
  TCanvasStateGuard guard(canvas);
  UsePen(canvas, color);
  // Each row is 2i pixels wide, and the rows widen going up from y + 6 to y + 2, so the triangle
  // points down.
  for (int i = 0; i <= 4; ++i)
    Line(canvas, x + 5 - i, y + 6 - i, x + 5 + i, y + 6 - i);
}

void DrawRollUpGlyph(TCanvas& canvas, int x, int y, TColor color)
{
  TCanvasStateGuard guard(canvas);
  UsePen(canvas, color);
  // Here the rows narrow going up, from 8 pixels at y + 6, so the triangle points up.
  for (int i = 0; i <= 4; ++i)
    Line(canvas, x + 1 + i, y + 6 - i, x + 9 - i, y + 6 - i);
}

void DrawMinimizeToTrayGlyph(TCanvas& canvas, int x, int y, TColor color)
{
  TCanvasStateGuard guard(canvas);
  UsePen(canvas, color);
  canvas.Brush().Color = color;
  canvas.Brush().Style = TBrushStyle::bsSolid;
  canvas.Rectangle({x + 2, y + 2, x + 7, y + 7});
}
