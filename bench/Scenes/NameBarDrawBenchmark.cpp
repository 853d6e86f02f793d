// On the booted system image: the name bar over a scene with a way back
// drawn with its layout kept, beside a draw after InvalidateNameBar (laid
// out again first).
#include <benchmark/benchmark.h>

#include <string>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Text/Text.h"
#include "Environments/Windows/BootedImage.h"
#include "Common/SideBySide.h"
#include "Environments/Windows/MapPixels.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/GarbageCollector.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/Scenes/NameBar.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

namespace {

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }
constexpr ClassNumber kSceneClass{277};

RAMReference Text(const std::u16string& s) { return NewTextFromCharacters(s.data(), uint32_t(s.size())); }
// Makes a transient scene and names it. The parameters are passed by host address, so they have to
// outlive the creation call, as this local does.
RAMReference NewScene(const std::u16string& name) {
  const NewViewableParameters parameters{0, {0, 0}};
  const RAMReference scene = Object_NewTransient(kSceneClass, HostWord(&parameters));
  ObjectMethod(scene.Value(), operation_SetName, Arguments(Text(name).Value()));
  return scene;
}
// Redraws at once, so that a change of scene is complete on the screen before the next step.
void Go(RAMReference scene) {
  ObjectMethod(scene.Value(), operation_GoTo);
  RedrawNow();
}

void BM_NameBarDrawWithItsLayoutBesideAfterInvalidating(benchmark::State& state) {
  if (!bench::BootLinkedImageOnce().empty()) {
    state.SkipWithError(bench::BootLinkedImageOnce().c_str());
    return;
  }
  // Porch is visited first so that Workshop, the scene left showing, has somewhere to go back to
  // and the bar has that to draw.
  const RAMReference back = NewScene(u"Porch"), scene = NewScene(u"Workshop");
  Go(back);
  Go(scene);
  // The canvas and clip are swapped only after both scene changes, which draw to the screen. From
  // here the bar draws into a 480 by 16 map with no clip, and both are put back at the end.
  const RAMReference savedCanvas = CurrentCanvas(), savedClip = SetCurrentClip(nilObject);
  SetCurrentCanvas(map_pixels::NewMap(480, 16));
  uint32_t rounds = 0;
  auto setUp = [&] {
    RecycleCurrentActorEphemerals();
    // Runs before each timed side, outside its time. The counter is raised first, so garbage is
    // collected at set-up 512, 1024 and so on, not at the first.
    if (++rounds % 512 == 0) DeallocateGarbage();
  };
  // One draw per side, with 0.5 as the goal: a draw with its layout kept should take at most half
  // as long as one that lays out again.
  bench::SideBySideWithSetUp(
      state, 1, 0.5, setUp,
      [] {
        // Invalidating is timed together with the draw. That draw leaves a fresh layout behind,
        // which is what the other side then finds kept.
        ObjectMethod(iNameBar.Value(), operation_InvalidateNameBar);
        ObjectMethod(iNameBar.Value(), operation_Draw);
      },
      [] { ObjectMethod(iNameBar.Value(), operation_Draw); });
  SetCurrentCanvas(savedCanvas);
  SetCurrentClip(savedClip);
}

BENCHMARK(BM_NameBarDrawWithItsLayoutBesideAfterInvalidating)->Unit(benchmark::kMicrosecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
