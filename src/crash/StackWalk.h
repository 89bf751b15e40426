#pragma once
// Finds the call chain in a copy of a thread's stack by scanning every 8-byte
// slot for a return address: a value that points into code right after a
// call instruction (E8 rel32, or FF /2 with an optional REX prefix in any of
// its addressing forms).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Reads `size` bytes at `address` of the process whose stack is scanned;
// false when they are not readable. Never faults.
using TMemoryReader = std::function<bool(uint64_t address, void* buffer, size_t size)>;
// True when `address` lies in executable code.
using TCodeTest = std::function<bool(uint64_t address)>;

// At most this much stack above the stack pointer is scanned.
constexpr uint64_t StackScanLimit = 0x100000;

// The addresses of the calls found, innermost first, after `firstAddress`
// when it is not 0. For a direct call the called routine's start comes just
// before the call itself (past an import stub: the routine it jumps to).
// Repeats of one address in a row are collapsed.
std::vector<uint64_t> WalkStack(uint64_t firstAddress, uint64_t stackAddress, const std::string& stack,
                                const TMemoryReader& read, const TCodeTest& isCode);

// A recursion leaves the same few calls again and again: every run of up to
// four addresses that repeats the run right before it is removed, so the
// recursion shows once and the frames around it stay in reach.
void CollapseRecursion(std::vector<uint64_t>& calls);

// A call's target that is an import stub (a PLT entry: an optional endbr64
// and bnd prefix, then jmp through a RIP-relative cell) is followed to the
// routine its cell holds; any other target comes back unchanged.
uint64_t FollowImportStub(uint64_t target, const TMemoryReader& read, const TCodeTest& isCode);

// The length of the call instruction that ends right before `returnAddress`
// given the 8 bytes before it (bytes[7] is the last byte of the call), or 0
// when they do not end in a call. Exposed for the tests.
int CallLengthBefore(const uint8_t bytes[8]);
