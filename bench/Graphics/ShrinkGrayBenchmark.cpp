// Shrink8Gray of a screen of black and white blocks with grey noise,
// measured beside a shrink that applies the same rules pixel by pixel: each
// source pixel read through the memory API, each pair of rows tested pixel
// pair by pixel pair, each block summed and dithered.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "BuildingBlocks/Graphics/ShrinkGray.h"
#include "BuildingBlocks/Graphics/PixelWorld.h"
#include "Common/SideBySide.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

constexpr uint32_t kRowBytes = kShrinkSourceRowBytes;

uint32_t PixelAt(Address source, uint32_t x, uint32_t y) {
  return (Board::Load8(source + y * kRowBytes + x / 4) >> (6 - 2 * (x % 4))) & 3;
}

void Shrink8GrayByPixels(Address source, Address destination) {
  auto pure = [](uint32_t v) { return v == 0 || v == 3; };
  for (uint32_t y = 0; y < kShrinkRows / 8; ++y) {
    for (uint32_t x = 0; x < 60; ++x) {
      uint32_t block[8][8], copy[8][8];
      for (uint32_t r = 0; r < 8; ++r)
        for (uint32_t p = 0; p < 8; ++p)
          copy[r][p] = block[r][p] = PixelAt(source, 8 * x + p, kShrinkFirstRow + 8 * y + r);
      for (uint32_t r = 0; r < 7; ++r) {
        for (uint32_t p = 1; p < 8; ++p) {
          uint32_t a0 = block[r][p - 1], a1 = block[r][p], b0 = block[r + 1][p - 1], b1 = block[r + 1][p];
          if (!pure(a0) || !pure(a1) || !pure(b0) || !pure(b1)) continue;
          if ((a0 == b0 && a1 == b1 && b1 != b0) || (b1 == b0 && a0 != b0 && a1 != b1))
            copy[r][p - 1] = copy[r][p] = copy[r + 1][p - 1] = copy[r + 1][p] = 3;
        }
      }
      uint32_t s = 0;
      for (auto& row : copy)
        for (uint32_t v : row) s += v;
      uint32_t pixel = ((s + 4 * kShrinkDither[y & 3][x & 3]) >> 6) & 3;
      Address at = destination + y * kShrink8RowBytes + x / 4;
      uint32_t shift = 6 - 2 * (x % 4);
      Board::Store8(at, uint8_t((Board::Load8(at) & ~(3u << shift)) | pixel << shift));
    }
  }
}

struct ShrinkWorld : PixelWorld {};

void BM_Shrink8GrayBesidePixelByPixel(benchmark::State& state) {
  ShrinkWorld w;
  const Address source = NewLockedBuffer(kRowBytes * 320), destination = NewLockedBuffer(32 * kShrink8RowBytes);
  std::mt19937 random(108);
  for (uint32_t y = 0; y < 320; ++y) {
    for (uint32_t b = 0; b < kRowBytes; ++b) {
      uint8_t block = ((y / 5 + b / 3) % 3 == 0) ? 0xFF : 0x00;
      Board::Store8(source + y * kRowBytes + b, random() % 8 == 0 ? uint8_t(random()) : block);
    }
  }
  bench::SideBySide(
      state, 1, 0.25, [&] { Shrink8GrayByPixels(source, destination); }, [&] { Shrink8Gray(source, destination); });
  DestroyLockedBuffer(destination);
  DestroyLockedBuffer(source);
}
BENCHMARK(BM_Shrink8GrayBesidePixelByPixel);

}  // namespace

TAVEL_BENCHMARK_MAIN();
