// OutlineListView (class 127): a list view whose list is rebuilt from its
// headings while it is shown: every heading, each followed by what the
// heading's collectOperation gathers into a transient alphabetical list,
// in that list's order. Sub-item rows are drawn in subItemTextStyle,
// indented by subItemIndent; heading rows as in any list view. A notice
// of the headings' change rebuilds the list; hidden, the list is emptied.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kOutlineListViewClass{127};

void OutlineListView_SynchronizeOutline(RAMReference self);
// Inserts the sub-items of heading `index` after position `index` of the
// list.
void OutlineListView_SubItems(RAMReference self, uint32_t index, RAMReference into);

std::span<const SystemMethod> OutlineListViewOperations();
void EnterOutlineListViewRoutines();
