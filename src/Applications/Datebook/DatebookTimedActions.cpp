/*
 * Finds the next moment at which a datebook item must act and keeps one pending event set to it.
 * When the event arrives or the clock's offset changes, what is due fires first and the event is
 * set again afterwards; the other order would lose it, since arming looks only beyond now.
 * Datebook_UpdateTimedActions does the arming, from a list it rebuilds out of the solitary and
 * repeating items. The remaining functions move unfinished to-dos to today and choose old items to
 * purge.
 */
#include "Applications/Datebook/DatebookTimedActions.h"

#include <vector>

#include "SystemNumbers.h"
#include "Applications/Datebook/Datebook.h"
#include "Applications/Datebook/DatebookEvent.h"
#include "Applications/Datebook/Task.h"
#include "Applications/Datebook/TaskAlarms.h"
#include "Applications/Datebook/TaskDates.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/ObjectCRC.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/Observing.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iTaskAlarmTrigger;

using namespace datebook_fields;
using namespace task_fields;

namespace {

// The rule trigger's operation (the rules library's PostTrigger).
constexpr OperationNumber kPostTriggerOperation{0xd2};

struct Moment {
  int32_t date;
  uint32_t time;
};
int32_t Compare(Moment a, Moment b) { return CompareDateTime(a.date, a.time, b.date, b.time); }
Moment Now() {
  const DateAndTime now = LocalDateAndTime();
  return {now.date, now.time};
}

// The operation of the next class after the datebook in the receiver's
// precedence list, when one of them has a method for it.
void Inherit(RAMReference self, OperationNumber operation, ArgumentWords arguments = kNoArguments) {
  // The search comes first so that nothing is dispatched when no later class has a method for the
  // operation.
  const Address entry =
      RealSearchForMethod(Object_ClassNumberOfObject(self), operation.Value(), kInheritedObjectDispatch, kDatebookClass);
  if (entry.IsNil()) return;
  InheritedObjectMethod(kDatebookClass, self.Value(), operation, arguments);
}

// The clock offset the datebook observes in this boot: taken by
// Reinitialize or the first arming, whichever comes first.
TAVEL_SYSTEM_GLOBAL constinit RAMReference gObservedOffset;

void ObserveTheClock(RAMReference self) {
  const RAMReference offset = DatebookEvent_ClockOffset();
  // An offset already observed is skipped, so the many calls from arming do not register the
  // datebook again.
  if (offset.IsNil() || offset == gObservedOffset) return;
  Object_Observe(self, kDatebookClass, offset, true);
  gObservedOffset = offset;
}

// Such an item acts at its start even when its alarm mode is 0.
bool HasActions(RAMReference task) { return Task_HasAttachments(task) || Task_HasEditorViewables(task); }

// The references are copied out, so callers can change the list or destroy items while they walk.
// List positions count from 1.
std::vector<RAMReference> Elements(RAMReference list) {
  std::vector<RAMReference> elements;
  for (uint32_t i = 1, n = list_calls::Count(list); i <= n; ++i) elements.push_back(ObjectList_At(list, i));
  return elements;
}

// Every action of the action tasks that falls after the moment just before
// the event's and not later than now.
void TriggerDueTasks(RAMReference self, Moment event) {
  // NextActionDateTime looks strictly after the moment it is given, so one millisecond is taken
  // off to include the event's own. An event on day 100 at time 5000 searches from 4999; one at
  // time 0 searches from the last millisecond of day 99.
  const Moment from = event.time == 0 ? Moment{event.date - 1, kDayInMillisecs - 1} : Moment{event.date, event.time - 1};
  const Moment now = Now();
  for (const RAMReference task : Elements(ActionTasks(self))) {
    // An action fired earlier in this loop may have removed an item that the copied list still
    // names.
    if (!Task_Exists(task)) continue;
    // Each item is looked up once: its first action after from fires if it is not later than now.
    const NextAction next = NextActionDateTime(self, task, from.date, from.time);
    if (next.kind == kNoAction || Compare({next.date, next.time}, now) > 0) continue;
    // Without a living trigger object the alarm is passed over, but the item's timed action below
    // still runs.
    if ((next.kind == kAlarmAction || next.kind == kAlarmAndTimedAction) && !iTaskAlarmTrigger.IsNil() &&
        Object_HasObject(iTaskAlarmTrigger.Value()))
      ObjectMethod(iTaskAlarmTrigger.Value(), kPostTriggerOperation, Arguments(task.Value()));
    if (next.kind == kTimedAction || next.kind == kAlarmAndTimedAction)
      ObjectMethod(task.Value(), operation_TimedAction);
  }
}

// What is due from the pending event's moment fires when that moment is
// not later than now; answers whether it did.
bool FireDue(RAMReference self) {
  Moment event{};
  if (!DatebookEvent_Moment(NextTrigger(self), event.date, event.time)) return false;
  // An event that is still ahead fires nothing, so a clock set back does not ring it early.
  if (Compare(event, Now()) > 0) return false;
  TriggerDueTasks(self, event);
  return true;
}

}  // namespace

NextAction NextActionDateTime(RAMReference self, RAMReference task, int32_t date, uint32_t time) {
  const uint32_t mode = AlarmMode(task);
  // In these modes the alarm has moments of its own. When none is left, control falls through, and
  // an item with attachments or viewables can still act at its start.
  if (mode >= 2) {
    int32_t alarmDate = kNoDate;
    uint32_t alarmTime = 0;
    if (Task_NearestAlarm(task, date, time, alarmDate, alarmTime)) return {kAlarmAction, alarmDate, alarmTime};
  }
  const bool acts = HasActions(task);
  if (!acts && mode != 1) return {kNoAction, kNoDate, 0};
  // An item without a specific time acts at midnight, the start of its day.
  const uint32_t actionTime = Get(task, Flag::kHasSpecificTime) ? StartTime(task) : 0;
  int32_t actionDate = kNoDate;
  if (RepeatStatus(task) != kRepeatMaster) {
    actionDate = StartDate(task);
    if (CompareDateTime(actionDate, actionTime, date, time) <= 0) return {kNoAction, kNoDate, 0};
  } else {
    // For a 9:00 series asked from day 100 at 8:00, the search begins on day 100; asked at 9:00
    // exactly, it begins on day 101, since the answer must be later. The wider type keeps date + 1
    // from overflowing before the bound is tested.
    const int64_t from = actionTime > time ? int64_t(date) : int64_t(date) + 1;
    if (from >= kNoDate) return {kNoAction, kNoDate, 0};
    actionDate = Datebook_NearestInstanceDate(self, task, int32_t(from), 1);
    if (actionDate == kNoDate) return {kNoAction, kNoDate, 0};
  }
  // Mode 1 rings at the start itself, so one moment can carry both alarm and action. Any other
  // mode reaches this line only with something to act on.
  const uint32_t kind = mode == 1 ? (acts ? kAlarmAndTimedAction : kAlarmAction) : kTimedAction;
  return {kind, actionDate, actionTime};
}

void Datebook_UpdateTimedActions(RAMReference self) {
  ObserveTheClock(self);
  // The same list object is emptied from its end and refilled, so items that lost their alarm or
  // attachments drop out.
  const RAMReference actions = ActionTasks(self);
  while (list_calls::Count(actions) != 0) list_calls::RemoveAt(actions, list_calls::Count(actions));
  for (const RAMReference list : {SolitaryTasks(self), RepeatTasks(self)})
    for (const RAMReference task : Elements(list))
      if (Task_Exists(task) && (AlarmMode(task) != 0 || HasActions(task))) list_calls::AddLast(actions, task);

  const Moment now = Now();
  RAMReference nextTask = nilObject;
  Moment next{};
  for (const RAMReference task : Elements(actions)) {
    const NextAction action = NextActionDateTime(self, task, now.date, now.time);
    if (action.kind == kNoAction || Compare({action.date, action.time}, now) <= 0) continue;
    // On a tie the earlier in the list stays, so a solitary item wins over a repeating one. Both
    // still fire, because TriggerDueTasks goes through all the action items.
    if (nextTask.IsNil() || Compare({action.date, action.time}, next) < 0) {
      nextTask = task;
      next = {action.date, action.time};
    }
  }

  // The event is held here while the fields are cleared. It is then either destroyed, when nothing
  // is ahead, or reused for the next moment.
  const RAMReference event = NextTrigger(self);
  SetNextTrigger(self, nilObject);
  SetNextActionTask(self, nilObject);
  DatebookEvent_Cancel(event);
  if (nextTask.IsNil()) {
    if (DatebookEvent_Exists(event)) Object_Destroy(event);
    return;
  }
  SetNextTrigger(self, DatebookEvent_Post(event, self, next.date, next.time));
  SetNextActionTask(self, nextTask);
}

void Datebook_TimedAction(RAMReference self) {
  // The event goes once this returns: the next one is a new event. One
  // that came early fires nothing and is armed again.
  FireDue(self);
  // With the field cleared, the update below finds no event to reuse or destroy, and so leaves the
  // current one alone.
  DatebookEvent_Cancel(NextTrigger(self));
  SetNextTrigger(self, nilObject);
  SetNextActionTask(self, nilObject);
  Datebook_UpdateTimedActions(self);
}

void Datebook_Notice(RAMReference self, RAMReference observed, bool destroyed) {
  // The nil test matters when there is no clock offset: a nil observed would otherwise equal it.
  if (!observed.IsNil() && observed == DatebookEvent_ClockOffset()) {
    // The alarms the clock jumped over ring before the event moves on.
    FireDue(self);
    Datebook_UpdateTimedActions(self);
  }
  Inherit(self, operation_Notice, Arguments(observed.Value(), uint32_t(destroyed)));
}

void Datebook_Reinitialize(RAMReference self) {
  ObserveTheClock(self);
  Inherit(self, operation_Reinitialize);
}

void Datebook_UpdateToDos(RAMReference self) {
  const int32_t today = LocalDate();
  std::vector<RAMReference> due;
  for (const RAMReference task : Elements(SolitaryTasks(self))) {
    if (!Task_Exists(task)) continue;
    // Stopping here relies on the solitary items being in order of start date.
    if (StartDate(task) > today) break;
    // With today 100, an unchecked item from 98 to 103 moves to 100, while one that stopped on 99
    // stays where it is.
    if (Get(task, Flag::kHasCheckbox) && !Get(task, Flag::kChecked) && StopDate(task) >= today) due.push_back(task);
  }
  for (const RAMReference task : due)
    if (Task_Exists(task)) Task_SetIndexedDate(task, today, kDate);
}

TAVEL_SYSTEM_GLOBAL constinit RAMReference iDatebookPurgeSingular;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDatebookPurgePlural;

namespace {

// The purging window's AddSuggestion, by the system's number.
constexpr OperationNumber kAddSuggestionOperation = operation_AddSuggestion;
// The scene of an open item.
constexpr ClassNumber kAppointmentSceneClass{378};

}  // namespace

bool Datebook_TaskIsPurgeable(RAMReference task) {
  if (!Task_Exists(task)) return false;
  // The current item is spared while an item's scene is showing; in another scene it can be purged
  // like the rest.
  if (task == iCurrentTask && !iCurrentScene.IsNil() && Object_HasObject(iCurrentScene.Value()) &&
      Object_Implements(iCurrentScene, kAppointmentSceneClass))
    return false;
  return !Get(task, Flag::kDontPurge) && Task_CanDelete(task) && !Object_FromROM(task);
}

bool Datebook_EndsBefore(RAMReference task, int32_t date) {
  if (RepeatStatus(task) == kRepeatMaster) return StopDate(task) < date;
  // An item without a checkbox passes with no look at its dates, since Datebook_FindOldTasks has
  // already stopped at items starting after the date. An unchecked to-do must have stopped before
  // it.
  if (!Get(task, Flag::kHasCheckbox)) return true;
  return Get(task, Flag::kChecked) || StopDate(task) < date;
}

void Datebook_FindOldTasks(RAMReference self, RAMReference window, RAMReference goal, int32_t date, bool series) {
  for (const RAMReference task : Elements(series ? RepeatTasks(self) : SolitaryTasks(self))) {
    if (!Task_Exists(task)) continue;
    // This early stop needs both lists in order of start date.
    if (StartDate(task) > date) break;
    if (Datebook_EndsBefore(task, date) && Datebook_TaskIsPurgeable(task) && Object_DestroyWillFreeMemory(task, goal))
      ObjectMethod(window.Value(), kAddSuggestionOperation, Arguments(task.Value()));
  }
}

void Datebook_SearchForSuggestionsByDate(RAMReference self, RAMReference window, RAMReference goal, int32_t date) {
  Datebook_FindOldTasks(self, window, goal, date, false);
  Datebook_FindOldTasks(self, window, goal, date, true);
}

RAMReference Datebook_PurgePrompt(RAMReference self, RAMReference suggestions) {
  // An empty list takes the plural text, as two or more do.
  const RAMReference text = list_calls::Count(suggestions) == 1 ? iDatebookPurgeSingular : iDatebookPurgePlural;
  // The caller gets a copy near the datebook, so changing it leaves the shared text as it was.
  return text.IsNil() || !Object_HasObject(text.Value()) ? nilObject : Object_CopyNear(text, self);
}

void Datebook_DestroySystemStorageContents(RAMReference self) {
  for (const RAMReference list : {RepeatTasks(self), SolitaryTasks(self)}) {
    std::vector<RAMReference> tasks = Elements(list);
    // Going backwards over a copy, each item is tested again just before its turn, in case
    // destroying another took it along.
    for (auto at = tasks.rbegin(); at != tasks.rend(); ++at)
      if (Task_Exists(*at) && Object_NearBuiltIn(*at) && Datebook_TaskIsPurgeable(*at)) Object_Destroy(*at);
  }
}
