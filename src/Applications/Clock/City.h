// City (class 409): a city of the world clock. Fields after the sort text:
// whereOnMap (its dot on the world map, relative to the map's origin),
// minutesFromGMT (the standard-time offset, east positive) and
// daylightSavingsGroup (0: the city never observes daylight saving).
//
// iDSTGroupSettings is a byte list with one byte per group: bit 0 of byte g
// (ByteAt g, counted from 1) says whether daylight saving is in effect for
// every city of group g. A group beyond the list's bytes counts as one
// without daylight saving, and setting it leaves the list alone.
//
// The home city is iCurrentCity: the local clock is its time. A city's
// time now is the local time converted from the home city to it; with no
// home city the local time stands for every city's.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kCityClass{409};

extern RAMReference iCurrentCity;
extern RAMReference iDSTGroupSettings;

inline constexpr uint32_t kMinuteInMilliseconds = 60000;
inline constexpr uint32_t kHourInMilliseconds = 3600000;

// The difference in milliseconds between two cities' clocks now: positive
// when `to` is ahead of `from`.
int64_t MillisecondsDifference(RAMReference from, RAMReference to);

Dot City_WhereOnMap(RAMReference self);
void City_SetWhereOnMap(RAMReference self, Dot where);
int32_t City_MinutesFromGMT(RAMReference self);
uint16_t City_DaylightSavingsGroup(RAMReference self);
void City_SetDaylightSavingsGroup(RAMReference self, uint16_t group);
bool City_DaylightSavings(RAMReference self);
void City_SetDaylightSavings(RAMReference self, bool on);
// Moves a time (and, when given, a date) from this city's clock to the
// other's; a time that passes midnight moves the date by one day.
void City_ConvertTimeAndDate(RAMReference self, RAMReference to, uint32_t* time, int32_t* date);
int32_t City_IndexedDate(RAMReference self, uint32_t index);
uint32_t City_IndexedTime(RAMReference self, uint32_t index);
void City_DisplaySearchResult(RAMReference self);
void City_SetCurrentCity(RAMReference self);

// The home city's offset from Greenwich in minutes (0 without one).
int32_t HomeCityMinutesFromGMT();

std::span<const SystemMethod> CityOperations();
void InstallCityRoutines();
