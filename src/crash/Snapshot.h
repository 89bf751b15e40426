#pragma once
// The plain-data record of one failure, as the capture layer hands it to the
// report. Nothing here knows how it was taken: the report builder, the log and
// the tests work on these values only.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// The registers of the failing thread, x86-64 layout.
struct TRegisters {
  uint64_t Rax = 0, Rbx = 0, Rcx = 0, Rdx = 0, Rsi = 0, Rdi = 0, Rbp = 0, Rsp = 0;
  uint64_t R8 = 0, R9 = 0, R10 = 0, R11 = 0, R12 = 0, R13 = 0, R14 = 0, R15 = 0;
  uint64_t Rip = 0, Eflags = 0;
};

struct TCrashSnapshot {
  // The error object: its class and ancestors by name (innermost first), and
  // whether it is an object of the exception hierarchy at all.
  std::vector<std::string> ClassNames;
  bool IsObject = false;
  bool IsException = false;
  std::string Message;

  uint64_t Address = 0;          // the error address as captured
  bool RaisedByLanguage = false;  // a raise (not a processor fault)
  bool HasContext = false;
  TRegisters Context;

  // A copy of the failing thread's stack from StackAddress upwards, and the
  // bytes at the stack pointer and at the error address for the CPU dump
  // (empty when they were not readable).
  uint64_t StackAddress = 0;
  std::string Stack;
  // After a stack overflow: a copy of the outermost part of the stack (where
  // the frames that started the recursion lie), walked after the first.
  uint64_t OuterStackAddress = 0;
  std::string OuterStack;
  std::string StackDump;   // 16 slots of 8 bytes at the stack pointer
  std::string CodeDump;    // 256 bytes at the error address

  uint64_t ThreadId = 0;
  // The window with the keyboard focus and the foreground window at the
  // error, by class name and text.
  std::string FocusClass, FocusText;
  std::string ForegroundClass, ForegroundText;
  std::time_t ErrorDate = 0;

  std::string ClassName() const { return ClassNames.empty() ? std::string() : ClassNames.front(); }
  // True when the class or one of its ancestors is `name` (case-insensitive,
  // trimmed), as the filters and the EAbort rule compare them.
  bool InheritsFrom(const std::string& name) const;
};
