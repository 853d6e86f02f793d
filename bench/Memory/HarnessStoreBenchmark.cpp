// What the store hook's test harness costs: a 32-bit load and store through
// the memory API of the harness build (Platform_Board_Harness, which only
// tests link; the power-loss injector idle) against plain host memory, in
// the same run. No goal: the figure is reported so that it is known, beside
// MemoryBenchmark's BM_LoadStore32, which measures the board as it ships.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Common/SideBySide.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"

static_assert(TAVEL_BOARD_HARNESS == 1, "the benchmark measures the harness build's stores");

namespace {

constexpr uint32_t kWords = 4096;  // 16 KiB: stays in the first-level cache
const Address kBase = Board::kMainRAM.base + 0x10000;

void BM_HarnessLoadStore32(benchmark::State& state) {
  std::vector<uint32_t> words(kWords, 1);
  uint32_t* data = words.data();
  bench::SideBySide(
      state, kWords, 0,
      [&] {
        for (uint32_t i = 0; i < kWords; ++i) {
          uint32_t v = data[i];
          benchmark::DoNotOptimize(v);
          data[i] = v + 1;
        }
        benchmark::ClobberMemory();
      },
      [&] {
        for (uint32_t i = 0; i < kWords; ++i) {
          Address at = kBase + 4 * i;
          uint32_t v = Board::Load32(at);
          benchmark::DoNotOptimize(v);
          Board::Store32(at, v + 1);
        }
        benchmark::ClobberMemory();
      });
}
BENCHMARK(BM_HarnessLoadStore32);

}  // namespace

TAVEL_BENCHMARK_MAIN()
