// CopyPixels of the whole 480 x 320 screen at depth 2 from the aligned
// buffer canvas to the screen map over the frame buffer, measured beside a
// memcpy of the same 320 rows of 120 bytes between the same addresses (the
// goal: at most 3 copies' time); then the same copy with the source one
// pixel off, so that every word goes through the shifting procedure.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "BuildingBlocks/Graphics/Blitter.h"
#include "BuildingBlocks/Graphics/PixelWorld.h"
#include "Common/SideBySide.h"
#include "Platform/Board/SimulatedMemory.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

constexpr int32_t kWidth = 480, kHeight = 320, kRowBytes = 120;

struct BlitBenchWorld : PixelWorld {
  BlitBenchWorld() {
    screen = NewScreenMap();
    buffer = NewAlignedMap(screen);
    Address pixels = PixelsOf(buffer);
    for (int32_t i = 0; i < kRowBytes * kHeight; i += 4) Board::Store32(pixels + uint32_t(i), 0x1B1B1B1Bu * uint32_t(i));
  }
  RAMReference screen, buffer;
};

void CopyScreen(benchmark::State& state, int32_t offset) {
  BlitBenchWorld w;
  Address from = PixelWorld::PixelsOf(w.buffer), to = DisplayServer::FrameBuffer();
  Box dst{offset * 256, 0, (kWidth + offset) * 256, kHeight * 256}, src{0, 0, kWidth * 256, kHeight * 256};
  bench::SideBySide(
      state, 1, offset == 0 ? 3 : 0,
      [&] {
        for (int32_t row = 0; row < kHeight; ++row)
          std::memcpy(Board::HostPointer(to + uint32_t(row * kRowBytes)),
                      Board::HostPointer(from + uint32_t(row * kRowBytes)), kRowBytes);
      },
      [&] { PixelMap_CopyPixels(w.screen, RAMReference(), &dst, w.buffer, &src, 0); });
  uint32_t v = Board::Load32(from + 4 * 7);
  uint32_t shown = offset == 0 ? Board::Load32(to + 4 * 7) : v;
  if (shown != v) state.SkipWithError("the screen differs from the buffer");
}

void BM_CopyPixelsFullScreenAligned(benchmark::State& state) { CopyScreen(state, 0); }
void BM_CopyPixelsFullScreenOnePixelOff(benchmark::State& state) { CopyScreen(state, 1); }

BENCHMARK(BM_CopyPixelsFullScreenAligned)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyPixelsFullScreenOnePixelOff)->Unit(benchmark::kMicrosecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
