/*
 * Keeps the datebook's scheduling state: it adds and removes tasks, finds the dates on which a
 * series occurs, and fills task lists for a range of dates. Scheduling picks one of two stored
 * lists by a task's repeat status. Queries read those lists and work out the occurrences of a
 * series each time, passing over dates that an exception replaces. Scheduling changes raise the
 * change seed, against which filled lists and the cached storage size are compared. The tables at
 * the end bind these functions to operation numbers and code words, so that object messages and
 * native calls reach the same code.
 */
#include "Applications/Datebook/Datebook.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "Applications/Datebook/DatebookMethods.h"
#include "Applications/Datebook/DatebookTimedActions.h"
#include "Applications/Datebook/Task.h"
#include "Applications/Datebook/TaskDates.h"
#include "Applications/Datebook/TaskList.h"
#include "Applications/Datebook/TaskOwner.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/CanBeFiled.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCRC.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/Packages/PackageContents.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iAlternativeHolidayTask;

namespace datebook_fields {
namespace {

// These pin the field layout: ten 4-byte fields run from offset 8 to offset 44, and 44 + 4 = 48 is
// the end of the 12 fixed words. A field added or moved without changing kDatebookFixedWords stops
// the build here.
static_assert(_Datebook_minDate_fixedOffset_ == 8);
static_assert(_Datebook_sizeSeed_fixedOffset_ == 44);
static_assert(_Datebook_fixedOffset_ + _Datebook_leafSize_ == 4 * kDatebookFixedWords);

// Reads a list field and repairs it on the way. A nil reference, or one whose object no longer
// exists, is replaced by a new list whose reference is stored before it is returned, so the next
// read finds the same list.
RAMReference List(RAMReference self, uint32_t offset) {
  RAMReference list = ReadReferenceField(self, offset);
  if (list.IsNil() || !Object_HasObject(list.Value())) {
    list = TaskList_NewNear(self);
    WriteWordField(self, offset, list.Value());
  }
  return list;
}

}  // namespace

// Dates are signed but are stored as unsigned words. The casts keep the bit pattern, so -1 is
// stored as 0xFFFFFFFF and read back as -1.
int32_t MinDate(RAMReference s) { return int32_t(ReadWordField(s, _Datebook_minDate_fixedOffset_)); }
void SetMinDate(RAMReference s, int32_t d) { WriteWordField(s, _Datebook_minDate_fixedOffset_, uint32_t(d)); }
int32_t MaxDate(RAMReference s) { return int32_t(ReadWordField(s, _Datebook_maxDate_fixedOffset_)); }
void SetMaxDate(RAMReference s, int32_t d) { WriteWordField(s, _Datebook_maxDate_fixedOffset_, uint32_t(d)); }
uint32_t ChangeSeed(RAMReference s) { return ReadWordField(s, _Datebook_changeSeed_fixedOffset_); }
void SetChangeSeed(RAMReference s, uint32_t v) { WriteWordField(s, _Datebook_changeSeed_fixedOffset_, v); }
// These three getters go through List, so merely reading one can create a list and write to the
// datebook.
RAMReference SolitaryTasks(RAMReference s) { return List(s, _Datebook_solitaryTasks_fixedOffset_); }
RAMReference RepeatTasks(RAMReference s) { return List(s, _Datebook_repeatTasks_fixedOffset_); }
RAMReference ActionTasks(RAMReference s) { return List(s, _Datebook_actionTasks_fixedOffset_); }
RAMReference NextTrigger(RAMReference s) { return ReadReferenceField(s, _Datebook_nextTrigger_fixedOffset_); }
void SetNextTrigger(RAMReference s, RAMReference e) { WriteWordField(s, _Datebook_nextTrigger_fixedOffset_, e.Value()); }
RAMReference NextActionTask(RAMReference s) { return ReadReferenceField(s, _Datebook_nextActionTask_fixedOffset_); }
void SetNextActionTask(RAMReference s, RAMReference t) {
  WriteWordField(s, _Datebook_nextActionTask_fixedOffset_, t.Value());
}
// systemSize is meaningful together with sizeSeed, which holds the change seed at which the size
// was summed. Datebook_StorageObjectsSize writes both.
uint32_t SystemSize(RAMReference s) { return ReadWordField(s, _Datebook_systemSize_fixedOffset_); }
void SetSystemSize(RAMReference s, uint32_t v) { WriteWordField(s, _Datebook_systemSize_fixedOffset_, v); }
uint32_t SizeSeed(RAMReference s) { return ReadWordField(s, _Datebook_sizeSeed_fixedOffset_); }
void SetSizeSeed(RAMReference s, uint32_t v) { WriteWordField(s, _Datebook_sizeSeed_fixedOffset_, v); }

}  // namespace datebook_fields

using namespace datebook_fields;
using namespace task_fields;

namespace {

// The answer is cut to 32 bits, which is enough for the references, dates and counts that callers
// here expect. An operation that answers a native pointer can't go through this helper.
uint32_t Send(RAMReference receiver, OperationNumber operation, ArgumentWords arguments = kNoArguments) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, arguments));
}
bool IsMaster(RAMReference task) { return RepeatStatus(task) == kRepeatMaster; }
bool IsInstance(RAMReference task) { return RepeatStatus(task) == kRepeatInstance; }
bool IsException(RAMReference task) { return RepeatStatus(task) == kRepeatException; }
// Repeat status alone decides the list. An instance falls through to solitaryTasks, where it is
// not kept, so callers deal with instances first or pass the master in their place.
RAMReference ListFor(RAMReference self, RAMReference task) {
  return IsMaster(task) ? RepeatTasks(self) : SolitaryTasks(self);
}
uint32_t CountOf(RAMReference list) { return list_calls::Count(list); }
RAMReference At(RAMReference list, uint32_t i) { return ObjectList_At(list, i); }
// The package contents of the task's cluster; nil in built-in storage.
RAMReference PackageOf(RAMReference task) {
  const RAMReference contents = PackageContentsOf(task);
  return contents.IsNil() || Object_NearBuiltIn(task) ? nilObject : contents;
}
uint32_t DayOfWeek(int64_t date) {
  DateIntegers d{};
  UnpackDate(int32_t(date), d);
  return d.dayOfWeek;
}
// The rule's search, as the master's class answers it.
int32_t MatchingDate(RAMReference master, int32_t low, int32_t high, bool forward, int32_t anchor) {
  return int32_t(Send(master, operation_NearestMatchingTaskDate,
                      Arguments(uint32_t(low), uint32_t(high), uint32_t(forward), uint32_t(anchor), 1u)));
}

// Takes the task out of its list when it is there (CancelOrSortTask with
// removal).
void RemoveFromList(RAMReference self, RAMReference list, RAMReference task) {
  // List positions count from 1, so 0 means not found. A task that is not in the list then leaves
  // the seed and the timed actions untouched.
  const uint32_t position = list_calls::Search(list, task);
  if (position == 0) return;
  list_calls::RemoveAt(list, position);
  // The removal comes first, so the next timed action is worked out from a list that no longer
  // holds this task.
  if (NextActionTask(self) == task) Datebook_UpdateTimedActions(self);
  Datebook_BumpChangeSeed(self);
}

// An exception keeps in its stop date the occurrence it stands for, while its start date says
// where it is now. If the occurrence of day 100 moved to day 103, the exception has start 103 and
// stop 100, and this answers true for 100 and false for 103. A cancelled exception still counts,
// as its stop date is kept. The list is ordered by start date, so the whole of it has to be
// scanned.
bool ReplacedByException(RAMReference self, RAMReference master, int32_t date) {
  const RAMReference list = SolitaryTasks(self);
  for (uint32_t i = 1, n = CountOf(list); i <= n; ++i) {
    const RAMReference task = At(list, i);
    if (IsException(task) && Master(task) == master && StopDate(task) == date) return true;
  }
  return false;
}

// Callback for Datebook_EachException: the first exception that still has a start date ends the
// walk with 1, and cancelled ones answer 0 and let it go on.
uint32_t ConfirmExistence(RAMReference exception, void*) { return StartDate(exception) != kNoDate ? 1 : 0; }

// Cancels by clearing the start date, not by removal. The exception stays listed as a marker,
// because without it the series would produce that occurrence again. When no exception of the
// series has a date and no plain occurrence is left between minDate and maxDate, the whole series
// goes. That also destroys its exceptions, so a caller must not use the exception after this
// returns.
void CancelException(RAMReference self, RAMReference exception) {
  SetStartDate(exception, kNoDate);
  // The start date is the sort key of the list, so the exception has to be put back in order at
  // once.
  Datebook_ItemChanged(self, exception);
  const RAMReference master = Master(exception);
  if (!Task_Exists(master)) return;
  if (Datebook_EachException(self, master, ConfirmExistence, nullptr) != 0) return;
  if (Datebook_NearestInstanceDate(self, master, MinDate(self), 1) != kNoDate) return;
  // The master is taken out of its list before it is destroyed, so repeatTasks doesn't keep a
  // reference to a dead object. CancelTask itself leaves the master alive.
  Datebook_CancelTask(self, master);
  Object_Destroy(master);
}

// Gathers the exceptions first, so that the caller can change or destroy them when the walk is
// over. Answering 0 keeps the walk going to the end.
uint32_t CollectOne(RAMReference exception, void* data) {
  static_cast<std::vector<RAMReference>*>(data)->push_back(exception);
  return 0;
}

// Copies the master, then marks the copy as an instance that points back to it. The copy is not
// put in a stored list. GenerateInstances detaches the attachments and editor viewables from the
// master before it calls this.
RAMReference NewInstance(RAMReference master, int32_t date) {
  RAMReference instance = Object_CopyNear(master, master);
  SetRepeatStatusField(instance, kRepeatInstance);
  SetMaster(instance, master);
  SetStartDate(instance, date);
  return instance;
}

// Asks the prototype task for a new task on the given date, then takes the locked and can-delete
// settings from the master so that the substitute is guarded like the holiday itself. Answers nil
// when there is no prototype or no task came of it.
RAMReference NewSubstituteHoliday(RAMReference master, RAMReference list, int32_t date) {
  if (!Task_Exists(iAlternativeHolidayTask)) return nilObject;
  const RAMReference task =
      RAMReference(Send(iAlternativeHolidayTask, operation_NewTask, Arguments(list.Value(), uint32_t(date))));
  if (!Task_Exists(task)) return nilObject;
  Task_SetLocked(task, Get(master, Flag::kLocked));
  Task_SetCanDelete(task, Task_CanDelete(master));
  return task;
}

// Adds the occurrences of one series that touch the range from..to, after clamping the range to
// the dates of the series. The bounds are 64-bit so that from - 1 and d + 1 can't overflow. With
// all false the loop ends after the first date found.
void GenerateInstances(RAMReference self, RAMReference master, RAMReference list, int64_t from, int64_t to, bool all) {
  from = std::max<int64_t>(from, StartDate(master));
  to = std::min<int64_t>(to, StopDate(master));
  if (from == kNoDate || from > to) return;
  const bool crosses = Task_CrossesMidnight(master);
  const bool holidays = Get(master, Flag::kMakeAlternativeHoliday);
  int64_t start = from;
  // The search starts one day early when the day before can reach into the range. With from = 200,
  // an occurrence on 199 that crosses midnight still runs on 200, and a holiday on Sunday 199 has
  // its substitute on Monday 200. The test against INT32_MIN keeps from - 1 within 32 bits.
  if (from > INT32_MIN && (crosses || (holidays && DayOfWeek(from - 1) == 1))) start = from - 1;
  RAMReference attachments = nilObject, viewables = nilObject;
  bool setAside = false;
  for (;;) {
    const int32_t d = NearestInstanceDateCommon(self, master, int32_t(start), int32_t(to), true);
    if (d == kNoDate || d > to) break;
    // A date before the range is listed just for a series that crosses midnight. A holiday on the
    // Sunday before the range is passed over here, but still gives its substitute below.
    if (d >= from || crosses) {
      // The master's fields are emptied at the first copy, so a series with no occurrence in the
      // range is left untouched.
      if (!setAside) {
        // The copies are made without the series' lists, which stay the
        // master's alone.
        attachments = AttachmentsField(master);
        viewables = EditorViewablesField(master);
        Task_SetMasterOrSelfField(master, uint32_t(TaskField::kAttachments), nilObject, false);
        Task_SetMasterOrSelfField(master, uint32_t(TaskField::kEditorViewables), nilObject, false);
        setAside = true;
      }
      Send(list, kAddToOperation, Arguments(NewInstance(master, d).Value()));
    }
    // Day 1 is Sunday. The test d < to keeps the substitute, which falls on d + 1, inside the
    // range.
    if (d < to && holidays && DayOfWeek(d) == 1)
      if (const RAMReference substitute = NewSubstituteHoliday(master, list, d + 1); !substitute.IsNil())
        Send(list, kAddToOperation, Arguments(substitute.Value()));
    start = int64_t(d) + 1;
    if (!all) break;
  }
  // Gives the master its lists back. The loop is left by break alone for this reason: a return
  // inside it would leave the master without attachments and viewables.
  if (setAside) {
    Task_SetMasterOrSelfField(master, uint32_t(TaskField::kAttachments), attachments, false);
    Task_SetMasterOrSelfField(master, uint32_t(TaskField::kEditorViewables), viewables, false);
  }
}

}  // namespace

// After 0xFFFFFFFE the seed goes to 0, so a list marked stale can't match it by chance. Compare
// seeds for equality, not for order, since they wrap.
void Datebook_BumpChangeSeed(RAMReference self) {
  uint32_t seed = ChangeSeed(self) + 1;
  if (seed == 0xFFFFFFFF) seed = 0;
  SetChangeSeed(self, seed);
}

// An instance is in no stored list, so it counts as scheduled when its master is in repeatTasks.
// Other tasks are looked up in the list that their status selects.
bool Datebook_IsScheduled(RAMReference self, RAMReference task) {
  if (!Task_Exists(task)) return false;
  if (IsInstance(task)) {
    const RAMReference master = Master(task);
    return Task_Exists(master) && list_calls::Search(RepeatTasks(self), master) != 0;
  }
  return list_calls::Search(ListFor(self, task), task) != 0;
}

// Does nothing for a task already scheduled. For an instance the master is scheduled in its place,
// and for an exception the master goes in first, so that the exception doesn't stand without its
// series.
void Datebook_ScheduleTask(RAMReference self, RAMReference task) {
  if (!Task_Exists(task) || Datebook_IsScheduled(self, task)) return;
  if (IsInstance(task)) {
    if (Task_Exists(Master(task))) Datebook_ScheduleTask(self, Master(task));
    return;
  }
  if (IsException(task) && Task_Exists(Master(task))) Datebook_ScheduleTask(self, Master(task));
  // A task without a requester becomes the current user's. While the device has no owner the field
  // stays nil, and Datebook_CurrentUserChanged fills it later.
  if (RequesterField(task).IsNil() && TaskDeviceHasOwner()) SetRequesterField(task, iCurrentUser);
  Send(ListFor(self, task), kAddUniqueOperation, Arguments(task.Value()));
  Datebook_BumpChangeSeed(self);
  if (const RAMReference contents = PackageOf(task); !contents.IsNil())
    PackageContents_SetUpReinstallEntry(contents, task, iDatebook);
}

// What is removed depends on repeat status. A single item or a master leaves its list but is not
// destroyed here; the exceptions of a master are destroyed with it; an instance or an exception
// becomes a cancelled marker.
void Datebook_CancelTask(RAMReference self, RAMReference task) {
  if (!Task_Exists(task)) return;
  switch (RepeatStatus(task)) {
    case kRepeatInstance: {
      const RAMReference master = Master(task);
      // A series that allows no exceptions can't lose a single occurrence, so cancelling one takes
      // the whole series off the schedule.
      if (Task_Exists(master) && Get(master, Flag::kNoExceptions)) {
        RemoveFromList(self, RepeatTasks(self), master);
        return;
      }
      // The instance must become a scheduled exception before it can be cancelled, since the
      // marker that hides its date has to be in solitaryTasks. The status is tested again in case
      // the change did not take effect.
      Datebook_SetTaskException(self, task, true);
      if (IsException(task)) CancelException(self, task);
      return;
    }
    case kRepeatException:
      CancelException(self, task);
      return;
    case kRepeatMaster: {
      // Every exception goes with its series, the cancelled ones too:
      // turned into single items they would stay in storage, in no list.
      std::vector<RAMReference> exceptions;
      Datebook_EachException(self, task, CollectOne, &exceptions);
      for (const RAMReference exception : exceptions) {
        if (!Task_Exists(exception)) continue;
        RemoveFromList(self, SolitaryTasks(self), exception);
        Object_Destroy(exception);
      }
      RemoveFromList(self, RepeatTasks(self), task);
      return;
    }
    default:
      RemoveFromList(self, SolitaryTasks(self), task);
  }
}

// To be called after a task's date changed, as it restores the order of the stored list. For an
// instance the master is what gets sorted. The seed is raised even when the task is in no list, so
// filled lists are still renewed.
void Datebook_ItemChanged(RAMReference self, RAMReference task) {
  if (!Task_Exists(task)) return;
  const RAMReference sorted = IsInstance(task) ? Master(task) : task;
  if (Task_Exists(sorted)) {
    const RAMReference list = ListFor(self, sorted);
    if (list_calls::Search(list, sorted) != 0) SortedList_ItemChanged(list, sorted);
  }
  if (NextActionTask(self) == task) Datebook_UpdateTimedActions(self);
  Datebook_BumpChangeSeed(self);
}

// Unlike cancelling, forgetting an exception leaves no marker behind: it is taken out of
// solitaryTasks, and the series gives the original date again. Instances are ignored, and single
// items and masters go through Datebook_CancelTask.
void Datebook_ForgetTask(RAMReference self, RAMReference task) {
  if (!Task_Exists(task) || IsInstance(task) || !Datebook_IsScheduled(self, task)) return;
  if (IsException(task)) {
    RemoveFromList(self, SolitaryTasks(self), task);
    return;
  }
  Datebook_CancelTask(self, task);
}

// Turns an instance into a stored exception, or back. An instance on day 100 gets stop date 100,
// and a later move of its start date leaves that alone, so day 100 stays replaced. Turning back
// removes the exception from the list, which lets the series produce day 100 again. A task of
// another status is left as it is.
void Datebook_SetTaskException(RAMReference self, RAMReference task, bool exceptional) {
  if (!Task_Exists(task)) return;
  if (exceptional) {
    if (!IsInstance(task)) return;
    Task_SetRepeatStatus(task, kRepeatException);
    // The occurrence it replaces.
    SetStopDate(task, StartDate(task));
    Datebook_ScheduleTask(self, task);
  } else {
    if (!IsException(task)) return;
    Task_SetRepeatStatus(task, kRepeatInstance);
    RemoveFromList(self, SolitaryTasks(self), task);
  }
}

// Calls the function for each exception of the master until one answers nonzero, and returns that
// answer, or 0 at the end. For a master in a package the installee list is walked when there is
// one, so its exceptions are found even before they are scheduled.
uint32_t Datebook_EachException(RAMReference self, RAMReference master, EachExceptionFunction function, void* data) {
  RAMReference list = SolitaryTasks(self);
  if (const RAMReference contents = PackageOf(master); !contents.IsNil())
    if (const RAMReference installees = PackageContents_InstalleeList(contents); !installees.IsNil()) list = installees;
  // The walk goes from the end down, so the function may remove the element it is given without
  // shifting those still to come. If it removes more, positions beyond the new count are skipped.
  for (uint32_t i = CountOf(list); i >= 1; --i) {
    if (i > CountOf(list)) continue;
    const RAMReference element = At(list, i);
    // An installee list may hold objects other than tasks, so the class is tested before Master is
    // read.
    if (!Task_Exists(element) || !Object_Implements(element, kTaskClass) || Master(element) != master) continue;
    if (const uint32_t answer = function(element, data); answer != 0) return answer;
  }
  return 0;
}

// Walks both stored lists upward and stops at the first nonzero answer. The function should leave
// the lists' contents in place: removing element i moves the next one to i, and the walk would
// pass over it.
uint32_t Datebook_EachStorageObject(RAMReference self, EachExceptionFunction function, void* data) {
  for (const RAMReference list : {SolitaryTasks(self), RepeatTasks(self)}) {
    for (uint32_t i = 1; i <= CountOf(list); ++i)
      if (const uint32_t answer = function(At(list, i), data); answer != 0) return answer;
  }
  return 0;
}

// Asks the rule for a matching date and, when an exception replaces it, narrows the range past
// that date and asks again. For a daily series from day 10, searched forward from 12 with day 12
// replaced, the first answer is 12, low becomes 13, and 13 is returned. Backward, the limit is the
// lower bound and the date the upper.
int32_t NearestInstanceDateCommon(RAMReference self, RAMReference master, int32_t date, int32_t limit, bool forward) {
  const int32_t start = StartDate(master), stop = StopDate(master);
  int64_t low = forward ? std::max(start, date) : std::max(start, limit);
  int64_t high = forward ? std::min(stop, limit) : std::min(stop, date);
  for (;;) {
    // This test comes before the casts to 32 bits. When d + 1 or d - 1 leaves the 32-bit range,
    // the search ends here instead of wrapping round.
    if (low > high) return kNoDate;
    const int32_t d = MatchingDate(master, int32_t(low), int32_t(high), forward, start);
    if (d == kNoDate) return kNoDate;
    if (!ReplacedByException(self, master, d)) return d;
    if (forward)
      low = int64_t(d) + 1;
    else
      high = int64_t(d) - 1;
  }
}

// The date itself counts in both directions. With direction 0, date 100 and occurrences on 97 and
// 103, the distances are equal, 3 < 3 fails, and 97 is returned. When just one side has an
// occurrence, that one is the answer.
int32_t Datebook_NearestInstanceDate(RAMReference self, RAMReference master, int32_t date, int32_t direction) {
  if (!Task_Exists(master)) return kNoDate;
  const int32_t after = direction >= 0 ? NearestInstanceDateCommon(self, master, date, MaxDate(self), true) : kNoDate;
  const int32_t before = direction <= 0 ? NearestInstanceDateCommon(self, master, date, MinDate(self), false) : kNoDate;
  if (direction > 0 || before == kNoDate) return after;
  if (direction < 0 || after == kNoDate) return before;
  return int64_t(after) - date < int64_t(date) - before ? after : before;
}

// Refills a task list from its own date range: first the single items and exceptions, then the
// occurrences of each series, and last the seed.
void GetTasksCommon(RAMReference self, RAMReference list, bool all) {
  // The open occurrence is kept out of the emptying, to take the place of
  // its fresh copy.
  RAMReference current = nilObject;
  // Just an instance needs this care, since the list holds a made copy of it. Single items and
  // exceptions are the stored tasks themselves and come back unchanged.
  if (Task_Exists(iCurrentTask) && IsInstance(iCurrentTask))
    if (const uint32_t position = list_calls::Search(list, iCurrentTask); position != 0) {
      current = iCurrentTask;
      list_calls::RemoveAt(list, position);
    }
  Send(list, kClearOperation);
  const int32_t from = int32_t(Send(list, operation_IndexedDate, Arguments(kStartDate)));
  const int32_t to = int32_t(Send(list, operation_IndexedDate, Arguments(kStopDate)));
  const bool whole = from == kWholeDatebookFrom && to == kNoDate;
  // Held in 64 bits because from may be INT32_MIN.
  const int64_t before = int64_t(from) - 1;
  const RAMReference solitary = SolitaryTasks(self);
  for (uint32_t i = 1, n = CountOf(solitary); i <= n; ++i) {
    const RAMReference task = At(solitary, i);
    const int32_t d = StartDate(task);
    if (!whole) {
      // solitaryTasks is ordered by start date, so nothing after this one can be in the range.
      // With from = 200, the next test keeps an item of day 199 if it crosses midnight and skips
      // one of day 198.
      if (d > to) break;
      if (d < before || (d == before && !Task_CrossesMidnight(task))) continue;
    }
    Send(list, kAddToOperation, Arguments(task.Value()));
  }
  // Over the whole datebook a series gives one occurrence: every one of a
  // series without end would not fit in memory.
  const RAMReference repeat = RepeatTasks(self);
  for (uint32_t i = 1, n = CountOf(repeat); i <= n; ++i)
    GenerateInstances(self, At(repeat, i), list, from, to, all && !whole);
  if (!current.IsNil()) {
    bool replaced = false;
    for (uint32_t i = 1, n = CountOf(list); i <= n && !replaced; ++i) {
      const RAMReference fresh = At(list, i);
      // Master and start date together identify an occurrence. When no fresh copy matches, the
      // open occurrence stays out of the list.
      if (!IsInstance(fresh) || Master(fresh) != Master(current) || StartDate(fresh) != StartDate(current)) continue;
      // The open object takes the position of its copy, so code holding iCurrentTask and the list
      // refer to one object. The copy is destroyed after it has left the list.
      Send(list, kReplaceAtOperation, Arguments(i, current.Value()));
      Object_Destroy(fresh);
      replaced = true;
    }
  }
  // Set last, when the contents are complete, because an equal seed marks the list as up to date.
  Send(list, operation_SetChangeSeed, Arguments(ChangeSeed(self)));
}

// Requester and appointment ID together identify a task. Masters are searched first, so when
// exceptions share their master's identity the master is the one found.
RAMReference Datebook_FindMatchingTask(RAMReference self, RAMReference requester, uint32_t appointmentID) {
  for (const RAMReference list : {RepeatTasks(self), SolitaryTasks(self)}) {
    for (uint32_t i = 1, n = CountOf(list); i <= n; ++i) {
      const RAMReference task = At(list, i);
      if (AppointmentID(task) == appointmentID && RequesterField(task) == requester) return task;
    }
  }
  return nilObject;
}

// Schedules an incoming task. If a different scheduled task already has the same requester and ID,
// the incoming one gets a new identity, so that later lookups can tell the two apart. Objects that
// are not tasks are ignored.
void Datebook_InstallInto(RAMReference self, RAMReference object) {
  if (!Task_Exists(object) || !Object_Implements(object, kTaskClass)) return;
  const RAMReference twin = Datebook_FindMatchingTask(self, RequesterField(object), AppointmentID(object));
  if (!twin.IsNil() && twin != object) {
    std::vector<RAMReference> exceptions;
    if (IsMaster(object)) Datebook_EachException(self, object, CollectOne, &exceptions);
    Task_ResetRequesterAndID(object);
    // The series keeps one identity: its exceptions take the master's.
    for (const RAMReference exception : exceptions) {
      SetAppointmentID(exception, AppointmentID(object));
      SetRequesterField(exception, RequesterField(object));
    }
  }
  Datebook_ScheduleTask(self, object);
  // Sent after scheduling, so the task is already in the datebook when it is told.
  Send(object, kInstallingIntoOperation, Arguments(self.Value()));
}

// Gives the user the stored tasks that have no requester yet. Tasks with a requester keep it.
void Datebook_CurrentUserChanged(RAMReference self, RAMReference user) {
  for (const RAMReference list : {SolitaryTasks(self), RepeatTasks(self)})
    for (uint32_t i = 1, n = CountOf(list); i <= n; ++i)
      if (const RAMReference task = At(list, i); RequesterField(task).IsNil()) SetRequesterField(task, user);
}

// Returns the cached sum while the change seed is unchanged. A size of 0 counts as not yet
// computed, so an empty datebook is summed anew on each call. A change that alters a task's size
// without raising the seed is not noticed here.
uint32_t Datebook_StorageObjectsSize(RAMReference self) {
  if (SizeSeed(self) == ChangeSeed(self) && SystemSize(self) != 0) return SystemSize(self);
  uint32_t size = 0;
  for (const RAMReference list : {SolitaryTasks(self), RepeatTasks(self)})
    for (uint32_t i = 1, n = CountOf(list); i <= n; ++i) size += Object_DeepSize(At(list, i));
  SetSystemSize(self, size);
  SetSizeSeed(self, ChangeSeed(self));
  return size;
}

namespace {

using namespace native_routine_table;

// The datebook's code words: 39100 on.
constexpr CodeWord DatebookCode(uint32_t slot) { return SystemCode(39100) + slot; }
// The answer of operations that have no result. In "return Call(), Done();" the comma operator
// runs the call first and then returns 0.
ArgumentWord Done() { return 0; }
RAMReference DatebookOf(ArgumentWord s) { return Ref(s); }

using datebook_methods::NamedMethod;

// Each entry unpacks argument words and calls the function above or in DatebookTimedActions. W
// takes a 32-bit value, which int32_t turns back into a signed date, and dates are returned
// through uint32_t in the same form.
constexpr NamedMethod kOperations[] = {
    {operation_Notice,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Datebook_Notice(Ref(s), Ref(a.words[0]), W(a.words[1]) != 0), Done();
     },
     "Datebook_Notice"},
    {operation_NearestInstanceDate,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return uint32_t(Datebook_NearestInstanceDate(Ref(s), Ref(a.words[0]), int32_t(W(a.words[1])), int32_t(W(a.words[2]))));
     },
     "Datebook_NearestInstanceDate"},
    {operation_InstalledReceiver, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iDatebook.Value(); },
     "Datebook_InstalledReceiver"},
    {operation_ScheduleTask,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Datebook_ScheduleTask(Ref(s), Ref(a.words[0])), Done(); },
     "Datebook_ScheduleTask"},
    {operation_CancelTask,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Datebook_CancelTask(Ref(s), Ref(a.words[0])), Done(); },
     "Datebook_CancelTask"},
    {operation_IsScheduled,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Datebook_IsScheduled(Ref(s), Ref(a.words[0])); },
     "Datebook_IsScheduled"},
    {operation_Tasks,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return GetTasksCommon(Ref(s), Ref(a.words[0]), true), Done(); },
     "Datebook_Tasks"},
    {operation_UpdateToDos, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Datebook_UpdateToDos(Ref(s)), Done(); },
     "Datebook_UpdateToDos"},
    {operation_UpdateTimedActions,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Datebook_UpdateTimedActions(Ref(s)), Done(); },
     "Datebook_UpdateTimedActions"},
    {operation_SetTaskException,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Datebook_SetTaskException(Ref(s), Ref(a.words[0]), W(a.words[1]) != 0), Done();
     },
     "Datebook_SetTaskException"},
    {operation_ChangeSeed, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ChangeSeed(DatebookOf(s)); },
     "Datebook_ChangeSeed"},
    {operation_SetChangeSeed,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SetChangeSeed(Ref(s), W(a.words[0])), Done(); },
     "Datebook_SetChangeSeed"},
    {operation_FindMatchingTask,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Datebook_FindMatchingTask(Ref(s), Ref(a.words[0]), W(a.words[1])).Value();
     },
     "Datebook_FindMatchingTask"},
    {operation_MinDate, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(MinDate(Ref(s))); },
     "Datebook_MinDate"},
    {operation_SetMinDate,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SetMinDate(Ref(s), int32_t(W(a.words[0]))), Done(); },
     "Datebook_SetMinDate"},
    {operation_MaxDate, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(MaxDate(Ref(s))); },
     "Datebook_MaxDate"},
    {operation_SetMaxDate,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SetMaxDate(Ref(s), int32_t(W(a.words[0]))), Done(); },
     "Datebook_SetMaxDate"},
    {operation_EachException,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The callback is a native function pointer, so the whole argument word is converted,
       // without W.
       return Datebook_EachException(Ref(s), Ref(a.words[0]), reinterpret_cast<EachExceptionFunction>(a.words[1]),
                                     P<void>(a.words[2]));
     },
     "Datebook_EachException"},
    {operation_ForgetTask,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Datebook_ForgetTask(Ref(s), Ref(a.words[0])), Done(); },
     "Datebook_ForgetTask"},
    {operation_StorageObjectsSize,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Datebook_StorageObjectsSize(Ref(s)); },
     "Datebook_StorageObjectsSize"},
    {operation_UniqueTasks,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return GetTasksCommon(Ref(s), Ref(a.words[0]), false), Done(); },
     "Datebook_UniqueTasks"},
    {operation_PurgePrompt,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Datebook_PurgePrompt(Ref(s), Ref(a.words[0])).Value(); },
     "Datebook_PurgePrompt"},
    {operation_SearchForSuggestionsByDate,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Datebook_SearchForSuggestionsByDate(Ref(s), Ref(a.words[0]), Ref(a.words[1]), int32_t(W(a.words[2]))), Done();
     },
     "Datebook_SearchForSuggestionsByDate"},
    {operation_InstallInto,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Datebook_InstallInto(Ref(s), Ref(a.words[0])), Done(); },
     "Datebook_InstallInto"},
    {operation_CurrentUserChanged,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Datebook_CurrentUserChanged(Ref(s), Ref(a.words[0])), Done();
     },
     "Datebook_CurrentUserChanged"},
    {operation_ItemChanged,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Datebook_ItemChanged(Ref(s), Ref(a.words[0])), Done(); },
     "Datebook_ItemChanged"},
    {operation_TimedAction, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Datebook_TimedAction(Ref(s)), Done(); },
     "Datebook_TimedAction"},
    {operation_Reinitialize,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Datebook_Reinitialize(Ref(s)), Done(); },
     "Datebook_Reinitialize"},
};
// First slot after those set aside for the operation table. The two routines that are called
// directly, not through an operation, take slots 60 and 61.
constexpr uint32_t kIntrinsicSlots = 60;

// Pairs each name with the address of its global, not with its present value.
const ImageIndexical kIndexicals[] = {
    {"iAlternativeHolidayTask", &iAlternativeHolidayTask},
    {"iTaskAlarmTrigger", &iTaskAlarmTrigger},
    {"iDatebookPurgeSingular", &iDatebookPurgeSingular},
    {"iDatebookPurgePlural", &iDatebookPurgePlural},
};

}  // namespace

// The array is static, so the returned span stays valid after the call. It must use the same base
// code as the registration below, or operations would lead to the wrong routines.
std::span<const SystemMethod> DatebookOperations() {
  static constexpr auto entries = datebook_methods::Entries(kOperations, DatebookCode(0));
  return entries;
}

void InstallDatebookRoutines() {
  // Keeps the codes of the table from running into the two direct routines.
  static_assert(std::size(kOperations) < kIntrinsicSlots);
  datebook_methods::Register(kOperations, DatebookCode(0));
  // The first word here is the task list, not a datebook: the direct routines work on iDatebook,
  // and their other arguments start at words[0]. The second one takes the master first in the same
  // way.
  NativeCodeTable::RegisterSystemRoutine(DatebookCode(kIntrinsicSlots), [](ArgumentWord l, A a, uint32_t) -> ArgumentWord {
    return GetTasksCommon(iDatebook, Ref(l), W(a.words[0]) != 0), Done();
  });
  NativeCodeTable::RegisterSystemRoutine(DatebookCode(kIntrinsicSlots + 1), [](ArgumentWord m, A a, uint32_t) -> ArgumentWord {
    return uint32_t(NearestInstanceDateCommon(iDatebook, Ref(m), int32_t(W(a.words[0])), int32_t(W(a.words[1])),
                                              W(a.words[2]) != 0));
  });
  NativeCodeTable::RegisterRoutineName("Datebook_GetTasksCommon", DatebookCode(kIntrinsicSlots));
  NativeCodeTable::RegisterRoutineName("Datebook_NearestInstanceDateCommon", DatebookCode(kIntrinsicSlots + 1));
  RegisterImageIndexicals(kIndexicals);
}
