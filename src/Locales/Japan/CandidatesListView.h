// CandidatesListView (class 2568, provisional): the list view of the
// Japanese input's candidates window. Row n shows candidate n; a touched
// row goes to the input buffer as its candidate choice.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"

inline constexpr ClassNumber kCandidatesListViewClass{2568};

void InstallCandidatesListViewRoutines();
