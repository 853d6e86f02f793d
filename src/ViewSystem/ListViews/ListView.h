// ListView (class 160): the elements of a list as the rows of a grid view.
// One element a row, or with useListElementPerCell one a cell, read row by
// row (element i of c columns is cell (i - (i-1)/c * c, (i-1)/c + 1)). Its
// rows are all as high as row 1. While shown it observes its list, and a
// notice of the list's change redraws it and keeps the scroll within the
// rows; a list that goes away is dropped. The selection is an element:
// setting it finds the element in the list, scrolls it into view and
// selects its cell; with alwaysOneSelected nothing selected means the
// first element, and with confirmOnSelect each setting confirms.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kListViewClass{160};

// The template of the last visible row's message with showRemaining: its
// /1/ takes the number of rows left out.
extern RAMReference iAndMoreTemplate;

RAMReference ListView_List(RAMReference self);
void ListView_SetList(RAMReference self, RAMReference list);
uint32_t ListView_RowCount(RAMReference self);
uint32_t ListView_CellToIndex(RAMReference self, uint32_t column, uint32_t row);
void ListView_IndexToCell(RAMReference self, uint32_t index, uint32_t* column, uint32_t* row);
RAMReference ListView_Selected(RAMReference self);
void ListView_SetSelected(RAMReference self, RAMReference element);
// With an object list and a selection: the trash sound, the element out of
// the list and nothing selected; otherwise a honk.
void ListView_DeleteSelection(RAMReference self);
// With keyboardScroll: the first element after the first visible row that
// begins with the keys (or sorts at or after them) becomes the first row,
// and the selection is set to nothing. Answers the keys used (0 without
// keyboardScroll).
uint32_t ListView_TypeKeys(RAMReference self, const char16_t* keys, uint32_t count);

std::span<const SystemMethod> ListViewOperations();
void EnterListViewRoutines();
