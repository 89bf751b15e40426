// The whole road: crashdemo reports an error, and the report run logs it and
// mails the report to the local SMTP server.
#include <cstdio>
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The mail's files are written into a folder of the report's own: files or
// links that someone put at their names in the shared temporary folder are
// neither followed nor overwritten, and nothing is left behind.
TEST(CrashdemoSend, AttachmentsGoThroughAPrivateFolder)
{
  if (!TSmtpServer::Available())
    GTEST_SKIP() << "python3-aiosmtpd is not installed (scripts/install-deps.sh)";
  TSmtpServer server;
  ASSERT_TRUE(server.Ready());
  TTempFolder log, shared, victim;
  victim.Write("victim.txt", "keep me");
  ASSERT_EQ(::symlink(victim.File("victim.txt").c_str(), shared.File("crashdemo.zzl").c_str()), 0);
  shared.Write("Screenshot.png", "someone else's picture");
  const std::string command = "TMPDIR='" + shared.Path() + "' timeout 60 " + std::string(SEND_CRASHDEMO) +
                              " handler --log " + log.Path() + " --send --smtp-host 127.0.0.1 --smtp-port " +
                              std::to_string(server.Port()) + " --to dev@corvella.test >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  EXPECT_EQ(TTempFolder::Read(victim.File("victim.txt")), "keep me");
  EXPECT_EQ(TTempFolder::Read(shared.File("Screenshot.png")), "someone else's picture");
  const std::string message = server.Message(1);
  ASSERT_FALSE(message.empty());
  EXPECT_NE(TTempFolder::Read(message + "att-crashdemo.zzl").find("Demo error raised in an event handler"),
            std::string::npos);
  // Only what was there before.
  int entries = 0;
  if (DIR* folder = ::opendir(shared.Path().c_str())) {
    while (const dirent* entry = ::readdir(folder))
      entries += entry->d_name[0] != '.';
    ::closedir(folder);
  }
  EXPECT_EQ(entries, 2);
}

// The mail client reads its attachments after it has returned: the report's
// folder stays for it. A later start clears the folders kept by runs that
// ended a while ago.
TEST(CrashdemoSend, TheMailClientStillFindsItsAttachmentsAfterTheReport)
{
  TTempFolder log, shared, bin;
  const std::string read = bin.File("read.txt");
  const std::string client = bin.Write(
      "xdg-email",
      "#!/bin/sh\n"
      "(sleep 1; for a in \"$@\"; do [ \"$prev\" = --attach ] && cat \"$a\" >> '" + read + "'; prev=$a; done;"
      " touch '" + read + ".done') >/dev/null 2>&1 &\nexit 0\n");
  ::chmod(client.c_str(), 0755);
  ASSERT_EQ(::mkdir(shared.File("crashdemo-report-AbC123").c_str(), 0700), 0);
  shared.Write("crashdemo-report-AbC123/crashdemo.zzl", "an old report");
  ASSERT_EQ(std::system(("touch -d '2 hours ago' '" + shared.File("crashdemo-report-AbC123") + "'").c_str()), 0);

  const std::string command = "PATH='" + bin.Path() + ":/usr/bin:/bin' TMPDIR='" + shared.Path() +
                              "' timeout 60 " + std::string(SEND_CRASHDEMO) + " handler --log " + log.Path() +
                              " --send --send-mode 1 --to dev@corvella.test >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int i = 0; i < 100 && ::access((read + ".done").c_str(), F_OK) != 0; ++i)
    ::usleep(50000);
  EXPECT_NE(TTempFolder::Read(read).find("Demo error raised in an event handler"), std::string::npos);
  EXPECT_NE(::access(shared.File("crashdemo-report-AbC123").c_str(), F_OK), 0) << "the old folder is cleared";
}
