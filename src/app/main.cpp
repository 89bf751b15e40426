// Corvella: the program entry. The modules start in order (the crash
// reporter first), the wizard window is created, and the message loop runs
// until the window is closed.
//
//   corvella              the wizard, skinned by dbskin.dat beside the program
//   corvella --skin DIR   skinned by the skin folder DIR instead, reloaded
//                         whenever a file in it changes
#include <cstdio>
#include <cstring>
#include <string>

#include "app/FMain.h"
#include "app/StartUp.h"
#include "base/Exception.h"
#include "crash/Reporter.h"
#include "wm/Window.h"
#include "wm/sdl/SdlDisplay.h"

int main(int argc, char** argv)
{
  KeepStartState(argc, argv);
  TMainFormEnvironment environment;
  // Other arguments are left alone, as the program has always done.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--skin") != 0)
      continue;
    if (i + 1 >= argc) {
      std::fprintf(stderr, "usage: corvella [--skin DIR]\n");
      return 2;
    }
    environment.SkinFolder = argv[++i];
  }
  try {
    TModuleRun modules(ProgramModules());
    TSdlDisplay display;
    SetDisplay(&display);
    {
      TApplication application(nullptr);
      application.Initialize();
      application.SetTitle("Corvella");
      application.CreateForm<TfrmMain>(environment);
      application.Run();
    }
    SetDisplay(nullptr);
    return 0;
  } catch (const Exception& error) {
    std::fprintf(stderr, "corvella: %s\n", error.Message().c_str());
    return 1;
  }
}
