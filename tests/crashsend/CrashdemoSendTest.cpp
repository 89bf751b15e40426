// The whole road: crashdemo reports an error, and the report run logs it and
// mails the report to the local SMTP server.
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "MailServers.h"
#include "support/TempFolder.h"

TEST(CrashdemoSend, ReportedErrorArrivesAsMail)
{
  if (!TSmtpServer::Available())
    GTEST_SKIP() << "python3-aiosmtpd is not installed (scripts/install-deps.sh)";
  TSmtpServer server;
  ASSERT_TRUE(server.Ready());
  TTempFolder log;
  const std::string command = std::string(SEND_CRASHDEMO) + " handler --log " + log.Path() +
                              " --send --smtp-host 127.0.0.1 --smtp-port " + std::to_string(server.Port()) +
                              " --smtp-user reporter --smtp-password s3cret --from crash@corvella.test"
                              " --to dev@corvella.test 2>&1";
  FILE* output = popen(("timeout 60 " + command).c_str(), "r");
  ASSERT_NE(output, nullptr);
  std::string text;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, output) != nullptr)
    text += buffer;
  const int status = pclose(output);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
  EXPECT_NE(text.find("crashdemo: report sent to dev@corvella.test"), std::string::npos) << text;

  const std::string message = server.Message(1);
  ASSERT_FALSE(message.empty());
  const std::string attached = TTempFolder::Read(message + "att-crashdemo.zzl");
  EXPECT_NE(attached.find("Demo error raised in an event handler"), std::string::npos);
  // The mail carries the report as the log keeps it.
  ASSERT_FALSE(attached.empty());
  EXPECT_NE(TTempFolder::Read(log.File("crashdemo.zzl")).find(attached), std::string::npos);
}
