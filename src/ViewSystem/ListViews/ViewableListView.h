// ViewableListView (class 484): a list view of the direct subviews of its
// listSuper. Shown, it lists them and grows to show every row (in a
// window, the window's content box is made the same and the view placed at
// its origin); hidden, the list is emptied. Its rows are at least 26
// pixels high.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kViewableListViewClass{484};

std::span<const SystemMethod> ViewableListViewOperations();
void EnterViewableListViewRoutines();
