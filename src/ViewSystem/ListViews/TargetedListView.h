// TargetedListView (class 399): a list view between a target and its
// choice. Shown, or given a new target, it selects what the target holds:
// the target's attribute targetAttribute, or with none the target itself
// (the element an indexical designates). Confirmed, it writes the selected
// element back the same way; nothing selected is written only when
// SetIfEmpty allows it (never here). A target that is to be written as an
// indexical but is not one is left alone (and reported in the simulator
// build).
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kTargetedListViewClass{399};

void TargetedListView_SynchronizeWithTarget(RAMReference self);
void TargetedListView_Confirm(RAMReference self);

std::span<const SystemMethod> TargetedListViewOperations();
void EnterTargetedListViewRoutines();
