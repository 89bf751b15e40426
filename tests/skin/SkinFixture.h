#pragma once
// Builds skin archives byte by byte for the tests, independently of the code
// under test: its own 24-bit BMP writer, its own payload layout and zlib's
// one-shot compress2.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Color.h"

namespace skinfixture {

// A packed 24-bit BI_RGB BMP file of width x height filled with colour, with
// the pixel at (0, 0) set to corner so that row order shows.
std::string Bmp(int width, int height, TColor colour, TColor corner = 0x000000);

// The payload in the archive's order, written piece by piece.
class TPayload {
public:
  TPayload& Int32(int32_t value);
  TPayload& Slot(const std::string& bmp);       // flag 0, then the image
  TPayload& EmptySlot(uint8_t flag = 1);        // flag only
  TPayload& Image(const std::string& bmp);      // an image with no flag
  TPayload& Text(const std::string& text);
  const std::string& Bytes() const { return FBytes; }

private:
  std::string FBytes;
};

// zlib stream of bytes (level 9).
std::string Compress(const std::string& bytes);
// The archive file: format, N (the compressed size unless given), the stream.
std::string Archive(const std::string& compressed, int32_t format = 3,
                    std::optional<int64_t> count = std::nullopt);

// A description text: the given lines, then an empty section for each of
// VERSION, PICTURES, FORMINFO, SKINOBJECTS, SKINCONTROLS that they do not
// open (spelled in upper case); lines end in CR LF.
std::string Description(const std::vector<std::string>& lines);
// A whole archive file: payload format 3, a 2x2 main picture, no inactive
// picture and no mask, the given number of 1x1 active pictures, then text.
std::string SkinArchive(const std::string& text, int activePictures = 0);

}  // namespace skinfixture
