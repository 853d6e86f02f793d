/*
 * Turns a touch on a name in the choices list into a new inspector target. The touch handler looks
 * the name up in the debug names database, pushes the object it finds to the inspector, and ends
 * by hiding the choices window whether or not the lookup succeeded. The method table at the bottom
 * makes the handler reachable by its operation number.
 */
#include "Underpinnings/Debugging/Inspector/InspectorTargetChoicesListView.h"

#include <array>

#include "Environments/Dumping/DebugNames.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Debugging/Inspector/Inspector.h"
#include "Underpinnings/Debugging/Inspector/InspectorCodeWords.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "ViewSystem/ViewFramework/Viewable.h"

using namespace inspector_code_words;

static_assert(kInspectorTargetChoicesListViewClass == InspectorTargetChoicesListView_);

namespace {

// A missing list counts as 0, so ObjectOfName can count its hits before it checks that they exist.
uint32_t Count(RAMReference list) { return Exists(list) ? Send(list, operation_Count) : 0; }

// The object of the name, asked for exactly and at most once; nil when the
// name names nothing (any more).
RAMReference ObjectOfName(RAMReference entry) {
  const RAMReference database = DebugNamesDatabaseObject();
  if (!Exists(database)) return nilObject;
  const RAMReference hits = Ask(database, operation_FindObjectOrIndexicalByName, entry.Value(), 1u, 1u);
  TAVEL_CHECK(Count(hits) < 2);
  RAMReference target;
  if (Count(hits) == 1) {
    target = Ask(hits, operation_At, 1u);
    // The target leaves the hit list first, so Object_Destroy below gets a list that no longer
    // holds it.
    Send(hits, kRemoveOperation, target.Value());
  }
  if (Exists(hits)) Object_Destroy(hits);
  return target;
}

}  // namespace

void InspectorTargetChoicesListView_TouchedObject(RAMReference, RAMReference entry) {
  if (Exists(iInspector)) {
    // Showing comes before the lookup, so a hidden inspector appears even when the name finds
    // nothing and Honk is the answer.
    if (!Viewable_OnScreen(iInspector)) Send(iInspector, operation_Show);
    const RAMReference target = ObjectOfName(entry);
    if (Exists(target)) {
      Send(iInspector, operation_PushTarget, target.Value());
      PlaySound(iInspectorTouchSound);
    } else {
      Honk();
    }
  }
  if (Exists(ipTargetChoiceWindow)) Send(ipTargetChoiceWindow, operation_Hide);
}

namespace {

using namespace native_routine_table;

const NamedMethod kMethods[] = {
    {operation_TouchedObject.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InspectorTargetChoicesListView_TouchedObject(Ref(s), Ref(a.words[1]));
       return 0;
     },
     "InspectorTargetChoicesListView_TouchedObject"},
};

}  // namespace

// The span only points at entries, so the array is static; a local one would be gone on return.
std::span<const SystemMethod> InspectorTargetChoicesListViewOperations() {
  static constexpr auto entries = MethodEntries(kMethods, kInspectorTargetChoicesListViewFirst);
  return entries;
}

void InstallInspectorTargetChoicesListViewRoutines() {
  InstallMethods(kMethods, kInspectorTargetChoicesListViewFirst);
}
