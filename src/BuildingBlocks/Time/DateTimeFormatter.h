// The date-time formatter: DateTimeFormatter (abstract) with the locale's
// calendar facts, and SystemDateTimeFormatter, which turns day numbers and
// times of day into text in the locale's words and order and reads typed
// times. Every word, name, template and separator is a text or character
// of the formatter; results are built with GenerateMessage from numbered
// template lines (dates: /1/ year, /2/ month, /3/ day, /4/ weekday; times:
// /1/ the numeric time), numerals by the number formatter.
//
// Fields (byte offsets):
//   DateTimeFormatter        0 calendar, 4 firstDayOfFormattedWeek (16),
//                            6 numericDateFormat (16), 8 the bits
//                            showEightDaysInWeek 0x80, display24HourTime
//                            0x40, showAMPMBeforeTime 0x20
//   SystemDateTimeFormatter  12 localeCode, 16 formatterFlags,
//                            20 numberFormatter, 24 dateTemplates,
//                            28 timeTemplates, 32 specialDates,
//                            36 specialTimes, 40 longMonthNames,
//                            44 shortMonthNames, 48 longDayOfWeekNames,
//                            52 shortDayOfWeekNames,
//                            56 veryShortDayOfWeekNames, 60 dateSeparator
//                            (16), 62 preferedMinutesSeparator (16),
//                            64 alternateMinutesSeparator (16),
//                            66 secondsSeparator (16),
//                            68 millisecondsSeparator (16),
//                            72 possibleAMTexts, 76 possiblePMTexts
#pragma once

#include <cstdint>
#include <span>

#include "Runtime/System/SystemLocale.h"  // LocaleCode (0xdea)
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

class IntrinsicTable;

inline constexpr ClassNumber kDateTimeFormatterClass{1646};        // provisional
inline constexpr ClassNumber kSystemDateTimeFormatterClass{1647};  // provisional
inline constexpr uint32_t kSystemDateTimeFormatterFixedWords = 20;

// DateTimeFormatter's getters and setter in slot order (FirstDayOfFormattedWeek
// and the three conversions are numbered in DateTime.h).
inline constexpr OperationNumber kDisplay24HourTimeOperation{0x1fa0};     // provisional
inline constexpr OperationNumber kSetDisplay24HourTimeOperation{0x1fa1};  // provisional
inline constexpr OperationNumber kShowEightDaysInWeekOperation{0x1fa2};   // provisional
inline constexpr OperationNumber kShowAMPMBeforeTimeOperation{0x1fa3};    // provisional
inline constexpr OperationNumber kNumericDateFormatOperation{0x1fa4};     // provisional
inline constexpr OperationNumber kMinutesSeparatorOperation{0x1fa6};      // provisional
inline constexpr OperationNumber kValidTimeCharacterOperation{0x1fa7};    // provisional

RAMReference SystemDateTimeFormatter_FormatDate(RAMReference self, int32_t date, uint32_t flags);
RAMReference SystemDateTimeFormatter_FormatTime(RAMReference self, uint32_t time, uint32_t flags);
// 0 no time found, 1 a 12-hour time without AM or PM whose half of the day
// was guessed, 2 a definite time.
uint32_t SystemDateTimeFormatter_ScanTime(RAMReference self, RAMReference text, uint32_t* time, uint32_t* consumed);
bool SystemDateTimeFormatter_ValidTimeCharacter(RAMReference self, char16_t c);
RAMReference SystemDateTimeFormatter_MinutesSeparator(RAMReference self);
// A start time, a dash (or '~') and an end time, through TextToTime.
bool TextToTimeRange(RAMReference text, uint32_t* start, uint32_t* end, uint32_t* consumed);

// The built-in locale's formatter: its values, and its texts and
// characters by field (the system image's formatter is written from them).
namespace built_in_formatter {
inline constexpr uint16_t kFirstDayOfFormattedWeek = 1;  // Sunday
inline constexpr uint16_t kNumericDateFormat = 0;        // month, day, year
inline constexpr uint32_t kFormatterFlags = 0x00630000;
struct Bits {
  bool showEightDaysInWeek, display24HourTime, showAMPMBeforeTime;
};
inline constexpr Bits kBits{true, false, false};
}  // namespace built_in_formatter
struct BuiltInFormatterText {
  const char* field;
  uint32_t offset;
  const char16_t* characters;
};
struct BuiltInFormatterCharacter {
  const char* field;
  uint32_t offset;
  char16_t character;  // 0 for none
};
std::span<const BuiltInFormatterText> BuiltInDateTimeFormatterTexts();
std::span<const BuiltInFormatterCharacter> BuiltInDateTimeFormatterCharacters();

// The built-in locale's formatter and a GregorianCalendar, made in the
// current cluster and bound to iDefaultDateTimeFormatter and
// iDefaultCalendar; numerals go through iDefaultNumberFormatter.
void MakeBuiltInDateTimeFormatter();

std::span<const SystemMethod> SystemDateTimeFormatterOperations();
void InstallDateTimeFormatterRoutines();
void EnterDateTimeFormatterIntrinsics(IntrinsicTable table);
