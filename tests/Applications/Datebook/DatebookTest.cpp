// The datebook: scheduling, cancelling occurrences and series, exceptions,
// the occurrences that fill a task list (against python3-dateutil's
// recurrence rules over generated series), substitute holidays, the open
// occurrence kept across refreshes, renumbering of delivered twins, the
// change seed, and the one timed event with the to-do roll-over.
#include "Applications/Datebook/Datebook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "SystemNumbers.h"
#include "Applications/Datebook/DatebookEvent.h"
#include "Applications/Datebook/DatebookTimedActions.h"
#include "Applications/Datebook/Task.h"
#include "Applications/Datebook/TaskAlarms.h"
#include "Applications/Datebook/TaskDates.h"
#include "Applications/Datebook/TaskList.h"
#include "TaskWorld.h"
#include "TestSupport/Subprocess.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"

namespace {

using namespace task_world;
using namespace task_fields;

// Times and durations count milliseconds, a time of day from midnight, so 9 * kHour is 32,400,000.
constexpr uint32_t kMinute = 60000;
constexpr uint32_t kHour = 60 * kMinute;

// The alarm trigger stand-in: records the tasks posted on it.
constexpr ClassNumber kTriggerClass{2309};  // provisional test class
// A namespace-scope list, because the recording routine is a lambda without captures and has no
// fixture to write to. Object numbers stand in the order of ringing, so a test can check the order
// as well as the count.
std::vector<uint32_t> gRung;

// Each test starts with a fresh datebook from TaskWorld and a recording alarm trigger. The helpers
// come in pairs: NewTask and Timed only build an item, while Scheduled, Single and Series also
// hand it to the datebook. Filled asks the datebook for a range, and Elements and OccurrenceDates
// turn the resulting list into vectors that can be compared.
class DatebookTest : public ::testing::Test, public TaskWorld {
 protected:
  DatebookTest() : TaskWorld(RealDatebook{}) {
    using namespace native_routine_table;
    // The call reaches this routine in two steps: the routine is registered under a system code,
    // and the trigger class then names that code as its operation 0xd2. Calling the operation on
    // the trigger object lands here, with the task's number in the first argument word.
    NativeCodeTable::RegisterSystemRoutine(SystemCode(39390), [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      gRung.push_back(W(a.words[0]));
      return 0;
    });
    world.classes.DefineClass(kTriggerClass, {.precedence = {1}, .operations = {NativeEntry(0xd2, SystemCode(39390))}});
    world.SetFixedWords(kTriggerClass, 0);
    iTaskAlarmTrigger = Object_NewNear(kTriggerClass, cluster, 0);
    gRung.clear();
    // The limits enclose every series in these tests; the longest runs from 1950 to the last day
    // allowed here, 31 December 2099.
    datebook_fields::SetMinDate(iDatebook, Date(1900, 1, 1));
    datebook_fields::SetMaxDate(iDatebook, Date(2099, 12, 31));
  }
  ~DatebookTest() override {
    // Both are globals that would outlast the fixture and name objects of a finished world. The
    // holiday prototype is set by one test only, but clearing it here also covers that test when
    // an ASSERT ends it early.
    iTaskAlarmTrigger = nilObject;
    iAlternativeHolidayTask = nilObject;
  }

  // Returns its argument so that building and scheduling can be nested in one expression.
  RAMReference Scheduled(RAMReference task) {
    Datebook_ScheduleTask(iDatebook, task);
    return task;
  }
  // With a time the item gets a duration of one hour; with the default it stays without a specific
  // time. Everything is set before scheduling, because the datebook places an item by its date and
  // time when it takes it.
  RAMReference Single(int32_t date, uint32_t time = kUnspecificTime) {
    RAMReference task = NewTask(date, date);
    if (time != kUnspecificTime) {
      Set(task, Flag::kHasSpecificTime, true);
      SetStartTime(task, time);
      SetDuration(task, kHour);
    }
    return Scheduled(task);
  }
  // Start and stop bound the series, both days included. The repeat mode and the master status
  // must be in place before Scheduled, so that the datebook takes the item as a series and not as
  // a solitary task.
  RAMReference Series(uint32_t mode, int32_t start, int32_t stop) {
    RAMReference master = NewTask(start, stop);
    SetRepeatModeField(master, mode);
    SetRepeatStatusField(master, kRepeatMaster);
    return Scheduled(master);
  }
  // An empty list whose start and stop dates are the range to fill; GetTasksCommon is given no
  // other range.
  RAMReference List(int32_t from, int32_t to) {
    RAMReference list = TaskList_NewNear(cluster);
    TaskList_SetIndexedDate(list, from, kStartDate);
    TaskList_SetIndexedDate(list, to, kStopDate);
    return list;
  }
  // The list filled by Tasks (all) or UniqueTasks.
  RAMReference Filled(int32_t from, int32_t to, bool all = true) {
    RAMReference list = List(from, to);
    GetTasksCommon(iDatebook, list, all);
    return list;
  }
  static std::vector<RAMReference> Elements(RAMReference list) {
    std::vector<RAMReference> out;
    // List positions are one-based, so the loop runs from 1 through the count. An empty list gives
    // an empty vector.
    for (uint32_t i = 1, n = list_calls::Count(list); i <= n; ++i) out.push_back(ObjectList_At(list, i));
    return out;
  }
  // The dates of the list's occurrences of the master.
  static std::vector<int32_t> OccurrenceDates(RAMReference list, RAMReference master) {
    std::vector<int32_t> dates;
    // Singles, exceptions and substitute holidays are passed over, as are occurrences of other
    // masters. The list's own order is kept, so comparing the result with a vector checks the
    // order too.
    for (RAMReference task : Elements(list))
      if (RepeatStatus(task) == kRepeatInstance && task_fields::Master(task) == master) dates.push_back(StartDate(task));
    return dates;
  }
  static bool Alive(RAMReference object) { return Task_Exists(object); }
  // Does not schedule the item. In these tests alarm mode 5 rings an hour before the start, so a
  // 10:00 item rings at 9:00, and mode 1 rings at the start itself.
  RAMReference Timed(RAMReference task, uint32_t time, uint32_t alarmMode) {
    Set(task, Flag::kHasSpecificTime, true);
    SetStartTime(task, time);
    SetDuration(task, kHour);
    Task_SetAlarmMode(task, alarmMode);
    return task;
  }
};

TEST_F(DatebookTest, ScheduledItemsAreKeptInDateOrderAndAnInstanceCountsThroughItsMaster) {
  const int32_t day = Date(2027, 3, 10);
  // Scheduled out of order on purpose: the latest date comes first, and the timed item before the
  // to-do of the same day.
  RAMReference late = Single(day + 2), early = Single(day), timed = Single(day, 9 * kHour);
  RAMReference todo = NewTask(day, day + 30);
  Set(todo, Flag::kHasCheckbox, true);
  Scheduled(todo);
  const RAMReference solitary = datebook_fields::SolitaryTasks(iDatebook);
  EXPECT_EQ(Elements(solitary), (std::vector<RAMReference>{early, todo, timed, late}));
  RAMReference master = Series(kWeekly, day, day + 70);
  const std::vector<RAMReference> occurrences = Elements(Filled(day, day + 6));
  ASSERT_EQ(occurrences.size(), 5u);  // four singles and one occurrence
  // This occurrence belongs to no list of the datebook. It counts as scheduled because its master
  // is, whereas the plain new task below has neither a place nor a master and does not.
  RAMReference instance = NewOccurrence(master, day + 7, false);
  EXPECT_TRUE(Datebook_IsScheduled(iDatebook, instance));
  EXPECT_FALSE(Datebook_IsScheduled(iDatebook, NewTask(day)));
  Datebook_CancelTask(iDatebook, late);
  EXPECT_FALSE(Datebook_IsScheduled(iDatebook, late));
}

TEST_F(DatebookTest, ACancelledOccurrenceOfAWeeklySeriesLeavesAnUndatedExceptionThatTheSearchesSkip) {
  // 1 March 2027 is a Monday, and the series has eleven occurrences, the last ten weeks later. The
  // list covers the second week alone, so it holds exactly one of them.
  const int32_t monday = Date(2027, 3, 1);
  RAMReference master = Series(kWeekly, monday, monday + 7 * 10);
  RAMReference list = Filled(monday + 7, monday + 13);
  ASSERT_EQ(OccurrenceDates(list, master), std::vector<int32_t>{monday + 7});
  RAMReference occurrence = Elements(list)[0];
  Datebook_CancelTask(iDatebook, occurrence);
  EXPECT_EQ(RepeatStatus(occurrence), kRepeatException);
  // The exception loses its date but keeps the original one. The original date is what tells later
  // fills and searches which occurrence of the series is gone.
  EXPECT_EQ(Task_IndexedDate(occurrence, kDate), kNoDate);
  EXPECT_EQ(Task_IndexedDate(occurrence, kOriginalDate), monday + 7);
  EXPECT_TRUE(Elements(Filled(monday + 7, monday + 13)).empty());
  // Searching forward from Tuesday would meet monday + 7 first; that one is cancelled, so the
  // answer is monday + 14. The backward search from monday + 13 skips the same date and ends at
  // monday.
  EXPECT_EQ(Datebook_NearestInstanceDate(iDatebook, master, monday + 1, 1), monday + 14);
  EXPECT_EQ(Datebook_NearestInstanceDate(iDatebook, master, monday + 13, -1), monday);
  EXPECT_TRUE(Datebook_IsScheduled(iDatebook, master));
}

TEST_F(DatebookTest, CancellingTheLastDatedOccurrenceDestroysTheSeriesAndEveryException) {
  const int32_t monday = Date(2027, 3, 1);
  // The series has just two occurrences, monday and monday + 7, so both can be turned into
  // exceptions and cancelled one after the other.
  RAMReference master = Series(kWeekly, monday, monday + 7);
  std::vector<RAMReference> cancelled;
  for (int32_t date : {monday, monday + 7}) {
    RAMReference list = Filled(date, date);
    ASSERT_EQ(OccurrenceDates(list, master).size(), 1u);
    RAMReference occurrence = Elements(list)[0];
    Datebook_SetTaskException(iDatebook, occurrence, true);
    list_calls::RemoveAt(list, 1);  // now scheduled, no longer the list's
    cancelled.push_back(occurrence);
    // Only the first exception is cancelled here. The second keeps its date, so the series still
    // has one dated occurrence and the master must be alive after the loop.
    if (date == monday) Datebook_CancelTask(iDatebook, occurrence);
  }
  ASSERT_TRUE(Alive(master));
  // No dated occurrence is left after this, so the master goes together with both exceptions,
  // including the undated one cancelled earlier. Both of the datebook's lists must then be empty.
  Datebook_CancelTask(iDatebook, cancelled.back());
  EXPECT_FALSE(Alive(master));
  for (RAMReference exception : cancelled) EXPECT_FALSE(Alive(exception));
  EXPECT_EQ(list_calls::Count(datebook_fields::SolitaryTasks(iDatebook)), 0u);
  EXPECT_EQ(list_calls::Count(datebook_fields::RepeatTasks(iDatebook)), 0u);
}

TEST_F(DatebookTest, CancellingAnInstanceOfASeriesWithoutExceptionsUnschedulesTheSeries) {
  const int32_t day = Date(2027, 3, 1);
  RAMReference master = Series(kDaily, day, day + 30);
  // With this flag a single occurrence cannot be taken out of the series, so cancelling one has to
  // act on the whole.
  Set(master, Flag::kNoExceptions, true);
  const std::vector<RAMReference> occurrences = Elements(Filled(day, day + 2));
  ASSERT_EQ(occurrences.size(), 3u);
  Datebook_CancelTask(iDatebook, occurrences[1]);
  // All three occurrences lose their scheduled state at once, though one was cancelled, because
  // each is judged through the master. The cancelled one remains an ordinary instance and is not
  // made an exception.
  for (RAMReference occurrence : occurrences) EXPECT_FALSE(Datebook_IsScheduled(iDatebook, occurrence));
  EXPECT_FALSE(Datebook_IsScheduled(iDatebook, master));
  EXPECT_EQ(RepeatStatus(occurrences[1]), kRepeatInstance);
}

TEST_F(DatebookTest, ADeliveredTwinOfAScheduledSeriesIsRenumberedWithItsExceptions) {
  const int32_t day = Date(2027, 3, 1);
  // Requester and appointment number together identify an item; Datebook_FindMatchingTask looks
  // for the pair.
  RAMReference requester = NewThing(7);
  RAMReference first = Series(kWeekly, day, day + 70);
  SetAppointmentID(first, 42);
  SetRequesterField(first, requester);
  // Built by hand instead of with Series, because it must not be scheduled yet: it has to meet the
  // first series, with the same requester and number 42, when it is installed.
  RAMReference twin = NewTask(day, day + 70);
  SetRepeatModeField(twin, kWeekly);
  SetRepeatStatusField(twin, kRepeatMaster);
  SetAppointmentID(twin, 42);
  SetRequesterField(twin, requester);
  // Its exception, where the package's installee list would hold it.
  RAMReference exception = NewOccurrence(twin, day + 7, false);
  SetRepeatStatusField(exception, kRepeatException);
  SetStopDate(exception, day + 7);
  SetAppointmentID(exception, 42);
  SetRequesterField(exception, requester);
  list_calls::AddLast(datebook_fields::SolitaryTasks(iDatebook), exception);
  // Installing finds the pair already in use. The newcomer is renumbered and the scheduled series
  // is left alone, so a search for the old pair still finds the first one.
  Datebook_InstallInto(iDatebook, twin);
  EXPECT_TRUE(Datebook_IsScheduled(iDatebook, first));
  EXPECT_TRUE(Datebook_IsScheduled(iDatebook, twin));
  EXPECT_NE(AppointmentID(twin), 42u);
  // The exception has to follow its master to the new number, or it would appear to belong to the
  // first series. The requester is compared with the twin's present one and not with the old
  // value.
  EXPECT_EQ(AppointmentID(exception), AppointmentID(twin));
  EXPECT_EQ(RequesterField(exception), RequesterField(twin));
  EXPECT_EQ(Datebook_FindMatchingTask(iDatebook, requester, 42), first);
  EXPECT_EQ(Datebook_FindMatchingTask(iDatebook, RequesterField(twin), AppointmentID(twin)), twin);
  EXPECT_TRUE(Datebook_FindMatchingTask(iDatebook, requester, 43).IsNil());
}

TEST_F(DatebookTest, TheCurrentUserBecomesTheRequesterOfUnrequestedItemsAndTheSizeFollowsTheSeed) {
  const int32_t day = Date(2027, 3, 1);
  RAMReference other = NewThing(1), user = NewThing(2);
  // One item is left without a requester and one is given another; the master below also has none.
  // Only the two without one may take the new user.
  RAMReference mine = Single(day), theirs = Single(day + 1);
  SetRequesterField(theirs, other);
  RAMReference master = Series(kDaily, day, day + 3);
  Datebook_CurrentUserChanged(iDatebook, user);
  EXPECT_EQ(RequesterField(mine), user);
  EXPECT_EQ(RequesterField(master), user);
  EXPECT_EQ(RequesterField(theirs), other);

  // The size is kept and worked out again only when the change seed has moved. Writing a
  // description directly moves no seed, so the same number comes back; scheduling another item
  // does move it, and the size grows.
  const uint32_t size = Datebook_StorageObjectsSize(iDatebook);
  EXPECT_GT(size, 0u);
  // A change that moves no seed leaves the stored size.
  SetDescription(mine, NewThing(3));
  EXPECT_EQ(Datebook_StorageObjectsSize(iDatebook), size);
  Single(day + 2);
  EXPECT_GT(Datebook_StorageObjectsSize(iDatebook), size);
}

TEST_F(DatebookTest, TheChangeSeedSkipsTheStaleMarkOfTaskLists) {
  // One step below the stale mark. Adding one would give 0xFFFFFFFF, which a list uses to say that
  // it must be refilled, so the bump goes on to 0.
  datebook_fields::SetChangeSeed(iDatebook, 0xFFFFFFFE);
  Datebook_BumpChangeSeed(iDatebook);
  EXPECT_EQ(datebook_fields::ChangeSeed(iDatebook), 0u);
  RAMReference list = Filled(0, 10);
  EXPECT_EQ(TaskList_ChangeSeed(list), 0u);
  // After a fill the list carries the datebook's seed, here 0. This operation puts the stale mark
  // in its place, a value the datebook's seed never takes by a bump, so the two cannot match by
  // chance.
  ObjectMethod(list.Value(), operation_MakeValid);
  EXPECT_EQ(TaskList_ChangeSeed(list), kStaleTaskListSeed);
}

// Runs python3-dateutil's recurrence rules over the series: each request
// line "mode anchor stop from to" (day numbers) answers one line of the
// occurrence dates in [from, to] of the series from anchor to stop.
std::vector<std::vector<int32_t>> Oracle(const std::vector<std::array<int32_t, 5>>& requests) {
  const std::string python = "/usr/bin/python3";
  // Records a failure and returns no rows; the caller's ASSERT on the number of rows then ends the
  // test. The check is a plain one because gtest's ASSERT macros cannot be used in a function that
  // returns a value.
  if (!std::filesystem::exists(python)) {
    ADD_FAILURE() << python << " is missing: scripts/setup installs it";
    return {};
  }
  // Day 0 is 17 November 1858. An anchor on day 28 or later offers days 28 up to its own and takes
  // the last that exists, so 31 January is followed by 28 February in 2027. Days 29 to 31 lie in
  // week 5, which means the last such weekday of the month: Friday 29 January leads to Friday 26
  // February. The rules have no end of their own; the range is cut to anchor and stop, and an
  // empty answer prints a dash.
  const std::string script =
      "import sys\n"
      "from datetime import date, timedelta\n"
      "from dateutil.rrule import rrule, DAILY, WEEKLY, MONTHLY, YEARLY, MO, TU, WE, TH, FR, SA, SU\n"
      "EPOCH = date(1858, 11, 17)\n"
      "WD = [MO, TU, WE, TH, FR, SA, SU]\n"
      "for line in sys.stdin:\n"
      "    mode, anchor, stop, low, high = (int(w) for w in line.split())\n"
      "    a = EPOCH + timedelta(days=anchor)\n"
      "    wd = WD[a.weekday()]\n"
      "    week = (a.day - 1) // 7 + 1\n"
      "    nth = wd(-1) if week == 5 else wd(+week)\n"
      "    days = list(range(28, a.day + 1)) if a.day >= 28 else [a.day]\n"
      "    pos = -1 if len(days) > 1 else None\n"
      "    kw = dict(dtstart=a)\n"
      "    rule = {1: lambda: rrule(DAILY, **kw),\n"
      "            2: lambda: rrule(DAILY, byweekday=(MO, TU, WE, TH, FR), **kw),\n"
      "            3: lambda: rrule(DAILY, byweekday=(TU, TH), **kw),\n"
      "            4: lambda: rrule(DAILY, byweekday=(MO, WE, FR), **kw),\n"
      "            5: lambda: rrule(WEEKLY, **kw),\n"
      "            6: lambda: rrule(WEEKLY, interval=2, **kw),\n"
      "            7: lambda: rrule(MONTHLY, bymonthday=days, bysetpos=pos, **kw),\n"
      "            8: lambda: rrule(MONTHLY, byweekday=nth, **kw),\n"
      "            9: lambda: rrule(YEARLY, bymonth=a.month, bymonthday=days, bysetpos=pos, **kw),\n"
      "            10: lambda: rrule(YEARLY, bymonth=a.month, byweekday=nth, **kw)}[mode]()\n"
      "    lo, hi = max(low, anchor), min(high, stop)\n"
      "    out = [(d.date() - EPOCH).days for d in rule.between(\n"
      "        rule._dtstart.combine(EPOCH + timedelta(days=lo), rule._dtstart.min.time()),\n"
      "        rule._dtstart.combine(EPOCH + timedelta(days=hi), rule._dtstart.min.time()), inc=True)] if lo <= hi else []\n"
      "    print(' '.join(str(d) for d in out) or '-')\n";
  std::string input;
  for (const auto& r : requests)
    input += std::to_string(r[0]) + " " + std::to_string(r[1]) + " " + std::to_string(r[2]) + " " +
             std::to_string(r[3]) + " " + std::to_string(r[4]) + "\n";
  testsupport::RunOptions options;
  options.input = input;
  const testsupport::RunResult run = testsupport::RunProgram(python, {"-c", script}, options);
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::vector<int32_t>> answers;
  std::istringstream lines(run.out);
  // A dash adds no date, so its line becomes an empty row. Row i thus always answers request i,
  // which is how the caller compares them.
  for (std::string line; std::getline(lines, line);) {
    std::vector<int32_t> dates;
    std::istringstream words(line);
    for (std::string word; words >> word;)
      if (word != "-") dates.push_back(std::stoi(word));
    answers.push_back(dates);
  }
  EXPECT_EQ(answers.size(), requests.size());
  return answers;
}

TEST_F(DatebookTest, TheOccurrencesOfEveryRuleAreThoseOfAnIndependentCalendarLibrary) {
  // Anchors across month ends, 29 February and the fifth week of a month.
  const int32_t anchors[] = {Date(2027, 1, 31), Date(2028, 2, 29), Date(2027, 1, 29), Date(2027, 5, 30),
                             Date(2027, 3, 15), Date(2026, 12, 31), Date(2027, 8, 28)};
  std::vector<std::array<int32_t, 5>> requests;
  // The mode values are sent to the script as plain numbers and must be the keys 1 to 10 of its
  // rule table.
  for (uint32_t mode = kDaily; mode <= kYearlyByWeekday; ++mode)
    for (int32_t anchor : anchors) {
      // Yearly rules get ten years, the others one; ranges reach from
      // before the anchor to past the stop.
      const int32_t stop = anchor + (mode >= kYearlyByDate ? 3660 : 330);
      requests.push_back({int32_t(mode), anchor, stop, anchor - 40, stop + 40});
    }
  const std::vector<std::vector<int32_t>> expected = Oracle(requests);
  ASSERT_EQ(expected.size(), requests.size());
  for (size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE("mode " + std::to_string(requests[i][0]) + " anchor " + std::to_string(requests[i][1]));
    RAMReference master = Series(uint32_t(requests[i][0]), requests[i][1], requests[i][2]);
    // Filled a month at a time, with the copying's working lists given
    // back between fills as the user actor does between events.
    std::vector<int32_t> dates;
    // Each fill covers 31 days, both ends included, so the next begins the day after and no date
    // is missed or taken twice. A range of 411 days, from anchor - 40 to anchor + 370, takes 14
    // fills, the last one of 8 days.
    for (int32_t from = requests[i][3]; from <= requests[i][4]; from += 31) {
      RAMReference list = Filled(from, std::min(from + 30, requests[i][4]));
      for (int32_t d : OccurrenceDates(list, master)) dates.push_back(d);
      EXPECT_EQ(TaskList_ChangeSeed(list), datebook_fields::ChangeSeed(iDatebook));
      TaskList_Clear(list);
      Object_Destroy(list);
      RecycleUnusedEphemerals();
    }
    // The master is taken off the datebook before it is destroyed, and the next rule starts
    // without the earlier series.
    Datebook_CancelTask(iDatebook, master);
    Object_Destroy(master);
    EXPECT_EQ(dates, expected[i]);
  }
}

TEST_F(DatebookTest, OverTheWholeDatebookAForeverSeriesGivesOneOccurrence) {
  // Daily for 150 years, which would be 54,787 occurrences if the whole datebook were filled like
  // any other range.
  RAMReference master = Series(kDaily, Date(1950, 1, 1), Date(2099, 12, 31));
  Set(master, Flag::kRepeatsAreForever, true);
  RAMReference single = Single(Date(2027, 1, 1));
  // These two bounds together stand for the whole datebook. A forever series then gives its first
  // occurrence alone, and with the single item the list counts two.
  RAMReference list = Filled(kWholeDatebookFrom, kNoDate);
  EXPECT_EQ(OccurrenceDates(list, master), std::vector<int32_t>{Date(1950, 1, 1)});
  EXPECT_EQ(list_calls::Count(list), 2u);
  EXPECT_NE(list_calls::Search(list, single), 0u);
  // A finite range is unchanged.
  EXPECT_EQ(OccurrenceDates(Filled(Date(2027, 1, 1), Date(2027, 1, 31)), master).size(), 31u);
}

TEST_F(DatebookTest, ASundayHolidayGetsItsSubstituteOnTheMonday) {
  RAMReference prototype = NewTask(0, 0);
  iAlternativeHolidayTask = prototype;
  const int32_t sunday = Date(2027, 7, 4);  // a Sunday
  RAMReference holiday = Series(kYearlyByDate, sunday, Date(2037, 7, 4));
  Set(holiday, Flag::kMakeAlternativeHoliday, true);
  Set(holiday, Flag::kLocked, true);
  struct Row {
    const char* what;
    int32_t from, to;
    std::vector<int32_t> occurrences, substitutes;
  };
  // The second row starts after the holiday itself, yet must show the substitute, so a fill has to
  // consider the Sunday before its range. In the third row the Monday lies outside the range, and
  // no substitute appears.
  const Row rows[] = {
      {"the week", sunday - 1, sunday + 5, {sunday}, {sunday + 1}},
      {"from the Monday", sunday + 1, sunday + 5, {}, {sunday + 1}},
      {"the Sunday alone", sunday, sunday, {sunday}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    RAMReference list = Filled(row.from, row.to);
    EXPECT_EQ(OccurrenceDates(list, holiday), row.occurrences);
    std::vector<int32_t> substitutes;
    for (RAMReference task : Elements(list))
      if (RepeatStatus(task) != kRepeatInstance) {
        // A substitute is not a repeat instance, which is how the loop tells it from the holiday.
        // It must carry over the holiday's lock.
        substitutes.push_back(StartDate(task));
        EXPECT_TRUE(Get(task, Flag::kLocked));
      }
    EXPECT_EQ(substitutes, row.substitutes);
  }
}

TEST_F(DatebookTest, OccurrencesReachingIntoARangeUniqueSeriesAndTheMidwaySearch) {
  const int32_t day = Date(2027, 3, 10);
  // 23:00 to 01:00 the day before the range.
  RAMReference late = Single(day - 1, 23 * kHour);
  // 23:00 plus two hours ends at 1:00 on the first day of the range, so the item belongs in the
  // list although its date lies before it. The other item ends at 9:00 the day before and stays
  // out.
  SetDuration(late, 2 * kHour);
  RAMReference early = Single(day - 1, 8 * kHour);
  RAMReference list = Filled(day, day + 6);
  EXPECT_NE(list_calls::Search(list, late), 0u);
  EXPECT_EQ(list_calls::Search(list, early), 0u);

  RAMReference daily = Series(kDaily, Date(2027, 3, 1), Date(2027, 12, 31));
  // With false the series appears once however many of its days fall in the range; with true April
  // gives all 30.
  EXPECT_EQ(OccurrenceDates(Filled(Date(2027, 4, 1), Date(2027, 4, 30), false), daily).size(), 1u);
  EXPECT_EQ(OccurrenceDates(Filled(Date(2027, 4, 1), Date(2027, 4, 30), true), daily).size(), 30u);

  RAMReference weekly = Series(kWeekly, Date(2027, 3, 1), Date(2027, 12, 31));
  // Direction 0 looks both ways for the nearer occurrence. Thursday 4 March is three days after
  // Monday the 1st and four before the 8th; for Friday the 5th it is the other way round.
  EXPECT_EQ(Datebook_NearestInstanceDate(iDatebook, weekly, Date(2027, 3, 4), 0), Date(2027, 3, 1));
  EXPECT_EQ(Datebook_NearestInstanceDate(iDatebook, weekly, Date(2027, 3, 5), 0), Date(2027, 3, 8));
}

TEST_F(DatebookTest, TheOpenOccurrenceStaysTheSameObjectAcrossRefreshes) {
  const int32_t day = Date(2027, 3, 10);
  RAMReference master = Series(kDaily, day, day + 10);
  RAMReference list = Filled(day, day + 2);
  RAMReference open = Elements(list)[1];
  // Being the current task is what protects this occurrence. A refill makes occurrences anew, but
  // anyone showing this one holds its object number, so it must be kept and put back.
  iCurrentTask = open;
  for (int refresh = 0; refresh < 2; ++refresh) {
    Single(day + 1);  // moves the seed
    GetTasksCommon(iDatebook, list, true);
    // Exactly three dates: the kept occurrence takes the place of the one for day + 1, and no
    // second copy appears beside it.
    EXPECT_EQ(OccurrenceDates(list, master), (std::vector<int32_t>{day, day + 1, day + 2}));
    EXPECT_NE(list_calls::Search(list, open), 0u);
    EXPECT_TRUE(Alive(open));
    EXPECT_EQ(TaskList_ChangeSeed(list), datebook_fields::ChangeSeed(iDatebook));
  }
}

// The timed actions run on the virtual clock; the event list's trigger is
// run by hand where its timer would.
TEST_F(DatebookTest, TwoAlarmsAtOneMomentArmOneEventAndBothRing) {
  const int32_t day = Date(2027, 3, 10);
  SetClock(day, 8 * kHour);
  RAMReference first = Timed(NewTask(day, day), 10 * kHour, 5);
  RAMReference second = Timed(NewTask(day, day), 10 * kHour, 5);
  Scheduled(first);
  Scheduled(second);
  Datebook_UpdateTimedActions(iDatebook);
  // Both alarms fall at 9:00, but the datebook arms one event for the moment and remembers the
  // first task.
  EXPECT_EQ(PendingEventsFor(iDatebook.Value()), (std::vector<std::pair<int32_t, uint32_t>>{{day, 9 * kHour}}));
  EXPECT_EQ(datebook_fields::NextActionTask(iDatebook), first);
  SetClock(day, 9 * kHour);
  FireDueEvents();
  // When the event fires, everything due at that moment must ring, not just the remembered task.
  // Nothing is left to arm afterwards.
  EXPECT_EQ(gRung, (std::vector<uint32_t>{first.Value(), second.Value()}));
  EXPECT_TRUE(PendingEventsFor(iDatebook.Value()).empty());
}

TEST_F(DatebookTest, SettingTheClockPastThreeAlarmsRingsAllAndArmsTheNext) {
  const int32_t day = Date(2027, 3, 10);
  // The clock's notice may come before the passed event fires, or not at
  // all before it: either way each passed alarm rings once.
  for (bool noticeFirst : {false, true}) {
    SCOPED_TRACE(noticeFirst ? "notice first" : "the event first");
    SetClock(day, 8 * kHour);
    // Both passes run in one fixture, so the record of the first must be emptied before the
    // second.
    gRung.clear();
    std::vector<RAMReference> tasks;
    // The starts are 10:00, 11:00, 12:00 and 13:00.
    for (uint32_t i = 0; i < 4; ++i) tasks.push_back(Scheduled(Timed(NewTask(day, day), (10 + i) * kHour, 5)));
    Datebook_UpdateTimedActions(iDatebook);
    // The alarms are an hour before: 9:00 to 12:00.
    SetClock(day, 11 * kHour + 30 * kMinute);
    if (noticeFirst) Datebook_Notice(iDatebook, DatebookEvent_ClockOffset(), false);
    FireDueEvents();
    // At 11:30 the alarms of 9:00, 10:00 and 11:00 have passed and ring in that order, once each.
    // The one of 12:00 is still ahead and becomes the pending event.
    EXPECT_EQ(gRung, (std::vector<uint32_t>{tasks[0].Value(), tasks[1].Value(), tasks[2].Value()}));
    EXPECT_EQ(PendingEventsFor(iDatebook.Value()), (std::vector<std::pair<int32_t, uint32_t>>{{day, 12 * kHour}}));
    EXPECT_EQ(datebook_fields::NextActionTask(iDatebook), tasks[3]);
    // Without this the four tasks would ring again in the second pass, whose clock goes back to
    // 8:00.
    for (RAMReference task : tasks) Datebook_CancelTask(iDatebook, task);
  }
}

TEST_F(DatebookTest, AnEventOnItsMomentFiresAndAnEarlyOneIsArmedAgain) {
  const int32_t day = Date(2027, 3, 10);
  SetClock(day, 8 * kHour);
  RAMReference task = Scheduled(Timed(NewTask(day, day), 10 * kHour, 5));
  Datebook_UpdateTimedActions(iDatebook);
  // Early: nothing rings, and one event is still pending for the alarm.
  ObjectMethod(datebook_fields::NextTrigger(iDatebook).Value(), operation_TimedAction);
  EXPECT_TRUE(gRung.empty());
  EXPECT_EQ(PendingEventsFor(iDatebook.Value()).size(), 1u);
  SetClock(day, 9 * kHour);
  FireDueEvents();
  EXPECT_EQ(gRung, std::vector<uint32_t>{task.Value()});
}

TEST_F(DatebookTest, AnAttachmentThatActsMakesKindThreeAndActsAtTheStart) {
  const int32_t day = Date(2027, 3, 10);
  SetClock(day, 8 * kHour);
  RAMReference task = Timed(NewTask(day, day), 10 * kHour, 1);
  RAMReference attachments = ObjectList_NewList();
  // An attachment of a class that acts turns the plain alarm into an alarm with a timed action.
  // Both fall at the start, 10:00, since mode 1 has no lead time.
  list_calls::AddLast(attachments, Object_NewNear(kActingThingClass, cluster, 0));
  Task_SetAttachments(task, attachments);
  Scheduled(task);
  const NextAction next = NextActionDateTime(iDatebook, task, day, 8 * kHour);
  EXPECT_EQ(next.kind, kAlarmAndTimedAction);
  EXPECT_EQ(next.date, day);
  EXPECT_EQ(next.time, 10 * kHour);
  Datebook_UpdateTimedActions(iDatebook);
  SetClock(day, 10 * kHour);
  FireDueEvents();
  // The one event does both jobs: the task rings once and its attachment acts once.
  EXPECT_EQ(gRung, std::vector<uint32_t>{task.Value()});
  EXPECT_EQ(gActed, 1u);
}

TEST_F(DatebookTest, UnfinishedToDosMoveToToday) {
  const int32_t today = Date(2027, 3, 10);
  SetClock(today, 8 * kHour);
  struct Row {
    const char* what;
    bool checked;
    int32_t limit;
    int32_t expected;
  };
  // Each to-do starts three days ago, and the limit is its stop date. Only the first, neither
  // checked nor past its limit, moves to today; the others keep their start.
  const Row rows[] = {
      {"unchecked, limit next month", false, Date(2027, 4, 10), today},
      {"checked", true, Date(2027, 4, 10), today - 3},
      {"limit passed yesterday", false, today - 1, today - 3},
  };
  std::vector<RAMReference> todos;
  for (const Row& row : rows) {
    RAMReference todo = NewTask(today - 3, row.limit);
    Set(todo, Flag::kHasCheckbox, true);
    Set(todo, Flag::kChecked, row.checked);
    todos.push_back(Scheduled(todo));
  }
  Datebook_UpdateToDos(iDatebook);
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].what);
    EXPECT_EQ(StartDate(todos[i]), rows[i].expected);
  }
}

// The purge window stand-in: records what is offered to it.
constexpr ClassNumber kSuggestionWindowClass{2310};  // provisional test class
// Holds the offered object numbers in order, like gRung for alarms.
std::vector<uint32_t> gOffered;

TEST_F(DatebookTest, OldItemsAreOfferedOnceAndNeverWhatMustStay) {
  using namespace native_routine_table;
  NativeCodeTable::RegisterSystemRoutine(SystemCode(39391), [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
    gOffered.push_back(W(a.words[0]));
    return 0;
  });
  world.classes.DefineClass(kSuggestionWindowClass,
                            {.precedence = {1}, .operations = {NativeEntry(operation_AddSuggestion.Value(), SystemCode(39391))}});
  world.SetFixedWords(kSuggestionWindowClass, 0);
  RAMReference window = Object_NewNear(kSuggestionWindowClass, cluster, 0);
  gOffered.clear();
  // An item must have ended before this date to be offered. The items below each give one reason
  // to be offered or left out.
  const int32_t cutoff = Date(2027, 3, 1);
  RAMReference ended = Series(kDaily, Date(2027, 1, 1), Date(2027, 1, 31));
  Series(kDaily, Date(2027, 1, 1), Date(2027, 6, 30));  // still running
  RAMReference old = Single(Date(2027, 2, 1));
  RAMReference kept = Single(Date(2027, 2, 2));
  Task_SetDontPurge(kept, true);
  RAMReference open = Single(Date(2027, 2, 3));
  Single(Date(2027, 3, 2));  // after the date
  // Starts before the date but runs until 1 April, so it is not over yet.
  RAMReference todo = NewTask(Date(2027, 2, 4), Date(2027, 4, 1));
  Set(todo, Flag::kHasCheckbox, true);
  Scheduled(todo);
  iCurrentTask = open;
  // Not while the open item's scene is shown.
  world.classes.DefineClass(ClassNumber(378), {.precedence = {1}});
  world.SetFixedWords(ClassNumber(378), 0);
  iCurrentScene = Object_NewNear(ClassNumber(378), cluster, 0);
  Datebook_SearchForSuggestionsByDate(iDatebook, window, nilObject, cutoff);
  // The single item comes before the series although the series ended earlier, so solitary tasks
  // are offered ahead of repeating ones. The running series, the item marked to be kept, the open
  // item, the later one and the to-do are all missing.
  EXPECT_EQ(gOffered, (std::vector<uint32_t>{old.Value(), ended.Value()}));
  iCurrentScene = nilObject;

  // A non-owning list, because the tasks still belong to the datebook and are merely named here.
  RAMReference suggestions = ObjectList_NewNonOwningList();
  // The list grows by one each time round, so the prompt is asked for one item and then for two,
  // which covers the singular and the plural text. Its first field must hold the count.
  for (RAMReference task : {old, ended}) {
    list_calls::AddLast(suggestions, task);
    iDatebookPurgeSingular = NewThing(1);
    iDatebookPurgePlural = NewThing(2);
    const RAMReference prompt = Datebook_PurgePrompt(iDatebook, suggestions);
    EXPECT_EQ(ReadWordField(prompt, 0), list_calls::Count(suggestions));
  }
  // The destructor does not clear these two, so the test does it before its world goes.
  iDatebookPurgeSingular = iDatebookPurgePlural = nilObject;
}

}  // namespace
