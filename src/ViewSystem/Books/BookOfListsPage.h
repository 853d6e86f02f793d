// BookOfListsPage (class 1134): a page of the book of lists, holding one
// word list that the first list view of its form shows.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kBookOfListsPageClass{1134};

// The window of a word list's limits.
extern RAMReference iWordListLimitsWindow;

RAMReference BookOfListsPage_List(RAMReference page);
// The first list view among the subviews of the page's installed form.
RAMReference BookOfListsPage_FormListView(RAMReference page);
void BookOfListsPage_CreateEntry(RAMReference page);
void BookOfListsPage_ShowOrHideLimitsWindow(RAMReference page);

std::span<const SystemMethod> BookOfListsPageOperations();
void EnterBookOfListsPageRoutines();
