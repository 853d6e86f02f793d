// A 2,000-point handwriting stroke encoded as ink (staged in simulated
// memory, moved into the ink buffer object) beside the same samples copied
// into an IntegerList, as the stroke record keeps them. No goal: the ratio
// is what encoding costs over recording.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Common/SideBySide.h"
#include "Environments/Windows/BootedImage.h"
#include "Locales/Japan/HandwritingInk.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/GarbageCollector.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"

#include "SystemNumbers.h"

namespace {

using namespace handwriting_ink;

constexpr uint32_t kPoints = 2000;

// A looping path: samples a few pixels apart, turning, so that short moves,
// merges and skipped samples all occur.
std::vector<PixelDot> Path() {
  std::vector<PixelDot> path;
  for (uint32_t i = 0; i < kPoints; ++i) {
    const int32_t phase = int32_t(i % 64);
    const int32_t h = phase < 32 ? phase * 3 : (64 - phase) * 3;
    const int32_t v = int32_t(i / 64) * 2 + (phase % 8);
    path.push_back(PixelDot{int16_t(h), int16_t(v)});
  }
  return path;
}

Dot DotOf(PixelDot pixel) { return Dot{int32_t(pixel.h) * 256, int32_t(pixel.v) * 256}; }

void BM_InkEncodingBesideRecordingSamples(benchmark::State& state) {
  if (!bench::BootLinkedImageOnce().empty()) {
    state.SkipWithError(bench::BootLinkedImageOnce().c_str());
    return;
  }
  const std::vector<PixelDot> path = Path();
  const Address staging = NewLockedBufferWithoutReferences(kInkStagingBytes);
  // Nothing roots the ink buffer here (the panel's module state does in the
  // system), so each round makes it again after the collection.
  RAMReference inkBuffer;
  auto setUp = [&] {
    RecycleCurrentActorEphemerals();
    DeallocateGarbage();
    inkBuffer = Object_NewTransient(kBufferClass, 0);
    Object_SetExtraSize(inkBuffer, kInkStagingBytes);
  };
  auto record = [&] {
    const RAMReference list = Object_NewTransient(IntegerList_, 0);
    for (const PixelDot& p : path) {
      const Dot d = DotOf(p);
      ObjectMethod(list.Value(), operation_AddIntegerLast, Arguments(uint32_t(d.h)));
      ObjectMethod(list.Value(), operation_AddIntegerLast, Arguments(uint32_t(d.v)));
    }
  };
  auto encode = [&] {
    StrokeInk ink(staging, inkBuffer);
    ink.Start(DotOf(path[0]), path[0]);
    for (uint32_t i = 1; i < kPoints; ++i) ink.Sample(path[i]);
    benchmark::DoNotOptimize(ink.Finish(Dot{}));
    ink.Reuse();
  };
  bench::SideBySideWithSetUp(state, kPoints, 0, setUp, record, encode);
  DestroyLockedBuffer(staging);
}

}  // namespace

BENCHMARK(BM_InkEncodingBesideRecordingSamples)->Unit(benchmark::kMillisecond);
TAVEL_BENCHMARK_MAIN();
