// The built-in locale's date-time formatter: dates and times as text, typed
// times and time ranges read back, through DateTime's intrinsics.
#include "BuildingBlocks/Time/DateTimeFormatter.h"

#include <gtest/gtest.h>

#include <string>

#include "BuildingBlocks/Text/TextMapping.h"
#include "BuildingBlocks/Text/TextWorld.h"
#include "TimeWorld.h"

namespace {

// Times are milliseconds since midnight: 13 * kHour + 5 * kMinute is 47100000, which the formatter
// shows as 1:05 p.m.
constexpr uint32_t kHour = 3600000, kMinute = 60000;

// TextWorld stands before TimeClasses because bases are constructed in the order listed, and
// TimeClasses is handed TextWorld's world in the constructor. The tests then ask through the
// intrinsics, as a caller would, and compare characters.
class DateTimeFormatterTest : public ::testing::Test, public TextWorld, public TimeClasses {
 protected:
  using TextWorld::world;

  // The routines, intrinsics and classes are in place before the two Make calls create the mapping
  // and the formatter. The date comes last, after the clock is reset and the offset bound, since
  // "today" and the dropping of the current year depend on it.
  DateTimeFormatterTest() : TimeClasses(TextWorld::world) {
    InstallTextMappingRoutines();
    InstallDateTimeFormatterRoutines();
    EnterDateTimeFormatterIntrinsics(IntrinsicList());
    DefineClass(kTextMappingClass, TextMappingOperations(), kTextMappingFixedWords);
    DefineClass(kSystemDateTimeFormatterClass, SystemDateTimeFormatterOperations(), kSystemDateTimeFormatterFixedWords);
    MakeGeneralTextMapping();
    MakeBuiltInDateTimeFormatter();
    Board::ResetClock();
    BindOffset();
    SetLocalDateAndTime(49336, 10 * kHour);
  }

  // The date travels as an unsigned word, so a day before day 0 keeps its bit pattern. The word
  // that comes back is a reference to a text, which Of reads.
  static std::u16string Date(int32_t date, uint32_t flags) {
    return Of(RAMReference(uint32_t(Intrinsic(kDateAsTextWithFormatIntrinsic, uint32_t(date), Arguments(flags)))));
  }
  static std::u16string Time(uint32_t time, uint32_t flags) {
    return Of(RAMReference(uint32_t(Intrinsic(kTimeAsTextWithFormatIntrinsic, time, Arguments(flags)))));
  }
  struct Scan {
    uint32_t result, time, consumed;
  };
  // Both outputs start at odd values so that a test can tell an untouched output from a written
  // one: a text that is no time leaves 0xDEAD in time but sets consumed to 0.
  static Scan ScanOf(const std::u16string& characters) {
    Scan scan{0, 0xDEAD, 0xBEEF};
    scan.result = uint32_t(Intrinsic(kTextToTimeIntrinsic, Text(characters).Value(), Arguments(&scan.time, &scan.consumed)));
    return scan;
  }
};

TEST_F(DateTimeFormatterTest, DatesFollowTheLocalesTemplatesAndNames) {
  struct Case {
    int32_t date;
    uint32_t flags;
    std::u16string expected;
  };
  const int32_t d = 49336;  // Wednesday 15 December 1993, today
  // The low bits choose a template, 0 to 17, and 18 has none, hence nil. Higher bits modify it:
  // 0x400 drops the year, 0x200 drops it only in the current year, so d + 366, which falls in
  // 1994, keeps it. 0x1000 cuts the year to two digits. 0xC04 is template 4 with the year dropped
  // and the short weekday in front. 0x100 puts in a word for yesterday, today and tomorrow, and
  // two days ahead is a plain date again.
  const Case cases[] = {
      {d, 0, u"Wednesday, December 15, 1993"},
      {d, 1, u"Wednesday, December 15, 1993"},
      {d, 2, u"Wednesday, Dec. 15, 1993"},
      {d, 3, u"Wed., Dec. 15, 1993"},
      {d, 4, u"12/15/93"},
      {d, 5, u"Week of December 15, 1993"},
      {d, 6, u"Week of 12/15/93"},
      {d, 7, u"December 1993"},
      {d, 8, u"Dec. 1993"},
      {d, 9, u"Dec. \u201993"},
      {d, 10, u"12/93"},
      {d, 11, u"1993"},
      {d, 12, u"December"},
      {d, 13, u"Dec."},
      {d, 14, u"15"},
      {d, 15, u"Wednesday"},
      {d, 16, u"Wed."},
      {d, 17, u"W"},
      {d, 0x400, u"Wednesday, December 15"},
      {d, 0x200, u"Wednesday, December 15"},
      {d + 366, 0x200, u"Friday, December 16, 1994"},
      {d, 0x1000, u"Wednesday, December 15, 93"},
      {d, 0xC04, u"Wed. 12/15"},
      {d, 0x100, u"today"},
      {d + 1, 0x100, u"tomorrow"},
      {d - 1, 0x100, u"yesterday"},
      {d + 2, 0x100, u"Friday, December 17, 1993"},
      {Pack(3, 2, 2001), 4, u"2/3/01"},
      {d, 18, u"<nil>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.date << " 0x" << std::hex << c.flags);
    EXPECT_EQ(Date(c.date, c.flags), c.expected);
  }
}

TEST_F(DateTimeFormatterTest, TimesFollowTheClockKindAndSpecialWords) {
  struct Case {
    uint32_t time, flags;
    std::u16string expected;
  };
  // Template 2 leaves out minutes that are zero, and 0x2000 uses the words for noon and midnight.
  // 90000000 is 25 hours: template 3 shows it as it is, while 0x200 stops at 24:00. 0xC000 adds
  // seconds and milliseconds, so 7009 becomes :07.009, padded to three digits. 0x1000 leaves out
  // the a.m. or p.m.
  const Case cases[] = {
      {0, 0, u"12:00 a.m."},
      {13 * kHour + 5 * kMinute, 0, u"1:05 p.m."},
      {15 * kHour, 2, u"3 p.m."},
      {15 * kHour + 30 * kMinute, 2, u"3:30 p.m."},
      {43200000, 0x2000, u"noon"},
      {0, 0x2000, u"midnight"},
      {0xFFFFFFFF, 1, u"any time"},
      {90000000, 3, u"25:00"},
      {90000000, 0x200, u"24:00"},
      {13 * kHour + 5 * kMinute, 0x200, u"13:05"},
      {13 * kHour + 5 * kMinute, 0x1000, u"1:05"},
      {13 * kHour + 5 * kMinute + 7009, 0xC000, u"1:05:07.009 p.m."},
      {9 * kHour + 5 * kMinute, 4, u"9:05\na.m."},
      {43200000, 5, u"noon"},
      {9 * kHour, 5, u"a.m."},
      {18 * kHour, 5, u"p.m."},
      {18 * kHour + 7 * kMinute, 6, u"6"},
      {18 * kHour + 7 * kMinute, 7, u"07"},
      {43200000, 0x2102, u"noon"},
      {14 * kHour, 0x2102, u"2 p.m."},
      {0, 8, u"<nil>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.time << " 0x" << std::hex << c.flags);
    EXPECT_EQ(Time(c.time, c.flags), c.expected);
  }
}

TEST_F(DateTimeFormatterTest, TypedTimesAreReadOnTheTwelveHourClock) {
  struct Case {
    std::u16string text;
    uint32_t result, time, consumed;
  };
  // Result 2 is a definite time, 1 a time whose half of the day was chosen by the reader, 0 no
  // time. Without am or pm, 3 and 7:30 become afternoon, while 9 and 10 stay in the morning. The
  // count includes a leading space, as in " noon" with 5, but not the space before a word that is
  // not understood, as in "3 xyz" with 1. A bad minute rejects the whole text: "7:60" is not read
  // as 7.
  const Case cases[] = {
      {u"7:30", 1, 19 * kHour + 30 * kMinute, 4},
      {u"7:30 am", 2, 7 * kHour + 30 * kMinute, 7},
      {u"7:30 P.M. later", 2, 19 * kHour + 30 * kMinute, 9},
      {u"12 am", 2, 0, 5},
      {u"12 pm", 2, 12 * kHour, 5},
      {u"10", 1, 10 * kHour, 2},
      {u" noon", 2, 12 * kHour, 5},
      {u"midnight", 2, 0, 8},
      {u"9:", 1, 9 * kHour, 2},
      {u"3 xyz", 1, 15 * kHour, 1},
      {u"25", 0, 0xDEAD, 0},
      {u"7:60", 0, 0xDEAD, 0},
      {u"soon", 0, 0xDEAD, 0},
      {u"", 0, 0xDEAD, 0},
  };
  for (const Case& c : cases) {
    // The texts are plain ASCII, so narrowing each unit to a char for the trace loses nothing.
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    const Scan scan = ScanOf(c.text);
    EXPECT_EQ(scan.result, c.result);
    EXPECT_EQ(scan.time, c.time);
    EXPECT_EQ(scan.consumed, c.consumed);
  }
}

TEST_F(DateTimeFormatterTest, TimeRangesReadAStartADashAndAnEnd) {
  struct Case {
    std::u16string text;
    bool found;
    uint32_t start, end, consumed;
  };
  // An end without am or pm is placed after the start: in "9-5" the 5 becomes 17:00, in "8-9" the
  // 9 stays in the morning. A 0 as the end is the end of the day, 86400000. "2 AM" is definite and
  // lies before 10 PM, so only the start is taken: the end equals the start and 5 characters are
  // consumed. A lone time gives the same result.
  const Case cases[] = {
      {u"9-5", true, 9 * kHour, 17 * kHour, 3},
      {u"8-9", true, 8 * kHour, 9 * kHour, 3},
      {u"10 PM-2 AM", true, 22 * kHour, 22 * kHour, 5},
      {u"9-0", true, 9 * kHour, 86400000, 3},
      {u"9 ~ 11", true, 9 * kHour, 11 * kHour, 6},
      {u"2:30", true, 14 * kHour + 30 * kMinute, 14 * kHour + 30 * kMinute, 4},
      {u"x", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    uint32_t start = 0, end = 0, consumed = 0;
    const bool found = Intrinsic(kTextToTimeRangeIntrinsic, Text(c.text).Value(), Arguments(&start, &end, &consumed)) != 0;
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(consumed, c.consumed);
  }
}

TEST_F(DateTimeFormatterTest, TheFormattersGettersAndTimeCharacters) {
  RAMReference f = iDefaultDateTimeFormatter;
  EXPECT_EQ(FirstDayOfWeek(), 1u);
  EXPECT_EQ(uint32_t(ObjectMethod(f.Value(), kShowEightDaysInWeekOperation)), 1u);
  EXPECT_EQ(uint32_t(ObjectMethod(f.Value(), kDisplay24HourTimeOperation)), 0u);
  EXPECT_EQ(Of(RAMReference(uint32_t(ObjectMethod(f.Value(), kMinutesSeparatorOperation)))), u":");
  EXPECT_EQ(Of(RAMReference(uint32_t(ObjectMethod(f.Value(), kLocaleCodeOperation)))), u"en-US");
  // The cast to char makes a failure show the character, which a stream does not do for a
  // char16_t.
  for (char16_t c : std::u16string(u"0 -~:aPn.")) EXPECT_NE(ObjectMethod(f.Value(), kValidTimeCharacterOperation, Arguments(c)), 0u) << char(c);
  for (char16_t c : std::u16string(u"zQ/,")) EXPECT_EQ(ObjectMethod(f.Value(), kValidTimeCharacterOperation, Arguments(c)), 0u) << char(c);
  // On a 24-hour clock typed times are definite and shown without AM/PM.
  ObjectMethod(f.Value(), kSetDisplay24HourTimeOperation, Arguments(1));
  // The same text read as 19:30 with result 1 on the twelve-hour clock. The setting is made last
  // because it stays on the formatter for the rest of the test.
  EXPECT_EQ(ScanOf(u"7:30").time, 7 * kHour + 30 * kMinute);
  EXPECT_EQ(ScanOf(u"7:30").result, 2u);
  EXPECT_EQ(Time(13 * kHour + 5 * kMinute, 0), u"13:05");
}

}  // namespace
