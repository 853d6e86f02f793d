/*
 * Keeps local time as a distance from the running millisecond clock: reading subtracts the stored
 * offset and splits the result into day and time of day, and setting works out a new offset
 * instead of changing the clock. Calendar questions go by operation number to the bound calendar
 * object, week and text questions to the bound formatter, and both are tested for nil before they
 * are asked. Below the functions, lambdas adapt them to argument words. InstallDateTimeRoutines
 * registers these under code words, and EnterDateTimeIntrinsics points intrinsic numbers at the
 * same code words, so both must count the rows alike.
 */
#include "BuildingBlocks/Time/DateTime.h"

#include <iterator>

#include "BuildingBlocks/Time/TimeCodeWords.h"
#include "BuildingBlocks/Time/TimedEvents.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Runtime/System/SystemServices.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Runtime/System/SystemCodeWords.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iUniversalTimeCity;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDefaultDateTimeFormatter;

namespace {

constexpr uint32_t kClockFrozenFlag = 0x01;

// The flag is read from the vault on each call, so a change to it takes effect at the next reading
// or setting of the clock.
bool ClockFrozen() { return (TheVault().DebuggingFlags() & kClockFrozenFlag) != 0; }

// Joins the two stored words into one signed 64-bit number. The words are widened before the
// shift, since shifting a 32-bit value by 32 would be undefined. High and low words of 0xFFFFFFFF
// together give -1, so an offset may be negative.
int64_t Offset() {
  if (iCurrentTimeDateOffset.IsNil()) return 0;
  const uint64_t high = ReadWordField(iCurrentTimeDateOffset, 0);
  const uint64_t low = ReadWordField(iCurrentTimeDateOffset, 4);
  return int64_t(high << 32 | low);
}

// The locale objects may be missing before the locale package installs:
// the debug build says so each time it falls back.
bool Missing(RAMReference object, const char* name) {
  // A missing object is an expected state, not a failure: the caller gets true and answers its own
  // fallback value. The name serves only the debug message.
  if (!object.IsNil()) return false;
  if (kSimulatorBuild)
    DebugWarning("%s is nilObject. Probably no locale package installed yet. The system locale package must be the "
                 "first to install.",
                 name);
  return true;
}
bool NoCalendar() { return Missing(iDefaultCalendar, "iDefaultCalendar"); }
bool NoFormatter() { return Missing(iDefaultDateTimeFormatter, "iDefaultDateTimeFormatter"); }

// The caller must have ruled out a missing calendar with NoCalendar first, because the global is
// dispatched to here without a test.
uint32_t AskCalendar(OperationNumber operation, ArgumentWords arguments) {
  return uint32_t(ObjectMethod(iDefaultCalendar.Value(), operation, arguments));
}

}  // namespace

// C++ division rounds toward zero, so a negative local value needs a correction to become a day
// and a time within it. With milliseconds -1 and offset 0 the division gives date 0 and time -1;
// the correction turns that into date -1 and time 86,399,999.
DateAndTime DateAndTimeFromClock(int64_t milliseconds, int64_t offset) {
  // Wrapping subtraction: both are 64-bit words of the clock.
  const int64_t local = int64_t(uint64_t(milliseconds) - uint64_t(offset));
  int64_t date = local / kMillisecondsPerDay;
  int64_t time = local % kMillisecondsPerDay;
  if (time < 0) {
    time += kMillisecondsPerDay;
    --date;
  }
  return {int32_t(date), uint32_t(time)};
}

// Takes date and time from a single clock reading. A caller that needs both should use this, since
// LocalDate followed by LocalTime reads the clock twice and midnight may fall between the two.
DateAndTime LocalDateAndTime() {
  if (ClockFrozen()) return {kFrozenDate, 0};
  return DateAndTimeFromClock(int64_t(NowMilliseconds64()), Offset());
}

int32_t LocalDate() { return LocalDateAndTime().date; }
uint32_t LocalTime() { return LocalDateAndTime().time; }

int32_t UniversalDate() {
  if (iUniversalTimeCity.IsNil()) return LocalDate();
  return int32_t(uint32_t(ObjectMethod(iUniversalTimeCity.Value(), kCityIndexedDateOperation, Arguments(0u))));
}

uint32_t UniversalTime() {
  if (iUniversalTimeCity.IsNil()) return LocalTime();
  return uint32_t(ObjectMethod(iUniversalTimeCity.Value(), kCityIndexedTimeOperation, Arguments(0u)));
}

// The offset is the clock reading less the wanted local time. If the clock reads 100,000,000 and
// date 1, time 0 is set, the offset becomes 13,600,000, and the next reading gives 86,400,000,
// which is date 1, time 0 again. The time is not checked against the length of a day; a larger one
// simply carries into the date.
void SetLocalDateAndTime(int32_t date, uint32_t time) {
  if (ClockFrozen()) return;
  const int64_t offset = int64_t(NowMilliseconds64()) - (int64_t(date) * kMillisecondsPerDay + int64_t(time));
  const uint32_t high = uint32_t(uint64_t(offset) >> 32), low = uint32_t(offset);
  // Written through the field accessors, so the offset's observers (the
  // scheduled rules) hear of the change.
  if (!iCurrentTimeDateOffset.IsNil()) {
    WriteWordField(iCurrentTimeDateOffset, 0, high);
    WriteWordField(iCurrentTimeDateOffset, 4, low);
  }
  // The vault's fields are read into the working copy before two of them are changed, so that
  // writing the copy back keeps the others. The valid flag is set together with the offset words.
  const VaultRecord copy = VaultWorkingCopy();
  ReadVaultFields(copy);
  copy.SetDateTime(high, low);
  copy.SetFlag1(VaultRecord::dateTimeValid, true);
  WriteVaultFields(copy);
  // Comes after the new offset has been stored, so that the timed events are arranged by the new
  // local time and not the old one.
  TimedEventList_ClockOffsetChanged();
  PermitIdle();
}

// Keeps the present time of day and replaces the date alone; SetLocalTime does the reverse.
void SetLocalDate(int32_t date) { SetLocalDateAndTime(date, LocalTime()); }
void SetLocalTime(uint32_t time) { SetLocalDateAndTime(LocalDate(), time); }

void UnpackDate(int32_t date, DateIntegers& out) {
  if (NoCalendar()) {
    out = {1, 1, 0, 1};
    return;
  }
  // The calendar writes its answer through the pointer, so the structure must stay alive for the
  // length of the call, which a reference from the caller ensures.
  AskCalendar(kConvertToCalendarDateOperation, Arguments(uint32_t(date), &out));
}

int32_t PackDate(const DateIntegers& date) {
  if (NoCalendar()) return 0;
  return int32_t(AskCalendar(kConvertFromCalendarDateOperation, Arguments(&date)));
}

uint32_t DaysInMonth(uint32_t month, uint32_t year) {
  if (NoCalendar()) return 30;
  // The answer is taken from the low halfword of the returned word; the upper half is dropped.
  return AskCalendar(kDaysInCalendarMonthOperation, Arguments(month, year)) & 0xFFFF;
}

uint32_t MonthsInYear(uint32_t year) {
  if (NoCalendar()) return 12;
  return AskCalendar(kMonthsInCalendarYearOperation, Arguments(year)) & 0xFFFF;
}

// Takes the remainders step by step. For 45,296,789 the hour is 12, leaving 2,096,789 within the
// hour, so 34 minutes, then 56,789 within the minute, so 56 seconds and 789 milliseconds. The hour
// has no upper limit here: 86,400,000 gives hour 24, which the formatter relies on for the end of
// a day.
TimeIntegers UnpackTime(uint32_t time) {
  const uint32_t withinHour = time % 3600000, withinMinute = withinHour % 60000;
  return {time / 3600000, withinHour / 60000, withinMinute / 1000, withinMinute % 1000};
}

// The inverse of UnpackTime. The parts are not range-checked, so a minute of 60 counts as one more
// hour; the time scanner rejects such values before it packs.
uint32_t PackTime(const TimeIntegers& parts) {
  return ((parts.hour * 60 + parts.minute) * 60 + parts.second) * 1000 + parts.millisecond;
}

// Compares from the hour downward and stops at the wanted precision, so the finer parts are cut
// off, not rounded. 10:15:30 and 10:15:45 are the same at precision 1 and different at 2, while
// 10:59:59 and 11:00:00 differ at every precision.
bool DifferentTimes(uint32_t time1, uint32_t time2, uint32_t precision) {
  const TimeIntegers a = UnpackTime(time1), b = UnpackTime(time2);
  if (a.hour != b.hour) return true;
  if (precision == 0) return false;
  if (a.minute != b.minute) return true;
  if (precision == 1) return false;
  if (a.second != b.second) return true;
  if (precision == 2) return false;
  return a.millisecond != b.millisecond;
}

// The date decides first and the time only breaks a tie; the result is -1, 0 or 1. The values are
// compared and not subtracted, so dates far apart cannot overflow.
int32_t CompareDateTime(int32_t date1, uint32_t time1, int32_t date2, uint32_t time2) {
  if (date1 != date2) return date1 < date2 ? -1 : 1;
  if (time1 != time2) return time1 < time2 ? -1 : 1;
  return 0;
}

namespace {

// Months back from the date's month, into the year before when the month
// would not be above 0.
int32_t MonthsBack(DateIntegers date, uint32_t months) {
  if (date.month > months) {
    date.month -= months;
  } else {
    // The year is lowered first because the months to add are those of the year being entered. In
    // a twelve-month year, month 3 less 6 becomes 3 + 12 - 6 = 9, and month 3 less 3 becomes 12.
    // Only one year is borrowed, which suits the callers' 1, 3 and 6 months. The day is kept, so
    // the calendar settles what day 31 means in a shorter month.
    date.year -= 1;
    date.month = date.month + MonthsInYear(date.year) - months;
  }
  return PackDate(date);
}

}  // namespace

// Short ranges are plain day arithmetic, while those in months and years go through the calendar,
// since their length in days varies. Without a calendar indexes 5 to 8 therefore answer 0,
// PackDate's fallback, and the others still work.
int32_t TimeRangeIndexToDate(uint32_t index) {
  const int32_t today = LocalDate();
  DateIntegers date;
  UnpackDate(today, date);
  switch (index) {
    case 0:
      return kLatestDate;
    case 1:
      return today - 1;
    case 2:
      return today - 3;
    case 3:
      return today - 7;
    case 4:
      return today - 14;
    case 5:
      return MonthsBack(date, 1);
    case 6:
      return MonthsBack(date, 3);
    case 7:
      return MonthsBack(date, 6);
    case 8:
      // A year of 0 is left as it is instead of being stepped below 0.
      if (date.year != 0) date.year -= 1;
      return PackDate(date);
    default:
      if (kSimulatorBuild) DebugWarning("Unknown index %d for DateTime_TimeRangeIndexToDate", int(index));
      return today;
  }
}

uint32_t FirstDayOfWeek() {
  if (NoFormatter()) return 2;
  return uint32_t(ObjectMethod(iDefaultDateTimeFormatter.Value(), kFirstDayOfFormattedWeekOperation)) & 0xFFFF;
}

// Turns a day numbered from 1 into a column from 0. With a week starting on day 2, day 2 gives 2 -
// 2 + 7 = 7, reduced to 0, and day 1 gives 6. Adding 7 keeps the difference from going negative
// for days 1 to 7.
uint32_t DayOfWeekToWeekDisplayIndex(uint32_t dayOfWeek) {
  const int32_t index = int32_t(dayOfWeek & 0xFFFF) - int32_t(FirstDayOfWeek()) + 7;
  return uint32_t(index >= 7 ? index - 7 : index);
}

// The inverse of DayOfWeekToWeekDisplayIndex. Adding 6 stands for subtracting 1 modulo 7 without
// going below 0: with first day 2, index 0 gives 8 % 7 + 1 = 2 and index 6 gives 14 % 7 + 1 = 1.
uint32_t WeekDisplayIndexToDayOfWeek(uint32_t index) { return (index + FirstDayOfWeek() + 6) % 7 + 1; }

RAMReference DateAsTextWithFormat(int32_t date, uint32_t flags) {
  if (NoFormatter()) return nilObject;
  return RAMReference(
      uint32_t(ObjectMethod(iDefaultDateTimeFormatter.Value(), kFormatDateOperation, Arguments(uint32_t(date), flags))));
}

RAMReference TimeAsTextWithFormat(uint32_t time, uint32_t flags) {
  if (NoFormatter()) return nilObject;
  return RAMReference(
      uint32_t(ObjectMethod(iDefaultDateTimeFormatter.Value(), kFormatTimeOperation, Arguments(time, flags))));
}

// Without a formatter the answer is 0, nothing recognized, and neither output is written, so
// callers should set them beforehand.
uint32_t TextToTime(RAMReference text, uint32_t* time, uint32_t* consumed) {
  if (NoFormatter()) return 0;
  return uint32_t(ObjectMethod(iDefaultDateTimeFormatter.Value(), kScanTimeOperation, Arguments(text.Value(), time, consumed))) &
         0xFFFF;
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;
using time_code_words::P;

// Ties an intrinsic number to the slot whose code word runs it. The routines for these slots stand
// in kRoutines, apart from the rows that follow.
struct Entry {
  IntrinsicNumber number;
  SystemRestSlot slot;
};
constexpr Entry kIntrinsics[] = {
    {system_services::kLocalTimeIntrinsic, kDateTimeLocalTimeSlot},
    {kUniversalDateIntrinsic, kDateTimeUniversalDateSlot},
    {kUniversalTimeIntrinsic, kDateTimeUniversalTimeSlot},
    {system_services::kLocalDateIntrinsic, kDateTimeLocalDateSlot},
};

// The intrinsics beyond the four above, each at DateTimeCode of its row.
struct Row {
  IntrinsicNumber number;
  NativeRoutine routine;
};
// A row's position decides its code word, so inserting or moving a row renumbers those after it.
// In each routine the first argument arrives as the first parameter and the rest in a.words from
// index 0.
const Row kRows[] = {
    {kSetLocalTimeIntrinsic,
     [](ArgumentWord t, A, uint32_t) -> ArgumentWord {
       SetLocalTime(W(t));
       return 0;
     }},
    {kUnpackDateIntrinsic,
     [](ArgumentWord d, A a, uint32_t) -> ArgumentWord {
       // The second argument must point to a structure, as it is dereferenced without a test.
       UnpackDate(int32_t(W(d)), *P<DateIntegers>(a.words[0]));
       return 0;
     }},
    {kPackDateIntrinsic,
     [](ArgumentWord d, A, uint32_t) -> ArgumentWord { return uint32_t(PackDate(*P<const DateIntegers>(d))); }},
    {kUnpackTimeIntrinsic,
     [](ArgumentWord t, A a, uint32_t) -> ArgumentWord {
       *P<TimeIntegers>(a.words[0]) = UnpackTime(W(t));
       return 0;
     }},
    {kPackTimeIntrinsic, [](ArgumentWord t, A, uint32_t) -> ArgumentWord { return PackTime(*P<const TimeIntegers>(t)); }},
    {kDifferentTimesIntrinsic,
     [](ArgumentWord t, A a, uint32_t) -> ArgumentWord { return DifferentTimes(W(t), W(a.words[0]), W(a.words[1])); }},
    {kTimeAsTextWithFormatIntrinsic,
     [](ArgumentWord t, A a, uint32_t) -> ArgumentWord { return TimeAsTextWithFormat(W(t), W(a.words[0])).Value(); }},
    {kCompareDateTimeIntrinsic,
     [](ArgumentWord d, A a, uint32_t) -> ArgumentWord {
       return uint32_t(CompareDateTime(int32_t(W(d)), W(a.words[0]), int32_t(W(a.words[1])), W(a.words[2])));
     }},
    {kDaysInMonthIntrinsic, [](ArgumentWord m, A a, uint32_t) -> ArgumentWord { return DaysInMonth(W(m), W(a.words[0])); }},
    {kSetLocalDateIntrinsic,
     [](ArgumentWord d, A, uint32_t) -> ArgumentWord {
       SetLocalDate(int32_t(W(d)));
       return 0;
     }},
    {kTimeRangeIndexToDateIntrinsic,
     [](ArgumentWord i, A, uint32_t) -> ArgumentWord { return uint32_t(TimeRangeIndexToDate(W(i))); }},
    {kSetLocalDateAndTimeIntrinsic,
     [](ArgumentWord d, A a, uint32_t) -> ArgumentWord {
       SetLocalDateAndTime(int32_t(W(d)), W(a.words[0]));
       return 0;
     }},
    {kLocalDateAndTimeIntrinsic,
     [](ArgumentWord d, A a, uint32_t) -> ArgumentWord {
       const DateAndTime now = LocalDateAndTime();
       // Either pointer may be null when the caller wants only the other half.
       if (auto* date = P<int32_t>(d)) *date = now.date;
       if (auto* time = P<uint32_t>(a.words[0])) *time = now.time;
       return 0;
     }},
    {kDateAsTextWithFormatIntrinsic,
     [](ArgumentWord d, A a, uint32_t) -> ArgumentWord {
       return DateAsTextWithFormat(int32_t(W(d)), W(a.words[0])).Value();
     }},
    {kMonthsInYearIntrinsic, [](ArgumentWord y, A, uint32_t) -> ArgumentWord { return MonthsInYear(W(y)); }},
    {kTextToTimeIntrinsic,
     [](ArgumentWord t, A a, uint32_t) -> ArgumentWord {
       return TextToTime(Ref(t), P<uint32_t>(a.words[0]), P<uint32_t>(a.words[1]));
     }},
    {kDayOfWeekToWeekDisplayIndexIntrinsic,
     [](ArgumentWord d, A, uint32_t) -> ArgumentWord { return DayOfWeekToWeekDisplayIndex(W(d)); }},
    {kWeekDisplayIndexToDayOfWeekIntrinsic,
     [](ArgumentWord i, A, uint32_t) -> ArgumentWord { return WeekDisplayIndexToDayOfWeek(W(i)); }},
};
static_assert(std::size(kRows) <= 30, "DateTime's code words are 5520 to 5549");

// Dates are converted to unsigned 32-bit values before they become argument words, so a day before
// day 0 travels as its 32-bit pattern.
const Routine kRoutines[] = {
    {SystemRestCode(kDateTimeLocalTimeSlot), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return LocalTime(); }},
    {SystemRestCode(kDateTimeUniversalDateSlot),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return uint32_t(UniversalDate()); }},
    {SystemRestCode(kDateTimeUniversalTimeSlot),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return UniversalTime(); }},
    {SystemRestCode(kDateTimeLocalDateSlot),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return uint32_t(LocalDate()); }},
};

// The clock's intrinsics the system image carries (the core stamps its own
// objects with the universal date and time), bound by these names.
const RoutineName kRoutineNames[] = {
    {"DateTime_LocalTime", SystemRestCode(kDateTimeLocalTimeSlot)},
    {"DateTime_UniversalDate", SystemRestCode(kDateTimeUniversalDateSlot)},
    {"DateTime_UniversalTime", SystemRestCode(kDateTimeUniversalTimeSlot)},
    {"DateTime_LocalDate", SystemRestCode(kDateTimeLocalDateSlot)},
};

// The rows the system image carries too, bound by these names.
struct RowName {
  IntrinsicNumber number;
  const char* name;
};
// Rows are found by intrinsic number, not by position, so these names stay with their routines
// when kRows is reordered.
constexpr RowName kRowNames[] = {
    {kDateAsTextWithFormatIntrinsic, "DateTime_DateAsTextWithFormat"},
    {kTimeAsTextWithFormatIntrinsic, "DateTime_TimeAsTextWithFormat"},
    {kTextToTimeIntrinsic, "DateTime_TextToTime"},
};

}  // namespace

void InstallDateTimeRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
  // The index used here must match the one in EnterDateTimeIntrinsics, or an intrinsic would lead
  // to another row's routine.
  for (uint32_t i = 0; i < std::size(kRows); ++i) {
    NativeCodeTable::RegisterSystemRoutine(time_code_words::DateTimeCode(i), kRows[i].routine);
    for (const RowName& row : kRowNames)
      if (row.number == kRows[i].number) NativeCodeTable::RegisterRoutineName(row.name, time_code_words::DateTimeCode(i));
  }
}

void EnterDateTimeIntrinsics(IntrinsicTable table) {
  for (const Entry& entry : kIntrinsics) {
    const CodeWord code = SystemRestCode(entry.slot);
    // A number equal to the count is still entered; only a larger one is passed over. A nil table
    // is left alone.
    if (table.IsNil() || entry.number.Value() > table.Count()) continue;
    table.SetEntry(entry.number.Value(), TransitionVector{code, CachedRegisterForCodeMethod(code)});
  }
  for (uint32_t i = 0; i < std::size(kRows); ++i) {
    const CodeWord code = time_code_words::DateTimeCode(i);
    if (table.IsNil() || kRows[i].number.Value() > table.Count()) continue;
    table.SetEntry(kRows[i].number.Value(), TransitionVector{code, CachedRegisterForCodeMethod(code)});
  }
}
