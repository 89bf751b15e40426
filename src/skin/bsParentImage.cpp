// DrawParentImage: the parent's picture behind a transparent control.

#include "gfx/Canvas.h"
#include "skin/bsUtils.h"
#include "vcl/Controls.h"
#include "vcl/Forms.h"

namespace {

// The controls whose parent image is being drawn on this thread; a parent
// that paints its windowless children would otherwise come back here.
thread_local std::vector<const TControl*> drawingParentOf;

}  // namespace

void DrawParentImage(TControl& control, TCanvas& canvas)
{
  TWinControl* parent = control.Parent();
  if (parent == nullptr)
    return;
  for (const TControl* busy : drawingParentOf)
    if (busy == &control)
      return;
  drawingParentOf.push_back(&control);
  canvas.Save();
  const TPoint origin = canvas.Origin();
  canvas.SetOrigin({origin.X - control.Left(), origin.Y - control.Top()});
  canvas.IntersectClipRect({0, 0, parent->ClientWidth(), parent->ClientHeight()});
  try {
    // Erasing first: a parent that fills its background in the erase step
    // would otherwise wipe out what it has just painted.
    parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&canvas), 0);
    if (dynamic_cast<TForm*>(parent) == nullptr)
      parent->PaintWindow(canvas);
  } catch (...) {
    canvas.Restore();
    drawingParentOf.pop_back();
    throw;
  }
  canvas.Restore();
  drawingParentOf.pop_back();
}
