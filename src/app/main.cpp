// Corvella: the program entry. The modules start in order (the crash
// reporter first), the wizard window is created, and the message loop runs
// until the window is closed.
#include <cstdio>

#include "app/FMain.h"
#include "app/StartUp.h"
#include "base/Exception.h"
#include "crash/Reporter.h"
#include "wm/Window.h"
#include "wm/sdl/SdlDisplay.h"

int main(int argc, char** argv)
{
  KeepStartState(argc, argv);
  try {
    TModuleRun modules(ProgramModules());
    TSdlDisplay display;
    SetDisplay(&display);
    {
      TApplication application(nullptr);
      application.Initialize();
      application.SetTitle("Corvella");
      application.CreateForm<TfrmMain>();
      application.Run();
    }
    SetDisplay(nullptr);
    return 0;
  } catch (const Exception& error) {
    std::fprintf(stderr, "corvella: %s\n", error.Message().c_str());
    return 1;
  }
}
