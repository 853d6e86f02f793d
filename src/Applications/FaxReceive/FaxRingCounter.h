// The count of a series of rings: a ring more than 10 seconds after the
// last one starts a new series. Under the ring rule a call is answered as
// a fax once the series reaches the rule's number of rings.
#pragma once

#include <cstdint>

class FaxRingCounter {
 public:
  // A series ends this long after its last ring.
  static constexpr uint64_t kSeriesEndsAfterMs = 10000;

  // Counts a ring at `nowMs`; answers whether to answer the call.
  bool Ring(uint64_t nowMs, bool ruleEnabled, uint32_t numberOfRings);
  uint32_t RingCount() const { return count_; }
  void Reset() { count_ = 0; }

 private:
  uint32_t count_ = 0;
  uint64_t lastRing_ = 0;
};
