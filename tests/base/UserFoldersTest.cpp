// The choice between the program folder and the user's own folders.
#include "base/UserFolders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "base/FileUtils.h"
#include "support/TempFolder.h"

namespace {

// Sets an environment variable for the test's lifetime (unset: nullopt).
class TScopedEnv {
public:
  TScopedEnv(const char* name, std::optional<std::string> value) : FName(name)
  {
    if (const char* old = std::getenv(name))
      FOld = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~TScopedEnv()
  {
    if (FOld)
      ::setenv(FName, FOld->c_str(), 1);
    else
      ::unsetenv(FName);
  }

private:
  const char* FName;
  std::optional<std::string> FOld;
};

}  // namespace

TEST(UserFolders, XdgVariablesWinWhenAbsoluteElseTheHomeFallbacksServe)
{
  struct Case {
    const char* kind;
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::string expected;
  };
  const Case cases[] = {
      {"DATA", "/x/data", "/home/u", "/x/data/corvella/"},
      {"DATA", "/x/data/", "/home/u", "/x/data/corvella/"},
      {"DATA", std::nullopt, "/home/u", "/home/u/.local/share/corvella/"},
      {"DATA", "", "/home/u", "/home/u/.local/share/corvella/"},
      // A relative value is to be ignored, as the base directory rules say.
      {"STATE", "relative/state", "/home/u", "/home/u/.local/state/corvella/"},
      {"STATE", std::nullopt, "/home/u/", "/home/u/.local/state/corvella/"},
      {"CONFIG", std::nullopt, "/home/Élodie", "/home/Élodie/.config/corvella/"},
      {"CONFIG", std::nullopt, std::nullopt, TempFolder() + "corvella/"},
  };
  for (const Case& c : cases) {
    TScopedEnv xdg((std::string("XDG_") + c.kind + "_HOME").c_str(), c.xdg);
    TScopedEnv home("HOME", c.home);
    EXPECT_EQ(UserFolder(c.kind), c.expected) << c.kind << " " << c.xdg.value_or("(unset)");
  }
}

TEST(UserFolders, AWritableProgramFolderKeepsEverythingAndASharedOneUsesTheUsersFolders)
{
  TTempFolder folder;
  TScopedEnv data("XDG_DATA_HOME", folder.File("data"));
  TScopedEnv state("XDG_STATE_HOME", folder.File("state"));
  TScopedEnv config("XDG_CONFIG_HOME", folder.File("config"));
  const std::string program = folder.File("program");
  ForceDirectories(program);

  TProgramFolders own = ProgramFoldersFor(program);
  EXPECT_FALSE(own.Shared);
  EXPECT_EQ(own.Program, program + "/");
  EXPECT_EQ(own.Data, program + "/");
  EXPECT_EQ(own.State, program + "/");
  EXPECT_EQ(own.Config, "");

  // The package's marker makes it shared even for a user who could write it.
  folder.Write("program/shared-install", "");
  TProgramFolders shared = ProgramFoldersFor(program + "/");
  EXPECT_TRUE(shared.Shared);
  EXPECT_EQ(shared.Program, program + "/");
  EXPECT_EQ(shared.Data, folder.File("data/corvella/"));
  EXPECT_EQ(shared.State, folder.File("state/corvella/"));
  EXPECT_EQ(shared.Config, folder.File("config/corvella/"));

  // The user's copy of a file wins, in any case of its name; the program's
  // serves otherwise.
  folder.Write("program/dbconfig.dat", "house");
  folder.Write("program/dbskin.dat", "house skin");
  folder.Write("config/corvella/DBConfig.dat", "own");
  EXPECT_EQ(FindProgramFile(shared, "dbconfig.dat"), folder.File("config/corvella/DBConfig.dat"));
  EXPECT_EQ(FindProgramFile(shared, "dbskin.dat"), program + "/dbskin.dat");
  EXPECT_EQ(FindProgramFile(shared, "dbimg1.dat"), "");
  // A program folder of its own has no user's copies.
  ::unlink((program + "/shared-install").c_str());
  EXPECT_EQ(FindProgramFile(ProgramFoldersFor(program), "dbconfig.dat"), program + "/dbconfig.dat");
}

TEST(UserFolders, AProgramFolderThatCannotBeWrittenIsShared)
{
  if (::geteuid() == 0)
    GTEST_SKIP() << "the superuser writes into any folder";
  TTempFolder folder;
  const std::string program = folder.File("program");
  ForceDirectories(program);
  ::chmod(program.c_str(), 0555);
  EXPECT_TRUE(IsSharedInstall(program));
  ::chmod(program.c_str(), 0755);
  EXPECT_FALSE(IsSharedInstall(program));
}
