// The sweep of the set operations: UnionPath of two overlapping paths of 20
// edges each (five boxes in a row, the second row shifted across the
// first), measured beside CopyPath of the union's result, which takes an
// ephemeral path and copies the same edges. The ratio says how many copies
// one union costs. Each side's work is checked after every round, outside
// the timed part.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PathOperations.h"
#include "BuildingBlocks/Graphics/PathWorld.h"
#include "Common/SideBySide.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

struct PathBenchWorld : PathWorld {
  static RAMReference Row(int32_t dh, int32_t dv, int32_t width, int32_t height) {
    RAMReference path = NewEmptyPath();
    Path_OpenPath(path);
    for (int32_t k = 0; k < 5; ++k) {
      Box box{dh + 60 * k, dv, dh + 60 * k + width, dv + height};
      Path_AddBox(path, &box);
    }
    Path_ClosePath(path);
    return path;
  }
};

void BM_UnionOfTwentyEdgePathsBesideCopyingTheResult(benchmark::State& state) {
  PathBenchWorld w;
  // Kept out of the pool: the recycling between copies gives back only the
  // copies.
  RAMReference a = PathBenchWorld::Row(0, 0, 40, 40), b = PathBenchWorld::Row(20, 20, 30, 40);
  RAMReference result = NewEmptyPath();
  currentActor = RAMReference(0x1004);  // the copies' actor, apart from the paths above
  UnionPath(result, a, b);
  // The union of the two rows: 40 edges. Every round is checked to leave
  // the inputs and the result as they were: a round that worked on recycled
  // paths would time other work.
  constexpr uint32_t kResultEdges = 40;
  auto intact = [&] {
    return SegmentCount(a) == 20 && SegmentCount(b) == 20 && SegmentCount(result) == kResultEdges;
  };
  if (!intact()) state.SkipWithError("the paths are not as described");
  bool reported = false;
  auto check = [&] {
    if (reported || intact()) return;
    reported = true;
    state.SkipWithError("a round changed the paths it works on");
  };
  constexpr uint32_t kPerRound = 16;
  bench::SideBySideWithSetUp(
      state, kPerRound, 0, check,
      [&] {
        for (uint32_t i = 0; i < kPerRound; ++i) {
          benchmark::DoNotOptimize(Path_CopyPath(result));
          RecycleCurrentActorEphemerals();
        }
      },
      [&] {
        for (uint32_t i = 0; i < kPerRound; ++i) UnionPath(result, a, b);
      });
  check();
  currentActor = nilObject;
  state.counters["result_edges"] = SegmentCount(result);
}
BENCHMARK(BM_UnionOfTwentyEdgePathsBesideCopyingTheResult);

}  // namespace

TAVEL_BENCHMARK_MAIN();
