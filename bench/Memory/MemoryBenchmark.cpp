// A 32-bit load and store through the memory API (big-endian simulated
// memory, the store hook compiled out) against a plain host load and store.
// The API should stay within 2x of plain access.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

constexpr uint32_t kWords = 4096;  // 16 KiB: stays in the first-level cache

void BM_PlainHostLoadStore(benchmark::State& state) {
  std::vector<uint32_t> words(kWords, 1);
  uint32_t* data = words.data();
  for (auto _ : state) {
    for (uint32_t i = 0; i < kWords; ++i) {
      uint32_t v = data[i];
      benchmark::DoNotOptimize(v);
      data[i] = v + 1;
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kWords);
}
BENCHMARK(BM_PlainHostLoadStore);

void BM_MemoryAPILoadStore(benchmark::State& state) {
  const Address base = Board::kMainRAM.base;
  for (uint32_t i = 0; i < kWords; ++i) Board::Store32(base + 4 * i, 1);
  for (auto _ : state) {
    for (uint32_t i = 0; i < kWords; ++i) {
      Address at = base + 4 * i;
      uint32_t v = Board::Load32(at);
      benchmark::DoNotOptimize(v);
      Board::Store32(at, v + 1);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kWords);
}
BENCHMARK(BM_MemoryAPILoadStore);

}  // namespace

BENCHMARK_MAIN();
