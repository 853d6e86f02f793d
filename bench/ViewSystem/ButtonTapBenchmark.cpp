// A tap on a bordered button through Touch (the press that lights it and
// redraws, the release inside, Action, the redraw unlit) beside sending
// the button Action directly: the cost of tracking a tap, as a ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Common/SideBySide.h"
#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "ViewSystem/Controls/ControlsWorld.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

// Coordinates count 256 units to a pixel, so the tap point's 20 * P is 5120.
constexpr int32_t P = 256;
constexpr ClassNumber kCountingButtonClass{1918}, kTapClass{1919};
constexpr CodeWord kActionCode = SystemCode(17595), kDoneCode = SystemCode(17596), kPointCode = SystemCode(17597);
// Both sides add to this through the button's Action. It runs on across rounds and is never reset.
uint64_t gActions = 0;

struct ButtonTapWorld : ControlsWorld {
  ButtonTapWorld() {
    using R = NativeCodeTable;
    R::RegisterSystemRoutine(kActionCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      ++gActions;
      return 0;
    });
    // The pen comes up at once, in the middle of the button.
    R::RegisterSystemRoutine(kDoneCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 1; });
    // The caller passes the address of a Dot in argument word 0, and the answer is written there
    // as {5120, 3840}. The same routine answers for the start and the latest point, so the pen
    // never appears to move during a tap.
    R::RegisterSystemRoutine(kPointCode, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      *reinterpret_cast<Dot*>(uintptr_t(a.words[0])) = {20 * P, 15 * P};
      return 0;
    });
    std::vector<MethodEntry> input = {NativeEntry(kDoneOperation.Value(), kDoneCode),
                                      NativeEntry(kLatestPointOperation.Value(), kPointCode),
                                      NativeEntry(kStartPointOperation.Value(), kPointCode)};
    // The entries are written without regard to their operation numbers, so they are put in
    // ascending order before the class is defined from them.
    std::sort(input.begin(), input.end(), [](const MethodEntry& x, const MethodEntry& y) { return x.Number() < y.Number(); });
    world.classes.DefineClass(kTapClass, {.precedence = {1}, .operations = input});
    world.SetFixedWords(kTapClass, 0);
    const uint16_t view = uint16_t(kViewableClass.Value()), stamp = uint16_t(kStampClass.Value()),
                   background = uint16_t(kBackgroundWithBorderClass.Value()),
                   hasBorder = uint16_t(kHasBorderClass.Value()), timed = uint16_t(kHasTimedActionClass.Value()),
                   buttonClass = uint16_t(kButtonClass.Value());
    // Overriding Action with the counter keeps the work of a real action out of both sides. The
    // mixin offset is in bytes, hence kStampWords * 4: the border's fields start right after the
    // stamp's words.
    world.classes.DefineClass(kCountingButtonClass,
                              {.precedence = {buttonClass, hasBorder, background, timed, stamp, view, 1},
                               .operations = {NativeEntry(operation_Action.Value(), kActionCode)},
                               .mixinOffsets = {{kBackgroundWithBorderClass, kStampWords * 4}}});
    world.SetFixedWords(kCountingButtonClass, kButtonWords);
    const RAMReference up = BorderImageOfRows({"333", "3.3", "333"}, {1, 1, 2, 2});
    const RAMReference down = BorderImageOfRows({"22222", "22222", "22.22", "22222", "22222"}, {2, 2, 3, 3});
    // The button is given only the 3 x 3 border below; the 5 x 5 one is reached through this link.
    ObjectMethod(up.Value(), kSetNextImageOperation, Arguments(down.Value()));
    button = NewStamp(nilObject, screen, OnScreen(20, 15), kCountingButtonClass);
    SetSize(button, {20 * P, 10 * P});
    ObjectMethod(button.Value(), operation_SetBorder, Arguments(up.Value()));
    // One tap object serves every round, since its class has no fields and its routines answer
    // with constants.
    tap = Object_NewNear(kTapClass, transientCluster, 0);
    RedrawAll();
  }
  RAMReference button, tap;
};

void BM_ButtonTapBesideAction(benchmark::State& state) {
  ButtonTapWorld w;
  constexpr uint32_t kTaps = 20;
  bench::SideBySide(
      state, kTaps, 0,
      [&] {
        for (uint32_t i = 0; i < kTaps; ++i) ObjectMethod(w.button.Value(), operation_Action);
      },
      [&] {
        for (uint32_t i = 0; i < kTaps; ++i) {
          ObjectMethod(w.button.Value(), operation_Touch, Arguments(w.tap.Value()));
          // Redrawing inside the loop makes each tap pay for its own unlit drawing; after the
          // loop, the changes of 20 taps could share one redraw. The Action side needs none, as
          // the counter changes nothing on the screen.
          Intrinsic(intrinsic_RedrawNow);
        }
      });
  benchmark::DoNotOptimize(gActions);
}

BENCHMARK(BM_ButtonTapBesideAction)->Unit(benchmark::kMicrosecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
