// Loading a skin archive against inflating the same archive alone.
//
// The archive carries about 2 MB of pictures and 2,000 records. Loading is
// inflating plus reading the pictures and parsing the description, so the
// ratio shows what the reading and parsing add on top of zlib.

#include <benchmark/benchmark.h>

#include "support/TimesReporter.h"
#include <zlib.h>

#include <cstdio>
#include <map>
#include <string>

#include "base/Stream.h"
#include "gfx/Bitmap.h"
#include "gfx/Codecs.h"
#include "skin/bsSkinData.h"
#include "skin/bsStoredSkin.h"

namespace {

// Each channel is cast to uint8_t, so values wrap: at x = 599 with seed 0, red is 1797, which is
// stored as 5. Different seeds give different pictures.
TBitmap Picture(int width, int height, int seed)
{
  TBitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bitmap.SetPixel(x, y, RGB(static_cast<uint8_t>(x * 3 + seed), static_cast<uint8_t>(y * 5),
                                static_cast<uint8_t>((x ^ y) + seed)));
  return bitmap;
}

// The description lists 1000 objects and 1000 controls in index sections, and each one also gets
// its own section. Kinds cycle by i % 5 and i % 7, so i = 12 gives "12=o12:animate" and
// "12=c12:checkradio".
std::string Description()
{
  const char* objectKinds[] = {"stdbutton", "caption", "animate", "menuitem", "button"};
  const char* controlKinds[] = {"button", "panel", "listbox", "scrollbar", "edit", "checkradio", "combobox"};
  std::string text = "[VERSION]\r\nskinname=Bench\r\n[PICTURES]\r\npicture=m.bmp\r\ninactivepicture=i.bmp\r\n"
                     "activepicturescount=4\r\n[FORMINFO]\r\nclientrect=10,30,590,390\r\nlefttoppoint=20,40\r\n"
                     "rightbottompoint=580,380\r\n[SKINOBJECTS]\r\ncount=1000\r\n";
  for (int i = 0; i < 1000; ++i)
    text += std::to_string(i) + "=o" + std::to_string(i) + ":" + objectKinds[i % 5] + "\r\n";
  text += "[SKINCONTROLS]\r\ncount=1000\r\n";
  for (int i = 0; i < 1000; ++i)
    text += std::to_string(i) + "=c" + std::to_string(i) + ":" + controlKinds[i % 7] + "\r\n";
  for (int i = 0; i < 1000; ++i)
    text += "[o" + std::to_string(i) + "]\r\nskinrect=" + std::to_string(i) +
            ",0,20,20\r\nactiveskinrect=0,20,20,40\r\nactivepictureindex=0\r\ncommand=cmclose\r\n"
            "fontname=Tahoma\r\nfontstyle=fsbold\r\n";
  for (int i = 0; i < 1000; ++i)
    text += "[c" + std::to_string(i) + "]\r\npictureindex=1\r\nskinrect=0,0,80,24\r\nlefttoppoint=3,3\r\n"
            "rightbottompoint=77,21\r\nclientrect=3,3,77,21\r\nfontcolor=0xFF0000\r\nactiveskinrect=0,24,80,48\r\n";
  return text;
}

const TbsCompressedStoredSkin& Archive()
{
  // The archive lives in a static. Once filled, later calls find it non-empty and return it at
  // once, so building and deflating stay outside both timed loops.
  static TbsCompressedStoredSkin stored(nullptr);
  if (!stored.IsEmpty())
    return stored;
  {
    TMemoryStream payload;
    payload.WriteDWord(3);
    for (int slot = 0; slot < 2; ++slot) {
      payload.WriteByte(0);
      WriteBmpImage(payload, Picture(600, 400, slot));
    }
    payload.WriteByte(1);
    // The count of four matches activepicturescount=4 in the description.
    payload.WriteDWord(4);
    for (int i = 0; i < 4; ++i)
      WriteBmpImage(payload, Picture(300, 200, i * 17));
    payload.WriteString(Description());
    // The uncompressed size is printed once, when the archive is first built.
    std::printf("payload %lld bytes\n", static_cast<long long>(payload.Size()));
    // The deflated bytes are the common input of both benchmarks.
    stored.SetCompressedData(DeflateSkinPayload(payload.DataString()));
  }
  return stored;
}

void BM_LoadSkinArchive(benchmark::State& state)
{
  const TbsCompressedStoredSkin& stored = Archive();
  for (auto _ : state) {
    // A fresh TbsSkinData each iteration means every load starts empty. Its construction and
    // destruction are timed with the load.
    TbsSkinData skin(nullptr);
    skin.LoadCompressedStoredSkin(stored);
    benchmark::DoNotOptimize(skin.SkinControls.size());
  }
}
BENCHMARK(BM_LoadSkinArchive)->Unit(benchmark::kMillisecond);

void BM_InflateOnly(benchmark::State& state)
{
  const TbsCompressedStoredSkin& stored = Archive();
  const std::vector<uint8_t>& compressed = stored.CompressedData().Data();
  // The 8 MiB output buffer (8,388,608 bytes) is allocated once, outside the loop.
  std::string out(8 << 20, '\0');
  for (auto _ : state) {
    // This is reset every iteration because uncompress replaces it with the inflated length.
    uLongf size = static_cast<uLongf>(out.size());
    // A payload larger than the buffer makes uncompress fail. The run is then marked as errored,
    // and the reporter keeps no times for it.
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, compressed.data(),
                   static_cast<uLong>(compressed.size())) != Z_OK)
      state.SkipWithError("inflate failed");
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_InflateOnly)->Unit(benchmark::kMillisecond);

}  // namespace

// A custom main is used instead of BENCHMARK_MAIN so that the reporter's collected times can give
// the ratio after the runs.
int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  TTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nRatio:\n");
  // The ratio is printed for both CPU and real time. Nothing is printed if either run was filtered
  // out or failed.
  reporter.PrintRatio("load / inflate alone", "BM_LoadSkinArchive", "BM_InflateOnly");
  benchmark::Shutdown();
  return 0;
}
