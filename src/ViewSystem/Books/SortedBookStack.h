// SortedBookStack (class 233): a book whose pages stand for the items of a
// list kept in alphabetical order, the page of the first item being card
// sortedPageOffset; new items are copied from the prototype item.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kSortedBookStackClass{233};

// A new page for a new item of the given name: the scene makes the card,
// the item (a copy of the prototype item) joins the book list in
// alphabetical order, the page the contents, and the scene goes to the
// item's card, sortedPageOffset on from the first item's. Without a name,
// the honk.
void SortedBookStack_AddNewPageSorted(RAMReference stack, RAMReference name);

std::span<const SystemMethod> SortedBookStackOperations();
void EnterSortedBookStackRoutines();
