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
// The steps that edit a selected element's name in place (nil until the
// system binds them).
extern RAMReference iEditEntryEditSteps;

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
// With emboldenGroups, whether the cell's element is a group of contacts.
bool ListView_CellStyleChanges(RAMReference self, uint32_t column, uint32_t row);
// With menuResizeH, the content width AdjustSize gives: the holder's label
// and info button, or the widest first-column entry beside the arrows,
// whichever is wider, and a margin.
int32_t ListView_MenuWidth(RAMReference self);
// The selected element's name edited in place by iEditEntryEditSteps, from
// the centre of the selection; a honk without a shown selection.
void ListView_EditName(RAMReference self);

std::span<const SystemMethod> ListViewOperations();
void EnterListViewRoutines();
