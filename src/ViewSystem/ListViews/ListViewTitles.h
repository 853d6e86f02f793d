// The list view's column titles: a touch on a title sorts the list by that
// column's key (the option key reversing the order, or flipping it when
// the list is already sorted by that key), and the title of the key the
// list is sorted by is drawn inverted.
#pragma once

#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

// A touch that starts outside every cell: on a title, when the list sorts
// by keys, the list is sorted by the title's column. Anything else does
// nothing.
void ListView_TouchOutsideCells(RAMReference self, RAMReference touchInput, const Dot& start);
void ListView_DrawColumnTitles(RAMReference self);
