// The pieces of a report mail that need no server: base64 lines, the MIME
// body, escaping of the data, reply codes, URL encoding, recipient lists and
// the DNS query and reply.
#include <gtest/gtest.h>

#include "crash/MailClient.h"
#include "crash/MxLookup.h"
#include "crash/SmtpMessage.h"
#include "crash/SmtpSend.h"
#include "crash/ZidudaClientSMTP.h"
#include "crash/ZidudaSocketError.h"
#include "support/TempFolder.h"

TEST(Base64Lines, EncodesWithPaddingAndBreaksEverySixtyBytes)
{
  // Each entry is raw input and its expected encoding; one, two and three input bytes show two,
  // one and zero padding characters.
  struct {
    std::string in, out;
  } entries[] = {
      {"", ""},
      {"M", "TQ==\r\n"},
      {"Ma", "TWE=\r\n"},
      {"Man", "TWFu\r\n"},
      {std::string("\xFF\x00\xFE", 3), "/wD+\r\n"},
  };
  for (const auto& e : entries)
    EXPECT_EQ(Base64Lines(e.in), e.out) << e.in;
  // Sixty input bytes make exactly 80 encoded characters, one full line plus CRLF for 82 in all; a
  // 61st byte starts a second line.
  const std::string sixty(60, 'a'), sixtyOne(61, 'a');
  const std::string line = std::string(80, ' ');
  EXPECT_EQ(Base64Lines(sixty).size(), 82u);
  EXPECT_EQ(Base64Lines(sixty).substr(80), "\r\n");
  const std::string two = Base64Lines(sixtyOne);
  EXPECT_EQ(two.substr(80, 2), "\r\n");
  // The lone 61st byte encodes as a padded group on its own line.
  EXPECT_EQ(two.substr(82), "YQ==\r\n");
}

TEST(DotStuff, DoublesLeadingDotsButKeepsTheFinalDot)
{
  // Every line that starts with a dot gets an extra dot, including the '.' line followed by CRLF,
  // while the trailing '.' with no line break after it is left as it is.
  EXPECT_EQ(DotStuff("a\r\n.b\r\n..\r\n.\r\nc\r\n."), "a\r\n..b\r\n...\r\n..\r\nc\r\n.");
  EXPECT_EQ(DotStuff(".start\r\n."), "..start\r\n.");
  EXPECT_EQ(DotStuff("no dots\r\n"), "no dots\r\n");
}

TEST(MimeBody, CarriesTheTextAndEveryExistingFile)
{
  TTempFolder folder;
  const std::string log = folder.Write("Prog.zzl", "log line\r\n");
  const std::string png = folder.Write("Shot.PNG", std::string("\x89PNG\0\x01", 6));
  const std::string body = BuildMimeBody("line 1\nline 2", {log, png, folder.File("Screenshot.png")});
  // rfind from position 0 can only match at the start, so this asserts the body begins with the
  // preamble, the first boundary and the plain-text part, with each lone \n turned into CRLF.
  EXPECT_EQ(body.rfind("This is a multi-part message in MIME format\r\n\r\n--=_xcjvnxkbhvfkxzhfdbvzldjhfv\r\n"
                       "Content-Type: text/plain\r\nContent-Transfer-Encoding: 7bit\r\n\r\nline 1\r\nline 2\r\n",
                       0),
            0u);
  EXPECT_NE(body.find("Content-Type: application/octet-stream;\r\n        name=\"Prog.zzl\"\r\n"
                      "Content-Transfer-Encoding: base64\r\nContent-Disposition: attachment;\r\n"
                      "        filename=\"Prog.zzl\"\r\n\r\n" +
                      Base64Lines("log line\r\n")),
            std::string::npos);
  // The upper-case .PNG extension still gets the image/png type.
  EXPECT_NE(body.find("Content-Type: image/png;\r\n        name=\"Shot.PNG\""), std::string::npos);
  // The missing screenshot is left out.
  EXPECT_EQ(body.find("Screenshot.png"), std::string::npos);
  // The closing boundary is the boundary with two dashes on each side plus CRLF, 34 characters,
  // and it ends the body.
  EXPECT_EQ(body.substr(body.size() - 34), "--=_xcjvnxkbhvfkxzhfdbvzldjhfv--\r\n");
}

TEST(SmtpReply, CodeAndCompleteness)
{
  // Each entry is a reply text, the code it should yield and whether it counts as a complete
  // reply.
  struct {
    const char* reply;
    int code;
    bool complete;
  } entries[] = {
      {"250 OK\r\n", 250, true},
      {"250-first\r\n250 last\r\n", 250, true},
      {"250-first\r\n", 250, false},
      {"250 no line end", 250, false},
      {"354\r\n", 354, true},
      {"garbage\r\n", -1, false},
      {"", -1, false},
      {"99999999999999 big\r\n", -1, false},
      {"42\r\n", 42, false},
  };
  // A reply is complete only when its last line has no dash after the code and ends in CRLF. Text
  // that is not a number, an empty reply and an overflowing number all give -1, and a two-digit
  // code parses but is not complete.
  for (const auto& e : entries) {
    EXPECT_EQ(SmtpReplyCode(e.reply), e.code) << e.reply;
    EXPECT_EQ(SmtpReplyComplete(e.reply), e.complete) << e.reply;
  }
}

TEST(SocketError, AppendsTheLogOnlyOnce)
{
  EXPECT_EQ(SocketErrorText("Socket timeout.", "Connected\r\n"), "Socket timeout.\r\nSocket log:\r\nConnected\r\n");
  // When the message already ends with the log, nothing is appended.
  EXPECT_EQ(SocketErrorText("Connected\r\n250 x\r\n", "Connected\r\n250 x\r\n"), "Connected\r\n250 x\r\n");
}

TEST(Recipients, SplitAtCommaAndSemicolonTrimmed)
{
  // Commas and semicolons both split, spaces are trimmed and empty pieces are dropped; an empty
  // string gives no recipients.
  EXPECT_EQ(SplitRecipients(" a@x.test, b@y.test;c@z.test ;; "),
            (std::vector<std::string>{"a@x.test", "b@y.test", "c@z.test"}));
  EXPECT_TRUE(SplitRecipients("").empty());
}

TEST(Mailto, EncodesSubjectAndBody)
{
  // Space, # and / are percent-encoded, while letters, digits, '-' and the byte 0xE9 pass through.
  EXPECT_EQ(UrlEncode("a b#c-9\xE9/"), "a%20b%23c-9\xE9%2F");
  // The body is the text, then three CRLFs, then the last argument, all percent-encoded.
  EXPECT_EQ(MailtoAddress("a@x.test;b@y.test", "Bug #1", "Hi", "R"),
            "mailto:a@x.test;b@y.test?Subject=Bug%20%231&Body=Hi%0D%0A%0D%0A%0D%0AR");
}

TEST(DnsServers, NameserverLinesThenTheFallback)
{
  TTempFolder folder;
  const std::string conf = folder.Write("resolv.conf",
                                        "# comment\nsearch local\nnameserver 10.0.0.1\nnameserver\t 0.0.0.0 \n"
                                        "nameserver ::1\nnameservers 1.1.1.1\nnameserver 10.0.0.2 # second\n");
  EXPECT_EQ(DnsServers(conf, {"9.9.9.9", " 0.0.0.0 "}),
            (std::vector<std::string>{"10.0.0.1", "10.0.0.2", "9.9.9.9"}));
  // An unreadable file leaves only the fallback list.
  EXPECT_EQ(DnsServers(folder.File("missing"), {"9.9.9.9"}), (std::vector<std::string>{"9.9.9.9"}));
}

namespace {

// A reply to `query` with answer records appended as raw bytes.
std::string Reply(const std::string& query, int answers, const std::string& records, uint16_t flags = 0x8180)
{
  // The query is copied so that its id and question stay; bytes 2-3 take the flags, and byte 7,
  // the low byte of the answer count, takes answers, so answers must be below 256.
  std::string reply = query;
  reply[2] = static_cast<char>(flags >> 8);
  reply[3] = static_cast<char>(flags & 0xFF);
  reply[7] = static_cast<char>(answers);
  return reply + records;
}

// An answer record whose name points at the question (offset 12).
std::string Record(uint16_t type, const std::string& data)
{
  // The record starts with a compression pointer to offset 12, where the question name begins
  // right after the 12-byte header.
  std::string r("\xC0\x0C", 2);
  r += static_cast<char>(type >> 8);
  r += static_cast<char>(type & 0xFF);
  // Next come the class and TTL fields, then a two-byte big-endian length of the data.
  r += std::string("\x00\x01\x00\x00\x0E\x10", 6);
  r += static_cast<char>(data.size() >> 8);
  r += static_cast<char>(data.size() & 0xFF);
  return r + data;
}

}  // namespace

TEST(MxReply, QueryLayout)
{
  // The id is written big-endian as the first two bytes, one question is counted and each label is
  // length-prefixed. That gives 12 header bytes, 19 name bytes and 4 bytes of type and class, 35
  // in all.
  EXPECT_EQ(BuildMxQuery("mail.example.test", 0x4142),
            std::string("AB\x01\x00\x00\x01\x00\x00\x00\x00\x00\x00"
                        "\x04mail\x07" "example\x04test\x00\x00\x0F\x00\x01",
                        35));
}

TEST(MxReply, FindsTheFirstMxAnswerAndRejectsHostileReplies)
{
  const std::string query = BuildMxQuery("example.test", 0x1234);
  // MX data is a two-byte preference followed by the exchange name, here the label mx plus a
  // pointer back to the question name.
  const std::string mx = std::string("\x00\x0A\x02mx", 5) + std::string("\xC0\x0C", 2);  // mx.example.test
  const std::string cname = std::string("\x03" "www\xC0\x0C", 6);
  struct {
    const char* what;
    std::string reply;
    uint16_t id;
    std::string host;
  } entries[] = {
      {"plain", Reply(query, 1, Record(15, mx)), 0x1234, "mx.example.test"},
      {"after another record", Reply(query, 2, Record(5, cname) + Record(15, mx)), 0x1234, "mx.example.test"},
      {"other id", Reply(query, 1, Record(15, mx)), 0x4321, ""},
      {"error code", Reply(query, 1, Record(15, mx), 0x8183), 0x1234, ""},
      {"a query, not a reply", Reply(query, 1, Record(15, mx), 0x0100), 0x1234, ""},
      {"no answer", Reply(query, 0, ""), 0x1234, ""},
      {"cut short", Reply(query, 1, Record(15, mx)).substr(0, query.size() + 14), 0x1234, ""},
      {"data length past the end", Reply(query, 1, Record(15, mx) .substr(0, 11) + "\xFF" + mx), 0x1234, ""},
      {"pointer to itself", Reply(query, 1, Record(15, std::string("\x00\x0A\xC0", 3) +
                                                         static_cast<char>(query.size() + 14))),
       0x1234, ""},
      {"pointer past the end", Reply(query, 1, Record(15, std::string("\x00\x0A\xFF\xFF", 4))), 0x1234, ""},
      {"label past the end", Reply(query, 1, Record(15, std::string("\x00\x0A\x3F" "ab", 5))), 0x1234, ""},
      {"header only", query.substr(0, 5), 0x1234, ""},
  };
  // Any malformed, mismatched or non-answer reply must give an empty host rather than a partial
  // name or a read past the end.
  for (const auto& e : entries)
    EXPECT_EQ(ParseMxReply(e.reply, e.id), e.host) << e.what;
}
