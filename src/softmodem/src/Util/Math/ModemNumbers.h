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

// The modem's arithmetic keeps the low bits of wider results: 32-bit sums
// and products wrap, and a value stored into 16 bits keeps its low 16 bits.
namespace modem_arithmetic {
inline int32_t Wrap32(int64_t value) { return int32_t(uint32_t(uint64_t(value))); }
inline int16_t Low16(int64_t value) { return int16_t(uint16_t(uint64_t(value))); }
}  // namespace modem_arithmetic
