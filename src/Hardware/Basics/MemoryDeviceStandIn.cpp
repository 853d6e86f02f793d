#include "Hardware/Basics/MemoryDeviceStandIn.h"

#include <set>

namespace {
std::set<uint32_t>& LowContainers() {
  static std::set<uint32_t> containers;
  return containers;
}
}  // namespace

bool MemoryDevice_LowOnMemory(uint32_t container) { return LowContainers().count(container) != 0; }

void SetLowOnMemoryStandIn(uint32_t container, bool low) {
  if (low)
    LowContainers().insert(container);
  else
    LowContainers().erase(container);
}

void ClearLowOnMemoryStandIn() { LowContainers().clear(); }
