#pragma once
// Starting other programs and opening documents with the desktop's handler.

#include <string>
#include <vector>

// Starts program with the given arguments, detached: a new session, standard
// input and output on /dev/null, never waited for and never left a zombie.
// Returns whether the program could be started.
bool StartDetached(const std::string& program, const std::vector<std::string>& arguments);

// Opens a document or web address with the desktop's handler (xdg-open,
// looked up on PATH, else /usr/bin/xdg-open). Nothing beginning with "-"
// is handed over: the handler would take it for one of its options.
bool ShellOpen(const std::string& documentOrAddress);

// Whether an address from outside (a branding file, a link) may go to a
// browser or the desktop's handler: it begins with "http:", "https:" or
// "mailto:" in any case and holds no control character. Any other scheme
// ("file:", "javascript:", a desktop file) and anything a program would read
// as an option is refused.
bool IsWebAddress(const std::string& address);
