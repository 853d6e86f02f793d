#include "Utilities/Random.h"

#include "Platform/Board/SystemGlobals.h"

TAVEL_SYSTEM_GLOBAL constinit uint32_t gRandSeed = 0;

// s * 16807 modulo 2^31 - 1 without a division: the product's bits above 31
// are folded back in (2^31 is 1 modulo 2^31 - 1).
uint32_t PumpRandom(uint32_t s) {
  const uint32_t p = s * 16807u;
  uint32_t t = (p & 0x7FFFFFFF) + 2 * (16807u * (s >> 16) + (p >> 31));
  if (t > 0x7FFFFFFE) t -= 0x7FFFFFFF;
  return t;
}

void ReseedRandom(uint32_t seed) { gRandSeed = seed; }

int16_t ShortRandom() {
  gRandSeed = PumpRandom(gRandSeed);
  const int16_t value = int16_t(uint16_t(gRandSeed));
  return value == INT16_MIN ? 0 : value;
}

int32_t InclusiveRandomBetween(int32_t low, int32_t high) {
  if (high <= low) return low;
  const int64_t range = int64_t(high) - low + 1;
  if (range > 0xFFFF) return low;
  const uint32_t limit = uint32_t((65536 / range) * range) & 0xFFFF;
  uint32_t bits = uint16_t(ShortRandom());
  if (limit != 0)
    while (bits >= limit) bits = uint16_t(ShortRandom());
  return int32_t(bits % uint32_t(range)) + low;
}

int32_t RandomBelow(int32_t n) { return n <= 1 ? 0 : InclusiveRandomBetween(0, n - 1); }
