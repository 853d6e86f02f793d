// The booted system's control bar, seven gadgets in its slots, drawn whole
// with its dividers and gadgets into the screen's canvas, beside one fill
// of the same box: the cost of the bar's drawing over the cheapest drawing
// of its area.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "Common/SideBySide.h"
#include "Environments/Windows/BootedImage.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/GarbageCollector.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ControlBar/ControlBar.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/GadgetWindow.h"

#include "SystemNumbers.h"

namespace {

void BM_ControlBarRedrawAgainstOneFill(benchmark::State& state) {
  if (!bench::BootLinkedImageOnce().empty()) {
    state.SkipWithError(bench::BootLinkedImageOnce().c_str());
    return;
  }
  const RAMReference bar = Object_DirectID(iControlBar);
  uint32_t gadgets = 0;
  for (uint32_t slot = 1; slot <= 7; ++slot) gadgets += ControlBar_SlotContents(bar, slot).IsNil() ? 0 : 1;
  if (gadgets != 7) {
    state.SkipWithError("the booted bar does not hold its seven gadgets");
    return;
  }
  Box bounds{};
  Viewable_BoundsBox(bar, &bounds);
  const RAMReference savedCanvas = CurrentCanvas(), savedClip = SetCurrentClip(nilObject);
  SetCurrentCanvas(screenCanvas);
  uint32_t rounds = 0;
  auto setUp = [&rounds] {
    RecycleCurrentActorEphemerals();
    if (++rounds % 512 == 0) DeallocateGarbage();
  };
  bench::SideBySideWithSetUp(
      state, 1, 20, setUp, [&] { FillBox(screenCanvas, nilObject, &bounds, 0xFF333333u, 0); },
      [&] { ObjectMethod(bar.Value(), operation_DrawWithContents); });
  SetCurrentCanvas(savedCanvas);
  SetCurrentClip(savedClip);
}

BENCHMARK(BM_ControlBarRedrawAgainstOneFill)->Unit(benchmark::kMicrosecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
