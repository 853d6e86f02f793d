// Going back to a scene of 48 views on the scene tests' 2-bit screen, whose
// closing left a capture of its pixels (put back, nothing drawn), beside the
// same return once the capture was purged (the scene drawn afresh).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Common/SideBySide.h"
#include "ViewSystem/Scenes/SceneWorld.h"

namespace {

using namespace scene_tests;

struct ReturnWorld : SceneWorld {
  ReturnWorld() : scene(NewScene("views")), other(NewScene("other")) {
    for (int32_t i = 0; i < 48; ++i) {
      const int32_t h = 10 + (i % 8) * 58, v = 32 + (i / 8) * 46;
      const RAMReference view = PlaceView(scene, {h, v, h + 40, v + 30});
      WriteWordField(view, _Viewable_color_fixedOffset_, i % 2 == 0 ? 0xFFFFFFFF : 0xFF808080);
    }
    Go(scene);
    RedrawNow();
  }
  RAMReference scene, other;
};

void BM_ReturnWithTheCaptureBesideAfterItsPurge(benchmark::State& state) {
  ReturnWorld w;
  // Before each side the scene is left for the other one, which captures
  // it; before the baseline's side the capture is purged as well. The set-up
  // follows the side-by-side runner's order: a warm-up pair, then rounds
  // that alternate which side goes first.
  uint64_t setUps = 0;
  auto baselineNext = [&setUps] {
    const uint64_t k = setUps++;
    if (k < 2) return k == 0;
    const uint64_t round = (k - 2) / 2, place = (k - 2) % 2;
    return (place == 0) == (round % 2 == 0);
  };
  auto setUp = [&] {
    SceneWorld::Go(w.other);
    RedrawNow();
    if (baselineNext()) AutoPurgeable_Purge(Scene_Capture(w.scene));
  };
  auto back = [&] {
    SceneWorld::Go(w.scene);
    RedrawNow();
  };
  bench::SideBySideWithSetUp(state, 1, 0.3, setUp, back, back);
}
BENCHMARK(BM_ReturnWithTheCaptureBesideAfterItsPurge)->Unit(benchmark::kMicrosecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
