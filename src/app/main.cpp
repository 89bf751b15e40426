// Corvella: the program entry. The modules start in order (the crash
// reporter first), the wizard window is created, and the message loop runs
// until the window is closed.
//
//   corvella              the wizard, skinned by dbskin.dat beside the program
//   corvella --skin DIR   skinned by the skin folder DIR instead, reloaded
//                         whenever a file in it changes
//   corvella render ...   the page of a saved configuration, without a
//                         window; --help and --version (app/CommandLine.h)
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/FMain.h"
#include "app/StartUp.h"
#include "base/Exception.h"
#include "base/FileUtils.h"
#include "crash/Reporter.h"
#include "wm/Window.h"
#include "wm/sdl/SdlDisplay.h"

int main(int argc, char** argv)
{
  KeepStartState(argc, argv);
  if (const std::vector<std::string> arguments(argv + 1, argv + argc); IsCommandLine(arguments))
    return RunCommandLine(arguments, ProgramFolder(), stdout, stderr);
  // The window's class names the desktop entry, so the task bar groups the
  // window with its menu entry.
  setenv("SDL_VIDEO_X11_WMCLASS", "org.corvella.Corvella", 0);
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
