// InspectorTargetChoicesListView: the list view of the inspector's target
// choices window. A touched name is looked up again (exactly, one match at
// most): its object becomes the inspector's target, shown first when the
// inspector is hidden; a name that no longer names an object beeps. The
// choices window closes either way.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "InspectorTargetChoicesListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kInspectorTargetChoicesListViewClass = InspectorTargetChoicesListView_;

void InspectorTargetChoicesListView_TouchedObject(RAMReference self, RAMReference entry);

std::span<const SystemMethod> InspectorTargetChoicesListViewOperations();
void InstallInspectorTargetChoicesListViewRoutines();
