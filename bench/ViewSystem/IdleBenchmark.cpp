// The idle walk over a tree of 200 views (20 groups of a container and its
// nine tiles) of which one tile is animated (it asks for idle time again in
// 100 ms), beside a walk of the same tree by EachSubview alone that sends
// Idle to every tile and keeps the soonest answer: the measured side adds
// the stop check before every view and the check that overrides inherit.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Common/SideBySide.h"
#include "ViewSystem/ViewFramework/ViewIdle.h"
#include "ViewSystem/ViewFramework/ViewWorld.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

constexpr int32_t P = 256;
constexpr ClassNumber kAnimatedViewClass{1875};
constexpr CodeWord kAnimatedIdleCode = SystemCode(16140);

ArgumentWord AnimatedIdle(ArgumentWord s, const ArgumentWords& a, uint32_t) {
  InheritedObjectMethod(kAnimatedViewClass, s, operation_Idle, a);
  return 100;
}

struct IdleWorld : ViewWorld {
  IdleWorld() {
    NativeCodeTable::RegisterSystemRoutine(kAnimatedIdleCode, AnimatedIdle);
    world.classes.DefineClass(kAnimatedViewClass,
                              {.precedence = {kViewableClass.Value(), 1},
                               .operations = {NativeEntry(operation_Idle.Value(), kAnimatedIdleCode)}});
    world.SetFixedWords(kAnimatedViewClass, kViewWords);
    for (int32_t g = 0; g < 20; ++g) {
      const int32_t left = (g % 5) * 96, top = (g / 5) * 80;
      const RAMReference group = NewView(screen, {left * P, top * P}, {90 * P, 75 * P});
      for (int32_t t = 0; t < 9; ++t)
        NewView(group, {(t % 3) * 30 * P, (t / 3) * 25 * P}, {28 * P, 23 * P},
                g == 7 && t == 4 ? kAnimatedViewClass : kViewableClass);
    }
  }
};

uint32_t IdleTile(RAMReference view, void* soonest) {
  if (Viewable_Count(view) != 0) return 0;
  uint32_t& best = *static_cast<uint32_t*>(soonest);
  best = SoonerIdle(best, uint32_t(ObjectMethod(view.Value(), operation_Idle)));
  return 0;
}

void BM_IdleWalkBesideEachSubview(benchmark::State& state) {
  IdleWorld w;
  constexpr uint32_t kRounds = 20;
  bench::SideBySide(
      state, kRounds, 0,
      [&] {
        for (uint32_t i = 0; i < kRounds; ++i) {
          uint32_t soonest = 0;
          Viewable_EachSubview(w.screen, IdleTile, &soonest);
          benchmark::DoNotOptimize(soonest);
        }
      },
      [&] {
        for (uint32_t i = 0; i < kRounds; ++i) benchmark::DoNotOptimize(Viewable_Idle(w.screen));
      });
}

BENCHMARK(BM_IdleWalkBesideEachSubview)->Unit(benchmark::kMicrosecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
