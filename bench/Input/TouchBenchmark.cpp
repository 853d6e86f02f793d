// Two costs of touch input at their callers' rates.
//
// Sampling: a stroke's sampling step runs every 5 or 10 ms at interrupt
// time and allocates nothing. A round is 16 samples taken into a stroke
// that has 16 waiting: 15 plain pushes and the push that fills the ring and
// compacts it back to 16. Beside it, 16 samples each followed by a reader's
// pull, so the ring never fills: the ratio is what the compaction adds to a
// round of plain pushes.
//
// Busy cursor: long loops call DriveBusyCursor often, so with nothing due it
// must cost no more than the intrinsic call that reaches it. Beside it, an
// intrinsic whose routine does nothing.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Common/SideBySide.h"
#include "Input/Fingerprint.h"
#include "Input/TouchCalibration.h"
#include "Input/TouchscreenSampling.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/TouchConverter.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"

namespace {

constexpr uint32_t kSamplesPerRound = 16;
const Board::TouchReading kReading = Board::TouchReadingAt(500, 500, 200);

// One sample: the step that asks for a reading, then the one that takes it.
void TakeSample() {
  TouchSamplingStep(nullptr);
  TouchSamplingStep(&kReading);
}

void BM_SamplingWithAFullRingBesidePlainPushes(benchmark::State& state) {
  Board::PowerOnBoard();
  SetCurrentTouchCalibration(DefaultTouchCalibration(0));
  // No heap and no sample timer: the queue in plain RAM, and the steps run
  // here, not at its alarms.
  UseTouchQueueBlock(Board::kMainRAM.base + 0x10000);
  TouchPenDown();
  for (int i = 0; i < 3; ++i) TouchSamplingStep(&kReading);  // the history, then the stroke's start
  const int32_t stroke = TheTouchQueue().CurrentStroke();
  if (stroke == kNoStroke) {
    state.SkipWithError("no stroke started");
    return;
  }
  while (StrokeAt(stroke).NumSamples() < kStrokeSamples / 2) TakeSample();
  TouchSample pulled;
  bench::SideBySide(
      state, kSamplesPerRound, 0,
      [&] {
        for (uint32_t i = 0; i < kSamplesPerRound; ++i) {
          TakeSample();
          PullStrokeSample(stroke, pulled);
        }
      },
      [&] {
        for (uint32_t i = 0; i < kSamplesPerRound; ++i) TakeSample();
      });
  benchmark::DoNotOptimize(pulled);
  if (StrokeAt(stroke).NumSamples() != kStrokeSamples / 2) state.SkipWithError("the ring was not compacted each round");
}
BENCHMARK(BM_SamplingWithAFullRingBesidePlainPushes);

constexpr CodeWord kEmptyIntrinsicCode = SystemCode(4095);
constexpr IntrinsicNumber kEmptyIntrinsic{0x3c};
constexpr uint32_t kCallsPerRound = 1000;

ArgumentWord EmptyRoutine(ArgumentWord, const ArgumentWords&, uint32_t) { return 0; }

void BM_DriveBusyCursorWithNothingDueBesideAnEmptyIntrinsic(benchmark::State& state) {
  Board::PowerOnBoard();
  ClassWorldFixture classes;
  classes.EnterLinkedSystemClasses();
  NativeCodeTable::RegisterSystemRoutine(kEmptyIntrinsicCode, &EmptyRoutine);
  IntrinsicList().SetEntry(kEmptyIntrinsic.Value(), TransitionVector{kEmptyIntrinsicCode, 0});
  ResetFingerprint();  // nothing shown: nothing is due
  bench::SideBySide(
      state, kCallsPerRound, 0,
      [] {
        for (uint32_t i = 0; i < kCallsPerRound; ++i) Intrinsic(kEmptyIntrinsic);
      },
      [] {
        for (uint32_t i = 0; i < kCallsPerRound; ++i) Intrinsic(kDriveBusyCursorIntrinsic);
      });
}
BENCHMARK(BM_DriveBusyCursorWithNothingDueBesideAnEmptyIntrinsic);

}  // namespace

TAVEL_BENCHMARK_MAIN();
