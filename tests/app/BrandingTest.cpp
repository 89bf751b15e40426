/*
 * Tests the branding file's reader, ChooseBranding with an injected pick function, ClockSeededPick
 * and the size limit on the file.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/Branding.h"
#include "base/Exception.h"
#include "support/TempFolder.h"

namespace {

// Section and key names match in any case, values lose their outer spaces, and only banners with a
// path are kept, in order: BannerPath2 and BannerPath3 become entries 0 and 1. A link needs its
// URL to be kept, so Link4 drops out.
TEST(Branding, ReadsOnlyTheSettingsSectionAndKeepsBannerPositions)
{
  TTempFolder folder;
  const std::string file = folder.Write("dbconfig.dat",
                                        "[Other]\nAppName=Wrong\n"
                                        "[settings]\nAppName = My Builder \nafiliateid=?afid=9\n"
                                        "BannerPath2=C:\\pics\\promo.GIF\nBannerURL2=http://b.example\n"
                                        "BannerPath3=top.jpg\n"
                                        "Link3URL=http://l3.example\nLink3Name=Three\nLink4Name=NoURL\n"
                                        "IconPath=icons/app.ico\n");
  const TBrandingConfig c = ReadBrandingConfig(file);
  EXPECT_EQ(c.AppName, "My Builder");
  EXPECT_EQ(c.AfiliateID, "?afid=9");
  ASSERT_EQ(c.Banners.size(), 2u);
  EXPECT_EQ(c.Banners[0].Path, "C:\\pics\\promo.GIF");
  EXPECT_EQ(c.Banners[0].URL, "http://b.example");
  EXPECT_EQ(c.Banners[1].URL, "");
  ASSERT_EQ(c.Links.size(), 1u);
  EXPECT_EQ(c.Links[0].Name, "Three");
  EXPECT_EQ(BrandingFileNamePart(c.Banners[0].Path), "promo.GIF");
  EXPECT_EQ(BrandingFileNamePart(c.IconPath), "app.ico");
}

TEST(Branding, BannerNumberIsThePositionAmongConfiguredBanners)
{
  TBrandingConfig c;
  c.Banners = {{"b2.jpg", ""}, {"b3.jpg", "u3"}};
  // The pick gets the banner count and returns an index; BannerNumber is that index plus one, so 0
  // gives 1 and count - 1 = 1 gives 2.
  const TBrandingChoice first = ChooseBranding(c, [](int) { return 0; });
  EXPECT_EQ(first.BannerNumber, 1);
  EXPECT_EQ(first.Banner.Path, "b2.jpg");
  const TBrandingChoice second = ChooseBranding(c, [](int count) { return count - 1; });
  EXPECT_EQ(second.BannerNumber, 2);
  EXPECT_EQ(second.Banner.URL, "u3");
}

TEST(Branding, OneLinkLeavesTheSecondEmpty)
{
  TBrandingConfig c;
  c.Links = {{"u1", "n1"}};
  const TBrandingChoice choice = ChooseBranding(c, [](int) { return 0; });
  EXPECT_EQ(choice.Link1.URL, "u1");
  EXPECT_EQ(choice.Link2.URL, "");
  EXPECT_EQ(choice.Link2.Name, "");
  // With no banners configured BannerNumber is 0.
  EXPECT_EQ(choice.BannerNumber, 0);
}

TEST(Branding, TheTwoLinksShownAreAlwaysDifferentEntries)
{
  TBrandingConfig c;
  c.Links = {{"u1", "n1"}, {"u2", "n2"}, {"u3", "n3"}};
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 2; ++b) {
      int call = 0;
      // The lambda answers a to its first call and b to every later one; for each of the six pairs
      // the two links shown must differ.
      const TBrandingChoice choice = ChooseBranding(c, [&](int) { return call++ == 0 ? a : b; });
      EXPECT_NE(choice.Link1.URL, choice.Link2.URL);
    }
  std::set<int> seen;
  for (int i = 0; i < 200; ++i)
    seen.insert(ClockSeededPick(3));
  EXPECT_TRUE(seen.count(0) && seen.count(1) && seen.count(2));
}

}  // namespace

namespace {

TEST(Branding, AFileLargerThanAnyBrandingFileIsRefusedUnread)
{
  TTempFolder folder;
  // A valid section followed by a megabyte of filler.
  const std::string file = folder.Write(
      "dbconfig.dat", "[Settings]\r\nAppName=Big\r\n;" + std::string(static_cast<size_t>(MaxBrandingFileBytes), 'x'));
  // The filler alone is MaxBrandingFileBytes long, so the file exceeds the limit;
  // ReadBrandingConfig must throw EFOpenError naming 1 MB, and returning normally counts as a
  // failure.
  try {
    ReadBrandingConfig(file);
    ADD_FAILURE() << "read";
  } catch (const EFOpenError& error) {
    EXPECT_NE(error.Message().find("It is larger than 1 MB"), std::string::npos) << error.Message();
  }
}

}  // namespace
