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

// Starts the browser registered for HTML files with the address as its only
// argument. False when no browser is registered; whether it starts is not checked.
bool OpenWebPage(const std::string& address);
