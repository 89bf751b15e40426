#pragma once
// The small dialog that shows how far the mailing of a report got. It runs
// its modal loop on a thread of its own; the report thread hands it status
// lines and positions and closes it, never waiting for its answer except
// when it opens (at most about 5 s) and when it has closed.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "crash/SendReport.h"
#include "wm/Messages.h"

class TZidudaModuleOptions;

class TSendProgressDialog : public ISendProgress {
public:
  // The private message that closes the dialog.
  static constexpr UINT CloseMessage = WM_USER + 1234;

  explicit TSendProgressDialog(const TZidudaModuleOptions& options);
  ~TSendProgressDialog() override;

  void Open() override;
  void SetStatus(const std::string& line) override;
  void SetPosition(int percent) override;
  void Close() override;

  // The dialog's window (null when not shown) and what it shows now.
  HWND Window() const { return FWindow.load(); }
  bool Shown() const { return FShown.load(); }
  std::string StatusShown() const;
  int PositionShown() const;

private:
  void Run();

  const TZidudaModuleOptions& FOptions;
  std::thread FThread;
  std::atomic<HWND> FWindow{nullptr};
  std::atomic<bool> FShown{false};
  std::atomic<bool> FFocused{false};
  std::atomic<bool> FEnded{false};
  mutable std::mutex FLock;
  std::string FStatus, FStatusShown;
  int FPosition = 0, FPositionShown = 0;
};
