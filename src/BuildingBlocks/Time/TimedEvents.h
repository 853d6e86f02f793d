// Timed events: an object is told, through its TimedAction, that a moment
// of local date and time has come, also across power-off.
//
//   HasTimedAction   the mixin that declares TimedAction
//   TimedEvent       eventTime (a Time: the moment it is due), data (the
//                    object whose TimedAction runs); fires once and
//                    destroys itself
//   PeriodicEvent    adds endTime (a Time whose milliseconds are the
//                    latest time of day of an occurrence, optional) and
//                    interval (milliseconds, at most a day); after each
//                    firing it posts itself again for its next occurrence
//   TimedEventList   the sorted list of pending events, earliest first
//                    (events for one moment in the order they were
//                    posted), with one transient kernel Timer
//                    (nextEventTimer) armed for the first event
//
// The one system list is bound to iTimedEvents and is system-persistent;
// ReinitializeClass makes it once and gives it a fresh timer after every
// boot. Events fire as run-soon work of the user, never at interrupt level:
// the timer only schedules RunTimedEventTrigger, which fires every due
// event, then re-arms for the new first one. Before power-down the list
// asks the power manager to wake the device for its first event; on power-up
// it runs the trigger so that what fell due meanwhile fires at once.
//
// Every event's TimedAction runs in a frame of its own: one that fails is
// destroyed and the others due still fire. A periodic event of interval 0
// is refused when it is posted (iCannotUseParameters), so its own posting
// after a firing is refused as well and it goes as a failing one does.
//
// An event is armed with its delay from now; an event 50 days or more ahead
// with -30,002, which the timer takes as its longest delay (about 49.7
// days), so such an event is reached in steps. An event whose moment has
// passed (the clock was set forward past it) is armed with 0 and fires at
// once: setting the clock arms the timer again.
#pragma once

#include <cstdint>
#include <span>

#include "Runtime/System/System.h"  // IndexedTime and SetIndexedTime
#include "Underpinnings/Kernel/PowerStandIn.h"  // iPower, SetWakeUpTime
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "TimedEvents.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kHasTimedActionClass = HasTimedAction_;
inline constexpr ClassNumber kTimedEventClass = TimedEvent_;          // provisional
inline constexpr ClassNumber kPeriodicEventClass = PeriodicEvent_;    // provisional
inline constexpr ClassNumber kTimedEventListClass = TimedEventList_;  // provisional

inline constexpr uint32_t kTimedEventFixedWords = 2;     // eventTime, data
inline constexpr uint32_t kPeriodicEventFixedWords = 4;  // then endTime, interval
inline constexpr uint32_t kTimedEventListFixedWords = 1; // nextEventTimer

inline constexpr OperationNumber kTimedActionOperation = operation_TimedAction;
inline constexpr OperationNumber kEventTimeOperation = operation_EventTime;
inline constexpr OperationNumber kSetEventTimeOperation = operation_SetEventTime;
inline constexpr OperationNumber kDataOperation = operation_Data;
inline constexpr OperationNumber kSetDataOperation = operation_SetData;
inline constexpr OperationNumber kNextEventTimeOperation = operation_NextEventTime;
inline constexpr OperationNumber kCancelTimedEventOperation = operation_CancelTimedEvent;
inline constexpr OperationNumber kTriggerDueEventsOperation = operation_TriggerDueEvents;
inline constexpr OperationNumber kPostTimedEventOperation = operation_PostTimedEvent;

inline constexpr uint32_t kStartTime = 1;
inline constexpr uint32_t kEndTime = 2;
// The delay that the timer takes as its longest.
inline constexpr uint32_t kLongestTimerDelay = uint32_t(-30002);

extern RAMReference iTimedEvents;

RAMReference TimedEvent_EventTime(RAMReference self);
void TimedEvent_SetEventTime(RAMReference self, RAMReference time);
RAMReference TimedEvent_Data(RAMReference self);
void TimedEvent_SetData(RAMReference self, RAMReference data);
uint32_t TimedEvent_IndexedTime(RAMReference self, uint32_t index);
void TimedEvent_SetIndexedTime(RAMReference self, uint32_t milliseconds, uint32_t index);
void TimedEvent_TimedAction(RAMReference self);

RAMReference PeriodicEvent_EndTime(RAMReference self);
void PeriodicEvent_SetEndTime(RAMReference self, RAMReference time);
uint32_t PeriodicEvent_Interval(RAMReference self);
void PeriodicEvent_SetInterval(RAMReference self, uint32_t interval);
// The occurrence after the given one: on today's date, the given time of
// day plus the interval; past endTime, the time of day of eventTime on the
// next day; past 24:00, into the next day (24:00 itself stays).
RAMReference PeriodicEvent_NextEventTime(RAMReference self, RAMReference current, RAMReference near);

void TimedEventList_PostTimedEvent(RAMReference self, RAMReference event);
void TimedEventList_CancelTimedEvent(RAMReference self, RAMReference event);
void TimedEventList_TriggerDueEvents(RAMReference self);
void TimedEventList_PoweringDown(RAMReference self);
void TimedEventList_PoweringUp(RAMReference self);
void TimedEventList_ReinitializeClass();
// The clock was set: the system list's timer waits by a delay from now,
// worked out for the old offset, so it is armed again for the first event.
void TimedEventList_ClockOffsetChanged();
RAMReference TimedEventList_NextEventTimer(RAMReference self);
// The delay with which the list arms its timer for the event.
uint32_t MillisecondsUntilEvent(RAMReference event);

// The trigger the timer runs (its parameter is ignored).
TransitionVector TimedEventTrigger();

std::span<const SystemMethod> TimedEventOperations();
std::span<const SystemMethod> PeriodicEventOperations();
std::span<const SystemMethod> TimedEventListOperations();
std::span<const SystemMethod> TimedEventListClassOperations();
// Enters the routines of the timed events and names iTimedEvents to the
// boot, which binds it to the image's list.
void InstallTimedEventRoutines();
