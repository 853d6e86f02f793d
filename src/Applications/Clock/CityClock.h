// CityClock (class 408): a clock (Clock, class 66) that shows its city's
// time under the city's name. Fields after its bases: isLocalTimeZone (the
// clock shows the home city), daylightSavings (a copy of its city's state)
// and editor (the window that edits the clock). Its sort name is its
// city's.
//
// While shown it observes the home city, its own city and the
// daylight-saving settings, and refreshes both bits when one of them
// changes. It draws the daylight-saving badge iDST at its content's right
// and the home marker iHighlightedCityImage at its left. An option-tap
// makes its city the home city; a plain tap opens its editor on it.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kCityClockClass{408};
// How far the badge and the marker sit in from the content's sides.
inline constexpr int32_t kCityClockMarkInset = 4608;

extern RAMReference iDST;

bool CityClock_IsLocalTimeZone(RAMReference self);
bool CityClock_DaylightSavings(RAMReference self);
void CityClock_SetDaylightSavings(RAMReference self, bool on);
void CityClock_Refresh(RAMReference self);
void CityClock_SetCity(RAMReference self, RAMReference city);
void CityClock_Draw(RAMReference self);
// What an option-tap does: the clock plays its sound and the city of its
// name in iCityList becomes the home city.
void CityClock_MakeItsCityHome(RAMReference self);
RAMReference CityClock_Touch(RAMReference self, RAMReference touch);

std::span<const SystemMethod> CityClockOperations();
void InstallCityClockRoutines();
