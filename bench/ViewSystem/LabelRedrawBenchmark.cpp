// RedrawNow of the whole screen of the booted system image holding 48 views
// that show their names as labels below them, measured beside the same 48
// views without labels: the cost labels add to a redraw. Both groups sit in
// a screen-sized container of their own; each side shows its container and
// hides the other's before the redraw.
#include <benchmark/benchmark.h>

#include <string>

#include "BuildingBlocks/Text/Text.h"
#include "Common/SideBySide.h"
#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Environments/Windows/SystemObjectFile.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/GarbageCollector.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

namespace {

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }

// Once per program: the linked image placed and the simulator switched on.
// Empty, or why it could not be.
const std::string& SetUpOnce() {
  static const std::string error = [] {
    SetTickHeld(true);
    PrepareSimulatedDevice();
    Board::AddressSpace::Clear(Board::kROMImage);
    std::string why;
    if (!LoadSystemObjectFile(std::string(TAVEL_SYSTEM_DEFINITIONS_DIR) + "/" + kSystemObjectFileName, why))
      return "the linked image: " + why;
    PowerOnSimulatedDevice();
    return std::string();
  }();
  return error;
}

RAMReference NewView(RAMReference superview) {
  const NewViewableParameters parameters{superview.Value(), {0, 0}};
  return Object_NewTransient(kViewableClass, HostWord(&parameters));
}
void Place(RAMReference view, Box pixels) {
  const Box box{Px(pixels.left), Px(pixels.top), Px(pixels.right), Px(pixels.bottom)};
  ObjectMethod(view.Value(), operation_SetContentBox, Arguments(HostWord(&box)));
}

// A screen-sized container of 8 x 6 views of 40 x 20 pixels, each named
// and, when asked, showing its name below it.
RAMReference Group(bool labelled) {
  const RAMReference group = NewView(iScreen);
  Place(group, {0, 0, 480, 320});
  for (int32_t i = 0; i < 48; ++i) {
    const RAMReference view = NewView(group);
    const int32_t left = 10 + (i % 8) * 58, top = 8 + (i / 8) * 52;
    Place(view, {left, top, left + 40, top + 20});
    const std::u16string name = u"View " + std::u16string(1, char16_t(u'A' + i % 26));
    ObjectMethod(view.Value(), operation_SetName,
                 Arguments(NewTextFromCharacters(name.data(), uint32_t(name.size())).Value()));
    ObjectMethod(view.Value(), operation_SetLabelLoc, Arguments(8u));
    ObjectMethod(view.Value(), operation_SetShowLabel, Arguments(labelled ? 1u : 0u));
  }
  return group;
}

void Show(RAMReference shown, RAMReference hidden) {
  ObjectMethod(hidden.Value(), operation_SetVisible, Arguments(0u));
  ObjectMethod(shown.Value(), operation_SetVisible, Arguments(1u));
  DirtyAll();
  RedrawNow();
}

void BM_RedrawLabelledViewsBesideUnlabelled(benchmark::State& state) {
  if (!SetUpOnce().empty()) {
    state.SkipWithError(SetUpOnce().c_str());
    return;
  }
  const RAMReference plain = Group(false), labelled = Group(true);
  uint32_t rounds = 0;
  auto setUp = [&rounds] {
    RecycleCurrentActorEphemerals();
    if (++rounds % 512 == 0) DeallocateGarbage();
  };
  bench::SideBySideWithSetUp(
      state, 1, 0, setUp, [&] { Show(plain, labelled); }, [&] { Show(labelled, plain); });
}

BENCHMARK(BM_RedrawLabelledViewsBesideUnlabelled)->Unit(benchmark::kMicrosecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
