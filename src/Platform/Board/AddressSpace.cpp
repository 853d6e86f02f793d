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

void ReserveSpace() {
  std::byte* base = AddressSpace::Base();
  void* space = mmap(base, kSpaceSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE,
                     -1, 0);
  if (space == MAP_FAILED) Fail("address space: reserving 4 GiB at its fixed place");
  if (space != base) {
    // A kernel that does not know the flag takes the place as a hint only.
    std::fprintf(stderr, "address space: the 4 GiB at %p are taken (the host gave %p)\n", static_cast<void*>(base),
                 space);
    std::abort();
  }
  gMainRAMSize = kDefaultMainRAMSize;
  for (const Window& window : kWindows) Protect(base, window.base, CommittedSize(window), PROT_READ | PROT_WRITE);
  Protect(base, kSystemControllerRegisters.base, kSystemControllerRegisters.size, PROT_READ | PROT_WRITE);
}

}  // namespace

}  // namespace Board

// Runs before the ordinary static initialisers of every translation unit, so
// that no code of the system can see the space unreserved. Nothing else in a
// program needs to name this file (the base is a constant), so every program
// that links the board is linked with this symbol undefined, which brings
// the file in (src/Platform/Board/CMakeLists.txt).
extern "C" [[gnu::constructor(101)]] void TavelReserveAddressSpace() { Board::ReserveSpace(); }

namespace Board {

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
  Protect(AddressSpace::Base(), kMainRAM.base, bytes, PROT_READ | PROT_WRITE);
  Protect(AddressSpace::Base(), kMainRAM.base + bytes, kMainRAM.size - bytes, PROT_NONE);
  gMainRAMSize = bytes;
}

void AddressSpace::Clear(const Window& window) {
  uint32_t size = CommittedSize(window);
  if (size == 0) return;
  // Private anonymous pages read as zero again once dropped.
  if (madvise(AddressSpace::Base() + window.base.Value(), size, MADV_DONTNEED) != 0) Fail("address space: madvise");
}

}  // namespace Board
