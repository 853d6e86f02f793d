// The input queue's list (class SortedInputList, 84, a SortedList that is
// an ObjectList): inputs in ascending order of their start times, equal
// start times in the order they were added (SortedList puts an addition
// after its equals).
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kSortedInputListClass{84};

// CompareItems: by StartTime, as a signed difference, so that the order
// holds across the wrap of the millisecond clock.
int16_t SortedInputList_CompareItems(RAMReference item1, RAMReference item2);

// A new transient, empty list.
RAMReference NewSortedInputList();
