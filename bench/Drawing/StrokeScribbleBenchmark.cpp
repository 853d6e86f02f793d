// The direct ink rasteriser drawing a 2,000-move stroke of one-pixel ink on
// a 480 x 320 map at depth 2, measured beside filling the same segments one
// by one as FillLine does with a one-pixel pen, as the general drawing
// routine would. The segments' line paths are built before the timing, so
// the baseline is FillLine less its path building: the ratio is if
// anything too high. The goal: the rasteriser in under 0.3 of that time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PathShapes.h"
#include "BuildingBlocks/Graphics/PixelWorld.h"
#include "Common/SideBySide.h"
#include "Platform/Board/SimulatedMemory.h"
#include "ViewSystem/Drawing/ScribbleRaster.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

constexpr int kMoves = 2000;

struct StrokeWorld : PixelWorld {};

void BM_StrokeScribbleBesideFillLine(benchmark::State& state) {
  StrokeWorld w;
  const RAMReference map = w.NewMapOf(480, 320, 2);
  const PixelMapRecord f = PixelWorld::Fields(map);
  // A wandering stroke of short moves that stays on the map.
  std::mt19937 random(7);
  std::vector<uint8_t> bytes;
  std::vector<Dot> points{{240 * 256, 160 * 256}};
  int32_t x = 240, y = 160;
  for (int i = 0; i < kMoves; ++i) {
    int32_t dh = int32_t(random() % 15) - 7, dv = int32_t(random() % 15) - 7;
    if (x + dh < 10 || x + dh > 470) dh = -dh;
    if (y + dv < 10 || y + dv > 310) dv = -dv;
    if (dh == 0 && dv == 0) dh = 1;
    bytes.push_back(uint8_t(dh * 16 + (dv & 15)));
    x += dh;
    y += dv;
    points.push_back({x * 256, y * 256});
  }
  bytes.push_back(0x00);
  const Board::Address stroke = w.world.classes.World().ReserveBelowHeap(uint32_t(bytes.size()));
  Board::WriteBytes(stroke, bytes.data(), uint32_t(bytes.size()));
  std::vector<RAMReference> lines;
  for (size_t i = 1; i < points.size(); ++i) {
    lines.push_back(PathWorld::Empty());
    Path_SetLinePath(lines.back(), &points[i - 1], &points[i], 1, 256);
  }
  const scribble_raster::InkRaster raster{PixelWorld::PixelsOf(map), f.portBounds, f.portRow, f.portPower};
  bench::SideBySide(
      state, 1, 0.3,
      [&] {
        for (RAMReference line : lines) FillPath(map, nilObject, line, kBlackColour, 0);
      },
      [&] {
        benchmark::DoNotOptimize(scribble_raster::StrokeScribble(raster, nullptr, 0xFFFFFFFF, 1, {240, 160}, stroke,
                                                                 stroke + uint32_t(bytes.size())));
      });
  state.counters["moves"] = kMoves;
}
BENCHMARK(BM_StrokeScribbleBesideFillLine);

}  // namespace

TAVEL_BENCHMARK_MAIN();
