#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/Output.h"
#include "base/Exception.h"
#include "base/FileUtils.h"
#include "support/TempFolder.h"

namespace {

// Records the boxes shown and the clipboard, renders a fixed text.
struct TRecorder {
  std::string Page = "<p>a\nb</p>";
  std::vector<std::pair<std::string, TMessageKind>> Messages;
  std::vector<std::string> Clipboard;

  TOutputServices Services()
  {
    return {[this] { return Page; },
            [this](const std::string& text, TMessageKind kind) { Messages.emplace_back(text, kind); }};
  }
  void Finish(const TOutputTarget& target)
  {
    FinishPage(target, Services(), [this](const std::string& t) { Clipboard.push_back(t); });
  }
};

TEST(Output, FileModeWritesCrLfLinesAndReportsThePath)
{
  TTempFolder folder;
  TRecorder r;
  r.Finish({folder.Path(), " page.htm", true});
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
  r.Finish({folder.Path(), "   ", true});
  EXPECT_FALSE(DirectoryExists(folder.Path() + "Output"));
  ASSERT_EQ(r.Messages.size(), 1u);
  EXPECT_EQ(r.Messages[0].first, "Please provide a valid output filename.");
}

TEST(Output, AFileNamedOutputBlocksBothModes)
{
  for (bool toFile : {true, false}) {
    TTempFolder folder;
    folder.Write("Output", "in the way");
    TRecorder r;
    r.Finish({folder.Path(), "page.htm", toFile});
    ASSERT_EQ(r.Messages.size(), 1u);
    EXPECT_EQ(r.Messages[0].first, "Can't create the output folder! Check the output path you provided.");
    EXPECT_EQ(r.Messages[0].second, TMessageKind::Error);
    EXPECT_TRUE(r.Clipboard.empty());
  }
}

TEST(Output, ASubFolderThatDoesNotExistRaisesTheCreateError)
{
  TTempFolder folder;
  TRecorder r;
  EXPECT_THROW(r.Finish({folder.Path(), "sub/page.htm", true}), EFCreateError);
  EXPECT_TRUE(r.Messages.empty());
}

TEST(Output, MissingTemplateWritesNothingInFileModeAndEmptiesTheClipboard)
{
  TTempFolder folder;
  TRecorder r;
  r.Page = "";
  r.Finish({folder.Path(), "page.htm", true});
  EXPECT_TRUE(r.Messages.empty());
  EXPECT_FALSE(FileExists(folder.Path() + "Output/page.htm"));

  r.Finish({folder.Path(), "page.htm", false});
  ASSERT_EQ(r.Messages.size(), 1u);
  EXPECT_EQ(r.Messages[0].first, "You have successful copy your code to clipboard!");
  EXPECT_EQ(r.Clipboard, std::vector<std::string>{""});
}

TEST(Output, ClipboardGetsTheRenderedTextUnchanged)
{
  TTempFolder folder;
  TRecorder r;
  r.Finish({folder.Path(), "", false});
  EXPECT_EQ(r.Clipboard, std::vector<std::string>{"<p>a\nb</p>"});
}

}  // namespace
