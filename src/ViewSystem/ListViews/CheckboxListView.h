// CheckboxListView (class 530): a list view with a check mark per row,
// independent of the selection. The checked elements are the list
// checkedItems (compared by identity; made when first needed). A tap on a
// row toggles its mark and plays the switch sound; an option tap plays the
// system sound and unchecks every row when the row was checked, else
// checks every row of the list, shown or not. Neither tracks the pen nor
// changes the selection. The column keyed Checked shows checkImage, or its
// next image for a checked row. Every row is the height field high; a new
// list unchecks everything; going to the selection goes to the one checked
// element.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kCheckboxListViewClass{530};

bool CheckboxListView_IsChecked(RAMReference self, RAMReference element);
uint32_t CheckboxListView_CheckedCount(RAMReference self);
void CheckboxListView_CheckRow(RAMReference self, uint32_t row);
void CheckboxListView_UncheckRow(RAMReference self, uint32_t row);
void CheckboxListView_CheckAllRows(RAMReference self);
void CheckboxListView_UncheckAllRows(RAMReference self);

std::span<const SystemMethod> CheckboxListViewOperations();
void EnterCheckboxListViewRoutines();
