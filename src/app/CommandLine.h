#pragma once
// The program's command line apart from the window:
//
//   corvella --help | -h
//   corvella --version
//   corvella render SETTINGS --template NAME [-o FILE]
//
// `render` makes the page of a saved configuration with the chosen template,
// byte for byte as the wizard's Finish writes it, without a window or a
// display: the settings go through the wizard's own controls on a screen
// that exists only in memory.

#include <cstdio>
#include <string>
#include <vector>

#include "base/Exception.h"

// The exit codes of the command line.
enum TExitCode : int {
  ExitOk = 0,
  ExitFailure = 1,          // the page could not be written, or another failure
  ExitUsage = 2,            // arguments that do not make a command
  ExitNoSettings = 3,       // the settings file is missing or cannot be read
  ExitUnknownTemplate = 4,  // no template of that name
  ExitBadRecord = 5,        // a record of the settings file holds a bad value
};

// A failure of a command, with the exit code it ends the program with.
class ECommandLine : public Exception {
public:
  ECommandLine(TExitCode code, const std::string& message) : Exception(message), Code(code) {}
  TExitCode Code;
};

struct TRenderRequest {
  std::string SettingsFile;
  std::string TemplateName;  // matched without regard to case
  std::string OutputFile;    // "" for standard output
};

// The usage text printed by --help.
std::string CommandLineHelp();
// "corvella <version>".
std::string VersionText();

// True when the arguments (without the program name) are a command of the
// command line rather than the window's.
bool IsCommandLine(const std::vector<std::string>& arguments);

// Reads the arguments after "render"; raises ECommandLine(ExitUsage).
TRenderRequest ParseRenderArguments(const std::vector<std::string>& arguments);

// The page of a request, exactly as Finish writes it to a file, for the
// program folder given (its templates, or a shared installation's together
// with the user's own). Needs an application object on a display. Raises
// ECommandLine.
std::string RenderSavedSettings(const std::string& programFolder, const TRenderRequest& request);

// Runs a command: its output goes to out, its errors to err. Sets up the
// modules, an in-memory screen and the application object itself.
int RunCommandLine(const std::vector<std::string>& arguments, const std::string& programFolder, std::FILE* out,
                   std::FILE* err);
