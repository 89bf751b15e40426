#include "gfx/Region.h"

#include <algorithm>
#include <cassert>

// Every operation works on bands: a y range together with the sorted, disjoint
// x spans that are set in it. Results are built band by band through
// TBandBuilder, which drops empty bands and merges a band into the one above
// when it continues it with the same spans; that is what keeps the form
// canonical.

namespace {

struct TSpan {
  int Left;
  int Right;
  friend bool operator==(const TSpan&, const TSpan&) = default;
};

class TBandBuilder {
public:
  void Add(int top, int bottom, const std::vector<TSpan>& spans)
  {
    if (spans.empty() || bottom <= top)
      return;
    if (!FBands.empty() && FBands.back().Bottom == top && FBands.back().Spans == spans) {
      FBands.back().Bottom = bottom;
      return;
    }
    FBands.push_back({top, bottom, spans});
  }

  void Finish(std::vector<TRect>& rects, TRect& bounds) const
  {
    rects.clear();
    bounds = TRect{};
    for (const TBand& band : FBands)
      for (const TSpan& span : band.Spans) {
        const TRect r{span.Left, band.Top, span.Right, band.Bottom};
        rects.push_back(r);
        bounds = UnionRect(bounds, r);
      }
  }

private:
  struct TBand {
    int Top;
    int Bottom;
    std::vector<TSpan> Spans;
  };
  std::vector<TBand> FBands;
};

// Sorts spans and joins those that overlap or touch.
void NormalizeSpans(std::vector<TSpan>& spans)
{
  std::sort(spans.begin(), spans.end(), [](const TSpan& a, const TSpan& b) { return a.Left < b.Left; });
  size_t out = 0;
  for (const TSpan& span : spans) {
    if (out > 0 && span.Left <= spans[out - 1].Right)
      spans[out - 1].Right = std::max(spans[out - 1].Right, span.Right);
    else
      spans[out++] = span;
  }
  spans.resize(out);
}

// Walks the bands of a canonical rectangle list from top to bottom.
class TBandCursor {
public:
  explicit TBandCursor(const std::vector<TRect>& rects) : FRects(rects) {}

  // The spans set at rows [top, bottom), which must lie within one band or
  // one gap; calls must come with growing top.
  void SpansAt(int top, std::vector<TSpan>& spans)
  {
    spans.clear();
    while (FIndex < FRects.size() && FRects[FIndex].Bottom <= top)
      ++FIndex;
    for (size_t i = FIndex; i < FRects.size() && FRects[i].Top == FRects[FIndex].Top; ++i)
      if (FRects[i].Top <= top)
        spans.push_back({FRects[i].Left, FRects[i].Right});
  }

private:
  const std::vector<TRect>& FRects;
  size_t FIndex = 0;
};

void CollectEdges(const std::vector<TRect>& rects, std::vector<int>& edges)
{
  for (const TRect& r : rects) {
    edges.push_back(r.Top);
    edges.push_back(r.Bottom);
  }
}

// Combines two sorted, disjoint span lists with a set operation.
void CombineSpans(const std::vector<TSpan>& a, const std::vector<TSpan>& b, TRegionCombine mode,
                  std::vector<TSpan>& result)
{
  result.clear();
  // Merge the edges of both lists and track whether each side is inside.
  std::vector<int> xs;
  xs.reserve((a.size() + b.size()) * 2);
  for (const TSpan& s : a) {
    xs.push_back(s.Left);
    xs.push_back(s.Right);
  }
  for (const TSpan& s : b) {
    xs.push_back(s.Left);
    xs.push_back(s.Right);
  }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  size_t ia = 0, ib = 0;
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    const int x = xs[i];
    while (ia < a.size() && a[ia].Right <= x)
      ++ia;
    while (ib < b.size() && b[ib].Right <= x)
      ++ib;
    const bool inA = ia < a.size() && a[ia].Left <= x;
    const bool inB = ib < b.size() && b[ib].Left <= x;
    bool set = false;
    switch (mode) {
    case RGN_AND: set = inA && inB; break;
    case RGN_OR: set = inA || inB; break;
    case RGN_XOR: set = inA != inB; break;
    case RGN_DIFF: set = inA && !inB; break;
    case RGN_COPY: set = inA; break;
    }
    if (!set)
      continue;
    if (!result.empty() && result.back().Right == x)
      result.back().Right = xs[i + 1];
    else
      result.push_back({x, xs[i + 1]});
  }
}

}  // namespace

TRegion::TRegion(const TRect& rect)
{
  if (!rect.IsEmpty()) {
    FRects.push_back(rect);
    FBounds = rect;
  }
}

TRegion TRegion::FromRects(const std::vector<TRect>& rects)
{
  std::vector<TRect> sorted;
  sorted.reserve(rects.size());
  for (const TRect& r : rects)
    if (!r.IsEmpty())
      sorted.push_back(r);
  std::sort(sorted.begin(), sorted.end(), [](const TRect& a, const TRect& b) { return a.Top < b.Top; });
  std::vector<int> edges;
  CollectEdges(sorted, edges);
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

  // Sweep down the edges keeping the rectangles that cover the current rows.
  TBandBuilder builder;
  std::vector<const TRect*> active;
  std::vector<TSpan> spans;
  size_t next = 0;
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    const int top = edges[i];
    const int bottom = edges[i + 1];
    while (next < sorted.size() && sorted[next].Top <= top)
      active.push_back(&sorted[next++]);
    std::erase_if(active, [top](const TRect* r) { return r->Bottom <= top; });
    spans.clear();
    for (const TRect* r : active)
      spans.push_back({r->Left, r->Right});
    NormalizeSpans(spans);
    builder.Add(top, bottom, spans);
  }
  TRegion region;
  builder.Finish(region.FRects, region.FBounds);
  return region;
}

bool TRegion::Contains(TPoint point) const
{
  if (!FBounds.Contains(point))
    return false;
  // The first rectangle whose band reaches below the point starts its band.
  auto it = std::upper_bound(FRects.begin(), FRects.end(), point.Y,
                             [](int y, const TRect& r) { return y < r.Bottom; });
  for (; it != FRects.end() && it->Top <= point.Y; ++it)
    if (it->Contains(point))
      return true;
  return false;
}

bool TRegion::Intersects(const TRect& rect) const
{
  if (IntersectRect(rect, FBounds).IsEmpty())
    return false;
  for (const TRect& r : FRects)
    if (!IntersectRect(r, rect).IsEmpty())
      return true;
  return false;
}

void TRegion::Offset(int dx, int dy)
{
  if (FRects.empty())
    return;
  for (TRect& r : FRects)
    r = r.Offset(dx, dy);
  FBounds = FBounds.Offset(dx, dy);
}

TRegion TRegion::Combine(const TRegion& a, const TRegion& b, TRegionCombine mode)
{
  if (mode == RGN_COPY)
    return a;
  std::vector<int> edges;
  CollectEdges(a.FRects, edges);
  CollectEdges(b.FRects, edges);
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

  TBandBuilder builder;
  TBandCursor cursorA(a.FRects), cursorB(b.FRects);
  std::vector<TSpan> spansA, spansB, spans;
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    cursorA.SpansAt(edges[i], spansA);
    cursorB.SpansAt(edges[i], spansB);
    CombineSpans(spansA, spansB, mode, spans);
    builder.Add(edges[i], edges[i + 1], spans);
  }
  TRegion region;
  builder.Finish(region.FRects, region.FBounds);
  return region;
}

TRegion TRegion::Union(const TRegion& other) const
{
  return Combine(*this, other, RGN_OR);
}

TRegion TRegion::Intersect(const TRegion& other) const
{
  if (IntersectRect(FBounds, other.FBounds).IsEmpty())
    return TRegion();
  return Combine(*this, other, RGN_AND);
}

TRegion TRegion::Subtract(const TRegion& other) const
{
  if (IntersectRect(FBounds, other.FBounds).IsEmpty())
    return *this;
  return Combine(*this, other, RGN_DIFF);
}

TRegion TRegion::Xor(const TRegion& other) const
{
  return Combine(*this, other, RGN_XOR);
}
