// BookStack (class 462): a book's pages, the book that was opened to show
// them and the table of contents (a list of pages).
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kBookStackClass{462};

RAMReference BookStack_Book(RAMReference stack);
void BookStack_SetBook(RAMReference stack, RAMReference book);
RAMReference BookStack_TableOfContents(RAMReference stack);
void BookStack_SetTableOfContents(RAMReference stack, RAMReference contents);
bool BookStack_HidePageNumbersInContents(RAMReference stack);
void BookStack_SetHidePageNumbersInContents(RAMReference stack, bool hide);

std::span<const SystemMethod> BookStackOperations();
void EnterBookStackRoutines();
