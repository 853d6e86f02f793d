// System announcements: messages the system presents to the user.
//
// Until scenes exist an announcement is not shown: Announce records it and
// puts it on show, Retract takes it off again. The record is what the
// system's tests and the diagnostics read; it holds the last
// kAnnouncementRecordSize announcements since the boot, and at most as many
// announcements are on show at once (when all places are taken, a further
// one takes over the places in turn).
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

// Announce (kAnnounceOperation, 0x3ed) is numbered by the object runtime
// (Underpinnings/ObjectFramework/Exceptions.h), whose recovery sends it.
inline constexpr OperationNumber kRetractOperation{0x3ee};
inline constexpr uint32_t kAnnouncementRecordSize = 16;

void Announcement_Announce(RAMReference announcement);
void Announcement_Retract(RAMReference announcement);
// Takes back each entry of the list in order: a view on screen is hidden,
// an announcement retracted (by its own Retract); other entries are left.
void Announcement_RetractList(RAMReference list);

// The announcements made since the boot (at most the last 16), oldest first.
uint32_t AnnouncementsMade();
RAMReference AnnouncementMade(uint32_t index);
// Whether the announcement was announced and not retracted since.
bool AnnouncementOnShow(RAMReference announcement);
