#pragma once
// The web addresses the page builder opens, and opening them in the browser
// registered for HTML files.

#include <string>

// The maker's sites. They live under the reserved "example" domain until the
// project has its own.
namespace MakerSites {
inline constexpr const char* HelpSite = "https://www.corvella.example";
inline constexpr const char* MakeMoneySite = "https://money.corvella.example/";
inline constexpr const char* PartnerPage = "https://partners.corvella.example/index.php";
}  // namespace MakerSites

std::string HelpAddress();
// An id holding "afid=" (exact case) is a query for the partner page; any
// other id (also "") is a path on the make-money site.
std::string MakeMoneyAddress(const std::string& affiliateId);

// The program path of a registered command: the text between its first two
// double quotes; "" when it has fewer than two.
std::string BrowserPathFromCommand(const std::string& command);

// Whether the browser program at path reads "--" as the end of its options
// (the Chromium family does); symbolic links such as x-www-browser are
// followed to the program they name.
bool BrowserTakesEndOfOptions(const std::string& browserPath);

// Starts the browser registered for HTML files with the address as its only
// argument, after a "--" where the browser takes one. False when no browser
// is registered or the address is not a web address (IsWebAddress: nothing
// is started then); whether the browser starts is not checked.
bool OpenWebPage(const std::string& address);

// The error message for an address that is not opened.
std::string RefusedAddressMessage(const std::string& address);
