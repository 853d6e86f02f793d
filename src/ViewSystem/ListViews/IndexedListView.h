// IndexedListView (class 799): a list view with an index column from
// indexCharacterOffset, indexCharacterWidth wide, left of the rows' text.
// A row whose element's attribute indexCharacterOperation has characters
// shows its initial (in the default sort order) there when it is the first
// row, when the row before has no such text, or when the two initials are
// not alike by the sort order; nothing when the element before is missing.
// The initial is in the index style (the cell style when it has none),
// placed by the style's alignment and centred on the row by ascent and
// descent. Grid lines start right of the index column.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kIndexedListViewClass{799};

// The initial row r shows, or nil for none.
RAMReference IndexedListView_RowInitial(RAMReference self, uint32_t row);

std::span<const SystemMethod> IndexedListViewOperations();
void EnterIndexedListViewRoutines();
