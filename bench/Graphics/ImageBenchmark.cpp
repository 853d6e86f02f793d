// Redrawing a cached 32 x 32 icon on the 2-bit screen, measured beside one
// CopyPixels of its box from a 1-bit map (the goal: below 2 copies' time).
// The icon has a hole and an open notch, so its shape matters, and it is
// drawn over its own earlier picture, so the drawing goes through its mask:
// both rasters come from the image cache.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "BuildingBlocks/Graphics/Blitter.h"
#include "BuildingBlocks/Graphics/ImageWorld.h"
#include "Common/SideBySide.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

constexpr int kIcon = 32;

struct ImageBenchWorld : ImageWorld {
  ImageBenchWorld() {
    Rows rows;
    for (int y = 0; y < kIcon; ++y) {
      std::string row;
      for (int x = 0; x < kIcon; ++x) {
        const bool ring = x >= 2 && x < 30 && y >= 2 && y < 30 && !(x >= 8 && x < 24 && y >= 8 && y < 24);
        const bool notch = x >= 12 && x < 20 && y < 8;
        row += ring && !notch ? '#' : '.';
      }
      rows.push_back(row);
    }
    FullyUp();
    icon = ImageOfRows(rows);
    source = MapOfRows(rows, 1);
    SetCurrentCanvas(screenCanvas);
  }
  RAMReference icon, source;
};

void BM_CachedIconRedrawBesideCopyPixels(benchmark::State& state) {
  ImageBenchWorld w;
  const Dot at{100 * 256, 100 * 256};
  const Box box{at.h, at.v, at.h + kIcon * 256, at.v + kIcon * 256}, src{0, 0, kIcon * 256, kIcon * 256};
  Image_DrawImage(w.icon, &at);  // fills the cache
  const RAMReference mask = PixelsFromCache(w.icon, kImageMaskSubkey, {256, 256});
  if (mask.IsNil()) {
    state.SkipWithError("the mask is not cached");
    return;
  }
  ImageWorld::Ask(iImageCache, kReleaseCacheEntryOperation, w.icon.Value(), kImageMaskSubkey, mask.Value());
  bench::SideBySide(
      state, 1, 2, [&] { PixelMap_CopyPixels(screenCanvas, RAMReference(), &box, w.source, &src, 0); },
      [&] { Image_DrawImage(w.icon, &at); });
}

BENCHMARK(BM_CachedIconRedrawBesideCopyPixels)->Unit(benchmark::kMicrosecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
