// A 1500-byte packet framed (escapes by an all-ones map, the check
// sequence, the payload streamed one byte per call) and gathered back,
// beside copying its bytes through the memory API; and a bare TCP
// acknowledgment's headers compressed and rebuilt, beside copying its 40
// header bytes. The ratios are what framing and compression cost over
// moving the bytes; no goal is set.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Common/SideBySide.h"
#include "Communications/HeaderCompression/SlCompress.h"
#include "Communications/PPP/PPPFraming.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"

// Two benchmarks each time a round trip beside a word-by-word copy. The first has WriteFrame fill
// a CollectingSink and hands the collected bytes to ReceiveBytes, so sending and receiving count
// as one cost. The second passes each packet through CompressTCP and then UncompressTCP, with both
// states kept for the whole run.
static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

using namespace ppp_framing;

constexpr uint32_t kPacket = 1500;

// Moves whole words, so count should be a multiple of 4, as 1500 and 40 are; 41 would move 44
// bytes.
void CopyPlainly(Address to, Address from, uint32_t count) {
  for (uint32_t i = 0; i < count; i += 4) Board::Store32(to + i, Board::Load32(from + i));
}

class CollectingSink : public FrameSink {
 public:
  void WriteByte(uint8_t byte) override { bytes.push_back(byte); }
  void Write(const uint8_t* data, uint32_t count) override { bytes.insert(bytes.end(), data, data + count); }
  // No length is passed: the loop runs until NextPayloadByte returns false.
  void WritePayload(PPPWriteProcDataView writer) override {
    uint8_t byte = 0;
    while (NextPayloadByte(writer, byte)) bytes.push_back(byte);
  }
  std::vector<uint8_t> bytes;
};

void BM_FramingAndUnframingBesideACopy(benchmark::State& state) {
  ClusterWorld world(0x100000, 0x10000, true);
  const Address payload = NewLockedBuffer(kPacket);
  const Address copy = NewLockedBuffer(kPacket);
  for (uint32_t i = 0; i < kPacket; ++i) Board::Store8(payload + i, uint8_t(i * 7));
  const PDUInfoView chunk(NewLockedBuffer(PDUInfoView::size));
  chunk.SetNext(PDUInfoView());
  chunk.SetBufPtr(payload);
  chunk.SetLength(kPacket);
  const PPPWriteProcDataView writer(NewLockedBuffer(PPPWriteProcDataView::size));
  const FrameReceiverView receiver(NewLockedBuffer(FrameReceiverView::size));
  CollectingSink sink;
  // Room for every payload byte to double when escaped, plus 16 for the rest of the frame: 3016
  // bytes. clear() keeps the capacity for later rounds.
  sink.bytes.reserve(2 * kPacket + 16);
  uint32_t frames = 0;
  bench::SideBySide(
      state, kPacket, 0, [&] { CopyPlainly(copy, payload, kPacket); },
      [&] {
        sink.bytes.clear();
        WriteFrame(sink, 0x0021, chunk, 0, 0xFFFFFFFF, writer);
        receiver.Clear();
        // The receive map is all ones, like the one given to WriteFrame, so both halves agree on
        // which control bytes travel escaped.
        ReceiveBytes(receiver, sink.bytes.data(), sink.bytes.size(), [] { return 0xFFFFFFFFu; },
                     [&](Address, uint32_t) { ++frames; });
      });
  benchmark::DoNotOptimize(frames);
}

void BM_CompressionBesideAHeaderCopy(benchmark::State& state) {
  ClusterWorld world(0x100000, 0x10000, true);
  using namespace slcompress;
  const SlCompressView sender(NewLockedBuffer(StateSize(16, 16)));
  const SlCompressView receiver(NewLockedBuffer(StateSize(16, 16)));
  // Both ends start alike and are not reset between rounds: a compressed header carries
  // differences from the connection's previous packet, so both must see the same packets in order.
  Init(sender, 16, 16, true);
  Init(receiver, 16, 16, true);
  const Address segment = NewLockedBuffer(256);
  const Address headers = NewLockedBuffer(64);
  uint32_t ack = 5000;
  uint16_t id = 1;
  // A bare acknowledgment whose number and identification step each time.
  auto build = [&] {
    // A 20-byte IP header and a 20-byte TCP header without data, hence the length of 40. The first
    // call writes acknowledgment 5000 and identification 1, the next 5001 and 2.
    const uint8_t bytes[40] = {0x45, 0, 0, 40, uint8_t(id >> 8), uint8_t(id), 0, 0, 64, 6, 0, 0, 10, 0, 2, 15,
                               10, 0, 2, 2, 4, 1, 0, 80, 0, 0, 3, 0xE8, uint8_t(ack >> 24), uint8_t(ack >> 16),
                               uint8_t(ack >> 8), uint8_t(ack), 0x50, 0x10, 0x20, 0, 0x12, 0x34, 0, 0};
    for (uint32_t i = 0; i < 40; ++i) Board::Store8(segment + 128 + i, bytes[i]);
    ++ack;
    ++id;
  };
  uint32_t rebuilt = 0;
  bench::SideBySideWithSetUp(
      state, 1, 0, build, [&] { CopyPlainly(headers, segment + 128, 40); },
      [&] {
        Packet packet{kTypeIP, segment + 128, 40};
        CompressTCP(sender, packet);
        rebuilt += UncompressTCP(receiver, packet) ? 1 : 0;
      });
  benchmark::DoNotOptimize(rebuilt);
}

BENCHMARK(BM_FramingAndUnframingBesideACopy)->Iterations(200);
BENCHMARK(BM_CompressionBesideAHeaderCopy)->Iterations(2000);

}  // namespace

TAVEL_BENCHMARK_MAIN()
