// One allocate and one free of a relocatable block of the RAM heap per
// operation, in a steady state: a ring of live blocks of mixed sizes (16
// bytes to 4 KiB, as many small as large ones on a log scale), each
// iteration freeing the oldest and allocating the next size. The same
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

#include "../Common/SideBySide.h"
#include "Hardware/Basics/ExceptionServerOstra.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/Processor.h"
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
    ExceptionServer::InstallHardwareExceptionVectors();
    heap = RAMHeap::RestoreTargetHeap(kRecord, kBegin, 0x200000, 0, kBegin);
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
void Steps(std::vector<Block>& live, uint32_t& slot, uint32_t& next, Free&& free, Allocate&& allocate) {
  const std::vector<uint32_t>& sizes = Sizes();
  for (uint64_t step = 0; step < kStepsPerRound; ++step) {
    free(live[slot]);
    live[slot] = allocate(slot, sizes[next++ % kSizes]);
    benchmark::DoNotOptimize(live[slot]);
    if (++slot == kLiveBlocks) slot = 0;
  }
}

void BM_HeapAllocateFreeAgainstMalloc(benchmark::State& state) {
  HeapWorld world;
  const std::vector<uint32_t>& sizes = Sizes();
  std::vector<RAMReference> blocks(kLiveBlocks);
  std::vector<void*> mallocs(kLiveBlocks);
  uint32_t blockSlot = 0, blockNext = 0, mallocSlot = 0, mallocNext = 0;
  for (uint32_t slot = 0; slot < kLiveBlocks; ++slot) {
    blocks[slot] = world.heap.NewRelocatableBlock(world.LocatorOf(slot), sizes[blockNext++ % kSizes], 0,
                                                  ClassNumber(1300));
    mallocs[slot] = std::malloc(sizes[mallocNext++ % kSizes]);
  }
  bench::SideBySide(
      state, kStepsPerRound, 2,
      [&] {
        Steps(
            mallocs, mallocSlot, mallocNext, [](void* block) { std::free(block); },
            [](uint32_t, uint32_t size) { return std::malloc(size); });
      },
      [&] {
        Steps(
            blocks, blockSlot, blockNext, [&](RAMReference block) { world.heap.DestroyRelocatableBlock(block); },
            [&](uint32_t slot, uint32_t size) {
              return world.heap.NewRelocatableBlock(world.LocatorOf(slot), size, 0, ClassNumber(1300));
            });
      });
  if (world.heap.FreeSpace() == 0) state.SkipWithError("the heap ran full");
  for (void* block : mallocs) std::free(block);
}
BENCHMARK(BM_HeapAllocateFreeAgainstMalloc)->Unit(benchmark::kMicrosecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
