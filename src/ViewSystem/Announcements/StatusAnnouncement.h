// StatusAnnouncement (class 315): an announcement with a progress
// indicator and an abort route. Nested steps of a long job narrow the
// scope with LimitScope so that each maps its own 0..100 onto its share of
// the bar; the indicator's controls in the public address follow the value
// in steps of two percent.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kStatusAnnouncementClass{315};

bool HasStatusAnnouncementFields(RAMReference object);
uint32_t StatusAnnouncement_Scope(RAMReference announcement);
void StatusAnnouncement_SetScope(RAMReference announcement, uint32_t scope);
int32_t StatusAnnouncement_Value(RAMReference announcement);
RAMReference StatusAnnouncement_ServerToAbort(RAMReference announcement);

void StatusAnnouncement_Announce(RAMReference announcement);
void StatusAnnouncement_AnnounceWithAbort(RAMReference announcement, RAMReference server);
void StatusAnnouncement_AnnounceQuietlyWithAbort(RAMReference announcement, RAMReference server);
// Answers the previous scope word (0, changing nothing, when not announced).
uint32_t StatusAnnouncement_LimitScope(RAMReference announcement, uint32_t low, uint32_t high);
void StatusAnnouncement_ResetScope(RAMReference announcement);
void StatusAnnouncement_UpdateStatusIndicator(RAMReference announcement, uint32_t percent);
void StatusAnnouncement_Present(RAMReference announcement);
void StatusAnnouncement_Abort(RAMReference announcement);
void StatusAnnouncement_Retract(RAMReference announcement);
