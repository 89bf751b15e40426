#pragma once
// The branding file: caption, affiliate id, banners, sponsor links and icon
// of one re-branded copy, and the random choice of the banner and the two
// links shown at each start.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TBrandingBanner {
  std::string Path;  // as written; only its file-name part is used
  std::string URL;
};

struct TBrandingLink {
  std::string URL;
  std::string Name;
};

struct TBrandingConfig {
  std::string AppName;
  std::string AfiliateID;
  std::vector<TBrandingBanner> Banners;  // those with a path, in key order
  std::vector<TBrandingLink> Links;      // those with an address, in key order
  std::string IconPath;
};

// The largest branding file read: its keys hold at most 2047 characters
// each, some 40 KB in all, so no real one comes near it.
inline constexpr int64_t MaxBrandingFileBytes = 1 << 20;

// Reads the [Settings] section of a branding file through the profile
// reader; the file is read once. A file that is not a regular one or is
// larger than MaxBrandingFileBytes raises EFOpenError (ReadBoundedFile).
TBrandingConfig ReadBrandingConfig(const std::string& fileName);

// Picks uniformly from 0 .. count-1; count is at least 1.
using TRandomPick = std::function<int(int count)>;
// A generator seeded from the clock at each call, as every choice asks for.
int ClockSeededPick(int count);

struct TBrandingChoice {
  int BannerNumber = 0;  // 1-based position among the banners; 0 = none
  TBrandingBanner Banner;
  TBrandingLink Link1;
  TBrandingLink Link2;  // always another entry than Link1, or empty
};

TBrandingChoice ChooseBranding(const TBrandingConfig& config, const TRandomPick& pick);

// The part after the last "\", "/" or ":".
std::string BrandingFileNamePart(const std::string& path);
