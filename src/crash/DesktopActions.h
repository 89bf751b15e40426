#pragma once
// What the reporter does on the desktop after the dialog: the report text
// onto the clipboard, and the program started again.

#include <string>
#include <vector>

// Hands the text to the window system's clipboard as plain text.
bool CopyToClipboard(const std::string& text);

// Starts `program` with the arguments (without the program name), the
// environment and the start folder, in a process group of its own. Returns
// the new process's id, or -1 when it could not be started.
int StartProgramAgain(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& folder, char** environment);
// Restarts this program with its saved arguments and start folder and the
// current environment, then ends this process with exit code 1.
[[noreturn]] void RestartProgram();
