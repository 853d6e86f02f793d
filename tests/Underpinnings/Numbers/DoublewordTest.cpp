/*
 * Checks the shifts and the product of a 64-bit integer kept as a signed high and an unsigned low
 * word against the host's own 64-bit arithmetic. make and valueOf convert between the two forms,
 * and the host shift helpers extend the host's shifts to negative and oversized counts. One shared
 * list of operands, edge values followed by seeded random ones, feeds both the shift and the
 * product sweeps.
 */
#include "Underpinnings/Numbers/Doubleword.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

namespace {

Doubleword make(uint64_t value) {
  Doubleword d;
  d.low = static_cast<uint32_t>(value);
  d.high = static_cast<int32_t>(static_cast<uint32_t>(value >> 32));
  return d;
}

uint64_t valueOf(const Doubleword& d) { return uint64_t(uint32_t(d.high)) << 32 | d.low; }

// The host's 64-bit shifts, with the counts the type defines beyond 0..63.
uint64_t hostShiftLeft(uint64_t v, int64_t n);
uint64_t hostShiftRight(uint64_t v, int64_t n) {
  // A negative count shifts the other way. The count is 64 bits wide so that INT_MIN can be
  // negated, to 2147483648; after one turn it is positive, so the two helpers call each other at
  // most once.
  if (n < 0) return hostShiftLeft(v, -n);
  const int64_t s = static_cast<int64_t>(v);
  // The host leaves shifts by 64 or more undefined, so they are answered here: the sign fills the
  // whole value.
  return static_cast<uint64_t>(n >= 64 ? (s < 0 ? -1 : 0) : s >> n);
}
uint64_t hostShiftLeft(uint64_t v, int64_t n) {
  if (n < 0) return hostShiftRight(v, -n);
  return n >= 64 ? 0 : v << n;
}

// The counts crowd around 32 and 64, where bits cross between the words or leave the value
// entirely.
const int32_t kCounts[] = {0, 1, 2, 16, 31, 32, 33, 40, 63, 64, 65, 100, INT_MAX,
                           -1, -2, -31, -32, -33, -63, -64, -65, INT_MIN + 1, INT_MIN};

std::vector<uint64_t> operands() {
  std::vector<uint64_t> values = {0,
                                  1,
                                  0x00000001FFFFFFFF,
                                  0xFFFFFFFFFFFFFFFF,
                                  0x8000000000000000,
                                  0x7FFFFFFFFFFFFFFF,
                                  0x0000000080000000,
                                  0xFFFFFFFF00000000,
                                  0x123456789ABCDEF0};
  std::mt19937_64 random(64);
  for (int i = 0; i < 200; ++i) values.push_back(random());
  return values;
}

TEST(DoublewordTest, ShiftsMatchTheHostsForEveryCount) {
  for (uint64_t v : operands()) {
    for (int32_t n : kCounts) {
      Doubleword left = make(v), right = make(v);
      left <<= n;
      right >>= n;
      EXPECT_EQ(valueOf(left), hostShiftLeft(v, n)) << std::hex << v << " << " << std::dec << n;
      EXPECT_EQ(valueOf(right), hostShiftRight(v, n)) << std::hex << v << " >> " << std::dec << n;
    }
  }
}

TEST(DoublewordTest, ShiftExamples) {
  Doubleword d = make(0x00000001FFFFFFFF);
  d <<= 1;
  EXPECT_EQ(d.high, 3);
  EXPECT_EQ(d.low, 0xFFFFFFFEu);

  d = make(0x8000000000000000);
  // Past 32 the high word alone supplies the low one: 0x80000000 shifted right by 40 - 32 = 8 with
  // its sign is 0xFF800000, and the sign fills the high word.
  d >>= 40;
  EXPECT_EQ(d.high, -1);
  EXPECT_EQ(d.low, 0xFF800000u);
}

TEST(DoublewordTest, ProductsMatchTheHostsModulo2To64) {
  std::vector<uint64_t> values = operands();
  for (uint64_t a : values) {
    // Taking every seventh second operand keeps the sweep to 209 x 30 products.
    for (size_t j = 0; j < values.size(); j += 7) {
      const uint64_t b = values[j];
      Doubleword d = make(a);
      d *= make(b);
      EXPECT_EQ(valueOf(d), a * b) << std::hex << a << " * " << b;
    }
  }
  Doubleword d = make((1ull << 32) + 3);
  // The full product is 2^64 + 8 x 2^32 + 15; the first term falls off the top.
  d *= make((1ull << 32) + 5);
  EXPECT_EQ(d.high, 8);
  EXPECT_EQ(d.low, 15u);
}

TEST(DoublewordTest, ASquareMayUseTheSameOperand) {
  Doubleword d = make(0xFFFFFFFF00000003);
  // Operand and result are one object here, so a product that stored one half before it had read
  // both would come out wrong.
  d *= d;
  EXPECT_EQ(valueOf(d), 0xFFFFFFFF00000003ull * 0xFFFFFFFF00000003ull);
}

}  // namespace
