// The number types every part of the soft modem shares. Samples are signed
// 16-bit words, complex values pairs of them (x the in-phase part, y the
// quadrature part); VeryLong is a 64-bit signed integer kept as four 16-bit
// digits, least significant first, whose top digit carries the sign.
#pragma once

#include <cstdint>

struct ComplexShort {
  int16_t x;
  int16_t y;
};

struct ComplexLong {
  int32_t x;
  int32_t y;
};

struct ComplexByte {
  int8_t x;
  int8_t y;
};

struct VeryLong {
  uint16_t x0;
  uint16_t x1;
  uint16_t x2;
  int16_t x3;
};
