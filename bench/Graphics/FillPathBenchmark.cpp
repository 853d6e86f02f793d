// FillPath of a 400 x 280-pixel oval in black on a 480 x 320 map at depth
// 2, measured beside a row loop that stores the same runs, computed
// beforehand from the same scan conversion, a word at a time through the
// memory API. The ratio says what the scan conversion, the run lists and
// the fill routine cost over storing the pixels alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/PathScanConversion.h"
#include "BuildingBlocks/Graphics/PathShapes.h"
#include "BuildingBlocks/Graphics/PixelWorld.h"
#include "Common/SideBySide.h"
#include "Platform/Board/SimulatedMemory.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

// One row's stores: whole words from `first` to `last`, masked at the ends.
struct RowStore {
  uint32_t rowOffset;
  uint32_t first, last;  // word indexes
  uint32_t firstMask, lastMask;
};

struct Rows {
  std::vector<RowStore> stores;
  uint32_t row = 0;
  uint32_t rowBytes = 0;

  static uint32_t Bits(uint32_t from, uint32_t to) {  // bits [from, to) of a word, 0 the highest
    uint64_t all = (uint64_t(1) << (32 - from)) - 1;
    return uint32_t(all & ~((uint64_t(1) << (32 - to)) - 1));
  }
  static void Band(Address inversions, uint32_t runs, uint32_t rowCount, void* context) {
    Rows& rows = *static_cast<Rows*>(context);
    for (uint32_t r = 0; r < rowCount; ++r, ++rows.row)
      for (uint32_t i = 0; i < runs; ++i) {
        uint32_t x0 = Board::Load16(inversions + 4 * i) * 2, x1 = Board::Load16(inversions + 4 * i + 2) * 2;
        uint32_t first = x0 / 32, last = (x1 - 1) / 32;
        rows.stores.push_back({rows.row * rows.rowBytes, first, last, Bits(x0 % 32, 32),
                               Bits(0, (x1 - 1) % 32 + 1)});
      }
  }
};

void StoreRuns(Address base, const std::vector<RowStore>& stores) {
  for (const RowStore& s : stores) {
    Address row = base + s.rowOffset;
    if (s.first == s.last) {
      uint32_t mask = s.firstMask & s.lastMask;
      Board::Store32(row + 4 * s.first, Board::Load32(row + 4 * s.first) | mask);
      continue;
    }
    Board::Store32(row + 4 * s.first, Board::Load32(row + 4 * s.first) | s.firstMask);
    for (uint32_t w = s.first + 1; w < s.last; ++w) Board::Store32(row + 4 * w, 0xFFFFFFFF);
    Board::Store32(row + 4 * s.last, Board::Load32(row + 4 * s.last) | s.lastMask);
  }
}

struct FillWorld : PixelWorld {};

void BM_FillPathOfAnOvalBesideStoringItsRuns(benchmark::State& state) {
  FillWorld w;
  RAMReference map = w.NewMapOf(480, 320, 2);
  RAMReference oval = PathWorld::Empty();
  Dot centre{240 * 256, 160 * 256};
  Path_SetOvalPath(oval, &centre, 200 * 256, 140 * 256);
  PixelMapRecord f = PixelWorld::Fields(map);
  Rows rows;
  rows.rowBytes = f.portRow;
  ScanConvert(oval, f.portOrigin, {256, 256}, {0, 0}, f.portBounds, Rows::Band, nullptr, nullptr, &rows);
  Address base = PixelWorld::PixelsOf(map);
  bench::SideBySide(
      state, 1, 0, [&] { StoreRuns(base, rows.stores); },
      [&] { FillPath(map, nilObject, oval, 0xFFFFFFFF, 0); });
  state.counters["runs"] = double(rows.stores.size());
}
BENCHMARK(BM_FillPathOfAnOvalBesideStoringItsRuns);

}  // namespace

TAVEL_BENCHMARK_MAIN();
