// A 1400-byte UDP datagram taken in by the IP layer and handed to its bound
// port, beside copying its bytes through the memory API; and the partial
// sum of a payload in three buffers (one at an odd address) beside the
// checksum of the same bytes in one buffer. The ratios are what the input
// path and the chain walk cost over the plain work; no goal is set.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Common/SideBySide.h"
#include "Communications/tinyip/TinyIP.h"
#include "Communications/tinyip/TinyUDP.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

constexpr uint32_t kDatagram = 1400;
constexpr CodeWord kCountingHandler = SystemCode(27597);
uint32_t gDelivered = 0;

void CopyPlainly(Address to, Address from, uint32_t count) {
  for (uint32_t i = 0; i < count; i += 4) Board::Store32(to + i, Board::Load32(from + i));
}

ArgumentWord CountingHandler(ArgumentWord, const ArgumentWords&, uint32_t) {
  ++gDelivered;
  return 0;
}

void BM_UDPInputBesideACopy(benchmark::State& state) {
  ClusterWorld world(0x100000, 0x10000, true);
  NativeCodeTable::RegisterSystemRoutine(kCountingHandler, &CountingHandler);
  ipInit();
  const RAMReference link = world.classes.World().NewObject(ClassNumber(1), 1);
  ipAttach(link, 0xC0000202, nilObject);
  udpOpen(4000, kCountingHandler, true);
  // 192.0.2.1:5000 to 192.0.2.2:4000, the UDP checksum computed here.
  const Address datagram = NewLockedBuffer(kDatagram);
  const Address copy = NewLockedBuffer(kDatagram);
  const uint8_t header[28] = {0x45, 0, kDatagram >> 8, kDatagram & 0xFF, 0, 1, 0, 0, 64, 17, 0, 0, 192, 0, 2, 1,
                              192,  0, 2, 2, 0x13, 0x88, 0x0F, 0xA0, (kDatagram - 20) >> 8, (kDatagram - 20) & 0xFF, 0, 0};
  for (uint32_t i = 0; i < 28; ++i) Board::Store8(datagram + i, header[i]);
  for (uint32_t i = 28; i < kDatagram; ++i) Board::Store8(datagram + i, uint8_t(i * 13));
  IPHeaderView(datagram).SetSum(cksum(datagram, 20));
  const uint16_t sum = udpChecksum(datagram, kDatagram, 0);
  Board::Store16(datagram + 26, sum == 0 ? 0xFFFF : sum);
  gDelivered = 0;
  bench::SideBySide(
      state, kDatagram, 0, [&] { CopyPlainly(copy, datagram, kDatagram); },
      [&] { ipIn(link, datagram, kDatagram); });
  if (gDelivered == 0) state.SkipWithError("the datagram was not delivered");
  ipDetach(link);
}

void BM_ChainSumBesideOneBuffer(benchmark::State& state) {
  ClusterWorld world(0x100000, 0x10000, true);
  const Address bytes = NewLockedBuffer(kDatagram + 8);
  for (uint32_t i = 0; i < kDatagram + 8; ++i) Board::Store8(bytes + i, uint8_t(i * 7));
  // 500, 1 and 899 bytes, the middle one at an odd address.
  const uint32_t starts[] = {0, 501, 502}, lengths[] = {500, 1, 899};
  Address chain;
  for (int i = 2; i >= 0; --i) {
    const PDUInfoView segment(NewLockedBuffer(PDUInfoView::size));
    segment.SetNext(PDUInfoView(chain));
    segment.SetBufPtr(bytes + starts[i]);
    segment.SetLength(lengths[i]);
    chain = segment.GetAddress();
  }
  uint32_t total = 0;
  bench::SideBySide(
      state, kDatagram, 0, [&] { total += lcsum(bytes, kDatagram); }, [&] { total += udpDataSum(chain); });
  benchmark::DoNotOptimize(total);
}

BENCHMARK(BM_UDPInputBesideACopy)->Iterations(2000);
BENCHMARK(BM_ChainSumBesideOneBuffer)->Iterations(2000);

}  // namespace

TAVEL_BENCHMARK_MAIN()
