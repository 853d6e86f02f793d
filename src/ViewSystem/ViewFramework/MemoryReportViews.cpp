/*
 * Moves the memory-report windows into the screen or out of the view tree, and notes in a small
 * table what was set on a view. Setters reach their entry through Record, which makes one when
 * Find has none; RecordedView goes through Find alone, so reading adds nothing. The routine table
 * wraps these functions for the dispatcher, and the name table lets two classes share one code
 * word. EnterMemoryReportViewRoutines hands both tables and the indexicals to the system.
 */
#include "ViewSystem/ViewFramework/MemoryReportViews.h"

#include "SystemNumbers.h"

#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryReporting.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "HasTarget.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The numbers the memory reports send by are the system's.
static_assert(memory_reports::kShowOperation == operation_Show && kHideOperation == operation_Hide &&
              system_services::kSetPurgingTargetOperation == operation_SetPurgingTarget &&
              memory_reports::kBuildRecommendedPurgingListOperation == operation_BuildRecommendedPurgingList &&
              memory_reports::kSetTargetOperation == operation_SetTarget);

namespace {

// An entry whose view is nil is free. Entries are reused in the order they were made, so setting
// something on an old view again doesn't protect it from being replaced.
TAVEL_SYSTEM_GLOBAL constinit ViewRecord gViews[kViewRecordSize] = {};
TAVEL_SYSTEM_GLOBAL constinit uint32_t gViewsRecorded = 0;

// A view is recorded under the object itself, whether it was reached
// through an indexical or not.
ViewRecord* Find(RAMReference view) {
  // Record stores direct IDs, so the view asked for must be turned into one as well before the two
  // are compared.
  view = Object_DirectID(view);
  // Without the nil test a nil view would match the first free entry and pass for a recorded one.
  for (ViewRecord& record : gViews)
    if (!record.view.IsNil() && record.view == view) return &record;
  return nullptr;
}

// The reference points into gViews and is good until the entry is reused or reset, so callers
// write through it at once and don't keep it.
ViewRecord& Record(RAMReference view) {
  if (ViewRecord* found = Find(view)) return *found;
  // With eight entries the ninth view gets 8 % 8 = 0 and replaces the first. The counter may run
  // over: 2^32 is a multiple of 8, so the order continues unbroken.
  ViewRecord& record = gViews[gViewsRecorded++ % kViewRecordSize];
  // Cleared first, or the new view would inherit the name, target and list count of the one it
  // replaces.
  record = ViewRecord{};
  record.view = Object_DirectID(view);
  return record;
}

}  // namespace

void OutOfMemoryWindow_Show(RAMReference window) {
  // With no screen yet the window stays where it is, and nothing is kept to show it later.
  if (!iScreen.IsNil()) Viewable_SwitchContainer(window, iScreen);
}

void OutOfMemoryWindow_Hide(RAMReference window) { Viewable_Unlink(window); }

// The container is kept just as it was passed; only the view serving as key is made direct.
void OutOfMemoryWindow_SetPurgingTarget(RAMReference view, RAMReference container) {
  Record(view).purgingTarget = container;
}

void OutOfMemoryWindow_BuildRecommendedPurgingList(RAMReference window) { ++Record(window).purgingListsBuilt; }

void OutOfMemoryWindow_SetName(RAMReference window, RAMReference name) { Record(window).name = name; }

// The answer is a copy, so later changes to the entry don't show in it.
ViewRecord RecordedView(RAMReference view) {
  const ViewRecord* record = Find(view);
  return record != nullptr ? *record : ViewRecord{};
}

void ResetViewRecord() {
  for (ViewRecord& record : gViews) record = ViewRecord{};
  // The counter goes back with the entries, so that the next view takes entry 0 again.
  gViewsRecorded = 0;
}

namespace {

using namespace native_routine_table;

// A slot must stand for the same routine here and in kRoutineNames, since the names are bound
// through the code word alone.
constexpr CodeWord WindowCode(uint32_t slot) { return SystemCode(9340 + slot); }

// In these wrappers s is the receiver and the operation's own arguments start at a.words[0]. The
// wrapped functions answer nothing, hence the 0.
const Routine kRoutines[] = {
    {WindowCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       OutOfMemoryWindow_Show(Ref(s));
       return 0;
     }},
    {WindowCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       OutOfMemoryWindow_Hide(Ref(s));
       return 0;
     }},
    {WindowCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       OutOfMemoryWindow_SetPurgingTarget(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {WindowCode(8),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       OutOfMemoryWindow_BuildRecommendedPurgingList(Ref(s));
       return 0;
     }},
    {WindowCode(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       OutOfMemoryWindow_SetName(Ref(s), Ref(a.words[0]));
       return 0;
     }},
};

// The system image binds each native method by its "Class_Operation" name.
const RoutineName kRoutineNames[] = {
    {"OutOfMemoryWindow_Show", WindowCode(1)},
    {"OutOfMemoryWindow_Hide", WindowCode(2)},
    {"OutOfMemoryWindow_SetPurgingTarget", WindowCode(7)},
    {"PurgingScene_SetPurgingTarget", WindowCode(7)},
    {"OutOfMemoryWindow_BuildRecommendedPurgingList", WindowCode(8)},
    {"PurgingScene_BuildRecommendedPurgingList", WindowCode(8)},
    {"OutOfMemoryWindow_SetName", WindowCode(9)},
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

void EnterMemoryReportViewRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
  // The table is the loader's and has room for these: a refusal is a fault
  // of this file, which the objects' boot test shows.
  RegisterImageIndexicals(kIndexicals);
}
