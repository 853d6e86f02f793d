// The whole simulated screen shown in a window, beside a plain copy of the
// same 76,800 bytes out of simulated memory, in one run, reporting their
// ratio: UpdateScreenRect of the 480 x 320 4-bit raster (the rows copied
// into the screen bitmap, then drawn in grays), and CopyPixelsToWindow,
// which reaches it through the screen's pixel map.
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
    SetUpDisplay();
    map = NewHostPixels();
    pixels = PixelsOf(map);
    for (uint32_t i = 0; i < kScreenBytes; i += 4) Board::Store32(pixels + i, 0x1B2C3D4Eu * (i + 1));
  }
  ~CopyBenchWorld() {
    SetScreenImageWindow(nullptr);
    TearDownDisplay();
  }
  // Whether the window shows the raster's first pixel of row `row` in
  // window row `row` + `down`.
  bool Shows(uint32_t row, uint32_t down) {
    const uint32_t first = Board::Load8(pixels + row * 240) >> 4;
    return (window.Pixels()[(row + down) * 480] & 0xFF) == kScreenGrayTable[first];
  }
  Host::HeadlessWindow window;
  RAMReference map;
  Address pixels{};
};

void BM_FullScreenUpdateScreenRect(benchmark::State& state) {
  CopyBenchWorld w;
  std::vector<uint8_t> copy(kScreenBytes);
  bench::SideBySide(
      state, 1, 0, [&] { Board::ReadBytes(w.pixels, copy.data(), kScreenBytes); },
      [&] { UpdateScreenRect(w.pixels, {0, 0, 480, 320}, 0); });
  if (!w.Shows(0, 0) || !w.Shows(319, 0)) state.SkipWithError("the window shows other pixels");
}

void BM_FullScreenCopyPixelsToWindow(benchmark::State& state) {
  CopyBenchWorld w;
  std::vector<uint8_t> copy(kScreenBytes);
  const Box box{0, 0, 480 * 256, 320 * 256};
  bench::SideBySide(
      state, 1, 0, [&] { Board::ReadBytes(w.pixels, copy.data(), kScreenBytes); },
      [&] { HostPixels_CopyPixelsToWindow(w.map, &box, nullptr); });
  if (!w.Shows(0, 1) || !w.Shows(318, 1)) state.SkipWithError("the window shows other pixels");
}

BENCHMARK(BM_FullScreenUpdateScreenRect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullScreenCopyPixelsToWindow)->Unit(benchmark::kMicrosecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
