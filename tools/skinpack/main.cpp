// skinpack: builds, unpacks, describes and checks skin archives and skin
// folders through the same code the program loads them with. `skinpack
// --help` lists the commands.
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
#include "skin/bsSkinFolder.h"
#include "skin/bsSkinLint.h"

namespace {

const char* const Commands =
    "usage: skinpack COMMAND ...\n"
    "  pack SKIN OUT.dat              pack a skin folder (or its skin.ini) into an archive, once it loads\n"
    "  unpack [--force] IN.dat DIR    write an archive's pictures and skin.ini into DIR; --force overwrites\n"
    "  info IN.dat                    print the loaded skin as JSON\n"
    "  lint [--werror] SKIN           check a skin folder (or its skin.ini); one line per finding\n"
    "  --help                         print this list\n";

int Usage()
{
  std::fputs(Commands, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv)
{
  const std::string command = argc > 1 ? argv[1] : "";
  if ((command == "--help" || command == "-h" || command == "help") && argc == 2) {
    std::fputs(Commands, stdout);
    return 0;
  }
  try {
    if (command == "pack" && argc == 4) {
      PackSkin(FindSkinDescription(argv[2]), argv[3]);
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
      const std::string iniFile = FindSkinDescription(argv[argc - 1]);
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
