#include "crash/Capture.h"

#include <link.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

thread_local TCaptureSlots Slots;
std::atomic<bool> Active{false};

constexpr size_t AlternateStackBytes = 64 * 1024;

struct TTlsSearch {
  uint64_t Low, High, Lowest;
};

int LowestTlsBlock(struct dl_phdr_info* info, size_t, void* data)
{
  auto* search = static_cast<TTlsSearch*>(data);
  const uint64_t block = reinterpret_cast<uint64_t>(info->dlpi_tls_data);
  if (block > search->Low && block < search->Lowest)
    search->Lowest = block;
  return 0;
}

// A thread's stack block also holds the thread's own storage (the static
// thread-local blocks of every module, this thread's capture slots among
// them) above the stack proper. Values kept there are no frames: the scan
// must end below them, or the raise address kept in these very slots comes
// back as a stale frame. The main thread's storage lies elsewhere.
uint64_t StackTopBelowThreadStorage(uint64_t low, uint64_t top)
{
  TTlsSearch search{low, top, top};
  ::dl_iterate_phdr(LowestTlsBlock, &search);
  return search.Lowest & ~uint64_t{7};
}

}  // namespace

TCaptureSlots& ThreadSlots() { return Slots; }

void SetCaptureActive(bool active) { Active = active; }
bool CaptureActive() { return Active.load(std::memory_order_relaxed); }

void PrepareThreadCapture()
{
  TCaptureSlots& slots = Slots;
  if (slots.Prepared)
    return;
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
    void* low = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attributes, &low, &size) == 0) {
      slots.StackLow = reinterpret_cast<uint64_t>(low);
      slots.StackTop = StackTopBelowThreadStorage(slots.StackLow, slots.StackLow + size);
    }
    pthread_attr_destroy(&attributes);
  }
  void* copy = ::mmap(nullptr, StackCopyLimit, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  slots.StackCopy = copy == MAP_FAILED ? nullptr : static_cast<char*>(copy);
  void* alternate = ::mmap(nullptr, AlternateStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (alternate != MAP_FAILED) {
    stack_t stack{};
    stack.ss_sp = alternate;
    stack.ss_size = AlternateStackBytes;
    if (::sigaltstack(&stack, nullptr) == 0) {
      slots.AlternateStack = static_cast<char*>(alternate);
      slots.AlternateStackSize = AlternateStackBytes;
    } else {
      ::munmap(alternate, AlternateStackBytes);
    }
  }
  slots.Prepared = true;
}

void ReleaseThreadCapture()
{
  TCaptureSlots& slots = Slots;
  if (!slots.Prepared)
    return;
  if (slots.AlternateStack != nullptr) {
    stack_t disable{};
    disable.ss_flags = SS_DISABLE;
    ::sigaltstack(&disable, nullptr);
    ::munmap(slots.AlternateStack, slots.AlternateStackSize);
  }
  if (slots.StackCopy != nullptr)
    ::munmap(slots.StackCopy, StackCopyLimit);
  slots = TCaptureSlots{};
}

// Copies word by word without the sanitizer's checks: the live stack holds
// poisoned red zones that are fine to read here, and a call of memcpy would
// be checked by its interceptor.
__attribute__((no_sanitize_address)) void CopyStackIntoSlots(TCaptureSlots& slots, uint64_t stackPointer)
{
  slots.StackCopySize = 0;
  slots.StackCopyAddress = stackPointer;
  if (slots.StackCopy == nullptr || stackPointer < slots.StackLow || stackPointer >= slots.StackTop)
    return;
  size_t size = slots.StackTop - stackPointer;
  if (size > StackCopyLimit)
    size = StackCopyLimit;
  size &= ~size_t{7};
  const volatile uint64_t* from = reinterpret_cast<const volatile uint64_t*>(stackPointer);
  uint64_t* to = reinterpret_cast<uint64_t*>(slots.StackCopy);
  for (size_t i = 0; i < size / 8; ++i)
    to[i] = from[i];
  slots.StackCopySize = size;
}

bool ReadProcessMemory(uint64_t address, void* buffer, size_t size)
{
  struct iovec local{buffer, size};
  struct iovec remote{reinterpret_cast<void*>(address), size};
  return ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

void ClearCurrentException()
{
  Slots.HasContext = false;
  Slots.Address = 0;
  Slots.StackCopySize = 0;
  Slots.FaultPending = false;
}

