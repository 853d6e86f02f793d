// SortedBookStack (class 233): a book whose pages stand for the items of a
// list kept in alphabetical order, the page of the first item being card
// sortedPageOffset; new items are copied from the prototype item.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kSortedBookStackClass{233};

std::span<const SystemMethod> SortedBookStackOperations();
void EnterSortedBookStackRoutines();
