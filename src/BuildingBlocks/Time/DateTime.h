// Class DateTime: the intrinsics through which everything reads and sets the
// clock, packs and unpacks dates and times, compares them and asks for
// calendar facts. The local date and time are read from the kernel's 64-bit
// millisecond clock less the offset kept in iCurrentTimeDateOffset.
//
// A date is a signed day number (day 0 is 17 November 1858), a time the
// milliseconds since midnight. The local clock is
//   (NowMilliseconds64 - offset) divided by 86,400,000, rounded down,
// the quotient being the date and the remainder the time, so that a clock
// before day 0 still gives a time of day in 0 ... 86,399,999.
//
// iCurrentTimeDateOffset names a Time object: its first word (days) holds
// the offset's high word, its second (milliseconds) the low word. While it
// is nil the offset is 0.
//
// Universal date and time are asked of the world-clock city bound to
// iUniversalTimeCity (its IndexedDate and IndexedTime with index 0); until
// the world clock binds one, the local clock stands for universal time.
//
// While bit 0 of the vault's debuggingFlags is set the clock is frozen at
// day 49,336, time 0, and setting it does nothing.
//
// Setting the clock stores the offset in iCurrentTimeDateOffset (whose
// observers hear of it through the write) and in the vault, so that a warm
// restart keeps it, arms the timed events' timer again for the new offset,
// and lets the processor idle again.
//
// Dates are converted by the calendar bound to iDefaultCalendar, texts by
// the formatter bound to iDefaultDateTimeFormatter; without them the
// intrinsics answer neutral values (and the debug build says why).
#pragma once

#include <cstdint>

#include "BuildingBlocks/Time/GregorianCalendar.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

class IntrinsicTable;

// LocalDate (0xf1) and LocalTime (0x57) are numbered where the system
// object asks for them (SystemServices.h). The provisional numbers stay off
// every number another class's intrinsic is known to have: the intrinsic
// table is one for the whole system.
inline constexpr IntrinsicNumber kSetLocalTimeIntrinsic{0x58};  // provisional
inline constexpr IntrinsicNumber kUniversalDateIntrinsic{0x78};
inline constexpr IntrinsicNumber kUniversalTimeIntrinsic{0x79};
inline constexpr IntrinsicNumber kUnpackDateIntrinsic{0xde};
inline constexpr IntrinsicNumber kPackDateIntrinsic{0xdf};
inline constexpr IntrinsicNumber kUnpackTimeIntrinsic{0xe0};
inline constexpr IntrinsicNumber kPackTimeIntrinsic{0xe1};
inline constexpr IntrinsicNumber kDifferentTimesIntrinsic{0xe9};
inline constexpr IntrinsicNumber kTimeAsTextWithFormatIntrinsic{0xeb};
inline constexpr IntrinsicNumber kCompareDateTimeIntrinsic{0x31c};  // provisional
inline constexpr IntrinsicNumber kDaysInMonthIntrinsic{0xf0};
inline constexpr IntrinsicNumber kSetLocalDateIntrinsic{0xf2};          // provisional
inline constexpr IntrinsicNumber kTimeRangeIndexToDateIntrinsic{0x31d};  // provisional
// SetLocalDateAndTime is numbered where the system object asks for it.
using system_services::kSetLocalDateAndTimeIntrinsic;
inline constexpr IntrinsicNumber kLocalDateAndTimeIntrinsic{0x31e};      // provisional
inline constexpr IntrinsicNumber kDateAsTextWithFormatIntrinsic{0x159};
inline constexpr IntrinsicNumber kMonthsInYearIntrinsic{0x31f};     // provisional
inline constexpr IntrinsicNumber kTextToTimeIntrinsic{0x320};       // provisional
inline constexpr IntrinsicNumber kTextToTimeRangeIntrinsic{0x15c};  // provisional
inline constexpr IntrinsicNumber kDayOfWeekToWeekDisplayIndexIntrinsic{0x195};
inline constexpr IntrinsicNumber kWeekDisplayIndexToDayOfWeekIntrinsic{0x196};

// What DateTime asks of the date-time formatter (its getter and its three
// conversions).
inline constexpr OperationNumber kFirstDayOfFormattedWeekOperation{0x1f8a};  // provisional
inline constexpr OperationNumber kFormatDateOperation{0x1f95};               // provisional
inline constexpr OperationNumber kFormatTimeOperation{0x1f96};               // provisional
inline constexpr OperationNumber kScanTimeOperation{0x1f97};                 // provisional
// Sent to the world-clock city with index 0.
inline constexpr OperationNumber kCityIndexedDateOperation{0x2a9};
inline constexpr OperationNumber kCityIndexedTimeOperation{0x402};

inline constexpr int32_t kFrozenDate = 49336;
inline constexpr uint32_t kMillisecondsPerDay = 86400000;

extern RAMReference iCurrentTimeDateOffset;
extern RAMReference iUniversalTimeCity;
extern RAMReference iDefaultDateTimeFormatter;

inline constexpr int32_t kLatestDate = 2147483647;

struct DateAndTime {
  int32_t date = 0;
  uint32_t time = 0;
};

// The clock's milliseconds less the offset, as a date and a time of day.
DateAndTime DateAndTimeFromClock(int64_t milliseconds, int64_t offset);
DateAndTime LocalDateAndTime();
int32_t LocalDate();
uint32_t LocalTime();
int32_t UniversalDate();
uint32_t UniversalTime();
void SetLocalDateAndTime(int32_t date, uint32_t time);
void SetLocalDate(int32_t date);
void SetLocalTime(uint32_t time);

// Through the calendar, with the neutral answers without one.
void UnpackDate(int32_t date, DateIntegers& out);
int32_t PackDate(const DateIntegers& date);
uint32_t DaysInMonth(uint32_t month, uint32_t year);
uint32_t MonthsInYear(uint32_t year);
TimeIntegers UnpackTime(uint32_t time);
uint32_t PackTime(const TimeIntegers& parts);
// Precision 0 compares hours, 1 down to minutes, 2 down to seconds, any
// other value every part.
bool DifferentTimes(uint32_t time1, uint32_t time2, uint32_t precision);
int32_t CompareDateTime(int32_t date1, uint32_t time1, int32_t date2, uint32_t time2);
// The cut-off date of a named time range (0 the latest date, 1 to 4 a day,
// three days, a week, two weeks back, 5 to 8 one, three, six months and a
// year back; any other index today).
int32_t TimeRangeIndexToDate(uint32_t index);
// The formatter's first day of a displayed week (2, Monday, without one).
uint32_t FirstDayOfWeek();
uint32_t DayOfWeekToWeekDisplayIndex(uint32_t dayOfWeek);
uint32_t WeekDisplayIndexToDayOfWeek(uint32_t index);
// Through the formatter: nil (0) without one.
RAMReference DateAsTextWithFormat(int32_t date, uint32_t flags);
RAMReference TimeAsTextWithFormat(uint32_t time, uint32_t flags);
uint32_t TextToTime(RAMReference text, uint32_t* time, uint32_t* consumed);

// Enters the routines in the native code table and the intrinsics in the
// table (numbers beyond it are left out).
void InstallDateTimeRoutines();
void EnterDateTimeIntrinsics(IntrinsicTable table);
