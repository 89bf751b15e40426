/*
 * The report thread drives the dialog: Open starts a thread whose Run builds a TProgressForm and
 * shows it modally. The setters store status and position under FLock and post RefreshMessage. The
 * form's handler copies those values onto the label and bar and records what it showed. Close
 * posts CloseMessage until Run has set FEnded, then joins the thread. The atomics FWindow, FShown,
 * FFocused and FEnded let each thread follow the other without waiting on the window.
 */
#include "crash/SendProgressDialog.h"

#include <chrono>

#include "crash/ErrorDialog.h"
#include "crash/ZidudaOptions.h"
#include "gfx/Canvas.h"
#include "vcl/ComCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "wm/Window.h"

namespace {

// Asks the dialog's thread to show the latest status and position.
constexpr UINT RefreshMessage = WM_USER + 1235;

class TProgressForm : public TReporterForm {
public:
  TProgressForm(const TZidudaModuleOptions& options, std::function<void(TProgressForm&)> refresh,
                std::function<void()> focused)
      : TReporterForm(options, true), FRefresh(std::move(refresh)), FFocused(std::move(focused))
  {
    const TDialogFonts fonts = DialogFonts();
    SetBorderIcons(0);
    SetPosition(TPosition::poScreenCenter);
    SetCaption(options.GetText(53));
    Font().SetName(fonts.Face);
    Font().SetSize(fonts.Points);
    TBitmap scratch(1, 1);
    TCanvas canvas(scratch);
    canvas.Font().Assign(Font());
    const int charWidth = AverageCharWidth([&](const std::string& text) { return canvas.TextWidth(text); });
    const int charHeight = std::max(1, canvas.TextHeight("Wg"));
    auto x = [&](int units) { return DialogUnitsToPixelsX(units, charWidth); };
    auto y = [&](int units) { return DialogUnitsToPixelsY(units, charHeight); };
    // Sizes are in dialog units, converted through the font's average character width and height,
    // so the layout scales with the dialog font.
    SetClientSize(x(186), y(34));
    Status = new TLabel(this);
    Status->SetParent(this);
    Status->SetAutoSize(false);
    Status->SetShowAccelChar(false);
    Status->SetTransparent(true);
    // Centres the one-line label on y(8).
    Status->SetBounds(x(8), y(8) - charHeight / 2, x(171), charHeight);
    Bar = new TProgressBar(this);
    Bar->SetParent(this);
    Bar->SetBounds(x(8), y(16) + 2, x(170), y(10));
    FinishCreate();
  }

  TLabel* Status = nullptr;
  TProgressBar* Bar = nullptr;

protected:
  void WndProc(TMessage& message) override
  {
    switch (message.Msg) {
    case TSendProgressDialog::CloseMessage:
      // Ending the modal loop makes ShowModal return, and Run goes on to mark the dialog as ended.
      SetModalResult(mrOk);
      return;
    case RefreshMessage:
      FRefresh(*this);
      return;
    case WM_ACTIVATE:
      // The base handler runs first, so the activation is processed before Open's wait is
      // released.
      TReporterForm::WndProc(message);
      if (LOWORD(message.WParam) != WA_INACTIVE)
        FFocused();
      return;
    default:
      break;
    }
    TReporterForm::WndProc(message);
  }

private:
  std::function<void(TProgressForm&)> FRefresh;
  std::function<void()> FFocused;
};

}  // namespace

TSendProgressDialog::TSendProgressDialog(const TZidudaModuleOptions& options) : FOptions(options) {}

TSendProgressDialog::~TSendProgressDialog()
{
  // Close joins the thread before the members go, because the form's callbacks capture this.
  Close();
}

void TSendProgressDialog::Run()
{
  try {
    TProgressForm form(
        FOptions,
        [this](TProgressForm& shown) {
          std::string status;
          int position;
          {
            // The values are copied under the lock and the controls are set without it, so the
            // report thread's setters never wait for painting.
            std::lock_guard<std::mutex> lock(FLock);
            status = FStatus;
            position = FPosition;
          }
          shown.Status->SetCaption(status);
          shown.Bar->SetPosition(position);
          // Records what was actually shown, for StatusShown and PositionShown.
          std::lock_guard<std::mutex> lock(FLock);
          FStatusShown = status;
          FPositionShown = position;
        },
        [this] { FFocused = true; });
    // From here the setters and Close can post to this window.
    FWindow = form.Handle();
    FShown = true;
    form.ShowModal();
  } catch (...) {
    // A dialog that cannot be shown only costs the user the progress.
  }
  FShown = false;
  FWindow = nullptr;
  // Set last, after FWindow is cleared, so Close stops posting only when the loop has ended.
  FEnded = true;
}

void TSendProgressDialog::Open()
{
  // The thread stays joinable until Close joins it, so a second Open before that does nothing.
  if (FThread.joinable())
    return;
  {
    std::lock_guard<std::mutex> lock(FLock);
    FStatus.clear();
    FPosition = 0;
  }
  // Cleared before the thread starts, so the wait below cannot see an earlier run's flags.
  FFocused = false;
  FEnded = false;
  FThread = std::thread([this] { Run(); });
  // Wait until the dialog has the focus, in steps of 50 ms, at most ~5 s.
  for (int i = 0; i < 100 && !FFocused && !FEnded; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

void TSendProgressDialog::SetStatus(const std::string& line)
{
  {
    std::lock_guard<std::mutex> lock(FLock);
    FStatus = line;
  }
  // Without a window the value is only stored.
  if (const HWND window = FWindow.load())
    PostMessage(window, RefreshMessage);
}

void TSendProgressDialog::SetPosition(int percent)
{
  {
    std::lock_guard<std::mutex> lock(FLock);
    // 150 becomes 100 and -5 becomes 0.
    FPosition = std::clamp(percent, 0, 100);
  }
  if (const HWND window = FWindow.load())
    PostMessage(window, RefreshMessage);
}

void TSendProgressDialog::Close()
{
  if (!FThread.joinable())
    return;
  // The dialog may not have its window yet: keep asking until its loop ends.
  while (!FEnded) {
    // Checked on every pass, because the window may appear only after the first check.
    if (const HWND window = FWindow.load())
      PostMessage(window, CloseMessage);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Joins only after Run has finished, so the join does not block on the modal loop.
  FThread.join();
}

std::string TSendProgressDialog::StatusShown() const
{
  std::lock_guard<std::mutex> lock(FLock);
  return FStatusShown;
}

int TSendProgressDialog::PositionShown() const
{
  std::lock_guard<std::mutex> lock(FLock);
  return FPositionShown;
}
