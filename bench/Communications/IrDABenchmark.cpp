// The infrared link's framing: 2048 information bytes framed as the link
// sends them (start flags, escapes, the check sequence appended in place)
// and taken back by the receive framer (unescaping, the check over the
// whole frame, the frame dispatch), beside copying the 2048 bytes through
// the memory API. The receiver takes frames of at most 516 bytes, so the
// 2048 bytes go as four frames of 512 information bytes. The ratio is what
// the framing costs over moving the bytes; no goal is set.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Common/SideBySide.h"
#include "Communications/irlmp/IrLAP.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

using namespace irlap;

constexpr uint32_t kBytes = 2048;
constexpr uint32_t kFrames = 4;
constexpr uint32_t kInformation = kBytes / kFrames;

void CopyPlainly(Address to, Address from, uint32_t count) {
  for (uint32_t i = 0; i < count; i += 4) Board::Store32(to + i, Board::Load32(from + i));
}

void BM_FramingAndUnframingBesideACopy(benchmark::State& state) {
  ClusterWorld world(0x100000, 0x10000, true);
  world.SetFixedWords(kTimerClass, kSemaphoreFixedWords);
  world.SetFixedWords(kSemaphoreClass, kSemaphoreFixedWords);
  gCurrentCluster = world.NewCluster();
  transientCluster = gCurrentCluster;
  std::vector<uint8_t> wire;
  wire.reserve(2 * kBytes + 64);
  SetPort({.read = [](uint8_t*, uint32_t) { return 0; },
           .countReadPending = [] { return 0u; },
           .write = [&](const uint8_t* bytes, uint32_t count) { wire.insert(wire.end(), bytes, bytes + count); },
           .setBitRate = [](uint32_t) {},
           .bitRate = [] { return 9600u; }});
  irlapInit();
  const StationView station = irlapOpen(nullptr, 0, 0x11223344);
  station.SetNBofs(0);
  MbufView frames[kFrames];
  for (uint32_t n = 0; n < kFrames; ++n) {
    frames[n] = alloc_buf(kInformation);
    frames[n].SetAt(0, 0xFF);
    frames[n].SetAt(1, 0x00);  // kept by the framer, as a sent I-frame is
    for (uint32_t i = 0; i < kInformation; ++i) frames[n].SetAt(2 + i, uint8_t((n * kInformation + i) * 7));
  }
  const Address source = NewLockedBuffer(kBytes), copy = NewLockedBuffer(kBytes);
  bench::SideBySide(
      state, kBytes, 0, [&] { CopyPlainly(copy, source, kBytes); },
      [&] {
        wire.clear();
        for (uint32_t n = 0; n < kFrames; ++n) {
          frames[n].SetLen(2 + kInformation);
          frames[n].SetBits(MbufView::kQueued);
          frames[n].SetNext(n + 1 < kFrames ? frames[n + 1].GetAddress() : Address());
        }
        station.SetTq(frames[0].GetAddress());
        station.S().SetState(init);
        Semaphore_Release(station.XmitSemaphore());
        do_channel_out();
        ReceiveBytes(station, wire.data(), uint32_t(wire.size()));
      });
  // Four frames went out: each one's bytes, its check bytes and flags.
  if (wire.size() < kBytes + kFrames * 4) state.SkipWithError("the frames did not go out");
  benchmark::DoNotOptimize(wire.size());
  SetPort({});
}

BENCHMARK(BM_FramingAndUnframingBesideACopy)->Iterations(200);

}  // namespace

TAVEL_BENCHMARK_MAIN()
