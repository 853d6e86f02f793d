// An animal's idle turn (its behaviour check, the frame and motion step
// and the wall test) with the redraw it causes, beside a bare MoveBy of a
// stamp of the same picture by the same step and its redraw. Goal: the
// ratio below 2.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "Common/SideBySide.h"
#include "ViewSystem/Goodies/GoodiesWorld.h"

namespace {

struct AnimalWorld : goodies_tests::GoodiesWorld {
  AnimalWorld() {
    UseScreenCanvases();
    place = PlaceView(screen, {0, 0, 480, 300});
    animal = NewAnimation(Picture(), place, 100, 100, kAnimalClass);
    Animation_SetFlag(animal, AnimationFlag::kInMotion, true);
    Animation_SetFlag(animal, AnimationFlag::kCanBounceHorizontally, true);
    Animation_SetVelocity(animal, {25600, 0});
    stamp = NewStamp(Picture(), place);
    SetOrigin(stamp, {100, 200});
    RedrawAll();
  }
  // 20 x 16 pixels at the screen's depth, so that drawing it needs no
  // converted copy.
  RAMReference Picture() { return ImageOfRows(Rows(16, std::string(20, '3')), 2, {10, 8}); }
  RAMReference place, animal, stamp;
};

// Drawing the pictures leaves objects behind that only a garbage collection
// would reclaim, and this world runs none: the run is a fixed number of
// rounds that its heap holds.
constexpr int64_t kRounds = 200;

void BM_AnimalIdleBesideMoveBy(benchmark::State& state) {
  AnimalWorld w;
  // 10 ms of a 100-pixel-a-second walk: 256 units a turn.
  const Dot step{256, 0}, back{-256, 0};
  bool forth = true;
  bench::SideBySideWithSetUp(
      state, 1, 2.0,
      [&] { Animation_SetWord(w.animal, AnimationWord::kLastDrawMilliseconds, int32_t(Now() - 10)); },
      [&] {
        w.MoveBy(w.stamp, forth ? step : back);
        forth = !forth;
        Intrinsic(intrinsic_RedrawNow);
      },
      [&] {
        benchmark::DoNotOptimize(ObjectMethod(w.animal.Value(), operation_Idle));
        Intrinsic(intrinsic_RedrawNow);
      });
}

BENCHMARK(BM_AnimalIdleBesideMoveBy)->Unit(benchmark::kMicrosecond)->Iterations(kRounds);

}  // namespace

TAVEL_BENCHMARK_MAIN();
