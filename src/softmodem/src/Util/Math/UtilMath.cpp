#include "softmodem/src/Util/Math/UtilMath.h"

#include "softmodem/src/Main/Context/SoftModemRoutines.h"

namespace util_math {

const int16_t kCosineTable[65] = {
    4096, 4095, 4091, 4085, 4076, 4065, 4052, 4036, 4017, 3996, 3973, 3948, 3920, 3889, 3857, 3822, 3784,
    3745, 3703, 3659, 3612, 3564, 3513, 3461, 3406, 3349, 3290, 3229, 3166, 3102, 3035, 2967, 2896,
    2824, 2751, 2675, 2598, 2520, 2440, 2359, 2276, 2191, 2106, 2019, 1931, 1842, 1751, 1660, 1567,
    1474, 1380, 1285, 1189, 1092, 995,  897,  799,  700,  601,  501,  401,  301,  201,  101,  0};

const uint16_t kArctangentTable[65] = {
    0,   10,  20,  30,  40,  50,  60,  71,  81,  91,  101, 110, 120, 130, 140, 150, 159,
    169, 178, 188, 197, 206, 215, 224, 233, 242, 251, 260, 268, 277, 285, 294, 302,
    310, 318, 326, 334, 341, 349, 356, 364, 371, 378, 385, 392, 399, 406, 412, 419,
    425, 432, 438, 444, 450, 456, 462, 468, 474, 479, 485, 490, 496, 501, 506, 512};

}  // namespace util_math

namespace {

using modem_arithmetic::Wrap32;
using modem_arithmetic::Low16;

using util_math::kArctangentTable;
using util_math::kCosineTable;

// The low 32 bits of a wider result, as the modem's 32-bit arithmetic keeps.

// The 64-bit value of the digits and back, for the arithmetic that needs
// the whole number at once.
struct Pair {
  int32_t hi;   // x3 x2
  uint32_t lo;  // x1 x0
};

Pair PairOf(VeryLong v) {
  return {Wrap32((int64_t(v.x3) << 16) | v.x2), (uint32_t(v.x1) << 16) | v.x0};
}

// One place left across both halves.
void ShiftLeft(Pair& p) {
  p.hi = int32_t((uint32_t(p.hi) << 1) | (p.lo >> 31));
  p.lo <<= 1;
}

int64_t Magnitude(int32_t value) { return value < 0 ? -int64_t(value) : int64_t(value); }

}  // namespace

ComplexShort UtilCosSin(uint16_t angle) {
  const uint32_t i = (angle >> 4) & 0x3F;
  const int32_t f = angle & 0xF;
  const int32_t d = (f * 0x3244) >> 4;
  int16_t c = Low16(kCosineTable[i] - ((d * kCosineTable[64 - i]) >> 19));
  int16_t s = Low16(kCosineTable[64 - i] + ((d * kCosineTable[i]) >> 19));
  if (angle & 0x800) {
    c = Low16(-int32_t(c));
    s = Low16(-int32_t(s));
  }
  if (angle & 0x400) {
    const int16_t turned = Low16(-int32_t(s));
    s = c;
    c = turned;
  }
  return {c, s};
}

uint16_t UtilAtan2(ComplexShort v) {
  // Folded into the first octant with 32-bit components, so that even
  // -32768 negates and the table index stays within 0..64.
  int32_t x = v.x, y = v.y;
  uint32_t a = 0;
  if (y < 0) {
    x = -x;
    y = -y;
    a = 0x800;
  }
  if (x < 0) {
    const int32_t turned = -x;
    x = y;
    y = turned;
    a += 0x400;
  }
  if (x < y) {
    const int32_t sum = x + y;
    y = y - x;
    x = sum;
    a += 0x200;
  }
  if (x == 0) return uint16_t(a);
  const int32_t r = (y << 14) / x;
  const int32_t i = r >> 8;
  const int32_t denominator = ((r * i) >> 8) + 4096;
  const int32_t correction = ((326 * (r & 0xFF)) / denominator + 1) >> 1;
  return uint16_t((kArctangentTable[i] + a + uint32_t(correction)) & 0xFFFF);
}

uint16_t UtilLongAtan2(int32_t x, int32_t y) {
  const int64_t larger = Magnitude(x) > Magnitude(y) ? Magnitude(x) : Magnitude(y);
  uint64_t m = uint64_t(larger) + 1;
  int32_t doublings = 0;
  while (m < 0x20000000) {
    m <<= 1;
    ++doublings;
  }
  const int32_t shift = doublings < 16 ? 16 - doublings : 0;
  return CallSlot<decltype(UtilAtan2)>(Slot::UtilAtan2, ComplexShort{Low16(x >> shift), Low16(y >> shift)});
}

uint16_t UtilSqrt(uint32_t v) {
  uint32_t r = 0;
  for (uint32_t bit = 0x4000; bit != 0; bit >>= 1) {
    r += bit;
    if (v < r * r) r -= bit;
  }
  return uint16_t(r);
}

uint16_t UtilMaxMagnitude(uint32_t n, const ComplexShort* v) {
  uint32_t largest = 0;
  for (uint32_t k = 0; k < n; ++k) {
    const uint32_t power = uint32_t(int32_t(v[k].x) * v[k].x) + uint32_t(int32_t(v[k].y) * v[k].y);
    if (power > largest) largest = power;
  }
  return CallSlot<decltype(UtilSqrt)>(Slot::UtilSqrt, largest);
}

int16_t UtilQ0LinearToQ4dB(uint32_t p) {
  if (p < 2) return 0;
  int32_t e = 32;
  uint32_t m = p;
  while ((m & 0x80000000u) == 0) {
    m <<= 1;
    --e;
  }
  // x = 1 - m / 2^32 in Q15, and the series of -ln(1 - x) to its fourth term.
  const int32_t u = int32_t(((uint64_t(1) << 32) - m) >> 17) & 0x7FFF;
  const int32_t h = (u * u) >> 16;
  const int32_t s = u + h + ((((u * 0x5555) >> 15) * h) >> 15) + ((h * h) >> 15);
  return Low16((12330 * e - ((17789 * s) >> 15) + 128) >> 8);
}

uint32_t UtilQ4dBToQ12Linear(int16_t d) {
  if (d >= 916) return 0x7FFFFFFF;
  const int32_t t = (21771 * int32_t(d)) >> 4;  // log2 of the result in Q16
  const int32_t k = (t + 0x8000) >> 16;
  const int32_t f = t - k * 65536;
  const int32_t e31 = 22713 * f;  // f ln 2 in Q31
  const int32_t y = e31 >> 15;
  const int32_t q = (y * y) >> 2;
  const int32_t g = (q >> 15) * ((y * 10923) >> 16);
  const int32_t h = (g >> 15) * (y >> 3);
  const uint32_t e = uint32_t(e31) + uint32_t(q) + uint32_t(g) + uint32_t(h) + 0x80000000u;
  const int32_t shift = 19 - k;
  return shift >= 32 ? 0 : e >> shift;
}

VeryLong VLMultShort(VeryLong a, int16_t s) {
  int32_t carry = 0;
  auto digit = [&](int32_t value) {
    const int64_t p = int64_t(value) * s + carry;
    carry = Wrap32(p >> 16);
    return uint16_t(uint64_t(p));
  };
  const uint16_t x0 = digit(a.x0), x1 = digit(a.x1), x2 = digit(a.x2), x3 = digit(a.x3);
  return {x0, x1, x2, int16_t(x3)};
}

namespace {

// Digit-wise with the carry (or borrow) as the arithmetic shift of each
// partial result; sign = +1 adds, -1 subtracts.
VeryLong Combine(VeryLong a, VeryLong b, int32_t sign) {
  int32_t carry = 0;
  auto digit = [&](int32_t first, int32_t second) {
    const int32_t p = first + sign * second + carry;
    carry = p >> 16;
    return uint16_t(uint32_t(p));
  };
  const uint16_t x0 = digit(a.x0, b.x0), x1 = digit(a.x1, b.x1), x2 = digit(a.x2, b.x2), x3 = digit(a.x3, b.x3);
  return {x0, x1, x2, int16_t(x3)};
}

// The full 32-bit value into the lowest digit, then only the carry onward.
VeryLong CombineLong(VeryLong a, int64_t l) {
  int64_t p = a.x0 + l;
  const uint16_t x0 = uint16_t(uint64_t(p));
  int64_t carry = p >> 16;
  p = a.x1 + carry;
  const uint16_t x1 = uint16_t(uint64_t(p));
  carry = p >> 16;
  p = a.x2 + carry;
  const uint16_t x2 = uint16_t(uint64_t(p));
  carry = p >> 16;
  return {x0, x1, x2, Low16(a.x3 + carry)};
}

// The normalising shifts never need more than the width of the pair; a
// pair that is still zero then stays zero.
constexpr int32_t kMostShifts = 63;

}  // namespace

VeryLong VLAddVL(VeryLong a, VeryLong b) { return Combine(a, b, 1); }
VeryLong VLSubVL(VeryLong a, VeryLong b) { return Combine(a, b, -1); }
VeryLong VLAddLong(VeryLong a, int32_t l) { return CombineLong(a, l); }
VeryLong VLSubLong(VeryLong a, int32_t l) { return CombineLong(a, -int64_t(l)); }

int32_t VLDivVL(VeryLong a, VeryLong b, int n) {
  Pair pa = PairOf(a), pb = PairOf(b);
  pa.lo += 1;  // keeps the loops short for zero operands
  pb.lo += 1;
  int32_t na = 0, nb = 0;
  while (Magnitude(pa.hi) < 0x3FFFFFFF && na < kMostShifts) {
    ShiftLeft(pa);
    ++na;
  }
  if (Magnitude(pb.hi) < 0x3FFF) {
    while (Magnitude(pb.hi) < 0x3FFF && nb < kMostShifts) {
      ShiftLeft(pb);
      ++nb;
    }
  } else {
    while (Magnitude(pb.hi) >= 0x7FFF) {
      pb.hi >>= 1;
      --nb;
    }
  }
  // A divisor whose digits were all ones in the low half is the one that the
  // added 1 turns into zero: nothing divides by it.
  if (pb.hi == 0) return 0;
  const int64_t q = int64_t(pa.hi) / pb.hi;
  const int32_t s = na - nb - n;
  if (s >= 0) return s >= 63 ? (q < 0 ? -1 : 0) : Wrap32(q >> s);
  return -s >= 32 ? 0 : Wrap32(int64_t(uint64_t(q) << -s));
}
