#pragma once
// Live reload of a skin folder for skin authors (`corvella --skin DIR`): the
// skin is loaded from the folder, and loaded again whenever a file in the
// folder or a sub-folder changes, once the writes have been quiet for a
// moment. The folder is followed by its path: deleted and made again, or
// swapped for another with a rename, it is watched again once it is back. A
// skin that does not load is read once more after another quiet moment (a
// file may have been caught half written), and only then shows its error;
// the last good skin stays in place. A skin that loads but has lint errors
// is applied, and its errors are shown the same way.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "vcl/Classes.h"

class TFolderWatch;
class TTimer;
class TbsSkinData;

class TSkinFolderReload : public TComponent {
public:
  // How long a burst of writes must have been quiet before the reload.
  static constexpr int64_t SettleTime = 200;
  static constexpr unsigned PollInterval = 50;
  // At most this many of the lint's error lines follow a load error.
  static constexpr int MaxErrorLines = 5;

  // showError shows a load error to the user; it may be modal.
  TSkinFolderReload(TComponent* owner, TbsSkinData& data, std::string folder,
                    std::function<void(const std::string&)> showError);
  ~TSkinFolderReload() override;

  const std::string& Folder() const { return FFolder; }
  // Loads the folder now. On failure the error is kept and shown at the next
  // poll (the window may not be on the screen yet); false then.
  bool Load();
  // Starts watching the folder and polling it from a timer of the thread
  // that calls this. A folder that cannot be watched is an error shown at
  // the first poll.
  void Start();
  // One look at the folder, at time now (milliseconds of the process clock):
  // note a change, reload once the changes have settled (not while the
  // folder is gone), read again once before reporting a failure, show a
  // pending error. The timer calls it; so can a test.
  void Poll(int64_t now);
  // The message of the last failed load, empty after a good one.
  const std::string& LastError() const { return FLastError; }
  // The lint's error lines (each after a line break) of the last skin that
  // loaded; they are shown too, the skin is applied all the same.
  const std::string& LintErrors() const { return FLintErrors; }
  int Loads() const { return FLoads; }

private:
  // Loads the folder; on failure keeps the message, with the lint's errors.
  bool TryLoad();
  std::string LintErrorLines() const;
  void ShowPendingError();

  TbsSkinData& FData;
  std::string FFolder;
  std::function<void(const std::string&)> FShowError;
  std::unique_ptr<TFolderWatch> FWatch;
  TTimer* FTimer = nullptr;
  bool FChangePending = false;
  int64_t FLastChange = 0;
  bool FErrorPending = false;
  bool FReadAgain = false;  // the last reload failed once and is read again
  bool FShowing = false;
  std::string FLastError;
  std::string FLintErrors;
  bool FLintPending = false;
  int FLoads = 0;
};
