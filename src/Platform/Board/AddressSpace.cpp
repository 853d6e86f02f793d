#include "Platform/Board/AddressSpace.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Platform/Board/PinnedHostGlobals.h"
#include "Platform/Board/WriteBreakPages.h"

namespace Board {

namespace {

constexpr uint32_t kMainRAMGranule = 0x10000;

uint32_t gMainRAMSize = 0;

[[noreturn]] void Fail(const char* what) {
  std::perror(what);
  std::abort();
}

std::byte* HostBytes(Address address) { return reinterpret_cast<std::byte*>(HostAddress(address)); }

void Protect(Address address, uint32_t size, int protection) {
  if (size == 0) return;
  if (mprotect(HostBytes(address), size, protection) != 0) Fail("address space: mprotect");
}

uint32_t CommittedSize(const Window& window) {
  return window.base == kMainRAM.base ? gMainRAMSize : window.size;
}

#if TAVEL_SPACE_IN_ONE_RESERVATION

constexpr uint64_t kSpaceSize = uint64_t(1) << 32;

void ReserveWindows() {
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
}

#else

// The reservations of the window table's runs: consecutive entries that
// hold a window (or the register page) are one reservation, so that every
// window is one block of host memory.
struct Run {
  uintptr_t host;
  uint32_t firstEntry;
  uint32_t entries;
};
constexpr uint32_t kMaxRuns = kWindows.size() + 2;
Run gRuns[kMaxRuns];
uint32_t gRunCount = 0;

std::array<bool, kSpaceEntryCount> EntriesHoldingWindows() {
  std::array<bool, kSpaceEntryCount> held{};
  auto mark = [&](const Window& window) {
    for (uint32_t e = window.base.Value() >> kSpaceEntryShift; e <= (window.End() - 1).Value() >> kSpaceEntryShift; ++e)
      held[e] = true;
  };
  for (const Window& window : kWindows) mark(window);
  mark(kSystemControllerRegisters);
  return held;
}

void* ReserveHost(uint64_t bytes) {
  void* host = mmap(nullptr, size_t(bytes), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (host == MAP_FAILED) Fail("address space: reserving a window run");
  return host;
}

void ReserveWindows() {
  const auto guard = reinterpret_cast<uintptr_t>(ReserveHost(kSpaceEntrySize));
  for (uint32_t e = 0; e < kSpaceEntryCount; ++e) gSpaceEntries[e] = guard - (uintptr_t(e) << kSpaceEntryShift);
  const std::array<bool, kSpaceEntryCount> held = EntriesHoldingWindows();
  for (uint32_t e = 0; e < kSpaceEntryCount;) {
    if (!held[e]) {
      ++e;
      continue;
    }
    uint32_t count = 1;
    while (e + count < kSpaceEntryCount && held[e + count]) ++count;
    const auto host = reinterpret_cast<uintptr_t>(ReserveHost(uint64_t(count) << kSpaceEntryShift));
    gRuns[gRunCount++] = {host, e, count};
    for (uint32_t i = 0; i < count; ++i) gSpaceEntries[e + i] = host - (uintptr_t(e) << kSpaceEntryShift);
    e += count;
  }
}

#endif

void ReserveSpace() {
  ReserveWindows();
#if TAVEL_SPACE_IN_ONE_RESERVATION
  ReservePinnedGlobals();
#endif
  gMainRAMSize = kDefaultMainRAMSize;
  for (const Window& window : kWindows) Protect(window.base, CommittedSize(window), PROT_READ | PROT_WRITE);
  Protect(kSystemControllerRegisters.base, kSystemControllerRegisters.size, PROT_READ | PROT_WRITE);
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

#if !TAVEL_SPACE_IN_ONE_RESERVATION
uintptr_t gSpaceEntries[kSpaceEntryCount];
#endif

Address AddressSpace::AddressOf(const void* host) {
  const auto pointer = reinterpret_cast<uintptr_t>(host);
#if TAVEL_SPACE_IN_ONE_RESERVATION
  if (pointer < kMemoryBaseAddress || pointer - kMemoryBaseAddress >= (uint64_t(1) << 32)) return kNilAddress;
  return Address(uint32_t(pointer - kMemoryBaseAddress));
#else
  for (uint32_t i = 0; i < gRunCount; ++i) {
    const Run& run = gRuns[i];
    if (pointer - run.host < (uint64_t(run.entries) << kSpaceEntryShift))
      return Address(uint32_t(pointer - gSpaceEntries[run.firstEntry]));
  }
  return kNilAddress;
#endif
}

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
  Protect(kMainRAM.base, bytes, PROT_READ | PROT_WRITE);
  Protect(kMainRAM.base + bytes, kMainRAM.size - bytes, PROT_NONE);
  gMainRAMSize = bytes;
}

void AddressSpace::Clear(const Window& window) {
  uint32_t size = CommittedSize(window);
  if (size == 0) return;
  // Private anonymous pages read as zero again once dropped. A dropped page
  // costs a fault and a fresh page at its next touch, though, and a boot
  // touches most of RAM again at once: windows up to main RAM's size are
  // zeroed in place instead, a page where it is not zero already. The
  // actor stacks' large window, mostly never touched, is dropped, and so is
  // a page the write breaks guard (a store there would fault).
  if (size > kMainRAM.size) {
    if (madvise(HostBytes(window.base), size, MADV_DONTNEED) != 0) Fail("address space: madvise");
    return;
  }
  const uint32_t page = uint32_t(sysconf(_SC_PAGESIZE));
  for (uint32_t at = 0; at < size; at += page) {
    std::byte* bytes = HostBytes(window.base + at);
    const uint32_t count = std::min(page, size - at);
    if (WriteBreakPageGuarded(window.base + at)) {
      if (madvise(bytes, count, MADV_DONTNEED) != 0) Fail("address space: madvise");
    } else if (bytes[0] != std::byte{0} || std::memcmp(bytes, bytes + 1, count - 1) != 0) {
      std::memset(bytes, 0, count);
    }
  }
}

}  // namespace Board
