// Decoding every frame of real animated GIFs: our reader against giflib.
//
// The files are made at start-up by ImageMagick's convert in a temporary
// folder: a large animation, one with many frames, an interlaced one and one
// whose frames carry their own colour tables. Both sides do the same work:
// parse the file from memory and turn every frame into 24-bit pixels through
// its colour table, keeping every frame's pixels. At the end the ratio of our
// processor time to giflib's is printed per file and over all files (above 1
// means we are slower); processor time, because the machines that run this
// are shared and wall time follows their load.

#include <benchmark/benchmark.h>

#include "support/TimesReporter.h"
#include <gif_lib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/Stream.h"
#include "gif/GIFImage.h"

namespace {

struct TSample {
  std::string Name;
  std::string Data;
};

std::string ShellQuote(const std::string& text) { return "'" + text + "'"; }

// Frames made from one plasma picture rolled a little further each time.
std::string RolledFrames(int count, int stepX, int stepY)
{
  std::string arguments = " -write mpr:base +delete";
  for (int i = 0; i < count; ++i)
    arguments += " \\( mpr:base -roll +" + std::to_string(i * stepX) + "+" + std::to_string(i * stepY) + " \\)";
  return arguments;
}

std::string ConvertProgram()
{
  // The real ImageMagick binary when it is there under its versioned name.
  for (const char* candidate : {"/usr/bin/convert-im6.q16", "/usr/bin/convert"})
    if (std::filesystem::exists(candidate))
      return candidate;
  return "convert";
}

std::vector<TSample> MakeSamples()
{
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("corvella-gifbench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string convert = ConvertProgram();
  struct TRecipe {
    const char* Name;
    std::string Arguments;
  };
  std::string localTables;
  for (int i = 0; i < 12; ++i)
    localTables += " \\( -seed " + std::to_string(100 + i) + " plasma:fractal \\)";
  const TRecipe recipes[] = {
      {"large", "-delay 8 -seed 1 -size 1024x768 plasma:fractal" + RolledFrames(8, 37, 11) + " -loop 0"},
      {"many-frames", "-delay 4 -seed 2 -size 160x120 plasma:fractal" + RolledFrames(120, 3, 1) + " -loop 0"},
      {"interlaced", "-delay 6 -seed 3 -size 480x360 plasma:fractal" + RolledFrames(16, 13, 7) +
                         " -interlace GIF -loop 0"},
      {"local-tables", "-delay 10 -size 400x300" + localTables + " -loop 0"},
  };
  std::vector<TSample> samples;
  for (const TRecipe& recipe : recipes) {
    const std::filesystem::path file = folder / (std::string(recipe.Name) + ".gif");
    const std::string command = convert + " " + recipe.Arguments + " " + ShellQuote(file.string()) + " 2>&1";
    if (std::system(command.c_str()) != 0 || !std::filesystem::exists(file)) {
      std::fprintf(stderr, "could not make %s with: %s\n", recipe.Name, command.c_str());
      std::exit(2);
    }
    TMemoryStream stream;
    stream.LoadFromFile(file.string());
    samples.push_back({recipe.Name, stream.DataString()});
  }
  std::filesystem::remove_all(folder);
  return samples;
}

void DecodeOurs(benchmark::State& state, const std::string& data)
{
  size_t pixels = 0;
  for (auto _ : state) {
    TMemoryStream stream(data.data(), data.size());
    TGIFImage image;
    image.ReadFromStream(stream);
    for (int i = 0; i < image.FrameCount(); ++i) {
      const TBitmap& bitmap = image.Frame(i).DecodedBitmap();
      benchmark::DoNotOptimize(bitmap.Bits());
      pixels += static_cast<size_t>(bitmap.Width()) * static_cast<size_t>(bitmap.Height());
    }
  }
  state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsRate);
}

void DecodeGiflib(benchmark::State& state, const std::string& data)
{
  struct TSource {
    const std::string* Data;
    size_t Position;
  };
  auto read = [](GifFileType* file, GifByteType* buffer, int count) -> int {
    auto* source = static_cast<TSource*>(file->UserData);
    const size_t n = std::min(static_cast<size_t>(count), source->Data->size() - source->Position);
    std::memcpy(buffer, source->Data->data() + source->Position, n);
    source->Position += n;
    return static_cast<int>(n);
  };
  size_t pixels = 0;
  for (auto _ : state) {
    // Like our image, the animation keeps every frame's pixels.
    std::vector<std::vector<uint8_t>> frames;
    TSource source{&data, 0};
    int error = 0;
    GifFileType* file = DGifOpen(&source, read, &error);
    if (!file || DGifSlurp(file) != GIF_OK) {
      state.SkipWithError("giflib cannot read the file");
      break;
    }
    for (int i = 0; i < file->ImageCount; ++i) {
      const SavedImage& frame = file->SavedImages[i];
      const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : file->SColorMap;
      const int width = frame.ImageDesc.Width;
      const int height = frame.ImageDesc.Height;
      // The same 24-bit rows, padded to 4 bytes, that our bitmaps hold.
      const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
      std::vector<uint8_t>& bgr = frames.emplace_back(stride * static_cast<size_t>(height), 0);
      uint8_t lookup[256][3] = {};
      for (int c = 0; map && c < map->ColorCount && c < 256; ++c) {
        lookup[c][0] = map->Colors[c].Blue;
        lookup[c][1] = map->Colors[c].Green;
        lookup[c][2] = map->Colors[c].Red;
      }
      const GifByteType* in = frame.RasterBits;
      for (int y = 0; y < height; ++y) {
        uint8_t* out = bgr.data() + stride * static_cast<size_t>(y);
        for (int x = 0; x < width; ++x, out += 3) {
          const uint8_t* color = lookup[*in++];
          out[0] = color[0];
          out[1] = color[1];
          out[2] = color[2];
        }
      }
      benchmark::DoNotOptimize(bgr.data());
      pixels += static_cast<size_t>(width) * static_cast<size_t>(height);
    }
    DGifCloseFile(file, &error);
  }
  state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsRate);
}

}  // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  const std::vector<TSample> samples = MakeSamples();
  for (const TSample& sample : samples) {
    benchmark::RegisterBenchmark(("GifDecode/ours/" + sample.Name).c_str(), DecodeOurs, sample.Data)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("GifDecode/giflib/" + sample.Name).c_str(), DecodeGiflib, sample.Data)
        ->Unit(benchmark::kMillisecond);
  }
  TTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  double oursTotal = 0;
  double giflibTotal = 0;
  std::printf("\nour decode CPU time / giflib's (below 1: ours is faster)\n");
  for (const TSample& sample : samples) {
    const double ours = reporter.Cpu("GifDecode/ours/" + sample.Name);
    const double giflib = reporter.Cpu("GifDecode/giflib/" + sample.Name);
    if (ours <= 0 || giflib <= 0)
      continue;
    oursTotal += ours;
    giflibTotal += giflib;
    std::printf("  %-14s %6.3f  (%zu bytes)\n", sample.Name.c_str(), ours / giflib, sample.Data.size());
  }
  if (giflibTotal > 0)
    std::printf("  %-14s %6.3f\n", "all files", oursTotal / giflibTotal);
  benchmark::Shutdown();
  return 0;
}
