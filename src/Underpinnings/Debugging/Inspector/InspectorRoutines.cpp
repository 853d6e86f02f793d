/*
 * Connects image names with the inspector's global references, then registers the native routines
 * of the inspector and of its choices list.
 */
#include "Underpinnings/Debugging/Inspector/InspectorRoutines.h"

#include "Underpinnings/Debugging/Inspector/Inspector.h"
#include "Underpinnings/Debugging/Inspector/InspectorTargetChoicesListView.h"
#include "Underpinnings/ObjectFramework/Loader.h"

namespace {
// Pairs a name with the address of its global, so the two must change together.
const ImageIndexical kIndexicals[] = {
    {"iInspector", &iInspector},
    {"iInspectorAttributeWindow", &iInspectorAttributeWindow},
    {"iInspectorTouchSound", &iInspectorTouchSound},
    {"ipTargetChoiceWindow", &ipTargetChoiceWindow},
    {"ipTooManyStringsMatch", &ipTooManyStringsMatch},
};
}  // namespace

void EnterInspectorRoutines() {
  RegisterImageIndexicals(kIndexicals);
  InstallInspectorRoutines();
  InstallInspectorTargetChoicesListViewRoutines();
}
