// One run of a range map: every number from srcBegin to srcEnd (inclusive)
// maps by the same value.
#pragma once

#include <cstdint>

struct RangeValue {
  uint32_t srcBegin;
  uint32_t srcEnd;
  uint32_t value;
};
