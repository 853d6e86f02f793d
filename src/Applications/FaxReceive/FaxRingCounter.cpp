/*
 * Restarts the count at one when 10000 ms or more have passed since the last ring.
 */
#include "Applications/FaxReceive/FaxRingCounter.h"

bool FaxRingCounter::Ring(uint64_t nowMs, bool ruleEnabled, uint32_t numberOfRings) {
  if (count_ != 0 && nowMs - lastRing_ >= kSeriesEndsAfterMs) count_ = 0;
  lastRing_ = nowMs;
  if (count_ != UINT32_MAX) ++count_;
  return ruleEnabled && count_ >= numberOfRings;
}
