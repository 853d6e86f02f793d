// A 128-bit two's complement integer kept as four 32-bit words, the most
// significant first. A plain record, copied by value.
#pragma once

#include <cstdint>

#include "Underpinnings/Numbers/Doubleword.h"

struct Quadword {
  uint32_t words[4];

  // Two's complement negation in place.
  Quadword& neg();

  // A negative signed operand counts by its magnitude in the other direction
  // (the most negative one included); a Doubleword is sign-extended.
  Quadword& operator+=(int32_t n);
  Quadword& operator+=(uint32_t n);
  Quadword& operator+=(const Doubleword& d);
  Quadword& operator+=(const Quadword& q);
  Quadword& operator-=(int32_t n);
  Quadword& operator-=(uint32_t n);
  Quadword& operator-=(const Doubleword& d);
  Quadword& operator-=(const Quadword& q);
  // Product modulo 2^128.
  Quadword& operator*=(const Quadword& q);
};
