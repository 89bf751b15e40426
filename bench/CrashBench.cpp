// What the crash reporter costs the running program: the stack copy every
// raise takes (the throw hook), and the debug-data lookup and stack walk a
// report makes once per frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "crash/Capture.h"
#include "crash/DebugData.h"
#include "crash/ReportData.h"
#include "crash/StackWalk.h"

namespace {

// The raise-time copy of the stack from a frame `depth` kilobytes deep.
void BM_StackCopyAtRaise(benchmark::State& state)
{
  PrepareThreadCapture();
  TCaptureSlots& slots = ThreadSlots();
  // A frame `depth` kilobytes deeper than this one, with its pages touched.
  const size_t depth = static_cast<size_t>(state.range(0)) * 1024;
  volatile char* pad = static_cast<volatile char*>(__builtin_alloca(depth));
  for (size_t i = 0; i < depth; i += 4096)
    pad[i] = 0;
  const uint64_t from = reinterpret_cast<uint64_t>(pad);
  for (auto _ : state) {
    CopyStackIntoSlots(slots, from);
    benchmark::DoNotOptimize(slots.StackCopySize);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(slots.StackCopySize));
}
BENCHMARK(BM_StackCopyAtRaise)->Arg(16)->Arg(64);

// A program-sized debug data block: 20000 procedures of 10 rows each.
const TDebugDataReader& LargeDebugData()
{
  static const TDebugDataReader reader = [] {
    std::vector<TDebugRow> rows;
    const uint64_t base = 0x401000;
    uint64_t address = base;
    for (int procedure = 0; procedure < 20000; ++procedure)
      for (int row = 0; row < 10; ++row) {
        rows.push_back({address, "unit" + std::to_string(procedure / 50) + ".cpp", 10 + row * 2,
                        row == 0 ? "TClass.Method" + std::to_string(procedure) : "", false, ""});
        address += 7;
      }
    rows.push_back({address, "", 0, "", true, ""});
    return TDebugDataReader(EncodeDebugData(rows, 0x400000), 0x400000);
  }();
  return reader;
}

void BM_DebugDataLookup(benchmark::State& state)
{
  const TDebugDataReader& reader = LargeDebugData();
  uint64_t address = 0x401000;
  for (auto _ : state) {
    TZidudaDebugInfo info;
    benchmark::DoNotOptimize(reader.Lookup(address, info));
    address = 0x401000 + (address * 7919) % (20000 * 70);
  }
}
BENCHMARK(BM_DebugDataLookup);

// The scan of a 64 KB stack copy with no return addresses in it.
void BM_StackScan(benchmark::State& state)
{
  const std::string stack(64 * 1024, '\x11');
  const TMemoryReader read = [](uint64_t, void*, size_t) { return false; };
  const TCodeTest isCode = [](uint64_t address) { return address >= 0x400000 && address < 0x800000; };
  for (auto _ : state)
    benchmark::DoNotOptimize(WalkStack(0, 0x7ff000000000, stack, read, isCode));
}
BENCHMARK(BM_StackScan);

}  // namespace

BENCHMARK_MAIN();
