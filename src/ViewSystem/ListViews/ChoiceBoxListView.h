// ChoiceBoxListView (class 743): the pop-up list of a choice box, its
// target. For a choice box it has a row for each level from Min to Max;
// a row shows its element's display name, the row one past the list the
// text of the box's other-choice field (its first subview). Shown, it
// selects the row of the box's level; a touched row plays the touch sound
// and is sent to the box as ItemSelected.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kChoiceBoxListViewClass{743};

uint32_t ChoiceBoxListView_RowCount(RAMReference self);
RAMReference ChoiceBoxListView_CellValue(RAMReference self, uint32_t column, uint32_t row);
void ChoiceBoxListView_SynchronizeWithTarget(RAMReference self);
void ChoiceBoxListView_TouchedObject(RAMReference self, uint32_t row);

std::span<const SystemMethod> ChoiceBoxListViewOperations();
void EnterChoiceBoxListViewRoutines();
