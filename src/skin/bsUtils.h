#pragma once
// Stateless drawing helpers of the skin engine.
//
// Every skinned window and control builds its image from rectangles of a
// skin picture at whatever size it has. The helpers here resize such a
// rectangle (fixed corners, tiled or stretched edges and middle), build window
// shapes from black-and-white masks, draw the small glyphs and text pieces the
// controls share, and reach the window system for alpha and work areas.
//
// Copy, tile and stretch: a copy moves a source rect pixel for pixel to an
// equally sized destination; a stretch scales without smoothing
// (src = srcLeft + d * srcWidth / destWidth); tiling repeats a source span of
// length s over a target span [start, end) with the tiles anchored at start:
// tile k covers start + k*s up to s pixels, cut at end. A span whose end lies
// before its start receives nothing. All copies are clipped to both bitmaps.
//
// The builders size their target first (TBitmap::SetSize keeps the pixels
// where the old and new sizes overlap), so a target reused at the same size
// keeps its old pixels wherever the geometry paints nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Bitmap.h"
#include "gfx/Color.h"
#include "gfx/Types.h"
#include "skin/bsSkinPlatform.h"

class TCanvas;
class TControl;
class TRegion;

// ---------------------------------------------------------------------------
// Rect and point helpers

inline int RectWidth(const TRect& r) { return r.Right - r.Left; }
inline int RectHeight(const TRect& r) { return r.Bottom - r.Top; }
inline bool IsNullRect(const TRect& r) { return RectWidth(r) < 1 || RectHeight(r) < 1; }
inline constexpr TRect NullRect{0, 0, 0, 0};
// In the skin geometry a point with either coordinate 0 counts as unset.
inline bool IsNullPoint(TPoint p) { return p.X == 0 || p.Y == 0; }
// All four edges count as inside.
inline bool PointInRectInclusive(const TRect& r, TPoint p)
{
  return r.Left <= p.X && p.X <= r.Right && r.Top <= p.Y && p.Y <= r.Bottom;
}
// Both corners of r lie inside area by the half-open rule, so a rect that
// touches area's right or bottom edge is not inside it.
inline bool RectInRect(const TRect& r, const TRect& area)
{
  return area.Contains(r.TopLeft()) && area.Contains(r.BottomRight());
}

// ---------------------------------------------------------------------------
// TbsFBitmap: a 24-bit top-down copy of a bitmap with a row table, so reading
// a pixel is a pointer offset.

class TbsFBitmap {
public:
  explicit TbsFBitmap(const TBitmap& source);
  TbsFBitmap(const TbsFBitmap&) = delete;
  TbsFBitmap& operator=(const TbsFBitmap&) = delete;

  uint8_t* PixelData() { return FBitmap.Bits(); }
  const uint8_t* PixelData() const { return FBitmap.Bits(); }
  // RowTable()[y] is the first byte of row y.
  const std::vector<uint8_t*>& RowTable() const { return FRowTable; }
  int RowPadding() const { return FBitmapWidth % 4; }
  int RowStride() const { return FBitmapWidth * 3 + RowPadding(); }
  int ByteSize() const { return RowStride() * FBitmapHeight; }
  int BitmapWidth() const { return FBitmapWidth; }
  int BitmapHeight() const { return FBitmapHeight; }
  // The pixels as a drawable bitmap (draw on it through a TCanvas).
  TBitmap& BitmapHandle() { return FBitmap; }
  const TBitmap& BitmapHandle() const { return FBitmap; }

private:
  TBitmap FBitmap;
  std::vector<uint8_t*> FRowTable;
  int FBitmapWidth = 0;
  int FBitmapHeight = 0;
};

// ---------------------------------------------------------------------------
// Nine-slice geometry. The source points and client rect are relative to the
// skin rect's top-left; the target ones to the target's top-left.

struct TbsSliceGeometry {
  TPoint LT, RT, LB, RB;  // ends of the top, bottom, left and right edges
  TRect CL;               // the client (middle) rect
};

// The target geometry for a target dW wider and dH taller than the skin
// rect: NLT = LT, NRT = RT + (dW, 0), NLB = LB + (0, dH), NRB = RB + (dW, dH),
// NCL = CL with right and bottom moved by dW and dH.
TbsSliceGeometry ResizeSliceGeometry(const TbsSliceGeometry& source, int dW, int dH);

struct TbsStretchFlags {
  bool TopStretch = false;
  bool BottomStretch = false;
  bool LeftStretch = false;
  bool RightStretch = false;
};

// Sizes target W x H and paints rect R of picture into it: the four edges
// tiled (anchored at the target corners), the eight corner pieces copied,
// and, with fillClient, the client rect tiled over NCL in both directions.
// Nothing is painted when RB.X = LT.X, RB.Y = LT.Y or the picture is empty;
// an edge whose source span is not positive is skipped.
void BuildNineSliceImage(TBitmap& target, int W, int H, const TBitmap& picture, const TRect& R,
                         const TbsSliceGeometry& source, const TbsSliceGeometry& resized, bool fillClient);
// The same, but each edge whose flag is set is stretched over its whole span
// instead of tiled.
void BuildNineSliceImageStretched(TBitmap& target, int W, int H, const TBitmap& picture, const TRect& R,
                                  const TbsSliceGeometry& source, const TbsSliceGeometry& resized,
                                  bool fillClient, const TbsStretchFlags& stretch);

// W x RectHeight(R): the left leftW and right rightW columns of R copied to
// the ends, the middle of R tiled between them (a middle of length 0 is
// taken as 1 wide).
void BuildHorzThreeSliceImage(TBitmap& target, int leftW, int rightW, int W, const TBitmap& picture, const TRect& R);
// RectWidth(R) x H, the same along y; a middle of length 0 draws nothing.
void BuildVertThreeSliceImage(TBitmap& target, int topH, int bottomH, int H, const TBitmap& picture, const TRect& R);
// W x H filled from (0, 0) with tiles of sub (relative to R's top-left).
// Nothing is drawn when R has no width or height.
void TileSkinRect(TBitmap& target, int W, int H, const TBitmap& picture, const TRect& R, const TRect& sub);

// The four border strips of a window frame of size W x H, cut from rect R of
// picture (the whole picture for a frame). Top and bottom are W wide, left
// and right as tall as the space between them; a strip whose size or source
// span is not positive is left empty (0 x 0).
struct TbsFrameBorderImages {
  TBitmap Top, Bottom, Left, Right;
};
TbsFrameBorderImages BuildFrameBorderImages(const TBitmap& picture, const TRect& R, const TbsSliceGeometry& source,
                                            const TbsSliceGeometry& resized, const TbsStretchFlags& stretch, int W,
                                            int H);

// ---------------------------------------------------------------------------
// Regions from masks: black pixels (R = G = B = 0) are inside.

struct TbsRegionData {
  TRect Bounds;             // (dx, dy, dx + mask width, dy + mask height)
  std::vector<TRect> Rects; // one per horizontal run of black, row-major order
};

// The runs of black pixels of mask, each one pixel high, offset by (dx, dy).
TbsRegionData MaskToRegionData(const TBitmap& mask, int dx, int dy);
TbsRegionData MaskToRegionData(const TbsFBitmap& mask, int dx, int dy);
// The region of MaskToRegionData(mask, 0, 0).
TRegion RegionFromMask(const TBitmap& mask);

// The border pieces of a mask resized to width W: the mask is as large as the
// skin rect, MR its solid inner rect, NMR that rect resized. Top is
// W x MR.Top, bottom W x (mask height - MR.Bottom), left MR.Left x height of
// NMR, right (mask width - MR.Right) x height of NMR; all built by tiling.
struct TbsMaskPieces {
  TBitmap Top, Bottom, Left, Right;
};
TbsMaskPieces BuildMaskBorderPieces(const TBitmap& mask, const TRect& MR, const TbsSliceGeometry& source,
                                    const TbsSliceGeometry& resized, const TRect& NMR, int W);
// The shape of a resized nine-slice element: NMR united with the black runs
// of the four border pieces placed around it. Empty (no region: the element
// keeps its full rectangle) when NRT.X < NLT.X or NLB.Y < NLT.Y.
std::optional<TRegion> BuildNineSliceRegion(const TBitmap& mask, const TRect& MR, const TbsSliceGeometry& source,
                                            const TbsSliceGeometry& resized, const TRect& NMR, int W);

// ---------------------------------------------------------------------------
// Glyphs and text. The canvas pen, brush and font are the caller's unless a
// colour is passed.

// strip holds n frames side by side, each strip width div n wide; frame k
// (from 1) is drawn at (x, y) with its bottom-left pixel's colour as the
// transparent colour. An empty strip or a k outside 1..n draws nothing.
void DrawGlyphFrame(TCanvas& canvas, int x, int y, int k, int n, const TBitmap& strip);

enum TbsArrowDirection { adLeft = 1, adRight = 2, adUp = 3, adDown = 4 };
// A filled 7-pixel-wide triangle centred in r, drawn in the pen set to color.
void DrawArrow(TCanvas& canvas, const TRect& r, TColor color, int direction);
// A 3-pixel-thick check mark whose top-left is about (x, y).
void DrawCheckMark(TCanvas& canvas, int x, int y, TColor color);
// The filled 6 x 6 square at (x, y).
void DrawFilledSquare(TCanvas& canvas, int x, int y, TColor color);

// text if it fits maxWidth; otherwise its longest head that fits with "..."
// appended, which may be "..." alone.
std::string FitTextWithEllipsis(TCanvas& canvas, const std::string& text, int maxWidth);
// One line, left-aligned, vertically centred in r.
void DrawTextVCenter(TCanvas& canvas, const std::string& text, const TRect& r);
// The text clipped to r at x = r.Left + 2 + offset, vertically centred; the
// brush fills r behind it unless the brush is clear.
void DrawTextInRect(TCanvas& canvas, const std::string& text, const TRect& r, int offset);

// The default caption glyphs of a frame without skin; (x, y) is the glyph's
// top-left and color its colour (pen, and brush where it is filled).
void DrawCloseGlyph(TCanvas& canvas, int x, int y, TColor color);
void DrawSysMenuGlyph(TCanvas& canvas, int x, int y, TColor color);
void DrawMinimizeGlyph(TCanvas& canvas, int x, int y, TColor color);
void DrawMaximizeGlyph(TCanvas& canvas, int x, int y, TColor color);
void DrawRestoreGlyph(TCanvas& canvas, int x, int y, TColor color);
void DrawRollDownGlyph(TCanvas& canvas, int x, int y, TColor color);
void DrawRollUpGlyph(TCanvas& canvas, int x, int y, TColor color);
void DrawMinimizeToTrayGlyph(TCanvas& canvas, int x, int y, TColor color);

// ---------------------------------------------------------------------------
// Transparent controls

// Paints into canvas what control's parent shows under the control, so a
// control without a background of its own can be drawn over it. canvas is
// the control's surface (origin at the control's top-left); it is shifted
// by (-Left, -Top) and clipped to the parent's client area while the parent
// draws. A form erases its background only; any other parent erases its
// background and then paints itself (its own image and its windowless
// children) on top. The canvas state is restored afterwards. Without a
// parent nothing is drawn; a call made while the same control's parent image
// is being drawn (a windowless control painted by that parent) draws nothing.
void DrawParentImage(TControl& control, TCanvas& canvas);

// ---------------------------------------------------------------------------
// Window-system helpers (through SkinPlatform()).

// True only when the compatibility version is 5.0, 5.1 or 5.2.
bool SupportsLayeredAlpha();
// True only on version 5.1 (popups then ask for a drop shadow).
bool IsSystemVersion51();
// Constant opacity for a window already marked layered; nothing happens
// when the platform lacks the operation.
void SetWindowAlpha(TSkinWindow window, uint8_t alpha);
// The work area (or, without workArea, the whole rect) of the monitor
// nearest window. With one monitor or no per-monitor query: the system work
// area, or (0, 0, screen width, screen height).
TRect GetMonitorWorkArea(TSkinWindow window, bool workArea);
