// HitTest on a tree of 200 views (20 groups of a container and its nine
// tiles) beside a walk that asks InsidePart of every view of the tree for
// the same probe: the descent asks only the views whose part lets it in.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Common/SideBySide.h"
#include "ViewSystem/ViewFramework/HitTesting.h"
#include "ViewSystem/ViewFramework/ViewWorld.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

constexpr int32_t P = 256;

struct HitTestWorld : ViewWorld {
  HitTestWorld() {
    Dot centre{240 * P, 160 * P};
    ObjectMethod(screen.Value(), operation_SetRelativeOrigin, Arguments(HostWord(&centre)));
    for (int32_t g = 0; g < 20; ++g) {
      const int32_t left = (g % 5) * 96, top = (g / 5) * 80;
      const RAMReference group = Placed(screen, {left, top, left + 90, top + 75});
      for (int32_t t = 0; t < 9; ++t) {
        const int32_t l = left + (t % 3) * 30, tp = top + (t / 3) * 25;
        Placed(group, {l, tp, l + 28, tp + 23});
      }
    }
  }
  static RAMReference Placed(RAMReference superview, Box pixels) {
    RAMReference view = NewView(kViewableClass, superview);
    Box box{pixels.left * P, pixels.top * P, pixels.right * P, pixels.bottom * P};
    ObjectMethod(view.Value(), operation_SetContentBox, Arguments(HostWord(&box)));
    return view;
  }
};

uint32_t AskInsidePart(RAMReference view, void* probe) {
  benchmark::DoNotOptimize(ObjectMethod(view.Value(), operation_InsidePart, Arguments(HostWord(probe))));
  return 0;
}

void BM_HitTestBesideAskingEveryView(benchmark::State& state) {
  HitTestWorld w;
  // Probes over tiles, between them and on the bare screen.
  const Dot probes[] = {{10 * P, 10 * P}, {250 * P, 130 * P}, {470 * P, 310 * P}, {150 * P, 200 * P}};
  constexpr uint32_t kRounds = 50;
  bench::SideBySide(
      state, kRounds * 4, 0,
      [&] {
        for (uint32_t i = 0; i < kRounds; ++i)
          for (Dot probe : probes) Viewable_EachSubview(w.screen, AskInsidePart, &probe);
      },
      [&] {
        for (uint32_t i = 0; i < kRounds; ++i)
          for (const Dot& probe : probes) benchmark::DoNotOptimize(HitTest(probe, nilObject, nullptr));
      });
}

BENCHMARK(BM_HitTestBesideAskingEveryView)->Unit(benchmark::kMicrosecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
