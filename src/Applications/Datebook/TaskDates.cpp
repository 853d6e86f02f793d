/*
 * Works out and changes the dates, times and repeats of tasks. A series is a master, which holds
 * the repeat mode and the range, with instances and exceptions that refer to it; an instance
 * answers questions about the series from its master. Date searches end in NearestMatchingDate,
 * which tests candidates against an anchor's pattern. The setters keep start and stop in order,
 * write the fields and then tell the datebook through task_datebook. Task_SetRepeatMode turns
 * single items into series and back, and builds on the date setters.
 */
#include "Applications/Datebook/TaskDates.h"

#include <algorithm>

#include "Applications/Datebook/Task.h"
#include "Applications/Datebook/TaskDatebook.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Underpinnings/ObjectFramework/CanBeFiled.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/Packages/PackageContents.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Observing.h"

using namespace task_fields;

namespace {

constexpr uint32_t kSunday = 1, kMonday = 2, kTuesday = 3, kWednesday = 4, kThursday = 5, kFriday = 6,
                   kSaturday = 7;

bool Matches(uint32_t mode, const DateIntegers& c, const DateIntegers& a, int64_t candidate, int64_t anchor,
             bool clamp) {
  const auto lastDayClamp = [&] {
    // With clamp, a day that a short month lacks falls on its last day: for an anchor on the 31st,
    // 30 April matches, since 30 is below 31 and is the month's length. Without clamp April has no
    // match.
    return clamp && a.day >= 28 && c.day < a.day && c.day == DaysInMonth(c.month, c.year);
  };
  const auto weekMatch = [&] {
    if (c.dayOfWeek != a.dayOfWeek) return false;
    const uint32_t week = WeekNumFromDayOfMonth(c.day);
    if (week == WeekNumFromDayOfMonth(a.day)) return true;
    // An anchor in the fifth week falls back to the fourth when the month has no fifth such
    // weekday. In a month of 30 days the 25th passes, as 25 + 7 is 32; the 22nd fails, because the
    // 29th still follows.
    return clamp && WeekNumFromDayOfMonth(a.day) == 5 && week == 4 && c.day + 7 > DaysInMonth(c.month, c.year);
  };
  switch (mode) {
    case kDaily:
      return true;
    case kWeekdays:
      return c.dayOfWeek != kSaturday && c.dayOfWeek != kSunday;
    case kTuesdaysAndThursdays:
      return c.dayOfWeek == kTuesday || c.dayOfWeek == kThursday;
    case kMondaysWednesdaysFridays:
      return c.dayOfWeek == kMonday || c.dayOfWeek == kWednesday || c.dayOfWeek == kFriday;
    case kWeekly:
      return c.dayOfWeek == a.dayOfWeek;
    case kBiweekly:
      // The remainder is 0 on either side of the anchor: with anchor 100, both 114 and 86 match.
      return c.dayOfWeek == a.dayOfWeek && (candidate - anchor) % 14 == 0;
    case kMonthlyByDate:
      return c.day == a.day || lastDayClamp();
    case kMonthlyByWeekday:
      return weekMatch();
    case kYearlyByDate:
      return c.month == a.month && (c.day == a.day || lastDayClamp());
    case kYearlyByWeekday:
      return c.month == a.month && weekMatch();
    default:
      return false;
  }
}

void Changed(RAMReference task) { task_datebook::ItemChanged(task); }

void NoticeChange(RAMReference task) { Object_NoticeChange(task); }

int32_t DateFromContext() { return LocalDate(); }

uint32_t IndexedEnd(RAMReference task) {
  // The end as a time of day, wrapped once past midnight: 23:00 and two hours give 1:00. An end of
  // exactly kDayInMillisecs stays as it is and does not become 0. The sum is made in 64 bits so
  // that a large duration cannot overflow it.
  const uint64_t end = uint64_t(StartTime(task)) + task_fields::Duration(task);
  return uint32_t(end > kDayInMillisecs ? end - kDayInMillisecs : end);
}

// Copies time, task text and participants between a task and its master,
// skipping, when asked, the groups an exception marks as its own.
void AlignMasterAndInstance(RAMReference task, bool fromMaster, bool respectExceptions) {
  const RAMReference master = Master(task);
  if (!Task_Exists(master)) return;
  const RAMReference source = fromMaster ? master : task;
  const RAMReference destination = fromMaster ? task : master;
  // The exception marks are read from the task in both directions, never from the master.
  if (!(respectExceptions && Get(task, Flag::kExceptionalTime))) {
    SetStartTime(destination, StartTime(source));
    task_fields::SetDuration(destination, task_fields::Duration(source));
    Set(destination, Flag::kHasSpecificTime, Get(source, Flag::kHasSpecificTime));
    task_datebook::UpdateTimedActions();
  }
  const auto copyField = [&](RAMReference (*get)(RAMReference), void (*set)(RAMReference, RAMReference)) {
    // The old object is remembered and destroyed after the new one is in place, so the field never
    // refers to a destroyed object.
    const RAMReference from = get(source), old = get(destination);
    set(destination, Task_Exists(from) ? Object_CopyNear(from, destination) : nilObject);
    if (Task_Exists(old)) Object_Destroy(old);
  };
  if (!(respectExceptions && Get(task, Flag::kExceptionalLocation))) copyField(TaskText, SetTaskText);
  if (!(respectExceptions && Get(task, Flag::kExceptionalParticipants))) copyField(Participants, SetParticipants);
  Changed(destination);
}

void MakeUnexceptional(RAMReference task) {
  Set(task, Flag::kExceptionalDate, false);
  Set(task, Flag::kExceptionalTime, false);
  Set(task, Flag::kExceptionalLocation, false);
  Set(task, Flag::kExceptionalParticipants, false);
  task_datebook::SetTaskException(task, false);
}

uint32_t AlignOneException(RAMReference exception, void*) {
  AlignMasterAndInstance(exception, true, true);
  // 0 keeps the walk going, so each exception of the series is aligned.
  return 0;
}

void UpdateStopDate(RAMReference master) {
  // A stop date the user picked is kept; a default one follows changes of start and mode. It is
  // set as kStopDate because kUserStopDate would mark it as picked.
  if (!Get(master, Flag::kDefaultStopDate)) return;
  Task_SetIndexedDate(master, Task_DefaultStopDate(master), kStopDate);
  Set(master, Flag::kDefaultStopDate, true);
}

}  // namespace

int32_t NearestMatchingDate(uint32_t mode, int32_t low, int32_t high, bool forward, int32_t anchor, bool clamp) {
  if (low > high) return kNoDate;
  if (mode < kDaily || mode > kYearlyByWeekday) return kNoDate;
  DateIntegers a{};
  UnpackDate(anchor, a);
  // The range includes both ends, and the search starts at low going forward and at high going
  // backward. The anchor gives just the pattern and may lie outside the range. Candidates are
  // 64-bit so that a step past the last 32-bit day ends at the range check and does not overflow.
  const int64_t step = forward ? 1 : -1;
  int64_t candidate = forward ? low : high;
  for (;;) {
    if (candidate > high || candidate < low) return kNoDate;
    DateIntegers c{};
    UnpackDate(int32_t(candidate), c);
    if (Matches(mode, c, a, candidate, anchor, clamp)) return int32_t(candidate);
    // Once the weekday agrees, a yearly weekday search can go on by whole weeks, since no day
    // between could match. Other modes go day by day.
    candidate += (mode == kYearlyByWeekday && c.dayOfWeek == a.dayOfWeek) ? 7 * step : step;
  }
}

int32_t BumpOneYear(int32_t date) {
  DateIntegers d{};
  UnpackDate(date, d);
  d.year += 1;
  return PackDate(d);
}

int32_t Task_NearestMatchingTaskDate(RAMReference task, int32_t low, int32_t high, bool forward, int32_t anchor,
                                     bool clamp) {
  return NearestMatchingDate(RepeatModeField(task), low, high, forward, anchor, clamp);
}

int32_t Task_DefaultStopDate(RAMReference task) {
  if (Get(task, Flag::kRepeatsAreForever)) return task_datebook::MaxDate();
  const int32_t start = Task_IndexedDate(task, kStartDate);
  const uint32_t mode = Task_RepeatMode(task);
  switch (mode) {
    case kNoRepeat:
      return start;
    case kDaily:
    case kWeekdays:
      // The stop date is included, so start + 6 makes a week: a daily series from day 100 ends on
      // day 106.
      return start + 6;
    case kYearlyByDate:
    case kYearlyByWeekday: {
      DateIntegers d{};
      UnpackDate(start, d);
      d.year += 10;
      return PackDate(d);
    }
    default:
      return BumpOneYear(start);
  }
}

uint32_t Task_RepeatMode(RAMReference task) {
  switch (RepeatStatus(task)) {
    case kRepeatMaster:
      return RepeatModeField(task);
    case kRepeatInstance:
      // An instance has the mode of its master, or 0 when the master is gone. An exception falls
      // to the default and answers 0, although it may still refer to a master.
      return Task_Exists(Master(task)) ? RepeatModeField(Master(task)) : 0;
    default:
      return 0;
  }
}

uint32_t Task_YearlyRepeatMode(RAMReference task) {
  const uint32_t mode = Task_RepeatMode(task);
  // Moves the two yearly modes down by 8; Task_SetYearlyRepeatMode takes 1 and 2 back to them.
  // Other modes pass unchanged.
  if (mode == kYearlyByDate || mode == kYearlyByWeekday) return mode - 8;
  return mode;
}

void Task_SetYearlyRepeatMode(RAMReference task, uint32_t mode) {
  // 1 and 2 always mean the yearly pair here, so a mode whose own value is 1 or 2 cannot be set
  // through this call.
  Task_SetRepeatMode(task, mode == 0 ? 0 : mode == 1 ? kYearlyByDate : mode == 2 ? kYearlyByWeekday : mode);
}

bool Task_IsMultiDay(RAMReference task) {
  const uint32_t mode = Task_RepeatMode(task);
  return Get(task, Flag::kWholeDaysOnly) && (mode == kDaily || mode == kWeekdays);
}

int32_t Task_IndexedDate(RAMReference task, uint32_t index) {
  const bool instance = RepeatStatus(task) == kRepeatInstance && Task_Exists(Master(task));
  // The stop date field has two uses. On a master it ends the series; on an instance it holds the
  // original date. That is why kStopDate reads the series and kOriginalDate the task itself.
  const RAMReference series = instance ? Master(task) : task;
  switch (index) {
    case kStartDate:
      return StartDate(series);
    case kStopDate:
    case kUserStopDate:
      return StopDate(series);
    case kEndDate:
    case kOriginalDate:
      return StopDate(task);
    case kInstanceDate:
      return StartDate(task);
    default: {
      if (RepeatStatus(task) != kRepeatMaster) return StartDate(task);
      // A master's date is its next occurrence from today on. A weekly series that starts on day
      // 100 gives 135 when today is 130. Before the start, the search begins at the start; when no
      // occurrence is left, the start date is the answer.
      const int32_t low = std::max(StartDate(task), DateFromContext());
      const int32_t found = Task_NearestMatchingTaskDate(task, low, StopDate(task), true, StartDate(task), false);
      return found == kNoDate ? StartDate(task) : found;
    }
  }
}

void Task_SetIndexedDate(RAMReference task, int32_t date, uint32_t index) {
  const bool instance = RepeatStatus(task) == kRepeatInstance && Task_Exists(Master(task));
  const bool seriesIndex = index == kStartDate || index == kStopDate || index == kUserStopDate;
  const RAMReference target = instance && seriesIndex ? Master(task) : task;
  const bool stopIndex = index == kStopDate || index == kEndDate || index == kOriginalDate || index == kUserStopDate;
  // Setting the date already there does nothing, so no notice goes out and no exception is made.
  if ((stopIndex ? StopDate(target) : StartDate(target)) == date) return;
  switch (index) {
    case kDate: {
      if (Get(task, Flag::kHasCheckbox) && StopDate(task) < date) SetStopDate(task, date);
      // Worked out before the update below, which may change the task's standing in its series.
      // Such an instance moves its whole series along and does not become an exception.
      const bool seriesWithoutExceptions =
          instance && !Get(task, Flag::kHasCheckbox) && Get(task, Flag::kNoExceptions);
      if (RepeatStatus(task) == kRepeatMaster && Get(task, Flag::kRepeatsAreForever))
        date = NearestMatchingDate(RepeatModeField(task), task_datebook::MinDate(), task_datebook::MaxDate(), true,
                                   date, false);
      SetStartDate(task, date);
      if (instance && !seriesWithoutExceptions)
        Task_UpdateMasterOrMakeException(task, uint32_t(IntegerTaskField::kExceptionalDate));
      Changed(task);
      // Comes after the task's own date is written, because the master is moved to the date read
      // back from the instance.
      if (seriesWithoutExceptions) Task_ChangeMasterDateToMatchInstance(Master(task), task);
      break;
    }
    case kStartDate:
      SetStartDate(target, date);
      Changed(target);
      // A start moved past the stop takes the stop along, so the range never turns round. The stop
      // cases below do the same to the start.
      if (StopDate(target) < date) SetStopDate(target, date);
      // Asked after the series has its new range: the instance goes to the occurrence nearest to
      // where it was, on either side.
      if (instance) SetStartDate(task, task_datebook::NearestInstanceDate(target, StartDate(task), 0));
      break;
    case kUserStopDate:
    case kStopDate:
      if (index == kUserStopDate) Set(target, Flag::kDefaultStopDate, false);
      SetStopDate(target, date);
      if (StartDate(target) > date) SetStartDate(target, date);
      Changed(target);
      // An instance left beyond the new end of its series is brought back to that end.
      if (instance && StartDate(task) > date) {
        SetStartDate(task, date);
        Changed(task);
      }
      break;
    case kEndDate:
      if (StartDate(task) > date) {
        SetStartDate(task, date);
        Changed(task);
      }
      SetStopDate(task, date);
      break;
    case kInstanceDate:
      SetStartDate(task, date);
      break;
    case kOriginalDate:
      SetStopDate(task, date);
      break;
    default:
      return;
  }
  // The master took the change, so the instance, which answers with the master's dates, is
  // announced as well.
  if (target != task) NoticeChange(task);
  if (index == kDate || index == kStartDate) task_datebook::UpdateTimedActions();
}

void Task_ChangeMasterDateToMatchInstance(RAMReference master, RAMReference instance) {
  const int32_t d = Task_IndexedDate(instance, kInstanceDate);
  // Both are read before the setters run, since setting the start may drag the stop along and the
  // length of the series would be lost.
  const int32_t oldStart = StartDate(master), oldStop = StopDate(master);
  // Searches backward from the instance's date with that date as its own anchor, so the date
  // itself is taken when it fits the mode. A weekday series moved to a Saturday starts on the
  // Friday before.
  int32_t start = Task_NearestMatchingTaskDate(master, task_datebook::MinDate(), d, false, d, false);
  if (start == kNoDate) start = d;
  // The series keeps its length but always reaches the instance: a range of 100 to 130 moved to
  // start at 110 ends at 140. The sum is 64-bit and is capped below before it goes back to 32
  // bits.
  const int64_t stop = std::max<int64_t>(int64_t(start) + (int64_t(oldStop) - oldStart), d);
  Task_SetIndexedDate(master, start, kStartDate);
  Task_SetIndexedDate(master, int32_t(std::min<int64_t>(stop, kNoDate)), kStopDate);
}

void Task_SetRepeatMode(RAMReference task, uint32_t mode) {
  const uint32_t oldMode = Task_RepeatMode(task);
  // An exception reads as mode 0, so setting 0 on it ends here and leaves it tied to its master.
  if (oldMode == mode) return;
  const uint32_t status = RepeatStatus(task);
  RAMReference series = status == kRepeatMaster ? task : status >= kRepeatInstance ? Master(task) : nilObject;
  const bool scheduled = task_datebook::IsScheduled(task) || (Task_Exists(series) && task_datebook::IsScheduled(series));
  // The entry is cancelled under its old form, the master for a series and the task for a single
  // item, and scheduled again at the end under the new one.
  if (scheduled) task_datebook::CancelTask(oldMode != 0 && Task_Exists(series) ? series : task);
  if (oldMode != 0 && mode != 0) {
    SetRepeatModeField(series, mode);
    // The series is moved to the instance being edited, so that the instance is still one of its
    // occurrences under the new mode.
    if (status == kRepeatInstance) Task_ChangeMasterDateToMatchInstance(series, task);
    UpdateStopDate(series);
  } else {
    // These fields live on the master or on the task, depending on the repeat status at the time
    // of the call. They are lifted out before the roles change and put back afterwards, which
    // keeps them out of the copy made below and off a master about to be destroyed.
    RAMReference held[3];
    for (uint32_t field = 0; field < 3; ++field) {
      held[field] = Task_GetMasterOrSelfField(task, field);
      Task_SetMasterOrSelfField(task, field, nilObject, false);
    }
    if (mode == 0) {
      if (status >= kRepeatInstance && Task_Exists(series)) {
        // The link is cut first, so the task never refers to a destroyed master.
        SetMaster(task, nilObject);
        Object_Destroy(series);
      }
      series = nilObject;
      SetRepeatModeField(task, 0);
      Task_SetRepeatStatus(task, kRepeatNone);
    } else {
      if (!scheduled) {
        // An unscheduled task becomes the master itself. A scheduled one stays in place as an
        // instance, and a copy of it becomes the master.
        series = task;
      } else {
        series = Object_CopyNear(task, task);
        // The package's reinstall entry goes to the master.
        if (!Object_NearBuiltIn(task))
          if (const RAMReference contents = PackageContentsOf(task); !contents.IsNil()) {
            PackageContents_RemoveInstallEntriesFor(contents, task);
            PackageContents_SetUpReinstallEntry(contents, series, iDatebook);
          }
        SetMaster(task, series);
        Task_SetRepeatStatus(task, kRepeatInstance);
      }
      SetRepeatModeField(series, mode);
      Task_SetRepeatStatus(series, kRepeatMaster);
      // A new series starts with a default stop date, and the mark has to be set before
      // UpdateStopDate, which does nothing without it.
      Set(series, Flag::kDefaultStopDate, true);
      if (Get(series, Flag::kRepeatsAreForever))
        SetStartDate(series, NearestMatchingDate(mode, task_datebook::MinDate(), task_datebook::MaxDate(), true,
                                                 Task_IndexedDate(task, kDate), false));
      UpdateStopDate(series);
    }
    // Back through the holder rule: into the master when the task is now
    // one of its occurrences.
    for (uint32_t field = 0; field < 3; ++field) Task_SetMasterOrSelfField(task, field, held[field], false);
  }
  if (scheduled) {
    task_datebook::ScheduleTask(mode != 0 && Task_Exists(series) ? series : task);
    task_datebook::UpdateTimedActions();
  }
  NoticeChange(task);
}

void Task_RedefineMaster(RAMReference task) {
  const RAMReference master = Master(task);
  if (!Task_Exists(master)) return;
  // Carries this occurrence over to the series: the dates first, then time, text and participants
  // regardless of exception marks, since those are the differences to be taken over. The task's
  // own marks are then cleared, and the other exceptions take the new values except in the groups
  // they mark as their own.
  Task_ChangeMasterDateToMatchInstance(master, task);
  AlignMasterAndInstance(task, false, false);
  if (RepeatStatus(task) == kRepeatException) MakeUnexceptional(task);
  task_datebook::EachException(master, AlignOneException, nullptr);
}

void Task_MakeLikeMaster(RAMReference task) {
  const RAMReference master = Master(task);
  if (!Task_Exists(master)) return;
  AlignMasterAndInstance(task, true, false);
  MakeUnexceptional(task);
  // Returns the task to the occurrence nearest its original date, before or after it.
  SetStartDate(task, task_datebook::NearestInstanceDate(master, Task_IndexedDate(task, kOriginalDate), 0));
}

uint32_t Task_IndexedTime(RAMReference task, uint32_t which) {
  if (!Get(task, Flag::kHasSpecificTime)) return kUnspecificTime;
  return which == 2 ? IndexedEnd(task) : StartTime(task);
}

void Task_SetIndexedTime(RAMReference task, uint32_t time, uint32_t which) {
  if (which == 1) {
    // Comes before the comparison, so the time is switched on or off even when the start value
    // itself does not change.
    Task_SetHasSpecificTime(task, time != kUnspecificTime);
    if (time == StartTime(task)) return;
    SetStartTime(task, time);
  } else {
    // An end above a day is no time of day; an item without a time gets
    // one first, so the duration is counted from a real start.
    if (time > kDayInMillisecs) return;
    if (!Get(task, Flag::kHasSpecificTime)) Task_SetHasSpecificTime(task, true);
    const uint32_t start = StartTime(task);
    if (uint64_t(time) == uint64_t(start) + task_fields::Duration(task)) return;
    // An end earlier than the start belongs to the next day: from 23:00 to 1:00 the end counts as
    // 25 hours, which gives a duration of two.
    const uint64_t end = time < start ? uint64_t(time) + kDayInMillisecs : time;
    task_fields::SetDuration(task, uint32_t(end - start));
  }
  Task_UpdateMasterOrMakeException(task, uint32_t(IntegerTaskField::kExceptionalTime));
  Changed(task);
  if (which == 1) task_datebook::UpdateTimedActions();
}

void Task_SetHasSpecificTime(RAMReference task, bool hasTime) {
  if (Get(task, Flag::kHasSpecificTime) == hasTime) return;
  Set(task, Flag::kHasSpecificTime, hasTime);
  // A start above a day is no time of day, so the item gets ten o'clock. A usable start from
  // earlier is kept and comes back into force.
  if (hasTime && StartTime(task) > kDayInMillisecs) SetStartTime(task, PackTime({10, 0, 0, 0}));
  Task_UpdateMasterOrMakeException(task, uint32_t(IntegerTaskField::kExceptionalTime));
  Changed(task);
  task_datebook::UpdateTimedActions();
}

bool Task_CrossesMidnight(RAMReference task) {
  // Relies on the end being wrapped: 23:00 to 1:00 gives 1:00 below 23:00. An item that ends
  // exactly at midnight has kDayInMillisecs as its end and does not count as crossing.
  return Get(task, Flag::kHasSpecificTime) && Task_IndexedTime(task, 2) < Task_IndexedTime(task, 1);
}

void Task_SetHasCheckbox(RAMReference task, bool hasCheckbox) {
  if (Get(task, Flag::kHasCheckbox) == hasCheckbox) return;
  Set(task, Flag::kHasCheckbox, hasCheckbox);
  if (!hasCheckbox) return;
  // A to-do does not repeat. The repeat goes first, while the stop date may still be the end of a
  // series; after that the field is set to a year past the start. Taking the checkbox away leaves
  // the dates as they are.
  Task_SetRepeatMode(task, 0);
  SetStopDate(task, BumpOneYear(StartDate(task)));
}

namespace {

// On one date: untimed events, other untimed items, untimed to-dos, then
// the timed ones.
uint32_t ScheduleRank(RAMReference task) {
  if (Get(task, Flag::kHasSpecificTime)) return 3;
  if (Get(task, Flag::kWholeDaysOnly)) return 0;
  return Get(task, Flag::kHasCheckbox) ? 2 : 1;
}

template <typename T>
int32_t Order(T a, T b) {
  // Compared and not subtracted, since the difference of two far dates could overflow.
  return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace

int32_t Task_CompareInSchedule(RAMReference a, RAMReference b) {
  if (int32_t o = Order(StartDate(a), StartDate(b)); o != 0) return o;
  const uint32_t rankA = ScheduleRank(a), rankB = ScheduleRank(b);
  if (int32_t o = Order(rankA, rankB); o != 0) return o;
  // Start times count between two timed items; an untimed one may still hold an old start value,
  // which must not affect the order.
  if (rankA == 3)
    if (int32_t o = Order(StartTime(a), StartTime(b)); o != 0) return o;
  // The arguments are swapped, so the higher priority number comes first. The ID then settles
  // ties, which keeps the order the same from one sort to the next.
  if (int32_t o = Order(Priority(b), Priority(a)); o != 0) return o;
  return Order(AppointmentID(a), AppointmentID(b));
}

// An exception is not counted as a copy, though it also belongs to a series.
bool Task_IsOccurrenceCopy(RAMReference task) { return Task_Exists(task) && RepeatStatus(task) == kRepeatInstance; }
