// libFuzzer target: any bytes read as a name server's response must be
// taken apart or refused, never crash; an accepted one's names all lie
// inside it and read back as text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Communications/DNSResolver/DNSMessage.h"
#include "Platform/Board/SimulatedMemory.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"

namespace {

using namespace dns_message;

struct FuzzWorld : semaphore_world::SemaphoreWorld {
  FuzzWorld() { SetLoggingMode(0); }
  void Take(const uint8_t* data, size_t size) {
    if (size > 4096) return;
    const Address buffer = NewLockedBuffer(uint32_t(size) + 1);
    for (size_t i = 0; i < size; ++i) Board::Store8(buffer + uint32_t(i), data[i]);
    const Message m{buffer, uint32_t(size)};
    Answer a;
    if (ReadAnswer(m, &a)) {
      uint32_t after = 0;
      for (uint32_t offset : {a.questionOffset, a.ownerOffset, a.ptrNameOffset}) {
        if (offset == 0) continue;
        if (offset >= size || !ValidName(m, offset, &after) || after > size) std::abort();
        if (NameText(m, offset).size() > 256 || NameWire(m, offset).size() > 257) std::abort();
        if (!NamesEqual(m, offset, m, offset)) std::abort();
      }
      ReverseNameAddress(m, a.questionOffset);
    }
    DestroyLockedBuffer(buffer);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzWorld* world = new FuzzWorld();
  world->Take(data, size);
  return 0;
}
