// FixedHeightListView (class 165): a list view whose every row is the
// rowHeight field high.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kFixedHeightListViewClass{165};

std::span<const SystemMethod> FixedHeightListViewOperations();
void EnterFixedHeightListViewRoutines();
