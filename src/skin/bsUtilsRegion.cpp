// The region-building helpers of bsUtils.h: they turn the mask scans into
// TRegion values.

#include "gfx/Region.h"
#include "skin/bsUtils.h"

TRegion RegionFromMask(const TBitmap& mask)
{
  return TRegion::FromRects(MaskToRegionData(mask, 0, 0).Rects);
}

std::optional<TRegion> BuildNineSliceRegion(const TBitmap& mask, const TRect& MR, const TbsSliceGeometry& source,
                                            const TbsSliceGeometry& resized, const TRect& NMR, int W)
{
  if (resized.RT.X < resized.LT.X || resized.LB.Y < resized.LT.Y)
    return std::nullopt;
  const TbsMaskPieces pieces = BuildMaskBorderPieces(mask, MR, source, resized, NMR, W);
  std::vector<TRect> rects;
  // An empty NMR adds nothing, leaving only the border pieces' black runs in the region.
  if (!IsNullRect(NMR))
    rects.push_back(NMR);
  auto add = [&rects](const TBitmap& piece, int dx, int dy) {
    if (piece.Empty())
      return;
    const TbsRegionData data = MaskToRegionData(piece, dx, dy);
    rects.insert(rects.end(), data.Rects.begin(), data.Rects.end());
  };
  add(pieces.Top, 0, 0);
  // The offsets place each piece around NMR in the target's coordinates. The top piece starts at
  // the origin, the bottom one at NMR.Bottom, and the left and right ones start at NMR.Top, with
  // the right one beside NMR.Right.
  add(pieces.Bottom, 0, NMR.Bottom);
  add(pieces.Left, 0, NMR.Top);
  add(pieces.Right, NMR.Right, NMR.Top);
  return TRegion::FromRects(rects);
}
