/*
 * Runs the datebook's page view, whose state is a date and a mode: day, week, month or year. A
 * change of either goes through ChangePage, which puts away the views lying on the old page,
 * writes the new state, refills the task list and brings back the views kept for the new page.
 * Those views are held in two parallel lists, one of page keys and one of view lists.
 * TaskView_UpdateTaskList refills the list when its seed or dates are out of step with the
 * datebook, so drawing, showing and notices can all call it freely. The operation table sends
 * drawing and touches to the code for the mode.
 */
#include "Applications/Datebook/TaskView.h"

#include <algorithm>

#include "Applications/Datebook/Datebook.h"
#include "Applications/Datebook/DatebookMethods.h"
#include "Applications/Datebook/DatebookTimedActions.h"
#include "Applications/Datebook/DatebookViewAsking.h"
#include "Applications/Datebook/DatebookViewCodeWords.h"
#include "Applications/Datebook/Task.h"
#include "Applications/Datebook/TaskDates.h"
#include "Applications/Datebook/PurgeableTaskViewEnclosures.h"
#include "Applications/Datebook/TaskList.h"
#include "Applications/Datebook/TaskViewDayPage.h"
#include "Applications/Datebook/TaskViewTouching.h"
#include "Applications/Datebook/TaskViewWeekMonth.h"
#include "Applications/Datebook/TaskViewYearPage.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/DateTimeFormatter.h"
#include "BuildingBlocks/Time/GregorianCalendar.h"
#include "Input/TouchInput.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/DenseObjectList.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/BuiltInDefinitions.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ScrollableByMicron.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "TaskView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The header's class number must match the generated one, since the inherited lookup and the
// observing of the datebook both use it.
static_assert(kTaskViewClass == TaskView_);

DateIntegers TaskView_UnpackedDate(int32_t date) {
  DateIntegers d{};
  UnpackDate(date, d);
  return d;
}

// Just the day, month and year are filled in and the rest stays zero. Callers that work out a day
// bring it within the month first.
int32_t TaskView_PackedDate(uint32_t day, uint32_t month, uint32_t year) {
  DateIntegers d{};
  d.day = day;
  d.month = month;
  d.year = year;
  return PackDate(d);
}

Box TaskView_ContentBox(RAMReference view) {
  Box box{};
  Viewable_ContentBox(view, &box);
  return box;
}

namespace {

using namespace datebook_view_asking;

// TaskView_AboutToShow compares the previous scene with this class to tell a return from an item's
// card.
constexpr ClassNumber kAppointmentSceneClass{378};
// These numbers are stored in the view and also form the top byte of the page keys, so renumbering
// them would cut stored views off from their pages.
constexpr uint32_t kDayMode = 1, kWeekMode = 2, kMonthMode = 3, kYearMode = 4;

// The lookup starts from TaskView's class and not from the object's own, so an instance of a
// subclass does not land in the same override again.
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kTaskViewClass, self.Value(), operation, arguments));
}
RAMReference Field(RAMReference self, uint32_t offset) { return ReadReferenceField(self, offset); }
uint32_t Word(RAMReference self, uint32_t offset) { return ReadWordField(self, offset); }
bool Bit(RAMReference self, uint32_t byte, uint32_t bit) { return ReadBitField(self, byte, bit) != 0; }
void SetBit(RAMReference self, uint32_t byte, uint32_t bit, bool on) { WriteBitField(self, byte, bit, on ? 1 : 0); }

void Honk() { IntrinsicIfEntered(system_services::kHonkIntrinsic); }

// Turned on in TaskView_AboutToShow and off in TaskView_AboutToHide; the two calls must stay
// paired.
void ObserveDatebook(RAMReference self, bool on) {
  if (Exists(iDatebook)) Send(self, operation_Observe, Arguments(kTaskViewClass.Value(), iDatebook.Value(), on ? 1u : 0u));
}

DateIntegers Unpacked(int32_t date) { return TaskView_UnpackedDate(date); }
int32_t Packed(uint32_t day, uint32_t month, uint32_t year) { return TaskView_PackedDate(day, month, year); }

// The first (or last) date of the page of the date in the mode.
int32_t PageEnd(int32_t date, uint32_t mode, bool last) {
  switch (mode) {
    case kWeekMode: {
      // The weekday's place in the displayed week is the distance back to its first day. For date
      // 1003 at place 3 the page starts at 1000 and ends at 1006, or at 1007 when eight days are
      // shown.
      const int32_t first = date - int32_t(DayOfWeekToWeekDisplayIndex(Unpacked(date).dayOfWeek));
      return last ? first + int32_t(DaysInWeekDisplay()) - 1 : first;
    }
    case kMonthMode: {
      const DateIntegers d = Unpacked(date);
      // The last day depends on the year as well: 15 February 2024 gives the 1st and the 29th.
      return Packed(last ? DaysInMonth(d.month, d.year) : 1, d.month, d.year);
    }
    case kYearMode: {
      const DateIntegers d = Unpacked(date);
      return last ? Packed(31, 12, d.year) : Packed(1, 1, d.year);
    }
    default:
      // A day page is its own first and last date, and an unknown mode is treated the same way.
      return date;
  }
}

// The one place where the date and mode are written. Callers check first that something changes.
void ChangePage(RAMReference self, int32_t date, uint32_t mode) {
  {
    // Holds off redrawing while the children, the state and the list do not yet agree with one
    // another.
    const DirtyingSuspended suspended;
    // Must come before the two writes: it finds the page by the current date and mode, so
    // afterwards the old page's views would be filed under the new page.
    TaskView_StorePageDecorations(self);
    WriteWordField(self, _TaskView_viewDate_fixedOffset_, uint32_t(date));
    WriteWordField(self, _TaskView_viewMode_fixedOffset_, mode);
    const RAMReference bar = task_view_fields::ScheduleBar(self);
    // The schedule bar follows the date on day pages alone; on entering day mode it is given the
    // date here even if the date is the same.
    if (Exists(bar) && mode == kDayMode) Send(bar, operation_SetIndexedDate, Arguments(uint32_t(date), kDate));
    TaskView_UpdateTaskList(self);
    // Looks up the page by the new date and mode, so it must follow the writes.
    TaskView_LinkPageDecorations(self);
    Send(self, operation_ScrollToBeginning);
  }
  // Sent outside the block, since dirtying is suspended inside it. This one request covers the
  // whole page change.
  Send(self, operation_DirtyContent);
  TaskView_UpdateName(self);
  // The name bar is told last, once the view carries its new name.
  if (Exists(iNameBar)) Send(iNameBar, operation_InvalidateNameBar);
}

RAMReference NewListNear(ClassNumber list, RAMReference near) { return Object_NewNear(list, near, 0); }

// Empties an object list from its end (not destroying what it held).
void Empty(RAMReference list) {
  // Positions count from 1, so the loop stops at 0 and an empty list skips it. Going down from the
  // end leaves the positions still to be removed unchanged.
  for (uint32_t i = list_calls::Count(list); i >= 1; --i) list_calls::RemoveAt(list, i);
}

}  // namespace

namespace task_view_fields {
uint32_t ViewMode(RAMReference self) { return Word(self, _TaskView_viewMode_fixedOffset_); }
int32_t ViewDate(RAMReference self) { return int32_t(Word(self, _TaskView_viewDate_fixedOffset_)); }
RAMReference DayStyle(RAMReference self) { return Field(self, _TaskView_dayStyle_fixedOffset_); }
RAMReference WeekHeadlineStyle(RAMReference self) { return Field(self, _TaskView_weekHeadlineStyle_fixedOffset_); }
RAMReference List(RAMReference self) { return Field(self, _TaskView_list_fixedOffset_); }
RAMReference InputTask(RAMReference self) { return Field(self, _TaskView_inputTask_fixedOffset_); }
RAMReference TrackedTask(RAMReference self) { return Field(self, _TaskView_trackedTask_fixedOffset_); }
RAMReference QuickEntryField(RAMReference self) { return Field(self, _TaskView_quickEntryField_fixedOffset_); }
RAMReference ScheduleBar(RAMReference self) { return Field(self, _TaskView_scheduleBar_fixedOffset_); }
RAMReference ViewableLists(RAMReference self) { return Field(self, _TaskView_viewableLists_fixedOffset_); }
RAMReference ViewableDates(RAMReference self) { return Field(self, _TaskView_viewableDates_fixedOffset_); }
// The list is made on the first request and kept in the field, so callers need no test for nil.
RAMReference VertPositions(RAMReference self) {
  RAMReference list = Field(self, _TaskView_vertPositions_fixedOffset_);
  if (!Exists(list)) {
    list = NewListNear(kIntegerListClass, self);
    WriteReferenceField(self, _TaskView_vertPositions_fixedOffset_, list);
  }
  return list;
}
int32_t DayHeaderHeight(RAMReference self) { return int32_t(Word(self, _TaskView_dayHeaderHeight_fixedOffset_)); }
bool ShortenedName(RAMReference self) { return Bit(self, TAVEL_BIT_FIELD(_TaskView_shortenedName_fixedOffset_)); }
bool CanScrollDown(RAMReference self) { return Bit(self, TAVEL_BIT_FIELD(_TaskView_canScrollDown_fixedOffset_)); }
void SetCanScrollDown(RAMReference self, bool on) { SetBit(self, TAVEL_BIT_FIELD(_TaskView_canScrollDown_fixedOffset_), on); }
bool ForPrinting(RAMReference self) { return Bit(self, TAVEL_BIT_FIELD(_TaskView_forPrinting_fixedOffset_)); }
bool Use24HourTime(RAMReference self) { return Bit(self, TAVEL_BIT_FIELD(_TaskView_use24HourTime_fixedOffset_)); }
}  // namespace task_view_fields

using namespace task_view_fields;

// Only the low byte of the formatter's answer holds the Boolean. With eight days the page also
// shows the first day of the next week, while stepping still moves by seven, so neighbouring pages
// share a day.
uint32_t DaysInWeekDisplay() {
  if (Exists(iDefaultDateTimeFormatter) && (Send(iDefaultDateTimeFormatter, kShowEightDaysInWeekOperation) & 0xFF) != 0)
    return 8;
  return 7;
}

int32_t TaskView_FirstDateInView(int32_t date, uint32_t mode) { return PageEnd(date, mode, false); }
int32_t TaskView_LastDateInView(int32_t date, uint32_t mode) { return PageEnd(date, mode, true); }

// Packs a page into one word, with the mode in the top byte and the date below it: date 5000 in
// week mode gives 0x02001388, date -1 in month mode 0x03FFFFFF. Dates must fit in 24 signed bits
// to come back whole. The view's lookups pass the first date of the page, so that every date on a
// page finds the same entry.
uint32_t DateAndModeToDateKey(int32_t date, uint32_t mode) { return (uint32_t(date) & 0xFFFFFF) | (mode << 24); }

// The reverse of DateAndModeToDateKey. For 0x03FFFFFF the shift left gives 0xFFFFFF00, the signed
// shift back gives -1, and the top byte gives mode 3.
void DateKeyToDateAndMode(uint32_t key, int32_t* date, uint32_t* mode) {
  // The 24 bits of the date are sign-extended: a negative day number keys
  // its own page, and every key of a non-negative date reads as before.
  *date = int32_t(key << 8) >> 8;
  *mode = key >> 24;
}

RAMReference TaskView_DateRangeAsText(int32_t date, uint32_t mode, bool shortened) {
  switch (mode) {
    case kDayMode:
      return DateAsTextWithFormat(date, shortened ? 0xA04 : 2);
    case kWeekMode:
      // A week is named by its first day, so the date is moved there; a month or a year reads the
      // same from any of its dates. The shortened flag changes the day and week formats and has no
      // effect on the other two.
      return DateAsTextWithFormat(TaskView_FirstDateInView(date, kWeekMode), shortened ? 6 : 5);
    case kMonthMode:
      return DateAsTextWithFormat(date, 7);
    case kYearMode:
      return DateAsTextWithFormat(date, 0xB);
    default:
      return nilObject;
  }
}

namespace {

// Answers a position counted from 1, so 0 is free to mean that the page has no entry. The same
// position is valid in ViewableLists.
uint32_t KeyPosition(RAMReference self, uint32_t key) {
  const RAMReference dates = ViewableDates(self);
  for (uint32_t i = 1, n = list_calls::Count(dates); i <= n; ++i)
    if (list_calls::IntegerAt(dates, i) == key) return i;
  return 0;
}

}  // namespace

// The key is handed back even when the answer is 0, because TaskView_StorePageDecorations needs it
// to add a new entry.
uint32_t TaskView_LookUpDate(RAMReference self, uint32_t* key) {
  const uint32_t mode = ViewMode(self);
  *key = DateAndModeToDateKey(TaskView_FirstDateInView(ViewDate(self), mode), mode);
  return KeyPosition(self, *key);
}

// Works for any page, not just the one in view, and changes nothing. What comes back is the stored
// list itself, so changing it changes what the page will show.
RAMReference TaskView_StoredViewableList(RAMReference self, int32_t date, uint32_t mode) {
  const uint32_t position = KeyPosition(self, DateAndModeToDateKey(TaskView_FirstDateInView(date, mode), mode));
  return position == 0 ? nilObject : list_calls::At(ViewableLists(self), position);
}

void TaskView_UpdateTaskList(RAMReference self) {
  const uint32_t mode = ViewMode(self);
  // A year page leaves the list as the last other page filled it; the test of dates below catches
  // it when a shorter page is shown again.
  if (mode != kDayMode && mode != kWeekMode && mode != kMonthMode) return;
  if (!Exists(iDatebook)) return;
  const int32_t date = ViewDate(self);
  const int32_t first = TaskView_FirstDateInView(date, mode), last = TaskView_LastDateInView(date, mode);
  RAMReference list = List(self);
  if (!Exists(list)) {
    list = TaskList_NewNear(self);
    // A new list starts with the stale seed, so that it is filled the first time even if its dates
    // happen to match.
    Send(list, operation_SetChangeSeed, Arguments(kStaleTaskListSeed));
    WriteReferenceField(self, _TaskView_list_fixedOffset_, list);
  }
  // The dates tell the modes apart too. A day, a week of 7 or 8 days and a month of at least 28
  // cannot share both ends, so a list filled for a day is not taken for one filled for a week.
  // With nothing out of step the method returns without dirtying the view.
  if (TaskList_ChangeSeed(list) == datebook_fields::ChangeSeed(iDatebook) &&
      TaskList_IndexedDate(list, kStartDate) == first && TaskList_IndexedDate(list, kStopDate) == last)
    return;
  // The datebook is handed nothing but the list, so both dates must be on it before it is asked to
  // fill it.
  Send(list, operation_SetIndexedDate, Arguments(uint32_t(first), kStartDate));
  Send(list, operation_SetIndexedDate, Arguments(uint32_t(last), kStopDate));
  Send(iDatebook, mode == kDayMode ? operation_Tasks : operation_UniqueTasks, Arguments(list.Value()));
  Send(self, operation_DirtyContent);
}

// An index that is neither the first nor the last date gives the view's own date, which may lie
// anywhere on the page.
int32_t TaskView_IndexedDate(RAMReference self, uint32_t index) {
  const int32_t date = ViewDate(self);
  if (index == kFirstViewDate) return TaskView_FirstDateInView(date, ViewMode(self));
  if (index == kLastViewDate) return TaskView_LastDateInView(date, ViewMode(self));
  return date;
}

// Moving to another date on the same week or month page still runs the whole page change; the key
// is then the same, so the views stored a moment before are the ones brought back.
void TaskView_SetIndexedDate(RAMReference self, int32_t date) {
  if (date == ViewDate(self)) return;
  ChangePage(self, date, ViewMode(self));
}

void TaskView_SetViewMode(RAMReference self, uint32_t mode) {
  const uint32_t old = ViewMode(self);
  if (mode == old) return;
  // Windows are closed after the test above, so setting the mode already in use leaves them open.
  if (Exists(iScreen)) Send(iScreen, operation_CloseAllWindows);
  const RAMReference bar = ScheduleBar(self);
  // The bar belongs to day mode and is touched when that mode is entered or left; going from week
  // to month leaves it alone.
  if (Exists(bar) && (old == kDayMode || mode == kDayMode))
    Send(bar, operation_SetVisible, Arguments(mode == kDayMode ? 1u : 0u));
  // The date is kept, so going from a day to its month and back returns to the same day.
  ChangePage(self, ViewDate(self), mode);
}

// Works out the date one step away without touching the view. The answer equals the date given
// when no step is possible, which TaskView_GoRelative reads as having reached the limit.
int32_t TaskView_RelativeDate(int32_t date, uint32_t mode, bool forward, bool bigStep, int32_t minDate, int32_t maxDate) {
  if (forward ? date >= maxDate : date <= minDate) return date;
  const int32_t sign = forward ? 1 : -1;
  // Worked out in 64 bits, so that a step near the ends of the 32-bit range cannot overflow before
  // it is clamped.
  int64_t next = date;
  switch (mode) {
    case kDayMode:
      next = int64_t(date) + sign * (bigStep ? 7 : 1);
      break;
    case kWeekMode:
      next = int64_t(date) + sign * (bigStep ? 14 : 7);
      break;
    case kMonthMode: {
      const DateIntegers d = Unpacked(date);
      int32_t month = int32_t(d.month), year = int32_t(d.year);
      // A big step keeps the month and changes the year; a small one changes the month and carries
      // over, so December forward becomes month 13 and then January of the next year.
      if (bigStep) {
        year += sign;
      } else {
        month += sign;
        if (month == 13) month = 1, ++year;
        if (month == 0) month = 12, --year;
      }
      if (year < 1) return date;
      // The day is cut to the length of the new month: 31 January forward gives 28 or 29 February.
      // The old day is not remembered, so another step from 28 February gives 28 March.
      const uint32_t day = std::min(d.day, DaysInMonth(uint32_t(month), uint32_t(year)));
      next = Packed(day, uint32_t(month), uint32_t(year));
      break;
    }
    case kYearMode: {
      const int32_t year = int32_t(Unpacked(date).year) + sign * (bigStep ? 10 : 1);
      // Tested before the year is made unsigned, as a negative one would turn into a huge number.
      // A ten-year step back from year 5 lands on the earliest date.
      if (year < 1) return minDate;
      // Lands on 1 January whatever the old day was: one step back from 15 June 2024 gives 1
      // January 2023.
      next = Packed(1, 1, uint32_t(year));
      break;
    }
    default:
      return date;
  }
  // A step past a limit stops at it. With a minimum of 100, a week back from 103 gives 100 and not
  // 96, and the step after that leaves the date unchanged.
  return int32_t(std::clamp<int64_t>(next, minDate, maxDate));
}

void TaskView_GoRelative(RAMReference self, bool forward, bool bigStep) {
  if (!Exists(iDatebook)) return;
  const int32_t date = ViewDate(self);
  // The limits are the datebook's, which is why there is no stepping without one.
  const int32_t next = TaskView_RelativeDate(date, ViewMode(self), forward, bigStep, datebook_fields::MinDate(iDatebook),
                                             datebook_fields::MaxDate(iDatebook));
  // An unchanged date means that the limit was reached already, so the user hears a honk instead
  // of seeing the page drawn again.
  if (next == date) {
    Honk();
    return;
  }
  TaskView_SetIndexedDate(self, next);
}

void TaskView_UpdateName(RAMReference self) {
  const RAMReference name = TaskView_DateRangeAsText(ViewDate(self), ViewMode(self), ShortenedName(self));
  Send(self, operation_SetName, Arguments(name.Value()));
  if (ViewMode(self) == kDayMode && TaskView_NeedsEmptyMessage(self)) Send(self, operation_DirtyContent);
}

// Lists the children that belong to the page. The schedule bar and the quick entry field are left
// out, since they stay with the view on every page. The answer is a separate vector, so callers
// can move the views elsewhere without upsetting the walk over the children.
std::vector<RAMReference> TaskView_Decorations(RAMReference self) {
  std::vector<RAMReference> views;
  const RAMReference bar = ScheduleBar(self), field = QuickEntryField(self);
  for (uint32_t i = 1, n = Viewable_Count(self); i <= n; ++i) {
    const RAMReference view = Viewable_At(self, i);
    if (Exists(view) && view != bar && view != field) views.push_back(view);
  }
  return views;
}

// Takes the page's views out of the view and files them under the page's key. It must run while
// the date and mode still name that page.
void TaskView_StorePageDecorations(RAMReference self) {
  const RAMReference field = QuickEntryField(self);
  // Typing is ended and the view stabilized before the children are listed, so the list shows
  // whatever those two calls leave behind.
  if (Exists(field)) Send(field, operation_DoneTyping);
  Send(self, operation_Stabilize);
  const std::vector<RAMReference> views = TaskView_Decorations(self);
  SwitchAllContainers(views, nilObject);
  uint32_t key = 0;
  const uint32_t position = TaskView_LookUpDate(self, &key);
  if (position != 0) {
    const RAMReference stored = list_calls::At(ViewableLists(self), position);
    // The stored list is emptied before anything else: views of it that
    // the user moved elsewhere are not its to destroy.
    Empty(stored);
    if (!views.empty()) {
      for (const RAMReference view : views) list_calls::AddLast(stored, view);
      return;
    }
    // Nothing is left on the page, so its entry goes. The two removals belong together: entry n of
    // the dates is the key of entry n of the lists, and dropping one alone would shift every later
    // page onto the wrong views.
    Object_Destroy(stored);
    list_calls::RemoveAt(ViewableLists(self), position);
    list_calls::RemoveAt(ViewableDates(self), position);
    return;
  }
  // A page without views gets no entry, so leafing through plain pages does not make the lists
  // grow.
  if (views.empty()) return;
  RAMReference lists = ViewableLists(self), dates = ViewableDates(self);
  // Both lists are made on first need, so a view whose pages hold nothing extra goes without them.
  if (!Exists(lists)) {
    lists = NewListNear(kDenseObjectListClass, self);
    WriteReferenceField(self, _TaskView_viewableLists_fixedOffset_, lists);
  }
  if (!Exists(dates)) {
    dates = NewListNear(kIntegerListClass, self);
    WriteReferenceField(self, _TaskView_viewableDates_fixedOffset_, dates);
  }
  const RAMReference stored = NewListNear(kDenseObjectListClass, lists);
  for (const RAMReference view : views) list_calls::AddLast(stored, view);
  // The list and its key are added one right after the other, which keeps the positions in step.
  list_calls::AddLast(lists, stored);
  list_calls::AddIntegerLast(dates, key);
}

// Puts the views kept for the current page back into the view. The entry stays and goes on listing
// them while they are shown, which is why TaskView_StorePageDecorations empties it before filing
// afresh.
void TaskView_LinkPageDecorations(RAMReference self) {
  uint32_t key = 0;
  const uint32_t position = TaskView_LookUpDate(self, &key);
  if (position == 0) return;
  SwitchAllContainers(Elements(list_calls::At(ViewableLists(self), position)), self);
}

namespace {

// Both calls do nothing when their value is already right, so a day page already on today is left
// as it is.
void SetToToday(RAMReference self) {
  TaskView_SetIndexedDate(self, LocalDate());
  TaskView_SetViewMode(self, kDayMode);
}

}  // namespace

void TaskView_AboutToShow(RAMReference self) {
  const int32_t today = LocalDate();
  // The first showing on a new day brings the to-dos up to date and turns to today. Later showings
  // on the same day keep the page that was left.
  if (today != int32_t(Word(self, _TaskView_dateLastUsed_fixedOffset_))) {
    WriteWordField(self, _TaskView_dateLastUsed_fixedOffset_, uint32_t(today));
    if (Exists(iDatebook)) Datebook_UpdateToDos(iDatebook);
    SetToToday(self);
  }
  bool use24 = false;
  if (Exists(iDefaultDateTimeFormatter))
    use24 = (Send(iDefaultDateTimeFormatter, kDisplay24HourTimeOperation) & 0xFF) != 0;
  // The view keeps its own copy of the setting, so a change made while it was hidden is noticed
  // here and the page is redrawn only then.
  if (use24 != Use24HourTime(self)) {
    SetBit(self, TAVEL_BIT_FIELD(_TaskView_use24HourTime_fixedOffset_), use24);
    Send(self, operation_DirtyContent);
  }
  // A hidden view does not observe the datebook, so changes made meanwhile are picked up here,
  // before an item is looked for.
  TaskView_UpdateTaskList(self);
  // Back from an item's card, the item is kept in sight where it can be.
  const bool fromCard = Exists(iPreviousScene) && Object_Implements(iPreviousScene, kAppointmentSceneClass);
  // The item is looked for only on the way back from its card; if it cannot be brought into sight,
  // the page starts at its beginning like any other showing.
  if (!fromCard || !TaskView_RevealTask(self, iCurrentTask)) Send(self, operation_ScrollToBeginning);
  ObserveDatebook(self, true);
  Inherited(self, operation_AboutToShow);
}

void TaskView_AboutToHide(RAMReference self) {
  ObserveDatebook(self, false);
  // Filing the views and linking them straight back is no waste: the entry for the page is brought
  // up to date, typing is ended, and the views are still in place when the inherited method runs.
  TaskView_StorePageDecorations(self);
  TaskView_LinkPageDecorations(self);
  Inherited(self, operation_AboutToHide);
}

namespace {

using namespace native_routine_table;
using datebook_methods::NamedMethod;

constexpr CodeWord ViewCode(uint32_t slot) { return datebook_view_code_words::kTaskView.Word(slot); }
constexpr CodeWord IntrinsicCode(uint32_t slot) { return datebook_view_code_words::kTaskViewIntrinsics.Word(slot); }

ArgumentWord FieldAnswer(ArgumentWord s, uint32_t offset) { return Field(Ref(s), offset).Value(); }

// Each entry pairs an operation with an adapter that unpacks the argument words and calls the
// plain function. Boolean arguments are read from the low byte alone, so an adapter must mask with
// 0xFF before testing one.
constexpr NamedMethod kOperations[] = {
    {operation_MaximumScrollOffset,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Out<Dot>(a.words[0]) = TaskView_MaximumScrollOffset(Ref(s));
       return 0;
     },
     "TaskView_MaximumScrollOffset"},
    {operation_SetToToday,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       SetToToday(Ref(s));
       return 0;
     },
     "TaskView_SetToToday"},
    {operation_ViewMode, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ViewMode(Ref(s)); },
     "TaskView_ViewMode"},
    {operation_SetViewMode,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TaskView_SetViewMode(Ref(s), W(a.words[0]));
       return 0;
     },
     "TaskView_SetViewMode"},
    {operation_DoScrollBy,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited scroll comes first; the list of positions is then emptied, so nothing
       // gathered before the scroll is used after it.
       Inherited(Ref(s), operation_DoScrollBy, a);
       Empty(VertPositions(Ref(s)));
       return 0;
     },
     "TaskView_DoScrollBy"},
    {operation_Notice,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The test for nil keeps a notice about a nil object from matching when there is no
       // datebook. The inherited method gets the notice in either case.
       if (Ref(a.words[0]) == iDatebook && !iDatebook.IsNil()) TaskView_UpdateTaskList(Ref(s));
       return Inherited(Ref(s), operation_Notice, a);
     },
     "TaskView_Notice"},
    {operation_SearchForSuggestions,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TaskView_SearchForSuggestions(Ref(s), Ref(a.words[0]), Ref(a.words[1]), (W(a.words[2]) & 0xFF) != 0);
       return 0;
     },
     "TaskView_SearchForSuggestions"},
    {operation_ChangedContents,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Inherited(Ref(s), operation_ChangedContents, a);
       // With no items in the list the whole content is drawn again, beyond whatever the inherited
       // method has done.
       if (list_calls::Count(List(Ref(s))) == 0) Send(Ref(s), operation_DirtyContent);
       return 0;
     },
     "TaskView_ChangedContents"},
    {operation_List, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FieldAnswer(s, _TaskView_list_fixedOffset_); },
     "TaskView_List"},
    {operation_SetList,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Nothing is refilled or redrawn here; the next TaskView_UpdateTaskList judges the new list
       // by its seed and dates.
       WriteReferenceField(Ref(s), _TaskView_list_fixedOffset_, Ref(a.words[0]));
       return 0;
     },
     "TaskView_SetList"},
    {operation_IndexedDate,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return uint32_t(TaskView_IndexedDate(Ref(s), W(a.words[0]))); },
     "TaskView_IndexedDate"},
    {operation_PrototypeTask,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FieldAnswer(s, _TaskView_prototypeTask_fixedOffset_); },
     "TaskView_PrototypeTask"},
    {operation_SetPrototypeTask,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteReferenceField(Ref(s), _TaskView_prototypeTask_fixedOffset_, Ref(a.words[0]));
       return 0;
     },
     "TaskView_SetPrototypeTask"},
    {operation_SetIndexedDate,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TaskView_SetIndexedDate(Ref(s), I(a.words[0]));
       return 0;
     },
     "TaskView_SetIndexedDate"},
    {operation_ArrowState, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TaskView_ArrowState(Ref(s)); },
     "TaskView_ArrowState"},
    {operation_AboutToHide,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TaskView_AboutToHide(Ref(s));
       return 0;
     },
     "TaskView_AboutToHide"},
    {operation_GoRelative,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TaskView_GoRelative(Ref(s), (W(a.words[0]) & 0xFF) != 0, (W(a.words[1]) & 0xFF) != 0);
       return 0;
     },
     "TaskView_GoRelative"},
    {operation_DisplayCurrentTask,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TaskView_DisplayCurrentTask(Ref(s));
       return 0;
     },
     "TaskView_DisplayCurrentTask"},
    {operation_UpdateName,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TaskView_UpdateName(Ref(s));
       return 0;
     },
     "TaskView_UpdateName"},
    {operation_ScheduleBar,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FieldAnswer(s, _TaskView_scheduleBar_fixedOffset_); },
     "TaskView_ScheduleBar"},
    {operation_ShortenedName, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ShortenedName(Ref(s)) ? 1 : 0; },
     "TaskView_ShortenedName"},
    {operation_SetShortenedName,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Changes the flag alone; the name follows at the next TaskView_UpdateName.
       SetBit(Ref(s), TAVEL_BIT_FIELD(_TaskView_shortenedName_fixedOffset_), (W(a.words[0]) & 0xFF) != 0);
       return 0;
     },
     "TaskView_SetShortenedName"},
    {operation_ShowMoons,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Bit(Ref(s), TAVEL_BIT_FIELD(_TaskView_showMoons_fixedOffset_)) ? 1 : 0; },
     "TaskView_ShowMoons"},
    {operation_SetShowMoons,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SetBit(Ref(s), TAVEL_BIT_FIELD(_TaskView_showMoons_fixedOffset_), (W(a.words[0]) & 0xFF) != 0);
       // Other modes need no redrawing now, as the flag is kept for the next month page.
       if (ViewMode(Ref(s)) == kMonthMode) Send(Ref(s), operation_DirtyContent);
       return 0;
     },
     "TaskView_SetShowMoons"},
    {operation_CanExtendBottom, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ForPrinting(Ref(s)) ? 1 : 0; },
     "TaskView_CanExtendBottom"},
    {operation_StoredViewableList,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TaskView_StoredViewableList(Ref(s), I(a.words[0]), W(a.words[1])).Value();
     },
     "TaskView_StoredViewableList"},
    {operation_SuggestionSearchStatus,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       const RAMReference text = (W(a.words[0]) & 0xFF) != 0 ? iCheckingOldDatebookViewables : iCheckingDatebookViewables;
       // The caller gets a copy of its own, or nil when the text chosen is not there.
       return Exists(text) ? Object_CopyNear(text, text).Value() : 0;
     },
     "TaskView_SuggestionSearchStatus"},
    {operation_Draw,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s);
       // Brought up to date first, so that the items drawn below match the datebook.
       TaskView_UpdateTaskList(self);
       Inherited(self, operation_Draw, a);
       switch (ViewMode(self)) {
         case kDayMode:
           // The background goes first so that the items lie on top of it; the week page keeps the
           // same order.
           TaskView_DrawDayBackground(self);
           TaskView_DrawDayTasks(self);
           break;
         case kWeekMode:
           TaskView_DrawWeekBackground(self);
           TaskView_DrawWeekTasks(self);
           break;
         case kMonthMode:
           TaskView_DrawMonth(self);
           break;
         case kYearMode:
           TaskView_DrawYear(self);
           break;
         default:
           break;
       }
       return 0;
     },
     "TaskView_Draw"},
    {operation_Swallow,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const Dot* dot = P<Dot>(a.words[1]);
       // A missing dot, or a refusal by TaskView_Swallow, leaves the object to the inherited
       // method.
       if (dot != nullptr && TaskView_Swallow(Ref(s), Ref(a.words[0]), *dot, (W(a.words[2]) & 0xFF) != 0)) return 1;
       return Inherited(Ref(s), operation_Swallow, a);
     },
     "TaskView_Swallow"},
    {operation_CanDrawIn,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       if (Exists(iCurrentTouchInput)) {
         Dot start{};
         // The point where the touch began decides, so a stroke that slides off an arrow still
         // counts as the arrow's.
         TouchInput_StartPoint(iCurrentTouchInput, &start);
         if (Send(Ref(s), operation_DotInWhichScrollArrow, Arguments(HostWord(&start))) != 0) return uint32_t(-1);
       }
       return 1;
     },
     "TaskView_CanDrawIn"},
    {operation_Touch,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s);
       const uint32_t mode = ViewMode(self);
       const RAMReference input = Ref(a.words[0]);
       // Tested before the start point is read, since that needs an input. An unknown mode has no
       // page to touch and is left to the inherited method.
       if (mode < kDayMode || mode > kYearMode || !Exists(input)) return Inherited(self, operation_Touch, a);
       Dot start{};
       TouchInput_StartPoint(input, &start);
       // The scroll arrows take their own touches.
       if (Send(self, operation_DotInWhichScrollArrow, Arguments(HostWord(&start))) != 0)
         return Inherited(self, operation_Touch, a);
       // A day page is given the input itself, while the other pages work from the start point and
       // the content box.
       if (mode == kDayMode) {
         TaskView_TouchDay(self, input);
         return s;
       }
       Box box{};
       Viewable_ContentBox(self, &box);
       if (mode == kYearMode)
         TaskView_TouchYear(self, start, box, (Send(input, kStartOptionKeyOperation) & 0xFF) != 0);
       else
         TaskView_TouchWeekOrMonth(self, start, box);
       return s;
     },
     "TaskView_Touch"},
    {operation_ScrollArrowPositions,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited method must fill in the positions first, as the shift is added to its
       // result: with a header of 20, a first position of 40 becomes 60.
       Inherited(Ref(s), operation_ScrollArrowPositions, a);
       // The upper arrow stands below the header band.
       if (Dot* first = P<Dot>(a.words[0])) first->v += DayHeaderHeight(Ref(s));
       return 0;
     },
     "TaskView_ScrollArrowPositions"},
    {operation_AboutToShow,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TaskView_AboutToShow(Ref(s));
       return 0;
     },
     "TaskView_AboutToShow"},
    {operation_TextStyle,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The index -2 belongs to the inherited method. Any other index is ignored and the mode
       // alone picks the style; the default branch serves the year page.
       if (I(a.words[0]) == -2) return Inherited(Ref(s), operation_TextStyle, a);
       switch (ViewMode(Ref(s))) {
         case kDayMode:
           return FieldAnswer(s, _TaskView_dayStyle_fixedOffset_);
         case kWeekMode:
           return FieldAnswer(s, _TaskView_weekHeadlineStyle_fixedOffset_);
         case kMonthMode:
           return FieldAnswer(s, _TaskView_monthNumberStyle_fixedOffset_);
         default:
           return FieldAnswer(s, _TaskView_yearHeadlineStyle_fixedOffset_);
       }
     },
     "TaskView_TextStyle"},
};
// Every entry needs a code word of its own from the block set aside for the class.
static_assert(std::size(kOperations) <= datebook_view_code_words::kTaskView.Size());

}  // namespace

std::span<const SystemMethod> TaskViewOperations() {
  static constexpr auto entries = datebook_methods::Entries(kOperations, ViewCode(0));
  return entries;
}

void InstallTaskViewRoutines() {
  datebook_methods::Register(kOperations, ViewCode(0));
  // A routine's first argument arrives in a word of its own and the rest in a.words, so here the
  // date is d and the mode is a.words[0].
  NativeCodeTable::RegisterSystemRoutine(IntrinsicCode(0), [](ArgumentWord d, A a, uint32_t) -> ArgumentWord {
    return TaskView_DateRangeAsText(I(d), W(a.words[0]), (W(a.words[1]) & 0xFF) != 0).Value();
  });
  NativeCodeTable::RegisterSystemRoutine(IntrinsicCode(1), [](ArgumentWord d, A a, uint32_t) -> ArgumentWord {
    return uint32_t(TaskView_FirstDateInView(I(d), W(a.words[0])));
  });
  NativeCodeTable::RegisterSystemRoutine(IntrinsicCode(2), [](ArgumentWord v, A a, uint32_t) -> ArgumentWord {
    uint32_t key = 0;
    const uint32_t position = TaskView_LookUpDate(Ref(v), &key);
    // The caller may pass no place for the key and still get the position.
    if (uint32_t* out = P<uint32_t>(a.words[0])) *out = key;
    return position;
  });
  NativeCodeTable::RegisterSystemRoutine(IntrinsicCode(3), [](ArgumentWord v, A, uint32_t) -> ArgumentWord {
    TaskView_UpdateTaskList(Ref(v));
    return 0;
  });
  // The slot numbers must match the registrations above, or a name would lead to another routine.
  NativeCodeTable::RegisterRoutineName("TaskView_DateRangeAsText", IntrinsicCode(0));
  NativeCodeTable::RegisterRoutineName("TaskView_FirstDateInView", IntrinsicCode(1));
  NativeCodeTable::RegisterRoutineName("TaskView_LookUpDate", IntrinsicCode(2));
  NativeCodeTable::RegisterRoutineName("TaskView_UpdateTaskList", IntrinsicCode(3));
  InstallTaskViewDayPageIndexicals();
  InstallTaskViewTouchingIndexicals();
  InstallTaskViewWeekMonthIndexicals();
  InstallTaskViewYearPageIndexicals();
}
