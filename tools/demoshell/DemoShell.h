// What the small demo programs of the end-to-end tests share: one line of
// news per change on standard output, flushed so a script reading the
// output sees it at once, and a start on the real display with one form.
#pragma once

#include <cstdio>
#include <string>

#include "base/Exception.h"
#include "vcl/Forms.h"
#include "wm/Window.h"
#include "wm/sdl/SdlDisplay.h"

inline void Say(const std::string& line)
{
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Runs an application titled `title` whose main form is a TDemoForm, on the
// SDL display; `program` prefixes an error that ends it (exit code 1).
template <class TDemoForm>
int RunDemo(const char* program, const char* title)
{
  try {
    TSdlDisplay display;
    SetDisplay(&display);
    {
      TApplication application(nullptr);
      application.Initialize();
      application.SetTitle(title);
      application.CreateForm<TDemoForm>();
      application.Run();
    }
    SetDisplay(nullptr);
    return 0;
  } catch (const Exception& error) {
    std::fprintf(stderr, "%s: %s\n", program, error.Message().c_str());
    return 1;
  }
}
