/*
 * Turns the branding file into a TBrandingConfig and draws the banner and the two links shown at
 * start. ReadBrandingConfig loads the whole text and asks the profile reader for each numbered key
 * in turn. ChooseBranding draws from that config only through the pick it is given, so a caller
 * can fix the draws while the program passes ClockSeededPick.
 */
#include "app/Branding.h"

#include <chrono>
#include <random>
#include <unistd.h>

#include "base/Exception.h"
#include "base/FileUtils.h"
#include "base/ProfileFile.h"
#include "base/StrUtils.h"

namespace {

constexpr const char* SettingsSection = "Settings";

}  // namespace

TBrandingConfig ReadBrandingConfig(const std::string& fileName)
{
  std::string text;
  try {
    text = ReadBoundedFile(fileName, MaxBrandingFileBytes);
  } catch (const EFOpenError&) {
    // As the profile reader has it, a file that cannot be opened reads as
    // one without keys; one that opens but is no branding file is refused.
    if (::access(fileName.c_str(), R_OK) == 0)
      throw;
  }
  auto value = [&text](const std::string& key) { return ReadProfileString(text, SettingsSection, key, ""); };
  TBrandingConfig config;
  config.AppName = value("AppName");
  config.AfiliateID = value("AfiliateID");
  // Banners 1 to 3 and links 1 to 4 are kept only when their path or address is set, so gaps close
  // up: with BannerPath1 empty and BannerPath2 set, Banners[0] holds the second banner.
  for (int n = 1; n <= 3; ++n) {
    const std::string path = value("BannerPath" + IntToStr(n));
    if (!path.empty())
      config.Banners.push_back({path, value("BannerURL" + IntToStr(n))});
  }
  for (int n = 1; n <= 4; ++n) {
    const std::string url = value("Link" + IntToStr(n) + "URL");
    if (!url.empty())
      config.Links.push_back({url, value("Link" + IntToStr(n) + "Name")});
  }
  config.IconPath = value("IconPath");
  return config;
}

int ClockSeededPick(int count)
{
  std::mt19937 generator(static_cast<unsigned>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  return std::uniform_int_distribution<int>(0, count - 1)(generator);
}

TBrandingChoice ChooseBranding(const TBrandingConfig& config, const TRandomPick& pick)
{
  TBrandingChoice choice;
  if (!config.Banners.empty()) {
    const int k = pick(static_cast<int>(config.Banners.size()));
    choice.BannerNumber = k + 1;
    choice.Banner = config.Banners[static_cast<size_t>(k)];
  }
  std::vector<TBrandingLink> links = config.Links;
  if (!links.empty()) {
    const int first = pick(static_cast<int>(links.size()));
    choice.Link1 = links[static_cast<size_t>(first)];
    // Erasing the first pick leaves count-1 entries, so the second draw can never return the same
    // link; with a single link Link2 stays empty.
    links.erase(links.begin() + first);
  }
  if (!links.empty())
    choice.Link2 = links[static_cast<size_t>(pick(static_cast<int>(links.size())))];
  return choice;
}

std::string BrandingFileNamePart(const std::string& path)
{
  return ExtractFileName(path);
}
