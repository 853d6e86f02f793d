// Special repeating dates and moon phases: the equinox days by mode and
// year, the searches either side of this year's day and outside the range,
// a special series in the datebook, and the phase table read from bytes
// written out by hand and, for the shipped table, against the mean lunar
// phases with their periodic corrections computed here.
#include "Applications/Datebook/SpecialRepeatingTask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Applications/Datebook/Datebook.h"
#include "Applications/Datebook/MoonPhaseList.h"
#include "Applications/Datebook/Task.h"
#include "Applications/Datebook/TaskDates.h"
#include "Applications/Datebook/TaskList.h"
#include "TaskWorld.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"

namespace {

using namespace task_world;
using namespace task_fields;

// Minutes the home city lies from Greenwich, east positive. It sits outside the fixture because
// the reader installed there is a lambda without captures, which can only reach a variable such as
// this one. The reader looks at it on each call, so a test changes the city by assigning here.
int32_t gCityMinutes = 0;

class SpecialDatesTest : public ::testing::Test, public TaskWorld {
 protected:
  SpecialDatesTest() : TaskWorld(RealDatebook{}) {
    InstallSpecialRepeatingTaskRoutines();
    InstallMoonPhaseListRoutines();
    DefineClassWithMethods(world, SpecialRepeatingTaskClass(), {kTaskClass.Value(), kHasTimedActionClassNumber.Value(), 1},
           SpecialRepeatingTaskOperations(), SpecialRepeatingTaskFixedWords());
    DefineClassWithMethods(world, MoonPhaseListClass(), {1}, MoonPhaseListOperations(), kMoonPhaseListFixedWords);
    datebook_fields::SetMinDate(iDatebook, Date(1900, 1, 1));
    datebook_fields::SetMaxDate(iDatebook, Date(2099, 12, 31));
    // A test that moved the city leaves its offset behind in the global, so it goes back to
    // Greenwich before the next one runs.
    gCityMinutes = 0;
    SetHomeCityMinutesReader([] { return gCityMinutes; });
  }
  // Takes the reader out again so that it does not outlive the test that put it in.
  ~SpecialDatesTest() override { SetHomeCityMinutesReader(nullptr); }

  // Builds the series' master by writing its fields directly. Nothing here puts it in the
  // datebook, so the searches can be asked of a task that was not scheduled.
  RAMReference Special(uint32_t mode, int32_t start, int32_t stop) {
    RAMReference task = Object_NewNear(SpecialRepeatingTaskClass(), cluster, 0);
    SetStartDate(task, start);
    SetStopDate(task, stop);
    SetStartTime(task, kUnspecificTime);
    SetRepeatModeField(task, kSpecialRepeatMode);
    SetRepeatStatusField(task, kRepeatMaster);
    SpecialRepeatingTask_SetSpecialRepeatMode(task, mode);
    return task;
  }
  // Asks the task through its operation, as a caller outside the class would, and passes the
  // task's own start date along with the range. Dates travel as unsigned words, so the answer is
  // cut to 32 bits and made signed again before it is compared with a date or kNoDate.
  static int32_t Search(RAMReference task, int32_t low, int32_t high, bool forward) {
    return int32_t(uint32_t(ObjectMethod(task.Value(), operation_NearestMatchingTaskDate,
                                         Arguments(uint32_t(low), uint32_t(high), uint32_t(forward),
                                                   uint32_t(StartDate(task)), 1u))));
  }
  // Lays a table out as the class reads it: the first year at byte 0, the phase of the first event
  // at 4, then one byte per event from 8. The object has to be enlarged first, or the event bytes
  // would have no room.
  RAMReference Table(int32_t year, int32_t phase, const std::vector<uint8_t>& events) {
    RAMReference table = Object_NewNear(MoonPhaseListClass(), cluster, 0);
    Object_SetObjectSize(table, 4 * kMoonPhaseListFixedWords + uint32_t(events.size()));
    WriteWordField(table, 0, uint32_t(year));
    WriteWordField(table, 4, uint32_t(phase));
    for (size_t i = 0; i < events.size(); ++i) WriteByteField(table, 8 + uint32_t(i), events[i]);
    return table;
  }
};

TEST_F(SpecialDatesTest, TheEquinoxDaysByModeAndYear) {
  struct Row {
    uint32_t mode, anchorMonth, year, month, day;
  };
  // In 1999 modes 3 and 4 answer three days before modes 2 and 1: 18 against 21 March, and 20
  // against 23 September.
  const Row rows[] = {
      {2, 3, 1999, 3, 21}, {2, 3, 2000, 3, 20}, {1, 9, 1999, 9, 23},
      {1, 9, 2000, 9, 23}, {3, 3, 1999, 3, 18}, {4, 9, 1999, 9, 20},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.mode) + " " + std::to_string(row.year));
    RAMReference task = Special(row.mode, Date(1990, row.anchorMonth, 1), Date(2090, 1, 1));
    // With one day a year, the first hit forward from 1 January and the first hit backward from 31
    // December must be the same day.
    EXPECT_EQ(Search(task, Date(row.year, 1, 1), Date(2090, 1, 1), true), Date(row.year, row.month, row.day));
    EXPECT_EQ(Search(task, Date(1990, 1, 1), Date(row.year, 12, 31), false), Date(row.year, row.month, row.day));
  }
}

TEST_F(SpecialDatesTest, TheSearchEitherSideOfThisYearsDayAndOutsideTheRange) {
  RAMReference task = Special(2, Date(1990, 3, 1), Date(2090, 1, 1));
  const int32_t day1999 = Date(1999, 3, 21), day2000 = Date(2000, 3, 20), day1998 = Date(1998, 3, 21);
  EXPECT_EQ(Search(task, day1999 + 1, Date(2090, 1, 1), true), day2000);
  EXPECT_EQ(Search(task, Date(1990, 1, 1), day1999 - 1, false), day1998);
  // Both ends belong to the range: a range of one day still finds that day.
  EXPECT_EQ(Search(task, day1999, day1999, true), day1999);
  // The next day past the range is none.
  EXPECT_EQ(Search(task, day1999 + 1, day2000 - 1, true), kNoDate);
  EXPECT_EQ(Search(task, day1998 + 1, day1999 - 1, false), kNoDate);
  // Other modes: the start date, within the range only.
  SpecialRepeatingTask_SetSpecialRepeatMode(task, 9);
  EXPECT_EQ(Search(task, Date(1980, 1, 1), Date(2000, 1, 1), true), Date(1990, 3, 1));
  EXPECT_EQ(Search(task, Date(1991, 1, 1), Date(2000, 1, 1), true), kNoDate);
}

TEST_F(SpecialDatesTest, ASpecialSeriesInTheDatebook) {
  RAMReference task = Special(2, Date(1998, 3, 1), Date(2001, 12, 31));
  Datebook_ScheduleTask(iDatebook, task);
  RAMReference list = TaskList_NewNear(cluster);
  TaskList_SetIndexedDate(list, Date(1998, 1, 1), kStartDate);
  TaskList_SetIndexedDate(list, Date(2005, 12, 31), kStopDate);
  // The two dates set on the list bound this query. They reach to 2005, so it is the series' own
  // stop date that ends the answer at 2001.
  GetTasksCommon(iDatebook, list, true);
  std::vector<int32_t> dates;
  for (uint32_t i = 1; i <= list_calls::Count(list); ++i) dates.push_back(StartDate(list_calls::At(list, i)));
  EXPECT_EQ(dates, (std::vector<int32_t>{Date(1998, 3, 21), Date(1999, 3, 21), Date(2000, 3, 20), Date(2001, 3, 20)}));
  // Past its stop date the series has no next day.
  EXPECT_EQ(Datebook_NearestInstanceDate(iDatebook, task, Date(2001, 3, 21), 1), kNoDate);
  // Made from it: a single item.
  RAMReference made = RAMReference(uint32_t(ObjectMethod(task.Value(), operation_NewTask,
                                                         Arguments(cluster.Value(), uint32_t(Date(2003, 5, 5))))));
  EXPECT_EQ(Task_RepeatMode(made), 0u);
}

TEST_F(SpecialDatesTest, PhasesFromBytesWrittenByHand) {
  // From the full moon (2) of 10 January 2027 at 22:00 (day 10, slot 5),
  // 17 January at 02:00 (day 17, slot 0), and, the day falling back, 3
  // February at 06:00 (day 3, slot 1).
  RAMReference table = Table(2027, 2, {0x55, 0x88, 0x19});
  struct Row {
    const char* what;
    int32_t cityMinutes;
    int32_t from;
    int32_t date;
    int32_t phase;
  };
  // The first event is at hour 4 * 5 + 2 = 22. Three hours east make 25, which is past 24 and so
  // 11 January; two make 24, which still counts as the 10th, and 150 minutes count as two whole
  // hours. Three hours west take 02:00 on the 17th to -1, the 16th. Phases count on from 2 to 3
  // and then wrap to 0.
  const Row rows[] = {
      {"Greenwich", 0, Date(2027, 1, 1), Date(2027, 1, 10), 2},
      {"180 minutes east: the next day", 180, Date(2027, 1, 1), Date(2027, 1, 11), 2},
      {"120 minutes east: hour 24 stays", 120, Date(2027, 1, 1), Date(2027, 1, 10), 2},
      {"150 minutes east: whole hours", 150, Date(2027, 1, 1), Date(2027, 1, 10), 2},
      {"180 minutes west: the day before", -180, Date(2027, 1, 11), Date(2027, 1, 16), 3},
      {"the next phase", 0, Date(2027, 1, 11), Date(2027, 1, 17), 3},
      {"into February", 0, Date(2027, 1, 18), Date(2027, 2, 3), 0},
      {"after the last event", 0, Date(2027, 2, 4), 0, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    gCityMinutes = row.cityMinutes;
    int32_t phase = -1;
    EXPECT_EQ(MoonPhaseList_FindNextPhase(table, row.from, &phase), row.date);
    EXPECT_EQ(phase, row.phase);
  }
}

// The moment of phase k (an integer: new moon, plus 0.25 a quarter) as a
// day number with its fraction, Greenwich time, from the mean phase and
// its main periodic terms.
double FormulaMoment(double k) {
  const double t = k / 1236.85, pi = std::acos(-1.0);
  // The angles grow by hundreds of degrees a lunation, so whole turns are dropped before the
  // conversion.
  auto rad = [&](double degrees) { return std::fmod(degrees, 360.0) * pi / 180; };
  const double jde = 2451550.09766 + 29.530588861 * k + 0.00015437 * t * t;
  const double e = 1 - 0.002516 * t;
  // The mean anomalies of the Sun and the Moon, and the Moon's argument of latitude.
  const double m = rad(2.5534 + 29.10535670 * k), mp = rad(201.5643 + 385.81693528 * k),
               f = rad(160.7108 + 390.67050284 * k);
  // 0 is new, 1 first quarter, 2 full and 3 last quarter. Taking the floor away keeps the fraction
  // positive for k before 2000 too: -123.75 gives 0.25, quarter 1. The remainder turns a fraction
  // rounded up to 4 back into a new moon.
  const int quarter = int(std::lround((k - std::floor(k)) * 4)) % 4;
  double c;
  if (quarter == 0 || quarter == 2) {
    c = (quarter == 0 ? -0.40720 : -0.40614) * std::sin(mp) + (quarter == 0 ? 0.17241 : 0.17302) * e * std::sin(m) +
        0.0161 * std::sin(2 * mp) + 0.0104 * std::sin(2 * f) + 0.0074 * e * std::sin(mp - m) -
        0.0051 * e * std::sin(mp + m) + 0.0021 * e * e * std::sin(2 * m);
  } else {
    c = -0.62801 * std::sin(mp) + 0.17172 * e * std::sin(m) - 0.01183 * e * std::sin(mp + m) +
        0.00862 * std::sin(2 * mp) + 0.00804 * std::sin(2 * f) + 0.00454 * e * std::sin(mp - m) +
        0.00204 * e * e * std::sin(2 * m);
    // The two quarters share the terms above and differ by this amount, added at the first and
    // subtracted at the last.
    const double w = 0.00306 - 0.00038 * e * std::cos(m) + 0.00026 * std::cos(mp);
    c += quarter == 1 ? w : -w;
  }
  // Julian days begin at noon; the half in the constant moves the start to midnight, so the whole
  // part compares directly with Date.
  return jde + c - 2400000.5;  // day 0 is 17 November 1858
}

TEST_F(SpecialDatesTest, EveryEventOfTheShippedTableIsWithinThreeHoursOfTheFormula) {
  std::ifstream file(DATEBOOK_MOON_PHASES);
  ASSERT_TRUE(file) << DATEBOOK_MOON_PHASES;
  std::string line;
  int32_t year = 0, phase = -1;
  std::vector<uint8_t> events;
  bool inData = false;
  while (std::getline(file, line)) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "year:") words >> year;
    if (word == "phase:") words >> phase;
    // The first data line follows on the same line as this word, so the next word is read to bring
    // up its "$". Later data lines begin with "$" themselves.
    if (word == "extra:") {
      inData = true;
      words >> word;
    }
    if (!inData || word != "$") continue;
    for (std::string hex; words >> hex;) {
      // The semicolon closes the data and has to go before the digits are paired. Standing alone
      // it leaves an empty group, which adds no bytes.
      if (hex.back() == ';') hex.pop_back(), inData = false;
      for (size_t i = 0; i + 1 < hex.size(); i += 2) events.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
    }
  }
  // The walk below starts from a whole k, a new moon, so the table must start with one as well.
  ASSERT_EQ(phase, 0);
  ASSERT_GT(events.size(), 40u * 49u);  // the years covered, about 49.5 events each
  // The first new moon of the year.
  double k = std::floor((year - 2000) * 12.3685) - 1;
  while (FormulaMoment(k) < Date(year, 1, 1)) k += 1;
  // The bytes hold no month. Lunations are shorter than January, so the year's first new moon
  // falls in that month and the count can start at 1.
  uint32_t month = 1, previous = 0;
  for (size_t i = 0; i < events.size(); ++i) {
    const uint32_t day = events[i] >> 3;
    // Events are about a week apart, so a day lower than the one before means exactly one new
    // month, and after December a new year. This moves year on from the value read from the file.
    if (day < previous && ++month > 12) month = 1, ++year;
    previous = day;
    // Day in the upper five bits, four-hour slot in the lower three: 0x55 is day 10, slot 5, hour
    // 22. Representable hours are four apart, so the nearest is at most two hours from the true
    // moment, which leaves one hour of the tolerance.
    const double shown = Date(year, month, day) + (4 * (events[i] & 7) + 2) / 24.0;
    // An event missing from the table or entered twice would put the later ones about a week off,
    // so this also checks that the sequence is complete.
    const double expected = FormulaMoment(k + 0.25 * double(i));
    ASSERT_LE(std::fabs(shown - expected), 3 / 24.0) << "event " << i << " of " << year << "-" << month << "-" << day;
  }
  // The table object answers from the same bytes.
  RAMReference table = Table(1990, 0, events);
  int32_t found = -1;
  EXPECT_EQ(MoonPhaseList_FindNextPhase(table, Date(1990, 1, 1), &found), Date(1990, 1, 26));
  EXPECT_EQ(found, 0);
  // Past the last event the answer is 0.
  EXPECT_EQ(MoonPhaseList_FindNextPhase(table, Date(2040, 1, 1), &found), 0);
}

}  // namespace
