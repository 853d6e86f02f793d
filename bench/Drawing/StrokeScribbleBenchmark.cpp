// The direct ink rasteriser drawing a 2,000-move stroke of one-pixel ink on
// a 480 x 320 map at depth 2, measured beside filling the same segments one
// by one as FillLine does with a one-pixel pen, as the general drawing
// routine would. The segments' line paths are built before the timing, so
// the baseline is FillLine less its path building: the ratio is if
// anything too high. The goal: the rasteriser in under 0.3 of that time.
//
// Beside it, a shape's drawing from its cached outline against building
// the outline anew for every drawing: the 44-point heart of the shape
// types in a 40-pixel box, filled at depth 2. The goal: the cached drawing
// in under half the time.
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
#include "ViewSystem/Drawing/ShapeGeometry.h"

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

// The heart's 44 points, as the polygon type keeps them.
constexpr uint8_t kHeart[] = {
      120, 240, 103, 226, 77, 201, 56, 180, 39, 159, 26, 137, 14, 118, 6, 102,
      2, 90, 1, 80, 1, 63, 6, 43, 16, 28, 33, 16, 49, 9, 59, 7,
      70, 7, 86, 11, 96, 15, 105, 21, 115, 31, 120, 37, 125, 31, 139, 18,
      150, 13, 165, 9, 182, 7, 198, 12, 212, 19, 223, 27, 233, 40, 237, 51,
      239, 63, 239, 84, 236, 96, 230, 110, 220, 127, 209, 146, 199, 161, 184, 180,
      158, 206, 141, 222, 130, 232, 120, 240,
};

// The heart's outline for the box, built as the polygon type builds it.
void BuildHeart(RAMReference path, const Box& box) {
  const std::vector<Dot> points = shape_geometry::PolygonOutline(kHeart, box, 0);
  Path_SetEmptyPath(path);
  Path_OpenPath(path);
  for (size_t i = 0; i < points.size(); ++i) Path_AddLine(path, &points[i], &points[(i + 1) % points.size()]);
  Path_ClosePath(path);
}

void BM_CachedShapeBesideRebuiltOutline(benchmark::State& state) {
  StrokeWorld w;
  const RAMReference map = w.NewMapOf(480, 320, 2);
  const Box box{100 * 256, 100 * 256, 140 * 256, 140 * 256};
  const RAMReference cached = PathWorld::Empty(), rebuilt = PathWorld::Empty();
  BuildHeart(cached, box);
  bench::SideBySide(
      state, 1, 0.5,
      [&] {
        BuildHeart(rebuilt, box);
        FillPath(map, nilObject, rebuilt, kBlackColour, 32);
      },
      [&] { FillPath(map, nilObject, cached, kBlackColour, 32); });
}
BENCHMARK(BM_CachedShapeBesideRebuiltOutline);

}  // namespace

TAVEL_BENCHMARK_MAIN();
