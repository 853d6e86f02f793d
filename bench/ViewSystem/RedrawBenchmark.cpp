// The redraw engine on 200 filled views over a 2-bit screen:
// RedrawNow of one 10 x 10-pixel dirty box, measured beside DirtyAll and
// RedrawNow of the whole screen; and a view's BorderBox answered from its
// cache, measured beside dispatching CalcBorderBox, which a miss runs.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Boot/DeviceIndependent/SetUpScreens.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "Common/SideBySide.h"
#include "Underpinnings/Kernel/FillBoxToBox.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "ViewSystem/ViewFramework/ViewWorld.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

constexpr int32_t P = 256;
constexpr int32_t kWidth = 480, kHeight = 320;
constexpr ClassNumber kFilledViewClass{1503};
constexpr CodeWord kFillDraw = SystemCode(4131), kFillOpaque = SystemCode(4132);

ArgumentWord FillDraw(ArgumentWord s, const ArgumentWords&, uint32_t) {
  const RAMReference view{uint32_t(s)};
  Box content;
  Viewable_ContentBox(view, &content);
  FillBox(CurrentCanvas(), CurrentClip(), &content, ReadWordField(view, _Viewable_color_fixedOffset_), 0);
  return 0;
}
ArgumentWord FillOpaque(ArgumentWord s, const ArgumentWords& a, uint32_t) {
  Viewable_ContentBox(RAMReference(uint32_t(s)), reinterpret_cast<Box*>(uintptr_t(a.words[0])));
  return 0;
}

// 200 overlapping tiles of 30 x 40 pixels in 20 columns and 10 rows under
// the screen. The tree is one level deep: a deeper one hands out more
// working paths in one redraw than the path pool's deck holds, and in this
// class world a deck overflow damages the heap.
struct RedrawWorld : ViewWorld {
  RedrawWorld() {
    NativeCodeTable::RegisterSystemRoutine(kFillDraw, FillDraw);
    NativeCodeTable::RegisterSystemRoutine(kFillOpaque, FillOpaque);
    world.classes.DefineClass(kFilledViewClass, {.precedence = {kViewableClass.Value(), 1},
                                                 .operations = {NativeEntry(operation_CalcOpaqueBox.Value(), kFillOpaque),
                                                                NativeEntry(operation_Draw.Value(), kFillDraw)}});
    world.SetFixedWords(kFilledViewClass, kViewWords);
    Dot centre{kWidth / 2 * P, kHeight / 2 * P};
    ObjectMethod(screen.Value(), operation_SetRelativeOrigin, Arguments(HostWord(&centre)));
    screenCanvas = NewMapOf(kWidth, kHeight, 2);
    bufferCanvas = NewMapOf(kWidth, kHeight, 2);
    dragBufferCanvas = NewMapOf(kWidth, kHeight, 2);
    SetRedrawNowSemaphore(NewSemaphore(1));
    const uint32_t colours[] = {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF};
    for (int32_t i = 0; i < 200; ++i) {
      const int32_t left = (i % 20) * 24, top = (i / 20) * 32;
      tiles[i] = Filled(screen, {left, top, left + 30, top + 40}, colours[(i + i / 20) % 4]);
    }
    Settle();
  }
  ~RedrawWorld() { screenCanvas = bufferCanvas = dragBufferCanvas = nilObject; }

  static RAMReference Filled(RAMReference superview, Box pixels, uint32_t colour) {
    RAMReference view = NewView(kFilledViewClass, superview);
    WriteWordField(view, _Viewable_color_fixedOffset_, colour);
    Box box{pixels.left * P, pixels.top * P, pixels.right * P, pixels.bottom * P};
    ObjectMethod(view.Value(), operation_SetContentBox, Arguments(HostWord(&box)));
    return view;
  }
  // A redraw, and the working paths back to their pool as after an input.
  static void Settle() {
    RedrawNow();
    RecycleCurrentActorEphemerals();
  }

  RAMReference tiles[200];
};

void BM_RedrawOneSmallBoxBesideRedrawingAll(benchmark::State& state) {
  RedrawWorld w;
  const RAMReference view = w.tiles[107];
  Box content;
  Viewable_ContentBox(view, &content);
  const Box small{content.left, content.top, content.left + 10 * P, content.top + 10 * P};
  bench::SideBySide(
      state, 1, 0,
      [&] {
        DirtyAll();
        RedrawWorld::Settle();
      },
      [&] {
        ObjectMethod(view.Value(), operation_DirtyBox, Arguments(HostWord(&small)));
        RedrawWorld::Settle();
      });
}

void BM_CachedBorderBoxBesideCalcBorderBox(benchmark::State& state) {
  RedrawWorld w;
  const RAMReference view = w.tiles[42];
  Box box;
  constexpr uint32_t kCalls = 1000;
  bench::SideBySide(
      state, kCalls, 0,
      [&] {
        for (uint32_t i = 0; i < kCalls; ++i) ObjectMethod(view.Value(), operation_CalcBorderBox, Arguments(HostWord(&box)));
        benchmark::DoNotOptimize(box);
      },
      [&] {
        for (uint32_t i = 0; i < kCalls; ++i) ObjectMethod(view.Value(), operation_BorderBox, Arguments(HostWord(&box)));
        benchmark::DoNotOptimize(box);
      });
}

BENCHMARK(BM_RedrawOneSmallBoxBesideRedrawingAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CachedBorderBoxBesideCalcBorderBox)->Unit(benchmark::kMicrosecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
