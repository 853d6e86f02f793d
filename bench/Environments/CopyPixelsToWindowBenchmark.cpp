// The whole simulated screen shown in a window: CopyPixelsToWindow of the
// 480 x 320 4-bit raster (read, blit to the window's pixels in grays)
// beside a plain copy of the same 76,800 bytes out of simulated memory, in
// one run, reporting their ratio.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Common/SideBySide.h"
#include "Environments/Windows/HostPixelsWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Host/HostWindow.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

constexpr uint32_t kScreenBytes = 480 * 320 / 2;

struct CopyBenchWorld : HostPixelsWorld {
  CopyBenchWorld() : window({"screen", 0, 0, 480, 320}) {
    SetScreenImageWindow(&window);
    map = NewHostPixels();
    pixels = PixelsOf(map);
    for (uint32_t i = 0; i < kScreenBytes; i += 4) Board::Store32(pixels + i, 0x1B2C3D4Eu * (i + 1));
  }
  ~CopyBenchWorld() { SetScreenImageWindow(nullptr); }
  Host::HeadlessWindow window;
  RAMReference map;
  Address pixels{};
};

void BM_FullScreenCopyPixelsToWindow(benchmark::State& state) {
  CopyBenchWorld w;
  std::vector<uint8_t> copy(kScreenBytes);
  const Box box{0, 0, 480 * 256, 320 * 256};
  bench::SideBySide(
      state, 1, 0, [&] { Board::ReadBytes(w.pixels, copy.data(), kScreenBytes); },
      [&] { HostPixels_CopyPixelsToWindow(w.map, &box, nullptr); });
  ClearDrawnPixelsRecord();
  HostPixels_CopyPixelsToWindow(w.map, &box, nullptr);
  if (DrawnPixelsRecord().size() != 1 || DrawnPixelsRecord().front().box != PixelBox{0, 0, 480, 320})
    state.SkipWithError("the whole raster was not shown");
  const uint32_t first = Board::Load8(w.pixels) >> 4;
  if ((w.window.Pixels()[480] & 0xFF) != kScreenGrayTable[first]) state.SkipWithError("the window shows other pixels");
}

BENCHMARK(BM_FullScreenCopyPixelsToWindow)->Unit(benchmark::kMicrosecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
