// Send mode 3 (each recipient's mail exchanger found with our own DNS query,
// answered by dnsmasq on 127.0.0.1) and send mode 1 (the desktop's mail
// client, then the mailto handler, both fake scripts that record their
// arguments).
#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "MailServers.h"
#include "base/FileUtils.h"
#include "crash/LastFailure.h"
#include "crash/MxLookup.h"
#include "crash/SendReport.h"
#include "crash/SendSettings.h"
#include "crash/ZidudaOptions.h"
#include "crash/ZidudaSocketError.h"
#include "support/TempFolder.h"

namespace {

// Checked with access() before each test that needs it, so a missing dnsmasq skips the test
// instead of failing it.
constexpr const char* Dnsmasq = "/usr/sbin/dnsmasq";

// Settings and environment put back after each test.
class SendModeTest : public ::testing::Test {
protected:
  // SendSettings() is global, so it is saved here and restored in TearDown; PATH and TMPDIR are
  // saved too because tests replace them. TMPDIR points into FTempFolder, which is where the
  // mail-client test finds the report copy Prog.zzl.
  void SetUp() override
  {
    FSaved = SendSettings();
    const char* path = getenv("PATH");
    FPath = path != nullptr ? path : "";
    const char* tmp = getenv("TMPDIR");
    FTmp = tmp != nullptr ? tmp : "";
    setenv("TMPDIR", FTempFolder.Path().c_str(), 1);
    // Short limits keep failing lookups and conversations quick.
    SendSettings().SmtpTimeoutMs = 5000;
    SendSettings().ReplyQuietMs = 300;
    SendSettings().DnsTimeoutMs = 1500;
    SendSettings().ResolvConf = FTempFolder.Write("resolv.conf", "nameserver 127.0.0.1\n");
    SendSettings().FallbackDnsServers = {};
    ClearLastFailure();
  }
  void TearDown() override
  {
    SendSettings() = FSaved;
    setenv("PATH", FPath.c_str(), 1);
    // An empty saved value means TMPDIR was unset, so it is removed again rather than set to an
    // empty string.
    if (FTmp.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", FTmp.c_str(), 1);
  }

  // Options for the program /opt/prog/Prog, which the tests expect to give the attachment name
  // Prog.zzl. Its subject "Prog error #1" is what becomes Prog%20error%20%231 in the mailto link.
  TZidudaModuleOptions Options(int mode, const std::string& recipients)
  {
    TZidudaModuleOptions options(false, "/opt/prog/Prog");
    options.SetLogPath(FTempFolder.Path());
    options.SetSendMode(static_cast<uint8_t>(mode));
    options.SetSmtpFrom("crash@corvella.test");
    options.SetMailAddresses(recipients);
    options.SetMailSubject("Prog error #1");
    options.SetMailMessage("Please look");
    return options;
  }

  // A script in a folder of its own that writes each argument, ended by a
  // NUL byte, to `record` and exits with `status`.
  void FakeProgram(const std::string& name, int status, const std::string& before = "")
  {
    // The script appends each argument, followed by a NUL, to <name>.args, then runs `before` and
    // exits. Arguments "a b" and "c" add "a b\0c\0"; a run with no arguments adds nothing.
    const std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done >> '" +
                               FBin->File(name + ".args") + "'\n" + before + "\nexit " + std::to_string(status) +
                               "\n";
    // Without the execute bits the script could not be run through PATH.
    const std::string file = FBin->Write(name, script);
    ::chmod(file.c_str(), 0755);
  }
  // Splits the record at each NUL: "a\0b\0" gives start 0 to end 1 ("a"), then 2 to 3 ("b"), and
  // then start 4 ends the loop. The tests expect an empty list for a program that was never run.
  std::vector<std::string> Arguments(const std::string& name)
  {
    const std::string bytes = TTempFolder::Read(FBin->File(name + ".args"));
    std::vector<std::string> list;
    size_t start = 0;
    while (start < bytes.size()) {
      const size_t end = bytes.find('\0', start);
      list.push_back(bytes.substr(start, end - start));
      start = end + 1;
    }
    return list;
  }
  // Only the fake programs are on PATH.
  void UseFakePath() { setenv("PATH", FBin->Path().c_str(), 1); }

  TTempFolder FTempFolder;
  // Held by pointer so a test can swap in a fresh folder, dropping earlier scripts and their
  // records.
  std::unique_ptr<TTempFolder> FBin = std::make_unique<TTempFolder>();
  TSendSettings FSaved;
  std::string FPath, FTmp;
};

// dnsmasq on a free port of 127.0.0.1 with the given --mx-host entries.
class TDnsServer {
public:
  // Port 0 picks a free UDP port. A caller may pass a port instead to share it with another
  // server, as the fallback test does.
  explicit TDnsServer(const std::vector<std::string>& mxHosts, const std::string& host = "127.0.0.1",
                      uint16_t port = 0)
  {
    Port = port != 0 ? port : FreePort(true);
    // dnsmasq stays in the foreground so the TChildProcess signals reach it. It reads no
    // configuration, resolv or hosts file and listens only on `host`, so it answers only from the
    // MX entries given.
    std::vector<std::string> arguments = {"--keep-in-foreground", "--conf-file=/dev/null", "--no-resolv",
                                          "--no-hosts", "--port=" + std::to_string(Port),
                                          "--listen-address=" + host, "--bind-interfaces", "--pid-file=",
                                          "--user=", "--log-facility=/dev/null"};
    // Each entry is domain, host and preference, for example "one.test,localhost,10".
    for (const std::string& mx : mxHosts)
      arguments.push_back("--mx-host=" + mx);
    Process = std::make_unique<TChildProcess>(Dnsmasq, arguments);
    // A fixed 300 ms pause gives dnsmasq time to bind; the tests then check Running() to catch a
    // failed start.
    usleep(300000);
  }
  uint16_t Port = 0;
  std::unique_ptr<TChildProcess> Process;
};

}  // namespace

// Both domains have localhost as their exchanger, so both messages reach the one local SMTP
// server. SmtpHost is set to a name that cannot resolve, and sending still succeeds, while
// SmtpPort still directs the connection.
TEST_F(SendModeTest, ExchangerModeFindsEachRecipientsServer)
{
  if (access(Dnsmasq, X_OK) != 0)
    GTEST_SKIP() << "dnsmasq is not installed (scripts/install-deps.sh)";
  if (!TSmtpServer::Available())
    GTEST_SKIP() << "python3-aiosmtpd is not installed (scripts/install-deps.sh)";
  TSmtpServer smtp;
  ASSERT_TRUE(smtp.Ready());
  TDnsServer dns({"one.test,localhost,10", "two.test,localhost,20"});
  ASSERT_TRUE(dns.Process->Running()) << "dnsmasq did not start";
  // Directs the lookups to dnsmasq's port.
  SendSettings().DnsPort = dns.Port;

  EXPECT_EQ(ResolveMx("someone@one.test"), "localhost");

  TZidudaModuleOptions options = Options(3, "a@one.test, b@two.test");
  options.SetSmtpHost("ignored.invalid");
  options.SetSmtpPort(smtp.Port());
  struct TLines : ISendProgress {
    void Open() override {}
    void SetStatus(const std::string& line) override { Lines.push_back(line); }
    void SetPosition(int) override {}
    void Close() override {}
    std::vector<std::string> Lines;
  } progress;
  TSendHooks hooks;
  hooks.Progress = &progress;
  ASSERT_TRUE(SendReport(options, "report", false, hooks, TempFolder())) << LastFailure().Message;
  ASSERT_FALSE(smtp.Message(2).empty());
  // The second message's first line is at index 4, which means each message reports four status
  // lines.
  EXPECT_EQ(progress.Lines.at(0), "Message 1/2: Resolving MX record...");
  EXPECT_EQ(progress.Lines.at(4), "Message 2/2: Resolving MX record...");
  EXPECT_EQ(TTempFolder::Read(smtp.Message(1) + "att-Prog.zzl"), "report");

  // A domain without an exchanger stops the run before any conversation.
  options.SetMailAddresses("x@none.test; b@two.test");
  EXPECT_FALSE(SendReport(options, "report", false, {}, TempFolder()));
  EXPECT_EQ(LastFailure().Code, eeEmailSMTPError);
  EXPECT_EQ(LastFailure().Message, "[SMTP] Cannot resolve the \"none.test\" MX record.");
  EXPECT_EQ(smtp.MessageCount(), 2);
}

TEST_F(SendModeTest, SilentDnsServerIsPassedOverInBoundedTime)
{
  if (access(Dnsmasq, X_OK) != 0)
    GTEST_SKIP() << "dnsmasq is not installed (scripts/install-deps.sh)";
  // 127.0.0.1 takes the query and never answers; dnsmasq answers on
  // 127.0.0.2, the fallback.
  const uint16_t port = FreePort(true);
  // A bound UDP socket that is never read: queries sent to it are accepted but never answered.
  const int silent = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  SendSettings().DnsPort = port;
  SendSettings().DnsTimeoutMs = 400;
  SendSettings().ResolvConf = FTempFolder.Write("resolv.conf", "nameserver 0.0.0.0\nnameserver 127.0.0.1\n");

  const auto start = std::chrono::steady_clock::now();
  try {
    ResolveMx("a@one.test");
    ADD_FAILURE() << "no server answered, yet a host came back";
  } catch (const EZidudaSocketError& e) {
    EXPECT_EQ(e.Message(), "Cannot resolve the \"one.test\" MX record.");
  }
  const auto took = std::chrono::steady_clock::now() - start;
  // At least 390 ms shows the 400 ms timeout was actually waited, with 10 ms of slack for the
  // clock; under 2 s shows the silent server does not stall the lookup.
  EXPECT_GE(took, std::chrono::milliseconds(390));
  EXPECT_LT(took, std::chrono::seconds(2));

  TDnsServer dns({"one.test,mx.one.test,10"}, "127.0.0.2", port);
  ASSERT_TRUE(dns.Process->Running()) << "dnsmasq did not start";
  SendSettings().FallbackDnsServers = {"127.0.0.2"};
  EXPECT_EQ(ResolveMx("a@one.test"), "mx.one.test");
  ::close(silent);
}

// Only the fake programs are on PATH. With true as the third argument, Screenshot.png from the
// temporary folder is attached after the report copy, and both separators in the recipient list
// are accepted.
TEST_F(SendModeTest, MailClientGetsSubjectBodyAttachmentsAndRecipients)
{
  FakeProgram("xdg-email", 0);
  FakeProgram("xdg-open", 0);
  UseFakePath();
  TZidudaModuleOptions options = Options(1, "a@x.test; b@y.test");
  FTempFolder.Write("Screenshot.png", "png");
  ASSERT_TRUE(SendReport(options, "report text", true, {}, TempFolder()));
  EXPECT_EQ(Arguments("xdg-email"),
            (std::vector<std::string>{"--utf8", "--subject", "Prog error #1", "--body", "Please look", "--attach",
                                      FTempFolder.File("Prog.zzl"), "--attach", FTempFolder.File("Screenshot.png"),
                                      "a@x.test", "b@y.test"}));
  // xdg-email succeeded, so the mailto handler was never tried.
  EXPECT_TRUE(Arguments("xdg-open").empty());
  // The client reads its attachments after the hand-over: the copy stays.
  EXPECT_EQ(TTempFolder::Read(FTempFolder.File("Prog.zzl")), "report text");
}

TEST_F(SendModeTest, FailedMailClientFallsBackToTheMailtoHandler)
{
  // Each row sets which fake programs exist and their exit statuses, and what SendReport should
  // return and record. When the handler works, the send counts as done but the client's failure
  // stays recorded.
  struct {
    const char* what;
    int emailStatus;  // -1: no xdg-email at all
    int openStatus;   // -1: no xdg-open at all
    bool sent;
    TZezevoZivErrorCode code;
    const char* message;
  } entries[] = {
      {"client fails, handler works", 1, 0, true, eeEmailMAPIError, "Cannot send the MAPI message."},
      {"no client, handler works", -1, 0, true, eeEmailMAPIError, "Cannot open the MAPI dll."},
      {"both fail", 3, 4, false, eeEmailShellError, "xdg-open ended with exit status 4."},
      {"neither exists", -1, -1, false, eeEmailShellError, "No such file or directory"},
  };
  for (const auto& e : entries) {
    // A fresh folder for each row, so a program left out is really missing from PATH and no
    // earlier record is read.
    FBin = std::make_unique<TTempFolder>();
    if (e.emailStatus >= 0)
      FakeProgram("xdg-email", e.emailStatus);
    if (e.openStatus >= 0)
      FakeProgram("xdg-open", e.openStatus);
    UseFakePath();
    TZidudaModuleOptions options = Options(1, "a@x.test");
    options.SetLogInMessageBody(true);
    EXPECT_EQ(SendReport(options, "R 1", false, {}, TempFolder()), e.sent) << e.what;
    EXPECT_EQ(LastFailure().Code, e.code) << e.what;
    EXPECT_EQ(LastFailure().Message, e.message) << e.what;
    if (e.openStatus >= 0) {
      // The mailto link percent-encodes the subject and body (space as %20, # as %23). With the
      // log in the body, "Please look" is followed by three CR LF pairs and then the report "R 1".
      EXPECT_EQ(Arguments("xdg-open"),
                (std::vector<std::string>{"mailto:a@x.test?Subject=Prog%20error%20%231&Body=Please%20look%0D%0A%0D%0A"
                                          "%0D%0AR%201"}))
          << e.what;
    }
  }
}

// xdg-email records its arguments, sleeps 3 s and then exits with 1. With a 200 ms
// MailClientTimeoutMs, SendReport stops waiting, counts the hand-over as done and never runs
// xdg-open; the under-2-s check shows the sleep was not waited for.
TEST_F(SendModeTest, MailClientStillOpenAfterTheWaitHasTheMessage)
{
  // A client that keeps running (its compose window open) is not waited for.
  FakeProgram("xdg-email", 1, "/bin/sleep 3");
  FakeProgram("xdg-open", 0);
  UseFakePath();
  SendSettings().MailClientTimeoutMs = 200;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(SendReport(Options(1, "a@x.test"), "report", false, {}, TempFolder()));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_TRUE(Arguments("xdg-open").empty());
}
