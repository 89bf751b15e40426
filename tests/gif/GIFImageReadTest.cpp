/*
 * Tests how TGIFImage reads GIF data. Most images come from TGifBuilder byte streams or from the
 * gif-artificial test files, loaded through LoadGif. The tests cover block-sequence ends the
 * reader tolerates, errors it raises with their class and text, and graphic-control, loop and
 * comment extensions. They also cover frame geometry, interlacing, damaged pixel data,
 * colour-table depth and sharing data through Assign. A per-image limit on decoded pixels is
 * checked last. ErrorOf turns a thrown Exception into "Class: message" so error cases compare as
 * strings.
 */
#include <gtest/gtest.h>

#include <thread>

#include "base/Exception.h"
#include "gif/GIFImage.h"
#include "gif/GifTestSupport.h"

namespace {

// Index order is what decoded pixels are compared against: 0 red, 1 green, 2 blue, 3 white.
const std::vector<TColor> kFourColors = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};

std::string Artificial(const std::string& name)
{
  return ReadFileBytes(std::string(CORVELLA_TESTDATA) + "/gif-artificial/" + name);
}

// A 2 x 2 image with one frame of the given pixels.
TGifBuilder TwoByTwo(const std::vector<uint8_t>& pixels = {0, 1, 2, 3})
{
  TGifBuilder gif;
  gif.Header(2, 2, kFourColors).Frame(0, 0, 2, 2, pixels);
  return gif;
}

// Only Exception and its subclasses are caught; anything else still propagates out of the test. A
// call that returns normally gives "no error".
template <typename Action>
std::string ErrorOf(Action action)
{
  try {
    action();
  } catch (const Exception& error) {
    return error.ClassName() + ": " + error.Message();
  }
  return "no error";
}

}  // namespace

TEST(GIFImageRead, NewImageIsEmptyAndTransparentByDefault)
{
  TGIFImage image;
  EXPECT_TRUE(image.Empty());
  EXPECT_EQ(image.ActiveFrame(), -1);
  EXPECT_EQ(image.Width(), 0);
  // The default loop count of 1 applies when no loop extension is read.
  EXPECT_EQ(image.LoopCount(), 1);
  EXPECT_EQ(image.ScreenBackground(), clNone);
  EXPECT_TRUE(image.TransparentEnabled());
  // TransparentEnabled is on, but Transparent is false because no frame has a key colour.
  EXPECT_FALSE(image.Transparent()) << "no frame has a transparent colour";
}

TEST(GIFImageRead, ReadsHeaderFramesAndDecodesTheFirstFrame)
{
  auto image = LoadGif(TwoByTwo().Trailer().Data());
  EXPECT_EQ(image->FormatVersion(), gv89a);
  ASSERT_EQ(image->FrameCount(), 1);
  EXPECT_EQ(image->ActiveFrame(), 0);
  // Later frames are decoded only when their bitmap is asked for; the first is decoded during the
  // load.
  EXPECT_TRUE(image->Frame(0).HasBitmap()) << "the first frame is decoded during the load";
  EXPECT_EQ(image->Width(), 2);
  EXPECT_EQ(image->LogicalHeight(), 2);
  EXPECT_EQ(PixelsOf(image->Frame(0).DecodedBitmap()), kFourColors);
  EXPECT_FALSE(image->Damaged());
}

TEST(GIFImageRead, LoadFiresOnChangeEvenWhenItFails)
{
  TGIFImage image;
  int changes = 0;
  image.OnChange = [&](TGraphic&) { ++changes; };
  TMemoryStream good(TwoByTwo().Trailer().Data());
  image.ReadFromStream(good);
  EXPECT_EQ(changes, 1);
  // "GIF88a" has a version the reader rejects, so this load throws.
  TMemoryStream bad(std::string("GIF88a"));
  EXPECT_THROW(image.ReadFromStream(bad), EInvalidGraphicOperation);
  // OnChange fires for the failed load too, and the image is left empty.
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(image.Empty());
}

TEST(GIFImageRead, ToleratedEndsOfTheBlockSequence)
{
  struct TCase {
    const char* Name;
    std::string Data;
    int Frames;
  };
  TGifBuilder twoFrames = TwoByTwo();
  // The second frame is a single pixel of index 3.
  twoFrames.Frame(0, 0, 1, 1, {3});
  const TCase cases[] = {
      {"no trailer after the last frame", twoFrames.Data(), 2},
      {"garbage after a frame", TGifBuilder(twoFrames).Bytes({'x', 'y', 0x3B}).Data(), 2},
      {"garbage between frames", TwoByTwo().Bytes({0x99}).Frame(0, 0, 1, 1, {3}).Trailer().Data(), 1},
      {"zero bytes before the next block", TwoByTwo().Bytes({0, 0, 0}).Frame(0, 0, 1, 1, {3}).Trailer().Data(), 2},
      {"zero bytes up to the end", TwoByTwo().Bytes({0, 0}).Data(), 1},
      {"extension then end of data", TGifBuilder(twoFrames).Control(5, 0).Data(), 2},
      {"header only", TGifBuilder().Header(3, 3, kFourColors).Data(), 0},
      {"nothing at all", "", 0},
  };
  for (const TCase& c : cases) {
    // Kept as a pointer because LoadGif throwing inside EXPECT_NO_THROW would leave it null.
    std::unique_ptr<TGIFImage> image;
    EXPECT_NO_THROW(image = LoadGif(c.Data)) << c.Name;
    if (image) {
      EXPECT_EQ(image->FrameCount(), c.Frames) << c.Name;
    }
  }
}

TEST(GIFImageRead, ErrorsCarryTheirTexts)
{
  struct TCase {
    const char* Name;
    std::string Data;
    std::string Error;
  };
  std::string badVersion = TwoByTwo().Trailer().Data();
  // Index 4 holds the '9' of "GIF89a", so the data now starts "GIF88a".
  badVersion[4] = '8';
  std::string badSignature = TwoByTwo().Trailer().Data();
  badSignature[0] = 'J';
  // A bad signature and a bad version raise the same text.
  const std::string versionError = std::string("EInvalidGraphicOperation: ") + SGIFImageVersion;
  const TCase cases[] = {
      {"wrong version", badVersion, versionError},
      {"wrong signature", badSignature, versionError},
      {"too short for a signature", "GIF8", "EReadError: Stream read error"},
      {"unknown extension label",
       TGifBuilder().Header(2, 2, kFourColors).Bytes({0x21, 0xAB, 0}).Data(),
       "EInvalidGraphicOperation: Неопределенное расширение GIF: ab"},
      {"stray byte between blocks", TGifBuilder().Header(2, 2, kFourColors).Bytes({0x42}).Data(),
       "EReadError: Stream read error"},
      {"frame without any colour table", TGifBuilder().Header(2, 2).Frame(0, 0, 2, 2, {0, 1, 1, 0}).Data(),
       std::string("EInvalidGraphicOperation: ") + SGIFColorCount},
      {"descriptor cut short", TGifBuilder().Header(2, 2, kFourColors).Bytes({0x2C, 0, 0}).Data(),
       "EReadError: Stream read error"},
  };
  for (const TCase& c : cases) {
    TGIFImage image;
    TMemoryStream stream(c.Data);
    EXPECT_EQ(ErrorOf([&] { image.ReadFromStream(stream); }), c.Error) << c.Name;
  }
}

TEST(GIFImageRead, FailingFirstFrameIsRemovedAndLaterFramesStay)
{
  // empty-palette.gif: frame 0 has a local table, frame 1 has none at all.
  auto image = LoadGif(Artificial("empty-palette.gif"));
  ASSERT_EQ(image->FrameCount(), 2);
  EXPECT_EQ(ErrorOf([&] { image->Frame(1).DecodedBitmap(); }),
            std::string("EInvalidGraphicOperation: ") + SGIFColorCount);

  TGIFImage second;
  // No global table. Frame 0 has no colours at all and fails while it is decoded during the load;
  // frame 1 carries its own four.
  TMemoryStream stream(TGifBuilder().Header(1, 1).Frame(0, 0, 1, 1, {0}).Frame(0, 0, 1, 1, {1}, kFourColors).Data());
  EXPECT_THROW(second.ReadFromStream(stream), EInvalidGraphicOperation);
  // The load still throws, but the failed frame is removed and the next frame stays.
  ASSERT_EQ(second.FrameCount(), 1) << "only the frame that failed to decode is gone";
  EXPECT_EQ(second.Frame(0).FrameData().FrameColors.size(), 4u);
}

TEST(GIFImageRead, SignatureAndVersionIgnoreCase)
{
  TGifBuilder gif;
  gif.Header(2, 2, kFourColors, 0, "gif87A").Frame(0, 0, 2, 2, {0, 1, 2, 3}).Trailer();
  auto image = LoadGif(gif.Data());
  EXPECT_EQ(image->FormatVersion(), gv87a);
  EXPECT_EQ(image->FrameCount(), 1);
}

TEST(GIFImageRead, GraphicControlsOfAFrame)
{
  // Two controls: the longer delay wins, the last one's disposal and transparency.
  TGifBuilder two;
  two.Header(2, 2, kFourColors).Control(30, 1, 2).Control(20, 2).Frame(0, 0, 2, 2, {0, 1, 2, 3});
  auto image = LoadGif(two.Data());
  // The longer of the two delays wins and shows as 300 ms. Disposal comes from the last control,
  // which sets no transparency, so there is no key colour.
  EXPECT_EQ(image->Frame(0).DisplayTime(), 300);
  EXPECT_EQ(image->Frame(0).Disposal(), 2);
  EXPECT_EQ(image->Frame(0).KeyColor(), clNone);

  // The artificial file has 200 ms then 300 ms.
  EXPECT_EQ(LoadGif(Artificial("multiple-graphic-controls.gif"))->Frame(0).DisplayTime(), 300);

  // A delay past 16 bits of milliseconds stays at the largest value.
  TGifBuilder slow;
  slow.Header(2, 2, kFourColors).Control(7000, 0).Frame(0, 0, 2, 2, {0, 1, 2, 3});
  // 7000 hundredths would be 70000 ms, which does not fit 16 bits, so the largest value is kept.
  EXPECT_EQ(LoadGif(slow.Data())->Frame(0).DisplayTime(), 65535);
}

TEST(GIFImageRead, TransparencyIsAColourNotAnIndex)
{
  // Entries 3 and 7 share a colour: with index 3 transparent, both are.
  std::vector<TColor> table = {RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3), RGB(9, 9, 9),
                               RGB(4, 4, 4), RGB(5, 5, 5), RGB(6, 6, 6), RGB(9, 9, 9)};
  TGifBuilder gif;
  gif.Header(4, 1, table).Control(0, 0, 3).Frame(0, 0, 4, 1, {3, 7, 1, 0}, {}, false, 3);
  auto image = LoadGif(gif.Data());
  EXPECT_EQ(image->Frame(0).KeyColor(), RGB(9, 9, 9));
  EXPECT_TRUE(image->Transparent());

  TBitmap target(4, 1);
  target.Fill(clRed);
  image->Draw(target, target.BoundsRect());
  // Pixels 3 and 7 both hold the key colour and leave the red target. Indexes 1 and 0 draw their
  // colours.
  EXPECT_EQ(PixelsOf(target), (std::vector<TColor>{clRed, clRed, RGB(2, 2, 2), RGB(1, 1, 1)}));

  image->SetTransparent(false);
  EXPECT_FALSE(image->Transparent());
  image->Draw(target, target.BoundsRect());
  // The same draw with transparency off paints index 3's colour at x 0.
  EXPECT_EQ(target.Pixel(0, 0), RGB(9, 9, 9)) << "drawn opaque when transparency is off";

  // An index at or past the table's count gives no transparency.
  TGifBuilder beyond;
  beyond.Header(2, 2, kFourColors).Control(0, 0, 4).Frame(0, 0, 2, 2, {0, 1, 2, 3});
  auto other = LoadGif(beyond.Data());
  // Index 4 in a four-entry table is past the end, so there is no key.
  EXPECT_EQ(other->Frame(0).KeyColor(), clNone);
  EXPECT_FALSE(other->Transparent());

  // The artificial file: index 0x1A of 32 entries in frame 1.
  auto artificial = LoadGif(Artificial("transparent-index.gif"));
  EXPECT_EQ(artificial->Frame(1).KeyColor(), RGB(0, 0, 0xAA));
  EXPECT_EQ(artificial->Frame(0).KeyColor(), clNone);
}

TEST(GIFImageRead, LoopExtensions)
{
  struct TCase {
    const char* Name;
    int Count;
    const char* Application;
    bool HasLoop;
    int Expected;
  };
  const TCase cases[] = {
      {"zero loops for ever", 0, "NETSCAPE2.0", true, 0},
      {"large counts are capped", 65535, "NETSCAPE2.0", true, 30000},
      {"the other application name", 3, "ANIMEXTS1.0", true, 3},
      {"another application", 3, "XMP DataXMP", false, 1},
  };
  for (const TCase& c : cases) {
    TGifBuilder gif;
    gif.Header(2, 2, kFourColors).Loop(c.Count, c.Application).Frame(0, 0, 2, 2, {0, 1, 2, 3}).Trailer();
    auto image = LoadGif(gif.Data());
    EXPECT_EQ(image->HasLoopBlock(), c.HasLoop) << c.Name;
    EXPECT_EQ(image->LoopCount(), c.Expected) << c.Name;
    EXPECT_EQ(image->FrameCount(), 1) << c.Name;
  }
  // The file holds several loop blocks, and the value from the last one read is kept.
  EXPECT_EQ(LoadGif(Artificial("multiple-loop-counts.gif"))->LoopCount(), 40) << "the last one read counts";
  EXPECT_EQ(LoadGif(Artificial("metadata-full.gif"))->LoopCount(), 2000);
}

TEST(GIFImageRead, PlainTextDropsTheExtensionsBeforeIt)
{
  TGifBuilder gif;
  gif.Header(2, 2, kFourColors).Control(50, 1, 0).Comment("kept?").PlainText().Control(20, 0).Frame(0, 0, 2, 2,
                                                                                                    {0, 1, 2, 3});
  auto image = LoadGif(gif.Data());
  const TGIFFrame& frame = image->Frame(0);
  // The plain-text block drops the control and comment read before it. Only the control after it
  // stays, which gives 200 ms and no key.
  ASSERT_EQ(frame.BlockList().size(), 1u);
  EXPECT_EQ(frame.BlockList()[0].Kind, TExtensionKind::ekGraphicControl);
  EXPECT_EQ(frame.DisplayTime(), 200);
  EXPECT_EQ(frame.KeyColor(), clNone);
}

TEST(GIFImageRead, CommentsAfterTheLastFrameBecomeTheImageComment)
{
  TGifBuilder gif;
  gif.Header(2, 2, kFourColors).Comment("frame note").Frame(0, 0, 2, 2, {0, 1, 2, 3}).Comment("one\r\ntwo");
  gif.Comment("three").Trailer();
  auto image = LoadGif(gif.Data());
  // Comment blocks after the last frame are split at line breaks, and each later block starts
  // after an empty line. The comment before the frame stays in that frame's block list.
  EXPECT_EQ(image->GlobalData().CommentLines, (std::vector<std::string>{"one", "two", "", "three"}));
  ASSERT_EQ(image->Frame(0).BlockList().size(), 1u);
  EXPECT_EQ(image->Frame(0).BlockList()[0].Data(), "frame note");
}

TEST(GIFImageRead, FrameGeometry)
{
  // A 0 x 0 descriptor takes the logical screen's size.
  auto zero = LoadGif(Artificial("zero-width-frame.gif"));
  // The frame takes the 2 x 2 screen size, but its data holds one pixel, so it is marked damaged.
  EXPECT_EQ(zero->Frame(0).BoundsRect(), Rect(0, 0, 2, 2));
  EXPECT_TRUE(zero->Frame(0).Damaged()) << "one pixel of four is in the data";

  auto outside = LoadGif(Artificial("frame-out-of-bounds.gif"));
  ASSERT_EQ(outside->FrameCount(), 4);
  // A frame may reach past the logical screen; it keeps its full 4-pixel width.
  EXPECT_EQ(outside->Frame(3).BoundsRect(), Rect(2, 0, 6, 3));
  EXPECT_EQ(outside->Frame(3).DecodedBitmap().Width(), 4);

  auto small = LoadGif(Artificial("small-frame-interlaced.gif"));
  // Origin is the frame's offset on the screen; its own bitmap starts at (0, 0).
  EXPECT_EQ(small->Frame(0).Origin(), Point(3, 2));
  EXPECT_TRUE(small->Frame(0).InterlacedRows());
  EXPECT_EQ(small->Frame(0).DecodedBitmap().Pixel(0, 0), RGB(0, 0, 0xFF));
}

TEST(GIFImageRead, InterlacedRowsLandInTheirPlaces)
{
  for (int height : {1, 2, 3, 4, 5, 8, 9, 13, 17}) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y)
      pixels.insert(pixels.end(), {static_cast<uint8_t>(y % 4), static_cast<uint8_t>((y / 4) % 4)});
    TGifBuilder gif;
    gif.Header(2, height, kFourColors).Frame(0, 0, 2, height, pixels, {}, true);
    auto image = LoadGif(gif.Data());
    const TBitmap& bitmap = image->Frame(0).DecodedBitmap();
    for (int y = 0; y < height; ++y) {
      EXPECT_EQ(bitmap.Pixel(0, y), kFourColors[static_cast<size_t>(y % 4)]) << height << " row " << y;
      EXPECT_EQ(bitmap.Pixel(1, y), kFourColors[static_cast<size_t>((y / 4) % 4)]) << height << " row " << y;
    }
  }
}

TEST(GIFImageRead, DamagedDataStillLoads)
{
  struct TCase {
    const char* File;
    bool Damaged;
    std::vector<TColor> Pixels;
  };
  const TColor c0 = RGB(0, 0, 0xFF);
  const TCase cases[] = {
      {"pixel-data-none.gif", true, {c0, c0, c0, c0}},
      {"pixel-data-not-enough.gif", true, {c0, c0, c0, c0}},
      {"pixel-data-too-much-good-lzw.gif", false, {c0, c0, c0, c0}},
      {"pixel-data-too-much-bad-lzw.gif", false, {c0, c0, c0, c0}},
  };
  for (const TCase& c : cases) {
    auto image = LoadGif(Artificial(c.File));
    ASSERT_EQ(image->FrameCount(), 1) << c.File;
    EXPECT_EQ(image->Frame(0).Damaged(), c.Damaged) << c.File;
    EXPECT_EQ(image->Damaged(), c.Damaged) << c.File;
    EXPECT_EQ(PixelsOf(image->Frame(0).DecodedBitmap()), c.Pixels) << c.File;
  }

  // Data cut in the middle of a sub-block: the rows it reached are there,
  // the rest show colour index 0.
  std::vector<uint8_t> pixels(64 * 8);
  uint32_t seed = 12345;
  for (uint8_t& pixel : pixels) {
    seed = seed * 1103515245 + 12345;
    // Every pixel gets index 1 to 3, never 0. A 0 in the decoded bitmap can only come from the
    // fill for rows the data did not reach.
    pixel = static_cast<uint8_t>(1 + (seed >> 16) % 3);
  }
  std::string data = TGifBuilder().Header(64, 8, kFourColors).Frame(0, 0, 64, 8, pixels).Data();
  // The 40 cut bytes end the data inside the frame's sub-blocks, with no trailer after them.
  data.resize(data.size() - 40);
  auto image = LoadGif(data);
  const TGIFFrame& frame = image->Frame(0);
  EXPECT_TRUE(frame.Damaged());
  EXPECT_EQ(frame.DecodedBitmap().Pixel(0, 0), kFourColors[pixels[0]]);
  EXPECT_EQ(frame.DecodedBitmap().Pixel(63, 7), kFourColors[0]);
}

TEST(GIFImageRead, CodeSizeOutOfRangeIsClampedAndMarked)
{
  std::string code = LzwEncode(std::vector<uint8_t>{0, 1, 2, 3}.data(), 4, 2);
  // The first byte of the encoded data is its minimum code size; 1 is below the range the reader
  // accepts.
  code[0] = 1;
  auto image = LoadGif(TGifBuilder().Header(2, 2, kFourColors).FrameCode(0, 0, 2, 2, code).Trailer().Data());
  EXPECT_TRUE(image->Frame(0).Damaged());
  EXPECT_EQ(image->Frame(0).DecodedBitmap().Width(), 2);
}

TEST(GIFImageRead, BitmapDepthAndGreyForMissingEntries)
{
  struct TCase {
    int TableSize;
    int Depth;
  };
  for (const TCase c : {TCase{2, 1}, {4, 4}, {8, 4}, {16, 4}, {32, 8}, {256, 8}}) {
    std::vector<TColor> table(static_cast<size_t>(c.TableSize), clWhite);
    TGifBuilder gif;
    gif.Header(1, 1, table).Frame(0, 0, 1, 1, {0}, {}, false, c.TableSize > 4 ? 8 : 2);
    auto image = LoadGif(gif.Data());
    // Depth follows the table: 2 entries give 1 bit, 4 to 16 give 4 bits, and 32 or 256 give 8
    // bits.
    EXPECT_EQ(image->Frame(0).BitmapDepth(), c.Depth) << c.TableSize;
    const std::vector<TColor> palette = image->Palette();
    ASSERT_EQ(palette.size(), size_t{1} << c.Depth) << c.TableSize;
    // The palette has 2^depth entries, and entries past the table are mid grey. For example, 8
    // colours in a 16-entry palette leave the last entry grey, while a 16-colour table fills it
    // with white.
    EXPECT_EQ(palette.back(), static_cast<size_t>(c.TableSize) < palette.size() ? RGB(128, 128, 128) : clWhite);
  }
  // A 4-colour table decodes to 16 entries: index 5 shows mid grey.
  TGifBuilder gif;
  gif.Header(1, 1, kFourColors).Frame(0, 0, 1, 1, {5}, {}, false, 3);
  // The pixel's index 5 is past the four-colour table but inside the 16-entry palette, so it
  // decodes to grey.
  EXPECT_EQ(LoadGif(gif.Data())->Frame(0).DecodedBitmap().Pixel(0, 0), RGB(128, 128, 128));
}

TEST(GIFImageRead, EmptyAndSize)
{
  auto image = LoadGif(Artificial("no-frames.gif"));
  EXPECT_TRUE(image->Empty());
  // The logical size reads 0 while the image is empty, though the screen background colour is
  // still read.
  EXPECT_EQ(image->LogicalWidth(), 0) << "read as 0 while empty";
  EXPECT_EQ(image->ScreenBackground(), RGB(0x11, 0x11, 0x11));

  auto two = LoadGif(Artificial("background-color.gif"));
  EXPECT_EQ(two->ScreenBackground(), RGB(0x80, 0xC3, 0xC3));
  two->SetActiveFrame(1);
  // Width and Height follow the active frame, 1 x 1 here. With no active frame (-1) they are 0.
  EXPECT_EQ(two->Width(), 1);
  EXPECT_EQ(two->Height(), 1);
  two->SetActiveFrame(-1);
  EXPECT_EQ(two->Width(), 0);
  EXPECT_FALSE(two->Empty()) << "frame 0 has data";
  // The image cannot be resized through SetWidth or SetHeight.
  EXPECT_EQ(ErrorOf([&] { two->SetWidth(5); }), std::string("EInvalidGraphicOperation: ") + SGIFResize);
  EXPECT_EQ(ErrorOf([&] { two->SetHeight(5); }), std::string("EInvalidGraphicOperation: ") + SGIFResize);
}

TEST(GIFImageRead, AssignSharesTheData)
{
  auto source = LoadGif(Artificial("transparent-index.gif"));
  TGIFImage copy;
  int changes = 0;
  copy.OnChange = [&](TGraphic&) { ++changes; };
  copy.Assign(*source);
  EXPECT_EQ(changes, 1);
  ASSERT_EQ(copy.FrameCount(), 2);
  // Assign shares the global data, the frame data and even the decoded bitmaps, but each copied
  // frame's ParentImage is the copy.
  EXPECT_EQ(&copy.GlobalData(), &source->GlobalData());
  EXPECT_EQ(&copy.Frame(1).FrameData(), &source->Frame(1).FrameData());
  EXPECT_EQ(&copy.Frame(0).DecodedBitmap(), &source->Frame(0).DecodedBitmap());
  EXPECT_EQ(copy.Frame(1).ParentImage(), &copy);
  EXPECT_EQ(copy.Frame(1).KeyColor(), source->Frame(1).KeyColor());

  // Changing one side's comment leaves the other's alone.
  copy.SetCommentLines({"mine"});
  // Changing the comment gives the copy its own global data. The source keeps no comment, and the
  // colour tables still compare equal.
  EXPECT_NE(&copy.GlobalData(), &source->GlobalData());
  EXPECT_TRUE(source->GlobalData().CommentLines.empty());
  EXPECT_EQ(copy.GlobalData().GlobalColors, source->GlobalData().GlobalColors);

  source.reset();
  // The copy still decodes frame 1 after the source image is destroyed.
  EXPECT_EQ(copy.Frame(1).DecodedBitmap().Width(), 3) << "the shared data outlives its first owner";
}

TEST(GIFImageRead, DrawStretchesTheCurrentFrame)
{
  auto image = LoadGif(TwoByTwo().Trailer().Data());
  TBitmap target(6, 4);
  target.Fill(clBlack);
  // The 2 x 2 frame stretched into the 4 x 4 rectangle from x 1 to x 5: each source pixel covers a
  // 2 x 2 block, and columns 0 and 5 stay black.
  image->Draw(target, Rect(1, 0, 5, 4));
  EXPECT_EQ(target.Pixel(0, 0), clBlack);
  EXPECT_EQ(target.Pixel(1, 0), kFourColors[0]);
  EXPECT_EQ(target.Pixel(2, 1), kFourColors[0]);
  EXPECT_EQ(target.Pixel(3, 1), kFourColors[1]);
  EXPECT_EQ(target.Pixel(4, 3), kFourColors[3]);
  EXPECT_EQ(target.Pixel(5, 3), clBlack);
}

TEST(GIFImageRead, FormDataHasItsLengthInFront)
{
  auto image = LoadGif(Artificial("transparent-index.gif"));
  TMemoryStream stream;
  image->WriteFormData(stream);
  stream.WriteByte(0x77);  // whatever follows the form data is not read
  stream.SetPosition(0);
  TGIFImage copy;
  copy.ReadFormData(stream);
  EXPECT_EQ(copy.FrameCount(), 2);
  // Reading the form data consumes exactly the stored length and leaves the next byte in the
  // stream.
  EXPECT_EQ(stream.ReadByte(), 0x77);

  // The stored length is larger than the three bytes that follow it, so the read fails.
  TMemoryStream shortStream(std::string("\x10\0\0\0GIF", 7));
  EXPECT_THROW(copy.ReadFormData(shortStream), EReadError);
}

TEST(GIFImageRead, DataEndingInsideAnExtensionKeepsTheFramesAndMarksTheImage)
{
  struct TCase {
    const char* Name;
    std::string Data;
    int Frames;
  };
  const TCase cases[] = {
      {"inside a graphic control", TwoByTwo().Bytes({0x21, 0xF9, 0x04, 0x01}).Data(), 1},
      {"after a graphic control's label", TwoByTwo().Bytes({0x21, 0xF9}).Data(), 1},
      {"inside an application block", TwoByTwo().Bytes({0x21, 0xFF, 0x0B, 'N', 'E', 'T'}).Data(), 1},
      {"an introducer alone after the header", TGifBuilder().Header(2, 2, kFourColors).Bytes({0x21}).Data(), 0},
  };
  for (const TCase& c : cases) {
    std::unique_ptr<TGIFImage> image;
    EXPECT_NO_THROW(image = LoadGif(c.Data)) << c.Name;
    if (!image)
      continue;
    EXPECT_EQ(image->FrameCount(), c.Frames) << c.Name;
    // Frames read before the cut stay whole, and the image is marked damaged.
    EXPECT_TRUE(image->Damaged()) << c.Name;
    if (c.Frames > 0) {
      EXPECT_EQ(PixelsOf(image->Frame(0).DecodedBitmap()), kFourColors);
    }
  }
}

TEST(GIFImageRead, FramesWithoutPixelsDecodeToAnEmptyBitmap)
{
  // A size of 0 takes the screen's, which may be 0 as well.
  struct TCase {
    const char* Name;
    int ScreenWidth, ScreenHeight, Width, Height;
  };
  const TCase cases[] = {{"0 x 0 on a 0 x 0 screen", 0, 0, 0, 0}, {"0 x 3 on a 0 x 0 screen", 0, 0, 0, 3},
                         {"5 x 0 on a 0 x 0 screen", 0, 0, 5, 0}};
  for (const TCase& c : cases) {
    const std::string data = TGifBuilder()
                                 .Header(c.ScreenWidth, c.ScreenHeight, kFourColors)
                                 .FrameCode(0, 0, c.Width, c.Height, std::string("\x02\x00", 2))
                                 .Frame(0, 0, 1, 1, {2})
                                 .Trailer()
                                 .Data();
    // Loaded on a thread of its own, whose decoding buffers are still empty.
    std::unique_ptr<TGIFImage> image;
    // Run on its own thread so that decoding starts with empty per-thread buffers.
    std::thread([&] { image = LoadGif(data); }).join();
    ASSERT_EQ(image->FrameCount(), 2) << c.Name;
    const TBitmap& empty = image->Frame(0).DecodedBitmap();
    EXPECT_EQ(empty.Width(), c.Width) << c.Name;
    EXPECT_EQ(empty.Height(), c.Height) << c.Name;
    // The decoded bitmap has the frame's own size (0 in at least one direction) and equals a fresh
    // bitmap of that size.
    EXPECT_TRUE(empty == TBitmap(c.Width, c.Height)) << c.Name;
    TBitmap target(4, 4);
    target.Fill(clWhite);
    // Drawing a frame with no pixels must not fail; the target is not checked.
    image->Frame(0).Draw(target, target.BoundsRect(), true);
    // The next frame still decodes after the empty one.
    EXPECT_EQ(image->Frame(1).DecodedBitmap().Pixel(0, 0), kFourColors[2]) << c.Name;
  }
}

TEST(GIFImageRead, DecodedFramesAreBoundedPerImage)
{
  struct TLimit {
    uint64_t Saved = GifMaxImagePixels();
    // Restores the global limit when the test ends, including an early return from a failed
    // ASSERT.
    ~TLimit() { SetGifMaxImagePixels(Saved); }
  } restore;
  TGifBuilder gif;
  gif.Header(16, 16, kFourColors);
  for (int i = 0; i < 5; ++i)
    gif.Frame(0, 0, 16, 16, std::vector<uint8_t>(256, static_cast<uint8_t>(i % 4)));
  // 768 pixels, room for three 16 x 16 frames.
  SetGifMaxImagePixels(3 * 256);

  auto image = LoadGif(gif.Trailer().Data());
  ASSERT_EQ(image->FrameCount(), 5);
  image->Frame(1).DecodedBitmap();
  image->Frame(2).DecodedBitmap();
  // Frame 0, decoded during the load, and frames 1 and 2 use the whole 768. Asking for frame 0
  // again reuses its held bitmap and adds nothing.
  image->Frame(0).DecodedBitmap();  // held: not counted again
  // A fourth bitmap would pass the limit, so frame 3 fails and is left without one.
  EXPECT_EQ(ErrorOf([&] { image->Frame(3).DecodedBitmap(); }), "EOutOfMemory: Out of memory");
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(image->Frame(i).DecodedBitmap().Pixel(5, 5), kFourColors[static_cast<size_t>(i)]) << i;
  EXPECT_FALSE(image->Frame(3).HasBitmap());
  EXPECT_FALSE(image->Frame(4).HasBitmap());

  // A new load starts a new count.
  TMemoryStream again(gif.Data());
  // Loading again resets the count, so frame 1 decodes within the limit.
  image->ReadFromStream(again);
  EXPECT_NO_THROW(image->Frame(1).DecodedBitmap());
}
