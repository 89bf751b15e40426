// skinpack: builds, unpacks and describes skin archives through the same code
// the program loads them with.
//
//   skinpack pack SKIN.ini OUT.dat   pack a skin folder into an archive file
//   skinpack unpack [--force] IN.dat DIR   write its pictures and description text
//   skinpack info IN.dat             print the loaded skin as JSON
//   skinpack lint [--werror] SKIN.ini   check a skin folder; one line per finding
//
// Errors print the exception's message and end with exit code 1; a usage
// error ends with 2. lint ends with 1 when a finding is an error (with
// --werror also when one is a warning), else 0.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "SkinPackCommands.h"
#include "base/Exception.h"
#include "base/FileUtils.h"
#include "skin/bsSkinLint.h"

namespace {

int Usage()
{
  std::fprintf(stderr,
               "usage: skinpack pack SKIN.ini OUT.dat\n"
               "       skinpack unpack [--force] IN.dat DIR\n"
               "       skinpack info IN.dat\n"
               "       skinpack lint [--werror] SKIN.ini\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv)
{
  const std::string command = argc > 1 ? argv[1] : "";
  try {
    if (command == "pack" && argc == 4) {
      PackSkin(argv[2], argv[3]);
      return 0;
    }
    if (command == "unpack" && argc == 4) {
      UnpackSkin(argv[2], argv[3]);
      return 0;
    }
    if (command == "unpack" && argc == 5 && std::string(argv[2]) == "--force") {
      UnpackSkin(argv[3], argv[4], true);
      return 0;
    }
    if (command == "info" && argc == 3) {
      std::fputs(SkinInfoJson(argv[2]).c_str(), stdout);
      return 0;
    }
    const bool werror = argc == 4 && std::string(argv[2]) == "--werror";
    if (command == "lint" && (argc == 3 || werror)) {
      const std::string iniFile = argv[argc - 1];
      const std::vector<TbsLintFinding> findings = LintSkinFolder(iniFile);
      for (const TbsLintFinding& finding : findings)
        std::printf("%s\n", FormatLintFinding(ExtractFileName(iniFile), finding).c_str());
      return HasLintErrors(findings) || (werror && !findings.empty()) ? 1 : 0;
    }
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.Message().c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return Usage();
}
