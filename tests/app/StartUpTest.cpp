/*
 * Checks the start-up sequence. ProgramModules lists what the program starts. TModuleRun starts a
 * list of TModuleStart entries in order and finishes them in reverse when it leaves scope; if a
 * start throws, it finishes the ones already started and lets the exception out.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/StartUp.h"

namespace {

TEST(StartUp, TheCrashReporterStartsFirst)
{
  const std::vector<TModuleStart> modules = ProgramModules();
  ASSERT_FALSE(modules.empty());
  EXPECT_EQ(modules.front().Name, "crash reporter");
}

TEST(StartUp, ModulesFinishInReverseAndAFailingStartFinishesTheOnesBefore)
{
  std::vector<std::string> log;
  // Builds a module that logs its start and finish, or throws with its name instead of starting.
  const auto module = [&log](const std::string& name, bool fail = false) {
    return TModuleStart{name,
                        [&log, name, fail] {
                          if (fail)
                            throw std::runtime_error(name);
                          log.push_back("start " + name);
                        },
                        [&log, name] { log.push_back("finish " + name); }};
  };
  {
    // Module c has no start or finish function. It still counts as started, and nothing is logged
    // for it.
    TModuleRun run({module("a"), module("b"), {"c", nullptr, nullptr}});
    EXPECT_EQ(run.Started(), (std::vector<std::string>{"a", "b", "c"}));
  }
  EXPECT_EQ(log, (std::vector<std::string>{"start a", "start b", "finish b", "finish a"}));

  log.clear();
  // b throws, so c never starts. Only a, started before b, is finished before the exception leaves
  // the constructor.
  EXPECT_THROW(TModuleRun({module("a"), module("b", true), module("c")}), std::runtime_error);
  EXPECT_EQ(log, (std::vector<std::string>{"start a", "finish a"}));
}

}  // namespace
