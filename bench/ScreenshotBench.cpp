// What the report's screenshot costs: reducing a 1366 x 768 screen to the
// fixed palette, and writing it as PNG, against libpng writing the same
// indexed picture with the same settings (level 9, no filter).
#include <benchmark/benchmark.h>
#include <png.h>

#include <vector>

#include "base/Stream.h"
#include "crash/Screenshot.h"
#include "gfx/Canvas.h"

namespace {

// A desktop-like picture: a gradient background, panels and text.
const TBitmap& ScreenPicture()
{
  // The picture is built once, on the first call, by a static initialised from a lambda, so
  // drawing it stays outside every timed loop.
  static const TBitmap picture = [] {
    TBitmap bitmap(1366, 768);
    // Each row is a one-pixel-high rect whose green rises by one every 8 rows: row 0 gets 40 and
    // row 767 gets 40 + 95 = 135, so it stays within a byte.
    for (int y = 0; y < bitmap.Height(); ++y)
      bitmap.FillRect({0, y, bitmap.Width(), y + 1}, RGB(20, static_cast<uint8_t>(40 + y / 8), 120));
    TCanvas canvas(bitmap);
    canvas.Brush().Color = RGB(212, 208, 200);
    canvas.FillRect({200, 120, 1000, 620});
    canvas.Brush().Color = clWhite;
    canvas.FillRect({220, 200, 980, 600});
    canvas.Font().SetName("DejaVu Sans Mono");
    canvas.Font().SetSize(9);
    // The 28 lines are 14 pixels apart. The last one starts at y = 205 + 27 × 14 = 583, still
    // inside the white panel that ends at 600.
    for (int line = 0; line < 28; ++line)
      canvas.TextOut(230, 205 + line * 14, "  2.4 Type   : EConvertError   0000000000418B76 main.cpp RaiseFromHandler");
    return bitmap;
  }();
  return picture;
}

void BM_ScreenshotToPalette(benchmark::State& state)
{
  const TBitmap& picture = ScreenPicture();
  for (auto _ : state)
    benchmark::DoNotOptimize(ToDib8(picture));
  // One item is one pixel. At 1366 × 768 that is 1,049,088 items per iteration.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * picture.Width() * picture.Height());
}
BENCHMARK(BM_ScreenshotToPalette)->Unit(benchmark::kMillisecond);

void BM_ScreenshotPngOurs(benchmark::State& state)
{
  // The palette reduction runs once, before the loop, so only PNG writing is timed. The libpng
  // benchmark feeds the same reduction to its encoder.
  const TDib8 dib = ToDib8(ScreenPicture());
  size_t size = 0;
  for (auto _ : state) {
    // A fresh stream each iteration means every write starts empty. The size kept is that of one
    // whole PNG, and the last one is reported as "bytes" beside libpng's.
    TMemoryStream stream;
    WriteDibPng(stream, dib);
    size = static_cast<size_t>(stream.Size());
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_ScreenshotPngOurs)->Unit(benchmark::kMillisecond);

// This is the libpng write callback. It appends each block libpng emits to the vector registered
// as the io pointer by png_set_write_fn.
void WriteToVector(png_structp png, png_bytep data, png_size_t length)
{
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void BM_ScreenshotPngLibpng(benchmark::State& state)
{
  const TDib8 dib = ToDib8(ScreenPicture());
  // The palette is converted once, outside the timed loop, by splitting each TColor into its red,
  // green and blue parts.
  std::vector<png_color> palette;
  for (const TColor colour : FixedPalette())
    palette.push_back({GetRValue(colour), GetGValue(colour), GetBValue(colour)});
  size_t size = 0;
  for (auto _ : state) {
    std::vector<uint8_t> out;
    // Creating and tearing down the libpng structs is inside the loop, as creating the stream is
    // for the writer above.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, WriteToVector, nullptr);
    png_set_compression_level(png, 9);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(dib.Width), static_cast<png_uint_32>(dib.Height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    png_write_info(png, info);
    // Row y of the PNG is read from row Height - 1 - y of Bits, each row Stride bytes apart, so
    // the DIB's rows are stored bottom-up. For Height 768, PNG row 0 starts at offset 767 ×
    // Stride.
    for (int y = 0; y < dib.Height; ++y)
      png_write_row(png, dib.Bits.data() + static_cast<size_t>(dib.Height - 1 - y) * static_cast<size_t>(dib.Stride));
    png_write_end(png, nullptr);
    // Both structs are freed every iteration, so memory does not build up across iterations.
    png_destroy_write_struct(&png, &info);
    size = out.size();
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_ScreenshotPngLibpng)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
