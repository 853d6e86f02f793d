// When a rule that runs at a time of day is next due. A scheduled rule
// runs once a day at its time; a periodic one steps from its time by its
// interval up to its daily end. Randomized rules move their time by one
// offset, drawn once for the whole system.
//
// The time of day moved by the offset stays within the day: a time that
// the offset takes to the day's end or past it comes round to the start
// (a rule at 23:55 moved on 5 minutes is due at 00:00), one taken before
// the start comes round to the evening (00:02 moved back 5 minutes is
// 23:57); the date is not changed by this. A periodic rule of interval 0
// whose time has passed today is due tomorrow at its time, as is one whose
// next step would pass midnight.
#pragma once

#include <cstdint>

inline constexpr uint32_t kDayMilliseconds = 86400000;
// The end of a periodic rule without one: no time of day reaches it.
inline constexpr uint32_t kNoEndTime = 0xffffffff;

struct RuleMoment {
  int32_t days;           // the date, as the clock counts days
  uint32_t milliseconds;  // the local time of day
  bool operator==(const RuleMoment&) const = default;
};

// What the computation reads: the clock, the rule's time, the offset, and
// for a periodic rule its interval and end (interval and end unused when
// `periodic` is false).
struct RuleTimeQuestion {
  int32_t today;
  uint32_t now;
  uint32_t time;
  int32_t offset = 0;
  bool periodic = false;
  uint32_t interval = 0;
  uint32_t end = kNoEndTime;
  // Asked by the rule that has just fired at its time: now is no longer
  // due, or the rule would fire again at once.
  bool justFired = false;
};

RuleMoment NextRuleMoment(const RuleTimeQuestion& question);

// The shared offset of randomized rules from a 16-bit random draw: five
// minutes earlier to just under ten minutes later, in whole seconds.
int32_t RandomRuleOffset(uint16_t draw);
