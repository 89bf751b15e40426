// traydemo: a 400 x 300 window titled "Tray demo" in the skinned frame's
// built-in look, with the caption buttons close, maximize, minimize and
// minimize to tray. The tray button hides the window to a tray icon when the
// desktop has a tray and minimizes it otherwise; a click on the icon brings
// the window back. It prints one line per change, flushed:
//
//   shown                 the window is up
//   hidden to tray        the tray took the icon, the window is hidden
//   minimized             no tray: the window went to the task bar instead
//   restored from tray    the icon's click brought the window back

#include "demoshell/DemoShell.h"
#include "skinform/bsSkinForm.h"
#include "skinform/bsTrayIcon.h"

namespace {

class TTrayDemoForm : public TForm {
public:
  explicit TTrayDemoForm(TComponent* owner) : TForm(owner)
  {
    SetBorderStyle(TFormBorderStyle::bsSizeable);
    SetBounds(100, 100, 400, 300);
    SetCaption("Tray demo");
    Frame = new TbsSkinForm(this);
    Frame->SetBorderIcons(biSystemMenu | biMinimize | biMaximize | biMinimizeToTray);
    Tray = new TbsTrayIcon(this);
    Frame->SetTrayIcon(Tray);
    Frame->OnMinimizeToTray = [this](TComponent*) { Say(Tray->IconVisible() ? "hidden to tray" : "minimized"); };
    Frame->OnRestoreFromTray = [](TComponent*) { Say("restored from tray"); };
    OnShow = [](TComponent*) { Say("shown"); };
    FinishCreate();
  }

  TbsSkinForm* Frame = nullptr;
  TbsTrayIcon* Tray = nullptr;
};

}  // namespace

int main() { return RunDemo<TTrayDemoForm>("traydemo", "Tray demo"); }
