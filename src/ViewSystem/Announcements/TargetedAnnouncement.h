// TargetedAnnouncement (class 51): an announcement about one object.
// SetTarget (0x1025) names the object before the announcement is made; the
// announcement observes it (as class 51) and is retracted when told that
// the object was destroyed. Retracting it lets go of the object.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kTargetedAnnouncementClass{51};

void TargetedAnnouncement_SetTarget(RAMReference announcement, RAMReference target);
RAMReference TargetedAnnouncement_Target(RAMReference announcement);
void TargetedAnnouncement_Notice(RAMReference announcement, RAMReference object, bool destroyed);
void TargetedAnnouncement_RetractWithoutHiding(RAMReference announcement);
