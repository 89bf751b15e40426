// Mailing reports over SMTP to servers on this machine: the Python SMTP
// server with AUTH LOGIN (the message is taken apart again on its side),
// servers that stall, talk garbage or hang up, and the whole SendReport road.
#include <chrono>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include "MailServers.h"
#include "base/FileUtils.h"
#include "crash/LastFailure.h"
#include "crash/SendReport.h"
#include "crash/SendSettings.h"
#include "crash/SmtpMessage.h"
#include "crash/SmtpSend.h"
#include "crash/ZidudaOptions.h"
#include "support/TempFolder.h"

namespace {

// Records what the progress dialog would show.
class TRecordedProgress : public ISendProgress {
public:
  // Open and Close go into the same list as the status lines, so the tests can check their order.
  void Open() override { Events.push_back("open"); }
  void SetStatus(const std::string& line) override { Events.push_back(line); }
  void SetPosition(int percent) override { Positions.push_back(percent); }
  void Close() override { Events.push_back("close"); }
  std::vector<std::string> Events;
  std::vector<int> Positions;
};

class SmtpSendTest : public ::testing::Test {
protected:
  // SendSettings() is global; it is saved here and restored in TearDown because the tests change
  // its timeouts.
  void SetUp() override
  {
    FSaved = SendSettings();
    SendSettings().SmtpTimeoutMs = 5000;
    SendSettings().ReplyQuietMs = 300;
    ClearLastFailure();
  }
  void TearDown() override { SendSettings() = FSaved; }

  TSmtpJob Job(uint16_t port, const std::string& recipients, const std::string& user = "reporter",
               const std::string& password = "s3cret")
  {
    TSmtpJob job;
    job.Sender = "crash@corvella.test";
    job.Server = "127.0.0.1";
    job.Port = port;
    job.Recipients = recipients;
    job.User = user;
    job.Password = password;
    job.Subject = "Error report";
    job.Body = "Hello";
    return job;
  }

  // Splits at LF only, leaving any CR on the line. A final LF adds no empty entry, but an empty
  // line inside does: "a\n\nb" gives "a", "", "b".
  static std::vector<std::string> Lines(const std::string& text)
  {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos)
        end = text.size();
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return lines;
  }

  TSendSettings FSaved;
};

// Declares the server in the test's own scope, so it lives to the end of the test. The test is
// skipped when aiosmtpd is missing and stopped when the server never became ready.
#define REQUIRE_SMTP_SERVER(server)                                                  \
  if (!TSmtpServer::Available())                                                     \
    GTEST_SKIP() << "python3-aiosmtpd is not installed (scripts/install-deps.sh)";   \
  TSmtpServer server;                                                                \
  ASSERT_TRUE(server.Ready()) << "the local SMTP server did not start"

}  // namespace

TEST_F(SmtpSendTest, ReportWithBothAttachmentsArrivesIntact)
{
  REQUIRE_SMTP_SERVER(server);
  // Lines starting with "." and a line of a single "." must survive.
  std::string report = "Report line\r\n.hidden line\r\n.\r\nafter the dot\r\n";
  // Two hundred more lines lengthen the report, so the progress positions checked at the end have
  // more than one piece of data to report.
  for (int i = 0; i < 200; ++i)
    report += "Call stack line " + std::to_string(i) + "\r\n";
  // Binary data: i * 7 cut to a char steps through all 256 byte values, because 7 and 256 share no
  // factor, so every byte value is sent.
  std::string png("\x89PNG\r\n\x1A\n", 8);
  for (int i = 0; i < 5000; ++i)
    png += static_cast<char>(i * 7);

  TTempFolder tmp;
  // TMPDIR is pointed at tmp, where the screenshot and the log copy live. It is put back right
  // after SendReport, before any ASSERT could end the test early.
  const std::string saved = getenv("TMPDIR") ? getenv("TMPDIR") : "";
  setenv("TMPDIR", tmp.Path().c_str(), 1);
  tmp.Write("Screenshot.png", png);

  TZidudaModuleOptions options(false, "/opt/prog/Prog");
  options.SetLogPath(tmp.Path());
  options.SetSendMode(2);
  options.SetSmtpHost("127.0.0.1");
  options.SetSmtpPort(server.Port());
  options.SetSmtpUserID("reporter");
  options.SetSmtpPassword("s3cret");
  options.SetSmtpFrom("crash@corvella.test");
  options.SetMailAddresses("dev@corvella.test");
  options.SetMailSubject("Prog error");
  options.SetMailMessage("Please look at this.\r\n.dot line of the message");
  TRecordedProgress progress;
  std::vector<int> notified;
  TSendHooks hooks;
  hooks.Progress = &progress;
  hooks.Notify = [&notified](int action) {
    notified.push_back(action);
    return true;
  };
  // SendReport copies the report into a file named after the log in TMPDIR; this is that file's
  // expected path.
  const std::string logCopy = tmp.File(ExtractFileName(options.LogFileName()));
  bool copyExistedWhileSending = false;
  // Replaces the hook set just above. At action 4 the copy must already hold the whole report.
  hooks.Notify = [&](int action) {
    notified.push_back(action);
    if (action == 4)
      copyExistedWhileSending = TTempFolder::Read(logCopy) == report;
    return true;
  };

  const bool sent = SendReport(options, report, true, hooks, TempFolder());
  if (saved.empty())
    unsetenv("TMPDIR");
  else
    setenv("TMPDIR", saved.c_str(), 1);
  ASSERT_TRUE(sent) << LastFailure().Message;
  EXPECT_EQ(LastFailure().Code, eeNone);
  // Only actions 4 and 5 are notified, in that order.
  EXPECT_EQ(notified, (std::vector<int>{4, 5}));
  EXPECT_TRUE(copyExistedWhileSending);
  EXPECT_FALSE(FileExists(logCopy)) << "the temporary log copy is removed";

  const std::string message = server.Message(1);
  ASSERT_FALSE(message.empty());
  // envelope.txt lists the greeting command, the AUTH user, the sender and the recipient, one per
  // line.
  EXPECT_EQ(Lines(TTempFolder::Read(message + "envelope.txt")),
            (std::vector<std::string>{"EHLO", "reporter", "crash@corvella.test", "dev@corvella.test"}));
  EXPECT_EQ(TTempFolder::Read(message + "subject.txt"), "Prog error");
  EXPECT_EQ(TTempFolder::Read(message + "to.txt"), "<dev@corvella.test>");
  // The body keeps its line that starts with "." and gains a closing CR LF.
  EXPECT_EQ(TTempFolder::Read(message + "body.txt"), "Please look at this.\r\n.dot line of the message\r\n");
  EXPECT_EQ(TTempFolder::Read(message + "att-" + ExtractFileName(options.LogFileName())), report);
  EXPECT_EQ(TTempFolder::Read(message + "att-Screenshot.png"), png);
  const std::string raw = TTempFolder::Read(message + "raw.eml");
  EXPECT_NE(raw.find("X-Library: ZezevoZiv 4.6\r\n"), std::string::npos);
  EXPECT_NE(raw.find("Content-Type: image/png;"), std::string::npos);

  // There is one message, so every line says 1/1, and the dialog's open and close enclose the
  // three status lines.
  EXPECT_EQ(progress.Events, (std::vector<std::string>{"open", "Message 1/1: Connecting with SMTP server...",
                                                       "Message 1/1: Connected with SMTP server.",
                                                       "Message 1/1: Sending message...", "close"}));
  ASSERT_GE(progress.Positions.size(), 3u) << "0 at the start, then per piece of the data";
  EXPECT_EQ(progress.Positions.front(), 0);
  EXPECT_EQ(progress.Positions.back(), 100);
}

// Each recipient gets its own conversation and message folder, in list order, and the progress
// lines count 1/2 and 2/2.
TEST_F(SmtpSendTest, TwoRecipientsGetTwoConversations)
{
  REQUIRE_SMTP_SERVER(server);
  TRecordedProgress progress;
  TSmtpStatus status(&progress, {});
  EXPECT_TRUE(SmtpSend(Job(server.Port(), "one@a.test, two@b.test"), status)) << LastFailure().Message;
  ASSERT_FALSE(server.Message(2).empty());
  EXPECT_EQ(Lines(TTempFolder::Read(server.Message(1) + "envelope.txt")).back(), "one@a.test");
  EXPECT_EQ(Lines(TTempFolder::Read(server.Message(2) + "envelope.txt")).back(), "two@b.test");
  EXPECT_EQ(progress.Events.front(), "Message 1/2: Connecting with SMTP server...");
  EXPECT_EQ(progress.Events.back(), "Message 2/2: Sending message...");
}

TEST_F(SmtpSendTest, NoUserAndNoPasswordGreetWithHelo)
{
  REQUIRE_SMTP_SERVER(server);
  TSmtpStatus status(nullptr, {});
  // With no user and no password the client greets with HELO, and the envelope's user line is
  // empty.
  EXPECT_TRUE(SmtpSend(Job(server.Port(), "dev@corvella.test", "", ""), status)) << LastFailure().Message;
  EXPECT_EQ(Lines(TTempFolder::Read(server.Message(1) + "envelope.txt")),
            (std::vector<std::string>{"HELO", "", "crash@corvella.test", "dev@corvella.test"}));
}

// The failure text names the AUTH LOGIN step but must not contain the start of the password's
// Base64 form; nothing is delivered.
TEST_F(SmtpSendTest, WrongPasswordFailsWithoutShowingIt)
{
  REQUIRE_SMTP_SERVER(server);
  TSmtpStatus status(nullptr, {});
  EXPECT_FALSE(SmtpSend(Job(server.Port(), "dev@corvella.test", "reporter", "wrong-one"), status));
  EXPECT_EQ(LastFailure().Code, eeEmailSMTPError);
  EXPECT_NE(LastFailure().Message.find("AUTH LOGIN"), std::string::npos);
  EXPECT_EQ(LastFailure().Message.find(Base64Lines("wrong-one").substr(0, 8)), std::string::npos);
  EXPECT_EQ(server.MessageCount(), 0);
}

TEST_F(SmtpSendTest, RefusedRecipientFailsWithTheWholeLogAndTheOthersStillGo)
{
  REQUIRE_SMTP_SERVER(server);
  TSmtpStatus status(nullptr, {});
  // The server answers the reject421 recipient with a 421 reply. SmtpSend still returns true
  // because the second recipient is delivered, and LastFailure keeps the first conversation's
  // failure.
  EXPECT_TRUE(SmtpSend(Job(server.Port(), "reject421@a.test; dev@corvella.test"), status));
  // The failure of the first conversation stays recorded.
  const TZezevoZivFailure failure = LastFailure();
  EXPECT_EQ(failure.Code, eeEmailSMTPError);
  const std::string& text = failure.Message;
  // rfind at position 0 returns 0 only when the text starts with the given prefix: the log opens
  // with the connection line and the 220 greeting.
  EXPECT_EQ(text.rfind("[SMTP] Connected to 127.0.0.1 port " + std::to_string(server.Port()) + "\r\n220 ", 0), 0u)
      << text;
  // Each step is a command followed by the start of its reply, so the log holds both sides of the
  // conversation.
  for (const char* step : {"EHLO ", "RSET\r\n250", "AUTH LOGIN\r\n334", "MAIL FROM:<crash@corvella.test>\r\n250",
                           "RCPT TO:<reject421@a.test>\r\n421 "})
    EXPECT_NE(text.find(step), std::string::npos) << step;
  EXPECT_EQ(server.Message(1).empty(), false);
  EXPECT_EQ(server.MessageCount(), 1);
}

// Line breaks in the subject, the sender or a recipient never reach the
// wire: the subject is folded onto its one line (no header is added and the
// attachment still arrives); an address holding one is refused before any
// command, while the other recipients still get the report.
TEST_F(SmtpSendTest, LineBreaksInHeadersAndAddressesNeverReachTheWire)
{
  REQUIRE_SMTP_SERVER(server);
  TSmtpStatus status(nullptr, {});
  TTempFolder files;
  files.Write("Prog.zzl", "the report");

  TSmtpJob job = Job(server.Port(), "dev@corvella.test");
  // Each run of CR and LF in the subject becomes one space, "\r\n" and "\r\n\r\n" alike, as the
  // expected subject shows.
  job.Subject = "Prog error\r\nBcc: hidden@evil.test\r\n\r\nsurprise";
  job.Files = {files.File("Prog.zzl")};
  EXPECT_TRUE(SmtpSend(job, status)) << LastFailure().Message;
  ASSERT_FALSE(server.Message(1).empty());
  EXPECT_EQ(TTempFolder::Read(server.Message(1) + "subject.txt"), "Prog error Bcc: hidden@evil.test surprise");
  EXPECT_EQ(TTempFolder::Read(server.Message(1) + "att-Prog.zzl"), "the report");
  // No line of the raw message starts with "Bcc:".
  EXPECT_EQ(TTempFolder::Read(server.Message(1) + "raw.eml").find("\nBcc:"), std::string::npos);

  job = Job(server.Port(), "dev@corvella.test");
  // A sender address with a line break fails the whole send.
  job.Sender = "crash@corvella.test>\r\nRCPT TO:<hidden@evil.test";
  EXPECT_FALSE(SmtpSend(job, status));
  EXPECT_EQ(LastFailure().Code, eeEmailSMTPError);
  EXPECT_NE(LastFailure().Message.find("The sender address"), std::string::npos) << LastFailure().Message;

  // A lone LF in the first recipient is refused too. The second recipient, after ";", is still
  // delivered, so SmtpSend returns true with the refusal recorded.
  job = Job(server.Port(), "dev@corvella.test>\nRCPT TO:<hidden@evil.test; second@corvella.test");
  EXPECT_TRUE(SmtpSend(job, status)) << LastFailure().Message;
  EXPECT_NE(LastFailure().Message.find("The recipient address"), std::string::npos) << LastFailure().Message;
  ASSERT_FALSE(server.Message(2).empty());
  EXPECT_EQ(Lines(TTempFolder::Read(server.Message(2) + "envelope.txt")).back(), "second@corvella.test");
  EXPECT_EQ(server.MessageCount(), 2);
}

TEST_F(SmtpSendTest, MisbehavingServersFailInBoundedTime)
{
  // Short limits: each misbehaving peer must make SmtpSend fail within 3 s, with a failure text
  // that holds the expected fragment and stays at most 80 KiB even when the server sends far more.
  SendSettings().SmtpTimeoutMs = 700;
  SendSettings().ReplyQuietMs = 200;
  // Keeps the connection open without answering until the client closes it or an error occurs,
  // checking every 50 ms for up to 100 rounds (about 5 s).
  const auto waitForClose = [](int s) {
    char buffer[256];
    for (int i = 0; i < 100; ++i) {
      pollfd entry{s, POLLIN, 0};
      if (::poll(&entry, 1, 50) > 0 && ::recv(s, buffer, sizeof buffer, 0) <= 0)
        return;
    }
  };
  struct {
    const char* what;
    std::function<void(int)> behaviour;
    const char* expected;
  } entries[] = {
      {"silent", [&](int s) { waitForClose(s); }, "[SMTP] Socket timeout.\r\nSocket log:\r\nConnected to 127.0.0.1"},
      {"garbage greeting",
       [&](int s) {
         WriteText(s, "HTTP/1.1 400 Bad Request\r\n\r\n");
         waitForClose(s);
       },
       "HTTP/1.1 400 Bad Request"},
      {"endless garbage",
       [&](int s) {
         // 40 writes of 4096 bytes send 163840 bytes, twice the 80 KiB limit on the failure text
         // checked below.
         const std::string junk(4096, 'x');
         for (int i = 0; i < 40; ++i)
           WriteText(s, junk);
         waitForClose(s);
       },
       "xxxxxxxx"},
      {"hangs up after the greeting",
       [&](int s) {
         // Reads only the client's first command and returns, after which the server closes the
         // connection.
         WriteText(s, "220 ready\r\n");
         ReadLine(s);
       },
       "The connection was closed by the peer."},
      {"stalls after the greeting",
       [&](int s) {
         WriteText(s, "220 ready\r\n");
         waitForClose(s);
       },
       "Socket timeout."},
      {"multi-line reply never ends",
       [&](int s) {
         WriteText(s, "220 ready\r\n");
         ReadLine(s);
         // A "250-" line promises more lines that never come.
         WriteText(s, "250-first line\r\n");
         waitForClose(s);
       },
       "250-first line"},
  };
  for (const auto& e : entries) {
    // Created per row, so its destructor waits for the behaviour to return before the next row
    // starts.
    TScriptedServer server(e.behaviour);
    ClearLastFailure();
    TSmtpStatus status(nullptr, {});
    const auto start = std::chrono::steady_clock::now();
    // Empty credentials keep the conversation on the HELO path.
    EXPECT_FALSE(SmtpSend(Job(server.Port(), "dev@corvella.test", "", ""), status)) << e.what;
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(3)) << e.what;
    EXPECT_EQ(LastFailure().Code, eeEmailSMTPError) << e.what;
    EXPECT_NE(LastFailure().Message.find(e.expected), std::string::npos) << e.what << ": " << LastFailure().Message.substr(0, 300);
    EXPECT_LE(LastFailure().Message.size(), 80 * 1024u) << e.what;
  }
}

TEST_F(SmtpSendTest, NobodyListening)
{
  TSmtpStatus status(nullptr, {});
  // FreePort returns a port with no listener, so the connect is refused.
  EXPECT_FALSE(SmtpSend(Job(FreePort(), "dev@corvella.test"), status));
  EXPECT_EQ(LastFailure().Message.rfind("[SMTP] Connection error: \"Connection refused\"", 0), 0u)
      << LastFailure().Message;
  TSmtpJob job = Job(25, "dev@corvella.test");
  // Names under .invalid never resolve, so this fails at the lookup.
  job.Server = "no-such-host.invalid";
  EXPECT_FALSE(SmtpSend(job, status));
  EXPECT_EQ(LastFailure().Message.rfind("[SMTP] Connection error: \"Cannot resolve", 0), 0u)
      << LastFailure().Message;
}

TEST_F(SmtpSendTest, VetoRetryAndLogInBody)
{
  REQUIRE_SMTP_SERVER(server);
  TZidudaModuleOptions options(false, "/opt/prog/Prog");
  options.SetSendMode(2);
  options.SetSmtpHost("127.0.0.1");
  options.SetSmtpPort(FreePort());  // nobody there at first
  options.SetMailAddresses("dev@corvella.test");
  options.SetMailMessage("Message");
  options.SetLogInMessageBody(true);

  TSendHooks veto;
  // Returning false for action 4 vetoes the send, so nothing reaches the server.
  veto.Notify = [](int action) { return action != 4; };
  EXPECT_FALSE(SendReport(options, "report", false, veto, TempFolder()));
  EXPECT_EQ(server.MessageCount(), 0);

  // The first attempt fails; the retry goes to the real server.
  int asked = 0;
  TSendHooks retry;
  // The first attempt goes to the empty port and fails. AskRetry then points the options at the
  // real server and returns true, so the second attempt succeeds and the user is asked once.
  retry.AskRetry = [&] {
    ++asked;
    options.SetSmtpPort(server.Port());
    return true;
  };
  TRecordedProgress progress;
  retry.Progress = &progress;
  // Without ShowSendDialog the progress object gets no calls, even though it is set.
  options.SetShowSendDialog(false);
  EXPECT_TRUE(SendReport(options, "report", false, retry, TempFolder()));
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(progress.Events.empty()) << "no progress without ShowSendDialog";
  ASSERT_FALSE(server.Message(1).empty());
  // With the log in the body, the message is followed by three CR LF pairs and the report, and no
  // report attachment is added.
  EXPECT_EQ(TTempFolder::Read(server.Message(1) + "body.txt"), "Message\r\n\r\n\r\nreport");
  EXPECT_FALSE(FileExists(server.Message(1) + "att-Prog.zzl")) << "no attachment with the log in the body";
}
