// Loads arbitrary bytes as the description text of an otherwise valid skin.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "SkinFuzzCheck.h"
#include "skin/bsSkinData.h"
#include "skin/bsStoredSkin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // Payload: format 3, three empty slots, no active pictures, then the text.
  std::string payload("\3\0\0\0\1\1\1\0\0\0\0", 11);
  payload.append(reinterpret_cast<const char*>(data), size);
  TbsSkinData skin(nullptr);
  try {
    TbsCompressedStoredSkin stored(nullptr);
    stored.SetCompressedData(DeflateSkinPayload(payload));
    skin.LoadCompressedStoredSkin(stored);
  } catch (const Exception& e) {
    CheckSkinLoadError(e);
  }
  return 0;
}
