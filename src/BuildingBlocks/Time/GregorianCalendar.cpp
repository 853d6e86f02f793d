/*
 * Converts between day numbers and calendar dates in integer arithmetic, splitting the years into
 * centuries and years within a century. Both directions share gCumDayTable and the offset 678575,
 * so a change to either must keep them inverse. The operation table wraps these functions as
 * native routines, and a routine's position there yields its code both in the method entries and
 * at registration.
 */
#include "BuildingBlocks/Time/GregorianCalendar.h"

#include <array>

#include "BuildingBlocks/Time/TimeCodeWords.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iDefaultCalendar;

// The leap half starts at index 13. The year lengths at 12 and 25 keep the lookup of the month
// after December within its own half.
const int16_t gCumDayTable[26] = {0, 31, 59, 90,  120, 151, 181, 212, 243, 273, 304, 334, 365,
                                  0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

int32_t GregorianDayNumber(const DateIntegers& date) {
  // Unsigned words throughout, as the stored fields are: out-of-range
  // parts compute unchanged.
  const uint32_t y = date.year - 1;
  const uint32_t c = y / 100;
  const uint32_t r = y - 100 * c;
  const uint32_t monthIndex = date.month - 1;
  uint32_t n = date.day - 1;
  if (monthIndex < 26) n += uint32_t(int32_t(gCumDayTable[monthIndex]));
  // The common half was used above, so the leap day is added from March on. As y is the year less
  // one, the year 2000 has r 99 and c 19, and 19 % 4 is 3.
  if (monthIndex >= 2 && ((r % 4 == 3 && r != 99) || (r == 99 && c % 4 == 3))) n += 1;
  // The products are widened because 146097 * c can pass 32 bits. 17 November 1858 gives 320 +
  // 657436 + 20819 - 678575 = 0.
  n += uint32_t(uint64_t(146097) * c / 4) + uint32_t(uint64_t(1461) * r / 4) - 678575;
  return int32_t(n);
}

bool GregorianDate(int32_t dayNumber, DateIntegers& out) {
  const int64_t n = int64_t(dayNumber) + 678575;
  // The 3 makes the quotient step on a century's first day: n 36523 gives 0, 36524 gives 1. A
  // negative n leaves d negative, which the range checks below reject.
  const int64_t c = (4 * n + 3) / 146097;
  const int64_t d400 = n - (146097 * c) / 4;
  const int64_t dayOfWeek = ((n + 1) % 7) + 1;
  const int64_t r = (4 * d400 + 3) / 1461;
  const int64_t d = d400 - (1461 * r) / 4;
  const bool leap = r % 4 == 3 && (r != 99 || c % 4 == 3);
  const int64_t L = leap ? 13 : 0;
  // d / 32 is the month index or one too low, so one comparison corrects it. With d 59, m starts
  // at 1: a common year moves on to 1 March, a leap year stays at 29 February.
  int64_t m = d >> 5;
  if (m + L + 1 < 0 || m + L + 1 > 25) {
    out = {1, 1, 1800, 4};
    return false;
  }
  if (d >= gCumDayTable[m + L + 1]) m += 1;
  if (m + L < 0 || m + L > 25) {
    out = {1, 1, 1800, 4};
    return false;
  }
  out.month = uint32_t(m + 1);
  out.day = uint32_t(d - gCumDayTable[m + L] + 1);
  out.year = uint32_t(100 * c + r + 1);
  out.dayOfWeek = uint32_t(dayOfWeek);
  return true;
}

uint32_t GregorianDaysInMonth(uint32_t month, uint32_t year) {
  switch (month) {
    case 2:
      return (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    default:
      return 31;
  }
}

namespace {

using namespace native_routine_table;
using time_code_words::P;

struct Operation {
  OperationNumber number;
  NativeRoutine routine;
};

// kRoutineNames pairs with these rows by index, so reorder both together.
const Operation kOperations[] = {
    {kConvertFromCalendarDateOperation,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return uint32_t(GregorianDayNumber(*P<const DateIntegers>(a.words[0])));
     }},
    {kConvertToCalendarDateOperation,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       if (!GregorianDate(int32_t(W(a.words[0])), *P<DateIntegers>(a.words[1]))) Warn(iCannotUseParameters);
       return 0;
     }},
    {kDaysInCalendarMonthOperation,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return GregorianDaysInMonth(W(a.words[0]), W(a.words[1])); }},
    {kMonthsInCalendarYearOperation, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 12; }},
};
constexpr uint32_t kOperationCount = std::size(kOperations);

}  // namespace

std::span<const SystemMethod> GregorianCalendarOperations() {
  // Built on the first call and kept in static storage, so the returned span stays valid.
  static const auto entries = [] {
    std::array<SystemMethod, kOperationCount> made{};
    for (uint32_t i = 0; i < kOperationCount; ++i)
      made[i] = {kOperations[i].number.Value(), kNativeMethodKind, time_code_words::CalendarCode(i)};
    return made;
  }();
  return entries;
}

namespace {
// The system image's methods of GregorianCalendar are bound by these names.
constexpr const char* kRoutineNames[kOperationCount] = {
    "GregorianCalendar_ConvertFromCalendarDate", "GregorianCalendar_ConvertToCalendarDate",
    "GregorianCalendar_DaysInCalendarMonth", "GregorianCalendar_MonthsInCalendarYear"};
}  // namespace

void InstallGregorianCalendarRoutines() {
  for (uint32_t i = 0; i < kOperationCount; ++i) {
    NativeCodeTable::RegisterSystemRoutine(time_code_words::CalendarCode(i), kOperations[i].routine);
    NativeCodeTable::RegisterRoutineName(kRoutineNames[i], time_code_words::CalendarCode(i));
  }
}
