// Locator compaction of a heap whose locators are 30% free, beside a plain
// read of every locator of the same pages.
//
// BM_CompactLocators: a cluster world's heap of 3,000 objects that refer to
// one another (two strong and one weak reference each), made in turn in
// three clusters so that their pages interleave; 900 of them, chosen at
// random, are destroyed and their locators freed. Each round compacts that
// heap (marking, the map, renumbering, moving locators and pages, repairing
// the chains) and, on the other side, reads both words of every locator of
// its pages. The compaction changes the heap, so before each side the
// heap is put back from a snapshot, outside the timed part
// (bench/Common/SideBySide.h). Besides the ratio it reports the locators
// and pages before the run and the pages after it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "ClassWorldFixture/ReferenceHolders.h"
#include "Common/SideBySide.h"
#include "ObjectWorldFixture/MemorySnapshot.h"
#include "Underpinnings/MemoryManager/LocatorCompaction.h"
#include "Underpinnings/MemoryManager/LocatorCompactionRenumbering.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

constexpr ClassNumber kHolderClass{1566};
constexpr uint32_t kHolders = 3000;
constexpr uint32_t kFreed = kHolders * 3 / 10;

struct ScatteredHeap {
  ScatteredHeap() {
    std::vector<uint32_t> order(kHolders);
    std::iota(order.begin(), order.end(), 0u);
    std::shuffle(order.begin(), order.end(), std::mt19937(1993));
    made.Build(kHolders, std::vector<uint32_t>(order.begin(), order.begin() + kFreed));
    record = LocatorCompactionInfo(world.region + 0x800);
    for (uint32_t offset = 0; offset < LocatorCompactionInfo::kReservedSize; offset += 4)
      Board::Store32(record.GetAddress() + offset, 0);
    LocatorPageDirectory directory = DirectoryOf(world.heap);
    pagesBefore = directory.NumLocatorPages();
    for (int32_t page = 0; page < int32_t(pagesBefore); ++page)
      for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot)
        if (LocatorPage::IsFreeLocator(directory.LocatorFromPageIndex(page).LocatorAt(slot))) ++freeBefore;
    snapshot.emplace();
    // One run checked: every surviving holder found again, fewer pages.
    Compact();
    if (made.ByNumber().size() != kHolders - kFreed || DirectoryOf(world.heap).NumLocatorPages() >= pagesBefore)
      throw std::logic_error("locator compaction benchmark: the run lost objects or packed nothing");
    pagesAfter = DirectoryOf(world.heap).NumLocatorPages();
    Restore();
  }
  ~ScatteredHeap() { locatorCompactionNumVolumes = 0; }

  void Restore() { snapshot->Restore(); }

  void Compact() {
    locatorCompactionVolumes[0] = LocatorCompactionDataForHeap(world.heap, record, world.roster.GetAddress());
    locatorCompactionNumVolumes = 1;
    bool finished = PerformLocatorCompaction(false);
    locatorCompactionNumVolumes = 0;
    if (!finished || record.State() != kLocatorCompactionStateNone)
      throw std::logic_error("locator compaction benchmark: the run did not finish");
  }

  // Both words of every locator of every page.
  uint32_t ReadEveryLocator() const {
    LocatorPageDirectory directory = DirectoryOf(world.heap);
    uint32_t sum = 0;
    for (int32_t page = 0; page < int32_t(directory.NumLocatorPages()); ++page) {
      LocatorPage locators = directory.LocatorFromPageIndex(page);
      for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot) {
        Locator locator = locators.LocatorAt(slot);
        sum += locator.FlagsAndClass() ^ locator.Data();
      }
    }
    return sum;
  }

  ClusterWorld world;
  ReferenceHolders made{world, kHolderClass};
  LocatorCompactionInfo record{kNilAddress};
  std::optional<MemorySnapshot> snapshot;
  uint32_t pagesBefore = 0;
  uint32_t pagesAfter = 0;
  uint32_t freeBefore = 0;
};

void BM_CompactLocators(benchmark::State& state) {
  ScatteredHeap heap;
  uint32_t sum = 0;
  bench::SideBySideWithSetUp(
      state, 1, 0, [&] { heap.Restore(); }, [&] { benchmark::DoNotOptimize(sum += heap.ReadEveryLocator()); },
      [&] { heap.Compact(); });
  heap.Restore();
  state.counters["locators"] = heap.pagesBefore * kLocatorsPerPage;
  state.counters["free_locators"] = heap.freeBefore;
  state.counters["pages_before"] = heap.pagesBefore;
  state.counters["pages_after"] = heap.pagesAfter;
}
BENCHMARK(BM_CompactLocators)->Unit(benchmark::kMillisecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
