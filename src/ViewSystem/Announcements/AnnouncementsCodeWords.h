// The code words of the announcements' native routines, one range per
// class, so that no two routines of this module share a word. The first
// routines of Announcement keep the words the system image bound them to
// before the rest existed.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace announcements_code_words {

constexpr CodeWord AnnouncementCode(uint32_t slot) { return SystemCode(23800 + slot); }
constexpr CodeWord AnnouncerCode(uint32_t slot) { return SystemCode(23840 + slot); }
constexpr CodeWord StatusAnnouncementCode(uint32_t slot) { return SystemCode(23850 + slot); }
constexpr CodeWord TargetedAnnouncementCode(uint32_t slot) { return SystemCode(23870 + slot); }
constexpr CodeWord AnnouncementStampCode(uint32_t slot) { return SystemCode(23880 + slot); }
constexpr CodeWord CarouselCode(uint32_t slot) { return SystemCode(23890 + slot); }
constexpr CodeWord InfoWindowCode(uint32_t slot) { return SystemCode(23960 + slot); }
constexpr CodeWord PublicAddressCode(uint32_t slot) { return SystemCode(23970 + slot); }
// The info window's text.
constexpr CodeWord InfoWindowTextCode(uint32_t slot) { return SystemCode(36760 + slot); }
// The info window's other operations.
constexpr CodeWord InfoWindowMoreCode(uint32_t slot) { return SystemCode(43510 + slot); }
// Run-soon work of the deferral queue and after a retraction.
inline constexpr CodeWord kAnnounceRetractNowCode = SystemCode(23990);
inline constexpr CodeWord kAnnounceAnotherNowCode = SystemCode(23991);

}  // namespace announcements_code_words

namespace SystemRoutineCode {
// Announcing and retracting, which the recovery and the memory reports send.
inline constexpr CodeWord kAnnouncement_Announce = SystemCode(710);
inline constexpr CodeWord kAnnouncement_Retract = SystemCode(9192);
inline constexpr CodeWord kAnnouncement_RetractList = SystemCode(9193);
inline constexpr CodeWord kTargetedAnnouncement_SetTarget = SystemCode(9250);
}  // namespace SystemRoutineCode
