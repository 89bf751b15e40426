#pragma once
// The capture layer: per-thread slots that hold the state of the last raise
// or processor fault of each thread, filled by the throw hook and the fault
// handlers and read when a report is made.

#include <cstddef>
#include <cstdint>

#include "crash/Snapshot.h"

// Largest stack copy taken at a raise.
constexpr size_t StackCopyLimit = 0x100000;

// Plain data only: signal handlers read and write it, so it has no
// constructor and needs no dynamic initialisation.
struct TCaptureSlots {
  bool Prepared;          // buffers and stack bounds are set for this thread
  bool FaultPending;      // a fault handler filled the slots and is about to raise
  bool ReportInProgress;  // errors during this thread's report are not reported
  bool HasContext;
  bool RaisedByLanguage;
  TRegisters Context;
  uint64_t Address;       // raise: the return address of the throw call; fault: the instruction
  uint64_t StackTop;      // one past the highest byte of the thread's stack
  uint64_t StackLow;      // lowest byte of the thread's stack
  char* StackCopy;        // StackCopyLimit bytes, owned
  size_t StackCopySize;
  uint64_t StackCopyAddress;
  char* AlternateStack;   // the fault handlers' stack, owned
  size_t AlternateStackSize;
};

TCaptureSlots& ThreadSlots();

// Allocates this thread's stack copy and alternate signal stack and records
// its stack bounds. Call at the start of every thread the reporter watches.
void PrepareThreadCapture();
void ReleaseThreadCapture();

// Turns the throw hook's recording on or off (off until the reporter starts).
void SetCaptureActive(bool active);
bool CaptureActive();

// Copies the stack from `stackPointer` up to the top into the slots. Signal
// safe: no allocation, plain memory copy of our own readable stack.
void CopyStackIntoSlots(TCaptureSlots& slots, uint64_t stackPointer);

// Reads memory of this process without ever faulting.
bool ReadProcessMemory(uint64_t address, void* buffer, size_t size);

// Forgets the last raise of this thread (after its report).
void ClearCurrentException();
