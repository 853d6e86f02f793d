// SelectMeansListView (1450): the list the means of a dialing location is
// picked from (see its .cdef).
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "SelectMeansListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kSelectMeansListViewClass = SelectMeansListView_;

// The selected means goes to the reference of the location table's
// selected row and the window closes; with nothing selected, a honk.
void SelectMeansListView_AcceptSelectedMeans(RAMReference view);

std::span<const SystemMethod> SelectMeansListViewOperations();
void InstallSelectMeansListViewRoutines();
