// BookListView (class 460): the list view that shows a book's table of
// contents: shown, it takes the current card's list of pages. A row is a
// page's name, indented 15 pixels a level past the room of the small
// bookmark picture (shown for a page with a bookmark), in the style of its
// level, cut short with an ellipsis before its page number, which stands
// right-aligned 2 pixels from the cell's right edge unless the stack hides
// the numbers.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kBookListViewClass{460};

#include <cstdint>

#include "Utilities/Geometry.h"

// The number of parent links above the page: 0 at the top level.
uint32_t BookListView_Level(RAMReference page);
// The style of a level: the cell style at 0, subTextStyle at 1, entry
// level - 1 of moreStyles deeper; a missing one is the cell style.
RAMReference BookListView_StyleOfLevel(RAMReference view, uint32_t level);

inline constexpr int32_t kContentsIndent = 15 * 256, kContentsMargin = 2 * 256;
// Where a row's name may go: from 2 pixels past the indentation to 2
// pixels before the number (of the given width; 0 without a number).
struct ContentsRow {
  int32_t indentation, nameLeft, nameRight, numberRight;
};
ContentsRow BookListView_RowLayout(const Box& cell, uint32_t level, int32_t tinyImageWidth, int32_t numberWidth);

std::span<const SystemMethod> BookListViewOperations();
void EnterBookListViewRoutines();
