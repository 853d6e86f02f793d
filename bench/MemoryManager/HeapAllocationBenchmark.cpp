// One allocate and one free of a relocatable block of the RAM heap per
// iteration, in a steady state: a ring of live blocks of mixed sizes (16
// bytes to 4 KiB, as many small as large ones on a log scale), each
// iteration freeing the oldest and allocating the next size. The same
// sequence of sizes through malloc and free runs beside it; the ratio of the
// two times is the heap's cost against the host's allocator.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/Locator.h"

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
  static constexpr Address kLocators = Board::kMainRAM.base + 0x1000;
  static constexpr Address kBegin = Board::kMainRAM.base + 0x10000;

  HeapWorld() {
    Board::AddressSpace::Clear(Board::kMainRAM);
    heap = RAMHeap::RestoreTargetHeap(kRecord, kBegin, 0x200000, 0, kBegin);
  }
  Locator LocatorOf(uint32_t slot) const { return Locator(kLocators + Locator::size * slot); }

  RAMHeap heap;
};

void BM_HeapAllocateFree(benchmark::State& state) {
  HeapWorld world;
  const std::vector<uint32_t>& sizes = Sizes();
  std::vector<RAMReference> live(kLiveBlocks);
  uint32_t next = 0;
  for (uint32_t slot = 0; slot < kLiveBlocks; ++slot)
    live[slot] = world.heap.NewRelocatableBlock(world.LocatorOf(slot), sizes[next++ % kSizes], 0, ClassNumber(1300));
  uint32_t slot = 0;
  for (auto _ : state) {
    world.heap.DestroyRelocatableBlock(live[slot]);
    live[slot] = world.heap.NewRelocatableBlock(world.LocatorOf(slot), sizes[next++ % kSizes], 0, ClassNumber(1300));
    benchmark::DoNotOptimize(live[slot]);
    if (++slot == kLiveBlocks) slot = 0;
  }
  if (world.heap.FreeSpace() == 0) state.SkipWithError("the heap ran full");
}
BENCHMARK(BM_HeapAllocateFree);

void BM_MallocFree(benchmark::State& state) {
  const std::vector<uint32_t>& sizes = Sizes();
  std::vector<void*> live(kLiveBlocks);
  uint32_t next = 0;
  for (uint32_t slot = 0; slot < kLiveBlocks; ++slot) live[slot] = std::malloc(sizes[next++ % kSizes]);
  uint32_t slot = 0;
  for (auto _ : state) {
    std::free(live[slot]);
    live[slot] = std::malloc(sizes[next++ % kSizes]);
    benchmark::DoNotOptimize(live[slot]);
    if (++slot == kLiveBlocks) slot = 0;
  }
  for (void* block : live) std::free(block);
}
BENCHMARK(BM_MallocFree);

}  // namespace

BENCHMARK_MAIN();
