// Codec speed against plain references, in one run:
// - JPEG: our ReadJpeg to a 24-bit BGR bitmap against libjpeg decoding the
//   same file straight to BGR rows with nothing around it;
// - BMP: our LoadBmpFile of a 24-bit file against reading the file's bytes.
// The pictures are made at start: a 2000x1500 photo-like JPEG (smooth
// shading, edges and grain) and a BMP of the same pixels.
//
// After the benchmarks the ratios ours / reference are printed.

#include <benchmark/benchmark.h>

#include "support/TimesReporter.h"

#include <jpeglib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/Stream.h"
#include "gfx/Codecs.h"

namespace {

constexpr int PhotoWidth = 2000;
constexpr int PhotoHeight = 1500;

struct TFixture {
  std::vector<uint8_t> Jpeg;
  std::string BmpFile;

  TFixture()
  {
    // Photo-like pixels: soft gradients, a few hard shapes and grain.
    TBitmap photo(PhotoWidth, PhotoHeight);
    uint32_t seed = 12345;
    for (int y = 0; y < PhotoHeight; ++y) {
      uint8_t* row = photo.ScanLine(y);
      for (int x = 0; x < PhotoWidth; ++x) {
        seed = seed * 1103515245u + 12345u;
        const int grain = static_cast<int>((seed >> 16) & 15) - 8;
        const double fx = x / static_cast<double>(PhotoWidth), fy = y / static_cast<double>(PhotoHeight);
        const bool inShape = (x / 250 + y / 250) % 3 == 0 && std::hypot(x % 250 - 125, y % 250 - 125) < 90;
        int r = static_cast<int>(120 + 100 * std::sin(fx * 6.1 + fy * 2.3));
        int g = static_cast<int>(110 + 90 * std::cos(fy * 5.2 - fx * 1.7));
        int b = inShape ? 230 : static_cast<int>(90 + 80 * std::sin((fx + fy) * 9.0));
        row[x * 3] = static_cast<uint8_t>(std::clamp(b + grain, 0, 255));
        row[x * 3 + 1] = static_cast<uint8_t>(std::clamp(g + grain, 0, 255));
        row[x * 3 + 2] = static_cast<uint8_t>(std::clamp(r + grain, 0, 255));
      }
    }
    Jpeg = EncodeJpeg(photo);
    BmpFile = (std::filesystem::temp_directory_path() / "corvella-codec-bench.bmp").string();
    SaveBmpFile(BmpFile, photo);
  }
  ~TFixture() { std::filesystem::remove(BmpFile); }

  static std::vector<uint8_t> EncodeJpeg(const TBitmap& photo)
  {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = PhotoWidth;
    info.image_height = PhotoHeight;
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
      JSAMPROW row = const_cast<uint8_t*>(photo.ScanLine(static_cast<int>(info.next_scanline)));
      jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
  }
};

TFixture& Fixture()
{
  static TFixture fixture;
  return fixture;
}

void JpegOurs(benchmark::State& state)
{
  TMemoryStream stream(Fixture().Jpeg);
  for (auto _ : state) {
    stream.SetPosition(0);
    TBitmap bitmap;
    ReadJpeg(stream, bitmap);
    benchmark::DoNotOptimize(bitmap.Bits());
  }
}

// libjpeg on its own: memory source, BGR output into one fresh buffer.
void JpegLibjpeg(benchmark::State& state)
{
  const std::vector<uint8_t>& jpeg = Fixture().Jpeg;
  for (auto _ : state) {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), jpeg.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    const size_t stride = (info.output_width * 3 + 3) & ~3u;
    std::vector<uint8_t> pixels(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = pixels.data() + stride * info.output_scanline;
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    benchmark::DoNotOptimize(pixels.data());
  }
}

void BmpOurs(benchmark::State& state)
{
  for (auto _ : state) {
    TBitmap bitmap;
    LoadBmpFile(Fixture().BmpFile, bitmap);
    benchmark::DoNotOptimize(bitmap.Bits());
  }
}

void BmpPlainRead(benchmark::State& state)
{
  for (auto _ : state) {
    FILE* file = std::fopen(Fixture().BmpFile.c_str(), "rb");
    std::fseek(file, 0, SEEK_END);
    std::vector<uint8_t> bytes(static_cast<size_t>(std::ftell(file)));
    std::fseek(file, 0, SEEK_SET);
    const size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    benchmark::DoNotOptimize(read);
    benchmark::DoNotOptimize(bytes.data());
  }
}

BENCHMARK(JpegOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(JpegLibjpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BmpOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BmpPlainRead)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  Fixture();
  TTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // CPU time is the steadier measure on a shared machine; both are shown.
  std::printf("\nRatios (ours / reference, lower is better):\n");
  reporter.PrintRatio("JPEG decode vs libjpeg", "JpegOurs", "JpegLibjpeg");
  reporter.PrintRatio("BMP read vs plain file read", "BmpOurs", "BmpPlainRead");
  benchmark::Shutdown();
  return 0;
}
