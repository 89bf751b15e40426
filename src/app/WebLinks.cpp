/*
 * Builds the maker's help and make-money addresses, and opens a web address by reading the HTML
 * command from the registry, taking its quoted program path and starting that program detached.
 */
#include "app/WebLinks.h"

#include <climits>
#include <cstdlib>
#include <vector>

#include "base/FileUtils.h"
#include "base/StrUtils.h"
#include "os/Registry.h"
#include "os/Shell.h"

namespace {

// Longer addresses are shown cut in the refusal message.
constexpr size_t MaxShownAddress = 200;

}  // namespace

std::string HelpAddress()
{
  return std::string(MakerSites::HelpSite) + "/corvellahelp";
}

std::string MakeMoneyAddress(const std::string& affiliateId)
{
  if (affiliateId.find("afid=") != std::string::npos)
    return MakerSites::PartnerPage + affiliateId;
  return MakerSites::MakeMoneySite + affiliateId;
}

std::string BrowserPathFromCommand(const std::string& command)
{
  // Example: "\"/usr/bin/firefox\" %1" gives "/usr/bin/firefox"; an unquoted command gives "".
  const size_t first = command.find('"');
  if (first == std::string::npos)
    return "";
  const size_t second = command.find('"', first + 1);
  if (second == std::string::npos)
    return "";
  return command.substr(first + 1, second - first - 1);
}

bool BrowserTakesEndOfOptions(const std::string& browserPath)
{
  char resolved[PATH_MAX];
  // When the path cannot be resolved, it is matched as given; the match is a lower-cased substring
  // test, so "google-chrome-stable" counts through "chrom".
  const std::string target = ::realpath(browserPath.c_str(), resolved) != nullptr ? resolved : browserPath;
  const std::string name = LowerCase(ExtractFileName(target));
  for (const char* family : {"chrom", "brave", "vivaldi", "opera", "microsoft-edge"})
    if (name.find(family) != std::string::npos)
      return true;
  return false;
}

bool OpenWebPage(const std::string& address)
{
  if (!IsWebAddress(address))
    return false;
  const auto command =
      Registry::ReadString(THKey::HKEY_CLASSES_ROOT, "\\htmlfile\\shell\\open\\command");
  if (!command || command->empty())
    return false;
  const std::string browser = BrowserPathFromCommand(*command);
  std::vector<std::string> arguments;
  // The "--" ends the browser's options, so the address after it is taken as an address even when
  // it starts with a dash.
  if (BrowserTakesEndOfOptions(browser))
    arguments.push_back("--");
  arguments.push_back(address);
  StartDetached(browser, arguments);
  return true;
}

std::string RefusedAddressMessage(const std::string& address)
{
  std::string shown = address.substr(0, MaxShownAddress);
  // Control characters become spaces, so line breaks or other control bytes in the address cannot
  // reshape the message; the address is cut at 200 characters with "..." added.
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      c = ' ';
  if (shown.size() < address.size())
    shown += "...";
  return "Only web and mail addresses (http:, https:, mailto:) are opened; this one was not:\n" + shown;
}
