// HeadingStatusAnnouncement: the Internet mail's progress announcement, a
// heading line over a status line. Its own text (the heading, owned, made
// near the announcement) carries the status on its second line, and the
// whole of it is what the announcement shows.
//
// Class HeadingStatusAnnouncement (2560, provisional): a status announcement
// with one field after the status announcement's, headingText.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "HeadingStatusAnnouncement.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kHeadingStatusAnnouncementClass = HeadingStatusAnnouncement_;  // provisional

namespace heading_status_announcement_fields {
inline constexpr uint32_t kHeadingText = _HeadingStatusAnnouncement_headingText_fixedOffset_;
}  // namespace heading_status_announcement_fields

// The status goes on the heading's second line (a heading is made when
// there is none) and the announcement shows the heading text whole.
void HeadingStatusAnnouncement_ReplaceText(RAMReference self, RAMReference status);
// The old heading goes, a copy of the new one made near the announcement
// takes its place, and the status line is emptied.
void HeadingStatusAnnouncement_SetHeadingText(RAMReference self, RAMReference heading);

// The announcement every Internet mail ticket shows its progress in.
extern RAMReference iPMStatusAnnouncement;

std::span<const SystemMethod> HeadingStatusAnnouncementOperations();
void InstallHeadingStatusAnnouncementRoutines();
