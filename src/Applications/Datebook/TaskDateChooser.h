// Class TaskDateChooser (328): the date chooser of an item's dates. On a
// month change backwards while it edits kUserStopDate, a proposed day
// before the item's start in the start's month and year becomes the start.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kTaskDateChooserClass{328};

void TaskDateChooser_NoticeMonthChanged(RAMReference self, int32_t* date, bool backwards);

std::span<const SystemMethod> TaskDateChooserOperations();
void InstallTaskDateChooserRoutines();
