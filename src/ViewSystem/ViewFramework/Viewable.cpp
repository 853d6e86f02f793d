#include "ViewSystem/ViewFramework/Viewable.h"

#include <iterator>

#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryReporting.h"

#define TAVEL_GENERATED_HEADER "Viewable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "HasTarget.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The numbers the memory reports send by are the compiled class's.
static_assert(system_services::kOnScreenOperation == operation_OnScreen &&
              memory_reports::kShowOperation == operation_Show && kHideOperation == operation_Hide &&
              memory_reports::kSwitchContainerOperation == operation_SwitchContainer &&
              memory_reports::kBorderBoxOperation == operation_BorderBox &&
              memory_reports::kDirtyBoundsOperation == operation_DirtyBounds &&
              system_services::kSetPurgingTargetOperation == operation_SetPurgingTarget &&
              memory_reports::kBuildRecommendedPurgingListOperation == operation_BuildRecommendedPurgingList &&
              memory_reports::kSetTargetOperation == operation_SetTarget);

namespace {

TAVEL_SYSTEM_GLOBAL constinit ViewRecord gViews[kViewRecordSize] = {};
TAVEL_SYSTEM_GLOBAL constinit uint32_t gViewsRecorded = 0;

// A view is recorded under the object itself, whether it was reached
// through an indexical or not.
ViewRecord* Find(RAMReference view) {
  view = Object_DirectID(view);
  for (ViewRecord& record : gViews)
    if (!record.view.IsNil() && record.view == view) return &record;
  return nullptr;
}

ViewRecord& Record(RAMReference view) {
  if (ViewRecord* found = Find(view)) return *found;
  ViewRecord& record = gViews[gViewsRecorded++ % kViewRecordSize];
  record = ViewRecord{};
  record.view = Object_DirectID(view);
  return record;
}

}  // namespace

bool Viewable_OnScreen(RAMReference view) {
  if (view.IsNil()) return false;
  const ViewRecord* record = Find(view);
  return (record != nullptr && record->shown) || Object_DirectID(view) == Object_DirectID(CurrentScene());
}

void Viewable_Show(RAMReference view) { Record(view).shown = true; }

void Viewable_Hide(RAMReference view) {
  ViewRecord& record = Record(view);
  record.shown = false;
  record.container = nilObject;
}

void Viewable_SwitchContainer(RAMReference view, RAMReference container) {
  const bool intoTheScreen =
      !container.IsNil() && (Object_DirectID(container) == Object_DirectID(iScreen) || Viewable_OnScreen(container));
  ViewRecord& record = Record(view);
  record.container = container;
  record.shown = intoTheScreen;
}

void Viewable_BorderBox(RAMReference, Box* box) { *box = Box{}; }

void Viewable_DirtyBox(RAMReference view, const Box*) { ++Record(view).timesDirtied; }

void Viewable_DirtyBounds(RAMReference view) { ++Record(view).timesDirtied; }

void Viewable_SetPurgingTarget(RAMReference view, RAMReference container) { Record(view).purgingTarget = container; }

void Viewable_BuildRecommendedPurgingList(RAMReference view) { ++Record(view).purgingListsBuilt; }

void Viewable_SetName(RAMReference view, RAMReference name) { Record(view).name = name; }

void SimpleActionButton_SetTarget(RAMReference button, RAMReference target) { Record(button).target = target; }

ViewRecord RecordedView(RAMReference view) {
  const ViewRecord* record = Find(view);
  return record != nullptr ? *record : ViewRecord{};
}

void ResetViewRecord() {
  for (ViewRecord& record : gViews) record = ViewRecord{};
  gViewsRecorded = 0;
}

namespace {

using namespace native_routine_table;

constexpr CodeWord ViewableCode(uint32_t slot) { return SystemCode(9340 + slot); }
constexpr CodeWord kSetTargetCode = SystemCode(9194);

Box* BoxAt(ArgumentWord word) { return reinterpret_cast<Box*>(word); }

const Routine kRoutines[] = {
    {ViewableCode(0), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Viewable_OnScreen(Ref(s)) ? 1 : 0; }},
    {ViewableCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Viewable_Show(Ref(s));
       return 0;
     }},
    {ViewableCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Viewable_Hide(Ref(s));
       return 0;
     }},
    {ViewableCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_SwitchContainer(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {ViewableCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_BorderBox(Ref(s), BoxAt(a.words[0]));
       return 0;
     }},
    {ViewableCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_DirtyBox(Ref(s), BoxAt(a.words[0]));
       return 0;
     }},
    {ViewableCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Viewable_DirtyBounds(Ref(s));
       return 0;
     }},
    {ViewableCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_SetPurgingTarget(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {ViewableCode(8),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Viewable_BuildRecommendedPurgingList(Ref(s));
       return 0;
     }},
    {ViewableCode(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_SetName(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {kSetTargetCode,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SimpleActionButton_SetTarget(Ref(s), Ref(a.words[0]));
       return 0;
     }},
};

// The system image binds each native method by its "Class_Operation" name.
const RoutineName kRoutineNames[] = {
    {"Viewable_OnScreen", ViewableCode(0)},
    {"Viewable_Show", ViewableCode(1)},
    {"Viewable_Hide", ViewableCode(2)},
    {"Viewable_SwitchContainer", ViewableCode(3)},
    {"Viewable_BorderBox", ViewableCode(4)},
    {"Viewable_DirtyBox", ViewableCode(5)},
    {"Viewable_DirtyBounds", ViewableCode(6)},
    {"Viewable_SetPurgingTarget", ViewableCode(7)},
    {"Viewable_BuildRecommendedPurgingList", ViewableCode(8)},
    {"Viewable_SetName", ViewableCode(9)},
    {"SimpleActionButton_SetTarget", kSetTargetCode},
};

// The memory reports' objects of the system image (MemoryReportObjects.odef).
const ImageIndexical kIndexicals[] = {
    {"iLowMemoryWindow", &iLowMemoryWindow},
    {"iOutOfMemoryWindow", &iOutOfMemoryWindow},
    {"iPurgingScene", &iPurgingScene},
    {"iMemoryAnnouncements", &iMemoryAnnouncements},
    {"iRebootPackedUpWarning", &iRebootPackedUpWarning},
    {"iLowMemoryUserPurgePrompt", &iLowMemoryUserPurgePrompt},
    {"iStillLowMemoryUserPurgePrompt", &iStillLowMemoryUserPurgePrompt},
    {"iOutOfMemoryUserPurgePrompt", &iOutOfMemoryUserPurgePrompt},
    {"iSuggestionsForDiscardingButton", &iSuggestionsForDiscardingButton},
    {"iComOutOfMemoryTextField", &iComOutOfMemoryTextField},
    {"iCommunicatorAlmostOutOfRoom", &iCommunicatorAlmostOutOfRoom},
    {"iCardAlmostOutOfRoom", &iCardAlmostOutOfRoom},
};

}  // namespace

void EnterViewableRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
  // The table is the loader's and has room for these: a refusal is a fault
  // of this file, which the objects' boot test shows.
  RegisterImageIndexicals(kIndexicals);
}
