/*
 * Builds skin images out of pieces of one source picture: nine-slice and three-slice images, frame
 * border strips and mask border pieces. Each builder sizes its target first, copies fixed corners
 * with CopyPiece and fills edges and client areas by tiling or nearest-pixel stretching. Tile and
 * Stretch write pixels straight into scan lines, clipped to the target's bounds, and copy rows
 * they have already written instead of reading the picture again. Mask pictures become region
 * data, one rectangle per black run in each row. The last functions pass alpha, version and
 * monitor queries on to SkinPlatform().
 */
#include "skin/bsUtils.h"

#include <algorithm>
#include <cstring>

namespace {

// Every byte offset below assumes bitmaps of 3 bytes a pixel in each scan line.
constexpr int kPixelBytes = 3;

// True only when r lies wholly inside the bitmap. Tile's fast path reads the picture's scan lines
// directly, so a source that reaches outside takes the clipped, tile-by-tile way instead.
bool InsideBitmap(const TRect& r, const TBitmap& bitmap)
{
  return r.Left >= 0 && r.Top >= 0 && r.Right <= bitmap.Width() && r.Bottom <= bitmap.Height();
}

// Copies the source rect to the destination rect. The destination's size
// counts, read from the source rect's top-left; both sides are clipped.
void CopyPiece(TBitmap& target, const TRect& dest, const TBitmap& picture, const TRect& source)
{
  // The source rect's size is ignored. For example, a 10 x 4 dest with a source starting at (5, 5)
  // copies the 10 x 4 block whose top-left is (5, 5).
  if (dest.IsEmpty())
    return;
  target.CopyRect(dest.Left, dest.Top, picture, Bounds(source.Left, source.Top, dest.Width(), dest.Height()));
}

// Fills count pixels at out with a pattern of period pixels, starting at
// the pattern's pixel phase. The first period is taken from the source; the
// rest is copied from what was already written, in doubling chunks, so even
// a one-pixel pattern costs a handful of memcpy calls per row.
void FillPeriodicRow(uint8_t* out, int count, const uint8_t* pattern, int period, int phase)
{
  // Example with period 4, phase 3 and count 10: one pixel (pattern pixel 3) is written, then wrap
  // = 3 pixels (pattern 0..2), giving written = 4. The loop then copies 4 pixels (written 8) and
  // then 2 more (written 10).
  int written = std::min(count, period - phase);
  std::memcpy(out, pattern + phase * kPixelBytes, static_cast<size_t>(written) * kPixelBytes);
  if (written < count) {
    const int wrap = std::min(count - written, phase);
    std::memcpy(out + written * kPixelBytes, pattern, static_cast<size_t>(wrap) * kPixelBytes);
    written += wrap;
  }
  while (written < count) {
    // When the loop runs, written is already at least one period, so reach is never 0 and the loop
    // ends. Because reach is a multiple of the period, the copied pixels keep the phase. Because
    // chunk <= reach, the copied span never overlaps the span being written.
    const int reach = written / period * period;  // a whole number of periods back
    const int chunk = std::min(reach, count - written);
    std::memcpy(out + written * kPixelBytes, out + (written - reach) * kPixelBytes,
                static_cast<size_t>(chunk) * kPixelBytes);
    written += chunk;
  }
}

// The tiling rule applied literally, tile by tile; each copy is clipped to
// both bitmaps. Used when the source rect reaches outside the picture.
void TileByPieces(TBitmap& target, const TRect& dest, const TBitmap& picture, const TRect& source)
{
  // The counts are rounded down and the loops run to <=, so a partial last tile is drawn. For
  // example, a dest 10 wide with sw 4 puts tiles at 0, 4 and 8, and the last one is cut by 2. With
  // a dest 8 wide, the tile at 8 is cut to width 0 and skipped.
  const int sw = source.Width(), sh = source.Height();
  const int columns = dest.Width() / sw, rows = dest.Height() / sh;
  for (int m = 0; m <= rows; ++m) {
    const int y0 = dest.Top + m * sh;
    const int cutY = std::max(0, y0 + sh - dest.Bottom);
    for (int k = 0; k <= columns; ++k) {
      const int x0 = dest.Left + k * sw;
      const int cutX = std::max(0, x0 + sw - dest.Right);
      if (sw - cutX > 0 && sh - cutY > 0)
        target.CopyRect(x0, y0, picture, Bounds(source.Left, source.Top, sw - cutX, sh - cutY));
    }
  }
}

// Tiles source over dest in both directions, the tiles anchored at dest's
// top-left and cut at its right and bottom edges. A source without area or
// a dest whose end lies before its start draws nothing.
void Tile(TBitmap& target, const TRect& dest, const TBitmap& picture, const TRect& source)
{
  const int sw = source.Width(), sh = source.Height();
  if (sw <= 0 || sh <= 0 || dest.IsEmpty())
    return;
  if (!InsideBitmap(source, picture)) {
    TileByPieces(target, dest, picture, source);
    return;
  }
  // Only the part of dest that lies inside the target is written, so scan line access stays inside
  // the target.
  const TRect visible = IntersectRect(dest, target.BoundsRect());
  if (visible.IsEmpty())
    return;
  const int count = visible.Width();
  // The pattern column where the first visible pixel falls. For example, dest.Left -5,
  // visible.Left 0 and sw 4 give 5 % 4 = 1. It is never negative, because visible starts at or
  // after dest.Left.
  const int phase = (visible.Left - dest.Left) % sw;
  const size_t rowBytes = static_cast<size_t>(count) * kPixelBytes;
  for (int y = visible.Top; y < visible.Bottom; ++y) {
    uint8_t* out = target.ScanLine(y) + visible.Left * kPixelBytes;
    if (y - visible.Top >= sh) {
      // Same source row as sh rows up: that row is already complete.
      std::memcpy(out, target.ScanLine(y - sh) + visible.Left * kPixelBytes, rowBytes);
      continue;
    }
    // The row is counted from dest.Top, not from visible.Top, so tiles cut off at the top still
    // line up with the anchor.
    const uint8_t* in = picture.ScanLine(source.Top + (y - dest.Top) % sh) + source.Left * kPixelBytes;
    FillPeriodicRow(out, count, in, sw, phase);
  }
}

// Scales source onto dest without smoothing: dest pixel d takes source pixel
// srcStart + d * srcLength / destLength along each axis.
void Stretch(TBitmap& target, const TRect& dest, const TBitmap& picture, const TRect& source)
{
  const int sw = source.Width(), sh = source.Height();
  const int dw = dest.Width(), dh = dest.Height();
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
    return;
  const TRect visible = IntersectRect(dest, target.BoundsRect());
  if (visible.IsEmpty())
    return;
  // Computed once per column and reused for every row. The 64-bit product keeps (x - dest.Left) *
  // sw from overflowing. For example, sw 10 and dw 4 map columns 0..3 to 0, 2, 5 and 7.
  std::vector<int> sourceColumn(static_cast<size_t>(visible.Width()));
  for (int x = visible.Left; x < visible.Right; ++x)
    sourceColumn[x - visible.Left] =
        source.Left + static_cast<int>(static_cast<int64_t>(x - dest.Left) * sw / dw);
  int previousRow = -1;
  int previousY = 0;
  for (int y = visible.Top; y < visible.Bottom; ++y) {
    const int sy = source.Top + static_cast<int>(static_cast<int64_t>(y - dest.Top) * sh / dh);
    // Rows, and at the column check below, pixels that map outside the picture are skipped and
    // keep whatever the target held.
    if (sy < 0 || sy >= picture.Height())
      continue;
    uint8_t* out = target.ScanLine(y);
    // When enlarging, several output rows map to the same source row; later ones copy the last row
    // actually written. Skipped rows never update previousY.
    if (sy == previousRow) {
      std::memcpy(out + visible.Left * kPixelBytes, target.ScanLine(previousY) + visible.Left * kPixelBytes,
                  static_cast<size_t>(visible.Width()) * kPixelBytes);
    } else {
      const uint8_t* in = picture.ScanLine(sy);
      for (int x = visible.Left; x < visible.Right; ++x) {
        const int sx = sourceColumn[x - visible.Left];
        if (sx >= 0 && sx < picture.Width())
          std::memcpy(out + x * kPixelBytes, in + sx * kPixelBytes, kPixelBytes);
      }
    }
    previousRow = sy;
    previousY = y;
  }
}

void TileOrStretch(bool stretch, TBitmap& target, const TRect& dest, const TBitmap& picture, const TRect& source)
{
  if (stretch)
    Stretch(target, dest, picture, source);
  else
    Tile(target, dest, picture, source);
}

// Index of the first byte at or after `from` (and before `end`) that is
// not zero, or end. Walks eight bytes at a time through black runs.
int FirstNonZeroByte(const uint8_t* row, int from, int end)
{
  // Eight zero bytes are compared at once. memcpy avoids an unaligned read, and the byte loop
  // below finds the exact non-zero byte.
  while (from + 8 <= end) {
    uint64_t word;
    std::memcpy(&word, row + from, sizeof word);
    if (word != 0)
      break;
    from += 8;
  }
  while (from < end && row[from] == 0)
    ++from;
  return from;
}

// Appends the black runs of one mask row.
void ScanMaskRow(const uint8_t* row, int width, int y, int dx, int dy, std::vector<TRect>& rects)
{
  const int endByte = width * kPixelBytes;
  int x = 0;
  while (x < width) {
    const uint8_t* p = row + x * kPixelBytes;
    if ((p[0] | p[1] | p[2]) != 0) {
      ++x;
      continue;
    }
    // Every byte before the first non-zero one is black, so the run ends at
    // the pixel holding that byte.
    const int runEnd = FirstNonZeroByte(row, x * kPixelBytes, endByte) / kPixelBytes;
    // One row high, covering pixels [x, runEnd) shifted by dx, dy. For example, pixels black,
    // black, white give x 0, first non-zero byte 6, runEnd 2, a rect {0, y, 2, y + 1}, and the
    // scan resumes at x 3.
    rects.push_back({x + dx, y + dy, runEnd + dx, y + dy + 1});
    x = runEnd + 1;  // the pixel at runEnd is not black
  }
}

template <typename RowOf>
TbsRegionData ScanMask(int width, int height, RowOf rowOf, int dx, int dy)
{
  TbsRegionData data;
  // Bounds is the whole mask shifted by dx, dy, whatever runs it holds.
  data.Bounds = {dx, dy, dx + width, dy + height};
  // Room for two runs a row; rows with more runs make the vector grow.
  data.Rects.reserve(static_cast<size_t>(std::max(height, 0)) * 2);
  for (int y = 0; y < height; ++y)
    ScanMaskRow(rowOf(y), width, y, dx, dy, data.Rects);
  return data;
}

}  // namespace

// ---------------------------------------------------------------------------

TbsFBitmap::TbsFBitmap(const TBitmap& source)
  : FBitmap(source), FBitmapWidth(source.Width()), FBitmapHeight(source.Height())
{
  // One scan line pointer per row of FBitmap, so MaskToRegionData(TbsFBitmap) can read rows
  // without calling ScanLine.
  FRowTable.resize(static_cast<size_t>(FBitmapHeight));
  for (int y = 0; y < FBitmapHeight; ++y)
    FRowTable[y] = FBitmap.ScanLine(y);
}

// ---------------------------------------------------------------------------

TbsSliceGeometry ResizeSliceGeometry(const TbsSliceGeometry& s, int dW, int dH)
{
  // LT stays put, points on the right move by dW, points at the bottom by dH, and the client
  // rect's right and bottom grow. For example, RT {30, 5} with dW 20 becomes {50, 5}.
  return {s.LT,
          {s.RT.X + dW, s.RT.Y},
          {s.LB.X, s.LB.Y + dH},
          {s.RB.X + dW, s.RB.Y + dH},
          {s.CL.Left, s.CL.Top, s.CL.Right + dW, s.CL.Bottom + dH}};
}

void BuildNineSliceImageStretched(TBitmap& target, int W, int H, const TBitmap& picture, const TRect& R,
                                  const TbsSliceGeometry& source, const TbsSliceGeometry& resized,
                                  bool fillClient, const TbsStretchFlags& stretch)
{
  target.SetSize(W, H);
  // The pieces below use the size the target actually has after SetSize.
  W = target.Width();
  H = target.Height();
  const auto& [LT, RT, LB, RB, CL] = source;
  const auto& [NLT, NRT, NLB, NRB, NCL] = resized;
  // If there is no width or height between LT and RB, or the picture is empty, the target is only
  // sized.
  if (RB.X == LT.X || RB.Y == LT.Y || picture.Empty())
    return;
  const int Rw = RectWidth(R), Rh = RectHeight(R);
  // Source rects are relative to R's top-left.
  auto S = [&R](int l, int t, int r, int b) { return TRect{R.Left + l, R.Top + t, R.Left + r, R.Top + b}; };

  TileOrStretch(stretch.TopStretch, target, {NLT.X, 0, NRT.X, NCL.Top}, picture, S(LT.X, 0, RT.X, CL.Top));
  TileOrStretch(stretch.BottomStretch, target, {NLB.X, NCL.Bottom, NRB.X, H}, picture,
                S(LB.X, CL.Bottom, RB.X, Rh));
  TileOrStretch(stretch.LeftStretch, target, {0, NLT.Y, NCL.Left, NLB.Y}, picture, S(0, LT.Y, CL.Left, LB.Y));
  TileOrStretch(stretch.RightStretch, target, {NCL.Right, NRT.Y, W, NRB.Y}, picture,
                S(CL.Right, RT.Y, Rw, RB.Y));

  // Each corner is drawn as two pieces forming an L. For the top-left, these are the part above
  // the client band up to LT.X and the part beside the band down to LT.Y.
  CopyPiece(target, {0, 0, NLT.X, NCL.Top}, picture, S(0, 0, LT.X, CL.Top));
  CopyPiece(target, {0, NCL.Top, NCL.Left, NLT.Y}, picture, S(0, CL.Top, CL.Left, LT.Y));
  CopyPiece(target, {NRT.X, 0, W, NCL.Top}, picture, S(RT.X, 0, Rw, CL.Top));
  CopyPiece(target, {NCL.Right, NCL.Top, W, NRT.Y}, picture, S(CL.Right, CL.Top, Rw, RT.Y));
  CopyPiece(target, {0, NLB.Y, NCL.Left, H}, picture, S(0, LB.Y, CL.Left, Rh));
  CopyPiece(target, {NCL.Left, NCL.Bottom, NLB.X, H}, picture, S(CL.Left, CL.Bottom, LB.X, Rh));
  CopyPiece(target, {NRB.X, NCL.Bottom, W, H}, picture, S(RB.X, CL.Bottom, Rw, Rh));
  CopyPiece(target, {NCL.Right, NRB.Y, W, NCL.Bottom}, picture, S(CL.Right, RB.Y, Rw, CL.Bottom));

  // Without fillClient, the client area keeps whatever SetSize left in it.
  if (fillClient)
    Tile(target, NCL, picture, S(CL.Left, CL.Top, CL.Right, CL.Bottom));
}

void BuildNineSliceImage(TBitmap& target, int W, int H, const TBitmap& picture, const TRect& R,
                         const TbsSliceGeometry& source, const TbsSliceGeometry& resized, bool fillClient)
{
  BuildNineSliceImageStretched(target, W, H, picture, R, source, resized, fillClient, TbsStretchFlags{});
}

void BuildHorzThreeSliceImage(TBitmap& target, int leftW, int rightW, int W, const TBitmap& picture, const TRect& R)
{
  const int h = RectHeight(R);
  target.SetSize(W, h);
  if (leftW > 0)
    CopyPiece(target, {0, 0, leftW, h}, picture, {R.Left, R.Top, R.Left + leftW, R.Bottom});
  if (rightW > 0)
    CopyPiece(target, {W - rightW, 0, W, h}, picture, {R.Right - rightW, R.Top, R.Right, R.Bottom});
  // A middle of zero width would make Tile draw nothing, so one source column is tiled instead.
  // For example, R 20 wide with leftW 10 and rightW 10 tiles column R.Left + 10. A negative width
  // still draws nothing.
  int s = (R.Right - rightW) - (R.Left + leftW);
  if (s == 0)
    s = 1;
  Tile(target, {leftW, 0, W - rightW, h}, picture, {R.Left + leftW, R.Top, R.Left + leftW + s, R.Bottom});
}

void BuildVertThreeSliceImage(TBitmap& target, int topH, int bottomH, int H, const TBitmap& picture, const TRect& R)
{
  const int w = RectWidth(R);
  target.SetSize(w, H);
  if (topH > 0)
    CopyPiece(target, {0, 0, w, topH}, picture, {R.Left, R.Top, R.Right, R.Top + topH});
  if (bottomH > 0)
    CopyPiece(target, {0, H - bottomH, w, H}, picture, {R.Left, R.Bottom - bottomH, R.Right, R.Bottom});
  // This has no one-row fallback; a middle of zero height draws nothing.
  Tile(target, {0, topH, w, H - bottomH}, picture, {R.Left, R.Top + topH, R.Right, R.Bottom - bottomH});
}

void TileSkinRect(TBitmap& target, int W, int H, const TBitmap& picture, const TRect& R, const TRect& sub)
{
  target.SetSize(W, H);
  if (RectWidth(R) <= 0 || RectHeight(R) <= 0)
    return;
  // sub is relative to R and is moved into picture coordinates here.
  Tile(target, {0, 0, W, H}, picture, sub.Offset(R.Left, R.Top));
}

TbsFrameBorderImages BuildFrameBorderImages(const TBitmap& picture, const TRect& R, const TbsSliceGeometry& source,
                                            const TbsSliceGeometry& resized, const TbsStretchFlags& stretch, int W,
                                            int H)
{
  TbsFrameBorderImages images;
  const auto& [LT, RT, LB, RB, CL] = source;
  const auto& [NLT, NRT, NLB, NRB, NCL] = resized;
  const int Rw = RectWidth(R), Rh = RectHeight(R);
  auto S = [&R](int l, int t, int r, int b) { return TRect{R.Left + l, R.Top + t, R.Left + r, R.Top + b}; };
  // The band sizes come from the resized client rect. The strips are built as separate bitmaps,
  // not painted into one target.
  const int topH = NCL.Top, bottomH = H - NCL.Bottom;
  const int leftW = NCL.Left, rightW = W - NCL.Right;
  const int stripH = H - topH - bottomH;

  if (W > 0 && topH > 0 && RT.X - LT.X > 0) {
    TBitmap& top = images.Top;
    top.SetSize(W, topH);
    const TRect strip = S(LT.X, 0, RT.X, topH);
    // A stretch fills only the span between NLT.X and NRT.X, while tiling fills the whole width.
    // In both cases the corner pieces below then cover both ends.
    if (stretch.TopStretch)
      Stretch(top, {NLT.X, 0, NRT.X, topH}, picture, strip);
    else
      Tile(top, {0, 0, W, topH}, picture, strip);
    CopyPiece(top, {0, 0, NLT.X, topH}, picture, S(0, 0, LT.X, topH));
    CopyPiece(top, {NRT.X, 0, W, topH}, picture, S(RT.X, 0, Rw, topH));
  }

  if (W > 0 && bottomH > 0 && RB.X - LB.X > 0) {
    TBitmap& bottom = images.Bottom;
    bottom.SetSize(W, bottomH);
    // The bottom band's first picture row, counted up from R's bottom by the band height. For
    // example, Rh 100 and bottomH 8 take rows 92..100 of R.
    const int rowTop = Rh - bottomH;
    const TRect strip = S(LB.X, rowTop, RB.X, Rh);
    if (stretch.BottomStretch)
      Stretch(bottom, {NLB.X, 0, NRB.X, bottomH}, picture, strip);
    else
      Tile(bottom, {0, 0, W, bottomH}, picture, strip);
    CopyPiece(bottom, {0, 0, NLB.X, bottomH}, picture, S(0, rowTop, LB.X, Rh));
    CopyPiece(bottom, {NRB.X, 0, W, bottomH}, picture, S(RB.X, rowTop, Rw, Rh));
  }

  // The side strips: columns [left, right) of the picture between the
  // corner rows, with the rows above `top` and below `bottom` inside the
  // client band copied to the strip's ends.
  // The client rect is captured by name: clang 14 cannot capture a
  // structured binding implicitly.
  auto buildSide = [&, &CL = CL](TBitmap& side, int sideW, int left, int right, int top, int bottom, bool stretchIt) {
    if (sideW <= 0 || stripH <= 0 || bottom - top <= 0)
      return;
    side.SetSize(sideW, stripH);
    const TRect strip = S(left, top, right, bottom);
    if (stretchIt)
      Stretch(side, {0, top - CL.Top, sideW, stripH + bottom - CL.Bottom}, picture, strip);
    else
      Tile(side, {0, 0, sideW, stripH}, picture, strip);
    if (top - CL.Top > 0)
      CopyPiece(side, {0, 0, sideW, top - CL.Top}, picture, S(left, CL.Top, right, top));
    if (CL.Bottom - bottom > 0)
      CopyPiece(side, {0, stripH - (CL.Bottom - bottom), sideW, stripH}, picture, S(left, bottom, right, CL.Bottom));
  };
  // The left strip takes picture columns 0..leftW between LT.Y and LB.Y; the right strip takes
  // CL.Right..Rw between RT.Y and RB.Y.
  buildSide(images.Left, leftW, 0, leftW, LT.Y, LB.Y, stretch.LeftStretch);
  buildSide(images.Right, rightW, CL.Right, Rw, RT.Y, RB.Y, stretch.RightStretch);
  return images;
}

// ---------------------------------------------------------------------------

TbsRegionData MaskToRegionData(const TBitmap& mask, int dx, int dy)
{
  return ScanMask(mask.Width(), mask.Height(), [&mask](int y) { return mask.ScanLine(y); }, dx, dy);
}

TbsRegionData MaskToRegionData(const TbsFBitmap& mask, int dx, int dy)
{
  const auto& rows = mask.RowTable();
  // Same scan as above, but rows come from the cached row table.
  return ScanMask(mask.BitmapWidth(), mask.BitmapHeight(), [&rows](int y) { return rows[y]; }, dx, dy);
}

TbsMaskPieces BuildMaskBorderPieces(const TBitmap& mask, const TRect& MR, const TbsSliceGeometry& source,
                                    const TbsSliceGeometry& resized, const TRect& NMR, int W)
{
  TbsMaskPieces pieces;
  const auto& [LT, RT, LB, RB, CL] = source;
  const auto& [NLT, NRT, NLB, NRB, NCL] = resized;
  const int maskW = mask.Width(), maskH = mask.Height();
  const int sideH = RectHeight(NMR);

  auto buildBand = [&](TBitmap& band, int rowTop, int rowBottom, TPoint left, TPoint right, TPoint newLeft,
                       TPoint newRight) {
    const int h = rowBottom - rowTop;
    if (W <= 0 || h <= 0)
      return;
    band.SetSize(W, h);
    // The middle is tiled from newLeft.X to W, then both ends are copied over it. The right end
    // takes mask columns from right.X to the mask's width.
    Tile(band, {newLeft.X, 0, W, h}, mask, {left.X, rowTop, right.X, rowBottom});
    CopyPiece(band, {0, 0, newLeft.X, h}, mask, {0, rowTop, left.X, rowBottom});
    CopyPiece(band, {newRight.X, 0, W, h}, mask, {right.X, rowTop, maskW, rowBottom});
  };
  // The top band takes the mask rows above MR.Top; the bottom band takes the rows from MR.Bottom
  // to the mask's bottom.
  buildBand(pieces.Top, 0, MR.Top, LT, RT, NLT, NRT);
  buildBand(pieces.Bottom, MR.Bottom, maskH, LB, RB, NLB, NRB);

  auto buildSide = [&](TBitmap& side, int left, int right, int top, int bottom) {
    const int w = right - left;
    if (w <= 0 || sideH <= 0)
      return;
    side.SetSize(w, sideH);
    // The side is tiled over the full height of NMR. Then the rows from MR.Top to top and from
    // bottom to MR.Bottom are copied to its ends; when either span is empty, CopyPiece draws
    // nothing.
    Tile(side, {0, 0, w, sideH}, mask, {left, top, right, bottom});
    CopyPiece(side, {0, 0, w, top - MR.Top}, mask, {left, MR.Top, right, top});
    CopyPiece(side, {0, sideH - (MR.Bottom - bottom), w, sideH}, mask, {left, bottom, right, MR.Bottom});
  };
  buildSide(pieces.Left, 0, MR.Left, LT.Y, LB.Y);
  buildSide(pieces.Right, MR.Right, maskW, RT.Y, RB.Y);
  return pieces;
}

// ---------------------------------------------------------------------------

bool SupportsLayeredAlpha()
{
  const TSystemVersion v = SkinPlatform().CompatibilityVersion();
  // True only for compatibility version 5.0 to 5.2.
  return v.Major == 5 && v.Minor >= 0 && v.Minor <= 2;
}

bool IsSystemVersion51()
{
  // An exact match on major 5, minor 1.
  return SkinPlatform().CompatibilityVersion() == TSystemVersion{5, 1};
}

void SetWindowAlpha(TSkinWindow window, uint8_t alpha)
{
  SkinPlatform().SetWindowAlpha(window, alpha);
}

TRect GetMonitorWorkArea(TSkinWindow window, bool workArea)
{
  TSkinPlatform& platform = SkinPlatform();
  // A per-monitor rect is used only when there is more than one monitor and the platform returns
  // one. Otherwise the system work area or the whole screen from (0, 0) is returned.
  if (platform.MonitorCount() > 1)
    if (const std::optional<TRect> monitor = platform.MonitorRect(window, workArea))
      return *monitor;
  if (workArea)
    return platform.SystemWorkArea();
  const TSize screen = platform.ScreenSize();
  return {0, 0, screen.cx, screen.cy};
}
