// Loads arbitrary archive file bytes into a skin data component.
#include <cstddef>
#include <cstdint>

#include "base/Stream.h"
#include "SkinFuzzCheck.h"
#include "skin/bsSkinData.h"
#include "skin/bsStoredSkin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  TbsSkinData skin(nullptr);
  // Both the archive read and the skin load may throw; an input passes only if the thrown
  // Exception's message is one CheckSkinLoadError accepts.
  try {
    TMemoryStream file(data, size);
    TbsCompressedStoredSkin stored(nullptr);
    stored.LoadFromCompressedStream(file);
    skin.LoadCompressedStoredSkin(stored);
  } catch (const Exception& e) {
    CheckSkinLoadError(e);
  }
  return 0;
}
