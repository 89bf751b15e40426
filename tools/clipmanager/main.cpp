// clipmanager: a minimal clipboard manager for the end-to-end tests.
//
//   clipmanager [--silent] OUTPUT_FILE
//
// It owns the CLIPBOARD_MANAGER selection. When a program that owns CLIPBOARD
// asks it to convert CLIPBOARD_MANAGER to SAVE_TARGETS (what a program does
// as it exits), it asks the CLIPBOARD owner for its TARGETS and then for
// UTF8_STRING, writes the bytes to OUTPUT_FILE (under another name first and
// then renamed, so a reader never sees half a file), takes CLIPBOARD over and
// answers the program. From then on it serves the saved text as UTF8_STRING. Requests for TARGETS are
// answered for both selections. It prints "ready" on stdout once it owns
// CLIPBOARD_MANAGER and runs until it is killed or loses that selection.
//
// With --silent it owns CLIPBOARD_MANAGER and never answers, as a manager
// that hangs would: the program must still exit.
//
// Large transfers in increments (INCR) are read as well, so a page of any
// size survives the hand-over.
//
//   clipmanager --serve INPUT_FILE
//
// owns CLIPBOARD instead and serves the file's bytes as UTF8_STRING, as a
// program that copied them would: a text above 256 KB goes in increments of
// 64 KB (INCR), as large texts do between real programs. It prints "ready"
// once it owns CLIPBOARD and "served N bytes" after each completed transfer.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

struct TAtoms {
  Atom Clipboard, Manager, SaveTargets, Targets, Utf8, Incr, Data;
};

Display* display = nullptr;
Window window = None;
TAtoms atoms{};

// Waits for the next event of the given type on our window for at most the
// given time; false when none came.
bool WaitForEvent(int type, XEvent& event, std::chrono::milliseconds timeout)
{
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (XCheckTypedWindowEvent(display, window, type, &event))
      return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      return false;
    pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
    poll(&descriptor, 1, static_cast<int>(left.count()));
    XEventsQueued(display, QueuedAfterReading);
  }
}

// Reads and deletes the data property; nullopt when it is missing.
std::optional<std::string> TakeProperty(Atom& type)
{
  std::string bytes;
  long offset = 0;
  for (;;) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, atoms.Data, offset, 65536, False, AnyPropertyType, &actualType,
                           &format, &count, &after, &data) != Success)
      return std::nullopt;
    if (actualType == None) {
      if (data)
        XFree(data);
      return std::nullopt;
    }
    type = actualType;
    const size_t unit = format == 8 ? 1 : format == 16 ? sizeof(short) : sizeof(long);
    bytes.append(reinterpret_cast<const char*>(data), count * unit);
    offset += static_cast<long>(count * unit / 4);
    XFree(data);
    if (after == 0)
      break;
  }
  XDeleteProperty(display, window, atoms.Data);
  XFlush(display);
  return bytes;
}

// Converts CLIPBOARD to the target through the owner; nullopt when it
// refuses or does not answer within two seconds.
std::optional<std::string> Convert(Atom target, Time time)
{
  XConvertSelection(display, atoms.Clipboard, target, atoms.Data, window, time);
  XFlush(display);
  XEvent event;
  if (!WaitForEvent(SelectionNotify, event, std::chrono::seconds(2)) || event.xselection.property == None)
    return std::nullopt;
  Atom type = None;
  std::optional<std::string> bytes = TakeProperty(type);
  if (!bytes || type != atoms.Incr)
    return bytes;
  // Incremental: each new value of the property is the next piece, an
  // empty one ends the transfer.
  std::string whole;
  for (;;) {
    if (!WaitForEvent(PropertyNotify, event, std::chrono::seconds(2)))
      return std::nullopt;
    if (event.xproperty.atom != atoms.Data || event.xproperty.state != PropertyNewValue)
      continue;
    std::optional<std::string> piece = TakeProperty(type);
    if (!piece)
      return std::nullopt;
    if (piece->empty())
      return whole;
    whole += *piece;
  }
}

// Fetches the clipboard's text as desktop managers do: the owner's TARGETS
// first, then UTF8_STRING when the owner offers it.
std::optional<std::string> FetchClipboard(Time time)
{
  if (XGetSelectionOwner(display, atoms.Clipboard) == None)
    return std::nullopt;
  std::optional<std::string> targets = Convert(atoms.Targets, time);
  if (!targets)
    return std::nullopt;
  bool offersText = false;
  for (size_t at = 0; at + sizeof(long) <= targets->size(); at += sizeof(long)) {
    long atom = 0;
    std::memcpy(&atom, targets->data() + at, sizeof(long));
    offersText = offersText || static_cast<Atom>(atom) == atoms.Utf8;
  }
  if (!offersText)
    return std::nullopt;
  return Convert(atoms.Utf8, time);
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
  const std::string partial = path + ".part";
  FILE* file = std::fopen(partial.c_str(), "wb");
  if (!file)
    return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !written)
    return false;
  return std::rename(partial.c_str(), path.c_str()) == 0;
}

void Reply(const XSelectionRequestEvent& request, bool success)
{
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = display;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.property = success ? request.property : None;
  reply.xselection.time = request.time;
  XSendEvent(display, request.requestor, False, NoEventMask, &reply);
  XFlush(display);
}

void AnswerTargets(const XSelectionRequestEvent& request, Atom second)
{
  Atom targets[] = {atoms.Targets, second};
  XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(targets), 2);
  Reply(request, true);
}

// Serves text to one request: whole when small, else in increments, each
// after the requestor deleted the previous one. False when the requestor
// stopped taking the pieces.
bool ServeText(const XSelectionRequestEvent& request, const std::string& text)
{
  constexpr size_t IncrementalAbove = 256 * 1024;
  constexpr size_t Piece = 64 * 1024;
  if (text.size() <= IncrementalAbove) {
    XChangeProperty(display, request.requestor, request.property, atoms.Utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    Reply(request, true);
    return true;
  }
  XSelectInput(display, request.requestor, PropertyChangeMask);
  long announced = static_cast<long>(text.size());
  XChangeProperty(display, request.requestor, request.property, atoms.Incr, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&announced), 1);
  Reply(request, true);
  size_t sent = 0;
  for (;;) {
    XEvent event;
    bool deleted = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!deleted) {
      if (XCheckTypedWindowEvent(display, request.requestor, PropertyNotify, &event)) {
        deleted = event.xproperty.atom == request.property && event.xproperty.state == PropertyDelete;
        continue;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0)
        break;
      pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
      poll(&descriptor, 1, static_cast<int>(left.count()));
      XEventsQueued(display, QueuedAfterReading);
    }
    if (!deleted) {
      XSelectInput(display, request.requestor, NoEventMask);
      return false;
    }
    const size_t length = std::min(Piece, text.size() - sent);
    XChangeProperty(display, request.requestor, request.property, atoms.Utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data() + sent), static_cast<int>(length));
    XFlush(display);
    if (length == 0)
      break;
    sent += length;
  }
  XSelectInput(display, request.requestor, NoEventMask);
  XFlush(display);
  return true;
}

// Owns CLIPBOARD and serves the file until it loses the selection.
int Serve(const std::string& input)
{
  std::string text;
  if (FILE* file = std::fopen(input.c_str(), "rb")) {
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
      text.append(buffer, n);
    std::fclose(file);
  } else {
    std::fprintf(stderr, "clipmanager: cannot read %s\n", input.c_str());
    return 1;
  }
  // A requestor may go away in the middle of a transfer; that ends the
  // transfer, not the owner.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  XSetSelectionOwner(display, atoms.Clipboard, window, CurrentTime);
  if (XGetSelectionOwner(display, atoms.Clipboard) != window) {
    std::fprintf(stderr, "clipmanager: cannot own the clipboard\n");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == SelectionClear && event.xselectionclear.selection == atoms.Clipboard)
      return 0;
    if (event.type != SelectionRequest)
      continue;
    XSelectionRequestEvent request = event.xselectionrequest;
    if (request.property == None)
      request.property = request.target;
    if (request.selection != atoms.Clipboard) {
      Reply(request, false);
    } else if (request.target == atoms.Targets) {
      AnswerTargets(request, atoms.Utf8);
    } else if (request.target == atoms.Utf8) {
      const bool served = ServeText(request, text);
      std::printf(served ? "served %zu bytes\n" : "gave up after %zu bytes\n", text.size());
      std::fflush(stdout);
    } else {
      Reply(request, false);
    }
  }
}

}  // namespace

int main(int argc, char** argv)
{
  const bool serve = argc == 3 && std::string(argv[1]) == "--serve";
  const bool silent = argc == 3 && std::string(argv[1]) == "--silent";
  if (argc != 2 && !silent && !serve) {
    std::fprintf(stderr, "usage: clipmanager [--silent] OUTPUT_FILE | --serve INPUT_FILE\n");
    return 2;
  }
  const std::string output = argv[argc - 1];
  display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "clipmanager: cannot open the display\n");
    return 1;
  }
  atoms = {XInternAtom(display, "CLIPBOARD", False),   XInternAtom(display, "CLIPBOARD_MANAGER", False),
           XInternAtom(display, "SAVE_TARGETS", False), XInternAtom(display, "TARGETS", False),
           XInternAtom(display, "UTF8_STRING", False),  XInternAtom(display, "INCR", False),
           XInternAtom(display, "CLIPMANAGER_DATA", False)};
  window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(display, window, PropertyChangeMask);
  if (serve)
    return Serve(output);
  XSetSelectionOwner(display, atoms.Manager, window, CurrentTime);
  if (XGetSelectionOwner(display, atoms.Manager) != window) {
    std::fprintf(stderr, "clipmanager: another clipboard manager runs\n");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);

  std::optional<std::string> saved;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == SelectionClear) {
      if (event.xselectionclear.selection == atoms.Manager)
        return 0;
      if (event.xselectionclear.selection == atoms.Clipboard)
        saved.reset();
      continue;
    }
    if (event.type != SelectionRequest)
      continue;
    XSelectionRequestEvent request = event.xselectionrequest;
    if (request.property == None)  // an obsolete requestor: the target names the property
      request.property = request.target;
    if (request.selection == atoms.Manager && silent && request.target == atoms.SaveTargets) {
      std::fprintf(stderr, "clipmanager: left a request unanswered\n");
    } else if (request.selection == atoms.Manager) {
      if (request.target == atoms.Targets) {
        AnswerTargets(request, atoms.SaveTargets);
      } else if (request.target == atoms.SaveTargets) {
        std::optional<std::string> text = FetchClipboard(request.time);
        const bool kept = text && WriteFile(output, *text);
        std::fprintf(stderr, "clipmanager: %s\n", kept ? "saved the clipboard" : "could not save the clipboard");
        if (kept) {
          saved = std::move(text);
          XSetSelectionOwner(display, atoms.Clipboard, window, CurrentTime);
        }
        if (kept)
          XChangeProperty(display, request.requestor, request.property, XInternAtom(display, "NULL", False), 32,
                          PropModeReplace, nullptr, 0);
        Reply(request, kept);
      } else {
        Reply(request, false);
      }
    } else if (request.selection == atoms.Clipboard && saved) {
      if (request.target == atoms.Targets) {
        AnswerTargets(request, atoms.Utf8);
      } else if (request.target == atoms.Utf8) {
        XChangeProperty(display, request.requestor, request.property, atoms.Utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(saved->data()), static_cast<int>(saved->size()));
        Reply(request, true);
      } else {
        Reply(request, false);
      }
    } else {
      Reply(request, false);
    }
  }
}
