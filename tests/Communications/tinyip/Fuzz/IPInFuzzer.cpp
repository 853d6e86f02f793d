// libFuzzer target: any bytes taken in by the IP layer as a received
// datagram, with an echo port and a closed one, must be dropped, answered
// or delivered, never crash; what a port is given lies inside the
// datagram, and every answer is a datagram with a correct header checksum.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Communications/tinyip/IPWorld.h"
#include "Underpinnings/Debugging/DebugLog.h"

namespace {

using namespace ip_world;

uint32_t gStart = 0, gEnd = 0;

ArgumentWord CheckingHandler(ArgumentWord, const ArgumentWords& a, uint32_t) {
  const UDPPDUInfoView info{Address(uint32_t(a.words[1]))};
  if (info.BufPtr().Value() < gStart || info.BufPtr().Value() + info.Length() > gEnd) std::abort();
  return 0;
}

struct FuzzWorld : IPWorld {
  FuzzWorld() {
    SetLoggingMode(0);
    NativeCodeTable::RegisterSystemRoutine(kRecordingHandler, &CheckingHandler);
    Attach();
    udpOpen(53, kRecordingHandler, true);
    udpOpen(7, kRecordingHandler, false);
  }
  void Take(const uint8_t* data, size_t size) {
    if (size > 4096) return;
    const Address buffer = NewLockedBuffer(uint32_t(size) + 1);
    for (size_t i = 0; i < size; ++i) Board::Store8(buffer + uint32_t(i), data[i]);
    gStart = buffer.Value();
    gEnd = gStart + uint32_t(size);
    gLink.written.clear();
    ipIn(link, buffer, uint32_t(size));
    for (const Written& w : gLink.written) {
      if (w.bytes.size() < 20 || HostChecksum(w.bytes, 0, (w.bytes[0] & 0xF) * 4u) != 0) std::abort();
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
