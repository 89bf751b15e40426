/*
 * Rasterises pen, brush, text and bitmap drawing into the target bitmap, three bytes per pixel in
 * blue, green, red order. Each public call first adds the origin held in FState to turn logical
 * points into device pixels. It then takes DeviceClip, the clip region cut to the bitmap, and
 * hands it to private helpers that write only inside it: DrawLine and PlotPen for outlines,
 * FillClipped for rectangles and spans, DrawTextLine for glyphs and StretchCopy for bitmap copies.
 * DrawText prepares its string through the helpers in the unnamed namespace before drawing line by
 * line. Save and Restore push and pop the whole state on FSaved.
 */
#include "gfx/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "gfx/FontFace.h"
#include "gfx/TextPlacement.h"

namespace {

// Cosmetic pen patterns (on, off) in pixels along the line.
constexpr int DashOn = 18, DashOff = 6;
constexpr int DotOn = 3, DotOff = 3;
// Wider pens are drawn this wide; nothing sensible is wider than a bitmap.
constexpr int MaxPenWidth = 4096;

// Tells whether a one-pixel line draws its pixel at a given step. Dashes repeat every 24 steps
// with the first 18 on, and dots every 6 with the first 3 on; step 20 of a dash is off because 20
// % 24 = 20 is not below 18. DrawLine counts steps from the segment start, not from the first
// visible step, so clipping never shifts the pattern.
bool PatternOn(TPenStyle style, long long step)
{
  switch (style) {
  case TPenStyle::psDash: return step % (DashOn + DashOff) < DashOn;
  case TPenStyle::psDot: return step % (DotOn + DotOff) < DotOn;
  default: return true;
  }
}

// Orders the edges so that Left <= Right and Top <= Bottom: {10,5,2,1} becomes {2,1,10,5}.
// Rectangles given with reversed corners then draw the same.
TRect Normalized(const TRect& r)
{
  return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
          std::max(r.Top, r.Bottom)};
}

// Performs no bounds or clip test, so callers must check the clip first. The pixel's first byte
// sits at offset x*3 in its row and holds blue.
void PutPixel(TBitmap& bitmap, int x, int y, TColor rgb)
{
  uint8_t* p = bitmap.ScanLine(y) + x * 3;
  p[0] = GetBValue(rgb);
  p[1] = GetGValue(rgb);
  p[2] = GetRValue(rgb);
}

// One line of DrawText: the characters and, in step with them, the marks of
// the characters to underline.
struct TTextLine {
  // Marks keeps one byte per character of Text at the same index; a non-zero byte means underline
  // that character.
  std::string Text;
  std::string Marks;
};

// Removes the "&" prefixes: "&&" gives "&", "&x" gives x underlined, a
// trailing lone "&" is dropped.
TTextLine StripPrefixes(const std::string& text)
{
  TTextLine line;
  for (size_t i = 0; i < text.size(); ++i) {
    // A "&" before another "&" gives a plain "&". Before any other character it marks that
    // character with byte 1, so "&File" gives Text "File" and Marks 1,0,0,0.
    if (text[i] == '&') {
      if (i + 1 >= text.size())
        break;
      ++i;
      line.Text += text[i];
      line.Marks += text[i] == '&' ? '\0' : '\1';
      continue;
    }
    line.Text += text[i];
    line.Marks += '\0';
  }
  return line;
}

// Always returns at least one line, even for empty text. Each CR, LF or CR LF pair starts a new
// line, so "a\r\nb\n" gives "a", "b" and a final empty line. Marks travel with their characters,
// so indices stay aligned.
std::vector<TTextLine> SplitLines(const TTextLine& all)
{
  std::vector<TTextLine> lines(1);
  for (size_t i = 0; i < all.Text.size(); ++i) {
    const char c = all.Text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < all.Text.size() && all.Text[i + 1] == '\n')
        ++i;
      lines.emplace_back();
      continue;
    }
    lines.back().Text += c;
    lines.back().Marks += all.Marks[i];
  }
  return lines;
}

// Replaces each tab with blanks up to the next output column that is a multiple of eight: "ab\tc"
// gets six blanks after "ab". Because of the do-while, a tab already on a multiple of eight still
// yields eight blanks rather than none.
void ExpandTabs(TTextLine& line)
{
  TTextLine out;
  for (size_t i = 0; i < line.Text.size(); ++i) {
    if (line.Text[i] != '\t') {
      out.Text += line.Text[i];
      out.Marks += line.Marks[i];
      continue;
    }
    do {
      out.Text += ' ';
      out.Marks += '\0';
    } while (out.Text.size() % 8 != 0);
  }
  line = std::move(out);
}

// Cuts Text and Marks at the same positions so they keep equal lengths; begin must not exceed the
// line length.
TTextLine Slice(const TTextLine& line, size_t begin, size_t end)
{
  return {line.Text.substr(begin, end - begin), line.Marks.substr(begin, end - begin)};
}

// Breaks one line at blanks so that each piece fits maxWidth where it can.
void WordBreak(const TTextLine& line, int maxWidth, TFontFace& face, std::vector<TTextLine>& out)
{
  const std::string& s = line.Text;
  const size_t n = s.size();
  if (n == 0) {
    out.push_back(line);
    return;
  }
  size_t start = 0;
  // Each pass sums glyph advances from start until the width exceeds maxWidth. Blanks never
  // trigger the test themselves. Take maxWidth 30, advances of 10 and "ab cd": the width reaches
  // 40 at 'c', the last blank is at 2, the piece is "ab" and the next pass starts at "cd". Every
  // path sets next beyond start, so the loop always ends.
  while (start < n) {
    int width = 0;
    size_t end = n, next = n;
    size_t lastBlank = std::string::npos;
    for (size_t i = start; i < n; ++i) {
      if (s[i] == ' ') {
        lastBlank = i;
        width += face.Glyph(' ').Advance;
        continue;
      }
      width += face.Glyph(static_cast<uint8_t>(s[i])).Advance;
      if (width <= maxWidth)
        continue;
      // A blank at the very start would make an empty piece, so it is not a break point.
      if (lastBlank != std::string::npos && lastBlank > start) {
        end = lastBlank;
        next = lastBlank + 1;
      } else {
        // A word wider than the line keeps its own line whole.
        const size_t blank = s.find(' ', i);
        end = blank == std::string::npos ? n : blank;
        next = blank == std::string::npos ? n : blank + 1;
      }
      break;
    }
    // Drops trailing blanks from the piece and skips leading blanks of the next one, so a run of
    // blanks at a break disappears. When no character overflows, end and next stay n and the rest
    // becomes one piece.
    while (end > start && s[end - 1] == ' ')
      --end;
    out.push_back(Slice(line, start, end));
    while (next < n && s[next] == ' ')
      ++next;
    start = next;
  }
}

// Leaves lines that fit untouched. Otherwise it drops characters from the end until the text plus
// "..." fits. If nothing fits, the line becomes "..." alone, whatever its width. The added dots
// are never underlined.
void EndEllipsis(TTextLine& line, int maxWidth, TFontFace& face)
{
  if (face.TextWidth(line.Text) <= maxWidth)
    return;
  const int dots = face.TextWidth("...");
  while (!line.Text.empty() && face.TextWidth(line.Text) + dots > maxWidth) {
    line.Text.pop_back();
    line.Marks.pop_back();
  }
  line.Text += "...";
  line.Marks += std::string(3, '\0');
}

}  // namespace

// Keeps only a pointer, so the bitmap must outlive the canvas.
TCanvas::TCanvas(TBitmap& target) : FTarget(&target) {}

TCanvas::~TCanvas() = default;

// With no clip region set, the whole bitmap is the clip. Otherwise the stored region is cut to the
// bitmap bounds, so every drawing path using it stays on real pixels.
TRegion TCanvas::DeviceClip() const
{
  const TRect bounds = FTarget->BoundsRect();
  if (!FState.Clip)
    return TRegion(bounds);
  return FState.Clip->Intersect(bounds);
}

void TCanvas::IntersectClipRect(const TRect& rect)
{
  // Builds the new clip from the current device clip, so it can only shrink. The rectangle is
  // shifted by the origin at call time; later origin changes do not move it.
  FState.Clip = DeviceClip().Intersect(ToDevice(rect));
}

void TCanvas::ExcludeClipRect(const TRect& rect)
{
  // Starting from DeviceClip turns an unset clip into an explicit region: the bitmap minus the
  // rectangle.
  FState.Clip = DeviceClip().Subtract(TRegion(ToDevice(rect)));
}

TRect TCanvas::ClipRect() const
{
  // Shifts the device bounds back by the origin. With origin (10,0), a device clip starting at x
  // 10 reads as logical x 0.
  return DeviceClip().Bounds().Offset(-FState.Origin.X, -FState.Origin.Y);
}

void TCanvas::Save()
{
  // Copies the whole state, clip region and pen position included. Each Save should be paired with
  // a Restore.
  FSaved.push_back(FState);
}

void TCanvas::Restore()
{
  // An unmatched Restore is ignored and keeps the current state.
  if (FSaved.empty())
    return;
  FState = std::move(FSaved.back());
  FSaved.pop_back();
}

TColor TCanvas::Pixel(int x, int y) const
{
  // Applies only the origin; the clip is not consulted.
  const TPoint p = ToDevice(TPoint{x, y});
  return FTarget->Pixel(p.X, p.Y);
}

void TCanvas::SetPixel(int x, int y, TColor color)
{
  const TPoint p = ToDevice(TPoint{x, y});
  // Tests the clip in device space after the origin shift; ColorToRGB turns the colour into plain
  // RGB before it is written.
  if (DeviceClip().Contains(p))
    PutPixel(*FTarget, p.X, p.Y, ColorToRGB(color));
}

void TCanvas::FillClipped(const TRect& deviceRect, TColor rgb, const TRegion& clip)
{
  // The bounds test is a cheap early exit before the intersected region is built; its rectangles
  // are then filled one by one.
  if (IntersectRect(deviceRect, clip.Bounds()).IsEmpty())
    return;
  const TRegion parts = clip.Intersect(deviceRect);
  for (const TRect& part : parts.Rects())
    FTarget->FillRect(part, rgb);
}

void TCanvas::PlotPen(int x, int y, TColor rgb, int width, const TRegion& clip)
{
  // A pen of width 1 sets one pixel. Wider pens stamp a width-by-width square around the point:
  // width 4 at (10,10) fills x and y 8..11, since half is 2.
  if (width <= 1) {
    if (clip.Contains(x, y))
      PutPixel(*FTarget, x, y, rgb);
    return;
  }
  const int half = width / 2;
  FillClipped(Bounds(x - half, y - half, width, width), rgb, clip);
}

void TCanvas::DrawLine(TPoint from, TPoint to, const TRegion& clip)
{
  const TPen& pen = FState.Pen;
  if (pen.Style == TPenStyle::psClear || clip.IsEmpty())
    return;
  const TColor rgb = ColorToRGB(pen.Color);
  // Widths of zero or less draw one pixel wide, and MaxPenWidth caps the size of the square stamp.
  const int width = std::clamp(pen.Width, 1, MaxPenWidth);
  // Wide pens are solid whatever their style, as geometric pens are.
  const TPenStyle style = width > 1 ? TPenStyle::psSolid : pen.Style;

  // The line visits one pixel per step along its major axis, the end point
  // excluded; the minor coordinate is rounded from the exact line. Only the
  // steps whose major coordinate can touch the clip are walked, so lines far
  // longer than the bitmap cost no more than the bitmap is wide.
  const long long dx = static_cast<long long>(to.X) - from.X;
  const long long dy = static_cast<long long>(to.Y) - from.Y;
  // A tie, where |dx| equals |dy|, goes to the x axis.
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const long long steps = xMajor ? std::llabs(dx) : std::llabs(dy);
  // A zero-length line draws nothing, in keeping with leaving out the end point.
  if (steps == 0)
    return;
  const long long major = xMajor ? dx : dy;
  const long long minor = xMajor ? dy : dx;
  const int majorStart = xMajor ? from.X : from.Y;
  const int minorStart = xMajor ? from.Y : from.X;
  const int majorSign = major > 0 ? 1 : -1;
  const TRect bounds = clip.Bounds();
  // Widens the clip bounds by the pen width, so a stamp centred just outside the clip still draws
  // its visible part.
  const long long low = (xMajor ? bounds.Left : bounds.Top) - width;
  const long long high = (xMajor ? bounds.Right : bounds.Bottom) + width;
  // first and last are the steps whose major coordinate lies in [low, high]. From x 0 towards x
  // 1000, with clip x 100..200 and width 1, only steps 99..201 are walked. If first passes last,
  // nothing is drawn.
  long long first = 0, last = steps - 1;
  if (majorSign > 0) {
    first = std::max(first, low - majorStart);
    last = std::min(last, high - majorStart);
  } else {
    first = std::max(first, majorStart - high);
    last = std::min(last, majorStart - low);
  }
  const long long absMajor = std::llabs(major);
  for (long long i = first; i <= last; ++i) {
    if (!PatternOn(style, i))
      continue;
    // The minor offset rounded from the exact line, halves towards the start
    // (as the classic integer line walk does): floor((2i|minor| + |major| - 1) / 2|major|).
    // The product needs more than 64 bits for lines across the whole int range.
    const __int128 numerator = static_cast<__int128>(2 * i) * std::llabs(minor) + absMajor - 1;
    // With major 4 and minor 1, step 2 gives floor(7/8) = 0 and step 3 gives floor(9/8) = 1. Step
    // 0 always gives 0, so the line starts exactly on its first point.
    const long long offset = static_cast<long long>(numerator / (2 * absMajor)) * (minor < 0 ? -1 : 1);
    const long long a = majorStart + majorSign * i;
    const long long b = minorStart + offset;
    // a lies within the widened clip range, and b lies between the end points' minor coordinates,
    // so both fit in int.
    const int x = static_cast<int>(xMajor ? a : b);
    const int y = static_cast<int>(xMajor ? b : a);
    PlotPen(x, y, rgb, width, clip);
  }
}

void TCanvas::DrawClosedOutline(const std::vector<TPoint>& devicePoints, const TRegion& clip)
{
  // Draws every edge, including the closing one from the last point back to the first. Each edge
  // leaves out its end point, but the next edge starts there, so corners are covered. At least one
  // point is required.
  for (size_t i = 0; i < devicePoints.size(); ++i)
    DrawLine(devicePoints[i], devicePoints[(i + 1) % devicePoints.size()], clip);
  // A closed figure ends where it began, so every point is drawn; a figure
  // of a single point is that point.
  if (devicePoints.size() == 1 || std::all_of(devicePoints.begin(), devicePoints.end(),
                                              [&](const TPoint& p) { return p == devicePoints[0]; }))
    if (FState.Pen.Style != TPenStyle::psClear)
      PlotPen(devicePoints[0].X, devicePoints[0].Y, ColorToRGB(FState.Pen.Color),
              std::clamp(FState.Pen.Width, 1, MaxPenWidth), clip);
}

void TCanvas::MoveTo(int x, int y)
{
  // The pen position is stored in logical coordinates and converted only when drawing, so an
  // origin change between MoveTo and LineTo moves the start as well.
  FState.PenPos = {x, y};
}

void TCanvas::LineTo(int x, int y)
{
  DrawLine(ToDevice(FState.PenPos), ToDevice(TPoint{x, y}), DeviceClip());
  FState.PenPos = {x, y};
}

void TCanvas::Polyline(const std::vector<TPoint>& points)
{
  const TRegion clip = DeviceClip();
  // Each segment leaves out its end point. Inner joints are drawn by the following segment, but
  // the list's last point is not drawn. Fewer than two points draw nothing.
  for (size_t i = 0; i + 1 < points.size(); ++i)
    DrawLine(ToDevice(points[i]), ToDevice(points[i + 1]), clip);
}

void TCanvas::Polygon(const std::vector<TPoint>& points)
{
  if (points.empty())
    return;
  const TRegion clip = DeviceClip();
  std::vector<TPoint> device;
  device.reserve(points.size());
  for (const TPoint& p : points)
    device.push_back(ToDevice(p));

  // Filling needs a solid brush and at least three points. Rows run from the topmost vertex to one
  // above the bottommost, cut to the clip bounds, and each is sampled at its integer y.
  if (FState.Brush.Style == TBrushStyle::bsSolid && points.size() >= 3 && !clip.IsEmpty()) {
    const TColor rgb = ColorToRGB(FState.Brush.Color);
    int top = device[0].Y, bottom = device[0].Y;
    for (const TPoint& p : device) {
      top = std::min(top, p.Y);
      bottom = std::max(bottom, p.Y);
    }
    top = std::max(top, clip.Bounds().Top);
    bottom = std::min(bottom, clip.Bounds().Bottom);
    std::vector<double> crossings;
    for (int y = top; y < bottom; ++y) {
      const double row = y;
      crossings.clear();
      for (size_t i = 0; i < device.size(); ++i) {
        const TPoint& a = device[i];
        const TPoint& b = device[(i + 1) % device.size()];
        // Horizontal edges are skipped. Every other edge counts over the half-open range [low,
        // high), so a vertex shared by two edges is counted once and the bottom row stays out.
        if (a.Y == b.Y)
          continue;
        const double low = std::min(a.Y, b.Y), high = std::max(a.Y, b.Y);
        if (row < low || row >= high)
          continue;
        crossings.push_back(a.X + (row - a.Y) * (static_cast<double>(b.X) - a.X) / (static_cast<double>(b.Y) - a.Y));
      }
      // Sorted crossings pair up as enter and leave under the even-odd rule; an unpaired last
      // crossing is ignored.
      std::sort(crossings.begin(), crossings.end());
      for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
        // Pixels in [left crossing, right crossing).
        const double from = std::ceil(crossings[i]);
        const double to = std::ceil(crossings[i + 1]);
        const double clipLeft = clip.Bounds().Left, clipRight = clip.Bounds().Right;
        // Clamping to the clip bounds keeps the values in int range before the cast. Crossings 2.3
        // and 7.0 fill columns 3..6.
        const int left = static_cast<int>(std::clamp(from, clipLeft, clipRight));
        const int right = static_cast<int>(std::clamp(to, clipLeft, clipRight));
        FillClipped({left, y, right, y + 1}, rgb, clip);
      }
    }
  }
  // The outline is drawn after the fill, even when there are too few points to fill.
  DrawClosedOutline(device, clip);
}

void TCanvas::Rectangle(const TRect& rect)
{
  const TRect r = Normalized(ToDevice(rect));
  if (r.IsEmpty())
    return;
  const TRegion clip = DeviceClip();
  const bool hasPen = FState.Pen.Style != TPenStyle::psClear;
  if (FState.Brush.Style == TBrushStyle::bsSolid) {
    // With a pen, the fill is inset by one pixel inside the outline. {0,0,10,5} fills x 1..8 and y
    // 1..3, and the outline covers x 0..9 and y 0..4.
    const TRect inside = hasPen ? TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}
                                : TRect{r.Left, r.Top, r.Right - 1, r.Bottom - 1};
    FillClipped(inside, ColorToRGB(FState.Brush.Color), clip);
  }
  if (hasPen)
    DrawClosedOutline({{r.Left, r.Top}, {r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1}, {r.Left, r.Bottom - 1}},
                      clip);
}

void TCanvas::Ellipse(const TRect& rect)
{
  const TRect r = Normalized(ToDevice(rect));
  if (r.IsEmpty())
    return;
  const TRegion clip = DeviceClip();
  const TRect area = IntersectRect(r, clip.Bounds());
  if (area.IsEmpty())
    return;
  const bool hasPen = FState.Pen.Style != TPenStyle::psClear;
  const bool hasBrush = FState.Brush.Style == TBrushStyle::bsSolid;
  const int penWidth = hasPen ? std::clamp(FState.Pen.Width, 1, MaxPenWidth) : 0;
  // Centre and radii are doubles so odd sizes keep their half pixel: {0,0,5,3} gives centre
  // (2.5,1.5) with radii 2.5 and 1.5.
  const double cx = (r.Left + r.Right) / 2.0, cy = (r.Top + r.Bottom) / 2.0;
  const double rx = r.Width() / 2.0, ry = r.Height() / 2.0;
  // A pen at least as wide as a radius makes the inner radii zero or negative. inside then reports
  // false, so the whole shape takes the pen colour.
  const double innerX = rx - penWidth, innerY = ry - penWidth;
  auto inside = [&](double x, double y, double ax, double ay) {
    if (ax <= 0 || ay <= 0)
      return false;
    const double u = (x - cx) / ax, v = (y - cy) / ay;
    return u * u + v * v <= 1.0;
  };
  const TColor penRgb = ColorToRGB(FState.Pen.Color), brushRgb = ColorToRGB(FState.Brush.Color);
  // Tests each pixel of the visible rectangle at its centre against the ellipse equation. Pixels
  // inside the outer ellipse but outside the one shrunk by the pen width take the pen colour, and
  // the rest take the brush colour. Pen styles other than clear draw solid here.
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      if (!inside(px, py, rx, ry) || !clip.Contains(x, y))
        continue;
      if (hasPen && !inside(px, py, innerX, innerY))
        PutPixel(*FTarget, x, y, penRgb);
      else if (hasBrush)
        PutPixel(*FTarget, x, y, brushRgb);
    }
}

void TCanvas::FillRect(const TRect& rect)
{
  FillClipped(ToDevice(rect), ColorToRGB(FState.Brush.Color), DeviceClip());
}

void TCanvas::FrameRect(const TRect& rect)
{
  const TRect r = ToDevice(rect);
  if (r.IsEmpty())
    return;
  // The frame is the rectangle minus its interior inset by one pixel on each side.
  const TRegion frame = TRegion(r).Subtract(TRegion({r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}));
  const TColor rgb = ColorToRGB(FState.Brush.Color);
  const TRegion parts = frame.Intersect(DeviceClip());
  for (const TRect& part : parts.Rects())
    FTarget->FillRect(part, rgb);
}

void TCanvas::FillRegion(const TRegion& region, TColor color)
{
  TRegion device = region;
  // Offsets a copy, so the caller's region is left unchanged.
  device.Offset(FState.Origin.X, FState.Origin.Y);
  const TColor rgb = ColorToRGB(color);
  const TRegion parts = device.Intersect(DeviceClip());
  for (const TRect& part : parts.Rects())
    FTarget->FillRect(part, rgb);
}

void TCanvas::Frame3D(TRect rect, TColor topLeft, TColor bottomRight, int width)
{
  TRect r = Normalized(ToDevice(rect));
  const TRegion clip = DeviceClip();
  const TColor light = ColorToRGB(topLeft), dark = ColorToRGB(bottomRight);
  // Each pass draws one ring and insets the rectangle by one pixel. The loop stops once the
  // rectangle is empty, so a width above half the size ends at the centre.
  for (int i = 0; i < width && !r.IsEmpty(); ++i) {
    FillClipped({r.Left, r.Top, r.Left + 1, r.Bottom}, light, clip);        // left, with bottom-left corner
    FillClipped({r.Left + 1, r.Top, r.Right - 1, r.Top + 1}, light, clip);  // top
    FillClipped({r.Right - 1, r.Top, r.Right, r.Bottom}, dark, clip);       // right, with top-right corner
    FillClipped({r.Left + 1, r.Bottom - 1, r.Right - 1, r.Bottom}, dark, clip);  // bottom
    r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  }
}

void TCanvas::DrawTextLine(int x, int y, const std::string& text, const std::string& marks, const TRegion& clip,
                           bool opaque)
{
  const std::shared_ptr<TFontFace> face = FState.Font.Face();
  const TFontMetrics& metrics = face->Metrics();
  const int width = face->TextWidth(text);
  // The opaque cell is as wide as the text's advances and one cell high. It is filled before the
  // glyphs so they blend over it.
  if (opaque)
    FillClipped({x, y, x + width, y + metrics.Height}, ColorToRGB(FState.Brush.Color), clip);
  if (text.empty() || clip.IsEmpty())
    return;

  // Glyphs may reach a little beyond the cell (italic overhangs, tall
  // accents): clip to the band of rows and columns they can touch.
  const int slack = metrics.Height;
  const TRegion lineClip = clip.Intersect(TRect{x - slack, y - slack, x + width + slack, y + metrics.Height + slack});
  if (lineClip.IsEmpty())
    return;
  const TColor rgb = ColorToRGB(FState.Font.Color());
  const int red = GetRValue(rgb), green = GetGValue(rgb), blue = GetBValue(rgb);
  const int baseline = y + metrics.Ascent;
  int penX = x;
  for (unsigned char c : text) {
    const TGlyph& glyph = face->Glyph(c);
    const TRect box = Bounds(penX + glyph.Left, baseline - glyph.Top, glyph.Width, glyph.Height);
    // Glyphs whose box misses the clip bounds are skipped, but the pen still advances by their
    // width.
    if (glyph.Width > 0 && !IntersectRect(box, lineClip.Bounds()).IsEmpty()) {
      for (const TRect& part : lineClip.Rects()) {
        const TRect r = IntersectRect(part, box);
        if (r.IsEmpty())
          continue;
        for (int row = r.Top; row < r.Bottom; ++row) {
          // Coverage is a Width-by-Height byte map, indexed by offsets from the glyph box's
          // top-left.
          const uint8_t* coverage = glyph.Coverage.get() + static_cast<size_t>(row - box.Top) * glyph.Width;
          uint8_t* p = FTarget->ScanLine(row) + r.Left * 3;
          for (int col = r.Left; col < r.Right; ++col, p += 3) {
            const int alpha = coverage[col - box.Left];
            if (alpha == 0)
              continue;
            // Blends each channel by coverage alpha 0..255 as dst + (src - dst) * alpha / 255.
            // With dst 0, src 255 and alpha 128 the result is 128.
            p[0] = static_cast<uint8_t>(p[0] + (blue - p[0]) * alpha / 255);
            p[1] = static_cast<uint8_t>(p[1] + (green - p[1]) * alpha / 255);
            p[2] = static_cast<uint8_t>(p[2] + (red - p[2]) * alpha / 255);
          }
        }
      }
    }
    penX += glyph.Advance;
  }

  // This position serves both the fsUnderline line and the accelerator marks below.
  const int underlineTop = baseline + face->UnderlineOffset();
  const int underlineBottom = underlineTop + face->UnderlineThickness();
  if (FState.Font.Style() & fsUnderline)
    FillClipped({x, underlineTop, x + width, underlineBottom}, rgb, lineClip);
  if (FState.Font.Style() & fsStrikeOut) {
    const int top = baseline + face->StrikeOutOffset();
    FillClipped({x, top, x + width, top + face->StrikeOutThickness()}, rgb, lineClip);
  }
  // Accelerator marks: the character's advance, underlined.
  int markX = x;
  for (size_t i = 0; i < text.size() && i < marks.size(); ++i) {
    const int advance = face->Glyph(static_cast<uint8_t>(text[i])).Advance;
    if (marks[i])
      FillClipped({markX, underlineTop, markX + advance, underlineBottom}, rgb, lineClip);
    markX += advance;
  }
}

void TCanvas::TextOut(int x, int y, const std::string& text)
{
  const TPoint p = ToDevice(TPoint{x, y});
  const bool opaque = !FState.TransparentText && FState.Brush.Style == TBrushStyle::bsSolid;
  DrawTextLine(p.X, p.Y, text, std::string(), DeviceClip(), opaque);
  // Moves the pen to the logical end (x + width, y). The marks are empty, so no accelerator
  // underline is drawn.
  FState.PenPos = {x + FState.Font.Face()->TextWidth(text), y};
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const std::string& text)
{
  const TRegion clip = DeviceClip().Intersect(ToDevice(rect));
  if (!FState.TransparentText && FState.Brush.Style == TBrushStyle::bsSolid)
    FillClipped(ToDevice(rect), ColorToRGB(FState.Brush.Color), clip);
  const TPoint p = ToDevice(TPoint{x, y});
  DrawTextLine(p.X, p.Y, text, std::string(), clip, false);
}

TSize TCanvas::TextExtent(const std::string& text)
{
  const std::shared_ptr<TFontFace> face = FState.Font.Face();
  return {face->TextWidth(text), face->Metrics().Height};
}

int TCanvas::DrawText(const std::string& text, TRect& rect, unsigned flags)
{
  const std::shared_ptr<TFontFace> face = FState.Font.Face();
  const int lineHeight = face->Metrics().Height;
  const int maxWidth = rect.Width();

  // The order matters: prefixes are stripped before splitting so Marks stay aligned, tabs expand
  // before word breaking so widths include them, and ellipsis comes after breaking.
  TTextLine all;
  if (flags & DT_NOPREFIX)
    all = {text, std::string(text.size(), '\0')};
  else
    all = StripPrefixes(text);
  std::vector<TTextLine> lines;
  // A single line keeps any CR and LF characters, which are drawn as glyphs.
  if (flags & DT_SINGLELINE)
    lines.push_back(std::move(all));
  else
    lines = SplitLines(all);
  if (flags & DT_EXPANDTABS)
    for (TTextLine& line : lines)
      ExpandTabs(line);
  if ((flags & DT_WORDBREAK) && !(flags & DT_SINGLELINE)) {
    std::vector<TTextLine> broken;
    for (const TTextLine& line : lines)
      WordBreak(line, maxWidth, *face, broken);
    lines = std::move(broken);
  }
  // Measuring skips the ellipsis, so DT_CALCRECT reports the width of the full lines.
  if ((flags & DT_END_ELLIPSIS) && !(flags & DT_CALCRECT))
    for (TTextLine& line : lines)
      EndEllipsis(line, maxWidth, *face);

  // Room above the first line for the characters that rise above the cell.
  const int overhang = lines.empty() ? 0 : face->TopOverhang();
  // Three lines of height 16 with an overhang of 2 give 50.
  const int totalHeight = lineHeight * static_cast<int>(lines.size()) + overhang;
  if (flags & DT_CALCRECT) {
    int widest = 0;
    for (const TTextLine& line : lines)
      widest = std::max(widest, face->TextWidth(line.Text));
    rect.Right = rect.Left + widest;
    rect.Bottom = rect.Top + totalHeight;
    return totalHeight;
  }

  // Vertical alignment applies only to single lines; multi-line text always starts at the top plus
  // the overhang.
  int y = rect.Top + overhang;
  if (flags & DT_SINGLELINE) {
    if (flags & DT_VCENTER)
      y = ::CenteredTextTop(*this, rect);
    else if (flags & DT_BOTTOM)
      y = rect.Bottom - lineHeight;
  }
  TRegion clip = DeviceClip();
  // With DT_NOCLIP only the device clip limits the text.
  if (!(flags & DT_NOCLIP))
    clip = clip.Intersect(ToDevice(rect));
  const bool opaque = !FState.TransparentText && FState.Brush.Style == TBrushStyle::bsSolid;
  for (const TTextLine& line : lines) {
    const int width = face->TextWidth(line.Text);
    int x = rect.Left;
    // Centring uses integer division. A line wider than the rect starts left of rect.Left: with
    // maxWidth 100 and width 120 it starts 10 pixels to the left.
    if (flags & DT_CENTER)
      x = rect.Left + (maxWidth - width) / 2;
    else if (flags & DT_RIGHT)
      x = rect.Right - width;
    const TPoint p = ToDevice(TPoint{x, y});
    DrawTextLine(p.X, p.Y, line.Text, line.Marks, clip, opaque);
    y += lineHeight;
  }
  return totalHeight;
}

void TCanvas::StretchCopy(const TRect& dest, const TBitmap& source, const TRect& sourceRect, const TColor* keyColor)
{
  // Copying the target onto itself would read pixels already overwritten, so the source is copied
  // into a snapshot first and the call repeats with it.
  if (&source == FTarget) {
    const TBitmap snapshot = source;
    StretchCopy(dest, snapshot, sourceRect, keyColor);
    return;
  }
  const TRect d = ToDevice(dest);
  const int dw = d.Width(), dh = d.Height();
  const int sw = sourceRect.Width(), sh = sourceRect.Height();
  // Empty sizes draw nothing, which also keeps dw and dh from being zero divisors in
  // StretchSourceIndex.
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
    return;
  const TRegion clip = DeviceClip().Intersect(d);
  if (clip.IsEmpty())
    return;
  if (keyColor == nullptr && dw == sw && dh == sh) {
    // A plain copy at the same size (how every control's off-screen image
    // reaches the window): whole row spans at once.
    for (const TRect& part : clip.Rects())
      for (int y = part.Top; y < part.Bottom; ++y) {
        const int sy = sourceRect.Top + (y - d.Top);
        if (sy < 0 || sy >= source.Height())
          continue;
        // from and to limit the span to destination columns that map onto source columns
        // 0..Width-1. With d.Left 10 and sourceRect.Left -5, source column 0 lands at x 15, so the
        // span starts at 15 or later.
        const int from = std::max(part.Left, d.Left - sourceRect.Left);
        const int to = std::min(part.Right, d.Left - sourceRect.Left + source.Width());
        if (from >= to)
          continue;
        std::memcpy(FTarget->ScanLine(y) + static_cast<size_t>(from) * 3,
                    source.ScanLine(sy) + static_cast<size_t>(sourceRect.Left + from - d.Left) * 3,
                    static_cast<size_t>(to - from) * 3);
      }
    return;
  }
  // Without a key colour the value is never compared.
  const TColor key = keyColor ? ColorToRGB(*keyColor) : 0;
  const uint8_t keyB = GetBValue(key), keyG = GetGValue(key), keyR = GetRValue(key);

  // Source columns for the clip's span of destination columns.
  const TRect area = clip.Bounds();
  // Source columns are computed once per destination column of the clip bounds and reused on every
  // row. With sw 2 and dw 4, offsets 0..3 map to source 0, 0, 1, 1.
  std::vector<int> columns(static_cast<size_t>(area.Width()));
  for (int x = area.Left; x < area.Right; ++x)
    columns[x - area.Left] = StretchSourceIndex(sourceRect.Left, x - d.Left, sw, dw);

  for (const TRect& part : clip.Rects())
    for (int y = part.Top; y < part.Bottom; ++y) {
      const int sy = StretchSourceIndex(sourceRect.Top, y - d.Top, sh, dh);
      if (sy < 0 || sy >= source.Height())
        continue;
      const uint8_t* in = source.ScanLine(sy);
      uint8_t* out = FTarget->ScanLine(y);
      for (int x = part.Left; x < part.Right; ++x) {
        const int sx = columns[x - area.Left];
        if (sx < 0 || sx >= source.Width())
          continue;
        const uint8_t* s = in + sx * 3;
        // Compares in the bitmap's blue, green, red byte order.
        if (keyColor && s[0] == keyB && s[1] == keyG && s[2] == keyR)
          continue;
        std::memcpy(out + x * 3, s, 3);
      }
    }
}

void TCanvas::Draw(int x, int y, const TBitmap& source)
{
  StretchCopy(Bounds(x, y, source.Width(), source.Height()), source, source.BoundsRect(), nullptr);
}

void TCanvas::CopyRect(const TRect& dest, const TBitmap& source, const TRect& sourceRect)
{
  StretchCopy(dest, source, sourceRect, nullptr);
}

void TCanvas::StretchDraw(const TRect& dest, const TBitmap& source)
{
  StretchCopy(dest, source, source.BoundsRect(), nullptr);
}

void TCanvas::DrawTransparent(int x, int y, const TBitmap& source, const TRect& sourceRect, TColor keyColor)
{
  // The destination has the source size, so the stretch maps columns one to one and only the key
  // test differs from CopyRect.
  StretchCopy(Bounds(x, y, sourceRect.Width(), sourceRect.Height()), source, sourceRect, &keyColor);
}
