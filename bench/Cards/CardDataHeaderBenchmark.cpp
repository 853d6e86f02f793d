// The card data of a form of 20 text items each under 128 bytes (no
// objects, no gaps): every item costs one header byte. Reported as the
// header bytes per item beside the time of encoding and reading the card
// data back; no goal on the time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Common/SideBySide.h"
#include "ViewSystem/Cards/CardDataFormat.h"

namespace {

void BM_TwentyShortItems(benchmark::State& state) {
  std::vector<card_data::ItemContents> items(20);
  uint32_t dataBytes = 0;
  for (uint32_t i = 0; i < items.size(); ++i) {
    items[i].data.assign(10 + 5 * i, uint8_t('a' + i));
    dataBytes += uint32_t(items[i].data.size());
  }
  size_t stored = 0;
  for (auto _ : state) {
    const std::vector<uint8_t> bytes = card_data::Encode(items);
    const card_data::Layout layout = card_data::ReadLayout(bytes, 0);
    benchmark::DoNotOptimize(layout.items.data());
    stored = bytes.size();
  }
  state.counters["header_bytes_per_item"] = double(stored - dataBytes) / double(items.size());
  state.counters["goal"] = 1;
  state.counters["met"] = stored - dataBytes == items.size() ? 1 : 0;
}
BENCHMARK(BM_TwentyShortItems)->Unit(benchmark::kMicrosecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
