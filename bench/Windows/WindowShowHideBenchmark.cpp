// A titled window shown and hidden again, with the redraw after each,
// beside a redraw of the whole screen behind it: what opening and closing a
// window costs against repainting everything, as a ratio.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Common/SideBySide.h"
#include "ViewSystem/Windows/TitledWindow.h"
#include "ViewSystem/Windows/WindowWorld.h"

#define TAVEL_GENERATED_HEADER "TitledWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

using namespace window_tests;

// The generated offsets and sizes are in bytes, and the class world counts in words of four bytes.
constexpr uint32_t kTitledWindowWords = (_TitledWindow_fixedOffset_ + _TitledWindow_leafSize_) / 4;

// A screen with a background of views and one titled window over it, painted once before anything
// is measured.
struct ShowHideWorld : WindowWorld {
  ShowHideWorld() {
    EnterTitledWindowRoutines();
    const uint16_t view = uint16_t(kViewableClass.Value()), box = uint16_t(kBoxClass.Value()),
                   background = uint16_t(kBackgroundWithBorderClass.Value()),
                   hasBorder = uint16_t(kHasBorderClass.Value()), tool = uint16_t(kToolClass.Value()),
                   window = uint16_t(kWindowClass.Value());
    // The mixin's fields begin right behind the view's own words, given here in bytes; kViewWords
    // and this offset have to agree with the field layout of the class.
    world.classes.DefineClass(kTitledWindowClass,
                              {.precedence = {window, box, hasBorder, background, view, tool, 1},
                               .operations = Sorted(Listed(TitledWindowOperations())),
                               .mixinOffsets = {{kBackgroundWithBorderClass, kViewWords * 4}}});
    world.SetFixedWords(kTitledWindowClass, kTitledWindowWords);
    // A screen of 40 views behind the window, which a full redraw paints.
    for (int32_t i = 0; i < 40; ++i) {
      // Eight columns 60 apart and five rows 64 apart: view 39 gets h = 7 * 60 = 420 and v = 4 *
      // 64 = 256, so the grid ends at 470, 306.
      const int32_t h = (i % 8) * 60, v = (i / 8) * 64;
      const RAMReference back = PlaceView(screen, {h, v, h + 50, v + 50});
      WriteWordField(back, _Viewable_color_fixedOffset_, i % 2 == 0 ? 0xFFFFFFFF : 0xFF808080);
    }
    // This box overlaps four columns and three rows of the grid, 12 of the 40 views, which have to
    // be repainted when the window goes.
    titled = NewWindow("window", {140, 100, 340, 220}, kTitledWindowClass);
    WriteWordField(titled, _TitledWindow_titleHeight_fixedOffset_, uint32_t(16 * P));
    Window_SetFlag(titled, WindowFlag::kCanCoexist, true);
    // The set-up's own changes are painted here, so that the first measured round does not pay for
    // them.
    Intrinsic(intrinsic_DirtyAll);
    RedrawNow();
  }
  RAMReference titled;
};

void BM_ShowHideTitledWindowBesideFullRedraw(benchmark::State& state) {
  ShowHideWorld w;
  constexpr uint32_t kRounds = 10;
  bench::SideBySide(
      state, kRounds, 0.5,
      [&] {
        for (uint32_t i = 0; i < kRounds; ++i) {
          Intrinsic(intrinsic_DirtyAll);
          RedrawNow();
        }
      },
      [&] {
        // A round ends with the window hidden, so the next Show has work to do. The redraw between
        // the two calls is needed: without it, showing and hiding would be settled together and
        // the window might not be painted. Ten rounds make 20 redraws here against 10 of the whole
        // screen above.
        for (uint32_t i = 0; i < kRounds; ++i) {
          ObjectMethod(w.titled.Value(), operation_Show);
          RedrawNow();
          ObjectMethod(w.titled.Value(), operation_Hide);
          RedrawNow();
        }
      });
}
BENCHMARK(BM_ShowHideTitledWindowBesideFullRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
