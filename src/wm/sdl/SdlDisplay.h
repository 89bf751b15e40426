#pragma once
// The display on real windows through SDL2.
//
// SDL runs on a private display thread that this object starts and stops.
// Window threads call in from anywhere: what changes the screen is queued as
// a command for the display thread and never waited for (the caller may hold
// the window system's lock); the few queries that need an answer (clipboard)
// wait for the display thread and are only made without that lock. The
// display thread turns SDL's events into input for the window system.
//
// Top-level windows are borderless unless they keep the window manager's
// frame; popups are override-redirect menus that take no focus. Shapes go
// through the X11 SHAPE extension, opacity through SDL. Pixels are copied
// from the back-buffers into the display's own copy at Present and drawn to
// the window surface by the display thread, changed rectangles only.

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "gfx/Bitmap.h"
#include "wm/Display.h"
#include "wm/sdl/SdlClipboardKeeper.h"
#include "wm/sdl/SdlPointer.h"
#include "wm/sdl/SdlTrayIcon.h"
#include "wm/sdl/X11SelectionReader.h"

struct SDL_Window;

class TSdlDisplay : public TDisplay {
public:
  // Starts the display thread and SDL's video (X11 driver); raises
  // EOSError with SDL's message when that fails.
  TSdlDisplay();
  ~TSdlDisplay() override;
  TSdlDisplay(const TSdlDisplay&) = delete;
  TSdlDisplay& operator=(const TSdlDisplay&) = delete;

  TClock& Clock() override;
  std::vector<TMonitor> Monitors() override;
  std::pair<int, int> SystemVersion() override { return {6, 1}; }

  void CreateNativeWindow(HWND hwnd, const TNativeWindowInfo& info) override;
  void DestroyNativeWindow(HWND hwnd) override;
  void SetNativeBounds(HWND hwnd, const TRect& bounds) override;
  void SetNativeTitle(HWND hwnd, const std::string& title) override;
  void ShowNativeWindow(HWND hwnd, bool show, bool activate) override;
  void MinimizeNativeWindow(HWND hwnd) override;
  bool CanMinimizeToDesktop() override;
  void SetNativeAttributes(HWND hwnd, bool topMost, bool toolWindow) override;
  void RaiseNativeWindow(HWND hwnd) override;
  void FocusNativeWindow(HWND hwnd) override;
  void SetNativeShape(HWND hwnd, const std::optional<TRegion>& shape) override;
  void SetNativeAlpha(HWND hwnd, uint8_t alpha) override;
  void SetNativeIcon(HWND hwnd, const TBitmap& image, const std::vector<bool>& transparent) override;
  bool ShowTrayIcon(HWND hwnd, const TBitmap& image, const std::vector<bool>& transparent) override;
  void HideTrayIcon(HWND hwnd) override;
  void Present(HWND hwnd, const TBitmap& backBuffer, const TRegion& changed) override;

  void SetCursorShape(int cursorId) override;
  void SetPointerGrab(bool grab) override;
  TPoint PointerPosition() override;
  void WarpPointer(TPoint screenPoint) override;

  void SetClipboardText(const std::string& text) override;
  std::string ClipboardText() override;
  void Beep() override;

private:
  struct TNative {
    SDL_Window* Window = nullptr;
    TNativeWindowInfo Info;
    std::optional<TRegion> Shape;
    TBitmap Pixels;     // what was presented
    TRegion Pending;    // presented but not yet drawn to the window
    bool Shown = false;
    bool PlaceAfterMap = false;
  };

  void Run(std::promise<std::string>& started);
  void Post(std::function<void()> command);
  // Runs a command on the display thread and waits for it.
  void Call(const std::function<void()>& command);
  void HandleEvent(const void* event);
  // Whether the X server's input focus is on one of our shown windows.
  bool ServerFocusIsOurs();
  // These run on the display thread with FLock held. FLock is never held
  // while the window system is called, so its lock always comes first.
  void BlitLocked(HWND hwnd);
  void ApplyShapeLocked(TNative& native);
  void ReadMonitors();
  void PlaceMappedWindows();
  void UpdatePointerGrab();
  void NoteWindowGoneLocked(TNative& native);
  HWND FindHandle(uint32_t windowId);
  // The clipboard outlives the program through the desktop's clipboard
  // manager: the owner is noted at each copy (display thread), and the
  // text handed over when the display thread ends, before SDL shuts down.
  void NoteClipboardOwner();
  void KeepClipboard();

  std::thread FThread;
  std::mutex FLock;
  std::deque<std::function<void()>> FCommands;
  bool FStop = false;
  uint32_t FWakeEvent = 0;
  std::map<HWND, TNative> FWindows;
  std::vector<TMonitor> FMonitors;
  std::map<int, void*> FCursors;
  bool FHadFocus = false;
  // The window activated last, which gets the keyboard back from pop-ups.
  SDL_Window* FKeyboardWindow = nullptr;
  TSdlClipboardKeeper FClipboardKeeper;
  TSdlPointer FPointer;  // used on the display thread only
  TSdlTrayIcons FTrayIcons;  // used on the display thread only
  // The clipboard's text is read on the asking thread, one at a time; a text
  // above the limit is refused rather than held in memory.
  static constexpr size_t MaxClipboardBytes = size_t{32} << 20;
  std::mutex FSelectionLock;
  TX11SelectionReader FSelectionReader;
};
