// The example branding folder: its banners are what the script draws, and
// each is a whole, undamaged animation of the size the banner strip expects.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gif/GIFImage.h"
#include "support/TempFolder.h"

namespace {

// Ends with a slash, so file names are appended directly.
const std::string House = std::string(CORVELLA_DATA) + "/branding/";

}  // namespace

TEST(HouseBanners, TheCommittedFilesAreWhatTheScriptWrites)
{
  TTempFolder folder;
  // Runs the script with python3 into a temporary folder; std::system must return 0, and then each
  // of the four files must equal the committed one byte for byte.
  const std::string command =
      "python3 '" + std::string(CORVELLA_DATA) + "/../scripts/make-house-banners.py' '" + folder.Path() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (const char* name : {"dbconfig.dat", "dbimg1.dat", "dbimg2.dat", "dbimg3.dat"})
    EXPECT_EQ(TTempFolder::Read(folder.Path() + name), TTempFolder::Read(House + name))
        << name << ": run scripts/make-house-banners.py";
}

TEST(HouseBanners, EachIsATenFrameLoopingBannerOf468By60)
{
  // Each banner must be 468 by 60 with ten frames and a loop block; each frame is decoded before
  // Damaged is asked, and its display time must be at least 100.
  for (const char* name : {"dbimg1.dat", "dbimg2.dat", "dbimg3.dat"}) {
    TGIFImage image;
    image.LoadFromFile(House + name);
    EXPECT_EQ(image.LogicalWidth(), 468) << name;
    EXPECT_EQ(image.LogicalHeight(), 60) << name;
    ASSERT_EQ(image.FrameCount(), 10) << name;
    EXPECT_TRUE(image.HasLoopBlock()) << name;
    for (int i = 0; i < image.FrameCount(); ++i) {
      image.Frame(i).DecodedBitmap();
      EXPECT_FALSE(image.Frame(i).Damaged()) << name << " frame " << i;
      EXPECT_GE(image.Frame(i).DisplayTime(), 100) << name << " frame " << i;
    }
  }
}
