// A 40-character line drawn by a bitmap font on the 2-bit screen map: the
// direct path into the raster beside the mask path (a cleared mask, the
// glyphs into it and a FillMask through it), the goal being that the
// direct path takes at most half the mask path's time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BuildingBlocks/Fonts/FontWorld.h"
#include "Common/SideBySide.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

// A font of 95 glyphs, 6 pixels wide and 9 high, each a different pattern.
struct FontBenchWorld : FontWorld {
  FontBenchWorld() {
    const uint32_t glyphs = 96, tables = glyphs * 4, record = 4 + 9;
    std::vector<uint8_t> data(tables + (glyphs - 1) * record, 0);
    for (uint32_t code = 1; code < glyphs; ++code) {
      const uint32_t at = tables + (code - 1) * record;
      data[code * 2] = uint8_t(at >> 8);
      data[code * 2 + 1] = uint8_t(at);
      data[glyphs * 2 + code * 2 + 1] = 6;
      const uint8_t header[] = {0xF7, 0x00, 9, 5};
      for (uint32_t i = 0; i < 4; ++i) data[at + i] = header[i];
      for (uint32_t r = 0; r < 9; ++r) data[at + 4 + r] = uint8_t(((code * 37 + r * 11) & 0x1F) << 3);
    }
    font = NewBitmapFont({0, 0, 0x20, 1, 0x7F, 0, 0xFFFF, 0}, data, {nilObject, 96, 256, 6, 0, 9, 3, 5});
    style = NewStyle(font);
    screen = NewScreenMap();
  }
  RAMReference font, style, screen;
};

void BM_FontDrawDirectAgainstMask(benchmark::State& state) {
  FontBenchWorld w;
  const std::u16string line = u"The quick brown fox jumps over a lazy do";  // 40 characters
  SetCurrentCanvas(w.screen);
  auto draw = [&](FontDrawPath path) {
    SetFontDrawPath(path);
    Dot origin = PixelWorld::At(10, 100);
    BitmapFont_FontDraw(w.font, reinterpret_cast<const uint16_t*>(line.data()), uint32_t(line.size()), &origin,
                        w.style, 0);
  };
  bench::SideBySide(
      state, 1, 0.5, [&] { draw(FontDrawPath::kMask); }, [&] { draw(FontDrawPath::kDirect); });
  draw(FontDrawPath::kDirect);
  if (!LastFontDrawWasDirect()) state.SkipWithError("the direct path was not taken");
  SetFontDrawPath(FontDrawPath::kChosen);
  SetCurrentCanvas(nilObject);
}

BENCHMARK(BM_FontDrawDirectAgainstMask)->Unit(benchmark::kMicrosecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
