// Feeds arbitrary bytes to the JPEG reader: libjpeg's errors must come back
// as exceptions, never end the process, and never touch memory outside the
// input and the bitmap.
#include <cstdint>

#include "base/Stream.h"
#include "gfx/Codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  try {
    TMemoryStream stream(data, size);
    TBitmap bitmap;
    ReadJpeg(stream, bitmap);
    if (stream.Position() > static_cast<int64_t>(size))
      __builtin_trap();
  } catch (const Exception&) {
  }
  return 0;
}
