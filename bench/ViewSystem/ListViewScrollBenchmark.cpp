// A list view of 1,000 names on the screen of the booted system image:
// scrolling it on by one row and redrawing what changed, measured beside a
// redraw of the whole view. The ratio is reported; there is no goal yet.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "BuildingBlocks/Text/Text.h"
#include "Environments/Windows/BootedImage.h"
#include "Common/SideBySide.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/GarbageCollector.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "ViewSystem/ListViews/GridView.h"
#include "ViewSystem/ListViews/ListView.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }

// The list and its view, where the collections the benchmark runs see them.
TAVEL_SYSTEM_GLOBAL constinit RAMReference gList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gView;

void BM_ListViewScrollByOneRowAgainstWholeRedraw(benchmark::State& state) {
  if (!bench::BootLinkedImageOnce().empty()) {
    state.SkipWithError(bench::BootLinkedImageOnce().c_str());
    return;
  }
  gList = ObjectList_NewList();
  for (uint32_t i = 1; i <= 1000; ++i) {
    const std::u16string name = u"Name " + std::u16string(1, char16_t(u'A' + i % 26)) + char16_t(u'0' + i % 10);
    const RAMReference text = Object_NewTransient(kTextClass, 0);
    ReplaceTextWithCharacters(text, name.data(), uint32_t(name.size()));
    ObjectMethod(gList.Value(), operation_AddTo, Arguments(text.Value()));
  }
  const NewViewableParameters parameters{iScreen.Value(), {Px(120), Px(100)}};
  gView = Object_NewTransient(kListViewClass, HostWord(&parameters));
  Viewable_SetContentSize(gView, {Px(200), Px(150)});
  WriteWordField(gView, _Viewable_viewFlags_fixedOffset_, Viewable_ViewFlags(gView) | view_flags::kVisible);
  ObjectMethod(gView.Value(), operation_SetColumnCount, Arguments(1u));
  ObjectMethod(gView.Value(), operation_SetColumnKey, Arguments(1u, kSearchNameOperation.Value()));
  ObjectMethod(gView.Value(), operation_SetList, Arguments(gList.Value()));
  if (ListView_RowCount(gView) != 1000) {
    state.SkipWithError("the list view does not show the 1,000 rows");
    return;
  }
  RedrawNow();
  uint32_t rounds = 0, row = 1;
  auto setUp = [&] {
    RecycleCurrentActorEphemerals();
    if (++rounds % 512 == 0) DeallocateGarbage();
    // Back to the top before the end of the rows.
    if (row >= 900) {
      GridView_SetFirstRow(gView, 1);
      row = 1;
      RedrawNow();
    }
  };
  bench::SideBySideWithSetUp(
      state, 1, 0, setUp,
      [&] {
        ObjectMethod(gView.Value(), operation_DirtyContent);
        RedrawNow();
      },
      [&] {
        GridView_SetFirstRow(gView, ++row);
        RedrawNow();
      });
  Viewable_Unlink(gView);
  gView = gList = nilObject;
}

BENCHMARK(BM_ListViewScrollByOneRowAgainstWholeRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
