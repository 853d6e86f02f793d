// The datebook's one timed event, as plain calls on the system's list of
// timed events (kept apart from the task's headers, whose operations share
// names with the system class that the timed events' header brings in).
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"

// The event (reused when it still exists, else made near the target) set
// to the moment with the target, and posted. Answers the event.
RAMReference DatebookEvent_Post(RAMReference event, RAMReference target, int32_t date, uint32_t time);
// Taken out of the pending events (nothing for nil or a gone event).
void DatebookEvent_Cancel(RAMReference event);
// The event's moment; false when the event is gone.
bool DatebookEvent_Moment(RAMReference event, int32_t& date, uint32_t& time);
bool DatebookEvent_Exists(RAMReference event);
// The clock's offset object (iCurrentTimeDateOffset).
RAMReference DatebookEvent_ClockOffset();
