#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "crash/DebugData.h"
#include "crash/ReportData.h"
#include "crash/StackWalk.h"

TEST(StackWalk, RecognisesTheCallEncodingsOfX8664)
{
  struct Case {
    std::vector<uint8_t> Tail;  // the bytes right before the return address
    int Length;
  } cases[] = {
      {{0xE8, 0x10, 0x00, 0x00, 0x00}, 5},              // call rel32
      {{0xFF, 0xD0}, 2},                                // call rax
      {{0x41, 0xFF, 0xD4}, 3},                          // call r12
      {{0xFF, 0x10}, 2},                                // call [rax]
      {{0xFF, 0x50, 0x18}, 3},                          // call [rax+0x18]
      {{0x41, 0xFF, 0x54, 0x24, 0x08}, 5},              // call [r12+8]
      {{0xFF, 0x14, 0x24}, 3},                          // call [rsp]
      {{0xFF, 0x90, 0x00, 0x01, 0x00, 0x00}, 6},        // call [rax+0x100]
      {{0xFF, 0x94, 0x24, 0x00, 0x01, 0x00, 0x00}, 7},  // call [rsp+0x100]
      {{0xFF, 0x15, 0x00, 0x10, 0x00, 0x00}, 6},        // call [rip+0x1000]
      {{0x48, 0x89, 0xC7}, 0},                          // mov rdi, rax
      {{0xFF, 0xE0}, 0},                                // jmp rax
      {{0xFF, 0x20}, 0},                                // jmp [rax]
  };
  for (const Case& c : cases) {
    uint8_t bytes[8] = {0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90};
    std::memcpy(bytes + 8 - c.Tail.size(), c.Tail.data(), c.Tail.size());
    EXPECT_EQ(CallLengthBefore(bytes), c.Length) << std::hex << int{c.Tail[0]} << " " << int{c.Tail[1]};
  }
}

TEST(StackWalk, FindsReturnAddressesInTheStackCopy)
{
  // Fake code: a direct call at 0x1000 to 0x2000, an indirect one at 0x1100.
  std::map<uint64_t, uint8_t> code;
  auto put = [&code](uint64_t at, std::vector<uint8_t> bytes) {
    for (uint8_t b : bytes)
      code[at++] = b;
  };
  for (uint64_t a = 0x0F00; a < 0x2100; ++a)
    code[a] = 0x90;
  put(0x1000, {0xE8, 0xFB, 0x0F, 0x00, 0x00});  // call 0x2000
  put(0x1100, {0xFF, 0xD0});                    // call rax
  const TMemoryReader read = [&code](uint64_t address, void* buffer, size_t size) {
    for (size_t i = 0; i < size; ++i) {
      const auto found = code.find(address + i);
      if (found == code.end())
        return false;
      static_cast<uint8_t*>(buffer)[i] = found->second;
    }
    return true;
  };
  const TCodeTest isCode = [](uint64_t address) { return address >= 0x0F00 && address < 0x2100; };

  const uint64_t slots[] = {0x12345678, 0x1005, 0x1102, 0x1102, 0x0F80, 7};
  std::string stack(reinterpret_cast<const char*>(slots), sizeof slots);
  const std::vector<uint64_t> calls = WalkStack(0x2010, 0x7ff0, stack, read, isCode);
  // The error address, the called routine and its call, the indirect call
  // once (repeats in a row collapse); values without a call before them go.
  EXPECT_EQ(calls, (std::vector<uint64_t>{0x2010, 0x2000, 0x1000, 0x1100}));
}

TEST(StackWalk, ACallThroughAnImportStubNamesTheRoutineItsCellHolds)
{
  // Calls at 0x1000.. to stubs at 0x3000..; the routine lies at 0x5000, the
  // cells at 0x4000.. (one still unbound: it points back into its stub).
  std::map<uint64_t, uint8_t> memory;
  auto put = [&memory](uint64_t at, std::vector<uint8_t> bytes) {
    for (uint8_t b : bytes)
      memory[at++] = b;
  };
  auto put64 = [&memory](uint64_t at, uint64_t value) {
    for (int i = 0; i < 8; ++i)
      memory[at + i] = static_cast<uint8_t>(value >> (8 * i));
  };
  for (uint64_t a = 0x0F00; a < 0x5100; ++a)
    memory[a] = 0x90;
  auto call = [&put](uint64_t at, uint64_t target) {
    const int32_t rel = static_cast<int32_t>(target - (at + 5));
    put(at, {0xE8, uint8_t(rel), uint8_t(rel >> 8), uint8_t(rel >> 16), uint8_t(rel >> 24)});
  };
  auto jumpThrough = [&put](uint64_t at, uint64_t cell) {
    const int32_t rel = static_cast<int32_t>(cell - (at + 6));
    put(at, {0xFF, 0x25, uint8_t(rel), uint8_t(rel >> 8), uint8_t(rel >> 16), uint8_t(rel >> 24)});
  };
  // A classic stub, one after endbr64 and a bnd prefix, and an unbound one.
  jumpThrough(0x3000, 0x4000);
  put64(0x4000, 0x5000);
  put(0x3100, {0xF3, 0x0F, 0x1E, 0xFA, 0xF2});
  jumpThrough(0x3105, 0x4008);
  put64(0x4008, 0x5000);
  jumpThrough(0x3200, 0x4010);
  put64(0x4010, 0x3206);
  call(0x1000, 0x3000);
  call(0x1100, 0x3100);
  call(0x1200, 0x3200);
  const TMemoryReader read = [&memory](uint64_t address, void* buffer, size_t size) {
    for (size_t i = 0; i < size; ++i) {
      const auto found = memory.find(address + i);
      if (found == memory.end())
        return false;
      static_cast<uint8_t*>(buffer)[i] = found->second;
    }
    return true;
  };
  const TCodeTest isCode = [](uint64_t address) { return address >= 0x0F00 && address < 0x5100; };

  const uint64_t slots[] = {0x1005, 0x1105, 0x1205};
  const std::string stack(reinterpret_cast<const char*>(slots), sizeof slots);
  EXPECT_EQ(WalkStack(0, 0x7ff0, stack, read, isCode),
            (std::vector<uint64_t>{0x5000, 0x1000, 0x5000, 0x1100, 0x3200, 0x1200}));
  EXPECT_EQ(FollowImportStub(0x1000, read, isCode), 0x1000u) << "no stub";
}

TEST(DebugData, EncodedRowsResolveToUnitProcedureAndLine)
{
  const uint64_t handle = 0x400000, base = handle + DebugDataCodeBase;
  std::vector<TDebugRow> rows = {
      {base + 0x00, "main.cpp", 10, "TForm.Click", false, ""},
      {base + 0x04, "main.cpp", 11, "", false, ""},
      {base + 0x10, "main.cpp", 9, "", false, ""},         // a line step backwards
      {base + 0x20, "main.cpp", 40, "Helper", false, ""},
      {base + 0x30, "main.cpp", 400, "", false, ""},       // long steps and lengths
      {base + 0x20000, "", 0, "", true, ""},               // end of the sequence
      {base + 0x30000, "util.h", 5, "", false, "TList.Add"},  // a unit inside a procedure
      {base + 0x30008, "", 0, "", true, ""},
  };
  const TDebugDataReader reader(EncodeDebugData(rows, handle), handle);
  struct Case {
    uint64_t Offset;
    bool Found;
    const char* Unit;
    const char* Class;
    const char* Procedure;
    int Line;
  } cases[] = {
      {0x00, true, "main.cpp", "TForm", "Click", 10},
      {0x03, true, "main.cpp", "TForm", "Click", 10},
      {0x05, true, "main.cpp", "TForm", "Click", 11},
      {0x15, true, "main.cpp", "TForm", "Click", 9},
      {0x20, true, "main.cpp", "", "Helper", 40},
      {0x1FFFF, true, "main.cpp", "", "Helper", 400},
      {0x20000, false, "", "", "", 0},
      {0x30004, true, "util.h", "TList", "Add", 5},
      {0x30008, false, "", "", "", 0},
  };
  for (const Case& c : cases) {
    TZidudaDebugInfo info;
    ASSERT_EQ(reader.Lookup(base + c.Offset, info), c.Found) << std::hex << c.Offset;
    if (!c.Found)
      continue;
    EXPECT_EQ(info.Kind, 4);
    EXPECT_EQ(info.Unit, c.Unit) << std::hex << c.Offset;
    EXPECT_EQ(info.Class, c.Class) << std::hex << c.Offset;
    EXPECT_EQ(info.Procedure, c.Procedure) << std::hex << c.Offset;
    EXPECT_EQ(info.Line, c.Line) << std::hex << c.Offset;
  }
}

TEST(DebugData, ReadsTheCompactRecordFormsAndTheRememberedClass)
{
  // Hand-made block: name table empty, one unit "Unit1" (".pas" added),
  // first line 100, start 0, size 64.
  const uint8_t key = 0x5A;
  auto name = [key](const std::string& text) {
    std::string out(1, static_cast<char>(text.size()));
    for (char c : text)
      out += static_cast<char>(c ^ key);
    return out;
  };
  auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  std::string block;
  block += static_cast<char>(0x01 | (0 << 2) | (1 << 5));  // named, length 1, step 2
  block += name("TA.First");
  block += static_cast<char>((1 << 6) | (3 << 1));         // length 4, step 2
  const uint16_t w = static_cast<uint16_t>(0x3 | 0x4 | (9 << 4) | (0 << 11));  // named, length 10, step 1
  block += std::string(reinterpret_cast<const char*>(&w), 2);
  block += name(".Second");                                 // the remembered class TA
  block += static_cast<char>(0);                            // length 1, step 1
  const std::string data = u32(0) + u32(1) + name("Unit1") + u32(100) + u32(0) + u32(64) +
                           u32(static_cast<uint32_t>(block.size())) + block;
  const TDebugDataReader reader(data, 0x400000);
  struct Case {
    uint64_t Offset;
    const char* Procedure;
    int Line;
  } cases[] = {{0, "First", 100}, {1, "First", 102}, {4, "First", 102}, {5, "First", 104},
               {15, "Second", 105}, {40, "Second", 106}};
  for (const Case& c : cases) {
    TZidudaDebugInfo info;
    ASSERT_TRUE(reader.Lookup(0x401000 + c.Offset, info)) << c.Offset;
    EXPECT_EQ(info.Unit, "Unit1.pas");
    EXPECT_EQ(info.Class, "TA") << c.Offset;
    EXPECT_EQ(info.Procedure, c.Procedure) << c.Offset;
    EXPECT_EQ(info.Line, c.Line) << c.Offset;
  }
  // Truncated anywhere, the reader gives up instead of reading past the end.
  for (size_t cut = 0; cut < data.size(); ++cut) {
    TZidudaDebugInfo info;
    const TDebugDataReader damaged(data.substr(0, cut), 0x400000);
    damaged.Lookup(0x401000 + 40, info);
  }
}
