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
  try {
    LoadSkinFolder(FData, FFolder);
    FLastError.clear();
    FErrorPending = false;
    ++FLoads;
    return true;
  } catch (const Exception& e) {
    FLastError = e.Message();
  } catch (const std::exception& e) {
    FLastError = e.what();
  }
  // The loader's own messages name no place ("'' is not a valid integer
  // value"); the lint's errors say which section and key are at fault.
  try {
    const std::string description = FindSkinDescription(FFolder);
    int shown = 0;
    for (const TbsLintFinding& finding : LintSkinFolder(description))
      if (finding.Level == TbsLintLevel::Error && shown++ < MaxErrorLines)
        FLastError += "\n" + FormatLintFinding(ExtractFileName(description), finding);
  } catch (const Exception&) {
    // No description to lint: the load error says so already.
  }
  FErrorPending = true;
  return false;
}

void TSkinFolderReload::Start()
{
  // A folder that cannot be watched still gets the timer, which shows the
  // error once the window is up.
  try {
    FWatch = std::make_unique<TFolderWatch>(FFolder);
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
  if (FChangePending && now - FLastChange >= SettleTime) {
    FChangePending = false;
    Load();
  }
  ShowPendingError();
}

void TSkinFolderReload::ShowPendingError()
{
  if (!FErrorPending || !FShowError)
    return;
  FErrorPending = false;
  FShowing = true;
  try {
    FShowError(Format("The skin in \"%s\" did not load; the last good skin stays.\n%s", FFolder.c_str(),
                      FLastError.c_str()));
  } catch (...) {
    FShowing = false;
    throw;
  }
  FShowing = false;
}
