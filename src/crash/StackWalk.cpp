#include "crash/StackWalk.h"

#include <algorithm>

#include <cstring>

namespace {

constexpr uint8_t CallRel32 = 0xE8;
constexpr uint8_t GroupFF = 0xFF;
constexpr int CallFFReg = 2;  // the ModRM reg field of an indirect call

// The length of an FF /2 instruction starting at `code` (REX allowed before
// it), or 0 when it is not one.
int IndirectCallLength(const uint8_t* code, int available)
{
  int at = 0;
  if (at < available && (code[at] & 0xF0) == 0x40)
    ++at;
  if (at + 2 > available || code[at] != GroupFF)
    return 0;
  const uint8_t modrm = code[at + 1];
  if (((modrm >> 3) & 7) != CallFFReg)
    return 0;
  int length = at + 2;
  const int mod = modrm >> 6, rm = modrm & 7;
  if (mod == 3)
    return length;
  if (rm == 4) {
    if (length >= available)
      return 0;
    const uint8_t sib = code[length];
    ++length;
    if (mod == 0 && (sib & 7) == 5)
      length += 4;
  } else if (mod == 0 && rm == 5) {
    length += 4;  // RIP-relative cell
  }
  if (mod == 1)
    length += 1;
  else if (mod == 2)
    length += 4;
  return length;
}

}  // namespace

uint64_t FollowImportStub(uint64_t target, const TMemoryReader& read, const TCodeTest& isCode)
{
  // endbr64, bnd prefix, jmp *disp32(%rip): at most 11 bytes.
  uint8_t code[11];
  size_t available = sizeof code;
  if (!read(target, code, available)) {
    available = 6;
    if (!read(target, code, available))
      return target;
  }
  size_t at = 0;
  static constexpr uint8_t EndBranch[] = {0xF3, 0x0F, 0x1E, 0xFA};
  if (available >= 4 + 6 && std::memcmp(code, EndBranch, sizeof EndBranch) == 0)
    at = 4;
  if (at + 7 <= available && code[at] == 0xF2)
    ++at;
  if (at + 6 > available || code[at] != 0xFF || code[at + 1] != 0x25)
    return target;
  int32_t displacement;
  std::memcpy(&displacement, code + at + 2, 4);
  const uint64_t next = target + at + 6;
  const uint64_t cell = next + static_cast<uint64_t>(static_cast<int64_t>(displacement));
  uint64_t routine = 0;
  if (!read(cell, &routine, sizeof routine) || !isCode(routine))
    return target;
  // A cell not yet bound points back into its own stub (to the push that
  // asks the loader): the stub itself is all there is to name.
  if (routine >= target && routine < next + 16)
    return target;
  return routine;
}

int CallLengthBefore(const uint8_t bytes[8])
{
  if (bytes[3] == CallRel32)
    return 5;
  // The shortest form first: a longer match ending here is less likely to be
  // a real instruction boundary than the short one.
  for (int length = 2; length <= 8; ++length) {
    if (IndirectCallLength(bytes + 8 - length, length) != length)
      continue;
    // A REX byte right before it belongs to the instruction.
    if (length < 8 && (bytes[7 - length] & 0xF0) == 0x40 &&
        IndirectCallLength(bytes + 7 - length, length + 1) == length + 1)
      return length + 1;
    return length;
  }
  return 0;
}

std::vector<uint64_t> WalkStack(uint64_t firstAddress, uint64_t stackAddress, const std::string& stack,
                                const TMemoryReader& read, const TCodeTest& isCode)
{
  std::vector<uint64_t> calls;
  auto add = [&calls](uint64_t address) {
    if (calls.empty() || calls.back() != address)
      calls.push_back(address);
  };
  if (firstAddress != 0)
    add(firstAddress);

  const size_t scanned = std::min<size_t>(stack.size(), StackScanLimit);
  // Slots are 8-byte aligned addresses.
  size_t offset = static_cast<size_t>((8 - stackAddress % 8) % 8);
  for (; offset + 8 <= scanned; offset += 8) {
    uint64_t value;
    std::memcpy(&value, stack.data() + offset, 8);
    if (value < 8 || !isCode(value) || !isCode(value - 1))
      continue;
    uint8_t before[8];
    if (!read(value - 8, before, 8))
      continue;
    const int length = CallLengthBefore(before);
    if (length == 0)
      continue;
    const uint64_t call = value - static_cast<uint64_t>(length);
    if (length == 5 && before[3] == CallRel32) {
      int32_t relative;
      std::memcpy(&relative, before + 4, 4);
      const uint64_t target =
          FollowImportStub(value + static_cast<uint64_t>(static_cast<int64_t>(relative)), read, isCode);
      uint8_t head[5];
      if (isCode(target) && read(target, head, 5) && head[0] != CallRel32)
        add(target);
    }
    add(call);
  }
  return calls;
}

void CollapseRecursion(std::vector<uint64_t>& calls)
{
  for (size_t length = 1; length <= 4; ++length) {
    size_t i = length;
    while (i + length <= calls.size()) {
      if (std::equal(calls.begin() + static_cast<long>(i - length), calls.begin() + static_cast<long>(i),
                     calls.begin() + static_cast<long>(i)))
        calls.erase(calls.begin() + static_cast<long>(i), calls.begin() + static_cast<long>(i + length));
      else
        ++i;
    }
  }
}
