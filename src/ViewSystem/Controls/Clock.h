// Clock (class 66): a control whose level is a time of day and whose value
// text is that time in its format (and, with includeDay, the date before
// it). It shows the current time of its city, counts up from Start as a
// timer, or follows the integer attribute of its target that the control's
// targetAttribute selects. While enabled and on screen it looks again on
// idle time (every second when the format shows seconds, else every
// minute) and redraws only when the shown value changes.
//
// A clock without a city finds it in the city list (iCityList, asked with
// the clock as key) on first use; a clock that no city matches shows the
// system's local time.
//
// Fields: the control's, then clockFlags (timeFromTarget 0x80, includeDay
// 0x40, isTimer 0x20, isEnabled 0x10), clockTimeFormat (bit 0x4000:
// seconds shown), clockData (a timer's start) and city.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kClockClass{66};
inline constexpr uint8_t kClockTimeFromTargetBit = 0x80, kClockIncludeDayBit = 0x40, kClockIsTimerBit = 0x20,
                         kClockIsEnabledBit = 0x10;
inline constexpr uint32_t kClockShowsSeconds = 0x4000;

// The sorted list of cities the organizer keeps; nil until it is made.
extern RAMReference iCityList;

RAMReference Clock_City(RAMReference self);
void Clock_SetCity(RAMReference self, RAMReference city);
void Clock_Start(RAMReference self);
void Clock_Stop(RAMReference self);
void Clock_UpdateLevel(RAMReference self);
RAMReference Clock_ValueAsText(RAMReference self, int32_t level);
uint32_t Clock_Idle(RAMReference self);
void Clock_AboutToShow(RAMReference self);

std::span<const SystemMethod> ClockOperations();
void EnterClockRoutines();
