#include "app/SkinFolderReload.h"

#include "base/Clock.h"
#include "base/Exception.h"
#include "base/FileUtils.h"
#include "base/StrUtils.h"
#include "os/FolderWatch.h"
#include "skin/bsSkinFolder.h"
#include "skin/bsSkinLint.h"
#include "vcl/Forms.h"

TSkinFolderReload::TSkinFolderReload(TComponent* owner, TbsSkinData& data, std::string folder,
                                     std::function<void(const std::string&)> showError)
    : TComponent(owner), FData(data), FFolder(std::move(folder)), FShowError(std::move(showError))
{
}

TSkinFolderReload::~TSkinFolderReload() = default;

bool TSkinFolderReload::Load()
{
  if (TryLoad()) {
    FLintPending = !FLintErrors.empty();
    return true;
  }
  FErrorPending = true;
  return false;
}

std::string TSkinFolderReload::LintErrorLines() const
{
  std::string lines;
  try {
    const std::string description = FindSkinDescription(FFolder);
    int shown = 0;
    for (const TbsLintFinding& finding : LintSkinFolder(description))
      if (finding.Level == TbsLintLevel::Error && shown++ < MaxErrorLines)
        lines += "\n" + FormatLintFinding(ExtractFileName(description), finding);
  } catch (const Exception&) {
    // No description to lint: the load error says so already.
  }
  return lines;
}

bool TSkinFolderReload::TryLoad()
{
  try {
    LoadSkinFolder(FData, FFolder);
    FLastError.clear();
    FErrorPending = false;
    ++FLoads;
    // A skin that loads can still draw other than written (a rect past its
    // picture's edge, a colour that does not parse): the lint's errors say
    // why it looks wrong, while the skin is applied all the same.
    FLintErrors = LintErrorLines();
    return true;
  } catch (const Exception& e) {
    FLastError = e.Message();
  } catch (const std::exception& e) {
    FLastError = e.what();
  }
  // The loader's own messages name no file; the lint's errors say which
  // section and key are at fault.
  FLastError += LintErrorLines();
  return false;
}

void TSkinFolderReload::Start()
{
  // A folder that cannot be watched still gets the timer, which shows the
  // error once the window is up.
  try {
    // A description named instead of its folder: the folder is watched.
    const bool namesFile = FileExists(FFolder) && !DirectoryExists(FFolder);
    FWatch = std::make_unique<TFolderWatch>(namesFile ? ExtractFilePath(FFolder) : FFolder);
  } catch (const Exception& e) {
    FLastError += (FLastError.empty() ? "" : "\n") + e.Message();
    FErrorPending = true;
  }
  FTimer = new TTimer(this);
  FTimer->SetInterval(PollInterval);
  FTimer->SetOnTimer([this](TComponent*) { Poll(GetTickCount()); });
}

void TSkinFolderReload::Poll(int64_t now)
{
  // While the error box is open its own message loop runs this timer; the
  // changes wait in the watch until the box is closed.
  if (FShowing)
    return;
  if (FWatch != nullptr && FWatch->Changed()) {
    FChangePending = true;
    FLastChange = now;
  }
  // While the folder is gone there is nothing to load; its return counts as
  // a change.
  const bool folderGone = FWatch != nullptr && FWatch->Waiting();
  if (FChangePending && !folderGone && now - FLastChange >= SettleTime) {
    FChangePending = false;
    if (TryLoad()) {
      if (FLintErrors.empty() || FReadAgain) {
        FReadAgain = false;
        FLintPending = !FLintErrors.empty();
      } else {
        // Shown only once a second look finds them too, like a failed load.
        FReadAgain = true;
        FChangePending = true;
        FLastChange = now;
      }
    } else if (!FReadAgain) {
      // A file caught half written reads as broken; look again once the
      // folder has been quiet once more before saying so.
      FReadAgain = true;
      FChangePending = true;
      FLastChange = now;
    } else {
      FReadAgain = false;
      FErrorPending = true;
    }
  }
  ShowPendingError();
}

void TSkinFolderReload::ShowPendingError()
{
  if ((!FErrorPending && !FLintPending) || !FShowError)
    return;
  const std::string message =
      FErrorPending ? Format("The skin in \"%s\" did not load; the last good skin stays.\n%s", FFolder.c_str(),
                             FLastError.c_str())
                    : Format("The skin in \"%s\" loaded, but it has errors, so it may not look as written:%s",
                             FFolder.c_str(), FLintErrors.c_str());
  FErrorPending = false;
  FLintPending = false;
  FShowing = true;
  try {
    FShowError(message);
  } catch (...) {
    FShowing = false;
    throw;
  }
  FShowing = false;
}
