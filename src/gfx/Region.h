#pragma once
// A region: a set of pixels held as rectangles in y-x bands.
//
// Rectangles are kept sorted by band (top, then left), bands never overlap,
// rectangles within a band never overlap or touch, and equal neighbouring
// bands are merged, so two regions covering the same pixels compare equal.
// Window shapes, clipping and hit testing all use it.

#include <vector>

#include "gfx/Types.h"

enum TRegionCombine { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };

class TRegion {
public:
  TRegion() = default;
  explicit TRegion(const TRect& rect);
  // The union of any rectangles, in any order, overlapping or not.
  static TRegion FromRects(const std::vector<TRect>& rects);

  bool IsEmpty() const { return FRects.empty(); }
  TRect Bounds() const { return FBounds; }
  const std::vector<TRect>& Rects() const { return FRects; }
  bool Contains(TPoint point) const;
  bool Contains(int x, int y) const { return Contains(TPoint{x, y}); }
  bool Intersects(const TRect& rect) const;

  void Offset(int dx, int dy);
  TRegion Union(const TRegion& other) const;
  TRegion Intersect(const TRegion& other) const;
  TRegion Subtract(const TRegion& other) const;
  TRegion Xor(const TRegion& other) const;
  TRegion Intersect(const TRect& rect) const { return Intersect(TRegion(rect)); }
  static TRegion Combine(const TRegion& a, const TRegion& b, TRegionCombine mode);

  friend bool operator==(const TRegion& a, const TRegion& b) { return a.FRects == b.FRects; }

private:
  std::vector<TRect> FRects;
  TRect FBounds;
};
