// PackScreen and UnpackScreen of a 480 x 320 screen at depth 2 in a two-row
// dither with a drawing over a fifth of it, measured beside a memcpy of the
// same 38,400-byte band. The ratio says how many band copies one packing
// and unpacking cost.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "BuildingBlocks/Graphics/ScreenPacking.h"
#include "Common/SideBySide.h"
#include "ObjectWorldFixture/ObjectWorldFixture.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

constexpr uint32_t kRowBytes = 120, kRows = 320, kBytes = kRowBytes * kRows;

void BM_PackScreen(benchmark::State& state) {
  ObjectWorldFixture world;
  Address screen = NewLockedBuffer(kBytes), packed = NewLockedBuffer(2 * kBytes), restored = NewLockedBuffer(kBytes),
          copy = NewLockedBuffer(kBytes);
  std::mt19937 random(109);
  for (uint32_t i = 0; i < kBytes / 2; ++i) {
    uint32_t row = i / (kRowBytes / 2);
    uint16_t h = row % 2 ? 0xAAAA : 0x5555;
    if (row >= 100 && row < 164 && i % (kRowBytes / 2) >= 20) h = uint16_t(random());
    Board::Store16(screen + 2 * i, h);
  }
  uint32_t packedBytes = 0;
  bool restoredWhole = true;
  bench::SideBySide(
      state, 1, 0, [&] { std::memcpy(Board::HostPointer(copy), Board::HostPointer(screen), kBytes); },
      [&] {
        packedBytes = PackScreen(screen, kRowBytes / 4, kRowBytes, kRows, packed);
        restoredWhole = UnpackScreen(packed, restored, kRowBytes / 4, kRowBytes, kRows, packedBytes) && restoredWhole;
      });
  if (!restoredWhole || std::memcmp(Board::HostPointer(restored), Board::HostPointer(screen), kBytes) != 0)
    state.SkipWithError("the unpacked screen differs");
  state.counters["packed_bytes"] = packedBytes;
  DestroyLockedBuffer(copy);
  DestroyLockedBuffer(restored);
  DestroyLockedBuffer(packed);
  DestroyLockedBuffer(screen);
}

BENCHMARK(BM_PackScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
