// Calendar (abstract) and its one implementation GregorianCalendar: the
// conversion between day numbers and broken-down dates in the proleptic
// Gregorian calendar (day 0 is Wednesday 17 November 1858; 1 January of
// year 1 is day -678,575), and the lengths of months and years.
//
// From a date the day number is computed without validating the day
// against the month, so 31 February gives 3 March (2 March in a leap
// year). A day number before 1 January of year 1 gives 1 January 1800, day
// of week 4, and raises the cannot-use-parameters warning.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kCalendarClass{1640};           // provisional
inline constexpr ClassNumber kGregorianCalendarClass{1641};  // provisional

// Calendar's operations in slot order.
inline constexpr OperationNumber kConvertFromCalendarDateOperation{0x1f86};  // provisional
inline constexpr OperationNumber kConvertToCalendarDateOperation{0x1f87};    // provisional
inline constexpr OperationNumber kDaysInCalendarMonthOperation{0x1f88};      // provisional
inline constexpr OperationNumber kMonthsInCalendarYearOperation{0x1f89};     // provisional

// Each word unsigned 32-bit; month 1 to 12, dayOfWeek 1 (Sunday) to 7.
struct DateIntegers {
  uint32_t day = 0;
  uint32_t month = 0;
  uint32_t year = 0;
  uint32_t dayOfWeek = 0;
};

struct TimeIntegers {
  uint32_t hour = 0;
  uint32_t minute = 0;
  uint32_t second = 0;
  uint32_t millisecond = 0;
};

// Days before each month and the year's length: a common year, then a
// leap year.
extern const int16_t gCumDayTable[26];

int32_t GregorianDayNumber(const DateIntegers& date);
// Answers false (leaving the fallback date in out) for a day number before
// year 1; the caller raises the warning.
bool GregorianDate(int32_t dayNumber, DateIntegers& out);
uint32_t GregorianDaysInMonth(uint32_t month, uint32_t year);

// The calendar bound by the locale (nil until one is installed).
extern RAMReference iDefaultCalendar;

std::span<const SystemMethod> GregorianCalendarOperations();
void InstallGregorianCalendarRoutines();
