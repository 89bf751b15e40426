#pragma once
// Drawing on a 24-bit bitmap with pen, brush and font.
//
// Coordinates are logical: the origin is added to every point, then drawing
// is clipped to the bitmap and to the clip region (given in device pixels).
// Lines leave out their last point; Rectangle outlines Left..Right-1 x
// Top..Bottom-1 with the pen and fills the inside with the brush unless the
// brush is clear. Stretching is nearest-neighbour: src = srcLeft + dx * sw / dw.
// Save and Restore keep the pen, brush, font, origin, clip and text settings.
// Nothing is ever written outside the bitmap or the clip region.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Bitmap.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Region.h"
#include "gfx/Types.h"

enum class TPenStyle { psSolid, psDash, psDot, psClear };
enum class TBrushStyle { bsSolid, bsClear };

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = TPenStyle::psSolid;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::bsSolid;
};

// DrawText flags (classic values).
enum : unsigned {
  DT_TOP = 0x0,
  DT_LEFT = 0x0,
  DT_CENTER = 0x1,
  DT_RIGHT = 0x2,
  DT_VCENTER = 0x4,
  DT_BOTTOM = 0x8,
  DT_WORDBREAK = 0x10,
  DT_SINGLELINE = 0x20,
  DT_EXPANDTABS = 0x40,
  DT_NOCLIP = 0x100,
  DT_CALCRECT = 0x400,
  DT_NOPREFIX = 0x800,
  DT_END_ELLIPSIS = 0x8000,
};

// The one nearest-neighbour rule of every stretch: the source index of
// destination offset `offset` when `sourceSize` pixels from `sourceStart` are
// spread over `destSize` pixels.
inline int StretchSourceIndex(int sourceStart, int offset, int sourceSize, int destSize)
{
  return sourceStart + static_cast<int>(static_cast<long long>(offset) * sourceSize / destSize);
}

class TCanvas {
public:
  explicit TCanvas(TBitmap& target);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TBitmap& Target() { return *FTarget; }
  TPen& Pen() { return FState.Pen; }
  TBrush& Brush() { return FState.Brush; }
  TFont& Font() { return FState.Font; }

  TPoint Origin() const { return FState.Origin; }
  void SetOrigin(TPoint origin) { FState.Origin = origin; }
  // The clip region in device pixels; none means the whole bitmap.
  const std::optional<TRegion>& ClipRegion() const { return FState.Clip; }
  void SetClipRegion(std::optional<TRegion> region) { FState.Clip = std::move(region); }
  // Narrows the clip to a rectangle given in logical coordinates.
  void IntersectClipRect(const TRect& rect);
  // Removes a logical rectangle from the clip.
  void ExcludeClipRect(const TRect& rect);
  // The clip bounds in logical coordinates.
  TRect ClipRect() const;
  void Save();
  void Restore();

  // Text background: transparent leaves pixels behind glyphs, opaque fills
  // the text cell with the brush colour (the default when the brush is solid).
  bool TransparentText() const { return FState.TransparentText; }
  void SetTransparentText(bool transparent) { FState.TransparentText = transparent; }

  // Reads are not clipped; outside the bitmap they give black.
  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor color);

  TPoint PenPos() const { return FState.PenPos; }
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  // The pen position is left unchanged.
  void Polyline(const std::vector<TPoint>& points);
  // Fills the inside with the brush (even-odd rule; a pixel is inside when
  // its own point is, points on the left and top edges included, those on the
  // right and bottom edges not), then outlines the closed figure with the pen.
  void Polygon(const std::vector<TPoint>& points);
  // With a clear pen the filled area leaves out the last column and row, as
  // the outline would have covered them.
  void Rectangle(const TRect& rect);
  // The ellipse inscribed in rect, filled with the brush and outlined with
  // the pen (width pixels thick, inside the rectangle).
  void Ellipse(const TRect& rect);
  void FillRect(const TRect& rect);   // brush colour, whatever the brush style
  void FrameRect(const TRect& rect);  // one-pixel frame in the brush colour
  void FillRegion(const TRegion& region, TColor color);  // region in logical coordinates
  // Top and left edges (with the bottom-left corner) in topLeft, bottom and
  // right edges (with the top-right corner) in bottomRight, width times inward.
  void Frame3D(TRect rect, TColor topLeft, TColor bottomRight, int width);

  // Text at (x, y) as the top-left of its cell; the pen moves to its end.
  void TextOut(int x, int y, const std::string& text);
  // TextOut clipped to rect; an opaque background fills the whole rect.
  void TextRect(const TRect& rect, int x, int y, const std::string& text);
  TSize TextExtent(const std::string& text);
  int TextWidth(const std::string& text) { return TextExtent(text).cx; }
  int TextHeight(const std::string& text) { return TextExtent(text).cy; }
  // Formatted text in a rectangle with the DT_ flags; returns the text height:
  // lines times the cell height, plus the font's TopOverhang, the room left
  // above the first line for tall accents. Lines break at CR LF, lone CR and
  // lone LF unless DT_SINGLELINE; DT_WORDBREAK breaks at blanks to fit the
  // width (a word longer than the width stays whole); DT_VCENTER (as
  // CenteredTextTop) and DT_BOTTOM apply to single lines only; DT_END_ELLIPSIS
  // cuts each too wide line and ends it with "..."; "&x" underlines x and "&&"
  // shows "&" unless DT_NOPREFIX. The text is clipped to rect unless DT_NOCLIP.
  // With DT_CALCRECT it only measures (rect keeps its top-left, gets the size).
  int DrawText(const std::string& text, TRect& rect, unsigned flags);

  // Bitmap copies: source pixels into the logical rectangle, stretched with
  // StretchSourceIndex when the sizes differ. Source pixels outside the source
  // bitmap are left out; a copy of the target onto itself works on a snapshot.
  void Draw(int x, int y, const TBitmap& source);
  void CopyRect(const TRect& dest, const TBitmap& source, const TRect& sourceRect);
  void StretchDraw(const TRect& dest, const TBitmap& source);
  // Copies the pixels that differ from keyColor.
  void DrawTransparent(int x, int y, const TBitmap& source, const TRect& sourceRect, TColor keyColor);

private:
  struct TState {
    TPen Pen;
    TBrush Brush;
    TFont Font;
    TPoint Origin;
    std::optional<TRegion> Clip;
    TPoint PenPos;
    bool TransparentText = false;
  };

  // The clip in device pixels: the clip region within the bitmap.
  TRegion DeviceClip() const;
  TPoint ToDevice(TPoint p) const { return {p.X + FState.Origin.X, p.Y + FState.Origin.Y}; }
  TRect ToDevice(const TRect& r) const { return r.Offset(FState.Origin.X, FState.Origin.Y); }
  void FillClipped(const TRect& deviceRect, TColor rgb, const TRegion& clip);
  void PlotPen(int x, int y, TColor rgb, int width, const TRegion& clip);
  void DrawLine(TPoint from, TPoint to, const TRegion& clip);  // device points
  void DrawClosedOutline(const std::vector<TPoint>& devicePoints, const TRegion& clip);
  // One line of text with its cell's top-left at a device point; marks holds
  // a non-zero byte for every character to underline.
  void DrawTextLine(int x, int y, const std::string& text, const std::string& marks, const TRegion& clip,
                    bool opaque);
  void StretchCopy(const TRect& dest, const TBitmap& source, const TRect& sourceRect, const TColor* keyColor);

  TBitmap* FTarget;
  TState FState;
  std::vector<TState> FSaved;
};
