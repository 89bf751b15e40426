/*
 * Tests BuildReportTexts on one fixed fake error: the mail date format, the numbered general
 * sections and their LogFields switches, keeping line breaks and passwords out of single lines,
 * the call stack and module tables, and the register and memory dump text. TFakeReport fills a
 * snapshot, options and report input that each test may change before calling Build. The fixture
 * sets TZ to UTC for every test and restores the old value afterwards, because the report's dates
 * are local times.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "crash/ReportText.h"
#include "crash/ZidudaOptions.h"

namespace {

// A fixed error in a fake process: two stack entries, two modules.
struct TFakeReport {
  TCrashSnapshot Snapshot;
  TZidudaModuleOptions Options{false, "/opt/corvella/corvella"};
  TReportInput Input;

  TFakeReport()
  {
    Snapshot.ClassNames = {"EConvertError", "Exception"};
    Snapshot.IsObject = Snapshot.IsException = true;
    Snapshot.Message = "Bad\tvalue";
    Snapshot.Address = 0x401234;
    // 1700000000 in UTC is Tue, 14 Nov 2023 22:13:20, and the start time 60 seconds earlier gives
    // 22:12:20.
    Snapshot.ErrorDate = 1700000000;
    Input.Snapshot = &Snapshot;
    Input.Options = &Options;
    Input.ErrorModuleFileName = "/opt/corvella/corvella";
    Input.Application = {1700000000 - 60, "corvella", "1.2.3.4", {"a b", "-x"}};
    Input.System.ComputerName = "host";
    // 2048 MiB in bytes, reported as "2048 Mb".
    Input.System.TotalMemory = 2048ull * 1048576;
    // The middle entry has no unit, class or procedure, so the call stack table leaves it out.
    Input.CallStack = {
        {4, 0x401234, "/opt/corvella/corvella", "Forms.cpp", "TApplication", "HandleException", 612},
        {1, 0x401300, "/opt/corvella/corvella", "", "", "", 0},
        {2, 0x7f0000001000, "/lib/libc.so.6", "", "", "abort", 0},
    };
    Input.Modules = {{0x400000, "/opt/corvella/corvella", "", "", 1234, 1},
                     {0x7f0000000000, "/lib/libc.so.6", "", "", 99, 3}};
  }
  TReportTexts Build() { return BuildReportTexts(Input); }
};

}  // namespace

class ReportText : public ::testing::Test {
protected:
  void SetUp() override
  {
    const char* zone = std::getenv("TZ");
    FZone = zone ? zone : "";
    // Whether TZ was set is kept apart from its value, so an unset TZ is unset again rather than
    // set empty.
    FHadZone = zone != nullptr;
    setenv("TZ", "UTC", 1);
    // tzset makes the C library pick up the new TZ value.
    tzset();
  }
  void TearDown() override
  {
    if (FHadZone)
      setenv("TZ", FZone.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  std::string FZone;
  bool FHadZone = false;
};

TEST_F(ReportText, MailDateNamesDayMonthAndZone)
{
  EXPECT_EQ(MailDate(1700000000), "Tue, 14 Nov 2023 22:13:20 +0000");
  // EST5 is five hours behind UTC with no daylight rule, which gives 17:13:20 -0500.
  setenv("TZ", "EST5", 1);
  tzset();
  EXPECT_EQ(MailDate(1700000000), "Tue, 14 Nov 2023 17:13:20 -0500");
  // CET-1 is one hour ahead of UTC. The day of the month is not zero-padded, as "1 Jan" shows.
  setenv("TZ", "CET-1", 1);
  tzset();
  EXPECT_EQ(MailDate(0), "Thu, 1 Jan 1970 01:00:00 +0100");
}

TEST_F(ReportText, GeneralSectionsAreNumberedAlignedAndDashed)
{
  TFakeReport fake;
  const TReportTexts texts = fake.Build();
  const std::string& general = texts.GeneralText;
  // The 13-character title plus two CR LF pairs make 17 bytes.
  EXPECT_EQ(general.substr(0, 17), "ZezevoZiv 4.6\r\n\r\n");
  // Labels are padded to the section's longest one, the 16-character Name/Description, and each
  // section title is followed by 55 dashes.
  EXPECT_NE(general.find("Application:\r\n" + std::string(55, '-') + "\r\n"
                         "  1.1 Start Date      : Tue, 14 Nov 2023 22:12:20 +0000\r\n"
                         "  1.2 Name/Description: corvella\r\n"
                         "  1.3 Version Number  : 1.2.3.4\r\n"
                         "  1.4 Parameters      : \"a b\" \"-x\"\r\n\r\n"),
            std::string::npos)
      << general;
  EXPECT_NE(general.find("  2.2 Address: 0000000000401234\r\n"), std::string::npos);
  EXPECT_NE(general.find("  2.5 Message: Bad value.\r\n"), std::string::npos);
  EXPECT_NE(general.find("  4.3 Total Memory: 2048 Mb\r\n"), std::string::npos);
  EXPECT_EQ(texts.KeyType, "EConvertError");
  EXPECT_EQ(texts.KeyModule, "corvella");
  EXPECT_EQ(texts.DialogMessage, "Bad value");
}

TEST_F(ReportText, ClearedLogFieldsKeepTheNumbersOfTheOtherLines)
{
  TFakeReport fake;
  // Clears bit 1, the 1.2 line, and bits 9 to 12, which are expected to cover every line of Active
  // Controls.
  uint32_t fields = 0xFFFFFFFFu & ~(1u << 1);
  for (int bit = 9; bit <= 12; ++bit)
    fields &= ~(1u << bit);
  fake.Options.SetLogFields(fields);
  const std::string general = fake.Build().GeneralText;
  EXPECT_EQ(general.find("1.2 "), std::string::npos);
  // The numbers follow each line's fixed position, so 1.3 and 1.4 keep their numbers after 1.2
  // goes.
  EXPECT_NE(general.find("  1.3 Version Number"), std::string::npos);
  EXPECT_NE(general.find("  1.4 Parameters"), std::string::npos);
  // The Active Controls section goes entirely; Computer follows after one empty line.
  EXPECT_EQ(general.find("Active Controls"), std::string::npos);
  EXPECT_NE(general.find(".\r\n\r\nComputer:\r\n"), std::string::npos) << general;
}

// Whatever a field holds, the report keeps one line per item: an argument
// or a window text with line breaks, an empty line inside a value, a
// customised label with a break.
TEST_F(ReportText, LineBreaksInAnyFieldKeepOneLinePerItem)
{
  // As the cases show, each CR and each LF becomes one space: CR LF gives two spaces, an empty
  // line four, and a lone LF one.
  struct Case {
    const char* What;
    void (*Change)(TFakeReport&);
    const char* Line;
  } cases[] = {
      {"argument", [](TFakeReport& f) { f.Input.Application.Parameters = {"first line\r\nsecond line"}; },
       "1.4 Parameters      : \"first line  second line\"\r\n"},
      {"argument with an empty line",
       [](TFakeReport& f) { f.Input.Application.Parameters = {"Zoë\r\n\r\n: Ärger"}; },
       "1.4 Parameters      : \"Zoë    : Ärger\"\r\n"},
      {"lone line feed in the name", [](TFakeReport& f) { f.Input.Application.Name = "Cor\nvella"; },
       "1.2 Name/Description: Cor vella\r\n"},
      {"window text", [](TFakeReport& f) { f.Snapshot.FocusText = "Café\r\nNaïve"; },
       "3.4 Control Text : Café  Naïve\r\n"},
      {"label", [](TFakeReport& f) { f.Options.SetText(37, "Be\r\nnutzer"); }, "4.2 Be  nutzer  : \r\n"},
  };
  for (const Case& c : cases) {
    TFakeReport fake;
    fake.Snapshot.FocusClass = "TEdit";
    c.Change(fake);
    const TReportTexts texts = fake.Build();
    EXPECT_NE(texts.GeneralText.find(c.Line), std::string::npos) << c.What << "\n" << texts.GeneralText;
    // Every line of a section is an item line, a title, a dash line or empty.
    size_t start = 0;
    // Splits on CR LF. A break left inside a value would produce a piece that matches none of the
    // allowed forms.
    for (size_t end; (end = texts.GeneralText.find("\r\n", start)) != std::string::npos; start = end + 2) {
      const std::string line = texts.GeneralText.substr(start, end - start);
      EXPECT_TRUE(line.empty() || line.rfind("  ", 0) == 0 || line.back() == ':' || line[0] == '-' ||
                  line == "ZezevoZiv 4.6")
          << c.What << ": " << line;
    }
  }
}

TEST_F(ReportText, PasswordArgumentsAreShownAsStars)
{
  struct Case {
    std::vector<std::string> Arguments, Shown;
  } cases[] = {
      {{"handler", "--smtp-password", "s3cret", "--to", "dev@x.test"},
       {"handler", "--smtp-password", "******", "--to", "dev@x.test"}},
      {{"-Password", "Grüße", "--passwd", "x"}, {"-Password", "*******", "--passwd", "*"}},
      {{"--password=s3cret", "--user=ann"}, {"--password=******", "--user=ann"}},
      {{"--smtp-password"}, {"--smtp-password"}},
      {{"password", "plain"}, {"password", "plain"}},
  };
  // A value following a password option, or after = in one, gets one star per byte. "Grüße" is 7
  // bytes in UTF-8 and gives 7 stars. A trailing option without a value, and a word without a
  // dash, stay as they are.
  for (const Case& c : cases)
    EXPECT_EQ(HidePasswords(c.Arguments), c.Shown) << c.Arguments[0];
}

TEST_F(ReportText, NotAnExceptionObjectHasGenericTypeAndMessage)
{
  TFakeReport fake;
  fake.Snapshot.ClassNames.clear();
  fake.Snapshot.IsObject = fake.Snapshot.IsException = false;
  const TReportTexts texts = fake.Build();
  EXPECT_EQ(texts.KeyType, "Unknown exception type.");
  EXPECT_EQ(texts.KeyMessage, "Unknown error message.");
}

TEST_F(ReportText, CallStackTableListsNamedEntriesOnly)
{
  TFakeReport fake;
  const std::string report = fake.Build().ReportText;
  // Each column is as wide as its widest value or header: the 16 hex digits of the address,
  // "Forms.cpp" 9, "TApplication" 12, "Procedure/Method" 16, plus seven bars.
  const std::string dashes(16 + 9 + 9 + 12 + 16 + 4 + 7, '-');
  // The module column is as wide as "libc.so.6", the line column as "Line".
  const std::string expected = "Call Stack Information:\r\n" + dashes + "\r\n" +
                               "|Address         |Module   |Unit     |Class       |Procedure/Method|Line|\r\n" +
                               dashes + "\r\n";
  EXPECT_NE(report.find(expected), std::string::npos) << report;
  EXPECT_NE(report.find("|0000000000401234|corvella |Forms.cpp|TApplication|HandleException |612 |\r\n"),
            std::string::npos);
  EXPECT_NE(report.find("|00007F0000001000|libc.so.6|         |            |abort           |    |\r\n"),
            std::string::npos);
  // The entry without unit, class or procedure is absent from the table.
  EXPECT_EQ(report.find("0000000000401300"), std::string::npos);
  // Then comes the module list, with base names at the same module column width.
  EXPECT_NE(report.find("|0000000000400000|corvella |"), std::string::npos);
  EXPECT_NE(report.find("|00007F0000000000|libc.so.6|           |       |99  |/lib         |"), std::string::npos)
      << report;
}

TEST_F(ReportText, RegistersWithoutContextAreUnknownAndTheDumpEmpty)
{
  TFakeReport fake;
  const std::string cpu = fake.Build().CpuText;
  EXPECT_NE(cpu.find("RAX: ????               RDI: ????            \r\n"), std::string::npos) << cpu;
  EXPECT_EQ(cpu.substr(cpu.size() - 2), "\r\n");
  // No dump line is written, so no address followed by ": 00" appears.
  EXPECT_EQ(cpu.find(": 00"), std::string::npos);
}

TEST_F(ReportText, RegistersAndDumpWithContext)
{
  TFakeReport fake;
  fake.Snapshot.HasContext = true;
  fake.Snapshot.Context.Rax = 0xAB;
  fake.Snapshot.Context.Rsp = 0x7ffc0000;
  fake.Snapshot.StackDump = std::string(128, '\x01');
  fake.Snapshot.CodeDump = std::string(256, 'A');
  const std::string cpu = fake.Build().CpuText;
  EXPECT_NE(cpu.find("RAX: 00000000000000AB   RDI: 0000000000000000\r\n"), std::string::npos);
  // Stack lines start at Rsp, one 8-byte value each. Code lines start at the error address, with
  // 16 bytes shown in hex and as characters.
  EXPECT_NE(cpu.find("000000007FFC0000: 0101010101010101   0000000000401234: 41 41 41 41 41 41 41 41 41 41 41 41 "
                     "41 41 41 41  AAAAAAAAAAAAAAAA\r\n"),
            std::string::npos)
      << cpu;
  // 128 stack bytes make 16 lines, so the last one starts at Rsp + 15 × 8 = Rsp + 0x78.
  EXPECT_NE(cpu.find("000000007FFC0078: "), std::string::npos);
}
