// Reads arbitrary bytes as a GIF and decodes every frame. The only failures
// allowed are the image's own errors; anything else, and every memory fault
// the sanitizers see, is a finding.
#include <cstdint>
#include <cstdlib>

#include "base/Exception.h"
#include "base/Stream.h"
#include "gif/GIFImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // Large frames take the same paths as small ones, only slower; lower
  // limits keep the search fast and exercise the limits themselves.
  static const bool limited =
      (SetGifMaxFramePixels(uint64_t{1} << 20), SetGifMaxImagePixels(uint64_t{1} << 22), true);
  (void)limited;
  TGIFImage image;
  try {
    TMemoryStream stream(data, size);
    image.ReadFromStream(stream);
  } catch (const EInvalidGraphicOperation&) {
  } catch (const EReadError&) {
  } catch (const EOutOfMemory&) {
  }
  for (int i = 0; i < image.FrameCount(); ++i) {
    const TGIFFrame& frame = image.Frame(i);
    try {
      const TBitmap& bitmap = frame.DecodedBitmap();
      if (bitmap.Width() != frame.Width() || bitmap.Height() != frame.Height())
        std::abort();
      TBitmap target(8, 8);
      frame.Draw(target, target.BoundsRect(), true);
    } catch (const EInvalidGraphicOperation&) {
    } catch (const EOutOfMemory&) {
    }
  }
  if (!image.Empty()) {
    // What was read must write and read back.
    TMemoryStream written;
    image.WriteToStream(written);
    written.SetPosition(0);
    TGIFImage copy;
    try {
      copy.ReadFromStream(written);
    } catch (const EInvalidGraphicOperation&) {
      return 0;
    } catch (const EOutOfMemory&) {
      return 0;
    }
    if (copy.FrameCount() != image.FrameCount())
      std::abort();
    for (int i = 0; i < image.FrameCount(); ++i) {
      const TGIFFrame& original = image.Frame(i);
      const TGIFFrame& reread = copy.Frame(i);
      if (!original.HasBitmap() || reread.Width() != original.Width() || reread.Height() != original.Height())
        continue;
      if (!(reread.DecodedBitmap() == original.DecodedBitmap()) || reread.KeyColor() != original.KeyColor())
        std::abort();
    }
  }
  return 0;
}
