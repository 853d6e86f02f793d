#include "Hardware/Basics/MemoryDeviceStandIn.h"

#include <set>

namespace {
std::set<uint32_t>& LowContainers() {
  static std::set<uint32_t> containers;
  return containers;
}

// The container new objects go to, 0 for none.
uint32_t& NewObjectsContainer() {
  static uint32_t container = 0;
  return container;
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

bool MemoryDevice_ContainsNewObjects(uint32_t container) {
  return container != 0 && NewObjectsContainer() == container;
}

void MemoryDevice_SetContainsNewObjects(uint32_t container, bool contains) {
  if (contains)
    NewObjectsContainer() = container;
  else if (NewObjectsContainer() == container)
    NewObjectsContainer() = 0;
}

void ClearContainsNewObjectsStandIn() { NewObjectsContainer() = 0; }
