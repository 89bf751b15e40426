#pragma once
// The program's modules start in a fixed order before the first window exists
// and finish in the reverse order after the message loop has ended. The crash
// reporter comes first, so that it sees every failure of the modules after it,
// and finishes last.

#include <functional>
#include <string>
#include <vector>

struct TModuleStart {
  std::string Name;
  std::function<void()> Start;   // may be empty
  std::function<void()> Finish;  // may be empty
};

// The modules in start order.
std::vector<TModuleStart> ProgramModules();

// Starts the modules in order and finishes the started ones in reverse when it
// goes out of scope. A module whose start raises is not finished, and the
// modules after it are not started: the ones before it are finished and the
// error reaches the caller.
class TModuleRun {
public:
  explicit TModuleRun(std::vector<TModuleStart> modules);
  ~TModuleRun();
  TModuleRun(const TModuleRun&) = delete;
  TModuleRun& operator=(const TModuleRun&) = delete;
  const std::vector<std::string>& Started() const { return FStarted; }

private:
  void FinishStarted();

  std::vector<TModuleStart> FModules;
  std::vector<std::string> FStarted;
  size_t FCount = 0;
};
