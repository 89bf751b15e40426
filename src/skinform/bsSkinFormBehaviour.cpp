// The frame's message handling, hit testing, hover and mouse routing, and
// skin changes.

#include <algorithm>

#include "gfx/Canvas.h"
#include "skin/bsResourceStrings.h"
#include "skin/bsSkinData.h"
#include "skin/bsSkinMessages.h"
#include "skin/bsUtils.h"
#include "skinform/bsSkinForm.h"
#include "skinform/bsSkinObjects.h"
#include "vcl/Menus.h"
#include "wm/Window.h"

namespace {

bool IsSizingCode(int hit) { return hit >= HTLEFT && hit <= HTBOTTOMRIGHT; }

// Every control of the tree under parent, a windowed control before its
// children.
void WalkControls(TWinControl& parent, const std::function<void(TControl&)>& visit)
{
  for (int i = 0; i < parent.ControlCount(); ++i) {
    TControl* control = parent.Controls(i);
    visit(*control);
    if (auto* windowed = dynamic_cast<TWinControl*>(control))
      WalkControls(*windowed, visit);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Messages

void TbsSkinForm::HandleMessage(TMessage& message)
{
  // Tray icon notifications are passed to the icon only when the icon sits on this frame's form;
  // they then skip both the frame's handling and the default handling.
  const UINT msg = message.Msg;
  if (msg == TRAYICON_CALLBACK && FTrayIcon != nullptr && FTrayIcon->Form() == FForm) {
    FTrayIcon->HandleNotify(message);
    return;
  }
  // Any move, size, activation, cancel or button press first finishes a menu step still marked
  // open. The message then goes on to the main switch below (break, not return).
  switch (msg) {
  case WM_MOVE: case WM_SIZE: case WM_ACTIVATE: case WM_KILLFOCUS: case WM_CANCELMODE: case WM_MOUSEACTIVATE:
  case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN: case WM_NCMBUTTONDOWN: case WM_LBUTTONDOWN: case WM_RBUTTONDOWN:
  case WM_MBUTTONDOWN:
    // A skinned menu is modal in this framework and closes itself; only a
    // menu step left open is finished here.
    if (InMenu)
      MenuClosed();
    break;
  default: break;
  }

  // A form with border style bsNone gets no skinned painting. The flag only gates the repaints on
  // WM_SETTEXT, WM_NCPAINT and WM_NCACTIVATE.
  const bool skinned = FForm->BorderStyle() != TFormBorderStyle::bsNone;
  switch (msg) {
  // The default handling runs first, so the handle exists before WS_CAPTION is cleared from its
  // style.
  case WM_CREATE:
    DefaultHandler(message);
    // The platform draws no caption: the frame paints its own.
    SetWindowStyle(FForm->Handle(), GetWindowStyle(FForm->Handle()) & ~WS_CAPTION);
    return;
  // All three timers stop before the window is destroyed, so no tick reaches a window that is
  // going away.
  case WM_DESTROY:
    FHoverTimer->SetEnabled(false);
    FBlendTimer->SetEnabled(false);
    FAnimationTimer->SetEnabled(false);
    DefaultHandler(message);
    return;
  // During a full-drag size loop WM_SIZING already rebuilds the frame, so here only the logo is
  // repainted. Outside the loop SizeUpdate recomputes everything after the default handling.
  case WM_SIZE:
    if (SizeMove && FullDrag) {
      if (!FLogoBitMap.Empty())
        FForm->Invalidate();
      DefaultHandler(message);
      return;
    }
    DefaultHandler(message);
    SizeUpdate();
    return;
  case WM_ACTIVATE:
    DefaultHandler(message);
    RepaintNonClient();
    ResetObjects();
    // The objects forgot the pointer: the one under it must be entered
    // anew, or a window that was hidden (to the tray, say) or deactivated
    // while the pointer sat on a button would keep that button inert.
    HotObjectIndex = PrevHotObjectIndex = -1;
    UpdateCaptionActiveState(true);
    return;
  case WM_SETTEXT:
    DefaultHandler(message);
    if (skinned)
      RepaintNonClient();
    return;
  // In this framework WParam carries the canvas. Result 1 reports the background as erased even
  // when WParam is 0, so nothing else erases it.
  case WM_ERASEBKGND:
    if (message.WParam != 0) {
      auto& canvas = *reinterpret_cast<TCanvas*>(message.WParam);
      const TRect client = FForm->ClientRect();
      PaintClientBackground(canvas, client.Width(), client.Height());
    }
    message.Result = 1;
    return;
  // On show with alpha blending on a platform with layered alpha, the window starts at alpha 0.
  // Timer FRAME_FADEIN_TIMER at 1 ms then drives FadeInStep through WM_TIMER. On hide, blending is
  // switched back to opaque and non-layered.
  case WM_SHOWWINDOW:
    if (message.WParam != 0) {
      if (FAlphaBlend || AlphaBlendAnimation) {
        if (SupportsLayeredAlpha()) {
          ApplyWindowAlpha(0, true);
          SetTimer(FForm->Handle(), FRAME_FADEIN_TIMER, 1);
        }
      }
      ForceRelayout();
    } else if (FAlphaBlend && SupportsLayeredAlpha()) {
      ApplyWindowAlpha(255, false);
    }
    DefaultHandler(message);
    return;
  // The hit code is the signed low word of LParam. Every non-client code except a sizing one is
  // rewritten to HTCLIENT, so the form's cursor shows there. For example HTCAPTION becomes
  // HTCLIENT, while HTLEFT keeps its sizing arrow.
  case WM_SETCURSOR:
    if (UseFormCursorInNCArea) {
      const int hit = static_cast<int16_t>(message.LParam & 0xFFFF);
      if (hit != HTCLIENT && !IsSizingCode(hit))
        message.LParam = (message.LParam & ~LPARAM(0xFFFF)) | HTCLIENT;
    }
    DefaultHandler(message);
    return;
  case WM_GETMINMAXINFO: {
    auto* info = reinterpret_cast<MINMAXINFO*>(message.LParam);
    if (info != nullptr) {
      info->ptMinTrackSize = {GetMinWidth(), GetMinHeight()};
      info->ptMaxTrackSize = {GetMaxWidth(), GetMaxHeight()};
    }
    DefaultHandler(message);
    return;
  }
  // The platform's frame metrics are replaced entirely: the proposed window rect becomes the
  // frame's client rect and the default handler is never called.
  case WM_NCCALCSIZE: {
    TRect& r = NcCalcSizeRect(message.WParam, message.LParam);
    r = AdjustClientArea(r);
    message.Result = 0;
    return;
  }
  // When the point lands on an object while the hover timer is idle, hover is updated at once. The
  // timer then follows the pointer until it leaves.
  case WM_NCHITTEST: {
    const TPoint point = ScreenToFrame(PointFromLParam(message.LParam));
    message.Result = HitTest(point);
    if (message.Result == HTOBJECT && !FHoverTimer->Enabled()) {
      UpdateHover(point);
      FHoverTimer->SetEnabled(true);
    }
    return;
  }
  // The default handler never runs, so the platform paints no frame, not even for a bsNone form.
  case WM_NCPAINT:
    if (skinned)
      PaintFrame();
    message.Result = 0;
    return;
  // FormActive is stored before the repaint so the frame is drawn with the new active or inactive
  // look. Result 1 lets the activation change go ahead.
  case WM_NCACTIVATE:
    FormActive = message.WParam != 0;
    message.Result = 1;
    if (skinned) {
      RepaintNonClient();
      UpdateCaptionActiveState(true);
    } else {
      UpdateCaptionActiveState(false);
    }
    return;
  // SC_KEYMENU is swallowed, so the keyboard never opens the platform's menu loop.
  case WM_SYSCOMMAND:
    if (message.WParam == SC_KEYMENU) {
      if (InMenu)
        MenuClosed();
      return;
    }
    DefaultHandler(message);
    return;
  case WM_TIMER:
    if (message.WParam == FRAME_FADEIN_TIMER)
      FadeInStep();
    DefaultHandler(message);
    return;
  // In a full-drag loop the frame takes its size from the proposed rect. It is rebuilt only while
  // the current bounds are at least the minimum size.
  case WM_SIZING:
    if (!(SizeMove && FullDrag)) {
      DefaultHandler(message);
      return;
    }
    DefaultHandler(message);
    if (auto* proposed = reinterpret_cast<TRect*>(message.LParam)) {
      FormWidth = proposed->Width();
      FormHeight = proposed->Height();
      const TRect bounds = WindowBounds();
      if (FSkinData != nullptr && bounds.Width() >= GetMinWidth() && bounds.Height() >= GetMinHeight())
        UpdateFrame();
    }
    return;
  // A maximized window is pinned to its current bounds; otherwise Magnetic snaps the proposed rect
  // to the work area.
  case WM_MOVING:
    if (auto* proposed = reinterpret_cast<TRect*>(message.LParam)) {
      if (WindowState == fwsMaximized)
        *proposed = WindowBounds();
      else if (Magnetic)
        *proposed = SnapToWorkArea(proposed->Left, proposed->Top, proposed->Width(), proposed->Height());
    }
    DefaultHandler(message);
    return;
  // SizeMove makes HitTest stop reporting hot objects. The flag is cleared only by the next
  // WM_NCLBUTTONDOWN below, not on exit from the loop.
  case WM_ENTERSIZEMOVE:
    ResetObjects();
    FHoverTimer->SetEnabled(false);
    HotObjectIndex = CaptureObjectIndex = -1;
    SizeMove = true;
    FullDrag = true;
    DefaultHandler(message);
    return;
  case WM_EXITSIZEMOVE:
    FHoverTimer->SetEnabled(false);
    HotObjectIndex = PrevHotObjectIndex = CaptureObjectIndex = -1;
    if (SkinSupport)
      RepaintNonClient();
    DefaultHandler(message);
    return;
  // Only a change of this frame's own skin data drops the objects and resets the indices, so no
  // index points into the emptied list. The message is relayed to the controls in every case.
  case SKINMSG_BEFORECHANGE:
    if (message.WParam != 0 && reinterpret_cast<TbsSkinData*>(message.WParam) == FSkinData) {
      SkinSupport = false;
      FHoverTimer->SetEnabled(false);
      FBlendTimer->SetEnabled(false);
      FAnimationTimer->SetEnabled(false);
      ObjectList.clear();
      HotObjectIndex = PrevHotObjectIndex = CaptureObjectIndex = -1;
    }
    RelaySkinMessage(msg, message.WParam);
    DefaultHandler(message);
    return;
  // Only this frame's own skin data is re-applied; other skin data is just relayed.
  case SKINMSG_CHANGE:
    if (message.WParam != 0 && reinterpret_cast<TbsSkinData*>(message.WParam) == FSkinData)
      ApplySkinToFrame();
    RelaySkinMessage(msg, message.WParam);
    DefaultHandler(message);
    return;
  case SKINMSG_AFTERCHANGE:
    RelaySkinMessage(msg, message.WParam);
    DefaultHandler(message);
    return;
  case FRAMEMSG_MENUCLOSED:
    MenuClosed();
    DefaultHandler(message);
    return;
  case SKINMSG_STRINGSCHANGE:
    LoadObjectHints();
    RelaySkinMessage(msg, message.WParam);
    DefaultHandler(message);
    return;
  default: break;
  }

  // Mouse routing runs after the default handling, which has already run
  // any move or size loop a press on the caption or a border started.
  DefaultHandler(message);
  // For non-client mouse messages WParam holds the hit code. The point is computed on demand
  // because only some cases need it.
  const int hit = static_cast<int>(message.WParam);
  const auto point = [&] { return ScreenToFrame(PointFromLParam(message.LParam)); };
  switch (msg) {
  case WM_NCMOUSEMOVE: ObjectMouseMove(point()); break;
  case WM_NCLBUTTONDOWN:
    // A press that has just run a move or size loop (marked by WM_ENTERSIZEMOVE) is not routed to
    // any object.
    if (SizeMove) {
      SizeMove = false;
      break;
    }
    // Hover is refreshed first so the object under the press becomes HotObjectIndex. On the
    // caption the capture index is dropped again because no button-up will end that press.
    UpdateHover(point());
    ObjectMouseDown(TMouseButton::Left, point());
    if (hit == HTCAPTION)
      CaptureObjectIndex = -1;
    break;
  case WM_NCLBUTTONUP: ObjectMouseUp(TMouseButton::Left, point()); break;
  // The object sees a press and then the double click. A double click on the caption also
  // maximizes, restores or rolls up the window.
  case WM_NCLBUTTONDBLCLK:
    UpdateHover(point());
    ObjectMouseDown(TMouseButton::Left, point());
    ObjectDblClick();
    if (hit == HTCAPTION) {
      CaptionDblClick();
      CaptureObjectIndex = -1;
    }
    break;
  // A right press on the caption opens the system menu at the cursor position.
  case WM_NCRBUTTONDOWN:
    UpdateHover(point());
    ObjectMouseDown(TMouseButton::Right, point());
    if (hit == HTCAPTION) {
      CaptureObjectIndex = -1;
      ShowSystemMenuAt(GetCursorPos());
    }
    break;
  case WM_NCRBUTTONUP: ObjectMouseUp(TMouseButton::Right, point()); break;
  case WM_NCRBUTTONDBLCLK:
    UpdateHover(point());
    ObjectMouseDown(TMouseButton::Right, point());
    if (hit == HTCAPTION)
      CaptureObjectIndex = -1;
    break;
  case WM_MOUSEMOVE:
    // While an object holds the capture, the pointer's moves over the client
    // or outside the window decide at once whether it is still over it.
    if (CaptureObjectIndex != -1 && FForm->HandleAllocated())
      UpdateHover(ScreenToFrame(::ClientToScreen(FForm->Handle(), PointFromLParam(message.LParam))));
    break;
  // Captured objects hold the mouse capture, so their button-up arrives as a client message. The
  // point is converted from client to frame coordinates before hover and release are routed.
  case WM_LBUTTONUP:
  case WM_RBUTTONUP:
    if (CaptureObjectIndex != -1 && FForm->HandleAllocated()) {
      const TPoint p = ScreenToFrame(::ClientToScreen(FForm->Handle(), PointFromLParam(message.LParam)));
      UpdateHover(p);
      ObjectMouseUp(msg == WM_LBUTTONUP ? TMouseButton::Left : TMouseButton::Right, p);
    }
    break;
  default: break;
  }
}

void TbsSkinForm::RelaySkinMessage(unsigned message, WPARAM wParam)
{
  // Every control of the form answers the skin messages it knows; a control
  // bound to another skin data ignores them.
  WalkControls(*FForm, [&](TControl& control) { control.Perform(message, wParam, SKINMSG_LPARAM); });
}

// Recomputes size-dependent state after the window has been resized. Without a skin only the
// non-client area is repainted. With a skin the frame is rebuilt only when the size is at least
// the minimum. A translucent layered window and a logo both need the client area invalidated as
// well.
void TbsSkinForm::SizeUpdate()
{
  const TRect bounds = WindowBounds();
  FormWidth = bounds.Width();
  FormHeight = bounds.Height();
  if (!SkinSupport)
    RepaintNonClient();
  if (FSkinData != nullptr && SkinSupport && FormWidth >= GetMinWidth() && FormHeight >= GetMinHeight())
    UpdateFrame();
  if (FAlphaBlend && FAlphaBlendValue != 255 && SupportsLayeredAlpha()) {
    RepaintNonClient();
    FForm->Invalidate();
  }
  if (!FLogoBitMap.Empty())
    FForm->Invalidate();
}

// For example, with window bounds at (100, 50), the screen point (130, 60) becomes frame point
// (30, 10).
TPoint TbsSkinForm::ScreenToFrame(TPoint screen)
{
  const TRect bounds = WindowBounds();
  return {screen.X - bounds.Left, screen.Y - bounds.Top};
}

// Resizing by one pixel and back sends WM_SIZE twice, which rebuilds the frame without a net
// change in size. The code grows instead of shrinking when shrinking would fall below the minimum.
// For example, with minimum width 120 and width 120: 119 < 120, so the window goes to 121 and then
// back to 120.
void TbsSkinForm::ForceRelayout()
{
  if (!FForm->HandleAllocated())
    return;
  const TRect b = WindowBounds();
  if (b.Width() - 1 < GetMinWidth()) {
    FForm->SetBounds(b.Left, b.Top, b.Width() + 1, b.Height());
    FForm->SetBounds(b.Left, b.Top, b.Width(), b.Height());
  } else {
    FForm->SetBounds(b.Left, b.Top, b.Width() - 1, b.Height());
    FForm->SetBounds(b.Left, b.Top, b.Width(), b.Height());
  }
}

// Indices are reset first because the object list is rebuilt or cleared. Skin support needs skin
// data that is not empty.
void TbsSkinForm::ApplySkinToFrame()
{
  HotObjectIndex = PrevHotObjectIndex = CaptureObjectIndex = -1;
  SkinSupport = FSkinData != nullptr && !FSkinData->IsEmpty();
  if (SkinSupport) {
    RebuildObjects();
    ApplyBorderIcons();
  } else {
    ObjectList.clear();
    UpdateRegion();
  }
  // The window grows to the new minimum size where needed; otherwise ForceRelayout rebuilds the
  // frame at the same size.
  TRect b = WindowBounds();
  const bool narrow = b.Width() < GetMinWidth();
  const bool low = b.Height() < GetMinHeight();
  if (narrow && low)
    FForm->SetBounds(b.Left, b.Top, GetMinWidth(), GetMinHeight());
  else if (low)
    FForm->SetBounds(b.Left, b.Top, b.Width(), GetMinHeight());
  else if (narrow)
    FForm->SetBounds(b.Left, b.Top, GetMinWidth(), b.Height());
  else
    ForceRelayout();
  b = WindowBounds();
  // A rolled-up window keeps its width at the minimum height. A minimized window takes the full
  // minimum size.
  if (RollUpState || WindowState == fwsMinimized)
    FForm->SetBounds(b.Left, b.Top, WindowState == fwsMinimized ? GetMinWidth() : b.Width(), GetMinHeight());
  b = WindowBounds();
  FormWidth = b.Width();
  FormHeight = b.Height();
  if (SkinSupport)
    UpdateFrame();
  // SWP_FRAMECHANGED makes the platform send WM_NCCALCSIZE again, so the client area takes the new
  // frame thickness.
  if (FForm->HandleAllocated()) {
    // The client area follows the skin's frame thickness.
    SetWindowPos(FForm->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    RedrawWindow(FForm->Handle(), std::nullopt, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
  UpdateCaptionActiveState(true);
  if (FForm->HandleAllocated())
    FHoverTimer->SetEnabled(true);
  if (OnChangeSkinData)
    OnChangeSkinData(this);
  // Client sizes are applied last so they are measured inside the new frame.
  if (ClientWidth > 0)
    FForm->SetClientWidth(ClientWidth);
  if (ClientHeight > 0)
    FForm->SetClientHeight(ClientHeight);
}

// ---------------------------------------------------------------------------
// Hit testing

int TbsSkinForm::HitTest(TPoint p)
{
  const TRect bounds = WindowBounds();
  const int width = bounds.Width();
  const int height = bounds.Height();
  // Without a skin, a sizeable normal window has sizing borders 3 pixels wide, with corners tested
  // before edges. For example, with W = 400, x >= 398 lies on the right edge. The default layout
  // is recomputed on each call so the caption rect matches the current size.
  if (!SkinSupport) {
    if (WindowState == fwsNormal && !RollUpState && IsSizeable()) {
      if (HotObjectIndex != -1)
        return HTOBJECT;
      const int x = p.X, y = p.Y, W = width, H = height;
      if (x <= 2 && y <= 2) return HTTOPLEFT;
      if (x >= W - 2 && y <= 2) return HTTOPRIGHT;
      if (x <= 2 && y >= H - 2) return HTBOTTOMLEFT;
      if (x >= W - 2 && y >= H - 2) return HTBOTTOMRIGHT;
      if (x <= 2) return HTLEFT;
      if (y <= 2) return HTTOP;
      if (x >= W - 2) return HTRIGHT;
      if (y >= H - 2) return HTBOTTOM;
    }
    if (ObjectList.empty())
      CreateDefaultButtons();
    FormWidth = width;
    FormHeight = height;
    DefaultLayout();
    if (DefaultCaptionRect.Contains(p))
      return HTCAPTION;
    if (TRect{3, CaptionHeight() + 3, width - 3, height - 3}.Contains(p))
      return HTCLIENT;
    // The rest of the built-in frame, its border and buttons, counts as objects.
    return HTOBJECT;
  }

  if (!RollUpState && WindowState != fwsMinimized) {
    // A hot object wins unless the point is on a caption object or in the client area, or a size
    // loop is running.
    if (HotObjectIndex != -1 && !InCaptionObject(p) && !SizedClientRect.Contains(p) && !SizeMove)
      return HTOBJECT;
    // Sizing needs a normal, sizeable window. A point is near the edge when one of four probes,
    // BorderWidth pixels away, falls outside the window or, with a mask, outside the mask's shape.
    if (WindowState != fwsMaximized && IsSizeable()) {
      const int b = FSkinData->BorderWidth;
      const TPoint probes[4] = {{p.X - b, p.Y}, {p.X, p.Y - b}, {p.X + b, p.Y}, {p.X, p.Y + b}};
      const TRect window{0, 0, width, height};
      const TRect& area = SizedMaskRectArea;
      // In a mask piece, a black pixel (0) is inside the shape. Points outside the piece's bounds
      // count as outside.
      const auto black = [](const TBitmap& piece, int x, int y) {
        return x >= 0 && y >= 0 && x < piece.Width() && y < piece.Height() && piece.Pixel(x, y) == 0;
      };
      const auto insideShape = [&](TPoint q) {
        if (area.Contains(q))
          return true;
        if (q.Y <= area.Top)
          return black(MaskTopPiece, q.X, q.Y);
        // Here q is below the top edge and inside the area's rows but not in the area, so an X
        // past area.Left lies right of area.Right. The right piece is indexed from area.Right.
        if (q.Y < area.Bottom && q.X > area.Left)
          return black(MaskRightPiece, q.X - area.Right, q.Y - area.Top);
        if (q.Y < area.Bottom)
          return black(MaskLeftPiece, q.X, q.Y - area.Top);
        return black(MaskBottomPiece, q.X, q.Y - area.Bottom);
      };
      bool nearEdge = false;
      if (FSkinData->Mask.Empty()) {
        for (const TPoint& q : probes)
          nearEdge = nearEdge || !window.Contains(q);
      } else if (!area.Contains(p)) {
        for (const TPoint& q : probes)
          nearEdge = nearEdge || !insideShape(q);
      }
      if (!nearEdge) {
        if (SizedClientRect.Contains(p))
          return HTCLIENT;
        return InCaptionObject(p) ? HTCAPTION : HTOBJECT;
      }
      // Corners are tested before edges. A corner needs both coordinates beyond its hit-test
      // point. For example, with lt = (10, 10), the point (5, 8) is HTTOPLEFT.
      const TPoint lt = SizedHitTestLeftTopPoint, rt = SizedHitTestRightTopPoint;
      const TPoint lb = SizedHitTestLeftBottomPoint, rb = SizedHitTestRightBottomPoint;
      const TRect& c = SizedClientRect;
      const int x = p.X, y = p.Y;
      if (lt.X >= x && lt.Y >= y) return HTTOPLEFT;
      if (x >= rt.X && rt.Y >= y) return HTTOPRIGHT;
      if (lb.X >= x && y >= lb.Y) return HTBOTTOMLEFT;
      if (x >= rb.X && y >= rb.Y) return HTBOTTOMRIGHT;
      if (TRect{lt.X, 0, rt.X, c.Top}.Contains(p)) return HTTOP;
      if (TRect{lb.X, c.Bottom, rb.X, height}.Contains(p)) return HTBOTTOM;
      if (TRect{0, lt.Y, c.Left, lb.Y}.Contains(p)) return HTLEFT;
      if (TRect{c.Right, rt.Y, width, rb.Y}.Contains(p)) return HTRIGHT;
    }
    if (SizedClientRect.Contains(p))
      return HTCLIENT;
  }
  // A rolled-up or minimized window has no sizing borders and no client area: only caption and
  // objects.
  return InCaptionObject(p) ? HTCAPTION : HTOBJECT;
}

// ---------------------------------------------------------------------------
// Hover and routing

void TbsSkinForm::UpdateHover(std::optional<TPoint> point)
{
  // Hover is not tracked without objects or while the window is inactive.
  if (ObjectList.empty() || !IsWindowActive())
    return;
  PrevHotObjectIndex = HotObjectIndex;
  // While an object holds the capture, only that object can be hot. Leaving it makes no object
  // hot, and coming back enters it again.
  int found = point ? ObjectAt(*point) : -1;
  if (CaptureObjectIndex != -1 && found != CaptureObjectIndex)
    found = -1;
  HotObjectIndex = found;
  if (HotObjectIndex == PrevHotObjectIndex)
    return;
  const bool hints = ShowObjectHint && FSkinHint != nullptr;
  // The previous index is range-checked because the list may have changed since it was recorded.
  // It gets MouseLeave only when enabled and visible, since ObjectAt returns only such objects.
  if (PrevHotObjectIndex >= 0 && PrevHotObjectIndex < static_cast<int>(ObjectList.size())) {
    TbsActiveSkinObject& old = *ObjectList[static_cast<size_t>(PrevHotObjectIndex)];
    if (old.Enabled && old.Visible)
      old.MouseLeave();
    if (hints && !old.Hint.empty())
      FSkinHint->HideHint();
  }
  if (HotObjectIndex >= 0) {
    TbsActiveSkinObject& object = *ObjectList[static_cast<size_t>(HotObjectIndex)];
    object.MouseEnter();
    if (hints && !object.Hint.empty())
      FSkinHint->ActivateHint(GetCursorPos(), object.Hint);
  }
}

// Polls the pointer so objects are left even when no non-client message arrives. During a size
// loop the timer switches itself off.
void TbsSkinForm::HoverTimerTick()
{
  if (!IsWindowActive() || !FForm->HandleAllocated())
    return;
  const TPoint cursor = GetCursorPos();
  if (SizeMove) {
    FHoverTimer->SetEnabled(false);
    return;
  }
  const TPoint p = ScreenToFrame(cursor);
  // A pointer over another window (or the desktop) is over no object.
  const bool overWindow = WindowFromPoint(cursor) == FForm->Handle() || GetCapture() == FForm->Handle();
  const TRect client = SkinSupport ? SizedClientRect : TRect{3, CaptionHeight() + 3, FormWidth - 3, FormHeight - 3};
  // Off the window, every object is left. Over the frame, hover follows the point. Over the client
  // area, a hot object is cleared.
  if (!overWindow)
    UpdateHover(std::nullopt);
  else if (!client.Contains(p))
    UpdateHover(p);
  else if (HotObjectIndex != -1)
    UpdateHover(std::nullopt);
}

void TbsSkinForm::ObjectMouseMove(TPoint p)
{
  // While an object holds the capture, moves go to it rather than to the hot object.
  const int index = CaptureObjectIndex != -1 ? CaptureObjectIndex : HotObjectIndex;
  if (index >= 0 && index < static_cast<int>(ObjectList.size()))
    ObjectList[static_cast<size_t>(index)]->MouseMove(p.X, p.Y);
}

void TbsSkinForm::ObjectMouseDown(TMouseButton button, TPoint p)
{
  if (HotObjectIndex < 0 || HotObjectIndex >= static_cast<int>(ObjectList.size()))
    return;
  TbsActiveSkinObject& object = *ObjectList[static_cast<size_t>(HotObjectIndex)];
  // Caption objects take no mouse capture. Other objects capture the mouse so their release
  // arrives as WM_LBUTTONUP or WM_RBUTTONUP even off the frame.
  if (dynamic_cast<TbsSkinCaptionObject*>(&object) == nullptr && FForm->HandleAllocated())
    SetCapture(FForm->Handle());
  CaptureObjectIndex = HotObjectIndex;
  object.MouseDown(button, p.X, p.Y);
}

void TbsSkinForm::ObjectMouseUp(TMouseButton button, TPoint p)
{
  if (CaptureObjectIndex < 0 || CaptureObjectIndex >= static_cast<int>(ObjectList.size()))
    return;
  // The capture index is cleared before MouseUp, so messages sent during the object's command see
  // no captured object.
  const int index = CaptureObjectIndex;
  TbsActiveSkinObject& object = *ObjectList[static_cast<size_t>(index)];
  if (dynamic_cast<TbsSkinCaptionObject*>(&object) == nullptr && FForm->HandleAllocated() &&
      GetCapture() == FForm->Handle())
    ReleaseCapture();
  CaptureObjectIndex = -1;
  // The command may close the form or replace the objects: the object is
  // not touched again afterwards.
  object.MouseUp(button, p.X, p.Y);
}

void TbsSkinForm::ObjectDblClick()
{
  if (HotObjectIndex >= 0 && HotObjectIndex < static_cast<int>(ObjectList.size()))
    ObjectList[static_cast<size_t>(HotObjectIndex)]->DblClick();
}

void TbsSkinForm::CaptionDblClick()
{
  // The cases are tested in order. For a sizeable window: minimized is restored, then a normal
  // window with the maximize icon is maximized, then a maximized window not rolled up is restored.
  // Every other case, including any non-sizeable window, toggles roll-up.
  if (IsSizeable() && WindowState == fwsMinimized)
    SetWindowState(fwsNormal);
  else if (IsSizeable() && WindowState != fwsMaximized && !RollUpState && (FBorderIcons & biMaximize))
    SetWindowState(fwsMaximized);
  else if (IsSizeable() && WindowState == fwsMaximized && !RolledUpMaximized)
    SetWindowState(fwsNormal);
  else
    SetRollUp(!RollUpState);
}

