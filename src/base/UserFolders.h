#pragma once
// Where the program keeps its files.
//
// A program folder the user can write (the build folder, a copied program
// folder; also one that does not exist) holds everything: templates, branding, pages, settings.dat and the
// crash log. A shared installation (a program folder the user cannot write,
// or one carrying the marker file below, which the package installs) is only
// read: what the program writes goes to the user's own folders, and files the
// user puts into the configuration folder take the place of the installed
// ones.

#include <string>

// The file whose presence marks a program folder as a shared installation,
// also for a user (root) who could write into it.
inline constexpr const char* SharedInstallMarker = "shared-install";

struct TProgramFolders {
  // Every folder ends with "/".
  std::string Program;  // templates, house skins, house branding
  std::string Data;     // finished pages (Output/) and settings.dat
  std::string State;    // the crash reporter's log
  std::string Config;   // the user's own branding and templates; "" when none
  bool Shared = false;
};

// $XDG_<kind>_HOME/corvella/ ("DATA", "STATE", "CONFIG"); a variable that is
// unset, empty or not an absolute path gives $HOME/<fallback>/corvella/, and
// without a home the temporary folder's corvella/.
std::string UserFolder(const std::string& kind);

// True when programFolder is a shared installation: it holds the marker, or
// it exists and cannot be written.
bool IsSharedInstall(const std::string& programFolder);

// The folders for a program folder (with or without its trailing "/").
TProgramFolders ProgramFoldersFor(const std::string& programFolder);

// The user's copy of a file in the configuration folder when there is one,
// else the program folder's; "" when neither exists. name is relative and
// found without regard to case.
std::string FindProgramFile(const TProgramFolders& folders, const std::string& name);
