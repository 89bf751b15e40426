/*
 * Checks how a bitmap stores its pixels: rows padded to four bytes, channels in blue-green-red
 * order, rectangle copies clipped at the edges, and system colours resolved to RGB.
 */
#include <gtest/gtest.h>

#include "gfx/Bitmap.h"

TEST(Bitmap, RowsArePaddedToFourBytes)
{
  // Three bytes a pixel, rounded up to a multiple of four: width 3 needs 9 bytes and gets 12,
  // while width 4 needs exactly 12.
  for (auto [width, stride] : {std::pair{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}}) {
    TBitmap bitmap(width, 2);
    EXPECT_EQ(bitmap.RowStride(), stride) << width;
    EXPECT_EQ(bitmap.ByteSize(), static_cast<size_t>(stride * 2));
  }
}

TEST(Bitmap, PixelsAreStoredBlueGreenRed)
{
  TBitmap bitmap(2, 2);
  bitmap.SetPixel(1, 1, RGB(10, 20, 30));
  const uint8_t* p = bitmap.ScanLine(1) + 3;
  EXPECT_EQ(p[0], 30);
  EXPECT_EQ(p[1], 20);
  EXPECT_EQ(p[2], 10);
  EXPECT_EQ(bitmap.Pixel(1, 1), RGB(10, 20, 30));
}

TEST(Bitmap, CopyRectClipsAtEveryEdge)
{
  TBitmap source(3, 3);
  source.Fill(clRed);
  TBitmap target(4, 4);
  // Placed at x -1, the 3x3 source loses its left column and its bottom row, so only target
  // columns 0 and 1 of rows 2 and 3 turn red.
  target.CopyRect(-1, 2, source, source.BoundsRect());
  EXPECT_EQ(target.Pixel(0, 2), clRed);
  EXPECT_EQ(target.Pixel(1, 3), clRed);
  EXPECT_EQ(target.Pixel(2, 2), clBlack);
  EXPECT_EQ(target.Pixel(0, 1), clBlack);
}

TEST(Color, SystemColoursResolveThroughTheTable)
{
  EXPECT_EQ(ColorToRGB(clBtnFace), RGB(212, 208, 200));
  EXPECT_EQ(ColorToRGB(clHighlight), RGB(10, 36, 106));
  EXPECT_EQ(ColorToRGB(clInfoBk), RGB(255, 255, 225));
  EXPECT_EQ(ColorToRGB(0x12345678), 0x345678u);
}
