// One run of a range map: every number from srcBegin to srcEnd (inclusive)
// maps by the same value. And the map's one-entry lookup cache: the last
// stretch looked up, a whole run (mapped, with its value) or a whole gap.
#pragma once

#include <cstdint>

struct RangeValue {
  uint32_t srcBegin;
  uint32_t srcEnd;
  uint32_t value;
};

enum CacheState : uint8_t { csNone = 0, csMapped = 1, csUnmapped = 2 };

struct RangeCache {
  CacheState state;
  uint32_t begin;
  uint32_t end;
  uint32_t value;
};
