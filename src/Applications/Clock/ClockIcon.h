// ClockIcon (class 225): an icon drawn as an analog clock face showing the
// time of its city. Fields after its bases: millisecs (the time of day now
// shown; 0 while hidden, so the next showing draws the face again) and
// city (shared). Shown, it refreshes down to the second; on each idle down
// to the minute, and it idles again within a minute. Without a destination
// it cannot be touched.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kClockIconClass{225};
inline constexpr uint32_t kClockIconIdle = 60000;

// Takes the city's time when it differs at the precision (0 the hours, 1
// the minutes, 2 the seconds, else every part) and dirties the face; true
// when it changed.
bool ClockIcon_UpdateTime(RAMReference self, uint32_t precision);
uint32_t ClockIcon_Millisecs(RAMReference self);
bool ClockIcon_Untouchable(RAMReference self);

std::span<const SystemMethod> ClockIconOperations();
void InstallClockIconRoutines();
