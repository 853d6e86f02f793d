// libFuzzer target: any bytes on the infrared line must be framed, checked,
// dispatched, answered or dropped, never crash. The first byte chooses:
// even, the rest is the line as it comes to a station with no link; odd, a
// link is set up first and the rest is records (a length, the I-frame's
// control byte, the link-management bytes) sent as checked frames on it.
// Whatever the multiplexer hands a client lies inside a received frame,
// and every frame the station sends passes the peer's own check.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Communications/irlmp/IrDAPeerWorld.h"
#include "Communications/irlmp/IrLMP.h"
#include "Underpinnings/Debugging/DebugLog.h"

namespace {

using namespace irda_world;

constexpr CodeWord kBind = SystemCode(32197);
constexpr CodeWord kRecv = SystemCode(32198);
// The peer's connection request (connection address 5A).
const Bytes kPeerSNRM = {0xFF, 0x93, 0xA1, 0xB2, 0xC3, 0xD4, 0x11, 0x22, 0x33, 0x44, 0x5A, 0x01, 0x01, 0x02, 0x82, 0x01,
                         0x01, 0x83, 0x01, 0x3F, 0x84, 0x01, 0x7F, 0x85, 0x01, 0x01, 0x86, 0x01, 0x01, 0x08, 0x01, 0x07};

void Touch(ArgumentWord at, ArgumentWord length) {
  if (uint32_t(length) > irlap::kMostFrameBytes) std::abort();
  uint32_t sum = 0;
  for (uint32_t i = 0; i < uint32_t(length); ++i) sum += Board::Load8(Address(uint32_t(at)) + i);
  (void)sum;
}

struct FuzzWorld : IrDAPeerWorld {
  FuzzWorld() {
    SetLoggingMode(0);
    NativeCodeTable::RegisterSystemRoutine(kBind, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      Touch(a.words[4], a.words[5]);
      if (a.words[0] != 0) return 0;  // only LSAP 0 takes connections
      const irlmp::LsapView l = irlmp::lmBind(StationView(Address(uint32_t(s))), 0, uint8_t(a.words[1]),
                                              uint32_t(a.words[2]), {.recv = kRecv}, RAMReference());
      if (l.IsNil()) return 0;
      irlmp::lmAddConToLsap(l, ConnView(Address(uint32_t(a.words[3]))));
      irlmp::lmConnectResponse(l);
      return l.GetAddress().Value();
    });
    NativeCodeTable::RegisterSystemRoutine(kRecv, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      Touch(a.words[0], a.words[1]);
      return 0;
    });
  }
  void Take(const uint8_t* data, size_t size) {
    if (size < 1 || size > 2048) return;
    irlmp::irdaInit();
    SetSeed(1);
    station = irlmp::irdaOpen(kOwnInfo.data(), uint32_t(kOwnInfo.size()), kOwn, {.bind = kBind, .recv = kRecv});
    peer = PeerReceiver{};
    const Bytes rest(data + 1, data + size);
    const bool onLink = (data[0] & 1) != 0;
    Drive([&] {
      if (!onLink) {
        Send(rest);
        DelayMilliseconds(10);
        return;
      }
      SendFrame(kPeerSNRM);
      DelayMilliseconds(10);
      for (size_t i = 0; i < rest.size();) {
        const size_t n = std::min<size_t>(rest[i], rest.size() - i - 1);
        Bytes frame = {0x5B};
        frame.insert(frame.end(), rest.begin() + long(i) + 1, rest.begin() + long(i + 1 + n));
        if (frame.size() < 2) frame.push_back(0x11);
        SendFrame(frame);
        DelayMilliseconds(10);
        i += 1 + n;
      }
    });
    if (peer.badFrames != 0 || !ended) {
      fprintf(stderr, "bad %u ended %d\n", peer.badFrames, int(ended));
      std::abort();
    }
  }
};

}  // namespace

// A world of its own for every input: the actors, timers and semaphores of
// a run are never collected in it, and no input depends on the ones before.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzWorld world;
  world.Take(data, size);
  return 0;
}
