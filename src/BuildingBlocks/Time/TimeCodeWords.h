// The code words of the time module's routines (5500 to 5599): the Time
// class's operations, the calendar's, the clock intrinsics beyond the four
// the system object names, the timed events' and the date-time formatter's.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"

namespace time_code_words {
constexpr CodeWord TimeCode(uint32_t slot) { return SystemCode(5500) + slot; }            // 0 to 9
constexpr CodeWord CalendarCode(uint32_t slot) { return SystemCode(5510) + slot; }        // 0 to 9
constexpr CodeWord DateTimeCode(uint32_t slot) { return SystemCode(5520) + slot; }        // 0 to 29
constexpr CodeWord TimedEventCode(uint32_t slot) { return SystemCode(5550) + slot; }      // 0 to 29
constexpr CodeWord FormatterCode(uint32_t slot) { return SystemCode(5580) + slot; }       // 0 to 13
// (5594 to 5599 are the text mapping's, BuildingBlocks/Text/TextMapping.cpp.)

using native_routine_table::P;
}  // namespace time_code_words
