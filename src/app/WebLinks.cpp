#include "app/WebLinks.h"

#include "os/Registry.h"
#include "os/Shell.h"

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
  const size_t first = command.find('"');
  if (first == std::string::npos)
    return "";
  const size_t second = command.find('"', first + 1);
  if (second == std::string::npos)
    return "";
  return command.substr(first + 1, second - first - 1);
}

bool OpenWebPage(const std::string& address)
{
  const auto command =
      Registry::ReadString(THKey::HKEY_CLASSES_ROOT, "\\htmlfile\\shell\\open\\command");
  if (!command || command->empty())
    return false;
  StartDetached(BrowserPathFromCommand(*command), {address});
  return true;
}
