/*
 * Tests FinishPage, which turns an output target (folder, file name, and whether to write a file
 * or use the clipboard) and a set of services into a saved page or a clipboard copy. TRecorder
 * supplies those services as lambdas bound to itself: one renders the page, one shows a message
 * box, and one places text on the clipboard. Each test can make rendering throw or the clipboard
 * fail, then check the recorded boxes, clipboard texts and event order. File mode is expected to
 * write into an Output subfolder with CRLF line breaks, and each failing case expects a single
 * error box.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/Output.h"
#include "base/Exception.h"
#include "base/FileUtils.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

namespace {

// Records the boxes shown and the clipboard, in the order they happened;
// renders a fixed text, or raises the given error.
struct TRecorder {
  // A lone "\n" lets file-mode tests see it become "\r\n" while clipboard tests see it unchanged.
  std::string Page = "<p>a\nb</p>";
  std::string RenderError;  // when set, rendering raises EFOpenError with it
  bool ClipboardWorks = true;
  std::vector<std::pair<std::string, TMessageKind>> Messages;
  std::vector<std::string> Clipboard;
  // Only box and clipboard calls are logged, not renders, so a test can check that the copy came
  // before the success box.
  std::vector<std::string> Events;

  TOutputServices Services()
  {
    // The lambdas capture this, so the recorder must outlive the returned services; Finish builds
    // a fresh set on each call.
    return {[this] {
              if (!RenderError.empty())
                throw EFOpenError(RenderError);
              return Page;
            },
            [this](const std::string& text, TMessageKind kind) {
              Messages.emplace_back(text, kind);
              Events.push_back("box");
            },
            [this](const std::string& text) {
              // A failing clipboard records nothing, so a test can tell that no text was placed.
              if (!ClipboardWorks)
                return false;
              Clipboard.push_back(text);
              Events.push_back("clipboard");
              return true;
            }};
  }
  void Finish(const TOutputTarget& target) { FinishPage(target, Services()); }
};

// Counts files and folders alike, without descending into subfolders.
int EntriesIn(const std::string& folder)
{
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
    ++entries;
  return entries;
}

TEST(Output, FileModeWritesCrLfLinesAndReportsThePath)
{
  TTempFolder folder;
  TRecorder r;
  // The leading space is kept in the saved name rather than trimmed, as the expected path shows.
  r.Finish({folder.Path(), " page.htm", true});
  // Path() evidently ends with a separator, since "Output/" is appended directly.
  const std::string file = folder.Path() + "Output/ page.htm";
  EXPECT_EQ(TTempFolder::Read(file), "<p>a\r\nb</p>\r\n");
  ASSERT_EQ(r.Messages.size(), 1u);
  EXPECT_EQ(r.Messages[0].first, "You have successful saved your file as:\n\r" + file);
  EXPECT_EQ(r.Messages[0].second, TMessageKind::Information);
}

TEST(Output, AnExistingFileIsReplaced)
{
  TTempFolder folder;
  folder.Write("Output/squeeze.htm", "old old old old old");
  TRecorder r;
  r.Finish({folder.Path(), "squeeze.htm", true});
  EXPECT_EQ(TTempFolder::Read(folder.Path() + "Output/squeeze.htm"), "<p>a\r\nb</p>\r\n");
}

TEST(Output, ABlankFileNameStopsBeforeAnythingIsCreated)
{
  TTempFolder folder;
  TRecorder r;
  // A name of blanks only counts as missing, and the check comes before the Output folder is made.
  r.Finish({folder.Path(), "   ", true});
  EXPECT_FALSE(DirectoryExists(folder.Path() + "Output"));
  ASSERT_EQ(r.Messages.size(), 1u);
  EXPECT_EQ(r.Messages[0].first, "Please provide a valid output filename.");
}

TEST(Output, AFileNamedOutputBlocksBothModes)
{
  for (bool toFile : {true, false}) {
    TTempFolder folder;
    // A plain file named Output takes the folder's place, so the folder cannot be made; the
    // clipboard mode fails the same way and copies nothing.
    folder.Write("Output", "in the way");
    TRecorder r;
    r.Finish({folder.Path(), "page.htm", toFile});
    ASSERT_EQ(r.Messages.size(), 1u);
    EXPECT_EQ(r.Messages[0].first, "Can't create the output folder! Check the output path you provided.");
    EXPECT_EQ(r.Messages[0].second, TMessageKind::Error);
    EXPECT_TRUE(r.Clipboard.empty());
  }
}

TEST(Output, AFileThatCannotBeWrittenIsNamedWithTheReasonAndNothingIsReportedDone)
{
  TTempFolder folder;
  TRecorder r;
  // The Output folder can be made but nodir inside it is not, so opening the file fails and the
  // system's reason is appended to the message.
  r.Finish({folder.Path(), "nodir/x.htm", true});
  ASSERT_EQ(r.Messages.size(), 1u);
  EXPECT_EQ(r.Messages[0].first, "Can't save your file!\n\rCannot create file \"" + folder.Path() +
                                     "Output/nodir/x.htm\". No such file or directory");
  EXPECT_EQ(r.Messages[0].second, TMessageKind::Error);
}

TEST(Output, RunningOutOfRoomKeepsTheOldPageAndLeavesNoPartialFile)
{
  TTempFolder folder;
  const std::string old = folder.Write("Output/squeeze.htm", "the page written before");
  TRecorder r;
  // A 64 KiB page against the 8192-byte limit below, so every save in the block fails.
  r.Page = std::string(64 * 1024, 'x');
  {
    TFileSizeLimit limit(8192);
    r.Finish({folder.Path(), "squeeze.htm", true});
    // The name holds a non-ASCII letter, which the error message is expected to carry unchanged.
    r.Finish({folder.Path(), "Ärger.htm", true});
  }
  EXPECT_EQ(TTempFolder::Read(old), "the page written before");
  // Only the old squeeze.htm remains.
  EXPECT_EQ(EntriesIn(folder.Path() + "Output"), 1);  // no new file, no temporary one
  ASSERT_EQ(r.Messages.size(), 2u);
  for (const auto& [text, kind] : r.Messages)
    EXPECT_EQ(kind, TMessageKind::Error);
  EXPECT_EQ(r.Messages[0].first,
            "Can't save your file!\n\rCannot create file \"" + old + "\". File too large");
  EXPECT_EQ(r.Messages[1].first, "Can't save your file!\n\rCannot create file \"" + folder.Path() +
                                     "Output/Ärger.htm\". File too large");
}

TEST(Output, APageThatCannotBeMadeNamesItsTemplateInBothModes)
{
  for (bool toFile : {true, false}) {
    TTempFolder folder;
    TRecorder r;
    // Imitates a missing template file; the box is expected to show this text after a fixed
    // prefix.
    r.RenderError = "Cannot open file \"/p/Templates/Offer.tem\". No such file or directory";
    r.Finish({folder.Path(), "page.htm", toFile});
    ASSERT_EQ(r.Messages.size(), 1u);
    EXPECT_EQ(r.Messages[0].first, "Can't make the page from its template!\n\r" + r.RenderError);
    EXPECT_EQ(r.Messages[0].second, TMessageKind::Error);
    EXPECT_TRUE(r.Clipboard.empty());
    EXPECT_FALSE(FileExists(folder.Path() + "Output/page.htm"));
  }
}

TEST(Output, ClipboardSuccessIsReportedOnlyOnceTheTextIsThere)
{
  TTempFolder folder;
  TRecorder r;
  // An empty name is accepted in clipboard mode, unlike the blank name in file mode.
  r.Finish({folder.Path(), "", false});
  EXPECT_EQ(r.Events, (std::vector<std::string>{"clipboard", "box"}));
  EXPECT_EQ(r.Messages.back().first, "You have successful copy your code to clipboard!");

  TRecorder failing;
  failing.ClipboardWorks = false;
  failing.Finish({folder.Path(), "", false});
  ASSERT_EQ(failing.Messages.size(), 1u);
  EXPECT_EQ(failing.Messages[0].first, "Can't place your code on the clipboard!");
  EXPECT_EQ(failing.Messages[0].second, TMessageKind::Error);
}

TEST(Output, ClipboardGetsTheRenderedTextUnchanged)
{
  TTempFolder folder;
  TRecorder r;
  r.Finish({folder.Path(), "", false});
  EXPECT_EQ(r.Clipboard, std::vector<std::string>{"<p>a\nb</p>"});
}

}  // namespace
