// What the emulation tests of the shared data structures take from the
// system around them: the one shared random generator and the busy cursor.
// The structures sit below both, so the caller hands them over.
#pragma once

#include <cstdint>

struct DataStructureTestServices {
  // 0 to n - 1.
  int32_t (*randomBelow)(int32_t n) = nullptr;
  void (*reseedRandom)(uint32_t seed) = nullptr;
  // May be null: nothing to show progress on.
  void (*driveBusyCursor)() = nullptr;

  uint32_t Below(uint32_t n) const { return uint32_t(randomBelow(int32_t(n))); }
  void Busy() const {
    if (driveBusyCursor) driveBusyCursor();
  }
};
