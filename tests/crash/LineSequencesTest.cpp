// The merge of several units' line-table sequences into the one table the
// debug data is made from: an address inside any sequence keeps its line.
#include <gtest/gtest.h>

#include "LineSequences.h"
#include "crash/DebugData.h"
#include "crash/ReportData.h"

namespace {

TDebugRow Row(uint64_t address, const char* file, int line) { return {address, file, line, {}, false, {}}; }
TDebugRow End(uint64_t address) { return {address, {}, 0, {}, true, {}}; }

// "file:line" as the reader answers it from the encoded merge, "" when the
// address has no line.
std::string LineAt(const std::vector<TDebugRow>& merged, uint64_t address)
{
  const TDebugDataReader reader(EncodeDebugData(merged, 0), 0);
  TZidudaDebugInfo info;
  if (!reader.Lookup(address, info))
    return "";
  return info.Unit + ":" + std::to_string(info.Line);
}

}  // namespace

TEST(LineSequences, EveryAddressInsideASequenceKeepsItsLine)
{
  struct Case {
    const char* Name;
    std::vector<TDebugRow> Rows;  // the units' sequences one after another
    std::vector<std::pair<uint64_t, std::string>> Expected;
  } cases[] = {
      // A short sequence of a second unit inside a long one: after its end
      // the long sequence's row goes on.
      {"nested",
       {Row(0x2000, "a.cpp", 10), Row(0x2020, "a.cpp", 11), End(0x2100),  //
        Row(0x2030, "string.tcc", 140), End(0x2040)},
       {{0x2000, "a.cpp:10"}, {0x2025, "a.cpp:11"}, {0x2030, "string.tcc:140"}, {0x203F, "string.tcc:140"},
        {0x2040, "a.cpp:11"}, {0x20FF, "a.cpp:11"}, {0x2100, ""}}},
      // The first sequence's end falls inside the second one.
      {"overlapping",
       {Row(0x2000, "a.cpp", 1), End(0x2080),  //
        Row(0x2050, "b.cpp", 2), Row(0x2090, "b.cpp", 3), End(0x2100)},
       {{0x2010, "a.cpp:1"}, {0x2050, "b.cpp:2"}, {0x2080, "b.cpp:2"}, {0x2095, "b.cpp:3"}, {0x2100, ""}}},
      // One sequence ends where the next begins; a gap between sequences
      // has no line.
      {"adjacent and apart",
       {Row(0x2000, "a.cpp", 1), End(0x2010), Row(0x2010, "b.cpp", 7), End(0x2020),  //
        Row(0x2030, "c.cpp", 9), End(0x2040)},
       {{0x200F, "a.cpp:1"}, {0x2010, "b.cpp:7"}, {0x2020, ""}, {0x202F, ""}, {0x2030, "c.cpp:9"},
        {0x2040, ""}}},
      // Of rows at one address the later one tells the line.
      {"same address",
       {Row(0x2000, "a.cpp", 1), Row(0x2000, "a.cpp", 2), End(0x2010)},
       {{0x2000, "a.cpp:2"}, {0x2010, ""}}},
      // A function the linker dropped keeps its rows near address 0; its
      // last row, sorted after its end as libdw sorts a unit's rows, must
      // not run on into the code up to the unit's next row.
      {"dropped function",
       {Row(0x100, "string.tcc", 140), End(0x10C), Row(0x10C, "string.tcc", 140),  //
        Row(0x2050, "b.cpp", 383), End(0x2060),                                    //
        Row(0x2000, "a.cpp", 1), End(0x2010)},
       {{0x2000, "a.cpp:1"}, {0x2010, ""}, {0x204F, ""}, {0x2050, "b.cpp:383"}, {0x2060, ""}}},
      // Rows past the end of the code are left out as well; an end at the
      // code's end is kept.
      {"code end",
       {Row(0x2FF0, "a.cpp", 3), End(0x3000), Row(0x3000, "junk.cpp", 1), End(0x3010)},
       {{0x2FFF, "a.cpp:3"}, {0x3000, ""}}},
  };
  for (const Case& c : cases) {
    const std::vector<TDebugRow> merged = MergeLineSequences(c.Rows, {{0x2000, 0x3000}});
    for (size_t i = 1; i < merged.size(); ++i) {
      EXPECT_LT(merged[i - 1].Address, merged[i].Address) << c.Name;
      EXPECT_FALSE(merged[i - 1].EndSequence && merged[i].EndSequence) << c.Name;
    }
    ASSERT_FALSE(merged.empty()) << c.Name;
    EXPECT_FALSE(merged.front().EndSequence) << c.Name;
    for (const auto& [address, expected] : c.Expected)
      EXPECT_EQ(LineAt(merged, address), expected) << c.Name << " at " << std::hex << address;
  }
}
