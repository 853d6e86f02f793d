// The IP world with TCP installed, a peer written by hand at 192.0.2.1
// (segments built and checked here, independently of the layer), an
// owner's upcall that records what it is given, and the virtual clock
// moved in steps with the tick run at each.
#pragma once

#include <functional>
#include <string>

#include "Communications/tinytcp/TinyTCP.h"
#include "IPWorld.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Underpinnings/Kernel/Ticks.h"

namespace tcp_world {

using namespace ip_world;
using namespace tcp_flags;

inline constexpr CodeWord kTCPRecorder = SystemCode(27800);
inline constexpr uint32_t kOwner = 0x1234;

struct Upcall {
  Address block;
  uint32_t link;
  Bytes data;
  int32_t length;
  uint8_t error;
  uint32_t at;  // ms
};

struct OwnerState {
  std::vector<Upcall> upcalls;
  int32_t giveBack = 0;  // -1: all that was given
  std::function<void(const Upcall&)> then;
};
inline OwnerState gOwner;

inline ArgumentWord TCPRecorder(ArgumentWord, const ArgumentWords& a, uint32_t) {
  Upcall u{Address(uint32_t(a.words[0])), uint32_t(a.words[1]), {}, int32_t(uint32_t(a.words[3])), 0, Now()};
  if (u.length > 0) u.data = Read(Address(uint32_t(a.words[2])), uint32_t(u.length));
  if (u.length < 0) u.error = TCBView(u.block).Error();
  gOwner.upcalls.push_back(u);
  if (gOwner.then) gOwner.then(u);
  return uint32_t(u.length <= 0 ? 0 : gOwner.giveBack < 0 ? u.length : gOwner.giveBack);
}

// A segment as it appears on the wire.
struct Segment {
  uint32_t src = kLinuxSide, dst = kOurSide;
  uint16_t sport = 5000, dport = 80;
  uint32_t seq = 0, ack = 0;
  uint16_t flags = 0;
  uint16_t win = 4096;
  Bytes options;
  Bytes data;
  uint32_t offset = 0;  // data offset in bytes when not 20 + options
  uint32_t at = 0;      // when it was sent (ms)
};

inline uint16_t PseudoSum(const Bytes& packet) {
  const size_t hl = (packet[0] & 0xF) * 4u;
  Bytes pseudo(packet.begin() + 12, packet.begin() + 20);
  pseudo.push_back(0);
  pseudo.push_back(packet[9]);
  pseudo.push_back(0);
  pseudo.push_back(0);
  Put16(pseudo, 10, uint32_t(packet.size() - hl));
  pseudo.insert(pseudo.end(), packet.begin() + long(hl), packet.end());
  return HostChecksum(pseudo);
}

inline Bytes Build(const Segment& s) {
  const uint32_t offset = s.offset != 0 ? s.offset : uint32_t(20 + s.options.size());
  Bytes b(20 + 20, 0);
  b[0] = 0x45;
  b[8] = 64;
  b[9] = 6;
  Put16(b, 12, s.src >> 16);
  Put16(b, 14, s.src & 0xFFFF);
  Put16(b, 16, s.dst >> 16);
  Put16(b, 18, s.dst & 0xFFFF);
  Put16(b, 20, s.sport);
  Put16(b, 22, s.dport);
  Put16(b, 24, s.seq >> 16);
  Put16(b, 26, s.seq & 0xFFFF);
  Put16(b, 28, s.ack >> 16);
  Put16(b, 30, s.ack & 0xFFFF);
  Put16(b, 32, (offset / 4) << 12 | s.flags);
  Put16(b, 34, s.win);
  b.insert(b.end(), s.options.begin(), s.options.end());
  b.insert(b.end(), s.data.begin(), s.data.end());
  Put16(b, 2, uint32_t(b.size()));
  Put16(b, 36, PseudoSum(b));
  FixIPChecksum(b);
  return b;
}

inline Segment Parse(const Bytes& b, uint32_t at = 0) {
  Segment s;
  s.src = Get32(b, 12);
  s.dst = Get32(b, 16);
  s.sport = Get16(b, 20);
  s.dport = Get16(b, 22);
  s.seq = Get32(b, 24);
  s.ack = Get32(b, 28);
  s.offset = (b[32] >> 4) * 4u;
  s.flags = b[33] & 0x3F;
  s.win = Get16(b, 34);
  s.options.assign(b.begin() + 40, b.begin() + 20 + s.offset);
  s.data.assign(b.begin() + 20 + s.offset, b.end());
  s.at = at;
  return s;
}

class TCPWorld : public IPWorld {
 public:
  TCPWorld() {
    gOwner = OwnerState{};
    NativeCodeTable::RegisterSystemRoutine(kTCPRecorder, &TCPRecorder);
    Board::SetClockTicks(Board::ClockTicksForMilliseconds(100000));
    tcpInstall();
    tcpInit(false);
    Attach();
  }
  ~TCPWorld() { SetTCPHooks({}); }

  // What the layer sent since the last call, each segment checked: the
  // IP checksum, the TCP checksum over the pseudo-header, the length.
  std::vector<Segment> Sent() {
    std::vector<Segment> out;
    for (const Written& w : gLink.written) {
      EXPECT_EQ(HostChecksum(w.bytes, 0, 20), 0);
      EXPECT_EQ(Get16(w.bytes, 2), w.bytes.size());
      EXPECT_EQ(w.bytes[9], 6);
      EXPECT_EQ(PseudoSum(w.bytes), 0) << "TCP checksum";
      out.push_back(Parse(w.bytes, sentAt.size() > out.size() ? sentAt[out.size()] : Now()));
    }
    gLink.written.clear();
    sentAt.clear();
    return out;
  }
  // Hands the packet to the IP layer from a buffer released afterwards.
  void Deliver(const Bytes& packet) {
    const Address at = Place(packet);
    ipIn(link, at, uint32_t(packet.size()));
    DestroyLockedBuffer(at);
  }
  void Send(const Segment& s) {
    Deliver(Build(s));
    NoteSends();
  }
  // Sends what tcpSend takes of the bytes from `sent` on.
  void Feed(Address block, const Bytes& bytes, size_t* sent) {
    if (*sent >= bytes.size()) return;
    const uint32_t n = uint32_t(std::min<size_t>(bytes.size() - *sent, kTCPSendBufferSize));
    const Address at = Place(Bytes(bytes.begin() + long(*sent), bytes.begin() + long(*sent + n)));
    *sent += tcpSend(block, at, n);
    DestroyLockedBuffer(at);
    NoteSends();
  }

  // Moves the clock by `ms` in steps of `step`, running the tick at each
  // and noting when each segment left.
  void RunClock(uint32_t ms, uint32_t step = 100) {
    for (uint32_t done = 0; done < ms; done += step) {
      Board::AdvanceClock(Board::ClockTicksForMilliseconds(step));
      const size_t before = gLink.written.size();
      ipMonitor();
      for (size_t i = before; i < gLink.written.size(); ++i) sentAt.push_back(Now());
    }
  }
  void NoteSends() {
    while (sentAt.size() < gLink.written.size()) sentAt.push_back(Now());
  }

  // An active open to the peer's port 80, answered: the block, with the
  // peer's next sequence number in peerSeq and ours in ourSeq.
  Address Establish(uint16_t window = 4096, uint16_t peerWindow = 4096, uint16_t peerMSS = 0) {
    const Address b = tcpOpen(0, kLinuxSide, 80, kTCPRecorder, kOwner, window);
    EXPECT_FALSE(b.IsNil());
    const std::vector<Segment> syn = Sent();
    EXPECT_EQ(syn.size(), 1u);
    ourPort = syn.empty() ? 0 : syn[0].sport;
    ourSeq = syn.empty() ? 0 : syn[0].seq + 1;
    peerSeq = 0x70000000;
    Segment answer = FromPeer(kSYN | kACK);
    answer.win = peerWindow;
    if (peerMSS != 0) answer.options = {2, 4, uint8_t(peerMSS >> 8), uint8_t(peerMSS)};
    Send(answer);
    ++peerSeq;
    EXPECT_EQ(TCBView(b).State(), tcp_ESTAB);
    Sent();
    return b;
  }
  // A segment from the peer to our connection at the current numbers.
  Segment FromPeer(uint16_t flags, const Bytes& data = {}) const {
    Segment s;
    s.sport = 80;
    s.dport = ourPort;
    s.seq = peerSeq;
    s.ack = ourSeq;
    s.flags = flags;
    s.data = data;
    return s;
  }
  static Bytes Pattern(size_t n, uint32_t seed = 0) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 7 + seed + (i >> 8));
    return b;
  }
  uint32_t SendBytes(Address block, const Bytes& bytes) {
    const Address at = Place(bytes);
    const uint32_t n = tcpSend(block, at, uint32_t(bytes.size()));
    DestroyLockedBuffer(at);
    NoteSends();
    return n;
  }

  std::vector<uint32_t> sentAt;
  uint16_t ourPort = 0;
  uint32_t ourSeq = 0, peerSeq = 0;
};

}  // namespace tcp_world
