// libFuzzer target: any bytes read as a beam payload into a small frozen
// world must be read or refused, never crash. The packages go through a
// stand-in of the store's reader (a word each, a new object for it), so
// that the count, the order and the object list that resolves against
// them are what is explored. A refusal raises only the format's, the
// stream's or the memory's failure, and the heap stays consistent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Applications/OrvikBeam/BeamPayload.h"
#include "Underpinnings/FrozenObjects/FrozenBytes.h"
#include "Underpinnings/FrozenObjects/FrozenWorld.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"

namespace {

class FuzzWorld : public FrozenWorld {
 public:
  FuzzWorld() { SetLoggingMode(0); }

  void ReadOne(const uint8_t* data, size_t size) {
    const Bytes bytes(data, data + size);
    BytesInput input(bytes, streamError);
    const RAMReference raised = Try([&] {
      ReadBeamPayload(input, near, [this](FrozenInput& in) {
        in.ReadWord();
        return world.AddObject(cluster, 8, kFrozenPlainClass);
      });
    });
    if (!raised.IsNil() && raised != streamError && raised != iFlattenerDecodingError &&
        raised != iCannotAllocateMemory)
      std::abort();
    if (DirectoryOf(world.heap).CheckConsistency() != 0) std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzWorld world;  // a fresh world for each input keeps the inputs independent
  world.ReadOne(data, size);
  return 0;
}
