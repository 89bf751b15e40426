#include "crash/Capture.h"

// The throw hook. The executable is linked with --wrap=__cxa_throw, so every
// raise calls __wrap___cxa_throw. A small assembly entry saves the caller's
// callee-saved registers (they are exactly the caller's values there) and
// hands them to CaptureThrow, which records the raise and then throws.

extern "C" {
[[noreturn]] void __real___cxa_throw(void* object, void* type, void (*destructor)(void*));

// registers: rbx, rbp, r12, r13, r14, r15, then the return address.
[[noreturn]] void CorvellaCaptureThrow(void* object, void* type, void (*destructor)(void*),
                                       const uint64_t* registers)
{
  TCaptureSlots& slots = ThreadSlots();
  if (slots.FaultPending) {
    // The fault handler already stored the faulting state; this raise is
    // only how the fault becomes an exception.
    slots.FaultPending = false;
  } else if (CaptureActive()) {
    if (!slots.Prepared)
      PrepareThreadCapture();
    const uint64_t returnAddress = registers[6];
    const uint64_t callerStack = reinterpret_cast<uint64_t>(registers + 7);
    TRegisters& context = slots.Context;
    context = TRegisters{};
    context.Rbx = registers[0];
    context.Rbp = registers[1];
    context.R12 = registers[2];
    context.R13 = registers[3];
    context.R14 = registers[4];
    context.R15 = registers[5];
    context.Rax = reinterpret_cast<uint64_t>(object);
    context.Rdx = returnAddress;
    context.Rsp = callerStack;
    context.Rip = returnAddress - 5;
    slots.HasContext = true;
    slots.Address = returnAddress;
    slots.RaisedByLanguage = true;
    CopyStackIntoSlots(slots, callerStack);
  }
  __real___cxa_throw(object, type, destructor);
}
}

asm(R"(
    .text
    .globl __wrap___cxa_throw
    .type __wrap___cxa_throw, @function
__wrap___cxa_throw:
    .cfi_startproc
    pushq %r15
    .cfi_adjust_cfa_offset 8
    pushq %r14
    .cfi_adjust_cfa_offset 8
    pushq %r13
    .cfi_adjust_cfa_offset 8
    pushq %r12
    .cfi_adjust_cfa_offset 8
    pushq %rbp
    .cfi_adjust_cfa_offset 8
    pushq %rbx
    .cfi_adjust_cfa_offset 8
    movq %rsp, %rcx
    subq $8, %rsp
    .cfi_adjust_cfa_offset 8
    call CorvellaCaptureThrow
    ud2
    .cfi_endproc
    .size __wrap___cxa_throw, .-__wrap___cxa_throw
)");
