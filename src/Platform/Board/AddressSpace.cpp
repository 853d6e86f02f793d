// This file defines the base pointer that the header declares const, so it
// names it through its own declaration only.
#define TAVEL_ADDRESS_SPACE_DEFINES_BASE 1
#include "Platform/Board/AddressSpace.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>

namespace Board {

namespace {

constexpr uint64_t kSpaceSize = uint64_t(1) << 32;
constexpr uint32_t kMainRAMGranule = 0x10000;

uint32_t gMainRAMSize = 0;

[[noreturn]] void Fail(const char* what) {
  std::perror(what);
  std::abort();
}

void Protect(std::byte* base, Address address, uint32_t size, int protection) {
  if (size == 0) return;
  if (mprotect(base + address.Value(), size, protection) != 0) Fail("address space: mprotect");
}

uint32_t CommittedSize(const Window& window) {
  return window.base == kMainRAM.base ? gMainRAMSize : window.size;
}

std::byte* ReserveSpace() {
  void* space = mmap(nullptr, kSpaceSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (space == MAP_FAILED) Fail("address space: reserving 4 GiB");
  auto* base = static_cast<std::byte*>(space);
  gMainRAMSize = kDefaultMainRAMSize;
  for (const Window& window : kWindows) Protect(base, window.base, CommittedSize(window), PROT_READ | PROT_WRITE);
  Protect(base, kSystemControllerRegisters.base, kSystemControllerRegisters.size, PROT_READ | PROT_WRITE);
  return base;
}

}  // namespace

// The base is written once, here, and read everywhere else through the
// const declaration of AddressSpace.h (the same symbol), so that compilers
// keep it in a register across stores into simulated memory instead of
// loading it again after each one.
std::byte* gWritableMemoryBase asm("TavelSimulatedMemoryBase") = nullptr;

// Runs before the ordinary static initialisers of every translation unit, so
// that no code of the system can see the space unreserved.
[[gnu::constructor(101)]] void ReserveAtLoad() { gWritableMemoryBase = ReserveSpace(); }

bool AddressSpace::IsCommitted(Address address) {
  const Window* window = WindowOf(address);
  return window != nullptr && address - window->base < CommittedSize(*window);
}

bool AddressSpace::IsCommittedRange(Address start, uint32_t length) {
  Address last = start + (length == 0 ? 0 : length - 1);
  if (last < start) return false;
  // Windows are apart and each is committed from its base, so the first
  // and last byte in one window's committed part cover the bytes between.
  const Window* window = WindowOf(start);
  return window != nullptr && window == WindowOf(last) && IsCommitted(start) && IsCommitted(last);
}

const Window* AddressSpace::WindowOf(Address address) {
  for (const Window& window : kWindows)
    if (window.Contains(address)) return &window;
  return nullptr;
}

uint32_t AddressSpace::MainRAMSize() { return gMainRAMSize; }

void AddressSpace::SetMainRAMSize(uint32_t bytes) {
  if (bytes % kMainRAMGranule != 0 || bytes > kMainRAM.size) {
    std::fprintf(stderr, "address space: main RAM size 0x%X is not a multiple of 64 KiB within the window\n",
                 bytes);
    std::abort();
  }
  Protect(gWritableMemoryBase, kMainRAM.base, bytes, PROT_READ | PROT_WRITE);
  Protect(gWritableMemoryBase, kMainRAM.base + bytes, kMainRAM.size - bytes, PROT_NONE);
  gMainRAMSize = bytes;
}

void AddressSpace::Clear(const Window& window) {
  uint32_t size = CommittedSize(window);
  if (size == 0) return;
  // Private anonymous pages read as zero again once dropped.
  if (madvise(gWritableMemoryBase + window.base.Value(), size, MADV_DONTNEED) != 0) Fail("address space: madvise");
}

}  // namespace Board
