// BookListView (class 460): the list view that shows a book's table of
// contents: shown, it takes the current card's list of pages.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kBookListViewClass{460};

// The number of parent links above the page: 0 at the top level.
uint32_t BookListView_Level(RAMReference page);

std::span<const SystemMethod> BookListViewOperations();
void EnterBookListViewRoutines();
