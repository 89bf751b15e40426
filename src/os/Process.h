#pragma once
// Running another program and waiting, for a bounded time, for its exit
// status.

#include <string>
#include <vector>

// The full path of `name` found through PATH (or `name` itself when it
// contains a "/" and is executable); "" when there is none.
std::string FindOnPath(const std::string& name);

constexpr int ProcessNotStarted = -1;
constexpr int ProcessStillRunning = -2;

// Starts program (a full path) with the arguments in a new session, standard
// input and output on /dev/null, and waits up to timeoutMs for it to end.
// Returns its exit status (128 + signal number when a signal ended it),
// ProcessNotStarted, or ProcessStillRunning when the time ran out: the
// program is then left running and its exit collected in the background.
int RunAndWait(const std::string& program, const std::vector<std::string>& arguments, int timeoutMs);
