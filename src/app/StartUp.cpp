#include "app/StartUp.h"

#include "gif/GIFImage.h"
#include "os/Registry.h"

std::vector<TModuleStart> ProgramModules()
{
  return {
      // Reserved for the crash reporter: it installs its capture points here.
      {"crash reporter", nullptr, nullptr},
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
  while (FCount > 0) {
    const TModuleStart& module = FModules[--FCount];
    if (module.Finish)
      module.Finish();
  }
}
