/*
 * Tests TbsCompressedStoredSkin and the payload reader UnpackSkinPayload. Archive files are read
 * with LoadFromCompressedFile, inflated with DecompressTo and parsed into pictures, a mask, active
 * pictures and description text. The fixture builds the inputs: Compress, Archive, TPayload, Bmp
 * and Description. TUnpacked runs the reader over payload bytes. MessageOf returns the message of
 * one expected exception type. Later tests go the other way: LoadFromSkinIni packs a folder of
 * bitmaps and an ini file, and SaveToCompressedFile writes the archive back out.
 */
#include <gtest/gtest.h>

#include <functional>

#include "base/Exception.h"
#include "base/StringList.h"
#include "gfx/Bitmap.h"
#include "gfx/Codecs.h"
#include "skin/SkinFixture.h"
#include "skin/bsStoredSkin.h"
#include "support/TempFolder.h"

using namespace skinfixture;

namespace {

// Used records whether the reader accepted the payload's format; Lines splits the description text
// into lines.
struct TUnpacked {
  TBitmap Picture, InactivePicture, Mask;
  std::vector<std::unique_ptr<TBitmap>> ActivePictures;
  TStringList Lines;
  bool Used = false;

  explicit TUnpacked(const std::string& payload)
  {
    TMemoryStream stream(payload);
    std::string description;
    Used = UnpackSkinPayload(stream, {Picture, InactivePicture, Mask, ActivePictures, description});
    Lines.SetText(description);
  }
};

std::string Inflate(const TbsCompressedStoredSkin& skin)
{
  TMemoryStream out;
  skin.DecompressTo(out);
  return out.DataString();
}

// Only TError is caught, so other exceptions still fail the test; when nothing is thrown the
// result is "(no error)", which matches no expected message.
template <typename TError>
std::string MessageOf(const std::function<void()>& action)
{
  try {
    action();
  } catch (const TError& e) {
    return e.Message();
  }
  return "(no error)";
}

}  // namespace

TEST(StoredSkin, LoadsTheStreamOfAFileWithFormatUpToThree)
{
  TTempFolder folder;
  const std::string stream = Compress("payload");
  // Formats -1 to 3 are accepted, and bytes after the counted stream are ignored.
  for (int format : {-1, 0, 1, 2, 3}) {
    TbsCompressedStoredSkin skin(nullptr);
    skin.LoadFromCompressedFile(folder.Write("a.dat", Archive(stream, format) + "trailing bytes"));
    EXPECT_FALSE(skin.IsEmpty()) << format;
    EXPECT_EQ(skin.CompressedData().DataString(), stream);
    EXPECT_EQ(Inflate(skin), "payload");
  }
}

TEST(StoredSkin, FilesThatCannotCarryASkinLeaveItEmptyWithoutError)
{
  TTempFolder folder;
  const std::string stream = Compress("payload");
  // Each file is rejected without an exception and leaves the skin empty: format 4 or 1000, an
  // empty stream, a count of 0 or -8, a 4-byte file holding only the format, and an empty file.
  // The old content is dropped in every case.
  const std::string files[] = {Archive(stream, 4), Archive(stream, 1000), Archive("", 3), Archive(stream, 3, 0),
                               Archive(stream, 3, -8), std::string("\3\0\0\0", 4), ""};
  for (const std::string& bytes : files) {
    TbsCompressedStoredSkin skin(nullptr);
    skin.SetCompressedData("old content");
    skin.LoadFromCompressedFile(folder.Write("a.dat", bytes));
    EXPECT_TRUE(skin.IsEmpty()) << bytes.size();
  }
}

TEST(StoredSkin, FileShorterThanItsCountIsAReadError)
{
  TTempFolder folder;
  const std::string stream = Compress("payload");
  TbsCompressedStoredSkin skin(nullptr);
  // The count claims one byte more than the file holds.
  const std::string path = folder.Write("a.dat", Archive(stream, 3, static_cast<int64_t>(stream.size()) + 1));
  EXPECT_EQ(MessageOf<EReadError>([&] { skin.LoadFromCompressedFile(path); }), "Stream read error");
  // A count near the int32 limit is refused before anything is allocated.
  const std::string huge = folder.Write("b.dat", Archive(stream, 3, 0x7FFFFFFF));
  EXPECT_EQ(MessageOf<EReadError>([&] { skin.LoadFromCompressedFile(huge); }), "Stream read error");
  // A failed load still leaves the skin empty.
  EXPECT_TRUE(skin.IsEmpty());
}

TEST(StoredSkin, MissingFileIsAFileOpenError)
{
  TTempFolder folder;
  TbsCompressedStoredSkin skin(nullptr);
  const std::string path = folder.File("missing.dat");
  const std::string message = MessageOf<EFOpenError>([&] { skin.LoadFromCompressedFile(path); });
  // rfind with position 0 checks only for a prefix: the message must begin with the quoted path.
  EXPECT_EQ(message.rfind("Cannot open file \"" + path + "\". ", 0), 0u) << message;
}

TEST(StoredSkin, DamagedOrTruncatedStreamIsACompressionError)
{
  std::string plain;
  for (int i = 0; i < 20000; ++i)
    plain += static_cast<char>((i * i + i / 7) % 251);
  const std::string good = Compress(plain);
  std::string flipped = good;
  // The cases are a flipped byte mid-stream, a changed last byte of the Adler-32 trailer, a stream
  // cut by 6 bytes and a bare 2-byte header; each must raise the same message.
  flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x55);
  std::string badAdler = good;
  badAdler.back() = static_cast<char>(badAdler.back() ^ 1);
  for (const std::string& bytes : {std::string("not zlib at all"), flipped, badAdler, good.substr(0, good.size() - 6),
                                   good.substr(0, 2)}) {
    TbsCompressedStoredSkin skin(nullptr);
    skin.SetCompressedData(bytes);
    EXPECT_EQ(MessageOf<EZDecompressionError>([&] { Inflate(skin); }), "compression error");
  }
  TbsCompressedStoredSkin skin(nullptr);
  // Data after the end of the zlib stream is ignored.
  skin.SetCompressedData(good + "ignored after the stream's end");
  EXPECT_EQ(Inflate(skin), plain);
}

TEST(SkinPayload, SlotsAreReadByPositionAndExtraSlotsOnlyInFormatTwo)
{
  for (int format : {0, 1, 2, 3}) {
    TPayload payload;
    // The layout is the format, three slots (picture, inactive picture, mask), two more slots only
    // in format 2, a count, that many images, then the text.
    payload.Int32(format).Slot(Bmp(3, 2, clRed, clBlue)).EmptySlot(1).Slot(Bmp(1, 1, clWhite, clWhite));
    if (format == 2)
      payload.Slot(Bmp(5, 5, clGreen)).EmptySlot(7);
    payload.Int32(2).Image(Bmp(4, 1, clLime)).Image(Bmp(1, 4, clYellow)).Text("[VERSION]\r\nskinname=S\r\n");
    TUnpacked unpacked(payload.Bytes());
    ASSERT_TRUE(unpacked.Used) << format;
    EXPECT_EQ(unpacked.Picture.Width(), 3);
    EXPECT_EQ(unpacked.Picture.Pixel(0, 0), clBlue);  // rows come out top-down
    EXPECT_EQ(unpacked.Picture.Pixel(2, 1), clRed);
    EXPECT_TRUE(unpacked.InactivePicture.Empty());
    EXPECT_EQ(unpacked.Mask.Pixel(0, 0), clWhite);
    ASSERT_EQ(unpacked.ActivePictures.size(), 2u);
    EXPECT_EQ(unpacked.ActivePictures[0]->Width(), 4);
    EXPECT_EQ(unpacked.ActivePictures[1]->Height(), 4);
    ASSERT_EQ(unpacked.Lines.Count(), 2);
    EXPECT_EQ(unpacked.Lines[1], "skinname=S");
  }
}

// A flag of 1, 255 or 2 each marks an empty slot.
TEST(SkinPayload, AnyNonZeroFlagIsAnEmptySlotFollowedByTheNextSlot)
{
  TPayload payload;
  payload.Int32(3).EmptySlot(1).EmptySlot(255).EmptySlot(2).Int32(0).Text("x=1");
  TUnpacked unpacked(payload.Bytes());
  EXPECT_TRUE(unpacked.Picture.Empty() && unpacked.InactivePicture.Empty() && unpacked.Mask.Empty());
  EXPECT_TRUE(unpacked.ActivePictures.empty());
  ASSERT_EQ(unpacked.Lines.Count(), 1);  // count 0: the text follows at once
  EXPECT_EQ(unpacked.Lines[0], "x=1");
}

TEST(SkinPayload, FormatFourOrMoreIsNotRead)
{
  TPayload payload;
  payload.Int32(4).Slot(Bmp(1, 1, clRed));
  TUnpacked unpacked(payload.Bytes());
  EXPECT_FALSE(unpacked.Used);
  EXPECT_TRUE(unpacked.Picture.Empty());
}

// A negative count reads no images; the text splits at \n, \r or \r\n and ends at the zero byte,
// so "e=5" is dropped.
TEST(SkinPayload, TextLinesEndAtAnyLineBreakAndAtAZeroByte)
{
  TPayload payload;
  payload.Int32(3).EmptySlot().EmptySlot().EmptySlot().Int32(-3).Text(std::string("a=1\nb=2\rc=3\r\nd=4\0e=5", 20));
  TUnpacked unpacked(payload.Bytes());
  ASSERT_EQ(unpacked.Lines.Count(), 4);
  EXPECT_EQ(unpacked.Lines[1], "b=2");
  EXPECT_EQ(unpacked.Lines[3], "d=4");
}

TEST(SkinPayload, BadImagesAndShortPayloadsRaiseTheirMessages)
{
  const std::string bmp = Bmp(2, 2, clRed);
  std::string notBm = bmp;
  notBm[0] = 'X';
  const struct {
    std::string Payload;
    const char* Message;
  } cases[] = {
      {TPayload().Int32(3).Slot(notBm).Bytes(), "Bitmap image is not valid"},
      {TPayload().Int32(3).EmptySlot().EmptySlot().EmptySlot().Int32(1).Image(notBm).Bytes(),
       "Bitmap image is not valid"},
      {TPayload().Int32(3).Slot(bmp.substr(0, bmp.size() - 1)).Bytes(), "Stream read error"},
      {TPayload().Int32(3).EmptySlot().Bytes(), "Stream read error"},
      {TPayload().Int32(3).EmptySlot().EmptySlot().EmptySlot().Int32(0x7FFFFFFF).Bytes(), "Stream read error"},
      {std::string("\3\0", 2), "Stream read error"},
  };
  for (const auto& c : cases) {
    std::string message = "(no error)";
    try {
      TUnpacked unpacked(c.Payload);
    } catch (const Exception& e) {
      message = e.Message();
    }
    EXPECT_EQ(message, c.Message) << c.Payload.size();
  }
}

namespace {

// A BMP image with a 40-byte info header of any declared shape, one colour
// table entry for depths up to 8 bits, then the data given: a few bytes can
// declare a picture of any size.
std::string DeclaredBmp(int32_t width, int32_t height, uint16_t bits, uint32_t compression, uint32_t sizeImage,
                        const std::string& data)
{
  std::string s = "BM";
  // Values are written low byte first, as BMP headers require.
  const auto put16 = [&](uint32_t v) { s.append({static_cast<char>(v), static_cast<char>(v >> 8)}); };
  const auto put32 = [&](uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  // File header: size 0, reserved 0, data offset 54. Then comes the 40-byte info header: width,
  // height, 1 plane, depth, compression, image size, two zero resolutions, colours used and
  // colours important.
  put32(0), put32(0), put32(54);
  put32(40), put32(static_cast<uint32_t>(width)), put32(static_cast<uint32_t>(height)), put16(1), put16(bits);
  put32(compression), put32(sizeImage), put32(0), put32(0), put32(bits <= 8 ? 1 : 0), put32(0);
  if (bits <= 8)
    put32(0);
  return s + data;
}

std::string Repeat(const std::string& piece, int times)
{
  std::string out;
  for (int i = 0; i < times; ++i)
    out += piece;
  return out;
}

}  // namespace

TEST(SkinPayload, WhatAPayloadMakesTheReaderAllocateIsBounded)
{
  // Run-length pictures of 16384 x 4095 in two bytes each, as a tiny hostile
  // archive carries hundreds of them; the same as the main picture.
  const std::string runLength = DeclaredBmp(16384, 4095, 8, 1, 2, std::string("\0\1", 2));
  const std::string noSlots = TPayload().Int32(3).EmptySlot().EmptySlot().EmptySlot().Bytes();
  // A 1-bit picture decodes to 24 times its bytes; this one declares 8 MiB
  // of pixels and carries 16 bytes.
  const std::string short1Bit = DeclaredBmp(8192, 8192, 1, 0, 0, std::string(16, '\xFF'));
  // Each row of 64 one-bit pixels takes 8 bytes, so 64 rows need 512 bytes.
  const std::string small1Bit = DeclaredBmp(64, 64, 1, 0, 0, std::string(8 * 64, '\0'));
  const struct {
    const char* Name;
    std::string Payload;
    int64_t Budget;
    const char* Message;  // a part of the message
  } cases[] = {
      {"run-length active pictures", noSlots + TPayload().Int32(2).Text(Repeat(runLength, 2)).Bytes(),
       bsMaxDecodedPictureBytes, "active picture 0 is run-length compressed"},
      {"a run-length main picture", TPayload().Int32(3).Slot(runLength).Bytes(), bsMaxDecodedPictureBytes,
       "main picture is run-length compressed"},
      {"pixels declared but not present", noSlots + TPayload().Int32(1).Image(short1Bit).Bytes(),
       bsMaxDecodedPictureBytes, "Stream read error"},
      {"pictures beyond the budget", noSlots + TPayload().Int32(2).Image(small1Bit).Image(small1Bit).Bytes(),
       64 * 64 * 3 * 2 - 1, "(the active picture 1 is 64 x 64)"},
      {"a description of too many short lines", noSlots + TPayload().Int32(0).Text(Repeat("a=b\n", 100001)).Bytes(),
       bsMaxDecodedPictureBytes, "The skin archive's description has more than 100000 lines."},
      {"a description too long", noSlots + TPayload().Int32(0).Text(std::string((4 << 20) + 1, ';')).Bytes(),
       bsMaxDecodedPictureBytes, "The skin archive's description is longer than 4 MiB."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemoryStream stream(c.Payload);
    TBitmap picture, inactive, mask;
    std::vector<std::unique_ptr<TBitmap>> active;
    std::string description;
    const std::string message = MessageOf<Exception>([&] {
      UnpackSkinPayload(stream, {picture, inactive, mask, active, description, c.Budget});
    });
    EXPECT_NE(message.find(c.Message), std::string::npos) << message;
    // Whatever error is raised, no oversized active picture may be kept.
    for (const auto& bitmap : active)
      EXPECT_LE(bitmap->Width(), 64);
  }
  // Within the budget both pictures load.
  TUnpacked fits(noSlots + TPayload().Int32(2).Image(small1Bit).Image(small1Bit).Bytes());
  EXPECT_EQ(fits.ActivePictures.size(), 2u);
}

TEST(StoredSkin, PackingHoldsTheDescriptionToTheReadersBounds)
{
  TTempFolder folder;
  const std::string ini = folder.Write(
      "skin.ini", Description({"[VERSION]", "skinname=x"}) + Repeat("a=b\r\n", 100001));
  TbsCompressedStoredSkin skin(nullptr);
  // The packing side applies the reader's line limit and names the file in the message.
  EXPECT_EQ(MessageOf<EbsSkinArchiveError>([&] { skin.LoadFromSkinIni(ini); }),
            "The skin description \"skin.ini\" has more than 100000 lines.");
}

TEST(StoredSkin, BuildsFromASkinFolderAndUnpacksToTheSamePictures)
{
  TTempFolder folder;
  folder.Write("main.bmp", Bmp(5, 3, clRed, clBlue));
  folder.Write("mask.bmp", Bmp(5, 3, clBlack, clWhite));
  folder.Write("act0.bmp", Bmp(2, 2, clGreen));
  folder.Write("act1.bmp", Bmp(1, 3, clYellow));
  const std::string text = Description({"[Pictures]", "picture=main.bmp", "mask=mask.bmp", "activepicturescount=2",
                                        "0=act0.bmp", "1=act1.bmp", "[Skinobjects]", "count=0"});
  const std::string ini = folder.Write("skin.ini", text);

  TbsCompressedStoredSkin skin(nullptr);
  // The ini names the main picture, the mask and two active pictures; there is no inactive
  // picture.
  skin.LoadFromSkinIni(ini);
  ASSERT_FALSE(skin.IsEmpty());
  // Level 9 zlib stream: header 0x78 0xDA.
  EXPECT_EQ(static_cast<uint8_t>(skin.CompressedData().Data()[0]), 0x78);
  EXPECT_EQ(static_cast<uint8_t>(skin.CompressedData().Data()[1]), 0xDA);

  TUnpacked unpacked(Inflate(skin));
  TBitmap expected;
  LoadBmpFile(folder.File("main.bmp"), expected);
  // Each unpacked picture must equal the same file loaded directly.
  EXPECT_EQ(unpacked.Picture, expected);
  EXPECT_TRUE(unpacked.InactivePicture.Empty());
  LoadBmpFile(folder.File("mask.bmp"), expected);
  EXPECT_EQ(unpacked.Mask, expected);
  ASSERT_EQ(unpacked.ActivePictures.size(), 2u);
  LoadBmpFile(folder.File("act1.bmp"), expected);
  EXPECT_EQ(*unpacked.ActivePictures[1], expected);
  TStringList lines;
  lines.SetText(text);
  EXPECT_EQ(unpacked.Lines.Text(), lines.Text());

  // The archive file round-trips the stream.
  skin.SaveToCompressedFile(folder.File("skin.dat"));
  TbsCompressedStoredSkin loaded(nullptr);
  loaded.LoadFromCompressedFile(folder.File("skin.dat"));
  // Saving and loading again must reproduce the compressed bytes exactly.
  EXPECT_EQ(loaded.CompressedData().Data(), skin.CompressedData().Data());
}

TEST(StoredSkin, IncompleteDescriptionLeavesTheContentUntouched)
{
  TTempFolder folder;
  TbsCompressedStoredSkin skin(nullptr);
  skin.SetCompressedData("kept");
  // The ini has the sections but names no pictures; loading it changes nothing.
  skin.LoadFromSkinIni(folder.Write("skin.ini", "[VERSION]\r\n[PICTURES]\r\n[FORMINFO]\r\n[SKINOBJECTS]\r\n"));
  EXPECT_EQ(skin.CompressedData().DataString(), "kept");
}

TEST(StoredSkin, MissingBitmapFileIsAFileOpenErrorAfterEmptying)
{
  TTempFolder folder;
  TbsCompressedStoredSkin skin(nullptr);
  skin.SetCompressedData("old");
  const std::string ini = folder.Write("skin.ini", Description({"[PICTURES]", "picture=nothere.bmp"}));
  EXPECT_THROW(skin.LoadFromSkinIni(ini), EFOpenError);
  // The skin was emptied before the missing file raised the error.
  EXPECT_TRUE(skin.IsEmpty());
}
