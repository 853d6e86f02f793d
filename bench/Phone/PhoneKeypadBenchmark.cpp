// One tap on the phone panel's keypad (the key drawn pressed, its digit
// typed into the phone field, the key drawn released, each redrawing only
// the key's box) beside a redraw of the whole panel, on the booted system
// image with its keypad images. The ratio (tap over redraw) is reported;
// a tap should cost a fraction of redrawing the panel.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Applications/Phone/PhoneField.h"
#include "Applications/Phone/PhonePanel.h"
#include "Applications/Phone/PhonePanelKeypad.h"
#include "Common/BenchmarkMain.h"
#include "Common/SideBySide.h"
#include "Environments/Windows/BootedImage.h"
#include "Input/InputQueue.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

namespace {

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }
constexpr uint32_t kTaps = 20;

// What the collections the benchmark runs must see.
TAVEL_SYSTEM_GLOBAL constinit RAMReference gPanel;

void BM_KeyTapBesideAWholePanelRedraw(benchmark::State& state) {
  if (!bench::BootLinkedImageOnce().empty()) {
    state.SkipWithError(bench::BootLinkedImageOnce().c_str());
    return;
  }
  using namespace phone_panel;
  const NewViewableParameters parameters{iScreen.Value(), {Px(10), Px(10)}};
  const RAMReference panel = gPanel = Object_NewTransient(kPhonePanelClass, HostWord(&parameters));
  Viewable_SetContentSize(panel, {Px(120), Px(150)});
  const std::pair<uint32_t, int32_t> geometry[] = {{kButtonWidth, Px(32)}, {kButtonHeight, Px(24)}, {kColumnWidth, Px(36)},
                                                   {kRowHeight, Px(30)},   {kDialLeftMargin, Px(4)}, {kDialTopMargin, Px(10)}};
  for (const auto& [offset, value] : geometry) WriteWordField(panel, offset, uint32_t(value));
  WriteReferenceField(panel, kButtonImage, iPhoneKeyButtonImage);
  const RAMReference field = Object_NewTransient(kPhoneFieldClass, HostWord(&parameters));
  WriteReferenceField(panel, kField, field);
  ObjectMethod(panel.Value(), operation_SetVisible, Arguments(1u));
  Box content{};
  ObjectMethod(panel.Value(), operation_ContentBox, Arguments(HostWord(&content)));
  const Box five = PhonePanel_MakeButtonBox(panel, 1, 1, content);
  const TouchInputParameters touch{0, {(five.left + five.right) / 2, (five.top + five.bottom) / 2}, 0, 1};

  auto setUp = [&] {
    RecycleCurrentActorEphemerals();
    ObjectMethod(field.Value(), operation_DeleteText);
  };
  auto redraw = [&] {
    for (uint32_t i = 0; i < kTaps; ++i) {
      ObjectMethod(panel.Value(), operation_DirtyContent);
      IntrinsicIfEntered(system_services::kRedrawNowIntrinsic);
    }
  };
  auto tap = [&] {
    for (uint32_t i = 0; i < kTaps; ++i) {
      const RAMReference input = Object_NewTransient(kTouchInputClass, HostWord(&touch));
      ObjectMethod(panel.Value(), operation_Touch, Arguments(input.Value()));
    }
  };
  bench::SideBySideWithSetUp(state, kTaps, 0, setUp, redraw, tap);
  Viewable_Unlink(panel);
  gPanel = nilObject;
}

BENCHMARK(BM_KeyTapBesideAWholePanelRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
