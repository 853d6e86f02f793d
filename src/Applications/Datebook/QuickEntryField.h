// Class QuickEntryField (424): the day view's quick-entry text field. Field
// after TextField's: taskView. Its text is laid out from 0x9B00 right of
// its content box's left (room for the time) to 0x200 before its right,
// one line of the seventh standard text style high; deactivated, it ends
// the task view's quick entry.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kQuickEntryFieldClass{424};
inline constexpr int32_t kQuickEntryTimeRoom = 0x9B00;

// The formatting box into `box`, copied into `second` when it is given.
void QuickEntryField_TextFormattingBoxes(RAMReference self, Box* box, Box* second);

std::span<const SystemMethod> QuickEntryFieldOperations();
void InstallQuickEntryFieldRoutines();
