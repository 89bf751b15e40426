#pragma once
// Where the failing thread waits while its report runs on another thread.
// The main thread keeps its windows painted (they would otherwise turn into
// garbage behind the error dialog) but takes no input: paint-related messages
// are handled, characters and button presses beep, everything else is
// dropped. Every thread runs the handler calls the report posts to it.

#include <functional>

// Parks the calling thread until `finished` answers true, polling every
// 10 ms. With `pumpWindows` the thread's window messages are handled as
// described above.
void ParkFailingThread(const std::function<bool()>& finished, bool pumpWindows);

// One round of the parked thread's message handling (exposed for the tests).
void PumpParkedMessages();
