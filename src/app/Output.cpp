/*
 * Publishes the page rendered through the services: it makes the Output folder under the program
 * folder, then either writes the page there or returns it for the clipboard. File errors become
 * error boxes and end with no text; other exceptions pass on. FinishPage checks the file name
 * first, then publishes and copies.
 */
#include "app/Output.h"

#include "base/Exception.h"
#include "base/FileUtils.h"
#include "base/StrUtils.h"

namespace {

// Line breaks of the message box: LF then CR, as in the saved-file message.
const char* const MessageBreak = "\n\r";

}  // namespace

// The folder gains a trailing separator if it lacks one, so "C:\App" and "C:\App\" give the same
// result.
std::string OutputFolder(const std::string& programFolder)
{
  return IncludeTrailingPathDelimiter(programFolder) + "Output";
}

std::optional<std::string> PublishPage(const TOutputTarget& target, const TOutputServices& services)
{
  const std::string folder = OutputFolder(target.ProgramFolder);
  // The folder is judged by DirectoryExists rather than by ForceDirectories' result.
  ForceDirectories(folder);
  if (!DirectoryExists(folder)) {
    services.ShowMessage("Can't create the output folder! Check the output path you provided.",
                         TMessageKind::Error);
    return std::nullopt;
  }
  // File errors carry the file's name and the system's reason; they become
  // the box's text. Other errors are faults and go on to the error handler.
  std::string text;
  try {
    text = services.RenderPage();
  } catch (const EStreamError& e) {
    services.ShowMessage(std::string("Can't make the page from its template!") + MessageBreak + e.Message(),
                         TMessageKind::Error);
    return std::nullopt;
  }
  if (target.ToFile) {
    const std::string fileName = folder + "/" + target.FileName;
    try {
      WriteFileAtomically(fileName, NormalizeLineBreaks(text));
    } catch (const EStreamError& e) {
      services.ShowMessage(std::string("Can't save your file!") + MessageBreak + e.Message(), TMessageKind::Error);
      return std::nullopt;
    }
    services.ShowMessage("You have successful saved your file as:" + std::string(MessageBreak) + fileName,
                         TMessageKind::Information);
  }
  // The text comes back even after a file save, so both branches of FinishPage can use it.
  return text;
}

void FinishPage(const TOutputTarget& target, const TOutputServices& services)
{
  if (target.ToFile) {
    // A blank or all-space name stops everything before the folder is made or the page rendered.
    if (Trim(target.FileName).empty()) {
      services.ShowMessage("Please provide a valid output filename.", TMessageKind::Information);
      return;
    }
    PublishPage(target, services);
    return;
  }
  const std::optional<std::string> text = PublishPage(target, services);
  if (!text)
    return;
  if (!services.SetClipboard(*text)) {
    services.ShowMessage("Can't place your code on the clipboard!", TMessageKind::Error);
    return;
  }
  services.ShowMessage("You have successful copy your code to clipboard!", TMessageKind::Information);
}
