// Bringing a container window's scroll range and arrow flags up to date
// when it holds 200 objects, beside the same for one holding 20: how the
// cost grows with the contents, as a ratio.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Common/SideBySide.h"
#include "ViewSystem/Windows/ContainerWindowWorld.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

using namespace window_tests;

struct ScrollStateWorld : ContainerWindowWorld {
  ScrollStateWorld() {
    few = Filled(20);
    many = Filled(200);
  }
  // A window four lines high with the objects two to a line.
  RAMReference Filled(int32_t objects) {
    const RAMReference window = NewContainer(120, 4 * 40);
    for (int32_t i = 0; i < objects; ++i) OnLine(window, i / 2);
    return window;
  }
  RAMReference few, many;
};

void BM_ScrollStateOf200ObjectsBeside20(benchmark::State& state) {
  ScrollStateWorld w;
  constexpr uint32_t kRounds = 20;
  bench::SideBySide(
      state, kRounds, 15.0,
      [&] {
        for (uint32_t i = 0; i < kRounds; ++i) ContainerWindow_UpdateScrollState(w.few);
      },
      [&] {
        for (uint32_t i = 0; i < kRounds; ++i) ContainerWindow_UpdateScrollState(w.many);
      });
}
BENCHMARK(BM_ScrollStateOf200ObjectsBeside20)->Unit(benchmark::kMicrosecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
