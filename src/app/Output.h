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

// What publishing needs from the window: the rendered page and a modal box.
struct TOutputServices {
  std::function<std::string()> RenderPage;
  std::function<void(const std::string& text, TMessageKind kind)> ShowMessage;
};

// The output folder: program folder + "Output".
std::string OutputFolder(const std::string& programFolder);

// Creates the output folder, renders the page and, for a file, writes it with
// CR LF line breaks. Returns the rendered text, or nothing when the output
// folder could not be created (the error box was shown). A file that cannot
// be written raises EFCreateError before the success message.
std::optional<std::string> PublishPage(const TOutputTarget& target, const TOutputServices& services);

// The Finish button: checks the file name in file mode, publishes, and in
// clipboard mode hands the text to setClipboard after the message was closed.
void FinishPage(const TOutputTarget& target, const TOutputServices& services,
                const std::function<void(const std::string&)>& setClipboard);
