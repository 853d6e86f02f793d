// SynchedListView (class 417): a list view whose list is its target's
// attribute listAttribute. While shown it observes that list when the
// target has one, else the target itself; a notice that the target now
// has a list moves the observing to the list and redraws the view.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kSynchedListViewClass{417};

RAMReference SynchedListView_List(RAMReference self);

std::span<const SystemMethod> SynchedListViewOperations();
void EnterSynchedListViewRoutines();
