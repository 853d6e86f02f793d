// A 64-bit two's complement integer kept as two 32-bit words, for a
// processor whose registers hold 32 bits. `doubleword` is the bare record as
// it is stored; `Doubleword` adds the arithmetic. Both are copied by value.
#pragma once

#include <cstdint>

struct doubleword {
  uint32_t low;
  int32_t high;  // the value is high * 2^32 + low
};

struct Doubleword : doubleword {
  // Product modulo 2^64 (the same bits signed or unsigned).
  Doubleword& operator*=(const Doubleword& other);
  // Shift left by n; a negative n shifts right. From 64 on the result is 0.
  Doubleword& operator<<=(int32_t n);
  // Arithmetic shift right by n (the sign fills); a negative n shifts left.
  // From 64 on the result is 0 or -1 by the sign.
  Doubleword& operator>>=(int32_t n);
};
