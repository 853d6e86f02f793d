// libFuzzer target: any bytes read as a frozen object list into a small
// world must be read or refused, never crash; after a refusal the heap's
// free space, its locators and its pages are as before, and the heap
// checker finds nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FrozenBytes.h"
#include "FrozenWorld.h"
#include "Underpinnings/FrozenObjects/FrozenObjectReader.h"

namespace {

class FuzzWorld : public FrozenWorld {
 public:
  FuzzWorld() { SetLoggingMode(0); }

  void ReadOne(const uint8_t* data, size_t size) {
    Bytes bytes(data, data + size);
    HeapState before = State();
    BytesInput input(bytes, streamError);
    RAMReference list = nilObject;
    RAMReference raised = Try([&] { list = Flattener_ReadFrozenObjectList(input, near, {}); });
    if (!raised.IsNil()) {
      if (raised != streamError && raised != iFlattenerDecodingError && raised != iCannotAllocateMemory) std::abort();
      if (!(State() == before)) std::abort();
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
