// BookStack (class 462): a book's pages, the book that was opened to show
// them and the table of contents (a list of pages). SortedBookStack (class
// 233) keeps its pages for the items of a list in alphabetical order.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kBookStackClass{462};
inline constexpr ClassNumber kSortedBookStackClass{233};

RAMReference BookStack_Book(RAMReference stack);
void BookStack_SetBook(RAMReference stack, RAMReference book);
RAMReference BookStack_TableOfContents(RAMReference stack);
void BookStack_SetTableOfContents(RAMReference stack, RAMReference contents);
bool BookStack_HidePageNumbersInContents(RAMReference stack);
void BookStack_SetHidePageNumbersInContents(RAMReference stack, bool hide);

std::span<const SystemMethod> BookStackOperations();
std::span<const SystemMethod> SortedBookStackOperations();
void EnterBookStackRoutines();
