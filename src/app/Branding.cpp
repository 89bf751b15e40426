#include "app/Branding.h"

#include <chrono>
#include <random>

#include "base/FileUtils.h"
#include "base/ProfileFile.h"
#include "base/StrUtils.h"

namespace {

constexpr const char* SettingsSection = "Settings";

std::string ReadValue(const std::string& key, const std::string& fileName)
{
  return GetPrivateProfileString(SettingsSection, key, "", fileName);
}

}  // namespace

TBrandingConfig ReadBrandingConfig(const std::string& fileName)
{
  TBrandingConfig config;
  config.AppName = ReadValue("AppName", fileName);
  config.AfiliateID = ReadValue("AfiliateID", fileName);
  for (int n = 1; n <= 3; ++n) {
    const std::string path = ReadValue("BannerPath" + IntToStr(n), fileName);
    if (!path.empty())
      config.Banners.push_back({path, ReadValue("BannerURL" + IntToStr(n), fileName)});
  }
  for (int n = 1; n <= 4; ++n) {
    const std::string url = ReadValue("Link" + IntToStr(n) + "URL", fileName);
    if (!url.empty())
      config.Links.push_back({url, ReadValue("Link" + IntToStr(n) + "Name", fileName)});
  }
  config.IconPath = ReadValue("IconPath", fileName);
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
