/*
 * Lists the program's modules and runs them: TModuleRun starts each in list order, counting those
 * whose start returned, and finishes that many in reverse, from the destructor or from a failed
 * start.
 */
#include "app/StartUp.h"

#include "crash/Reporter.h"
#include "gif/GIFImage.h"
#include "os/Registry.h"

std::vector<TModuleStart> ProgramModules()
{
  return {
      // The crash reporter installs its capture points first and removes them last.
      {"crash reporter", [] { ZezevoZivStartUp(); }, [] { ZezevoZivShutDown(); }},
      {"system values", [] { Registry::LoadSystemValues(); }, nullptr},
      {"images", [] { RegisterGifPicture(); }, nullptr},
  };
}

TModuleRun::TModuleRun(std::vector<TModuleStart> modules) : FModules(std::move(modules))
{
  try {
    for (const TModuleStart& module : FModules) {
      if (module.Start)
        module.Start();
      FStarted.push_back(module.Name);
      ++FCount;
    }
  } catch (...) {
    FinishStarted();
    throw;
  }
}

TModuleRun::~TModuleRun()
{
  FinishStarted();
}

void TModuleRun::FinishStarted()
{
  // FCount falls to zero as modules finish, so a second call finishes nothing.
  while (FCount > 0) {
    const TModuleStart& module = FModules[--FCount];
    if (module.Finish)
      module.Finish();
  }
}
