// A scheduled rule: a rule done at a time of day (its schedule, a Time
// whose milliseconds are the time), through a timed event of the system's
// list whose data is the rule. Enabled, it has one pending event; disabled,
// none. A plain event fires once: the rule then posts the next day's. A
// periodic event posts itself again, so the rule only does its action.
// Setting the clock reposts the event from the rule's time (ClockSet), so
// a time the clock passed is taken tomorrow rather than fired.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "ScheduledRule.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kScheduledRuleClass = ScheduledRule_;  // provisional
inline constexpr uint32_t kScheduledRuleFixedWords = 8;

// The intervals of a periodic rule by index: none, 30 minutes, one hour,
// two hours, five hours.
inline constexpr uint32_t kRuleIntervals[] = {0, 1800000, 3600000, 7200000, 18000000};

RAMReference ScheduledRule_Schedule(RAMReference self);
void ScheduledRule_SetSchedule(RAMReference self, RAMReference time);
RAMReference ScheduledRule_TimedEvent(RAMReference self);
void ScheduledRule_SetTimedEvent(RAMReference self, RAMReference event);
// Nothing when the value does not change; enabling posts the event,
// disabling cancels it.
void ScheduledRule_SetEnabled(RAMReference self, bool enabled);
void ScheduledRule_ClockSet(RAMReference self);
// The index of the periodic event's interval (0 without a periodic event),
// and setting it by index (any other index writes 0).
uint32_t ScheduledRule_TimeInterval(RAMReference self);
void ScheduledRule_SetTimeInterval(RAMReference self, uint32_t index);

std::span<const SystemMethod> ScheduledRuleOperations();
void InstallScheduledRuleRoutines();
