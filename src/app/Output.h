#pragma once
// Writing the finished page into the output folder, or handing it to the
// clipboard, with the messages the user sees on the way.

#include <functional>
#include <optional>
#include <string>

enum class TMessageKind { Information, Error };

struct TOutputTarget {
  std::string ProgramFolder;  // with a trailing "/"
  std::string FileName;       // as typed, relative to the output folder
  bool ToFile = true;
};

// What publishing needs from the window: the rendered page, a modal box and
// the clipboard.
struct TOutputServices {
  // The page; raises a stream error (EStreamError or below) naming the
  // template file when the page cannot be made, a missing template included.
  std::function<std::string()> RenderPage;
  std::function<void(const std::string& text, TMessageKind kind)> ShowMessage;
  // Places the text on the clipboard; false when it could not.
  std::function<bool(const std::string& text)> SetClipboard;
};

// The output folder: program folder + "Output".
std::string OutputFolder(const std::string& programFolder);

// Creates the output folder, renders the page and, for a file, writes it with
// CR LF line breaks through a temporary file, so an old page of that name is
// either replaced whole or kept. Returns the rendered text, or nothing when
// the page could not be made or written: then an error box has named the file
// and the system's reason, and nothing was reported as done. The saved-file
// message comes only after the file is in place.
std::optional<std::string> PublishPage(const TOutputTarget& target, const TOutputServices& services);

// The Finish button: checks the file name in file mode and publishes; in
// clipboard mode the text goes onto the clipboard first, and the message
// that it is there comes after.
void FinishPage(const TOutputTarget& target, const TOutputServices& services);
