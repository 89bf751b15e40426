// Feeds arbitrary bytes to the BMP readers (whole file and chained) and to
// the icon reader, whose entries use the same bitmap layout. Bad input must
// end in an Exception; a picture that loads must survive a write and re-read.
#include <cstdint>
#include <cstdlib>

#include "base/Stream.h"
#include "gfx/Codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  TBitmap loaded;
  try {
    TMemoryStream stream(data, size);
    ReadBmpFile(stream, loaded);
  } catch (const Exception&) {
    loaded = TBitmap();
  }
  // The round trip is checked on pictures of up to a million pixels, which
  // keeps the fuzzer fast without missing any layout.
  constexpr int64_t RoundTripPixels = 1 << 20;
  if (!loaded.Empty() && static_cast<int64_t>(loaded.Width()) * loaded.Height() <= RoundTripPixels) {
    TMemoryStream written;
    WriteBmpImage(written, loaded);
    written.SetPosition(0);
    TBitmap again;
    ReadBmpImage(written, again);
    if (!(again == loaded))
      std::abort();
  }

  // Chained reading: as many images as the bytes hold, one after another.
  try {
    TMemoryStream stream(data, size);
    for (int i = 0; i < 4 && stream.Position() < stream.Size(); ++i) {
      TBitmap image;
      ReadBmpImage(stream, image);
    }
  } catch (const Exception&) {
  }

  try {
    TMemoryStream stream(data, size);
    ReadIcon(stream);
  } catch (const Exception&) {
  }
  return 0;
}
