// A megabyte through a TCP connection from the system to itself (a fake
// link whose WritePDU keeps each segment, handed back to ipIn in turn),
// beside copying the megabyte through the memory API. The ratio is what the
// send ring, segment building, checksums and input processing cost over
// the plain copy; no goal is set.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "ClassWorldFixture/ClusterWorld.h"
#include "Common/BenchmarkMain.h"
#include "Common/SideBySide.h"
#include "Communications/PDUs/PDU.h"
#include "Communications/PDUs/PDUServiceInterface.h"
#include "Communications/tinyip/TinyIP.h"
#include "Communications/tinytcp/TinyTCP.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

// Both ends of the connection live in one stack and meet in gQueue. Sending leads to LoopWritePDU,
// which queues a copy of each segment; drain feeds the queue to ipIn, and arriving data is counted
// by CountingOwner in gReceived. Queued segments reach the other end only when drain runs, so it
// follows the open and each send.
static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

constexpr uint32_t kMegabyte = 1 << 20;
constexpr uint32_t kPiece = 1 << 16;  // the megabyte is sent as 16 passes over these bytes
constexpr uint32_t kOurs = 0xC0000202;
constexpr ClassNumber kLoopLinkClass{2146};
constexpr CodeWord kLoopWritePDU = SystemCode(27801);
constexpr CodeWord kCountingOwner = SystemCode(27802);

std::deque<std::vector<uint8_t>> gQueue;
uint64_t gReceived = 0;

// Flattens the chunk chain that starts at the first argument into one vector. The segment is
// queued rather than handed to ipIn here, so input processing does not start inside the send that
// produced it.
ArgumentWord LoopWritePDU(ArgumentWord, const ArgumentWords& a, uint32_t) {
  std::vector<uint8_t> bytes;
  for (PDUInfoView chunk{Address(uint32_t(a.words[0]))}; !chunk.GetAddress().IsNil(); chunk = chunk.Next())
    for (uint32_t i = 0; i < chunk.Length(); ++i) bytes.push_back(Board::Load8(chunk.BufPtr() + i));
  gQueue.push_back(std::move(bytes));
  return 0;
}

// The length is read as signed: a word of 0xFFFFFFFF is -1 and adds nothing, not 4294967295.
ArgumentWord CountingOwner(ArgumentWord, const ArgumentWords& a, uint32_t) {
  const int32_t length = int32_t(uint32_t(a.words[3]));
  if (length <= 0) return 0;
  gReceived += uint32_t(length);
  return uint32_t(length);
}

void CopyPlainly(Address to, Address from, uint32_t count) {
  for (uint32_t i = 0; i < count; i += 4) Board::Store32(to + i, Board::Load32(from + i));
}

void BM_AMegabyteThroughTCPBesideACopy(benchmark::State& state) {
  ClusterWorld world(0x100000, 0x10000, true);
  NativeCodeTable::RegisterSystemRoutine(kLoopWritePDU, &LoopWritePDU);
  NativeCodeTable::RegisterSystemRoutine(kCountingOwner, &CountingOwner);
  world.classes.DefineClass(kLoopLinkClass,
                            {.precedence = {1},
                             .operations = {NativeEntry(pdu_service_operations::kWritePDU.Value(), kLoopWritePDU)}});
  tcpInstall();
  ipInit();
  const RAMReference link = world.classes.World().NewObject(kLoopLinkClass, 1);
  ipAttach(link, kOurs, nilObject);
  const Address source = NewLockedBuffer(kPiece);
  const Address copy = NewLockedBuffer(kPiece);
  for (uint32_t i = 0; i < kPiece; i += 4) Board::Store32(source + i, i * 2654435761u);
  const Address packet = NewLockedBuffer(2048);
  auto drain = [&] {
    // Each segment leaves the queue before ipIn sees it, because ipIn can send answers that append
    // to the same queue; the loop delivers those too.
    while (!gQueue.empty()) {
      const std::vector<uint8_t> bytes = std::move(gQueue.front());
      gQueue.pop_front();
      for (size_t i = 0; i < bytes.size(); ++i) Board::Store8(packet + uint32_t(i), bytes[i]);
      ipIn(link, packet, uint32_t(bytes.size()));
    }
  };
  // The listener must exist before the open, and the first drain carries the handshake, which
  // keeps it out of the timed part.
  tcpListen(7, kCountingOwner, 1, 0xFFFF);
  const Address client = tcpOpen(0, kOurs, 7, kCountingOwner, 2, 0xFFFF);
  drain();
  bool complete = true;
  bench::SideBySide(
      state, kMegabyte, 0,
      [&] {
        for (uint32_t pass = 0; pass < kMegabyte / kPiece; ++pass) CopyPlainly(copy, source, kPiece);
      },
      [&] {
        // gReceived is not reset between rounds, so the goal is set relative to it.
        const uint64_t goal = gReceived + kMegabyte;
        uint32_t sent = 0;
        // The cap on rounds makes a stalled transfer end in the error below instead of looping
        // forever.
        for (uint32_t rounds = 0; gReceived < goal && rounds < 100000; ++rounds) {
          if (sent < kMegabyte) {
            // tcpSend may take less than it is offered, so sent advances by its result. An offer
            // also stops at the end of the piece: with 65000 bytes sent, at most 536 are offered,
            // and once they are taken the next offer starts at 0.
            const uint32_t at = sent % kPiece;
            sent += tcpSend(client, source + at, std::min({kTCPSendBufferSize, kMegabyte - sent, kPiece - at}));
          }
          drain();
        }
        complete = complete && gReceived >= goal;
      });
  if (!complete) state.SkipWithError("the megabyte did not arrive");
  tcpAbortStreams();
  ipDetach(link);
}

BENCHMARK(BM_AMegabyteThroughTCPBesideACopy)->Iterations(4);

}  // namespace

TAVEL_BENCHMARK_MAIN()
