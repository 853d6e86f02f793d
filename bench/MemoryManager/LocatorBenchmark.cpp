// One allocation and one release of a locator per iteration, in a cluster of
// many pages: 48 full pages (crowded once a search has passed them) before a
// page with room.
//
// AllocateRelease/spare:16: the locator comes from the cluster's first
// uncrowded page and goes back to it: the common case, constant time.
// CrowdedWalk: a release goes to the chain's second (crowded) page, which
// clears the crowded marks of every page up to the first uncrowded one; the
// allocation takes the locator back, and the next search walks the 47 full
// pages after it again, marking them crowded: the worst case of the hints
// (two pairs per iteration; items are pairs).
// AllocateRelease/spare:0: the cluster's pages are all full, so the
// allocation adds a page and the release deletes it again.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Common/BenchmarkMain.h"
#include "ObjectWorldFixture/LocatorWorld.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

constexpr uint32_t kFullPages = 48;
constexpr ClassNumber kClass{1300};

struct CrowdedCluster {
  // `spare` locators are left free on the last page (0: every page full).
  explicit CrowdedCluster(uint32_t spare) : world(0x100000, 0x20000) {
    cluster = world.NewCluster();
    while (world.Chain(cluster).size() < kFullPages + 1 || world.Entry(world.Chain(cluster).back()).NumFree() != 0)
      taken.push_back(world.heap.AllocateLocator(kClass, cluster));
    if (spare != 0) {
      for (uint32_t n = 0; n < kLocatorsPerPage; ++n) taken.push_back(world.heap.AllocateLocator(kClass, cluster));
      for (uint32_t n = 0; n < spare; ++n) {
        world.directory.ReleaseLocator(taken.back());
        taken.pop_back();
      }
    }
    // One search marks the full pages crowded.
    world.directory.FindExistingUncrowdedPage(cluster);
  }

  LocatorWorld world;
  RAMReference cluster;
  std::vector<Locator> taken;
};

// The argument: the free locators left on the last page (0: a page added
// and deleted per pair).
void BM_LocatorAllocateRelease(benchmark::State& state) {
  CrowdedCluster crowded(uint32_t(state.range(0)));
  RAMHeap heap = crowded.world.heap;
  LocatorPageDirectory directory = crowded.world.directory;
  for (auto _ : state) {
    Locator locator = heap.AllocateLocator(kClass, crowded.cluster);
    benchmark::DoNotOptimize(locator);
    directory.ReleaseLocator(locator);
  }
}
BENCHMARK(BM_LocatorAllocateRelease)->ArgName("spare")->Arg(16)->Arg(0);

void BM_LocatorAllocateReleaseCrowdedWalk(benchmark::State& state) {
  CrowdedCluster crowded(16);
  RAMHeap heap = crowded.world.heap;
  LocatorPageDirectory directory = crowded.world.directory;
  Locator victim = directory.LocatorFromPageIndex(crowded.world.Chain(crowded.cluster)[1]).LocatorAt(5);
  // Two pairs per iteration: the victim goes and comes back, and another
  // locator, whose search walks the full pages again, comes and goes.
  for (auto _ : state) {
    directory.ReleaseLocator(victim);
    Locator again = heap.AllocateLocator(kClass, crowded.cluster);
    Locator other = heap.AllocateLocator(kClass, crowded.cluster);
    benchmark::DoNotOptimize(again);
    directory.ReleaseLocator(other);
  }
  state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_LocatorAllocateReleaseCrowdedWalk);

}  // namespace

TAVEL_BENCHMARK_MAIN()
