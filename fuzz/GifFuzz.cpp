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
    // Huge frames are legal but only slow the search down.
    if (static_cast<int64_t>(frame.Width()) * frame.Height() > (int64_t{1} << 22))
      continue;
    try {
      const TBitmap& bitmap = frame.DecodedBitmap();
      if (bitmap.Width() != frame.Width() || bitmap.Height() != frame.Height())
        std::abort();
      TBitmap target(8, 8);
      frame.Draw(target, target.BoundsRect(), true);
    } catch (const EInvalidGraphicOperation&) {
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
    } catch (const EOutOfMemory&) {
    }
  }
  return 0;
}
