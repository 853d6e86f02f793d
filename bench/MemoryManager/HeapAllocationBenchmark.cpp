// One allocate and one free of a relocatable block of the RAM heap per
// operation, in a steady state: a ring of live blocks, each iteration
// freeing the oldest and allocating the next size. Two mixes of sizes: a
// synthetic one (16 bytes to 4 KiB, as many small as large ones on a log
// scale), and the system's own, the lengths of the blocks the main RAM heap
// holds after a cold boot of the linked image and its run to the main loop
// (MemoryManager/SystemAllocationSizes.h), in the heap's order. The same
// sequence of sizes through malloc and free runs beside it in the same run,
// each side with its own ring; the ratio is the heap's cost against the
// host's allocator. The system's exception vectors are installed, as the
// images' bring-up leaves them, so that each masked change of a locator
// enters supervisor mode the way the running system does.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "Common/BenchmarkMain.h"
#include "Common/SideBySide.h"
#include "Hardware/Basics/ExceptionServerOstra.h"
#include "MemoryManager/SystemAllocationSizes.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/Processor.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/Volumes/VolumeShutdownState.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

constexpr uint32_t kLiveBlocks = 256;
constexpr uint32_t kSizes = 4096;  // a power of two: the sequence repeats

std::vector<uint32_t> MixedSizes() {
  std::mt19937 random(17);
  std::uniform_real_distribution<double> log2(4.0, 12.0);  // 16 to 4096 bytes
  std::vector<uint32_t> sizes;
  for (uint32_t i = 0; i < kSizes; ++i) sizes.push_back(uint32_t(std::exp2(log2(random))));
  return sizes;
}

const std::vector<uint32_t>& Sizes() {
  static const std::vector<uint32_t> sizes = MixedSizes();
  return sizes;
}

// A heap of 2 MiB in main RAM, its record and a run of locators before it.
struct HeapWorld {
  static constexpr Address kRecord = Board::kMainRAM.base + 0x100;
  static constexpr Address kShutdownState = Board::kMainRAM.base + 0x600;
  static constexpr Address kLocators = Board::kMainRAM.base + 0x1000;
  static constexpr Address kBegin = Board::kMainRAM.base + 0x10000;

  HeapWorld() {
    Board::AddressSpace::Clear(Board::kMainRAM);
    ExceptionServer::InstallHardwareExceptionVectors();
    heap = RAMHeap::RestoreTargetHeap(kRecord, kBegin, 0x200000, 0, kBegin);
    // The records a mounted volume's heap keeps, as the boot sets them:
    // without the tracking record every overlapping move reports its lack.
    VolumeShutdownState state(kShutdownState);
    heap.SetOverlappedTrackingRecordVolumeHeaderAddress(state.TrackingRecord());
    heap.SetAtomicWriteStateRecordAddress(state.AtomicWriteStateRecord());
    heap.SetVolumeShutdownStateAddress(state.ShutdownStateWord());
  }
  ~HeapWorld() { Board::SetExceptionVector(nullptr); }
  HeapWorld(const HeapWorld&) = delete;
  HeapWorld& operator=(const HeapWorld&) = delete;
  Locator LocatorOf(uint32_t slot) const { return Locator(kLocators + Locator::size * slot); }

  RAMHeap heap;
};

constexpr uint64_t kStepsPerRound = 4096;

// One side's ring: a round frees the oldest block and allocates the next
// size kStepsPerRound times; both sides walk the same sequence of sizes.
template <class Free, class Allocate, class Block>
void Steps(const std::vector<uint32_t>& sizes, std::vector<Block>& live, uint32_t& slot, uint32_t& next, Free&& free,
           Allocate&& allocate) {
  for (uint64_t step = 0; step < kStepsPerRound; ++step) {
    free(live[slot]);
    live[slot] = allocate(slot, sizes[next]);
    if (++next == sizes.size()) next = 0;
    benchmark::DoNotOptimize(live[slot]);
    if (++slot == kLiveBlocks) slot = 0;
  }
}

void AllocateFreeAgainstMalloc(benchmark::State& state, const std::vector<uint32_t>& sizes) {
  HeapWorld world;
  std::vector<RAMReference> blocks(kLiveBlocks);
  std::vector<void*> mallocs(kLiveBlocks);
  for (uint32_t slot = 0; slot < kLiveBlocks; ++slot) {
    const uint32_t size = sizes[slot % sizes.size()];
    blocks[slot] = world.heap.NewRelocatableBlock(world.LocatorOf(slot), size, 0, ClassNumber(1300));
    mallocs[slot] = std::malloc(size);
  }
  uint32_t blockSlot = 0, mallocSlot = 0;
  uint32_t blockNext = kLiveBlocks % sizes.size(), mallocNext = blockNext;
  bench::SideBySide(
      state, kStepsPerRound, 2,
      [&] {
        Steps(
            sizes, mallocs, mallocSlot, mallocNext, [](void* block) { std::free(block); },
            [](uint32_t, uint32_t size) { return std::malloc(size); });
      },
      [&] {
        Steps(
            sizes, blocks, blockSlot, blockNext, [&](RAMReference block) { world.heap.DestroyRelocatableBlock(block); },
            [&](uint32_t slot, uint32_t size) {
              return world.heap.NewRelocatableBlock(world.LocatorOf(slot), size, 0, ClassNumber(1300));
            });
      });
  if (world.heap.FreeSpace() == 0) state.SkipWithError("the heap ran full");
  for (void* block : mallocs) std::free(block);
}
void BM_HeapAllocateFreeAgainstMalloc(benchmark::State& state) { AllocateFreeAgainstMalloc(state, Sizes()); }
BENCHMARK(BM_HeapAllocateFreeAgainstMalloc)->Unit(benchmark::kMicrosecond);

void BM_HeapAllocateFreeSystemSizesAgainstMalloc(benchmark::State& state) {
  const bench::RecordedSizes recorded = bench::RecordSystemAllocationSizes();
  if (!recorded.error.empty()) {
    state.SkipWithError(recorded.error.c_str());
    return;
  }
  state.counters["recorded_sizes"] = double(recorded.sizes.size());
  AllocateFreeAgainstMalloc(state, recorded.sizes);
}
BENCHMARK(BM_HeapAllocateFreeSystemSizesAgainstMalloc)->Unit(benchmark::kMicrosecond);

// Lists growing by one 4-byte entry at a time, as a list's block does on
// each element added: kGrowingLists of them in turn among kLiveBlocks
// blocks of mixed sizes, each set back to its first length once it reaches
// 4 KiB. A step grows into free space after the block where there is some,
// else moves the block (taking slack for the next steps). Beside it,
// realloc of the same lengths; no goal.
constexpr uint32_t kGrowingLists = 8;
constexpr uint32_t kFirstListLength = 16;
constexpr uint32_t kLongestListLength = 4096;
constexpr uint32_t kListSpacing = kLiveBlocks / kGrowingLists;  // the lists' slots: 0, 32, 64, ...

template <class Resize>
void GrowSteps(std::vector<uint32_t>& lengths, uint32_t& list, Resize&& resize) {
  for (uint64_t step = 0; step < kStepsPerRound; ++step) {
    uint32_t& length = lengths[list];
    length = length >= kLongestListLength ? kFirstListLength : length + 4;
    resize(list, length);
    if (++list == kGrowingLists) list = 0;
  }
}

void BM_HeapResizeAgainstRealloc(benchmark::State& state) {
  HeapWorld world;
  const std::vector<uint32_t>& sizes = Sizes();
  std::vector<RAMReference> blocks(kLiveBlocks + kGrowingLists);
  std::vector<void*> mallocs(kLiveBlocks + kGrowingLists);
  for (uint32_t slot = 0; slot < blocks.size(); ++slot) {
    const bool isList = slot % kListSpacing == 0 && slot / kListSpacing < kGrowingLists;
    const uint32_t size = isList ? kFirstListLength : sizes[slot % kSizes];
    blocks[slot] = world.heap.NewRelocatableBlock(world.LocatorOf(slot), size, 0, ClassNumber(1300));
    mallocs[slot] = std::malloc(size);
  }
  auto listSlot = [](uint32_t list) { return list * kListSpacing; };
  // Both sides start from every list at a different length.
  std::vector<uint32_t> heapLengths(kGrowingLists), mallocLengths(kGrowingLists);
  for (uint32_t list = 0; list < kGrowingLists; ++list)
    heapLengths[list] = mallocLengths[list] = kFirstListLength + list * (kLongestListLength / kGrowingLists);
  for (uint32_t list = 0; list < kGrowingLists; ++list) {
    world.heap.SetRelocatableBlockLength(blocks[listSlot(list)], heapLengths[list]);
    mallocs[listSlot(list)] = std::realloc(mallocs[listSlot(list)], mallocLengths[list]);
  }
  uint32_t heapList = 0, mallocList = 0;
  bool failed = false;
  bench::SideBySide(
      state, kStepsPerRound, 0,
      [&] {
        GrowSteps(mallocLengths, mallocList, [&](uint32_t list, uint32_t length) {
          void*& block = mallocs[listSlot(list)];
          block = std::realloc(block, length);
          benchmark::DoNotOptimize(block);
        });
      },
      [&] {
        GrowSteps(heapLengths, heapList, [&](uint32_t list, uint32_t length) {
          if (!world.heap.SetRelocatableBlockLength(blocks[listSlot(list)], length)) failed = true;
        });
      });
  if (failed) state.SkipWithError("a resize failed");
  for (void* block : mallocs) std::free(block);
}
BENCHMARK(BM_HeapResizeAgainstRealloc)->Unit(benchmark::kMicrosecond);

}  // namespace

TAVEL_BENCHMARK_MAIN()
