#pragma once
// Reads the clipboard's text from its X owner, large texts included.
//
// An owner hands a text over either in one property or, when it is large,
// in increments (the INCR protocol: the owner announces the transfer, then
// puts one piece after another into the property, each after the reader has
// deleted the previous one, and ends with an empty piece). SDL reads the
// first way only, so a large text arrives as nothing. This reader speaks both,
// on an X connection and a hidden window of its own, so it can wait on the
// calling thread while SDL's display thread goes on answering requests for
// the program's own clipboard text. One reader is used by one thread at a
// time (the caller serialises).

#include <chrono>
#include <cstddef>
#include <string>

struct TSelectionText {
  enum TOutcome {
    stText,         // Bytes holds the owner's UTF-8 text
    stNone,         // no owner, or the owner has no text
    stTooLarge,     // the text is larger than the limit; nothing was kept
    stNoAnswer,     // the owner stopped answering within the timeout
    stUnavailable,  // no X display could be opened
  };
  TOutcome Outcome = stNone;
  std::string Bytes;
};

class TX11SelectionReader {
public:
  TX11SelectionReader() = default;
  ~TX11SelectionReader();
  TX11SelectionReader(const TX11SelectionReader&) = delete;
  TX11SelectionReader& operator=(const TX11SelectionReader&) = delete;

  // Asks the CLIPBOARD owner for UTF8_STRING and takes its answer, in one
  // piece or in increments, up to maxBytes. Each wait for the owner ends
  // after timeout.
  TSelectionText ReadClipboard(size_t maxBytes, std::chrono::milliseconds timeout);

private:
  bool Open();
  // Waits for an event of the type on our window; false at the timeout.
  bool WaitForEvent(int type, void* event, std::chrono::milliseconds timeout);
  // Reads and deletes the property in pieces; false when it is missing or
  // longer than the room left.
  bool TakeProperty(unsigned long& type, std::string& bytes, size_t room, bool& tooLarge);
  void DiscardEvents();

  void* FDisplay = nullptr;      // Display*
  unsigned long FWindow = 0;     // Window
  unsigned long FClipboard = 0;  // Atom
  unsigned long FUtf8 = 0;
  unsigned long FIncr = 0;
  unsigned long FProperty = 0;
};
