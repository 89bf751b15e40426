/*
 * Checks what the frame paints: PaintFrame renders it into a bitmap pre-filled with a sentinel
 * colour, so pixels still holding that colour show where painting skipped. Further tests cover the
 * skin's borders tiled to the window size and the inactive effect, anchored object states, and the
 * default bevelled look without a skin. They also check the tiled or face-coloured client
 * background, and the window shape built from a mask, both as a region and on the shown window.
 */
#include "skinform/FrameTest.h"

#include "gfx/Canvas.h"

namespace {

using FramePaint = FrameTest;

// Fill colour for pixels the frame should leave alone.
constexpr TColor Untouched = 0x00FF00FF;

TEST_F(FramePaint, TheSkinsBordersAreComposedAtTheWindowSizeAndTheClientIsLeftAlone)
{
  ApplyFrameSkin();
  Form->SetBounds(100, 100, 500, 400);
  const TBitmap frame = PaintFrame(Untouched);
  EXPECT_EQ(frame.Pixel(2, 2), MarkColor);          // top-left corner copied
  EXPECT_EQ(frame.Pixel(250, 10), FrameColor);       // top edge tiled
  // The right edge is tiled down from its top corner: the mark 70 rows below
  // it repeats every 165 rows.
  EXPECT_EQ(frame.Pixel(497, 100), RightMark);
  EXPECT_EQ(frame.Pixel(497, 265), RightMark);
  EXPECT_EQ(frame.Pixel(497, 101), FrameColor);
  EXPECT_EQ(frame.Pixel(2, 300), FrameColor);        // left border
  EXPECT_EQ(frame.Pixel(250, 397), FrameColor);      // bottom border
  // The client (5, 30, 495, 395) is excluded.
  for (const TPoint p : {TPoint{5, 30}, TPoint{250, 200}, TPoint{494, 394}})
    EXPECT_EQ(frame.Pixel(p.X, p.Y), Untouched);
}

TEST_F(FramePaint, AWindowSmallerThanTheSkinIsNotPainted)
{
  ApplyFrameSkin();
  Form->SetBounds(100, 100, 500, 400);
  // 250 is narrower than the 300-wide skin picture, so PaintFrameTo draws nothing.
  Frame->FormWidth = 250;
  Frame->FormHeight = 400;
  TBitmap bitmap(500, 400);
  bitmap.Fill(Untouched);
  TCanvas canvas(bitmap);
  Frame->PaintFrameTo(canvas);
  EXPECT_EQ(bitmap.Pixel(2, 2), Untouched);
}

TEST_F(FramePaint, AnInactiveWindowShowsTheInactivePictureWithTheEffect)
{
  TSkinPictures pictures;
  pictures.Picture = FramePicture();
  pictures.Inactive = FramePicture();
  // The inactive picture differs from the active one at (2,2), showing which picture was used.
  pictures.Inactive.SetPixel(2, 2, 0x00102030);
  ApplySkin(pictures, FrameDescription({"autorenderinginactiveimage=1", "inactiveeffect=ieinvert"}));
  // The form has not been shown or activated, so the inactive picture is painted.
  ASSERT_FALSE(Frame->IsWindowActive());
  const TBitmap inactive = PaintFrame();
  // The invert effect flips each colour channel, shown here as XOR with white.
  EXPECT_EQ(inactive.Pixel(2, 2), 0x00102030 ^ 0x00FFFFFF);
  EXPECT_EQ(inactive.Pixel(250, 10), FrameColor ^ 0x00FFFFFF);
  ShowActive();
  ASSERT_TRUE(Frame->IsWindowActive());
  const TBitmap active = PaintFrame();
  EXPECT_EQ(active.Pixel(2, 2), MarkColor);
}

TEST_F(FramePaint, AnchoredObjectsDrawOnlyTheirStateImages)
{
  TBitmap buttons(40, 20);
  buttons.Fill(0x00FFFFFF);
  buttons.FillRect({0, 0, 6, 16}, 0x00111111);  // the hot image
  ApplyFrameSkin({}, {"close:stdbutton"},
                 {"[close]", "skinrect=292,5,298,21", "activeskinrect=0,0,6,16", "activepictureindex=0",
                  "command=cmclose"},
                 {buttons});
  Form->SetBounds(100, 100, 400, 300);
  // Normal: the frame picture already shows it.
  EXPECT_EQ(PaintFrame().Pixel(393, 10), FrameColor);
  auto& close = Object("close");
  close.Active = true;
  // At 400 wide (dX = 100) the right-top button moves from 292..298 to 392..398.
  EXPECT_EQ(close.ObjectRect, (TRect{392, 5, 398, 21}));
  EXPECT_EQ(PaintFrame().Pixel(393, 10), 0x00111111);
}

TEST_F(FramePaint, DefaultLookBevelsCaptionLinesAndButtons)
{
  Form->SetBounds(0, 0, 300, 200);
  // An empty caption keeps text off the caption lines checked below.
  Form->SetCaption("");
  const TBitmap frame = PaintFrame(Untouched);
  EXPECT_EQ(frame.Pixel(0, 0), ColorToRGB(cl3DLight));
  EXPECT_EQ(frame.Pixel(299, 199), ColorToRGB(cl3DDkShadow));
  EXPECT_EQ(frame.Pixel(1, 1), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(frame.Pixel(298, 198), ColorToRGB(clBtnShadow));
  EXPECT_EQ(frame.Pixel(2, 100), ColorToRGB(clBtnFace));
  // Caption lines alternate from y = 2 in the caption bitmap (3 + 2 on the
  // window), between the system menu button and the minimize button.
  EXPECT_EQ(frame.Pixel(100, 5), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(frame.Pixel(100, 6), ColorToRGB(clBtnShadow));
  // The default buttons are face-coloured away from their glyphs.
  EXPECT_EQ(frame.Pixel(281, 5), ColorToRGB(clBtnFace));
  EXPECT_EQ(frame.Pixel(150, 100), Untouched);
}

TEST_F(FramePaint, HotAndPressedDefaultButtons)
{
  Form->SetBounds(0, 0, 300, 200);
  PaintFrame();
  auto& close = static_cast<TbsSkinStdButtonObject&>(Object("closebutton"));
  close.MouseIn = true;
  TBitmap hot = PaintFrame();
  EXPECT_EQ(hot.Pixel(280, 4), TColor(0x800000));
  EXPECT_EQ(hot.Pixel(282, 6), TColor(0xD2BDB6));
  close.Down = true;
  TBitmap pressed = PaintFrame();
  // Pressing changes the same glyph pixel to a different colour than the hot state.
  EXPECT_EQ(pressed.Pixel(282, 6), TColor(0xB59385));
}

TEST_F(FramePaint, ClientBackgroundTilesTheSkinsClientPart)
{
  TBitmap picture = FramePicture();
  picture.SetPixel(5, 30, 0x00123456);  // top-left of the tile
  TSkinPictures pictures;
  pictures.Picture = picture;
  ApplySkin(pictures, FrameDescription({}));
  TBitmap client(600, 400);
  TCanvas canvas(client);
  // The tile is the skin's client part 5,30..295,195, repeated from the target's origin.
  Frame->PaintClientBackground(canvas, 600, 400);
  // The tile is 290 x 165.
  EXPECT_EQ(client.Pixel(0, 0), 0x00123456);
  EXPECT_EQ(client.Pixel(290, 165), 0x00123456);
  EXPECT_EQ(client.Pixel(580, 330), 0x00123456);
  EXPECT_EQ(client.Pixel(1, 1), ClientColor);
}

TEST_F(FramePaint, ClientBackgroundIsFaceColouredWithTheLogoCentred)
{
  // A null client rect, and a background index that selects no picture.
  for (const char* line : {"clientrect=0,0,0,0", "bgpictureindex=3"}) {
    SCOPED_TRACE(line);
    TSkinPictures pictures;
    pictures.Picture = FramePicture();
    ApplySkin(pictures, FrameDescription({line}));
    TBitmap logo(10, 6);
    logo.Fill(0x00ABCDEF);
    Frame->SetLogoBitMap(logo);
    TBitmap client(100, 50);
    TCanvas canvas(client);
    Frame->PaintClientBackground(canvas, 100, 50);
    EXPECT_EQ(client.Pixel(0, 0), ColorToRGB(clBtnFace));
    // The 10 x 6 logo is centred in 100 x 50 at ((100 - 10) / 2, (50 - 6) / 2) = (45, 22), so it
    // covers 45..54 by 22..27 and x = 55 is outside.
    EXPECT_EQ(client.Pixel(45, 22), 0x00ABCDEF);
    EXPECT_EQ(client.Pixel(54, 27), 0x00ABCDEF);
    EXPECT_EQ(client.Pixel(55, 27), ColorToRGB(clBtnFace));
  }
}

// A mask with the two top corners cut off: a 3 x 3 white (outside) square at
// each, the rest black.
TBitmap CornerMask()
{
  TBitmap mask(300, 200);
  mask.Fill(0);
  mask.FillRect({0, 0, 3, 3}, 0x00FFFFFF);
  mask.FillRect({297, 0, 300, 3}, 0x00FFFFFF);
  return mask;
}

TEST_F(FramePaint, TheShapeFollowsTheMaskAtTheWindowSize)
{
  TSkinPictures pictures;
  pictures.Picture = FramePicture();
  pictures.Mask = CornerMask();
  // The mask is scaled with the same maskrectarea rule as the geometry. At 500 wide the right
  // corner cut moves from 297..299 to 497..499.
  ApplySkin(pictures, FrameDescription({"maskrectarea=5,5,295,195"}));
  Form->SetBounds(100, 100, 500, 400);
  Frame->FormWidth = 500;
  Frame->FormHeight = 400;
  Frame->UpdateFrameGeometry();
  const std::optional<TRegion> region = Frame->BuildRegion();
  ASSERT_TRUE(region.has_value());
  for (int y = 0; y < 400; y += 1)
    for (int x : {0, 1, 2, 3, 4, 250, 495, 496, 497, 498, 499}) {
      const bool cut = y < 3 && (x < 3 || x >= 497);
      // ASSERT stops at the first wrong pixel instead of reporting hundreds.
      ASSERT_EQ(region->Contains(x, y), !cut) << x << "," << y;
    }
  EXPECT_EQ(region->Bounds(), (TRect{0, 0, 500, 400}));
}

TEST_F(FramePaint, TheShapeReachesTheRealWindowAndGoesWithTheMask)
{
  TSkinPictures pictures;
  pictures.Picture = FramePicture();
  pictures.Mask = CornerMask();
  Form->Show();
  Pump();
  // The skin arrives while the window is already shown, and the following Pump lets the new shape
  // reach the window.
  ApplySkin(pictures, FrameDescription({"maskrectarea=5,5,295,195"}));
  Pump();
  const std::optional<TRegion> shape = GetWindowRgn(Form->Handle());
  ASSERT_TRUE(shape.has_value());
  EXPECT_FALSE(shape->Contains(0, 0));
  EXPECT_TRUE(shape->Contains(5, 0));
  EXPECT_TRUE(Display.NativeShape(Form->Handle()).has_value());
  // A skin without a mask removes the shape.
  pictures.Mask = TBitmap();
  // The skin data already attached to the frame is reloaded, so no SetSkinData call is needed for
  // the change to take effect.
  LoadSkin(*Skin, pictures, FrameDescription({}));
  Pump();
  EXPECT_FALSE(GetWindowRgn(Form->Handle()).has_value());
}

TEST_F(FramePaint, TheRealWindowShowsTheSkinFrameAndItsClientArea)
{
  ApplyFrameSkin();
  ShowActive();
  Form->SetBounds(100, 100, 500, 400);
  Pump();
  // 500 - 5 - 5 = 490 wide and 400 - 30 - 5 = 365 high.
  EXPECT_EQ(Form->ClientRect(), (TRect{0, 0, 490, 365}));
  const TBitmap pixels = Display.WindowPixels(Form->Handle());
  EXPECT_EQ(pixels.Pixel(2, 2), MarkColor);
  EXPECT_EQ(pixels.Pixel(250, 10), FrameColor);
  EXPECT_EQ(pixels.Pixel(250, 200), ClientColor);  // the tiled client background
}

}  // namespace
