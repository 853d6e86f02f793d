// Class ScheduleBarInterval (336): the schedule bar's knob while it is
// dragged (see ScheduleBar.h). Fields after Viewable's: image (the knob
// picture) and scheduleBar.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

RAMReference ScheduleBarInterval_Image(RAMReference self);
RAMReference ScheduleBarInterval_ScheduleBar(RAMReference self);
// The origin and content size widened on every side by the image's reach
// around its dot.
void ScheduleBarInterval_CalcContentBox(RAMReference self, Box* box);
void ScheduleBarInterval_Draw(RAMReference self);
// Past either end zone of the bar's content box the window shifts by an
// hour (silently) and the screen is drawn at once; answers whether it did.
bool ScheduleBarInterval_Pressing(RAMReference self, RAMReference touchInput);

std::span<const SystemMethod> ScheduleBarIntervalOperations();
void InstallScheduleBarIntervalRoutines();
