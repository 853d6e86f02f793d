// The desk's surface, every fill its Draw makes (the body, the slanted
// rows, the dotted front edge, the bands) drawn as Draw draws them, on a
// 480 x 320 map at depth 2 with the image's own measures, beside a single
// FillBox of the whole map: what the perspective drawing costs against
// clearing the screen, as a ratio. The goal: under 4.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Applications/Desk/MainDesktop.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/PixelWorld.h"
#include "Common/SideBySide.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

struct DeskWorld : PixelWorld {};

void BM_DeskSurfaceBesideAFillOfTheScreen(benchmark::State& state) {
  DeskWorld w;
  const RAMReference map = w.NewMapOf(480, 320, 2);
  DeskSurface surface;
  surface.content = {0, 17 * 256, 480 * 256, 320 * 256};
  surface.slantCount = 12 * 256;
  surface.frontOffset = 64 * 256;
  surface.shadowThickness = 4 * 256;
  surface.shadowColour = 0xFFAAAAAA;
  surface.deskColour = 0xFF333333;
  const Box screen{0, 0, 480 * 256, 320 * 256};
  bench::SideBySide(
      state, 1, 4.0, [&] { FillBox(map, nilObject, &screen, kDeskWhite, kDeskFillMode); },
      [&] {
        for (const DeskFill& fill : MainDesktopFills(surface)) DrawDeskFill(map, nilObject, fill);
      });
}
BENCHMARK(BM_DeskSurfaceBesideAFillOfTheScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
