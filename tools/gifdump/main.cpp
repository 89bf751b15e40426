// gifdump FILE DIR: reads a GIF through TGIFImage and writes what it holds.
//
// DIR/info.txt: first line "width height frames loops background" (loops is
// "-" without a loop extension, background #RRGGBB or "none"), then one line
// per frame: "index left top width height time disposal key damaged" (time in
// milliseconds, key #RRGGBB or "none", damaged 0 or 1). DIR/frame-N.ppm: each
// frame's decoded bitmap as a binary PPM at the frame's own size.
// An error prints its message and ends with exit code 1.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "gif/GIFImage.h"

namespace {

std::string ColorText(TColor color)
{
  if (color == clNone)
    return "none";
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(color), GetGValue(color), GetBValue(color));
  return text;
}

void WritePpm(const std::string& fileName, const TBitmap& bitmap)
{
  std::string data = "P6\n" + std::to_string(bitmap.Width()) + " " + std::to_string(bitmap.Height()) + "\n255\n";
  for (int y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      data.push_back(static_cast<char>(row[3 * x + 2]));
      data.push_back(static_cast<char>(row[3 * x + 1]));
      data.push_back(static_cast<char>(row[3 * x]));
    }
  }
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  if (!out)
    throw std::runtime_error("Cannot write " + fileName);
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc != 3) {
    std::fprintf(stderr, "usage: gifdump FILE DIR\n");
    return 2;
  }
  try {
    const std::string folder = argv[2];
    TGIFImage image;
    image.LoadFromFile(argv[1]);
    std::filesystem::create_directories(folder);

    // Decoding comes first: it is what marks damaged frames.
    for (int i = 0; i < image.FrameCount(); ++i)
      WritePpm(folder + "/frame-" + std::to_string(i) + ".ppm", image.Frame(i).DecodedBitmap());

    std::ostringstream info;
    info << image.LogicalWidth() << ' ' << image.LogicalHeight() << ' ' << image.FrameCount() << ' '
         << (image.HasLoopBlock() ? std::to_string(image.LoopCount()) : std::string("-")) << ' '
         << ColorText(image.ScreenBackground()) << '\n';
    for (int i = 0; i < image.FrameCount(); ++i) {
      const TGIFFrame& frame = image.Frame(i);
      info << i << ' ' << frame.Origin().X << ' ' << frame.Origin().Y << ' ' << frame.Width() << ' '
           << frame.Height() << ' ' << frame.DisplayTime() << ' ' << frame.Disposal() << ' '
           << ColorText(frame.KeyColor()) << ' ' << (frame.Damaged() ? 1 : 0) << '\n';
    }
    std::ofstream out(folder + "/info.txt", std::ios::binary | std::ios::trunc);
    out << info.str();
    if (!out)
      throw std::runtime_error("Cannot write " + folder + "/info.txt");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
