// A whole-screen refresh of the upside-down screen (every word of the 480 x
// 320 raster turned into the frame buffer) beside CopyPixels of the same
// box from an aligned buffer to the upright screen map (the goal: at most
// twice its time).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "BuildingBlocks/Graphics/Blitter.h"
#include "BuildingBlocks/Graphics/IndirectPixelMap.h"
#include "BuildingBlocks/Graphics/PixelWorld.h"
#include "BuildingBlocks/Graphics/UpsideDownPixelMap.h"
#include "Common/SideBySide.h"
#include "Platform/Board/SimulatedMemory.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

constexpr int32_t kWidth = 480, kHeight = 320, kRowBytes = 120;

struct UpsideDownBenchWorld : PixelWorld {
  UpsideDownBenchWorld() {
    screen = NewScreenMap();
    buffer = NewAlignedMap(screen);
    NewScaledPixelMapParameters parameters{screen};
    turned = Object_NewTransient(kUpsideDownPixelMapClass, HostWord(&parameters));
    for (RAMReference map : {buffer, turned}) {
      Address pixels = PixelsOf(map);
      for (int32_t i = 0; i < kRowBytes * kHeight; i += 4)
        Board::Store32(pixels + uint32_t(i), 0x1B1B1B1Bu * uint32_t(i));
    }
  }
  RAMReference screen, buffer, turned;
};

void BM_UpsideDownWholeScreenRefresh(benchmark::State& state) {
  UpsideDownBenchWorld w;
  Box box{0, 0, kWidth * 256, kHeight * 256};
  bench::SideBySide(
      state, 1, 2, [&] { PixelMap_CopyPixels(w.screen, RAMReference(), &box, w.buffer, &box, 0); },
      [&] { IndirectPixelMap_RefreshWindow(w.turned, true); });
  IndirectPixelMap_RefreshWindow(w.turned, true);  // both sides write the frame buffer
  const uint32_t first = Board::Load32(PixelWorld::PixelsOf(w.turned));
  const uint32_t shown = Board::Load32(DisplayServer::FrameBuffer() + uint32_t(kRowBytes * kHeight - 4));
  if (shown != ReversePixels(first, 1)) state.SkipWithError("the screen is not the raster turned");
}

BENCHMARK(BM_UpsideDownWholeScreenRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
