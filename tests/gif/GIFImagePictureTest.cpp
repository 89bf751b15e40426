/*
 * Checks TGIFImage as a TPicture graphic. Once RegisterGifPicture has run, a file with a .GIF
 * extension loads into a TGIFImage with transparency on. Drawing through the TGraphic interface
 * leaves out the key colour at the picture's own size and when stretched, and paints it once
 * transparency is switched off.
 */
#include <gtest/gtest.h>

#include "gfx/Canvas.h"
#include "gif/GIFImage.h"
#include "gif/GifTestSupport.h"
#include "support/TempFolder.h"
#include "vcl/Graphics.h"

namespace {

// The index order matters: pixels 0 to 3 are red, lime, blue and white, and white is the key.
const std::vector<TColor> kColors = {clRed, clLime, clBlue, clWhite};

// 2 x 2 pixels, index 3 (white) transparent.
std::string KeyedGif()
{
  TGifBuilder gif;
  gif.Header(2, 2, kColors).Control(0, 0, 3).Frame(0, 0, 2, 2, {0, 1, 2, 3}).Trailer();
  return gif.Data();
}

}  // namespace

TEST(GIFImagePicture, PicturesOpenGifFilesOnceRegistered)
{
  TTempFolder folder;
  // The extension is upper case; the load below still picks the GIF format for it.
  const std::string fileName = folder.Write("Banner.GIF", KeyedGif());
  RegisterGifPicture();
  EXPECT_EQ(TPicture::FileFormatDescription("gif"), "CompuServe GIF Image");
  TPicture picture;
  picture.LoadFromFile(fileName);
  auto* image = dynamic_cast<TGIFImage*>(picture.Graphic());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(picture.Width(), 2);
  EXPECT_EQ(image->FrameCount(), 1);
  EXPECT_TRUE(picture.Graphic()->Transparent()) << "a new GIF image has transparency switched on";
}

TEST(GIFImagePicture, DrawsOnACanvasLeavingOutTheKeyColour)
{
  auto image = LoadGif(KeyedGif());
  TBitmap target(6, 4);
  target.Fill(clBlack);
  {
    TCanvas canvas(target);
    const TGraphic& graphic = *image;
    graphic.Draw(canvas, Rect(0, 0, 2, 2));  // own size
    // The 2 x 2 picture stretched to 4 x 4 at x 2: red covers x 2–3 and y 0–1, lime x 4–5 and y
    // 0–1, blue x 2–3 and y 2–3. The white quarter at x 4–5, y 2–3 is left black.
    graphic.Draw(canvas, Rect(2, 0, 6, 4));  // stretched
  }
  EXPECT_EQ(target.Pixel(0, 0), clRed);
  EXPECT_EQ(target.Pixel(1, 1), clBlack) << "the white key pixel is left out";
  EXPECT_EQ(target.Pixel(2, 0), clRed);
  EXPECT_EQ(target.Pixel(3, 1), clRed);
  EXPECT_EQ(target.Pixel(5, 0), clLime);
  EXPECT_EQ(target.Pixel(2, 3), clBlue);
  EXPECT_EQ(target.Pixel(4, 2), clBlack);
  EXPECT_EQ(target.Pixel(5, 3), clBlack);

  image->SetTransparent(false);
  TCanvas canvas(target);
  image->Draw(canvas, Rect(0, 0, 2, 2));
  // Only the own-size draw is repeated. The key pixel at (1, 1) now comes out white.
  EXPECT_EQ(target.Pixel(1, 1), clWhite);
}
