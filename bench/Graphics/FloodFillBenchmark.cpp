// FloodFill from the border of a 480 x 320 1-bit map of ink with scattered
// holes, measured beside a flood that visits pixel by pixel (a host queue
// of pixels, each read and cleared through the memory API). Both sides
// first put the same picture back into the map.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "BuildingBlocks/Graphics/FloodFill.h"
#include "BuildingBlocks/Graphics/PixelWorld.h"
#include "Common/SideBySide.h"
#include "Platform/Board/SimulatedMemory.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

constexpr int32_t kWidth = 480, kHeight = 320;

struct FloodWorld : PixelWorld {};

class PixelFlood {
 public:
  PixelFlood(Address base, uint32_t rowBytes) : base_(base), row_(rowBytes) {}
  void FromBorder() {
    queue_.clear();
    for (int32_t x = 0; x < kWidth; ++x) Visit(x, 0), Visit(x, kHeight - 1);
    for (int32_t y = 0; y < kHeight; ++y) Visit(0, y), Visit(kWidth - 1, y);
    for (size_t i = 0; i < queue_.size(); ++i) {
      auto [x, y] = queue_[i];
      if (x > 0) Visit(x - 1, y);
      if (x + 1 < kWidth) Visit(x + 1, y);
      if (y > 0) Visit(x, y - 1);
      if (y + 1 < kHeight) Visit(x, y + 1);
    }
  }

 private:
  void Visit(int32_t x, int32_t y) {
    Address at = base_ + uint32_t(y) * row_ + uint32_t(x) / 8;
    uint8_t bit = uint8_t(0x80 >> (x % 8)), byte = Board::Load8(at);
    if ((byte & bit) == 0) return;
    Board::Store8(at, uint8_t(byte & ~bit));
    queue_.push_back({x, y});
  }

  Address base_;
  uint32_t row_;
  std::vector<std::pair<int32_t, int32_t>> queue_;
};

void BM_FloodFillBesidePixelByPixel(benchmark::State& state) {
  FloodWorld w;
  RAMReference map = w.NewMapOf(kWidth, kHeight, 1);
  const PixelMapRecord f = PixelWorld::Fields(map);
  const Address base = PixelWorld::PixelsOf(map);
  const uint32_t words = uint32_t(f.portRow) * kHeight / 4;
  // Ink with about one hole in eight pixels: one region reaches nearly all.
  std::mt19937 random(107);
  std::vector<uint32_t> picture(words);
  for (uint32_t& word : picture) word = uint32_t(random()) | uint32_t(random()) | uint32_t(random());
  auto restore = [&] {
    for (uint32_t i = 0; i < words; ++i) Board::Store32(base + 4 * i, picture[i]);
  };
  PixelFlood pixels(base, f.portRow);
  bench::SideBySide(
      state, 1, 0.25,
      [&] {
        restore();
        pixels.FromBorder();
      },
      [&] {
        restore();
        PixelMap_FloodFill(map, nullptr, nullptr);
      });
}
BENCHMARK(BM_FloodFillBesidePixelByPixel);

}  // namespace

TAVEL_BENCHMARK_MAIN();
