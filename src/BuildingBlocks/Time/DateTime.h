// The clock intrinsics of class DateTime, as far as the core needs them so
// far: the local date and time, read from the kernel's 64-bit millisecond
// clock less the offset kept in iCurrentTimeDateOffset, and the universal
// date and time.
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
// day 49,336, time 0.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

class IntrinsicTable;

// LocalDate (0xf1) and LocalTime (0x57) are numbered where the system
// object asks for them (SystemServices.h).
inline constexpr IntrinsicNumber kUniversalDateIntrinsic{0x78};
inline constexpr IntrinsicNumber kUniversalTimeIntrinsic{0x79};
// Sent to the world-clock city with index 0.
inline constexpr OperationNumber kCityIndexedDateOperation{0x2a9};
inline constexpr OperationNumber kCityIndexedTimeOperation{0x402};

inline constexpr int32_t kFrozenDate = 49336;
inline constexpr uint32_t kMillisecondsPerDay = 86400000;

extern RAMReference iCurrentTimeDateOffset;
extern RAMReference iUniversalTimeCity;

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

// Enters the routines in the native code table and the intrinsics in the
// table (numbers beyond it are left out).
void InstallDateTimeRoutines();
void EnterDateTimeIntrinsics(IntrinsicTable table);
