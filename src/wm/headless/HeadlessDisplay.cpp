/*
 * An in-memory display that keeps one record per window handle in a map guarded by a single mutex,
 * updated as the window core calls the TDisplay overrides. Tests feed input through helpers that
 * record the pointer and forward events to WmInput, and read state back through getters that
 * return copies, or empty defaults for unknown handles. Screenshot paints the shown windows over
 * the desktop colour in the stacking order that EnumTopLevelWindows reports. Tray icons live in a
 * second map that is emptied when the tray goes away. Every WmInput call is made with FLock
 * released.
 */
#include "wm/headless/HeadlessDisplay.h"

#include "wm/Window.h"

// The second rectangle is the work area, 30 pixels shorter than the 768-pixel monitor.
THeadlessDisplay::THeadlessDisplay() : FMonitors{{{0, 0, 1024, 768}, {0, 0, 1024, 738}}} {}

THeadlessDisplay::~THeadlessDisplay() = default;

void THeadlessDisplay::SetMonitors(std::vector<TMonitor> monitors)
{
  std::lock_guard<std::mutex> lock(FLock);
  // An empty list is allowed: Screenshot then falls back to a 1024 x 768 screen.
  FMonitors = std::move(monitors);
}

void THeadlessDisplay::SetSystemVersion(int major, int minor)
{
  std::lock_guard<std::mutex> lock(FLock);
  FVersion = {major, minor};
}

void THeadlessDisplay::Advance(int64_t milliseconds)
{
  FClock.Advance(milliseconds);
  // Waking comes after the clock moves, so threads waiting on timers re-check against the new
  // time.
  WakeAllThreads();
}

void THeadlessDisplay::MoveMouse(TPoint screenPoint)
{
  // Like a real pointer, one that does not move reports nothing.
  if (GetCursorPos() == screenPoint)
    return;
  {
    // The scope ends before MouseMove so FLock is not held while input is queued.
    std::lock_guard<std::mutex> lock(FLock);
    FPointer = screenPoint;
  }
  WmInput::MouseMove(screenPoint);
}

void THeadlessDisplay::Press(TPoint screenPoint, TMouseButton button)
{
  // Moving first puts the pointer at the button's point; when it is already there, no move event
  // is sent.
  MoveMouse(screenPoint);
  WmInput::MouseButton(button, true, screenPoint);
}

void THeadlessDisplay::Release(TPoint screenPoint, TMouseButton button)
{
  MoveMouse(screenPoint);
  WmInput::MouseButton(button, false, screenPoint);
}

void THeadlessDisplay::Click(TPoint screenPoint, TMouseButton button)
{
  // Release's own MoveMouse sends nothing here because Press has already placed the pointer.
  Press(screenPoint, button);
  Release(screenPoint, button);
}

// The wheel position is passed through only; FPointer is left as it is.
void THeadlessDisplay::Wheel(int delta, TPoint screenPoint) { WmInput::MouseWheel(delta, screenPoint); }
void THeadlessDisplay::KeyDown(int virtualKey) { WmInput::Key(virtualKey, true); }
void THeadlessDisplay::KeyUp(int virtualKey) { WmInput::Key(virtualKey, false); }

void THeadlessDisplay::KeyPress(int virtualKey)
{
  KeyDown(virtualKey);
  KeyUp(virtualKey);
}

void THeadlessDisplay::Type(const std::string& text) { WmInput::Text(text); }
void THeadlessDisplay::SetApplicationFocus(bool focused) { WmInput::ApplicationFocus(focused); }

// This takes no lock: the caller must hold FLock, and the pointer is only valid while it does.
const THeadlessDisplay::TScreenWindow* THeadlessDisplay::FindWindow(HWND hwnd) const
{
  auto it = FWindows.find(hwnd);
  return it == FWindows.end() ? nullptr : &it->second;
}

bool THeadlessDisplay::HasWindow(HWND hwnd) const
{
  std::lock_guard<std::mutex> lock(FLock);
  return FindWindow(hwnd) != nullptr;
}

bool THeadlessDisplay::IsShown(HWND hwnd) const
{
  std::lock_guard<std::mutex> lock(FLock);
  const TScreenWindow* window = FindWindow(hwnd);
  return window && window->Shown;
}

TRect THeadlessDisplay::NativeBounds(HWND hwnd) const
{
  std::lock_guard<std::mutex> lock(FLock);
  const TScreenWindow* window = FindWindow(hwnd);
  return window ? window->Info.Bounds : TRect{};
}

std::optional<TRegion> THeadlessDisplay::NativeShape(HWND hwnd) const
{
  std::lock_guard<std::mutex> lock(FLock);
  const TScreenWindow* window = FindWindow(hwnd);
  return window ? window->Shape : std::nullopt;
}

uint8_t THeadlessDisplay::NativeAlpha(HWND hwnd) const
{
  std::lock_guard<std::mutex> lock(FLock);
  const TScreenWindow* window = FindWindow(hwnd);
  // Unknown handles give 0, while a known window starts at 255.
  return window ? window->Alpha : 0;
}

std::string THeadlessDisplay::NativeTitle(HWND hwnd) const
{
  std::lock_guard<std::mutex> lock(FLock);
  const TScreenWindow* window = FindWindow(hwnd);
  return window ? window->Info.Title : std::string();
}

TNativeWindowInfo THeadlessDisplay::NativeInfo(HWND hwnd) const
{
  std::lock_guard<std::mutex> lock(FLock);
  const TScreenWindow* window = FindWindow(hwnd);
  return window ? window->Info : TNativeWindowInfo{};
}

TBitmap THeadlessDisplay::WindowPixels(HWND hwnd) const
{
  std::lock_guard<std::mutex> lock(FLock);
  const TScreenWindow* window = FindWindow(hwnd);
  return window ? window->Pixels : TBitmap();
}

TColor THeadlessDisplay::WindowPixel(HWND hwnd, int x, int y) const
{
  std::lock_guard<std::mutex> lock(FLock);
  const TScreenWindow* window = FindWindow(hwnd);
  // Unknown handles give clNone.
  return window ? window->Pixels.Pixel(x, y) : clNone;
}

TBitmap THeadlessDisplay::Screenshot() const
{
  // The core knows the stacking order; ask it before taking our own lock.
  std::vector<HWND> order = EnumTopLevelWindows();
  std::lock_guard<std::mutex> lock(FLock);
  // The first monitor is taken as the primary screen.
  TRect screen = FMonitors.empty() ? TRect{0, 0, 1024, 768} : FMonitors.front().Bounds;
  TBitmap shot(screen.Width(), screen.Height());
  shot.Fill(FDesktopColor);
  // Walking the list backwards paints the lowest window first, so windows higher in the stack
  // overwrite it.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const TScreenWindow* window = FindWindow(*it);
    if (!window || !window->Shown)
      continue;
    const TRect& bounds = window->Info.Bounds;
    // Clipping starts from the pixel rectangle in window coordinates, so a shape can only narrow
    // it.
    TRegion visible(TRect{0, 0, window->Pixels.Width(), window->Pixels.Height()});
    if (window->Shape)
      visible = visible.Intersect(*window->Shape);
    // Each piece moves to screen coordinates; a window at (100, 50) on a screen at (0, 0) puts its
    // piece at (10, 5) at (110, 55).
    for (const TRect& r : visible.Rects())
      shot.CopyRect(bounds.Left + r.Left - screen.Left, bounds.Top + r.Top - screen.Top, window->Pixels, r);
  }
  return shot;
}

TColor THeadlessDisplay::ScreenPixel(int x, int y) const { return Screenshot().Pixel(x, y); }

int THeadlessDisplay::CursorShape() const
{
  std::lock_guard<std::mutex> lock(FLock);
  return FCursor;
}

bool THeadlessDisplay::PointerGrabbed() const
{
  std::lock_guard<std::mutex> lock(FLock);
  return FGrab;
}

int THeadlessDisplay::Beeps() const
{
  std::lock_guard<std::mutex> lock(FLock);
  return FBeeps;
}

int THeadlessDisplay::PresentCount() const
{
  std::lock_guard<std::mutex> lock(FLock);
  return FPresents;
}

std::vector<TMonitor> THeadlessDisplay::Monitors()
{
  std::lock_guard<std::mutex> lock(FLock);
  return FMonitors;
}

std::pair<int, int> THeadlessDisplay::SystemVersion()
{
  std::lock_guard<std::mutex> lock(FLock);
  return FVersion;
}

void THeadlessDisplay::CreateNativeWindow(HWND hwnd, const TNativeWindowInfo& info)
{
  std::lock_guard<std::mutex> lock(FLock);
  // operator[] makes a hidden, opaque record for a new handle; for a handle that already has one,
  // only Info and the pixel size change, and Shown, Shape, Alpha and Icon stay.
  TScreenWindow& window = FWindows[hwnd];
  window.Info = info;
  window.Pixels.SetSize(info.Bounds.Width(), info.Bounds.Height());
}

void THeadlessDisplay::DestroyNativeWindow(HWND hwnd)
{
  std::lock_guard<std::mutex> lock(FLock);
  FWindows.erase(hwnd);
  // The tray icon goes with the window without any TrayIconLost notice.
  FTrayIcons.erase(hwnd);
}

void THeadlessDisplay::SetNativeBounds(HWND hwnd, const TRect& bounds)
{
  std::lock_guard<std::mutex> lock(FLock);
  auto it = FWindows.find(hwnd);
  if (it == FWindows.end())
    return;
  it->second.Info.Bounds = bounds;
  // The pixel buffer follows the new size until the next Present refills it.
  it->second.Pixels.SetSize(bounds.Width(), bounds.Height());
}

void THeadlessDisplay::SetNativeTitle(HWND hwnd, const std::string& title)
{
  std::lock_guard<std::mutex> lock(FLock);
  auto it = FWindows.find(hwnd);
  if (it != FWindows.end())
    it->second.Info.Title = title;
}

// The activate flag is ignored.
void THeadlessDisplay::ShowNativeWindow(HWND hwnd, bool show, bool)
{
  std::lock_guard<std::mutex> lock(FLock);
  auto it = FWindows.find(hwnd);
  if (it != FWindows.end()) {
    it->second.Shown = show;
    if (show)
      it->second.Iconified = false;
  }
}

void THeadlessDisplay::MinimizeNativeWindow(HWND hwnd)
{
  std::lock_guard<std::mutex> lock(FLock);
  auto it = FWindows.find(hwnd);
  if (it != FWindows.end()) {
    it->second.Shown = false;
    it->second.Iconified = true;
  }
}

void THeadlessDisplay::SetNativeAttributes(HWND hwnd, bool topMost, bool toolWindow)
{
  std::lock_guard<std::mutex> lock(FLock);
  auto it = FWindows.find(hwnd);
  if (it != FWindows.end()) {
    it->second.Info.TopMost = topMost;
    it->second.Info.ToolWindow = toolWindow;
  }
}

void THeadlessDisplay::SetWindowManagerPresent(bool present)
{
  std::lock_guard<std::mutex> lock(FLock);
  FWindowManagerPresent = present;
}

bool THeadlessDisplay::CanMinimizeToDesktop()
{
  std::lock_guard<std::mutex> lock(FLock);
  return FWindowManagerPresent;
}

bool THeadlessDisplay::IsIconified(HWND hwnd) const
{
  std::lock_guard<std::mutex> lock(FLock);
  const TScreenWindow* window = FindWindow(hwnd);
  return window && window->Iconified;
}

// Stacking is taken from the core in Screenshot, so raising keeps nothing here.
void THeadlessDisplay::RaiseNativeWindow(HWND) {}

void THeadlessDisplay::FocusNativeWindow(HWND hwnd)
{
  std::lock_guard<std::mutex> lock(FLock);
  // Focus requests for handles with no record are dropped.
  if (FWindows.count(hwnd) != 0)
    FNativeFocus = hwnd;
}

HWND THeadlessDisplay::NativeFocus() const
{
  std::lock_guard<std::mutex> lock(FLock);
  // A focused window that has since been destroyed reads as null, although FNativeFocus still
  // holds its handle.
  return FWindows.count(FNativeFocus) != 0 ? FNativeFocus : nullptr;
}

void THeadlessDisplay::SetNativeShape(HWND hwnd, const std::optional<TRegion>& shape)
{
  std::lock_guard<std::mutex> lock(FLock);
  auto it = FWindows.find(hwnd);
  if (it != FWindows.end())
    it->second.Shape = shape;
}

void THeadlessDisplay::SetNativeAlpha(HWND hwnd, uint8_t alpha)
{
  std::lock_guard<std::mutex> lock(FLock);
  auto it = FWindows.find(hwnd);
  if (it != FWindows.end())
    it->second.Alpha = alpha;
}

// The transparency mask is ignored; only the image is kept.
void THeadlessDisplay::SetNativeIcon(HWND hwnd, const TBitmap& image, const std::vector<bool>&)
{
  std::lock_guard<std::mutex> lock(FLock);
  auto it = FWindows.find(hwnd);
  if (it != FWindows.end())
    it->second.Icon = image;
}

TBitmap THeadlessDisplay::NativeIcon(HWND hwnd) const
{
  std::lock_guard<std::mutex> lock(FLock);
  const TScreenWindow* window = FindWindow(hwnd);
  return window ? window->Icon : TBitmap();
}

void THeadlessDisplay::Present(HWND hwnd, const TBitmap& backBuffer, const TRegion& changed)
{
  std::lock_guard<std::mutex> lock(FLock);
  auto it = FWindows.find(hwnd);
  if (it == FWindows.end())
    return;
  TBitmap& pixels = it->second.Pixels;
  // The record takes the back buffer's size, so copying each changed rectangle at its own position
  // keeps window coordinates aligned.
  if (pixels.Width() != backBuffer.Width() || pixels.Height() != backBuffer.Height())
    pixels.SetSize(backBuffer.Width(), backBuffer.Height());
  for (const TRect& r : changed.Rects())
    pixels.CopyRect(r.Left, r.Top, backBuffer, r);
  // Every call on a known window counts, even with an empty changed region; calls for unknown
  // handles do not.
  FPresents++;
}

void THeadlessDisplay::SetCursorShape(int cursorId)
{
  std::lock_guard<std::mutex> lock(FLock);
  FCursor = cursorId;
}

void THeadlessDisplay::SetPointerGrab(bool grab)
{
  std::lock_guard<std::mutex> lock(FLock);
  FGrab = grab;
}

TPoint THeadlessDisplay::PointerPosition()
{
  std::lock_guard<std::mutex> lock(FLock);
  return FPointer;
}

void THeadlessDisplay::WarpPointer(TPoint screenPoint)
{
  std::lock_guard<std::mutex> lock(FLock);
  // Unlike MoveMouse, warping records the position without queuing a move event.
  FPointer = screenPoint;
}

void THeadlessDisplay::SetClipboardText(const std::string& text)
{
  std::lock_guard<std::mutex> lock(FLock);
  FClipboard = text;
}

std::string THeadlessDisplay::ClipboardText()
{
  std::lock_guard<std::mutex> lock(FLock);
  return FClipboard;
}

void THeadlessDisplay::Beep()
{
  std::lock_guard<std::mutex> lock(FLock);
  FBeeps++;
}

void THeadlessDisplay::SetTrayPresent(bool present)
{
  std::vector<HWND> lost;
  {
    // Handles are gathered under the lock and the TrayIconLost notices go out after it is
    // released.
    std::lock_guard<std::mutex> lock(FLock);
    FTrayPresent = present;
    if (!present) {
      for (const auto& [hwnd, image] : FTrayIcons)
        lost.push_back(hwnd);
      // Turning the tray back on later does not restore these icons.
      FTrayIcons.clear();
    }
  }
  for (HWND hwnd : lost)
    WmInput::TrayIconLost(hwnd);
}

void THeadlessDisplay::ClickTrayIcon(HWND hwnd, TMouseButton button, bool doubleClick)
{
  {
    std::lock_guard<std::mutex> lock(FLock);
    // Only the membership test needs the lock; the click is queued after it is released.
    if (FTrayIcons.count(hwnd) == 0)
      return;
  }
  WmInput::TrayIconClicked(hwnd, button, doubleClick);
}

bool THeadlessDisplay::HasTrayIcon(HWND hwnd) const
{
  std::lock_guard<std::mutex> lock(FLock);
  return FTrayIcons.count(hwnd) != 0;
}

TBitmap THeadlessDisplay::TrayIconImage(HWND hwnd) const
{
  std::lock_guard<std::mutex> lock(FLock);
  const auto it = FTrayIcons.find(hwnd);
  return it == FTrayIcons.end() ? TBitmap() : it->second;
}

bool THeadlessDisplay::ShowTrayIcon(HWND hwnd, const TBitmap& image, const std::vector<bool>&)
{
  std::lock_guard<std::mutex> lock(FLock);
  // Without a tray or a window record the icon is refused; a window that already has an icon gets
  // the new image and true.
  if (!FTrayPresent || FWindows.count(hwnd) == 0)
    return false;
  FTrayIcons[hwnd] = image;
  return true;
}

void THeadlessDisplay::HideTrayIcon(HWND hwnd)
{
  std::lock_guard<std::mutex> lock(FLock);
  FTrayIcons.erase(hwnd);
}
