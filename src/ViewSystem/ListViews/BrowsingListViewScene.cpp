#include "ViewSystem/ListViews/BrowsingListViewScene.h"

#include <vector>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/ListViews/CheckboxListView.h"
#include "ViewSystem/ListViews/ListViewsCodeWords.h"
#include "ViewSystem/ListViews/ListViewsMessaging.h"

#define TAVEL_GENERATED_HEADER "BrowsingListViewScene.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "BrowsingListViewScene.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kBrowsingListViewSceneClass == BrowsingListViewScene_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iSelectItemsToDiscard;

namespace {

using namespace list_views;

RAMReference ListViewOf(RAMReference self) {
  return ReadReferenceField(self, _BrowsingListViewScene_listView_fixedOffset_);
}
RAMReference CheckedOf(RAMReference listView) { return RAMReference(Ask(listView, operation_CheckedItems)); }
void CloseWindows() {
  if (Exists(iScreen)) Send(iScreen, operation_CloseAllWindows);
}
void GoToSelection(RAMReference self) {
  CloseWindows();
  const RAMReference listView = ListViewOf(self);
  if (Exists(listView)) Send(listView, operation_GoTo);
}

}  // namespace

void BrowsingListViewScene_DestroyCheckedItems(RAMReference self) {
  const RAMReference listView = ListViewOf(self);
  if (!Exists(listView)) return;
  const RAMReference checked = CheckedOf(listView), shown(Ask(listView, operation_List));
  if (!Exists(checked)) return;
  // The ones that refuse keep their mark; the others leave the list.
  std::vector<RAMReference> survivors;
  for (uint32_t i = CountOf(checked); i >= 1; --i) {
    const RAMReference element = ElementAt(checked, i);
    if (Exists(element) && Answers(element, operation_CanDeleteDeep)) {
      if (Exists(shown)) Send(shown, operation_Remove, Arguments(element.Value()));
    } else {
      Send(checked, operation_RemoveAt, Arguments(i));
      survivors.push_back(element);
    }
  }
  // A victim owned by another victim goes with its owner.
  for (uint32_t i = 1; i <= CountOf(checked); ++i) {
    const RAMReference victim = ElementAt(checked, i);
    if (!Exists(victim)) continue;
    const RAMReference owned(uint32_t(Intrinsic(intrinsic_OwnedNonSharedObjects, victim.Value())));
    // The first of them is the victim itself.
    for (uint32_t k = 2; k <= CountOf(owned); ++k) {
      const uint32_t at = IndexOf(checked, ElementAt(owned, k));
      if (at == 0) continue;
      Send(checked, operation_RemoveAt, Arguments(at));
      if (at <= i) --i;
    }
    if (Exists(owned)) Object_Destroy(owned);
  }
  if (CountOf(checked) != 0) {
    CloseWindows();
    for (uint32_t i = 1; i <= CountOf(checked); ++i) {
      const RAMReference victim = ElementAt(checked, i);
      if (Exists(victim)) Send(victim, operation_Eliminate);
    }
    EmptyList(checked);
  }
  for (auto survivor = survivors.rbegin(); survivor != survivors.rend(); ++survivor)
    Send(checked, operation_AddTo, Arguments(survivor->Value()));
  Send(listView, operation_DirtyContent);
}

void BrowsingListViewScene_SafeDestroyCheckedItems(RAMReference self) {
  const RAMReference listView = ListViewOf(self);
  if (!Exists(listView)) return;
  if (CountOf(CheckedOf(listView)) == 0) {
    if (Exists(iSelectItemsToDiscard)) Send(iSelectItemsToDiscard, operation_Announce);
    return;
  }
  // Asking through the confirmation window comes with the windows; until
  // then nothing is destroyed unasked.
}

namespace {

using namespace graphics_routines;
using list_views_code_words::BrowsingListViewSceneCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_ListView.Value(), BrowsingListViewSceneCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ListViewOf(Ref(s)).Value(); }},
    {operation_CanDeleteSelection.Value(), BrowsingListViewSceneCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference listView = ListViewOf(Ref(s));
       return Exists(listView) && CountOf(CheckedOf(listView)) != 0;
     }},
    {operation_GoToSelection.Value(), BrowsingListViewSceneCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       GoToSelection(Ref(s));
       return 0;
     }},
    {operation_SafeGoToSelection.Value(), BrowsingListViewSceneCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       GoToSelection(Ref(s));
       return 0;
     }},
    {operation_DestroyCheckedItems.Value(), BrowsingListViewSceneCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       BrowsingListViewScene_DestroyCheckedItems(Ref(s));
       return 0;
     }},
    {operation_SafeDestroyCheckedItems.Value(), BrowsingListViewSceneCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       BrowsingListViewScene_SafeDestroyCheckedItems(Ref(s));
       return 0;
     }},
    {operation_CanGoToSelection.Value(), BrowsingListViewSceneCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference listView = ListViewOf(Ref(s));
       return Exists(listView) && Answers(listView, operation_CanGoTo);
     }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"BrowsingListViewScene_ListView", BrowsingListViewSceneCode(0)},
    {"BrowsingListViewScene_CanDeleteSelection", BrowsingListViewSceneCode(1)},
    {"BrowsingListViewScene_GoToSelection", BrowsingListViewSceneCode(2)},
    {"BrowsingListViewScene_SafeGoToSelection", BrowsingListViewSceneCode(3)},
    {"BrowsingListViewScene_DestroyCheckedItems", BrowsingListViewSceneCode(4)},
    {"BrowsingListViewScene_SafeDestroyCheckedItems", BrowsingListViewSceneCode(5)},
    {"BrowsingListViewScene_CanGoToSelection", BrowsingListViewSceneCode(6)},
};

const ImageIndexical kIndexicals[] = {
    {"iSelectItemsToDiscard", &iSelectItemsToDiscard},
};

}  // namespace

std::span<const SystemMethod> BrowsingListViewSceneOperations() { return kOperationMethods; }

void EnterBrowsingListViewSceneRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
