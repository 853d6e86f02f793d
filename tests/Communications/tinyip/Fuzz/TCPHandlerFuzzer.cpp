// libFuzzer target: the input is a script of steps against a listener and
// an opened connection: segments from the peer built from the script's
// bytes with their checksums made right (numbers relative to the
// connection's, so that many land in the window), timer ticks, sends,
// credits, closes and aborts, some made from inside the owner's upcalls.
// After every step: no byte sent beyond the window the peer gave (but the
// one-byte probe), ring indices and sizes in range, queued bytes bounded;
// every upcall is for a block still in the connection list (or the one
// being finished), with its data inside the simulated memory.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Communications/tinyip/TCPWorld.h"
#include "Underpinnings/Debugging/DebugLog.h"

namespace {

using namespace tcp_world;

struct Script {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool More() const { return at < size; }
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  uint16_t Half() { return uint16_t(Byte() << 8 | Byte()); }
};

uint8_t gUpcallAction = 0;
int gLastOp = 0;

bool InList(Address block) {
  for (TCBView b(tcpConnections()); b.GetAddress(); b = b.Next())
    if (b.GetAddress() == block) return true;
  return false;
}

ArgumentWord CheckingOwner(ArgumentWord, const ArgumentWords& a, uint32_t) {
  const Address block(uint32_t(a.words[0]));
  const int32_t length = int32_t(uint32_t(a.words[3]));
  if (length > 0) {
    if (!InList(block) || length > 0xFFFF) std::abort();
    const TCBView b(block);
    if (b.DataSize() > kTCPSendBufferSize) std::abort();
  } else if (length < -1) {
    std::abort();
  }
  // Sometimes the owner closes or aborts from inside the upcall, this
  // connection or the newest.
  const uint8_t action = gUpcallAction;
  gUpcallAction = uint8_t(action >> 2);
  if ((action & 3) == 1) tcpClose(block);
  if ((action & 3) == 2) tcpAbort(block);
  if ((action & 3) == 3 && !tcpConnections().IsNil()) tcpAbort(tcpConnections());  // another one, or itself
  return length > 0 && (action & 4) != 0 ? uint32_t(length) : 0;
}

void CheckBlocks() {
  int count = 0;
  for (TCBView b(tcpConnections()); b.GetAddress(); b = b.Next()) {
    if (++count > 64) std::abort();
    if (b.DataSize() > kTCPSendBufferSize || b.DataIndex() >= kTCPSendBufferSize) std::abort();
    if (tcpQueuedBytes(b.GetAddress()) > 0xFFFF) std::abort();
    if (b.State() < tcp_CLOSED || b.State() > tcp_TIMEWT) std::abort();
  }
}

struct FuzzWorld : TCPWorld {
  FuzzWorld() {
    SetLoggingMode(0);
    NativeCodeTable::RegisterSystemRoutine(kTCPRecorder, &CheckingOwner);
  }

  void Run(const uint8_t* data, size_t size) {
    // A fresh layer for each input: the list emptied without upcalls.
    gUpcallAction = 0;
    while (!tcpConnections().IsNil()) tcpAbortStreams();
    gLink.written.clear();
    Script s{data, size};
    tcpListen(80, kTCPRecorder, 1, uint16_t(s.Half() | 1));
    const Address opened = tcpOpen(0, kLinuxSide, 81, kTCPRecorder, 2, s.Half());
    if (opened.IsNil()) std::abort();
    const uint16_t openedPort = TCBView(opened).LclPort();
    for (int steps = 0; s.More() && steps < 64; ++steps) {
      const uint8_t op = s.Byte();
      gLastOp = op % 8;
      TCBView target(tcpConnections());
      const uint8_t pick = s.Byte();
      for (uint8_t i = 0; i < (pick & 3) && target.GetAddress(); ++i) target = target.Next();
      switch (op % 8) {
        case 0:
        case 1:
        case 2: {
          Segment seg;
          const bool toOpened = (pick & 4) != 0;
          seg.sport = toOpened ? 81 : uint16_t(5000 + (pick >> 6));
          seg.dport = toOpened ? openedPort : 80;
          seg.flags = s.Byte() & 0x3F;
          const TCBView b = target.GetAddress() ? target : TCBView(opened);
          const bool live = InList(b.GetAddress());
          seg.seq = (live ? b.RcvNxt() : 0) + uint32_t(int16_t(s.Half()));
          seg.ack = (live ? b.SndUna() : 0) + uint32_t(int16_t(s.Half()));
          seg.win = s.Half();
          const uint8_t optionBytes = s.Byte() % 12;
          for (uint8_t i = 0; i < optionBytes; ++i) seg.options.push_back(s.Byte());
          seg.options.resize((seg.options.size() + 3) / 4 * 4, 0);
          const uint16_t n = uint16_t(s.Half() % 700);
          for (uint16_t i = 0; i < n && s.More(); ++i) seg.data.push_back(s.Byte());
          gUpcallAction = s.Byte();
          Send(seg);
          break;
        }
        case 3:
          RunClock(500, 500);
          break;
        case 4:
          if (target.GetAddress()) SendBytes(target.GetAddress(), Pattern(s.Half() % 2000));
          break;
        case 5:
          if (target.GetAddress()) tcpCredit(target.GetAddress(), s.Half() % 2000);
          break;
        case 6:
          if (target.GetAddress()) tcpClose(target.GetAddress());
          break;
        default:
          if (target.GetAddress() && (pick & 0x80) != 0) tcpAbort(target.GetAddress());
          break;
      }
      CheckSent();
      CheckBlocks();
    }
  }

  // Each data segment lies within the window of its connection (the
  // block's acknowledged edge plus the window it holds), but a probe.
  void CheckSent() {
    for (const Written& w : gLink.written) {
      if (w.bytes.size() < 40 || HostChecksum(w.bytes, 0, 20) != 0 || PseudoSum(w.bytes) != 0) std::abort();
      const Segment seg = Parse(w.bytes);
      if (seg.data.empty()) continue;
      for (TCBView b(tcpConnections()); b.GetAddress(); b = b.Next()) {
        if (b.LclPort() != seg.sport || b.RemPort() != seg.dport) continue;
        const bool probe = b.SndWnd() == 0 && seg.data.size() == 1;
        if (!probe && int32_t(seg.seq + uint32_t(seg.data.size()) - (b.SndUna() + b.SndWnd())) > 0) {
          fprintf(stderr, "a segment beyond the window: state %d seq %u len %zu una %u nxt %u wnd %u flags %x origin %u size %u op %d\n", b.State(), seg.seq, seg.data.size(), b.SndUna(), b.SndNxt(), b.SndWnd(), seg.flags, b.DataOrigin(), b.DataSize(), gLastOp);
          std::abort();
        }
      }
    }
    gLink.written.clear();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzWorld* world = new FuzzWorld();
  if (size > 8192) return 0;
  world->Run(data, size);
  return 0;
}
