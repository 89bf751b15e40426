/*
 * Fetches the CLIPBOARD text as UTF-8 over an X connection and a 1x1 unmapped window of the
 * reader's own, both made on the first read and kept until destruction. ReadClipboard clears stale
 * events and the property, asks the owner with XConvertSelection and waits for SelectionNotify.
 * TakeProperty then drains the property, and an INCR answer turns into a loop of PropertyNotify
 * waits with one TakeProperty per piece, ending at the empty piece. Each wait runs through
 * WaitForEvent against its own deadline, and TakeProperty's deletion of the property is what lets
 * the owner send the next piece.
 */
#include "wm/sdl/X11SelectionReader.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <cstring>

namespace {

Display* AsDisplay(void* display) { return static_cast<Display*>(display); }

// Bytes asked for per property read; the property may be larger.
constexpr long PieceLongs = 1 << 16;

}  // namespace

TX11SelectionReader::~TX11SelectionReader()
{
  if (FDisplay != nullptr) {
    XDestroyWindow(AsDisplay(FDisplay), FWindow);
    XCloseDisplay(AsDisplay(FDisplay));
  }
}

// Does nothing after a success; when XOpenDisplay fails FDisplay stays null, so ReadClipboard
// answers stUnavailable and a later read tries again.
bool TX11SelectionReader::Open()
{
  if (FDisplay != nullptr)
    return true;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr)
    return false;
  FDisplay = display;
  FWindow = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  // The increments arrive as changes of the property on this window.
  XSelectInput(display, FWindow, PropertyChangeMask);
  FClipboard = XInternAtom(display, "CLIPBOARD", False);
  FUtf8 = XInternAtom(display, "UTF8_STRING", False);
  FIncr = XInternAtom(display, "INCR", False);
  FProperty = XInternAtom(display, "CORVELLA_SELECTION", False);
  return true;
}

// Looks in Xlib's queue first, then sleeps in poll on the connection's socket for what is left of
// the deadline, and XEventsQueued with QueuedAfterReading pulls whatever arrived into the queue
// for the next check; events of other types stay queued. Example: timeout 500 ms, unrelated data
// at 200 ms: the loop checks again and polls for about 300 ms more.
bool TX11SelectionReader::WaitForEvent(int type, void* event, std::chrono::milliseconds timeout)
{
  Display* display = AsDisplay(FDisplay);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (XCheckTypedWindowEvent(display, FWindow, type, static_cast<XEvent*>(event)))
      return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      return false;
    pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
    ::poll(&descriptor, 1, static_cast<int>(left.count()));
    XEventsQueued(display, QueuedAfterReading);
  }
}

// Returns true and deletes the property once reading ends, also when tooLarge is set, in which
// case the refused read is not appended; a failed or missing read returns false and leaves the
// property in place.
bool TX11SelectionReader::TakeProperty(unsigned long& type, std::string& bytes, size_t room, bool& tooLarge)
{
  Display* display = AsDisplay(FDisplay);
  bytes.clear();
  tooLarge = false;
  long offset = 0;
  for (;;) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, FWindow, FProperty, offset, PieceLongs, False, AnyPropertyType, &actualType,
                           &format, &count, &after, &data) != Success)
      return false;
    if (actualType == None) {
      if (data != nullptr)
        XFree(data);
      return false;
    }
    type = actualType;
    // Format-32 items come as longs in the client's memory, whatever their size on the wire.
    const size_t unit = format == 8 ? 1 : format == 16 ? sizeof(short) : sizeof(long);
    const size_t wire = format == 8 ? 1 : format == 16 ? 2 : 4;
    const size_t length = static_cast<size_t>(count) * unit;
    // Counts the bytes kept so far, this read's wire bytes and what the server reports as
    // remaining, so a property that cannot fit is refused on its first read. Example: room 1000,
    // format 8, count 600, after 500 gives 1100, which is over 1000.
    if (bytes.size() + static_cast<size_t>(count) * wire + after > room) {
      XFree(data);
      tooLarge = true;
      break;
    }
    bytes.append(reinterpret_cast<const char*>(data), length);
    // Offsets are in 32-bit units: 262144 bytes of format 8 advance it by 65536.
    offset += static_cast<long>(static_cast<size_t>(count) * wire / 4);
    XFree(data);
    if (after == 0)
      break;
  }
  // Deleting the property is what asks the owner for its next increment.
  XDeleteProperty(display, FWindow, FProperty);
  // Sent at once, since the owner puts the next increment only after it sees the deletion.
  XFlush(display);
  return true;
}

void TX11SelectionReader::DiscardEvents()
{
  Display* display = AsDisplay(FDisplay);
  XEvent event;
  while (XCheckWindowEvent(display, FWindow, PropertyChangeMask, &event)) {
  }
}

TSelectionText TX11SelectionReader::ReadClipboard(size_t maxBytes, std::chrono::milliseconds timeout)
{
  TSelectionText result;
  if (!Open()) {
    result.Outcome = TSelectionText::stUnavailable;
    return result;
  }
  Display* display = AsDisplay(FDisplay);
  if (XGetSelectionOwner(display, FClipboard) == None)
    return result;
  DiscardEvents();
  XDeleteProperty(display, FWindow, FProperty);
  XConvertSelection(display, FClipboard, FUtf8, FProperty, FWindow, CurrentTime);
  XFlush(display);
  XEvent event;
  if (!WaitForEvent(SelectionNotify, &event, timeout)) {
    result.Outcome = TSelectionText::stNoAnswer;
    return result;
  }
  if (event.xselection.property == None)
    return result;  // the owner has no text

  unsigned long type = None;
  std::string piece;
  bool tooLarge = false;
  if (!TakeProperty(type, piece, maxBytes, tooLarge))
    return result;
  if (tooLarge) {
    result.Outcome = TSelectionText::stTooLarge;
    return result;
  }
  if (type != FIncr) {
    if (type == FUtf8 || type == XA_STRING) {
      result.Outcome = TSelectionText::stText;
      result.Bytes = std::move(piece);
    }
    return result;
  }

  // The announced size is only a lower bound, so it can refuse a transfer
  // early but never makes room for one.
  if (piece.size() >= sizeof(long)) {
    // The INCR property holds one format-32 item, kept in memory as a long. Example: maxBytes 1000
    // and an announced 5000 give stTooLarge before any piece is awaited.
    long announced = 0;
    std::memcpy(&announced, piece.data(), sizeof(long));
    if (announced > 0 && static_cast<unsigned long>(announced) > maxBytes) {
      result.Outcome = TSelectionText::stTooLarge;
      return result;
    }
  }
  std::string whole;
  for (;;) {
    if (!WaitForEvent(PropertyNotify, &event, timeout)) {
      result.Outcome = TSelectionText::stNoAnswer;
      return result;
    }
    if (event.xproperty.atom != FProperty || event.xproperty.state != PropertyNewValue)
      continue;
    // The owner's setting of the announcement itself is reported too, after
    // that property is gone: a notice without a property is no piece.
    if (!TakeProperty(type, piece, maxBytes - whole.size(), tooLarge))
      continue;
    if (tooLarge) {
      result.Outcome = TSelectionText::stTooLarge;
      return result;
    }
    if (piece.empty())
      break;
    whole += piece;
  }
  result.Outcome = TSelectionText::stText;
  result.Bytes = std::move(whole);
  return result;
}
