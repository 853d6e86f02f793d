/*
 * Maps the page just below the simulated memory's base for globals at fixed addresses, and zeroes
 * the system's share of them.
 */
#include "Platform/Board/PinnedHostGlobals.h"

#if TAVEL_SPACE_IN_ONE_RESERVATION
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Board {

void ReservePinnedGlobals() {
  const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
  void* at = reinterpret_cast<void*>(kMemoryBaseAddress - page);
  // NOREPLACE makes an occupied page fail instead of being overwritten; a mapping placed elsewhere
  // also aborts.
  void* got = mmap(at, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  if (got != at) {
    std::fprintf(stderr, "address space: the page below the space at %p is taken\n", at);
    std::abort();
  }
}

void ClearPinnedSystemGlobals() {
  std::memset(reinterpret_cast<void*>(PinnedGlobalAddress(kPinnedSystemGlobals)), 0,
              size_t(kPinnedHostGlobals - kPinnedSystemGlobals));
}

}  // namespace Board
#endif
