/*
 * Keeps one timed event in step with a moment and a target, and posts it to the system's pending
 * list or takes it back. Posting reuses an event that still exists, so a caller keeps the answered
 * reference and passes it in again next time.
 */
#include "Applications/Datebook/DatebookEvent.h"

#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/Time.h"
#include "BuildingBlocks/Time/TimedEvents.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

bool DatebookEvent_Exists(RAMReference event) { return !event.IsNil() && Object_HasObject(event.Value()); }

RAMReference DatebookEvent_Post(RAMReference event, RAMReference target, int32_t date, uint32_t time) {
  if (!DatebookEvent_Exists(event)) event = Object_NewNear(kTimedEventClass, target, 0);
  RAMReference moment = TimedEvent_EventTime(event);
  // An event without a moment gets one made near it. Later posts find that moment and rewrite its
  // days and milliseconds in place, so no second moment object is made.
  if (moment.IsNil()) {
    moment = NewTimeNear(event, date, time);
    TimedEvent_SetEventTime(event, moment);
  }
  Time_SetDays(moment, date);
  Time_SetMilliseconds(moment, time);
  TimedEvent_SetData(event, target);
  if (!iTimedEvents.IsNil()) TimedEventList_PostTimedEvent(iTimedEvents, event);
  return event;
}

void DatebookEvent_Cancel(RAMReference event) {
  if (DatebookEvent_Exists(event) && !iTimedEvents.IsNil()) TimedEventList_CancelTimedEvent(iTimedEvents, event);
}

bool DatebookEvent_Moment(RAMReference event, int32_t& date, uint32_t& time) {
  if (!DatebookEvent_Exists(event)) return false;
  const RAMReference moment = TimedEvent_EventTime(event);
  if (moment.IsNil()) return false;
  date = Time_Days(moment);
  time = Time_Milliseconds(moment);
  return true;
}

RAMReference DatebookEvent_ClockOffset() { return iCurrentTimeDateOffset; }
