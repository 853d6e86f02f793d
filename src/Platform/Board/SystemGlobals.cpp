#include "Platform/Board/SystemGlobals.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Platform/Board/PinnedHostGlobals.h"

// The section always exists, so that the bounds below resolve in a program
// that has no other system global.
TAVEL_SYSTEM_GLOBAL constinit unsigned char gSystemGlobalsAnchor = 0;

extern "C" {
extern unsigned char __start_tavel_system_globals[];
extern unsigned char __stop_tavel_system_globals[];
}

namespace Board {

namespace {

unsigned char* gLoadTimeImage = nullptr;

size_t SectionSize() { return size_t(__stop_tavel_system_globals - __start_tavel_system_globals); }

}  // namespace

// Runs before the ordinary static initialisers, while every system global
// still holds its constant initial value.
[[gnu::constructor(102)]] void SnapshotSystemGlobalsAtLoad() {
  size_t size = SectionSize();
  gLoadTimeImage = static_cast<unsigned char*>(std::malloc(size == 0 ? 1 : size));
  if (gLoadTimeImage == nullptr) {
    std::fputs("system globals: no memory for the load-time image\n", stderr);
    std::abort();
  }
  std::memcpy(gLoadTimeImage, __start_tavel_system_globals, size);
}

void RebuildSystemGlobals() {
  std::memcpy(__start_tavel_system_globals, gLoadTimeImage, SectionSize());
#if TAVEL_SPACE_IN_ONE_RESERVATION
  ClearPinnedSystemGlobals();
#endif
}

size_t SystemGlobalsSize() { return SectionSize(); }

}  // namespace Board
