/*
 * Checks how the program opens web pages. It builds the addresses it links to, takes the browser
 * from the command registered under the htmlfile open key, and refuses anything but web and mail
 * addresses. It then starts the browser with the address as a single argument. Several tests write
 * shell scripts that act as the browser and record their arguments in a .out file next to
 * themselves, which the test polls. Registry values are shared through static calls, so each test
 * clears them when done.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>

#include "app/WebLinks.h"
#include "os/Registry.h"
#include "os/Shell.h"
#include "support/TempFolder.h"

namespace {

TEST(WebLinks, MakeMoneyAddressDependsOnTheAffiliateId)
{
  // An empty id gives the bare site, and a plain id is appended to it. Only an id starting with
  // the lower-case ?afid= switches to the partner page, so the upper-case form is appended to the
  // site like any other id.
  EXPECT_EQ(MakeMoneyAddress(""), std::string(MakerSites::MakeMoneySite));
  EXPECT_EQ(MakeMoneyAddress("1234"), std::string(MakerSites::MakeMoneySite) + "1234");
  EXPECT_EQ(MakeMoneyAddress("?afid=77"), std::string(MakerSites::PartnerPage) + "?afid=77");
  EXPECT_EQ(MakeMoneyAddress("?AFID=77"), std::string(MakerSites::MakeMoneySite) + "?AFID=77");
  // The help address must end with the 13 characters of /corvellahelp.
  EXPECT_EQ(HelpAddress().substr(HelpAddress().size() - 13), "/corvellahelp");
}

TEST(WebLinks, BrowserPathIsTheTextBetweenTheFirstTwoQuotes)
{
  // Without a pair of quotes, or with an opening quote only, the path is empty. A quoted path may
  // hold spaces and need not come first.
  const std::pair<const char*, const char*> cases[] = {
      {"\"/usr/bin/firefox\" -new \"%1\"", "/usr/bin/firefox"},
      {"/usr/bin/firefox %1", ""},
      {"\"/usr/bin/firefox", ""},
      {"x \"/opt/b b/run\"", "/opt/b b/run"},
      {"", ""},
  };
  for (const auto& [command, path] : cases)
    EXPECT_EQ(BrowserPathFromCommand(command), path) << command;
}

TEST(WebLinks, OpenWebPageStartsTheRegisteredProgramWithTheAddressOnly)
{
  TTempFolder folder;
  // The script writes its argument count and its first argument. The registered command adds
  // --new-window, yet the expected count is 1, so only the address is passed on.
  const std::string script = folder.Write("browser.sh", "#!/bin/sh\necho \"$#:$1\" > \"$0.out\"\n");
  chmod(script.c_str(), 0755);
  Registry::WriteString(THKey::HKEY_CLASSES_ROOT, "\\htmlfile\\shell\\open\\command", "",
                        "\"" + script + "\" --new-window \"%1\"");
  EXPECT_TRUE(OpenWebPage("https://a.example/x?y=1"));
  std::string out;
  // The browser is started without waiting for it, so the test polls up to 500 times 10 ms, five
  // seconds in all, until the output file has content.
  for (int i = 0; i < 500 && out.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    out = TTempFolder::Read(script + ".out");
  }
  EXPECT_EQ(out, "1:https://a.example/x?y=1\n");
  Registry::Clear();
}

TEST(WebLinks, OnlyWebAndMailAddressesAreOpened)
{
  // Only http, https and mailto are accepted, in any letter case, with nothing before the scheme
  // and no line break. Options, local files, scripts and plain paths are refused.
  const std::pair<const char*, bool> cases[] = {
      {"https://a.example/x?y=1", true},
      {"HTTP://A.EXAMPLE/", true},
      {"mailto:someone@a.example", true},
      {"--renderer-cmd-prefix=xterm -e sh", false},
      {"-new-window", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://a.example/", false},
      {"/usr/bin/xterm", false},
      {"corvella.desktop", false},
      {" https://a.example/", false},
      {"https://a.example/\n--x", false},
      {"", false},
  };
  for (const auto& [address, accepted] : cases)
    EXPECT_EQ(IsWebAddress(address), accepted) << address;
}

TEST(WebLinks, AChromiumBrowserGetsTheAddressAfterTheEndOfItsOptionsAndNothingElseReachesIt)
{
  TTempFolder folder;
  // Every start appends its arguments, one line per start.
  const std::string script =
      folder.Write("chromium", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done >> \"$0.out\"\necho >> \"$0.out\"\n");
  chmod(script.c_str(), 0755);
  Registry::WriteString(THKey::HKEY_CLASSES_ROOT, "\\htmlfile\\shell\\open\\command", "",
                        "\"" + script + "\" \"%1\"");
  // The script's file name makes BrowserTakesEndOfOptions true, while the other path gives false.
  EXPECT_TRUE(BrowserTakesEndOfOptions(script));
  EXPECT_FALSE(BrowserTakesEndOfOptions("/usr/bin/firefox"));
  // Both refused addresses return false and never start the script, so the output holds only the
  // accepted address.
  EXPECT_FALSE(OpenWebPage("--renderer-cmd-prefix=xterm"));
  EXPECT_FALSE(OpenWebPage("file:///etc/passwd"));
  EXPECT_TRUE(OpenWebPage("https://a.example/"));
  std::string out;
  for (int i = 0; i < 500 && out.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    out = TTempFolder::Read(script + ".out");
  }
  // The -- marker comes before the address, so a browser that takes it reads the address as an
  // argument, never as an option.
  EXPECT_EQ(out, "[--][https://a.example/]\n");
  Registry::Clear();
}

TEST(WebLinks, TheRefusalShowsTheAddressCutAndWithoutLineBreaks)
{
  EXPECT_EQ(RefusedAddressMessage("file:///etc/passwd"),
            "Only web and mail addresses (http:, https:, mailto:) are opened; this one was not:\nfile:///etc/passwd");
  // The CR LF becomes two spaces, and the 5000-character tail is cut, keeping the whole message
  // under 300 characters.
  const std::string message = RefusedAddressMessage("x:\r\n" + std::string(5000, 'a'));
  EXPECT_EQ(message.substr(message.find('\n') + 1, 6), "x:  aa");
  EXPECT_LT(message.size(), 300u);
}

TEST(WebLinks, TheBrowserIsLookedUpWhenAWebActionFirstNeedsIt)
{
  // Whatever $BROWSER names when the address is opened counts, not what it
  // named at start-up: the lookup waits for the first web action.
  TTempFolder folder;
  const std::string script = folder.Write("browser.sh", "#!/bin/sh\necho \"$1\" > \"$0.out\"\n");
  chmod(script.c_str(), 0755);
  // The caller's BROWSER value is saved and restored at the end, so the test leaves the
  // environment as it found it.
  const char* saved = std::getenv("BROWSER");
  const std::string before = saved ? saved : "";
  setenv("BROWSER", "/nonexistent/browser", 1);
  Registry::Clear();
  // System values are loaded while BROWSER names a missing program, and BROWSER is changed
  // afterwards. The script is still used, which shows the lookup happens at the first OpenWebPage
  // call.
  Registry::LoadSystemValues();
  setenv("BROWSER", script.c_str(), 1);
  EXPECT_TRUE(OpenWebPage("https://b.example/"));
  const auto command = Registry::ReadString(THKey::HKEY_CLASSES_ROOT, "\\htmlfile\\shell\\open\\command");
  ASSERT_TRUE(command.has_value());
  // The command built from BROWSER quotes the program and the %1 place where the address goes.
  EXPECT_EQ(*command, "\"" + script + "\" \"%1\"");
  if (saved != nullptr)
    setenv("BROWSER", before.c_str(), 1);
  else
    unsetenv("BROWSER");
  Registry::Clear();
}

TEST(Registry, ADeferredValueIsLookedUpOnceAndAWriteReplacesIt)
{
  Registry::Clear();
  int lookUps = 0;
  // The lookup function is stored but not run; the count is still 0 below.
  Registry::DeferString(THKey::HKEY_CURRENT_USER, "Software\\X", "v", [&lookUps] {
    ++lookUps;
    return std::string("found");
  });
  EXPECT_EQ(lookUps, 0);
  // Key and value names match without regard to case. Both reads give the looked-up text, but the
  // lookup runs only once.
  EXPECT_EQ(Registry::ReadString(THKey::HKEY_CURRENT_USER, "software\\x", "V"), "found");
  EXPECT_EQ(Registry::ReadString(THKey::HKEY_CURRENT_USER, "Software\\X", "v"), "found");
  EXPECT_EQ(lookUps, 1);

  Registry::DeferString(THKey::HKEY_CURRENT_USER, "Software\\X", "w", [&lookUps] {
    ++lookUps;
    return std::string();
  });
  // A write before any read replaces the deferred value, so its lookup never runs and the count
  // stays 1.
  Registry::WriteString(THKey::HKEY_CURRENT_USER, "Software\\X", "w", "written");
  EXPECT_EQ(Registry::ReadString(THKey::HKEY_CURRENT_USER, "Software\\X", "w"), "written");
  EXPECT_EQ(lookUps, 1);
  Registry::Clear();
}

TEST(WebLinks, NoRegisteredBrowserDoesNothing)
{
  Registry::Clear();
  EXPECT_FALSE(OpenWebPage("https://a.example/"));
  // An empty registered command is treated like no command at all.
  Registry::WriteString(THKey::HKEY_CLASSES_ROOT, "htmlfile\\shell\\open\\command", "", "");
  EXPECT_FALSE(OpenWebPage("https://a.example/"));
  Registry::Clear();
}

}  // namespace
