// Our decoder against giflib, and the public corpus of damaged files.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/Exception.h"
#include "gif/GIFImage.h"
#include "gif/GifTestSupport.h"

namespace {

// Writes a GIF through giflib's encoder: frames of pseudo-random pixels with
// runs, some interlaced, some with local tables.
std::string EncodeWithGiflib(int width, int height, int frames, int bits)
{
  // giflib writes its bytes here through the callback, which reaches this string through UserData.
  std::string output;
  auto write = [](GifFileType* file, const GifByteType* data, int count) -> int {
    static_cast<std::string*>(file->UserData)->append(reinterpret_cast<const char*>(data), static_cast<size_t>(count));
    return count;
  };
  int error = 0;
  GifFileType* file = EGifOpen(&output, write, &error);
  // bits is the table depth, so the table has 1 << bits colours. The screen takes bits as its
  // colour resolution and index 0 as its background.
  const int colors = 1 << bits;
  ColorMapObject* global = GifMakeMapObject(colors, nullptr);
  for (int i = 0; i < colors; ++i)
    global->Colors[i] = {static_cast<GifByteType>(i * 37), static_cast<GifByteType>(255 - i), static_cast<GifByteType>(i * 11)};
  // This requests the 89a version, which the graphic control extensions need.
  EGifSetGifVersion(file, true);
  EGifPutScreenDesc(file, width, height, bits, 0, global);
  // The seed comes from the size and frame count, so each case gets different but repeatable
  // pixels.
  uint32_t seed = static_cast<uint32_t>(width * 131 + frames);
  for (int f = 0; f < frames; ++f) {
    const bool interlaced = f % 2 == 1;
    ColorMapObject* local = nullptr;
    if (f % 3 == 2) {
      local = GifMakeMapObject(colors, nullptr);
      for (int i = 0; i < colors; ++i)
        local->Colors[i] = {static_cast<GifByteType>(255 - i), static_cast<GifByteType>(i * 3), 77};
    }
    // Disposal cycles through 0 to 3 and the delay is 7 + f hundredths of a second. Odd frames
    // make index 1 transparent.
    GraphicsControlBlock control{f % 4, false, 7 + f, f % 2 ? 1 : NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, 4, extension);
    // Frame f starts at (f, 2f) and shrinks by f and 2f, so its right and bottom edges stay on the
    // screen's edges. Height must exceed 2 * (frames - 1) for any rows to remain.
    const int w = width - f, h = height - 2 * f;
    EGifPutImageDesc(file, f, 2 * f, w, h, interlaced, local);
    std::vector<std::vector<GifPixelType>> rows(static_cast<size_t>(h), std::vector<GifPixelType>(static_cast<size_t>(w)));
    for (auto& row : rows) {
      GifPixelType value = 0;
      for (auto& pixel : row) {
        // A linear congruential step drives the pixels. About one pixel in five starts a new value
        // and the rest repeat it, which gives runs for LZW.
        seed = seed * 1103515245 + 12345;
        if ((seed >> 16) % 5 == 0)
          value = static_cast<GifPixelType>((seed >> 8) % static_cast<uint32_t>(colors));
        pixel = value;
      }
    }
    // giflib takes lines in file order, so interlaced frames are fed in pass order: rows 0 and 8,
    // then 4 and 12, then 2, 6 and 10, then the odd rows.
    static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < (interlaced ? 4 : 1); ++pass)
      for (int y = interlaced ? start[pass] : 0; y < h; y += interlaced ? step[pass] : 1)
        EGifPutLine(file, rows[static_cast<size_t>(y)].data(), w);
    if (local)
      GifFreeMapObject(local);
    // giflib keeps its own copy of a local table and loses it when the next
    // frame has none; it is written already, so it goes here.
    if (file->Image.ColorMap) {
      GifFreeMapObject(file->Image.ColorMap);
      file->Image.ColorMap = nullptr;
    }
  }
  GifFreeMapObject(global);
  EGifCloseFile(file, &error);
  return output;
}

void ExpectSameAsGiflib(const std::string& data, const std::string& name)
{
  const TReference reference = DecodeWithGiflib(data);
  ASSERT_EQ(reference.Error, 0) << name;
  auto image = LoadGif(data);
  ASSERT_EQ(image->FrameCount(), static_cast<int>(reference.Frames.size())) << name;
  for (int i = 0; i < image->FrameCount(); ++i) {
    const TGIFFrame& frame = image->Frame(i);
    const TReferenceFrame& expected = reference.Frames[static_cast<size_t>(i)];
    EXPECT_EQ(frame.BoundsRect(), Bounds(expected.Left, expected.Top, expected.Width, expected.Height)) << name;
    EXPECT_EQ(PixelsOf(frame.DecodedBitmap()), expected.Pixels) << name << " frame " << i;
    // giflib's delay is in hundredths of a second, while DisplayTime is in milliseconds.
    EXPECT_EQ(frame.DisplayTime(), expected.DelayTime * 10) << name << " frame " << i;
    EXPECT_EQ(frame.Disposal(), expected.Disposal) << name << " frame " << i;
    // Files that giflib reads without error must not be marked damaged by our reader either.
    EXPECT_FALSE(frame.Damaged()) << name << " frame " << i;
  }
}

}  // namespace

TEST(GifReference, FramesEqualGiflibsPixelForPixel)
{
  struct TCase {
    int Width, Height, Frames, Bits;
  };
  // The cases vary width, height and frame count, with table depths from 1 to 8 bits.
  for (const TCase c : {TCase{64, 48, 6, 8}, {301, 77, 4, 1}, {33, 200, 5, 4}, {7, 17, 3, 2}, {500, 400, 2, 8}}) {
    const std::string name = std::to_string(c.Width) + "x" + std::to_string(c.Height) + "/" + std::to_string(c.Bits);
    ExpectSameAsGiflib(EncodeWithGiflib(c.Width, c.Height, c.Frames, c.Bits), name);
  }
  for (const char* file : {"background-color.gif", "transparent-index.gif", "frame-out-of-bounds.gif",
                           "multiple-loop-counts.gif", "small-frame-interlaced.gif"})
    ExpectSameAsGiflib(ReadFileBytes(std::string(CORVELLA_TESTDATA) + "/gif-artificial/" + file), file);
}

TEST(GifReference, EveryFuzzFileLoadsOrRaisesAnImageError)
{
  // These messages are accepted from EInvalidGraphicOperation. The stream error text is also
  // accepted from EReadError below.
  const std::vector<std::string> imageErrors = {SGIFImageVersion, SGIFColorCount, "Stream read error"};
  int loaded = 0, failed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(CORVELLA_TESTDATA) + "/gif-fuzz")) {
    if (entry.path().extension() != ".gif")
      continue;
    const std::string name = entry.path().filename().string();
    const std::string data = ReadFileBytes(entry.path().string());
    TGIFImage image;
    try {
      TMemoryStream stream(data);
      image.ReadFromStream(stream);
      ++loaded;
    } catch (const EInvalidGraphicOperation& error) {
      // rfind with position 0 can only match at the start, so this tests the message for a fixed
      // prefix followed by varying text.
      const bool known = error.Message().rfind("Неопределенное расширение GIF: ", 0) == 0 ||
                         std::find(imageErrors.begin(), imageErrors.end(), error.Message()) != imageErrors.end();
      EXPECT_TRUE(known) << name << ": " << error.Message();
      ++failed;
    } catch (const EReadError& error) {
      EXPECT_EQ(error.Message(), "Stream read error") << name;
      ++failed;
    }
    // Every frame that was read decodes, or fails for want of a colour table.
    for (int i = 0; i < image.FrameCount(); ++i) {
      try {
        const TBitmap& bitmap = image.Frame(i).DecodedBitmap();
        // A decoded bitmap has the frame's own width, not the screen's.
        EXPECT_EQ(bitmap.Width(), image.Frame(i).Width()) << name;
      } catch (const EInvalidGraphicOperation& error) {
        EXPECT_EQ(error.Message(), SGIFColorCount) << name << " frame " << i;
      }
    }
  }
  // Both counts must be positive, so the corpus must hold files of each kind and the test cannot
  // pass by loading nothing.
  EXPECT_GT(loaded, 0);
  EXPECT_GT(failed, 0);
}
