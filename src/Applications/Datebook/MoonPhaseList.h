// Class MoonPhaseList (413): the phases of the moon as a table. year and
// phase are those of the first event; one byte per event follows as extra
// data, in time order, each the next quarter phase (the phase number goes
// 0 new, 1 first quarter, 2 full, 3 last quarter, modulo 4): bits 7-3 the
// day of the month, bits 2-0 the time of day in units of 4 hours (the event
// is at hour 4 x value + 2, Greenwich time). The month starts at January of
// year and advances whenever a day is smaller than the one before.
//
// The system's table is iMoonPhases (MoonPhaseObjects.odef, written by
// scripts/make-moon-phases).
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

extern RAMReference iMoonPhases;

// The home city's offset from Greenwich in minutes (east positive). Until
// the cities are built the offset is 0 unless a reader is installed.
using HomeCityMinutesReader = int32_t (*)();
void SetHomeCityMinutesReader(HomeCityMinutesReader reader);

ClassNumber MoonPhaseListClass();
inline constexpr uint32_t kMoonPhaseListFixedWords = 2;

// The local date of the first event on or after the date, with its phase
// number; 0 when the table ends first. Events are moved by the home city's
// offset in whole hours (truncated toward zero).
int32_t MoonPhaseList_FindNextPhase(RAMReference self, int32_t date, int32_t* phase);

std::span<const SystemMethod> MoonPhaseListOperations();
void InstallMoonPhaseListRoutines();
