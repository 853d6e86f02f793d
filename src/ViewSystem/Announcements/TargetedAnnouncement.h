// An announcement about one object: SetTarget (0x1025) names it before the
// announcement is made, and the announcement keeps it in its one field.
#pragma once

#include "Underpinnings/ObjectFramework/References.h"

void TargetedAnnouncement_SetTarget(RAMReference announcement, RAMReference target);
RAMReference TargetedAnnouncement_Target(RAMReference announcement);
