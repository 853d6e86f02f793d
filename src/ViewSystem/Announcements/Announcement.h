// System announcements: messages the system presents to the user.
//
// Until scenes exist an announcement is not shown: Announce records it, and
// the record is what the system's tests and the diagnostics read. It holds
// the last kAnnouncementRecordSize announcements since the boot.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

// Announce (kAnnounceOperation, 0x3ed) is numbered by the object runtime
// (Underpinnings/ObjectFramework/Exceptions.h), whose recovery sends it.
inline constexpr OperationNumber kRetractOperation{0x3ee};
inline constexpr uint32_t kAnnouncementRecordSize = 16;

void Announcement_Announce(RAMReference announcement);

// The announcements made since the boot (at most the last 16), oldest first.
uint32_t AnnouncementsMade();
RAMReference AnnouncementMade(uint32_t index);
