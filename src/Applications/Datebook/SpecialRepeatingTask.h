// Class SpecialRepeatingTask (796): a master whose repeat mode is 0xFFFF
// takes its yearly day from an equinox formula chosen by specialRepeatMode,
// in the month of its start date:
//
//   day = (31 y + c) / 128 - y / 4 + y / 100 + shift   (integer divisions)
//
//   mode  c before 2000  c from 2000  shift
//    1        2525          2395        0     (the September equinox)
//    2        2213          2089        0     (the March equinox)
//    3        2213          2089       -3
//    4        2525          2395       -3
//
// The search answers the computed day nearest to the start of the range
// (low forward, high backward), or kNoDate when that day lies outside the
// range: a series past its stop date has no next day. A task made from a
// special prototype is a single item.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr uint32_t kSpecialRepeatMode = 0xFFFF;

ClassNumber SpecialRepeatingTaskClass();
uint32_t SpecialRepeatingTaskFixedWords();
// The day of the month for the year under the mode; 0 for a mode outside 1-4.
int32_t SpecialDayOfMonth(uint32_t mode, int32_t year);
uint32_t SpecialRepeatingTask_SpecialRepeatMode(RAMReference self);
void SpecialRepeatingTask_SetSpecialRepeatMode(RAMReference self, uint32_t mode);
int32_t SpecialRepeatingTask_NearestMatchingTaskDate(RAMReference self, int32_t low, int32_t high, bool forward,
                                                     int32_t anchor, bool clamp);

std::span<const SystemMethod> SpecialRepeatingTaskOperations();
void InstallSpecialRepeatingTaskRoutines();
