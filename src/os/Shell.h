#pragma once
// Starting other programs and opening documents with the desktop's handler.

#include <string>
#include <vector>

// Starts program with the given arguments, detached: a new session, standard
// input and output on /dev/null, never waited for and never left a zombie.
// Returns whether the program could be started.
bool StartDetached(const std::string& program, const std::vector<std::string>& arguments);

// Opens a document or web address with the desktop's handler (xdg-open).
bool ShellOpen(const std::string& documentOrAddress);
