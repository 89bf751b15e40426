/*
 * Tests writing GIF files. Images read from test files, and images built from bitmaps, are saved
 * to bytes and read back through the same reader. Where a file is whole, giflib also decodes the
 * written bytes as a second check. Each round trip goes through SaveGif and then LoadGif, so a
 * test passes only if both the writer and the reader are right. Colour reduction is tested on its
 * own through ReduceColors, then through frames whose colours are reduced as they are appended.
 * One test runs ImageMagick's identify and skips when that tool is absent.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "base/Exception.h"
#include "gif/GIFImage.h"
#include "gif/GifColorReduction.h"
#include "gif/GifTestSupport.h"
#include "support/TempFolder.h"

namespace {

// These files sit in the gif-artificial test data folder, and WhatWeReadWritesBackIdentical
// round-trips each one. Adding a name here adds it to that test.
const char* const kArtificialFiles[] = {
    "background-color.gif",       "frame-out-of-bounds.gif",  "metadata-empty.gif",
    "metadata-full.gif",          "multiple-graphic-controls.gif", "multiple-loop-counts.gif",
    "pixel-data-none.gif",        "pixel-data-not-enough.gif", "pixel-data-too-much-bad-lzw.gif",
    "pixel-data-too-much-good-lzw.gif", "small-frame-interlaced.gif", "transparent-index.gif",
    "zero-width-frame.gif",
};

std::string Artificial(const std::string& name)
{
  // CORVELLA_TESTDATA is a path macro supplied by the build, and ReadFileBytes loads the whole
  // file into a string.
  return ReadFileBytes(std::string(CORVELLA_TESTDATA) + "/gif-artificial/" + name);
}

// Everything a reader of the frames sees must be the same in both images.
void ExpectSameImage(const TGIFImage& expected, const TGIFImage& actual, const std::string& name)
{
  ASSERT_EQ(actual.FrameCount(), expected.FrameCount()) << name;
  // The loop count is compared only for animated images whose source carried a loop block.
  // Otherwise the writer may add or drop the block without failing.
  if (expected.FrameCount() > 1 && expected.HasLoopBlock()) {
    EXPECT_EQ(actual.LoopCount(), expected.LoopCount()) << name;
  }
  EXPECT_EQ(actual.GlobalData().CommentLines, expected.GlobalData().CommentLines) << name;
  for (int i = 0; i < expected.FrameCount(); ++i) {
    const TGIFFrame& a = actual.Frame(i);
    const TGIFFrame& e = expected.Frame(i);
    EXPECT_EQ(a.BoundsRect(), e.BoundsRect()) << name << " frame " << i;
    EXPECT_EQ(a.DisplayTime(), e.DisplayTime()) << name << " frame " << i;
    EXPECT_EQ(a.Disposal(), e.Disposal()) << name << " frame " << i;
    EXPECT_EQ(a.KeyColor(), e.KeyColor()) << name << " frame " << i;
    EXPECT_EQ(a.InterlacedRows(), e.InterlacedRows()) << name << " frame " << i;
    // Bitmaps are compared with operator== inside EXPECT_TRUE, so a failure reports only the name
    // and frame, not which pixels differ.
    EXPECT_TRUE(a.DecodedBitmap() == e.DecodedBitmap()) << name << " frame " << i;
  }
}

// Checks a file we wrote against giflib's reading of it.
void ExpectGiflibReads(const std::string& data, const TGIFImage& image, const std::string& name)
{
  const TReference reference = DecodeWithGiflib(data);
  ASSERT_EQ(reference.Error, 0) << name;
  ASSERT_EQ(static_cast<int>(reference.Frames.size()), image.FrameCount()) << name;
  for (int i = 0; i < image.FrameCount(); ++i) {
    const TReferenceFrame& frame = reference.Frames[static_cast<size_t>(i)];
    EXPECT_EQ(frame.Pixels, PixelsOf(image.Frame(i).DecodedBitmap())) << name << " frame " << i;
    // giflib gives the delay in hundredths of a second and DisplayTime is in milliseconds, so a
    // DisplayTime of 120 must read back as a delay of 12.
    EXPECT_EQ(frame.DelayTime * 10, image.Frame(i).DisplayTime()) << name << " frame " << i;
  }
}

// Red follows x and green follows y, each wrapped to a byte by the casts. Because 7 and 5 are odd,
// x*7 and y*5 stay distinct for values below 256. So every pixel of a 40 by 30 gradient differs,
// giving 1200 colours.
TBitmap Gradient(int width, int height)
{
  TBitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bitmap.SetPixel(x, y, RGB(static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 5), static_cast<uint8_t>(x ^ y)));
  return bitmap;
}

}  // namespace

TEST(GIFImageWrite, WhatWeReadWritesBackIdentical)
{
  for (const char* name : kArtificialFiles) {
    auto original = LoadGif(Artificial(name));
    const std::string written = SaveGif(*original);
    // The copy is read from the written bytes, so the comparison catches a writer that loses
    // anything the reader had picked up.
    auto copy = LoadGif(written);
    ExpectSameImage(*original, *copy, name);
    // Damaged frames are written as they were read, which giflib may refuse.
    if (!original->Damaged())
      ExpectGiflibReads(written, *copy, name);
  }
}

TEST(GIFImageWrite, VersionAndExtensionsFollowTheContent)
{
  auto single = LoadGif(TGifBuilder().Header(2, 1, {clRed, clBlue}).Frame(0, 0, 2, 1, {0, 1}).Trailer().Data());
  // A single frame with no delay, transparency, loop or comment uses nothing from 89a, so the
  // writer is expected to choose the 87a signature.
  EXPECT_EQ(SaveGif(*single).substr(0, 6), "GIF87a");

  auto animated = LoadGif(Artificial("background-color.gif"));
  const std::string data = SaveGif(*animated);
  EXPECT_EQ(data.substr(0, 6), "GIF89a");
  // An animated image gets the looping application extension, and its identifier appears verbatim
  // in the bytes.
  EXPECT_NE(data.find("NETSCAPE2.0"), std::string::npos);
  auto copy = LoadGif(data);
  EXPECT_EQ(copy->LoopCount(), 1);
  EXPECT_EQ(copy->ScreenBackground(), animated->ScreenBackground()) << "the background index is kept";

  // The logical screen becomes the union of the frames.
  auto outside = LoadGif(SaveGif(*LoadGif(Artificial("frame-out-of-bounds.gif"))));
  // The frames of that file cover 6 by 5, and the writer stores this extent as the screen size.
  EXPECT_EQ(outside->LogicalWidth(), 6);
  EXPECT_EQ(outside->LogicalHeight(), 5);
}

TEST(GIFImageWrite, NothingToWriteFails)
{
  // An image with no frames has nothing to write, so WriteToStream must throw
  // EInvalidGraphicOperation with SGIFNoData.
  TGIFImage image;
  TMemoryStream stream;
  try {
    image.WriteToStream(stream);
    // This is reached only if nothing was thrown. An exception of another type escapes the catch
    // and also fails the test.
    FAIL() << "no error";
  } catch (const EInvalidGraphicOperation& error) {
    EXPECT_EQ(error.Message(), SGIFNoData);
  }
}

TEST(GIFImageWrite, AppendedFramesAreEncodedWhenWritten)
{
  TGIFImage image;
  TBitmap few(5, 3);
  few.Fill(clNavy);
  few.SetPixel(2, 1, clYellow);
  few.SetPixel(4, 2, clLime);
  // AppendFrame returns the index of the new frame, counting from 0.
  EXPECT_EQ(image.AppendFrame(few), 0);
  const TBitmap many = Gradient(40, 30);  // more than 256 colours
  // The frame is placed at (3, 4) and reduced by quantizing, because its 1200 colours cannot fit a
  // GIF table.
  EXPECT_EQ(image.AppendFrame(many, Point(3, 4), TColorReduction::rmQuantize), 1);
  image.Frame(1).SetDisplayTime(120);
  image.Frame(1).SetDisposal(2);
  image.Frame(0).SetKeyColor(clYellow);
  image.SetLoopCount(0);
  image.SetCommentLines({"made by", "a test"});
  // The logical width already covers the offset frame before anything is written: 3 + 40 = 43.
  EXPECT_EQ(image.LogicalWidth(), 43);

  const std::string data = SaveGif(image);
  auto copy = LoadGif(data);
  ASSERT_EQ(copy->FrameCount(), 2);
  // Three colours fit a table, so frame 0 must come back pixel for pixel.
  EXPECT_TRUE(copy->Frame(0).DecodedBitmap() == few) << "few colours are kept exactly";
  EXPECT_EQ(copy->Frame(0).KeyColor(), clYellow);
  EXPECT_EQ(copy->Frame(0).FrameData().FrameBits, 4) << "three colours need a 4-bit table";
  EXPECT_EQ(copy->Frame(1).Origin(), Point(3, 4));
  EXPECT_EQ(copy->Frame(1).DisplayTime(), 120);
  EXPECT_EQ(copy->Frame(1).Disposal(), 2);
  EXPECT_EQ(copy->LoopCount(), 0);
  EXPECT_EQ(copy->GlobalData().CommentLines, (std::vector<std::string>{"made by", "a test"}));
  ExpectGiflibReads(data, *copy, "appended");

  // The reduced frame is close to the picture.
  const TBitmap& reduced = copy->Frame(1).DecodedBitmap();
  // This tracks the largest difference in any single channel over all pixels. The quantizer must
  // keep it at 48 or below on this gradient.
  int worst = 0;
  for (int y = 0; y < many.Height(); ++y)
    for (int x = 0; x < many.Width(); ++x) {
      const TColor a = many.Pixel(x, y), b = reduced.Pixel(x, y);
      worst = std::max({worst, std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                        std::abs(GetBValue(a) - GetBValue(b))});
    }
  EXPECT_LE(worst, 48);
}

TEST(GIFImageWrite, ColourReductions)
{
  // At 37 by 29 every pixel's colour is distinct (see Gradient), so only pixel (5, 5), which is
  // RGB(35, 25, 0), equals the key.
  const TBitmap picture = Gradient(37, 29);
  const TColor key = picture.Pixel(5, 5);
  struct TCase {
    const char* Name;
    TColorReduction Reduction;
    int MaxError;  // largest channel error allowed
  };
  // A bound of 255 puts no limit on the error, so for those reductions only the table shape and
  // the key handling are tested.
  const TCase cases[] = {
      {"popular", TColorReduction::rmPopular, 255},   {"grey", TColorReduction::rmGrayscale, 255},
      {"quantize", TColorReduction::rmQuantize, 48}, {"web palette", TColorReduction::rmWebPalette, 26},
      {"7-8-4 levels", TColorReduction::rmRGB784, 43}, {"pure channels", TColorReduction::rmPureRGB, 255},
  };
  for (const TCase& c : cases) {
    const TReducedPicture reduced = ReduceColors(picture, c.Reduction, key);
    ASSERT_EQ(reduced.Indexes.size(), size_t{37 * 29}) << c.Name;
    // Colors must hold exactly 1 << Bits entries, a table size a GIF can store.
    ASSERT_EQ(reduced.Colors.size(), size_t{1} << reduced.Bits) << c.Name;
    EXPECT_LE(reduced.Colors.size(), 256u) << c.Name;
    int worst = 0;
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < picture.Width(); ++x) {
        // Indexes is row-major with one byte per pixel, so pixel (x, y) is at y * width + x.
        const uint8_t index = reduced.Indexes[static_cast<size_t>(y * picture.Width() + x)];
        ASSERT_LT(index, reduced.Colors.size()) << c.Name;
        const TColor original = picture.Pixel(x, y), mapped = reduced.Colors[index];
        // The check runs both ways: the key pixel maps to the key colour, and no other pixel maps
        // to it.
        EXPECT_EQ(original == key, mapped == key) << c.Name << " the key colour keeps its own entry";
        worst = std::max({worst, std::abs(GetRValue(original) - GetRValue(mapped)),
                          std::abs(GetGValue(original) - GetGValue(mapped)),
                          std::abs(GetBValue(original) - GetBValue(mapped))});
      }
    EXPECT_LE(worst, c.MaxError) << c.Name;
  }

  // Grey shades: every entry is grey; pure channels: each pixel keeps one channel.
  const TReducedPicture grey = ReduceColors(picture, TColorReduction::rmGrayscale, clNone);
  // Every entry in the table, used or not, must have three equal channels.
  for (TColor color : grey.Colors)
    EXPECT_TRUE(GetRValue(color) == GetGValue(color) && GetGValue(color) == GetBValue(color));
  const TReducedPicture pure = ReduceColors(picture, TColorReduction::rmPureRGB, clNone);
  // Only the first three pixels of row 0 are checked: RGB(0, 0, 0), RGB(7, 0, 1) and RGB(14, 0,
  // 2). Pixel x may keep only byte x % 3 of its colour value.
  for (int x = 0; x < 3; ++x) {
    const TColor color = pure.Colors[pure.Indexes[static_cast<size_t>(x)]];
    const int channel = x % 3;
    for (int other = 0; other < 3; ++other)
      if (other != channel) {
        // Shifting by 8 * other picks one byte of the colour value, and every byte except the kept
        // channel's must be zero.
        EXPECT_EQ((color >> (8 * other)) & 0xFF, 0u) << x;
      }
  }
}

TEST(GIFImageWrite, GrayReducedFramesAreWrittenInGrey)
{
  TGIFImage image;
  image.AppendFrame(Gradient(8, 8));
  // The flag is set after appending, and the test expects it to decide how the frame is reduced
  // when written.
  image.Frame(0).SetGrayReduced(true);
  auto copy = LoadGif(SaveGif(image));
  const TColor color = copy->Frame(0).DecodedBitmap().Pixel(7, 3);
  EXPECT_EQ(GetRValue(color), GetGValue(color));
  EXPECT_EQ(GetGValue(color), GetBValue(color));
}

TEST(GIFImageWrite, SavedFilesOpenInImageMagick)
{
  // command -v looks for identify on the PATH. A non-zero status skips the test rather than
  // failing it.
  if (std::system("command -v identify > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "ImageMagick's identify is not installed";
  TTempFolder folder;
  TGIFImage image;
  image.AppendFrame(Gradient(20, 10));
  image.AppendFrame(Gradient(10, 20), Point(5, 0));
  image.Frame(1).SetDisplayTime(250);
  image.SetLoopCount(0);
  const std::string fileName = folder.File("written.gif");
  image.SaveToFile(fileName);
  // For each frame, identify prints the page width and height, the frame's own width and height,
  // and its delay in hundredths of a second.
  const std::string command = "identify -format '%W %H %w %h %T\\n' '" + fileName + "' > '" +
                              folder.File("identify.txt") + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << TTempFolder::Read(folder.File("identify.txt"));
  // The 20 by 20 screen covers a 20x10 frame at (0, 0) and a 10x20 frame at (5, 0). Frame 1's 250
  // ms becomes 25, and frame 0 has no delay.
  EXPECT_EQ(TTempFolder::Read(folder.File("identify.txt")), "20 20 20 10 0\n20 20 10 20 25\n");
}

TEST(GIFImageWrite, TheKeyColourMarksOnlyTheKeyPixels)
{
  // Key black beside a colour every reduction maps to black: written and
  // read back, only the key pixel is left out when drawn.
  TBitmap picture(3, 1);
  // Pixel 0 is the key, pixel 1 is one step away from black, and pixel 2 is white.
  picture.SetPixel(0, 0, clBlack);
  picture.SetPixel(1, 0, RGB(0, 0, 1));
  picture.SetPixel(2, 0, clWhite);
  const std::pair<const char*, TColorReduction> reductions[] = {
      {"popular", TColorReduction::rmPopular},         {"grey", TColorReduction::rmGrayscale},
      {"quantize", TColorReduction::rmQuantize},       {"web palette", TColorReduction::rmWebPalette},
      {"7-8-4 levels", TColorReduction::rmRGB784},     {"pure channels", TColorReduction::rmPureRGB},
  };
  for (const auto& [name, reduction] : reductions) {
    TGIFImage image;
    image.AppendFrame(picture, {}, reduction);
    image.Frame(0).SetKeyColor(clBlack);
    auto copy = LoadGif(SaveGif(image));
    ASSERT_EQ(copy->Frame(0).KeyColor(), clBlack) << name;
    TBitmap target(3, 1);
    target.Fill(clRed);
    // The test draws with true as the last argument and expects the red fill to survive only where
    // the key pixel was.
    copy->Frame(0).Draw(target, target.BoundsRect(), true);
    EXPECT_EQ(target.Pixel(0, 0), clRed) << name << ": the key pixel is left out";
    const TColor nearBlack = target.Pixel(1, 0);
    EXPECT_NE(nearBlack, clRed) << name << ": the pixel beside it is drawn";
    // The reduction may move the near-black pixel, but its three channels must still sum to 6 or
    // less.
    EXPECT_LE(GetRValue(nearBlack) + GetGValue(nearBlack) + GetBValue(nearBlack), 6) << name;
    EXPECT_NE(target.Pixel(2, 0), clRed) << name;
  }
}

TEST(GIFImageWrite, AppendedFramesHaveATableAndPixels)
{
  TGIFImage image;
  TBitmap few(5, 3);
  few.Fill(clNavy);
  few.SetPixel(2, 1, clYellow);
  image.AppendFrame(few);
  // The two colours, navy and yellow, fit a 1-bit table.
  EXPECT_EQ(image.Frame(0).BitmapDepth(), 1);
  const std::vector<TColor> palette = image.Palette();
  ASSERT_EQ(palette.size(), 2u);
  EXPECT_NE(std::find(palette.begin(), palette.end(), clNavy), palette.end());
  EXPECT_NE(std::find(palette.begin(), palette.end(), clYellow), palette.end());

  // A GIF frame of width or height 0 would read back at the screen's size.
  for (const TBitmap& empty : {TBitmap(0, 0), TBitmap(4, 0), TBitmap(0, 4)}) {
    try {
      image.AppendFrame(empty);
      // ADD_FAILURE is used instead of FAIL so that the loop goes on to the remaining shapes.
      ADD_FAILURE() << "no error";
    } catch (const EInvalidGraphicOperation& error) {
      EXPECT_EQ(error.Message(), SGIFNoData);
    }
  }
  EXPECT_EQ(image.FrameCount(), 1);
}
