// AnnouncementStamp (class 485): the stamp an announcement has in the
// carousel. A tap shows its announcement, or hides the public address when
// it shows that announcement already; a stamp whose announcement is gone
// destroys itself.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kAnnouncementStampClass{485};

RAMReference AnnouncementStamp_Announcement(RAMReference stamp);
void AnnouncementStamp_Action(RAMReference stamp);
