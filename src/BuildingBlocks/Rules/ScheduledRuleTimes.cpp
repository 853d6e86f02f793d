#include "BuildingBlocks/Rules/ScheduledRuleTimes.h"

RuleMoment NextRuleMoment(const RuleTimeQuestion& q) {
  // In 64 bits: a time near the day's end plus the offset exceeds no range.
  int64_t t = q.time;
  if (q.offset < 0 && t < -int64_t(q.offset)) t += kDayMilliseconds;
  if (q.offset > 0 && t + q.offset >= kDayMilliseconds) t -= kDayMilliseconds;
  const uint32_t at = uint32_t(t + q.offset);
  const RuleMoment today{q.today, at};
  const RuleMoment tomorrow{q.today + 1, at};
  if (at > q.now || (at == q.now && !q.justFired)) return today;
  if (!q.periodic || q.end < q.now || q.interval == 0) return tomorrow;
  uint64_t stepped = at;
  while (stepped < q.now) stepped += q.interval;
  // A step past the day's end is no time of today.
  if (stepped == q.now || stepped >= q.end || stepped >= kDayMilliseconds) return tomorrow;
  return {q.today, uint32_t(stepped)};
}

int32_t RandomRuleOffset(uint16_t draw) { return (int32_t(draw % 900) - 300) * 1000; }
