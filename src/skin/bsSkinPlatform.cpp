#include "skin/bsSkinPlatform.h"

#include <atomic>

#include "gfx/Color.h"
#include "wm/Display.h"
#include "wm/Window.h"

namespace {

HWND WindowOf(TSkinWindow window) { return static_cast<HWND>(const_cast<void*>(window)); }

// The window system as the skin layer sees it: the same version, monitors,
// work areas and window alpha every other layer gets from wm/. Without a
// display the window system answers as one 1024 x 768 screen on version 6.1.
class TWindowSystemPlatform : public TSkinPlatform {
public:
  TSystemVersion CompatibilityVersion() const override
  {
    const auto [major, minor] = GetSystemVersion();
    return {major, minor};
  }

  void SetWindowAlpha(TSkinWindow window, uint8_t alpha) override
  {
    if (window != nullptr)
      SetLayeredWindowAttributes(WindowOf(window), 0, alpha, LWA_ALPHA);
  }

  std::optional<TRect> MonitorRect(TSkinWindow window, bool workArea) const override
  {
    const std::vector<TMonitor> monitors = Monitors();
    if (monitors.empty())
      return std::nullopt;
    // The monitor that holds the window's centre, else the nearest by the
    // window system's own rule.
    TPoint centre{0, 0};
    if (window != nullptr && IsWindow(WindowOf(window))) {
      const TRect r = GetWindowRect(WindowOf(window));
      centre = {r.Left + r.Width() / 2, r.Top + r.Height() / 2};
    }
    const TRect area = GetWorkAreaAt(centre);
    for (const TMonitor& monitor : monitors)
      if (monitor.WorkArea == area)
        return workArea ? monitor.WorkArea : monitor.Bounds;
    return workArea ? area : monitors.front().Bounds;
  }

  int MonitorCount() const override
  {
    const size_t count = Monitors().size();
    return count == 0 ? 1 : static_cast<int>(count);
  }

  TSize ScreenSize() const override
  {
    const TRect screen = GetScreenRect();
    return {screen.Width(), screen.Height()};
  }

  TRect SystemWorkArea() const override { return GetWorkArea(); }

private:
  static std::vector<TMonitor> Monitors()
  {
    TDisplay* display = GetDisplay();
    return display != nullptr ? display->Monitors() : std::vector<TMonitor>{};
  }
};

TSkinPlatform& DefaultPlatform()
{
  static TWindowSystemPlatform platform;
  return platform;
}

std::atomic<TSkinPlatform*> GPlatform{nullptr};

}  // namespace

TSkinPlatform& SkinPlatform()
{
  TSkinPlatform* platform = GPlatform.load(std::memory_order_acquire);
  return platform ? *platform : DefaultPlatform();
}

void SetSkinPlatform(TSkinPlatform* platform)
{
  GPlatform.store(platform, std::memory_order_release);
}
