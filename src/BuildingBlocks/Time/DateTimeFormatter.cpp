/*
 * Turns dates and times into text and typed text back into times, using the names, templates,
 * separators and flags held in a formatter object. Formatting picks a numbered template line and
 * fills it with up to four parts, so the order of lines in the stored texts matters as much as the
 * code. Scanning reports how sure it is of the half of the day, and TextToTimeRange uses that to
 * settle a start and an end. MakeBuiltInDateTimeFormatter supplies an English formatter, and the
 * tables at the end connect operations and the range intrinsic to code words.
 */
#include "BuildingBlocks/Time/DateTimeFormatter.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <string>

#include "BuildingBlocks/Text/Character.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/SystemCaseConverter.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/Time.h"
#include "BuildingBlocks/Time/TimeCodeWords.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/SystemNumberFormatter.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Numbers/NumberFormatting.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

#define TAVEL_GENERATED_HEADER "DateTimeFormatter.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

namespace field {
// Byte offsets within the object: words for references, halfwords for the first day and the
// numeric date format, and a single byte for the three bits.
constexpr uint32_t kCalendar = 0, kFirstDay = 4, kNumericDateFormat = 6, kBits = 8;
// The five separators are halfwords from 60 to 69, so the next reference starts at 72 to stay on a
// word boundary.
constexpr uint32_t kLocaleCode = 12, kFormatterFlags = 16, kNumberFormatter = 20, kDateTemplates = 24,
                   kTimeTemplates = 28, kSpecialDates = 32, kSpecialTimes = 36, kLongMonthNames = 40,
                   kShortMonthNames = 44, kLongDayNames = 48, kShortDayNames = 52, kVeryShortDayNames = 56,
                   kDateSeparator = 60, kPreferedMinutesSeparator = 62, kAlternateMinutesSeparator = 64,
                   kSecondsSeparator = 66, kMillisecondsSeparator = 68, kAMTexts = 72, kPMTexts = 76;
constexpr uint32_t kShowEightDays = 0x80, kDisplay24Hour = 0x40, kShowAMPMBefore = 0x20;
}  // namespace field

// The offsets the class definition lays the fields out at; its bits are
// numbered from the most significant bit of their word.
static_assert(_DateTimeFormatter_calendar_fixedOffset_ == field::kCalendar);
static_assert(_DateTimeFormatter_firstDayOfFormattedWeek_fixedOffset_ == field::kFirstDay);
static_assert(_DateTimeFormatter_numericDateFormat_fixedOffset_ == field::kNumericDateFormat);
static_assert(TAVEL_FIELD_BYTE(_DateTimeFormatter_showEightDaysInWeek_fixedOffset_) == field::kBits &&
              0x80u >> TAVEL_FIELD_BIT(_DateTimeFormatter_showEightDaysInWeek_fixedOffset_) == field::kShowEightDays);
static_assert(TAVEL_FIELD_BYTE(_DateTimeFormatter_display24HourTime_fixedOffset_) == field::kBits &&
              0x80u >> TAVEL_FIELD_BIT(_DateTimeFormatter_display24HourTime_fixedOffset_) == field::kDisplay24Hour);
static_assert(TAVEL_FIELD_BYTE(_DateTimeFormatter_showAMPMBeforeTime_fixedOffset_) == field::kBits &&
              0x80u >> TAVEL_FIELD_BIT(_DateTimeFormatter_showAMPMBeforeTime_fixedOffset_) == field::kShowAMPMBefore);
static_assert(_SystemDateTimeFormatter_localeCode_fixedOffset_ == field::kLocaleCode);
static_assert(_SystemDateTimeFormatter_formatterFlags_fixedOffset_ == field::kFormatterFlags);
static_assert(_SystemDateTimeFormatter_numberFormatter_fixedOffset_ == field::kNumberFormatter);
static_assert(_SystemDateTimeFormatter_dateTemplates_fixedOffset_ == field::kDateTemplates);
static_assert(_SystemDateTimeFormatter_timeTemplates_fixedOffset_ == field::kTimeTemplates);
static_assert(_SystemDateTimeFormatter_specialDates_fixedOffset_ == field::kSpecialDates);
static_assert(_SystemDateTimeFormatter_specialTimes_fixedOffset_ == field::kSpecialTimes);
static_assert(_SystemDateTimeFormatter_longMonthNames_fixedOffset_ == field::kLongMonthNames);
static_assert(_SystemDateTimeFormatter_shortMonthNames_fixedOffset_ == field::kShortMonthNames);
static_assert(_SystemDateTimeFormatter_longDayOfWeekNames_fixedOffset_ == field::kLongDayNames);
static_assert(_SystemDateTimeFormatter_shortDayOfWeekNames_fixedOffset_ == field::kShortDayNames);
static_assert(_SystemDateTimeFormatter_veryShortDayOfWeekNames_fixedOffset_ == field::kVeryShortDayNames);
static_assert(_SystemDateTimeFormatter_dateSeparator_fixedOffset_ == field::kDateSeparator);
static_assert(_SystemDateTimeFormatter_preferedMinutesSeparator_fixedOffset_ == field::kPreferedMinutesSeparator);
static_assert(_SystemDateTimeFormatter_alternateMinutesSeparator_fixedOffset_ == field::kAlternateMinutesSeparator);
static_assert(_SystemDateTimeFormatter_secondsSeparator_fixedOffset_ == field::kSecondsSeparator);
static_assert(_SystemDateTimeFormatter_millisecondsSeparator_fixedOffset_ == field::kMillisecondsSeparator);
static_assert(_SystemDateTimeFormatter_possibleAMTexts_fixedOffset_ == field::kAMTexts);
static_assert(_SystemDateTimeFormatter_possiblePMTexts_fixedOffset_ == field::kPMTexts);
// Checks that the last field ends where the fixed part of the object ends, so a field added to the
// class definition alone stops the build.
static_assert(_SystemDateTimeFormatter_fixedOffset_ + _SystemDateTimeFormatter_leafSize_ ==
              4 * kSystemDateTimeFormatterFixedWords);

// Selects the format kind out of the flags. Bits 24 to 27 belong to it as well as the low byte, so
// a flag word with one of them set gives a kind far above the supported ones and is refused.
constexpr uint32_t kKindMask = 0x0F0000FF;
// Twelve hours of 3,600,000 milliseconds.
constexpr uint32_t kNoon = 43200000;

// Number formatter kinds and flags.
constexpr uint32_t kTwoDigits = 7, kThreeDigits = 9, kPlain = 0x4000, kFullYear = 0x4003;

RAMReference Field(RAMReference self, uint32_t offset) { return ReadReferenceField(self, offset); }
uint32_t Flags(RAMReference self) { return ReadWordField(self, field::kFormatterFlags); }
char16_t Character(RAMReference self, uint32_t offset) { return char16_t(ReadHalfwordField(self, offset)); }
bool Bit(RAMReference self, uint32_t bit) { return (ReadByteField(self, field::kBits) & bit) != 0; }

// A nil text reads as an empty string, so a missing field or line needs no test of its own in the
// callers.
std::u16string Characters(RAMReference text) { return text.IsNil() ? std::u16string() : TextCharacters(text); }

// Line n (from 1) of a text of lines.
std::u16string Line(RAMReference text, uint32_t line) { return Characters(CopyLine(text, line)); }

// No characters give nil and not an empty text object. Generate counts on this for unused parts,
// and a format whose name line is empty answers nil through it.
RAMReference NewText(const std::u16string& characters) {
  return characters.empty() ? nilObject : NewTextFromCharacters(characters.data(), uint32_t(characters.size()));
}
void Destroy(RAMReference object) {
  if (!object.IsNil()) Intrinsic(kDestroyIntrinsic, object.Value());
}

// Prefers the formatter's own number formatter, then the system default, then default-constructed
// settings, so numerals can be made even before either object exists.
NumberFormatterSettings NumberSettings(RAMReference self) {
  RAMReference formatter = Field(self, field::kNumberFormatter);
  if (!formatter.IsNil()) return ReadNumberFormatterSettings(formatter);
  if (!iDefaultNumberFormatter.IsNil()) return ReadNumberFormatterSettings(iDefaultNumberFormatter);
  return {};
}

// A number that cannot be formatted becomes an empty string, which the templates then treat as an
// absent part.
std::u16string Numeral(RAMReference self, uint32_t value, uint32_t flags) {
  return number_formatter::FormatInteger(NumberSettings(self), value, false, flags).value_or(u"");
}
// Two digits when the leading-zero bit is set and the number is below 100,
// else plain digits.
std::u16string Numeral(RAMReference self, uint32_t value, bool leadingZero) {
  return leadingZero && value < 100 ? Numeral(self, value, kTwoDigits) : Numeral(self, value, kPlain);
}

// The message from the template line with the parts (empty parts are nil).
RAMReference Generate(RAMReference templates, uint32_t line, const std::u16string (&parts)[4]) {
  RAMReference texts[4];
  for (uint32_t i = 0; i < 4; ++i) texts[i] = NewText(parts[i]);
  // The part texts are temporary and are destroyed once the message has been made; the result is
  // handed to the caller.
  RAMReference result = GenerateMessage(templates, line, texts[0], texts[1], texts[2], texts[3]);
  for (RAMReference t : texts) Destroy(t);
  return result;
}

// Takes over the given text: callers must use only what it returns, because the old object is
// destroyed when uppercasing produces another. Flag 0x2000 in the request switches this off, and
// formatter flag 0x10 has to be set for it to happen at all.
RAMReference Capitalized(RAMReference self, RAMReference result, uint32_t flags) {
  if (result.IsNil() || (flags & 0x2000) != 0 || (Flags(self) & 0x10) == 0) return result;
  RAMReference upper = MakeUppercase(result, true);
  if (upper != result) Destroy(result);
  return upper;
}

}  // namespace

// Works in stages: a word for a nearby day, then the kinds that are a single name or number (12 to
// 17), then the kinds put together from a template (0 to 11). Request flags 0x200 and 0x400 govern
// leaving out the year, and 0x1000 shortens it to two digits.
RAMReference SystemDateTimeFormatter_FormatDate(RAMReference self, int32_t date, uint32_t flags) {
  const uint32_t kind = flags & kKindMask;
  const uint32_t formatterFlags = Flags(self);
  if ((flags & 0x100) != 0) {
    const int32_t difference = date - LocalDate();
    constexpr uint32_t kSpecialLine[5] = {5, 3, 1, 2, 4};  // -2 ... +2 days
    // Tested before the kind, so with flag 0x100 a nearby day is given by its word whatever kind
    // was asked for. An empty line falls through to ordinary formatting, as happens two days away
    // with the three built-in lines.
    if (difference >= -2 && difference <= 2) {
      const std::u16string word = Line(Field(self, field::kSpecialDates), kSpecialLine[difference + 2]);
      if (!word.empty()) return Capitalized(self, NewText(word), flags);
    }
  }
  if (kind > 17) {
    if (kSimulatorBuild) DebugWarning("Unsupported *As* flag in SystemDateTimeFormatter_FormatDate");
    return nilObject;
  }
  // Kind 9 is defined with a two-digit year; its built-in template puts an apostrophe before it.
  if (kind == 9) flags |= 0x1000;
  if ((flags & 0x200) != 0) {
    DateIntegers today;
    UnpackDate(LocalDate(), today);
    DateIntegers that;
    UnpackDate(date, that);
    // Omitting the year of the current year is turned into the plain omit-year flag here, ahead of
    // the tests on 0x400 below, so both requests take the same path from then on.
    if (that.year == today.year) flags |= 0x400;
  }
  DateIntegers d;
  UnpackDate(date, d);
  RAMReference longMonths = Field(self, field::kLongMonthNames), shortMonths = Field(self, field::kShortMonthNames);
  RAMReference longDays = Field(self, field::kLongDayNames), shortDays = Field(self, field::kShortDayNames);
  switch (kind) {
    case 12:
      // Months and weekdays count from 1, as the lines of a text do, so the number serves directly
      // as the line. Weekday 1 is Sunday in the built-in names.
      return Capitalized(self, NewText(Line(longMonths, d.month)), flags);
    case 13:
      return Capitalized(self, NewText(Line(shortMonths, d.month)), flags);
    case 14:
      return Capitalized(self, NewText(Numeral(self, d.day, (formatterFlags & 0x4) != 0)), flags);
    case 15:
      return Capitalized(self, NewText(Line(longDays, d.dayOfWeek)), flags);
    case 16:
      return Capitalized(self, NewText(Line(shortDays, d.dayOfWeek)), flags);
    case 17:
      return Capitalized(self, NewText(Line(Field(self, field::kVeryShortDayNames), d.dayOfWeek)), flags);
    default:
      break;
  }
  const bool omitYear = (flags & 0x400) != 0;
  const bool numeric = kind == 4 || kind == 6 || kind == 10;
  // The index is one less than the number in the template: /1/ is the year, /2/ the month, /3/ the
  // day and /4/ the weekday. Parts a kind does not use stay empty and reach the template as nil.
  std::u16string parts[4];  // year, month, day, weekday
  if (!omitYear) {
    // Numeric kinds shorten the year unless formatter flag 0x1 asks for it in full; the others
    // show it in full unless the request says otherwise. The remainder by 100 makes 2024 into 24.
    const bool twoDigits = (flags & 0x1000) != 0 || (numeric && (formatterFlags & 0x1) == 0);
    parts[0] = twoDigits ? Numeral(self, d.year % 100, kTwoDigits) : Numeral(self, d.year, kFullYear);
  }
  // Kinds 7 to 11 describe a month or a year and have no day.
  if (kind <= 6) parts[2] = Numeral(self, d.day, (formatterFlags & 0x4) != 0);
  if (numeric)
    parts[1] = Numeral(self, d.month, (formatterFlags & 0x2) != 0);
  else if (kind <= 1 || kind == 5 || kind == 7)
    parts[1] = Line(longMonths, d.month);
  else if (kind != 11)
    parts[1] = Line(shortMonths, d.month);
  const bool withShortDay = kind == 4 && (flags & 0xC00) == 0xC00;
  if (kind <= 2) parts[3] = Line(longDays, d.dayOfWeek);
  if (kind == 3 || withShortDay) parts[3] = Line(shortDays, d.dayOfWeek);
  // Indexed by kind, which is at most 11 here because 12 to 17 have returned and larger ones were
  // refused. A new kind below 12 would need its entry changed here together with the template
  // lines.
  constexpr uint32_t kLines[12] = {1, 1, 3, 5, 7, 9, 10, 11, 12, 13, 14, 15};
  uint32_t line = withShortDay ? 16 : kLines[kind];
  if (line <= 7 && omitYear) line += 1;
  return Capitalized(self, Generate(Field(self, field::kDateTemplates), line, parts), flags);
}

// Settles special words first, then the choice of a 12-hour or 24-hour clock, then builds the
// digits and puts them in a template. Kind 5 answers only the half of the day, 6 only the hour and
// 7 only the minutes; these return early without a template.
RAMReference SystemDateTimeFormatter_FormatTime(RAMReference self, uint32_t time, uint32_t flags) {
  const uint32_t kind = flags & kKindMask;
  const uint32_t formatterFlags = Flags(self);
  RAMReference specialTimes = Field(self, field::kSpecialTimes);
  if (kind > 7) {
    if (kSimulatorBuild) DebugWarning("Unsupported *As* flag in SystemDateTimeFormatter_FormatTime");
    return nilObject;
  }
  // Times past the end of the day are held at 86,400,000, which stays distinct from 0. Kind 3 is
  // exempt, so it can show more than 24 hours: 93,600,000 gives hour 26. The no-time value is kept
  // for the test below.
  if (kind != 3 && time > kMillisecondsPerDay && time != kNoTime) time = kMillisecondsPerDay;
  if (kind == 5) {
    // The end of the day counts as the morning half, like the midnight it coincides with. Noon has
    // a line of its own, since it belongs to neither half.
    const uint32_t line = time == kNoon ? 3 : (time < kNoon || time == kMillisecondsPerDay) ? 4 : 5;
    return NewText(Line(specialTimes, line));
  }
  if (kind <= 2) {
    uint32_t line = 0;
    if (time == kNoTime) line = 1;
    // Midnight and noon become words only when flag 0x2000 asks for them, and both ends of the day
    // count as midnight. The no-time word needs no flag. If the chosen line is empty, the time is
    // shown in digits.
    if ((flags & 0x2000) != 0 && (time == 0 || time == kMillisecondsPerDay)) line = 2;
    if ((flags & 0x2000) != 0 && time == kNoon) line = 3;
    if (line != 0) {
      const std::u16string word = Line(specialTimes, line);
      if (!word.empty()) return NewText(word);
    }
  }
  TimeIntegers t = UnpackTime(time);
  if ((flags & 0x100) != 0) flags |= (formatterFlags & 0x10000) != 0 ? 0x800 : 0x200;
  // Kind 3 is always on the 24-hour clock. For the others flag 0x400 forces twelve hours and
  // outranks both flag 0x200 and the formatter's own setting.
  const bool clock24 = kind == 3 || ((flags & 0x400) == 0 && ((flags & 0x200) != 0 || Bit(self, field::kDisplay24Hour)));
  // Worked out before the hour is folded to twelve, since 15 becomes 3 below. Hour 24, the end of
  // the day, is not counted as afternoon, so it becomes 12 a.m. and not 12 p.m.
  const bool pm = t.hour >= 12 && t.hour <= 23;
  if (!clock24) {
    if (t.hour >= 13)
      t.hour -= 12;
    else if (t.hour == 0)
      t.hour = 12;
  }
  const std::u16string hour = Numeral(self, t.hour, (formatterFlags & 0x100000) != 0);
  const std::u16string minutes = Numeral(self, t.minute, (formatterFlags & 0x200000) != 0);
  if (kind == 6) return NewText(hour);
  if (kind == 7) return NewText(minutes);
  std::u16string numeric = hour;
  // Kind 2 drops the minutes of a full hour, so 3:00 is written as 3 but 3:05 stays whole.
  // Formatter flag 0x40000 keeps the zero minutes.
  if (!(kind == 2 && t.minute == 0 && (formatterFlags & 0x40000) == 0)) {
    numeric += Character(self, field::kPreferedMinutesSeparator);
    numeric += minutes;
  }
  if ((flags & 0x4000) != 0) {
    numeric += Character(self, field::kSecondsSeparator);
    numeric += Numeral(self, t.second, (formatterFlags & 0x400000) != 0);
    // Milliseconds can only follow seconds: flag 0x8000 has no effect without 0x4000.
    if ((flags & 0x8000) != 0) {
      numeric += Character(self, field::kMillisecondsSeparator);
      numeric += Numeral(self, t.millisecond, kThreeDigits);
    }
  }
  uint32_t line = kind == 3 ? 4 : kind == 4 ? 5 : 1;
  // Flag 0x800 shows the mark even if 0x1000 would suppress it. With neither, formatter flag
  // 0x20000 decides.
  const bool showAMPM = (flags & 0x800) != 0 || ((flags & 0x1000) == 0 && (formatterFlags & 0x20000) != 0);
  if (!clock24 && showAMPM) line += pm ? 2 : 1;
  const std::u16string parts[4] = {numeric, {}, {}, {}};
  RAMReference result = Generate(Field(self, field::kTimeTemplates), line, parts);
  if (result.IsNil()) return result;
  std::u16string characters = Characters(result);
  // Templates are separated by line breaks, so one cannot hold a line break itself and uses a tab
  // in its place. The first tab is exchanged here, which sets the a.m. or p.m. of kind 4 on a
  // second line.
  if (const size_t tab = characters.find(u'\t'); tab != std::u16string::npos) {
    const char16_t lineBreak = u'\n';
    const TextRange range{uint32_t(tab), 1};
    DeleteTextRange(result, &range);
    InsertCharacters(result, uint32_t(tab), &lineBreak, 1);
  }
  return result;
}

namespace {

// Reads a time from the characters (the steps of ScanTime).
class TimeScanner {
 public:
  TimeScanner(RAMReference formatter, std::u16string characters)
      : self_(formatter), text_(std::move(characters)) {}

  // Returns 0 when no time is found, 1 when the half of the day was guessed and 2 when it is
  // certain. The consumed count runs from the start of the text, leading whitespace included, and
  // is cleared first so that a failure reports 0.
  uint32_t Scan(uint32_t& time, uint32_t& consumed) {
    consumed = 0;
    if (text_.empty()) return 0;
    // A special word: midnight or noon.
    size_t at = SkipWhitespace(0);
    const std::u16string word = WordAt(at);
    if (!word.empty()) {
      RAMReference specials = Field(self_, field::kSpecialTimes);
      // The word must equal the line exactly, and since it is not empty an empty line cannot
      // match. For two spaces and "noon" the count is 2 + 4 = 6.
      const bool midnight = word == Line(specials, 2), noon = word == Line(specials, 3);
      if (midnight || noon) {
        time = midnight ? 0 : kNoon;
        consumed = uint32_t(at + word.size());
        return 2;
      }
    }
    const bool clock24 = Bit(self_, field::kDisplay24Hour);
    uint32_t hour = 0, minute = 0;
    size_t end = 0;
    int half = 0;  // 0 none, 1 AM, 2 PM
    if (clock24) {
      if (!NumberTime(0, hour, minute, end)) return 0;
    } else if (Bit(self_, field::kShowAMPMBefore)) {
      size_t next = AMPMWord(0, half);
      // With an unlisted word in front, the position has not moved, so the number is looked for at
      // that word and the scan fails.
      if (!NumberTime(next, hour, minute, end)) return 0;
    } else {
      if (!NumberTime(0, hour, minute, end)) return 0;
      // The end moves only past a listed word. "3 pm" consumes 4 characters, while "3 apples"
      // consumes 1 and leaves the rest to the caller.
      if (size_t after = AMPMWord(end, half); half != 0) end = after;
    }
    uint32_t result = 2;
    // Twelve is the exception in both halves: 12 pm stays 12 and 12 am becomes 0. An entry such as
    // 13 pm becomes 25 and is refused by the range test below.
    if (half == 2 && hour != 12) hour += 12;
    if (half == 1 && hour == 12) hour = 0;
    if (!clock24 && half == 0) {
      result = 1;
      // Without a mark, hours 1 to 8 are taken for the afternoon and others as written: 3:30
      // becomes 15:30, while 9 stays in the morning. The result of 1 tells TextToTimeRange that it
      // may move the time by half a day.
      if (hour >= 1 && hour <= 8) hour += 12;
    }
    if (hour >= 24 || minute >= 60) return 0;
    time = PackTime({hour, minute, 0, 0});
    consumed = uint32_t(end);
    return result;
  }

 private:
  size_t SkipWhitespace(size_t at) const {
    while (at < text_.size() && CharacterIsWhitespace(text_[at])) ++at;
    return at;
  }
  // Digits, dashes and the tilde end a word as whitespace does, so "3pm-4pm" yields "pm" with no
  // spaces around it.
  bool Breaks(char16_t c) const {
    return CharacterIsWhitespace(c) || CharacterIsDecimalDigit(c) || CharacterIsDash(c) || c == u'~';
  }
  // The position may equal the length, which gives an empty word, but must not exceed it, since
  // substr would throw.
  std::u16string WordAt(size_t at) const {
    size_t end = at;
    while (end < text_.size() && !Breaks(text_[end])) ++end;
    return text_.substr(at, end - at);
  }
  bool IsMinutesSeparator(char16_t c) const {
    // A separator of 0 means there is none; the built-in formatter leaves the alternate one that
    // way.
    const char16_t prefered = Character(self_, field::kPreferedMinutesSeparator);
    const char16_t alternate = Character(self_, field::kAlternateMinutesSeparator);
    return (prefered != 0 && c == prefered) || (alternate != 0 && c == alternate);
  }
  // An unsigned decimal numeral at the position; false without a digit.
  bool Numeral(size_t& at, uint32_t& value) const {
    if (at >= text_.size() || !CharacterIsDecimalDigit(text_[at])) return false;
    value = 0;
    while (at < text_.size() && CharacterIsDecimalDigit(text_[at])) {
      uint32_t digit = 0;
      CharacterIsDecimalDigit(text_[at], &digit);
      // Once the value passes 100,000 further digits are consumed but no longer added, so a long
      // run of digits cannot overflow. Such a value stays far above 24 and 60 and fails the range
      // test in Scan.
      value = value > 100000 ? value : value * 10 + digit;
      ++at;
    }
    return true;
  }
  // Minutes are optional: "9" gives minute 0. Whitespace is allowed around the separator, and a
  // separator with no digits after it is still consumed with minute 0. Without a separator, the
  // end stays right behind the hour.
  bool NumberTime(size_t at, uint32_t& hour, uint32_t& minute, size_t& end) const {
    at = SkipWhitespace(at);
    if (!Numeral(at, hour)) return false;
    end = at;
    minute = 0;
    size_t next = SkipWhitespace(at);
    if (next < text_.size() && IsMinutesSeparator(text_[next])) {
      next = SkipWhitespace(next + 1);
      end = next;
      if (Numeral(next, minute)) end = next;
    }
    return true;
  }
  // The AM or PM word at the position (half 1 or 2) and the index after it;
  // an unlisted word is none and consumes nothing.
  size_t AMPMWord(size_t at, int& half) const {
    half = 0;
    const size_t start = SkipWhitespace(at);
    const std::u16string word = WordAt(start);
    if (word.empty()) return at;
    if (Listed(Field(self_, field::kAMTexts), word))
      half = 1;
    else if (Listed(Field(self_, field::kPMTexts), word))
      half = 2;
    return half == 0 ? at : start + word.size();
  }
  static bool Listed(RAMReference lines, const std::u16string& word) { return FindIdenticalLine(lines, word) != 0; }

  RAMReference self_;
  std::u16string text_;
};

}  // namespace

// Both pointers may be null. The consumed count is written even on failure, as 0, while the time
// is changed only when one was recognized.
uint32_t SystemDateTimeFormatter_ScanTime(RAMReference self, RAMReference text, uint32_t* time, uint32_t* consumed) {
  uint32_t scanned = time != nullptr ? *time : 0, length = 0;
  const uint32_t result = TimeScanner(self, Characters(text)).Scan(scanned, length);
  if (consumed != nullptr) *consumed = length;
  if (result != 0 && time != nullptr) *time = scanned;
  return result;
}

// Judges a character on its own and not its place in a time, so it suits filtering input as it is
// typed. Whatever passes still has to go through ScanTime.
bool SystemDateTimeFormatter_ValidTimeCharacter(RAMReference self, char16_t c) {
  if (CharacterIsDecimalDigit(c) || CharacterIsWhitespace(c) || CharacterIsDash(c) || c == u'~') return true;
  for (uint32_t offset : {field::kPreferedMinutesSeparator, field::kAlternateMinutesSeparator})
    if (Character(self, offset) != 0 && Character(self, offset) == c) return true;
  for (uint32_t offset : {field::kAMTexts, field::kPMTexts, field::kSpecialTimes}) {
    const std::u16string all = Characters(Field(self, offset));
    // Accepts a character found anywhere in the listed texts; with the built-in ones "y" passes
    // because of "any time". The line breaks only separate entries and are not matched here.
    if (c != u'\n' && all.find(c) != std::u16string::npos) return true;
  }
  return false;
}

RAMReference SystemDateTimeFormatter_MinutesSeparator(RAMReference self) {
  const char16_t separator = Character(self, field::kPreferedMinutesSeparator);
  return NewTextFromCharacters(&separator, 1);
}

// Reads a start time and, after a dash or tilde, an end time. It returns false without touching
// the outputs when there is no start. Without a usable end, the end equals the start and the count
// stops behind the start, leaving the dash unconsumed.
bool TextToTimeRange(RAMReference text, uint32_t* start, uint32_t* end, uint32_t* consumed) {
  const std::u16string characters = Characters(text);
  if (characters.empty()) return false;
  uint32_t s = 0, startLength = 0;
  // Goes through TextToTime and so through the default formatter, not through a formatter given by
  // the caller. The code is kept because 1 marks a guessed half of the day.
  const uint32_t startCode = TextToTime(text, &s, &startLength);
  if (startCode == 0) return false;
  size_t at = startLength;
  while (at < characters.size() && CharacterIsWhitespace(characters[at])) ++at;
  uint32_t e = 0, endLength = 0, endCode = 0;
  if (at < characters.size() && (CharacterIsDash(characters[at]) || characters[at] == u'~')) {
    RAMReference rest = NewText(characters.substr(at + 1));
    if (!rest.IsNil()) endCode = TextToTime(rest, &e, &endLength);
    Destroy(rest);
  }
  uint32_t length = startLength;
  if (endCode == 0) {
    e = s;
  } else {
    length = uint32_t(at + 1 + endLength);
    if (e == 0) {
      // An end of midnight means the end of the day, so "10 pm - midnight" runs to 86,400,000 and
      // not back to 0.
      e = kMillisecondsPerDay;
    } else if (s >= e) {
      // Only guessed halves are moved, the start first. "3-11" is read as 15:00 and 11:00, and the
      // start goes back to 3:00. "11-9" leaves the start at 11:00 and moves the end from 9:00 to
      // 21:00.
      if (startCode == 1 && s > kNoon) s -= kNoon;
      if (s >= e && endCode == 1 && e <= kNoon) e += kNoon;
    }
    // If the end still lies before the start, as in "3 pm - 1 am", it is given up: the range
    // shrinks to its start and only the start's characters count as consumed.
    if (e < s) {
      e = s;
      length = startLength;
    }
  }
  if (start != nullptr) *start = s;
  if (end != nullptr) *end = e;
  if (consumed != nullptr) *consumed = length;
  return true;
}

namespace {

// The order of lines within each text is fixed by the code above: the template tables, the special
// words and the name lookups all go by line number. A line may be reworded, but adding or removing
// one in the middle shifts those after it.
constexpr BuiltInFormatterText kBuiltInTexts[] = {
    {"localeCode", field::kLocaleCode, u"en-US"},
    {"dateTemplates", field::kDateTemplates,
     u"/4/, /2/ /3/, /1/\n/4/, /2/ /3/\n/4/, /2/ /3/, /1/\n/4/, /2/ /3/\n/4/, /2/ /3/, /1/\n/4/, /2/ /3/\n"
     u"/2////3////1/\n/2////3/\nWeek of /2/ /3/, /1/\nWeek of /2////3////1/\n/2/ /1/\n/2/ /1/\n/2/ \u2019/1/\n"
     u"/2////1/\n/1/\n/4/ /2////3/"},
    {"timeTemplates", field::kTimeTemplates, u"/1/\n/1/ a.m.\n/1/ p.m.\n/1/\n/1/\n/1/\ta.m.\n/1/\tp.m."},
    {"specialDates", field::kSpecialDates, u"today\ntomorrow\nyesterday"},
    {"specialTimes", field::kSpecialTimes, u"any time\nmidnight\nnoon\na.m.\np.m."},
    {"longMonthNames", field::kLongMonthNames,
     u"January\nFebruary\nMarch\nApril\nMay\nJune\nJuly\nAugust\nSeptember\nOctober\nNovember\nDecember"},
    {"shortMonthNames", field::kShortMonthNames,
     u"Jan.\nFeb.\nMar.\nApr.\nMay\nJune\nJuly\nAug.\nSept.\nOct.\nNov.\nDec."},
    {"longDayOfWeekNames", field::kLongDayNames, u"Sunday\nMonday\nTuesday\nWednesday\nThursday\nFriday\nSaturday"},
    {"shortDayOfWeekNames", field::kShortDayNames, u"Sun.\nMon.\nTue.\nWed.\nThu.\nFri.\nSat."},
    {"veryShortDayOfWeekNames", field::kVeryShortDayNames, u"S\nM\nT\nW\nT\nF\nS"},
    {"possibleAMTexts", field::kAMTexts, u"am\na.m.\nAM\nA.M."},
    {"possiblePMTexts", field::kPMTexts, u"pm\np.m.\nPM\nP.M."},
};

constexpr BuiltInFormatterCharacter kBuiltInCharacters[] = {
    {"dateSeparator", field::kDateSeparator, u'/'},
    {"preferedMinutesSeparator", field::kPreferedMinutesSeparator, u':'},
    {"alternateMinutesSeparator", field::kAlternateMinutesSeparator, 0},
    {"secondsSeparator", field::kSecondsSeparator, u':'},
    {"millisecondsSeparator", field::kMillisecondsSeparator, u'.'},
};

// Unlike NewText it creates a text object even for no characters, so a field filled from it is not
// nil.
RAMReference TextOf(const char16_t* characters) {
  const std::u16string text(characters);
  RAMReference object = Object_New(kTextClass, 0);
  if (!text.empty()) AppendCharacters(object, text.data(), uint32_t(text.size()));
  return object;
}

}  // namespace

std::span<const BuiltInFormatterText> BuiltInDateTimeFormatterTexts() { return kBuiltInTexts; }
std::span<const BuiltInFormatterCharacter> BuiltInDateTimeFormatterCharacters() { return kBuiltInCharacters; }

void MakeBuiltInDateTimeFormatter() {
  using built_in_formatter::kBits;
  // Created first because the formatter stores a reference to it, and the formatter's date methods
  // convert through this same global.
  iDefaultCalendar = Object_New(kGregorianCalendarClass, 0);
  RAMReference f = Object_New(kSystemDateTimeFormatterClass, 0);
  WriteWordField(f, field::kCalendar, iDefaultCalendar.Value());
  WriteHalfwordField(f, field::kFirstDay, built_in_formatter::kFirstDayOfFormattedWeek);
  WriteHalfwordField(f, field::kNumericDateFormat, built_in_formatter::kNumericDateFormat);
  WriteByteField(f, field::kBits,
                 (kBits.showEightDaysInWeek ? field::kShowEightDays : 0) |
                     (kBits.display24HourTime ? field::kDisplay24Hour : 0) |
                     (kBits.showAMPMBeforeTime ? field::kShowAMPMBefore : 0));
  WriteWordField(f, field::kFormatterFlags, built_in_formatter::kFormatterFlags);
  // The default number formatter should be in place by now. If it is still nil, the field stays
  // nil and NumberSettings looks up the default each time a number is formatted.
  WriteWordField(f, field::kNumberFormatter, iDefaultNumberFormatter.Value());
  for (const BuiltInFormatterText& text : kBuiltInTexts) WriteWordField(f, text.offset, TextOf(text.characters).Value());
  for (const BuiltInFormatterCharacter& c : kBuiltInCharacters) WriteHalfwordField(f, c.offset, c.character);
  // Bound last, after the fields are filled, so that the global does not name a half-built
  // formatter.
  iDefaultDateTimeFormatter = f;
}

namespace {

using namespace native_routine_table;
using time_code_words::FormatterCode;
using time_code_words::P;

struct Operation {
  OperationNumber number;
  NativeRoutine routine;
};

// The position in this table gives the code word, as for DateTime's rows. The first parameter of
// each routine is the formatter itself, and the operation's own arguments start at a.words[0].
constexpr Operation kOperations[] = {
    {kDisplay24HourTimeOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Bit(Ref(s), field::kDisplay24Hour); }},
    {kSetDisplay24HourTimeOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The byte is read and written back with one bit changed, because the other display
       // settings share it.
       const uint32_t bits = ReadByteField(Ref(s), field::kBits);
       WriteByteField(Ref(s), field::kBits, W(a.words[0]) != 0 ? bits | field::kDisplay24Hour : bits & ~field::kDisplay24Hour);
       return 0;
     }},
    {kFirstDayOfFormattedWeekOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadHalfwordField(Ref(s), field::kFirstDay); }},
    {kShowEightDaysInWeekOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Bit(Ref(s), field::kShowEightDays); }},
    {kShowAMPMBeforeTimeOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Bit(Ref(s), field::kShowAMPMBefore); }},
    {kNumericDateFormatOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadHalfwordField(Ref(s), field::kNumericDateFormat); }},
    {kFormatDateOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SystemDateTimeFormatter_FormatDate(Ref(s), int32_t(W(a.words[0])), W(a.words[1])).Value();
     }},
    {kFormatTimeOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SystemDateTimeFormatter_FormatTime(Ref(s), W(a.words[0]), W(a.words[1])).Value();
     }},
    {kScanTimeOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SystemDateTimeFormatter_ScanTime(Ref(s), Ref(a.words[0]), P<uint32_t>(a.words[1]), P<uint32_t>(a.words[2]));
     }},
    {kLocaleCodeOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(Ref(s), field::kLocaleCode).Value(); }},
    {kMinutesSeparatorOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SystemDateTimeFormatter_MinutesSeparator(Ref(s)).Value(); }},
    {kValidTimeCharacterOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SystemDateTimeFormatter_ValidTimeCharacter(Ref(s), char16_t(W(a.words[0])));
     }},
};
constexpr uint32_t kOperationCount = std::size(kOperations);
// TextToTimeRange(text, start out, end out, consumed out), DateTime's.
constexpr uint32_t kTextToTimeRangeSlot = kOperationCount;
// The range routine takes the slot right after the operations, so adding an operation moves its
// code word up by one, and slot 13 is the last that fits.
static_assert(kTextToTimeRangeSlot < 14, "the formatter's code words are 5580 to 5593");

// The system image binds the formatter's own methods by these names (its
// getters and setter are the image's automatic ones).
struct MethodName {
  OperationNumber number;
  const char* name;
};
constexpr MethodName kMethodNames[] = {
    {kFormatDateOperation, "SystemDateTimeFormatter_FormatDate"},
    {kFormatTimeOperation, "SystemDateTimeFormatter_FormatTime"},
    {kScanTimeOperation, "SystemDateTimeFormatter_ScanTime"},
    {kMinutesSeparatorOperation, "SystemDateTimeFormatter_MinutesSeparator"},
    {kValidTimeCharacterOperation, "SystemDateTimeFormatter_ValidTimeCharacter"},
};

// Matches by operation number, so a name follows its routine to whatever slot it has in
// kOperations.
void RegisterMethodNames() {
  for (const MethodName& method : kMethodNames)
    for (uint32_t i = 0; i < kOperationCount; ++i)
      if (kOperations[i].number == method.number) NativeCodeTable::RegisterRoutineName(method.name, FormatterCode(i));
}

}  // namespace

// Built once at compile time and kept in static storage, so the returned span stays valid.
std::span<const SystemMethod> SystemDateTimeFormatterOperations() {
  static constexpr auto entries = [] {
    std::array<SystemMethod, kOperationCount> made{};
    // Code words are assigned before sorting, so each entry keeps the slot its routine is
    // registered under while the list itself runs in ascending operation number.
    for (uint32_t i = 0; i < kOperationCount; ++i) made[i] = {kOperations[i].number.Value(), kNativeMethodKind, FormatterCode(i)};
    std::sort(made.begin(), made.end(), [](const SystemMethod& a, const SystemMethod& b) { return a.number < b.number; });
    return made;
  }();
  return entries;
}

// Registers under the same slots that SystemDateTimeFormatterOperations hands out; the two must go
// on using the same index into kOperations.
void InstallDateTimeFormatterRoutines() {
  for (uint32_t i = 0; i < kOperationCount; ++i) NativeCodeTable::RegisterSystemRoutine(FormatterCode(i), kOperations[i].routine);
  RegisterMethodNames();
  NativeCodeTable::RegisterSystemRoutine(FormatterCode(kTextToTimeRangeSlot), [](ArgumentWord t, A a, uint32_t) -> ArgumentWord {
    return TextToTimeRange(Ref(t), P<uint32_t>(a.words[0]), P<uint32_t>(a.words[1]), P<uint32_t>(a.words[2]));
  });
  NativeCodeTable::RegisterRoutineName("DateTime_TextToTimeRange", FormatterCode(kTextToTimeRangeSlot));
}

// Only the range routine is an intrinsic; the rest are reached as operations on the formatter. A
// nil table, or one too short for the number, is left unchanged.
void EnterDateTimeFormatterIntrinsics(IntrinsicTable table) {
  const CodeWord code = FormatterCode(kTextToTimeRangeSlot);
  if (table.IsNil() || kTextToTimeRangeIntrinsic.Value() > table.Count()) return;
  table.SetEntry(kTextToTimeRangeIntrinsic.Value(), TransitionVector{code, CachedRegisterForCodeMethod(code)});
}
