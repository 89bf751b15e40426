// Invalidation, paint and presenting.
//
// Each top-level window draws into one back-buffer covering the whole window.
// A window keeps the part of its client that needs painting (its update
// area); WM_PAINT goes to windows with a pending update area, parents before
// children. Every canvas on the back-buffer is clipped to what of the window
// can be seen: its shape, its parents' clients, minus siblings above it and
// minus its own children, so a window never draws over another. What was
// drawn collects in the top-level window's changed area and is presented to
// the display when the thread runs out of messages.

#include <algorithm>

#include "gfx/Canvas.h"
#include "wm/Display.h"
#include "wm/WindowSystem.h"

namespace wm {

namespace {

// The shape of `window` moved into root coordinates.
TRegion ShapeInRootLocked(const TWindow* window)
{
  // ShapeLocked gives the shape in the window's own coordinates; moving it by the window's origin
  // in the root puts it in root coordinates, the space in which every clip on the back-buffer is
  // expressed.
  TRegion shape = ShapeLocked(window);
  TPoint origin = OriginInRootLocked(window);
  shape.Offset(origin.X, origin.Y);
  return shape;
}

}  // namespace

// Builds the region in root coordinates that this window may draw to. It starts from its own
// shape, cut to its client when asked, and removes its visible children. Then it climbs the
// ancestors, keeping only what lies inside each parent's client and shape. A hidden window gets an
// empty region, so its canvas draws nothing.
TRegion VisibleRegionLocked(const TWindow* window, bool clientOnly)
{
  if (!IsVisibleLocked(window))
    return {};
  TPoint origin = OriginInRootLocked(window);
  TRegion visible = ShapeInRootLocked(window);
  if (clientOnly)
    visible = visible.Intersect(window->Client.Offset(origin.X, origin.Y));
  // Children are removed in both modes, so a frame canvas cannot paint under a child either.
  for (const TWindow* child : window->Children)
    if (child->IsVisibleSelf())
      visible = visible.Subtract(ShapeInRootLocked(child));
  for (const TWindow* current = window; current->Parent; current = current->Parent) {
    const TWindow* parent = current->Parent;
    TPoint parentOrigin = OriginInRootLocked(parent);
    visible = visible.Intersect(parent->Client.Offset(parentOrigin.X, parentOrigin.Y));
    visible = visible.Intersect(ShapeInRootLocked(parent));
    // A parent's Children list runs from the top of the z-order down: the siblings before
    // `current` lie above it and are cut out. The loop stops at `current`, so siblings below it
    // are left alone.
    for (const TWindow* sibling : parent->Children) {
      if (sibling == current)
        break;
      if (sibling->IsVisibleSelf())
        visible = visible.Subtract(ShapeInRootLocked(sibling));
    }
  }
  return visible;
}

// `area` is in this window's own coordinates, where Update is also kept. The part inside the
// client joins Update. The part outside it only marks the frame dirty, and only when `frame` is
// set. Children always get frame invalidation, because their whole window lies inside the parent's
// client. A hidden window or an empty area stops the walk for that whole subtree.
void InvalidateTreeLocked(TWindow* window, const TRegion& area, bool erase, bool frame)
{
  if (!window->IsVisibleSelf() || area.IsEmpty())
    return;
  TRegion inClient = area.Intersect(window->Client);
  if (!inClient.IsEmpty()) {
    window->Update = window->Update.Union(inClient);
    window->EraseNeeded = window->EraseNeeded || erase;
  }
  if (frame && !area.Subtract(TRegion(window->Client)).IsEmpty())
    window->FrameDirty = true;
  for (TWindow* child : window->Children) {
    TRegion childArea = area;
    // Child bounds are relative to the parent's client. With a client at (4,20) and a child at
    // (10,10), the parent point (30,40) becomes (16,10) in the child.
    childArea.Offset(-(window->Client.Left + child->Bounds.Left), -(window->Client.Top + child->Bounds.Top));
    childArea = childArea.Intersect(child->WindowRectLocal());
    InvalidateTreeLocked(child, childArea, erase, true);
  }
  // Wakes the owning thread so its message loop sees the pending paint.
  Notify(*window->Queue);
}

void InvalidateUnderLocked(TWindow* parent, const TRect& rectInParentWindow)
{
  InvalidateTreeLocked(parent, TRegion(rectInParentWindow), true, true);
}

namespace {

// A window inside a minimized top-level window is never painted, even with a pending area.
bool NeedsPaintLocked(const TWindow* window)
{
  return IsVisibleLocked(window) && !(RootLocked(const_cast<TWindow*>(window))->Style & WS_MINIMIZE) &&
         (window->FrameDirty || !window->Update.IsEmpty());
}

// Depth-first search in list order, so a parent is returned before its children. A hidden window
// hides its whole subtree from the search.
TWindow* FirstNeedingPaintLocked(TWindow* window)
{
  if (!window->IsVisibleSelf())
    return nullptr;
  if (NeedsPaintLocked(window))
    return window;
  for (TWindow* child : window->Children)
    if (TWindow* found = FirstNeedingPaintLocked(child))
      return found;
  return nullptr;
}

}  // namespace

// With a filter, only that window's subtree is searched, and only if that window belongs to
// `queue`. Otherwise the search covers the queue's top-level windows in TopLevels order.
TWindow* NextPaintWindowLocked(TThreadQueue& queue, HWND filter)
{
  if (filter) {
    TWindow* root = FindLocked(filter);
    if (!root || root->Queue.get() != &queue)
      return nullptr;
    return FirstNeedingPaintLocked(root);
  }
  for (TWindow* top : State().TopLevels)
    if (top->Queue.get() == &queue)
      if (TWindow* found = FirstNeedingPaintLocked(top))
        return found;
  return nullptr;
}

// The changed area is cleared even when there is no display, so nothing piles up while one is
// missing.
void FlushThreadLocked(TThreadQueue& queue)
{
  TState& state = State();
  for (TWindow* top : state.TopLevels) {
    if (top->Queue.get() != &queue || top->Changed.IsEmpty())
      continue;
    // Changes outside the window rect, left over for example after a shrink, are dropped here.
    TRegion changed = top->Changed.Intersect(top->WindowRectLocal());
    top->Changed = TRegion();
    if (state.Display && !changed.IsEmpty())
      state.Display->Present(top->Handle, *top->BackBuffer, changed);
  }
}

void ResizeBackBufferLocked(TWindow* window)
{
  if (!window->BackBuffer)
    return;
  window->BackBuffer->SetSize(window->Bounds.Width(), window->Bounds.Height());
  // After a resize the buffer is presented in full.
  window->Changed = TRegion(window->WindowRectLocal());
}

}  // namespace wm

using namespace wm;

bool RedrawWindow(HWND hwnd, const std::optional<TRect>& rect, const TRegion* region, UINT flags)
{
  {
    std::lock_guard<std::mutex> lock(State().Lock);
    TWindow* window = FindLocked(hwnd);
    if (!window)
      return false;
    TRegion area;
    if (region) {
      area = *region;
      // Callers pass client coordinates. Adding the client offset turns them into the window
      // coordinates in which Update is kept.
      area.Offset(window->Client.Left, window->Client.Top);
    } else if (rect) {
      area = TRegion(rect->Offset(window->Client.Left, window->Client.Top));
    } else {
      area = TRegion(window->WindowRectLocal());
    }
    // With no area given, the whole window is taken, and it is trimmed to the client unless
    // RDW_FRAME asks for the frame too.
    if (!(flags & RDW_FRAME) && !region && !rect)
      area = area.Intersect(window->Client);
    if (flags & RDW_INVALIDATE) {
      if (window->IsVisibleSelf()) {
        TRegion own = area.Intersect(window->Client);
        if (!own.IsEmpty()) {
          window->Update = window->Update.Union(own);
          window->EraseNeeded = window->EraseNeeded || (flags & RDW_ERASE);
        }
        if ((flags & RDW_FRAME) && !area.Subtract(TRegion(window->Client)).IsEmpty())
          window->FrameDirty = true;
        // Without RDW_ALLCHILDREN, a child's own area is not marked. Validation below never
        // reaches children.
        if (flags & RDW_ALLCHILDREN)
          for (TWindow* child : window->Children) {
            TRegion childArea = area;
            childArea.Offset(-(window->Client.Left + child->Bounds.Left),
                             -(window->Client.Top + child->Bounds.Top));
            InvalidateTreeLocked(child, childArea.Intersect(child->WindowRectLocal()),
                                 (flags & RDW_ERASE) != 0, (flags & RDW_FRAME) != 0);
          }
        Notify(*window->Queue);
      }
    } else if (flags & RDW_VALIDATE) {
      window->Update = window->Update.Subtract(area);
      if (window->Update.IsEmpty())
        window->EraseNeeded = false;
      if (flags & RDW_FRAME)
        window->FrameDirty = false;
    }
  }
  // Runs after the lock is released: UpdateWindow takes the same non-recursive mutex and sends
  // messages to handlers.
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
    UpdateWindow(hwnd);
    if (flags & RDW_ALLCHILDREN)
      for (HWND child : GetChildren(hwnd))
        RedrawWindow(child, std::nullopt, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
  return true;
}

bool InvalidateRect(HWND hwnd, const std::optional<TRect>& rect, bool erase)
{
  return RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? UINT(RDW_ERASE) : 0u));
}

bool InvalidateRgn(HWND hwnd, const TRegion& region, bool erase)
{
  return RedrawWindow(hwnd, std::nullopt, &region, RDW_INVALIDATE | (erase ? UINT(RDW_ERASE) : 0u));
}

bool ValidateRect(HWND hwnd, const std::optional<TRect>& rect)
{
  return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE);
}

// Sends WM_NCPAINT and then WM_PAINT synchronously, then presents the thread's changes at once
// instead of waiting for idle. Only FrameDirty is cleared here. Update is cleared by TPaintDC when
// the handler opens one.
bool UpdateWindow(HWND hwnd)
{
  bool frame;
  bool client;
  {
    std::lock_guard<std::mutex> lock(State().Lock);
    TWindow* window = FindLocked(hwnd);
    if (!window)
      return false;
    if (!IsVisibleLocked(window))
      return true;
    frame = window->FrameDirty;
    window->FrameDirty = false;
    client = !window->Update.IsEmpty();
  }
  if (frame)
    SendMessage(hwnd, WM_NCPAINT, 1, 0);
  if (client)
    SendMessage(hwnd, WM_PAINT, 0, 0);
  // The window is looked up again because the handlers may have destroyed it.
  std::lock_guard<std::mutex> lock(State().Lock);
  if (TWindow* window = FindLocked(hwnd))
    FlushThreadLocked(*window->Queue);
  return true;
}

TRegion GetUpdateRegion(HWND hwnd)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* window = FindLocked(hwnd);
  if (!window)
    return {};
  // Returns a copy in client coordinates. The stored Update is in window coordinates.
  TRegion update = window->Update;
  update.Offset(-window->Client.Left, -window->Client.Top);
  return update;
}

const TBitmap* GetBackBuffer(HWND hwnd)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* window = FindLocked(hwnd);
  return window ? window->BackBuffer.get() : nullptr;
}

// `read` runs with the window-system lock held, so it must not call anything that takes that lock
// again. Bounds is passed as the screen rect, which holds only for top-level windows, the only
// ones accepted here.
bool ReadBackBuffer(HWND hwnd, const std::function<void(const TBitmap& buffer, const TRect& screenRect,
                                                        const TRegion* shape)>& read)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* window = FindLocked(hwnd);
  if (window == nullptr || !window->IsTopLevel() || !window->IsVisibleSelf() || !window->BackBuffer)
    return false;
  read(*window->BackBuffer, window->Bounds, window->Shape ? &*window->Shape : nullptr);
  return true;
}

void FlushWindows()
{
  std::lock_guard<std::mutex> lock(State().Lock);
  FlushThreadLocked(*CurrentQueueLocked());
}

// Without a usable back-buffer, drawing goes to a 1x1 scratch bitmap with an empty clip. It is
// discarded, and FValid stays false so nothing is recorded as changed. Otherwise the clip is the
// visible region, and the origin makes drawing coordinates window- or client-relative.
TWindowDC::TWindowDC(HWND hwnd, TKind kind) : FWindow(hwnd)
{
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* window = FindLocked(hwnd);
  TWindow* root = RootLocked(window);
  if (!root || !root->BackBuffer || root->BackBuffer->Empty()) {
    FScratch = std::make_unique<TBitmap>(1, 1);
    FCanvas = std::make_unique<TCanvas>(*FScratch);
    FCanvas->SetClipRegion(TRegion());
    return;
  }
  FValid = true;
  FCanvas = std::make_unique<TCanvas>(*root->BackBuffer);
  TRegion clip = VisibleRegionLocked(window, kind == Client);
  FCanvas->SetClipRegion(clip);
  TPoint origin = OriginInRootLocked(window);
  if (kind == Client)
    origin = {origin.X + window->Client.Left, origin.Y + window->Client.Top};
  FCanvas->SetOrigin(origin);
}

TWindowDC::~TWindowDC()
{
  if (!FValid)
    return;
  std::lock_guard<std::mutex> lock(State().Lock);
  TWindow* root = RootLocked(FindLocked(FWindow));
  // The root may have been destroyed, or given another back-buffer, while the DC was alive. In
  // that case the drawing is not recorded.
  if (!root || &FCanvas->Target() != root->BackBuffer.get())
    return;
  // Drawing is clipped, so the clip is what may have changed.
  const std::optional<TRegion>& clip = FCanvas->ClipRegion();
  root->Changed = root->Changed.Union(clip ? *clip : TRegion(root->WindowRectLocal()));
}

// The paint clip is narrowed to the update area, moved from window to root coordinates. FPaintRect
// is that area's bounding box in client coordinates. Update and EraseNeeded are cleared before
// painting, so anything invalidated during erase or paint stays pending for the next WM_PAINT.
TPaintDC::TPaintDC(HWND hwnd) : FWindow(hwnd), FDC(hwnd, TWindowDC::Client)
{
  bool erase = false;
  {
    std::lock_guard<std::mutex> lock(State().Lock);
    TWindow* window = FindLocked(hwnd);
    if (!window)
      return;
    CaretHideForPaintLocked(window);
    TRegion update = window->Update;
    TPoint origin = OriginInRootLocked(window);
    update.Offset(origin.X, origin.Y);
    const std::optional<TRegion>& clip = FDC.Canvas().ClipRegion();
    if (FDC.IsValid())
      FDC.Canvas().SetClipRegion(clip ? clip->Intersect(update) : update);
    TRegion local = window->Update;
    local.Offset(-window->Client.Left, -window->Client.Top);
    FPaintRect = local.Bounds();
    erase = window->EraseNeeded;
    window->Update = TRegion();
    window->EraseNeeded = false;
  }
  // The erase goes out after the lock is released, with the canvas pointer as the HDC in wParam.
  if (erase)
    SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(&FDC.Canvas()), 0);
}

// Brings the caret back after the paint hid it.
TPaintDC::~TPaintDC()
{
  std::lock_guard<std::mutex> lock(State().Lock);
  if (TWindow* window = FindLocked(FWindow))
    CaretRestoreAfterPaintLocked(window);
}
