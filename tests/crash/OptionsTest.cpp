/*
 * Tests the option record of a module: its defaults, copying, the scrambled string format and
 * stream layout, reading of older block versions, where the log file goes, change notification,
 * and the option block appended after a program's bytes. TOldStream and OldBlock lay out bytes the
 * way versions 420 to 440 did, so ReadFromStream can be checked against those layouts. Several
 * tests write a record to a TMemoryStream, rewind it with SetPosition(0) and read it back. They
 * then check that reading stopped exactly at the stream's size.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/Exception.h"
#include "base/Stream.h"
#include "crash/OptionBlock.h"
#include "crash/ZidudaOptions.h"
#include "support/TempFolder.h"

namespace {

// Writes a stream in the layout of an older block version, field by field,
// the way such a block was laid out.
class TOldStream {
public:
  void Byte(uint8_t v) { FStream.WriteByte(v); }
  // The cast keeps the bit pattern, so the -1 written for LogFields reads back as 0xFFFFFFFF, all
  // fields on.
  void Int(int32_t v) { FStream.WriteDWord(static_cast<uint32_t>(v)); }
  void Word(uint16_t v) { FStream.WriteWord(v); }
  // Texts go through the same writer as the current format, so an old block differs only in which
  // fields it has and in their order.
  void Text(const std::string& v) { WriteOptionString(FStream, v); }
  // Rewinds before handing out the stream so a reader starts at its first byte.
  TMemoryStream& Stream()
  {
    FStream.SetPosition(0);
    return FStream;
  }

private:
  TMemoryStream FStream;
};

// A version 420 or 440 block: no SendWholeLog/AttachScreenshot/
// ShowSendDialog, no SmtpFrom/SmtpPort, one extra byte after LogFields and
// only the texts those versions had.
TOldStream OldBlock(uint16_t version, int32_t freezeTimeout, bool storedShowDialog, uint8_t sendMode,
                    const std::string& smtpHost)
{
  TOldStream s;
  s.Byte(1);                      // EditorFlag
  s.Byte(1);                      // FilterActive
  s.Byte(0);                      // LogFlags
  s.Byte(storedShowDialog);       // ShowDialog (inverted below 450)
  s.Byte(0);                      // LogInMessageBody
  s.Byte(1);                      // SaveLogFile
  s.Byte(2);                      // DetailsTab
  s.Byte(0);                      // CustomStyle
  s.Byte(0);                      // FreezeActivate
  s.Int(freezeTimeout);
  s.Text("Frozen!");
  s.Text(smtpHost);
  // From 421 on, a block also carries the SMTP user, the password and TerminateOperation. The 420
  // block used below has none of them.
  if (version >= 421) {
    s.Text("user");
    s.Text("secret");
    s.Byte(0);                    // TerminateOperation
  }
  s.Byte(1);                      // ShowTerminateButton
  s.Int(10);                      // ErrorsToKeep
  s.Int(3);                       // ErrorsBeforeTerminate
  s.Text("a@b.c");
  s.Text("Subject");
  s.Byte(sendMode);
  s.Int(-1);                      // LogFields
  s.Byte(0xEE);                   // the extra byte of old blocks
  s.Text("");                     // LogPath
  s.Int(0);                       // no filters
  s.Text("mail text");
  // Writes a text only for the indices those versions had. Index 14 came with 421, and the tests
  // detect this through GetText(14).
  for (int i = 0; i < TextCount; ++i) {
    const bool present = !((i >= 8 && i <= 11) || (i >= 16 && i <= 18) || i == 23 || i == 37 || i == 45 ||
                           i == 47 || i == 48 || i >= 53) &&
                         !(i == 14 && version < 421);
    if (present)
      s.Text("old text " + std::to_string(i));
  }
  return s;
}

}  // namespace

TEST(ZidudaOptions, DefaultsAreThoseOfAFreshRecord)
{
  TZidudaModuleOptions options(true, "/opt/app/prog");
  EXPECT_EQ(options.SmtpPort(), 25);
  EXPECT_EQ(options.TerminateOperation(), 1);
  EXPECT_EQ(options.FreezeTimeout(), 60);
  EXPECT_EQ(options.FreezeMessage(), "The application seems to be frozen.");
  EXPECT_EQ(options.LogFields(), 0xFFFFFFFFu);
  EXPECT_EQ(options.ErrorsToKeep(), 32);
  EXPECT_EQ(options.ErrorsBeforeTerminate(), 3);
  EXPECT_TRUE(options.Active());
  EXPECT_TRUE(options.ShowDialog());
  EXPECT_FALSE(options.FreezeActivate());
  EXPECT_EQ(options.GetText(0), "Information.");
  EXPECT_EQ(options.GetText(14), "&Restart");
  EXPECT_EQ(options.GetText(70), "Memory Dump");
  // ErrorsToKeep is kept at 1 or more, so setting 0 reads back as 1.
  options.SetErrorsToKeep(0);
  EXPECT_EQ(options.ErrorsToKeep(), 1);
}

TEST(ZidudaOptions, AssignCopiesEverythingAndRefusesNothing)
{
  TZidudaModuleOptions source(true, "/a"), target(false, "/b");
  source.SetLogPath("/logs");
  source.SetFilterClasses({"EAbort", "EConvertError"});
  source.SetText(5, "Allgemein");
  source.SetActive(false);
  target.Assign(&source);
  EXPECT_EQ(target.LogPath(), "/logs");
  EXPECT_EQ(target.FilterClasses().size(), 2u);
  EXPECT_EQ(target.GetText(5), "Allgemein");
  EXPECT_FALSE(target.Active());
  // Assigning a record to itself must leave its values in place.
  target.Assign(&target);
  EXPECT_EQ(target.LogPath(), "/logs");
  try {
    // A null source raises EConvertError with this exact message instead of being ignored.
    target.Assign(nullptr);
    FAIL();
  } catch (const EConvertError& error) {
    EXPECT_EQ(error.Message(), "Impossible to assign nil as TZidudaModuleOptions.");
  }
}

TEST(ZidudaOptions, StreamRoundTripIsByteForByte)
{
  TZidudaModuleOptions options(false, "/x");
  options.SetSmtpHost("mail.example");
  options.SetSmtpPort(587);
  options.SetFreezeActivate(true);
  options.SetFreezeTimeout(15);
  options.SetLogFlags(3);
  options.SetDetailsTab(2);
  options.SetSendMode(2);
  options.SetLogFields(0x12345);
  options.SetFilterClasses({"EOne", "ETwo"});
  options.SetFilterMessages({"first"});
  options.SetText(69, "Stapel");
  TMemoryStream first;
  options.WriteToStream(first);

  TZidudaModuleOptions read(false, "/y");
  first.SetPosition(0);
  read.ReadFromStream(first);
  // The reader must consume exactly what the writer produced, no more and no less.
  EXPECT_EQ(first.Position(), first.Size());
  TMemoryStream second;
  read.WriteToStream(second);
  // Writing the read record again gives identical bytes, which shows every written field is also
  // read.
  EXPECT_EQ(first.Data(), second.Data());
  EXPECT_EQ(read.SmtpPort(), 587);
  // One message was set for two classes. Messages are saved one per class, so an empty second one
  // comes back.
  EXPECT_EQ(read.FilterMessages(), (std::vector<std::string>{"first", ""}));
  EXPECT_EQ(read.GetText(69), "Stapel");
}

TEST(ZidudaOptions, StringsLoseOnlyASingleTrailingLineBreak)
{
  struct Case {
    std::string Given, Stored;
  } cases[] = {
      {"abc\r\n", "abc"},
      {"a\r\nb\r\n", "a\r\nb\r\n"},
      {"\r\n", ""},
      {"x", "x"},
      {"", ""},
  };
  // As the cases show, a trailing CR LF is dropped only when it is the text's one line break.
  // "a\r\nb\r\n" keeps both breaks.
  for (const Case& c : cases) {
    TMemoryStream stream;
    WriteOptionString(stream, c.Given);
    // A 4-byte length comes first, then the stored text, so "abc\r\n" takes 4 + 3 = 7 bytes.
    EXPECT_EQ(stream.Size(), static_cast<int64_t>(4 + c.Stored.size())) << c.Given;
    // Scrambled on disk, plain after reading.
    if (!c.Stored.empty()) {
      // Only non-empty texts are checked, since an empty text has no bytes after the length.
      EXPECT_NE(stream.DataString().substr(4), c.Stored);
    }
    stream.SetPosition(0);
    EXPECT_EQ(ReadOptionString(stream), c.Stored);
  }
}

TEST(ZidudaOptions, AFilterWithMoreClassesThanMessagesSavesEmptyMessages)
{
  TZidudaModuleOptions options(false, "");
  options.SetFilterClasses({"EA", "EB", "EC"});
  options.SetFilterMessages({"only one"});
  TMemoryStream stream;
  options.WriteToStream(stream);
  stream.SetPosition(0);
  TZidudaModuleOptions read(false, "");
  read.ReadFromStream(stream);
  EXPECT_EQ(read.FilterClasses(), (std::vector<std::string>{"EA", "EB", "EC"}));
  // Three classes with one message give two empty messages after a round trip.
  EXPECT_EQ(read.FilterMessages(), (std::vector<std::string>{"only one", "", ""}));
}

TEST(ZidudaOptions, OlderBlocksKeepDefaultsOfTheFieldsTheyLack)
{
  TZidudaModuleOptions options(false, "");
  TOldStream old = OldBlock(440, 30, false, 1, "smtp.host");
  TMemoryStream& stream = old.Stream();
  // The version argument tells the reader which of the older layouts the bytes follow.
  options.ReadFromStream(stream, 440);
  EXPECT_EQ(stream.Position(), stream.Size());
  // A field the old block lacks keeps whatever a freshly constructed record holds, so the
  // comparison is against a new instance rather than a literal.
  EXPECT_EQ(options.SmtpFrom(), TZidudaModuleOptions(false, "").SmtpFrom());
  EXPECT_EQ(options.SmtpPort(), 25);
  EXPECT_TRUE(options.ShowDialog());  // stored false, inverted
  EXPECT_EQ(options.SendMode(), 2);   // a host is stored
  EXPECT_EQ(options.FreezeTimeout(), 30);
  EXPECT_EQ(options.GetText(53), "SMTP.");
  EXPECT_EQ(options.GetText(70), "Memory Dump");
  EXPECT_EQ(options.GetText(14), "old text 14");
  EXPECT_EQ(options.MailMessage(), "mail text");

  TZidudaModuleOptions noHost(false, "");
  // No host is stored this time and the stored send mode is 5.
  TOldStream withoutHost = OldBlock(440, 30, true, 5, "");
  noHost.ReadFromStream(withoutHost.Stream(), 440);
  EXPECT_FALSE(noHost.ShowDialog());
  // Without a host, send mode 1 results instead of the stored 5. The stored true ShowDialog reads
  // back false because of the inversion.
  EXPECT_EQ(noHost.SendMode(), 1);
}

TEST(ZidudaOptions, FreezeTimeoutOfVersion420IsInMilliseconds)
{
  TZidudaModuleOptions options(false, "");
  TOldStream old = OldBlock(420, 5000, true, 0, "");
  options.ReadFromStream(old.Stream(), 420);
  // A 420 block's 5000 becomes 5, so that version's value is divided by 1000. The 440 block's 30
  // stayed 30.
  EXPECT_EQ(options.FreezeTimeout(), 5);
  EXPECT_EQ(options.GetText(14), "&Restart");  // came with 421
  EXPECT_EQ(options.SmtpUserID(), "");
}

TEST(ZidudaOptions, ATruncatedOrLyingStreamRaisesInsteadOfReadingOn)
{
  TZidudaModuleOptions options(false, "");
  TMemoryStream stream;
  options.WriteToStream(stream);
  std::string bytes = stream.DataString();
  // Cutting at byte 5, at byte 40 and one byte before the end must each raise EReadError rather
  // than read past the data.
  for (const size_t cut : {size_t{5}, size_t{40}, bytes.size() - 1}) {
    TMemoryStream truncated(bytes.substr(0, cut));
    TZidudaModuleOptions read(false, "");
    EXPECT_THROW(read.ReadFromStream(truncated), EReadError) << cut;
  }
  // A string count far beyond the end.
  bytes[16] = '\x7F';
  TMemoryStream lying(bytes);
  TZidudaModuleOptions read(false, "");
  EXPECT_THROW(read.ReadFromStream(lying), EReadError);
}

TEST(ZidudaOptions, LogFileNameFollowsLogPath)
{
  struct Case {
    std::string Module, LogPath, Expected;
  } cases[] = {
      {"/opt/App/Prog", "/var/Logs", "/var/Logs/Prog.zzl"},
      {"/opt/App/Prog", "/var/Logs/", "/var/Logs/Prog.zzl"},
      {"/opt/App/Prog.bin", "/var/x.ZZL", "/var/x.ZZL"},
      {"/opt/App/Prog", "", "/opt/App/Prog.zzl"},
  };
  // A folder, with or without a trailing slash, gets the module's base name plus .zzl. A path
  // ending in .zzl, in any letter case, is used as the file itself. An empty path puts the log
  // beside the module.
  for (const Case& c : cases) {
    TZidudaModuleOptions options(true, c.Module);
    options.SetLogPath(c.LogPath);
    EXPECT_EQ(options.LogFileName(), c.Expected) << c.LogPath;
  }
}

TEST(ZidudaOptions, TheLogOfASharedInstallationGoesToTheUsersStateFolder)
{
  TTempFolder folder;
  // This marker file beside the module makes it a shared installation.
  folder.Write("usr/lib/prog/shared-install", "");
  const char* old = std::getenv("XDG_STATE_HOME");
  // The old value, and whether there was one, is kept so the environment can be restored or unset
  // at the end.
  const std::string saved = old != nullptr ? old : "";
  ::setenv("XDG_STATE_HOME", folder.File("state").c_str(), 1);
  TZidudaModuleOptions options(true, folder.File("usr/lib/prog/prog"));
  // Without a log path, the log goes to a fixed subfolder of XDG_STATE_HOME, named after the
  // module's base name.
  EXPECT_EQ(options.LogFileName(), folder.File("state/corvella/prog.zzl"));
  // A configured path still wins.
  options.SetLogPath(folder.File("logs"));
  EXPECT_EQ(options.LogFileName(), folder.File("logs/prog.zzl"));
  if (old != nullptr)
    ::setenv("XDG_STATE_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_STATE_HOME");
}

TEST(ZidudaOptions, OnlyTheReporterModulesRecordNotifiesAndOncePerUpdate)
{
  class TCounting : public TZidudaModuleOptions {
  public:
    using TZidudaModuleOptions::TZidudaModuleOptions;
    void Changed() override { ++Count; }
    int Count = 0;
  };
  // Notification depends on this process-wide file name. Only a record constructed with true and
  // that exact name calls Changed, so "other" (a different name) and "copy" (constructed with
  // false) stay at 0.
  TZidudaModuleOptions::SetReporterModuleFileName("/bin/me");
  TCounting mine(true, "/bin/me"), other(true, "/bin/other"), copy(false, "/bin/me");
  // SetDefaults counts as a single change.
  mine.SetDefaults();
  EXPECT_EQ(mine.Count, 1);
  mine.SetLogPath("/tmp");
  EXPECT_EQ(mine.Count, 2);
  mine.BeginUpdate();
  mine.SetLogPath("/a");
  mine.SetShowDialog(false);
  // Two changes between BeginUpdate and EndUpdate yield one Changed call, raising the count from 2
  // to 3.
  mine.EndUpdate();
  EXPECT_EQ(mine.Count, 3);
  other.SetLogPath("/tmp");
  copy.SetLogPath("/tmp");
  EXPECT_EQ(other.Count + copy.Count, 0);
  // Reset so later tests start without a reporter module name.
  TZidudaModuleOptions::SetReporterModuleFileName("");
}

TEST(OptionBlock, TailRoundTripAndReplacement)
{
  TZidudaModuleOptions options(false, "/p");
  options.SetLogPath("/logs");
  options.SetErrorsToKeep(7);
  const std::string program = "\x7F" "ELF program bytes";
  // The tail holds the serialized options and the debug data and is meant to follow a program's
  // bytes.
  const std::string tail = BuildOptionBlockTail(options, "DEBUG");
  const std::string file = program + tail;
  // The tail's size is found from the end of the file. A file without a tail gives 0.
  EXPECT_EQ(OptionBlockTailSize(file), tail.size());
  EXPECT_EQ(OptionBlockTailSize(program), 0u);

  TZidudaModuleOptions read(true, "/p");
  TOptionBlock block;
  ASSERT_TRUE(ReadOptionBlockFromTail(file, read, block));
  EXPECT_EQ(block.BlockVersion, 460);
  EXPECT_EQ(block.DebugData, "DEBUG");
  EXPECT_EQ(read.LogPath(), "/logs");
  EXPECT_EQ(read.ErrorsToKeep(), 7);
}

TEST(OptionBlock, ADamagedBlockLeavesTheRecordAtItsValues)
{
  TZidudaModuleOptions options(false, "/p");
  options.SetLogPath("/logs");
  // Judging by the case names, the block length sits 8 bytes before the tail's end, the debug data
  // count 17 bytes before it, and the last byte belongs to the magic.
  std::string tail = BuildOptionBlockTail(options, "DEBUG");
  struct Case {
    const char* What;
    std::string Bytes;
  } cases[] = {
      {"length beyond the file", std::string(tail).replace(tail.size() - 8, 4, "\xFF\xFF\xFF\x00", 4)},
      {"debug data count beyond the block", std::string(tail).replace(tail.size() - 17, 4, "\xFF\xFF\x00\x00", 4)},
      {"no magic", tail.substr(0, tail.size() - 1) + "x"},
  };
  for (const Case& c : cases) {
    TZidudaModuleOptions read(true, "/p");
    TOptionBlock block;
    EXPECT_FALSE(ReadOptionBlockFromTail(c.Bytes, read, block)) << c.What;
    // Every damaged block must leave LogPath at the reading record's empty value, so nothing is
    // applied before the whole block checks out.
    EXPECT_EQ(read.LogPath(), "") << c.What;
  }
}
