#pragma once
// The few window-system services the skin layer needs: the compatibility
// system version, constant window alpha and monitor work areas.
//
// The process-wide instance asks the window system (wm/), so the skin layer
// sees the same version, monitors, work areas and alpha as every other layer.
// Tests may install another instance with SetSkinPlatform. The base class's
// own answers are those of a plain single-monitor screen without alpha.

#include <cstdint>
#include <optional>

#include "gfx/Types.h"

// The window system's handle of a window, opaque to the skin layer.
using TSkinWindow = const void*;

struct TSystemVersion {
  int Major = 0;
  int Minor = 0;

  friend bool operator==(const TSystemVersion&, const TSystemVersion&) = default;
};

class TSkinPlatform {
public:
  virtual ~TSkinPlatform() = default;

  // The system version the platform claims compatibility with. The default,
  // 6.1, turns every constant-alpha feature off.
  virtual TSystemVersion CompatibilityVersion() const { return {6, 1}; }

  // Gives a layered window a constant opacity. The default has no window
  // system to ask and does nothing.
  virtual void SetWindowAlpha(TSkinWindow /*window*/, uint8_t /*alpha*/) {}

  // The monitor nearest to window: its work area when workArea is set,
  // otherwise its whole rectangle. Empty when the system has no per-monitor
  // query.
  virtual std::optional<TRect> MonitorRect(TSkinWindow /*window*/, bool /*workArea*/) const
  {
    return std::nullopt;
  }
  virtual int MonitorCount() const { return 1; }

  // The primary screen and its work area (the screen without task bars).
  virtual TSize ScreenSize() const { return {1024, 768}; }
  virtual TRect SystemWorkArea() const { return {0, 0, 1024, 738}; }
};

// The process-wide instance; never null.
TSkinPlatform& SkinPlatform();
// Installs platform as the process-wide instance (not owned; it must outlive
// its use). nullptr restores the default.
void SetSkinPlatform(TSkinPlatform* platform);
