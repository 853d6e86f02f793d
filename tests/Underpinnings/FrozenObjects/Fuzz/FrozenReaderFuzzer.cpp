// libFuzzer target: any bytes read as a frozen object list into a small
// world must be read or refused, never crash. After a refusal the heap's
// used locators are as before and the heap checker finds nothing. (The
// locator pages that a refused stream's ranges added stay with the
// receiving cluster, empty, for its next objects: the heap's free space
// and the cluster's pages are not compared.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Underpinnings/FrozenObjects/FrozenBytes.h"
#include "Underpinnings/FrozenObjects/FrozenWorld.h"
#include "Underpinnings/FrozenObjects/FrozenObjectReader.h"
#include "Underpinnings/MemoryManager/LocatorPage.h"

namespace {

class FuzzWorld : public FrozenWorld {
 public:
  FuzzWorld() { SetLoggingMode(0); }

  uint32_t UsedLocators() {
    LocatorStatisticParams all{};
    DirectoryOf(world.heap).LocatorStatistics(&all);
    return all.numUsed;
  }

  void ReadOne(const uint8_t* data, size_t size) {
    Bytes bytes(data, data + size);
    uint32_t before = UsedLocators();
    BytesInput input(bytes, streamError);
    RAMReference list = nilObject;
    RAMReference raised = Try([&] { list = Flattener_ReadFrozenObjectList(input, near, {}); });
    if (!raised.IsNil()) {
      if (raised != streamError && raised != iFlattenerDecodingError && raised != iCannotAllocateMemory) std::abort();
      if (UsedLocators() != before) std::abort();
    }
    if (DirectoryOf(world.heap).CheckConsistency() != 0) std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A fresh world for each input keeps the inputs independent.
  FuzzWorld world;
  world.ReadOne(data, size);
  return 0;
}
