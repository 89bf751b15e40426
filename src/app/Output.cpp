#include "app/Output.h"

#include "base/FileUtils.h"
#include "base/StrUtils.h"

std::string OutputFolder(const std::string& programFolder)
{
  return IncludeTrailingPathDelimiter(programFolder) + "Output";
}

std::optional<std::string> PublishPage(const TOutputTarget& target, const TOutputServices& services)
{
  const std::string folder = OutputFolder(target.ProgramFolder);
  ForceDirectories(folder);
  if (!DirectoryExists(folder)) {
    services.ShowMessage("Can't create the output folder! Check the output path you provided.",
                         TMessageKind::Error);
    return std::nullopt;
  }
  std::string text = services.RenderPage();
  if (target.ToFile) {
    if (!text.empty()) {
      const std::string fileName = folder + "/" + target.FileName;
      WriteFileBytes(fileName, NormalizeLineBreaks(text));
      services.ShowMessage("You have successful saved your file as:\n\r" + fileName,
                           TMessageKind::Information);
    }
  } else {
    services.ShowMessage("You have successful copy your code to clipboard!", TMessageKind::Information);
  }
  return text;
}

void FinishPage(const TOutputTarget& target, const TOutputServices& services,
                const std::function<void(const std::string&)>& setClipboard)
{
  if (target.ToFile) {
    if (Trim(target.FileName).empty()) {
      services.ShowMessage("Please provide a valid output filename.", TMessageKind::Information);
      return;
    }
    PublishPage(target, services);
    return;
  }
  if (std::optional<std::string> text = PublishPage(target, services))
    setClipboard(*text);
}
