/*
 * Checks Quadword's 128-bit addition, subtraction, multiplication and negation against the
 * compiler's own unsigned __int128, whose results wrap modulo 2^128. One pair of helpers converts
 * between the two forms, and results are compared as hex strings so that a failure prints both
 * values. The right-hand operand is a signed or unsigned word, a doubleword or another quadword,
 * and each of these kinds runs against the whole list of left-hand operands.
 */
#include "Underpinnings/Numbers/Quadword.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using u128 = unsigned __int128;

// words[0] takes the most significant 32 bits, so 1 << 32 becomes {0, 0, 1, 0}. valueOf has to use
// the same order.
Quadword make(u128 v) {
  return Quadword{{uint32_t(v >> 96), uint32_t(v >> 64), uint32_t(v >> 32), uint32_t(v)}};
}

u128 valueOf(const Quadword& q) {
  return u128(q.words[0]) << 96 | u128(q.words[1]) << 64 | u128(q.words[2]) << 32 | q.words[3];
}

// The high half is signed: 0xFFFFFFFF00000000 gives low 0 and high -1.
Doubleword makeDoubleword(uint64_t v) {
  Doubleword d;
  d.low = uint32_t(v);
  d.high = int32_t(uint32_t(v >> 32));
  return d;
}

std::string hex(u128 v) {
  char text[40];
  std::snprintf(text, sizeof text, "%016llx%016llx", (unsigned long long)(v >> 64), (unsigned long long)v);
  return text;
}

// The fixed values put carries and borrows at word boundaries: adding 1 to 2^96 - 1 has to carry
// through three words. The seed is constant, so a failing random value comes up again on the next
// run.
std::vector<u128> operands() {
  const u128 ones = ~u128(0);
  std::vector<u128> values = {0,          1,          ones,       u128(1) << 127,      ones >> 1,
                              0xFFFFFFFF, u128(0xFFFFFFFF) << 32 | 0xFFFFFFFF, ones << 32,
                              (u128(1) << 96) - 1, u128(0x80000000) << 64};
  std::mt19937_64 random(128);
  for (int i = 0; i < 100; ++i) values.push_back(u128(random()) << 64 | random());
  return values;
}

const int32_t kSigned[] = {0, 1, -1, 2, -2, INT_MAX, INT_MIN, INT_MIN + 1, 0x10000, -0x10000};
const uint32_t kUnsigned[] = {0, 1, 2, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};
const uint64_t kDoublewords[] = {0, 1, ~0ull, 0x8000000000000000, 0x7FFFFFFFFFFFFFFF, 0xFFFFFFFF, 0x100000000,
                                 0xFFFFFFFF00000000, 0x123456789ABCDEF0};

// Sign extension as the host does it.
u128 extend(int64_t v) { return static_cast<u128>(static_cast<__int128>(v)); }

TEST(QuadwordTest, AddingAndSubtractingWordsMatchTheHosts) {
  for (u128 v : operands()) {
    for (int32_t n : kSigned) {
      Quadword sum = make(v), difference = make(v);
      sum += n;
      difference -= n;
      EXPECT_EQ(hex(valueOf(sum)), hex(v + extend(n))) << hex(v) << " + " << n;
      EXPECT_EQ(hex(valueOf(difference)), hex(v - extend(n))) << hex(v) << " - " << n;
    }
    for (uint32_t n : kUnsigned) {
      Quadword sum = make(v), difference = make(v);
      // An unsigned word is widened with zeros, so 0xFFFFFFFF adds 2^32 - 1, whereas the signed -1
      // in the loop above takes 1 away.
      sum += n;
      difference -= n;
      EXPECT_EQ(hex(valueOf(sum)), hex(v + n)) << hex(v) << " + " << n;
      EXPECT_EQ(hex(valueOf(difference)), hex(v - n)) << hex(v) << " - " << n;
    }
  }
}

TEST(QuadwordTest, DoublewordsAreSignExtended) {
  for (u128 v : operands()) {
    for (uint64_t d : kDoublewords) {
      Quadword sum = make(v), difference = make(v);
      sum += makeDoubleword(d);
      difference -= makeDoubleword(d);
      EXPECT_EQ(hex(valueOf(sum)), hex(v + extend(int64_t(d)))) << hex(v) << " + " << d;
      EXPECT_EQ(hex(valueOf(difference)), hex(v - extend(int64_t(d)))) << hex(v) << " - " << d;
    }
  }
}

TEST(QuadwordTest, QuadwordArithmeticMatchesTheHosts) {
  const std::vector<u128> values = operands();
  for (u128 a : values) {
    for (u128 b : values) {
      Quadword sum = make(a), difference = make(a), product = make(a);
      sum += make(b);
      difference -= make(b);
      product *= make(b);
      EXPECT_EQ(hex(valueOf(sum)), hex(a + b));
      EXPECT_EQ(hex(valueOf(difference)), hex(a - b));
      EXPECT_EQ(hex(valueOf(product)), hex(a * b)) << hex(a) << " * " << hex(b);
    }
    Quadword negated = make(a), square = make(a);
    negated.neg();
    // Both operands are the same object here, so the multiplication must not overwrite words it
    // has yet to read.
    square *= square;
    EXPECT_EQ(hex(valueOf(negated)), hex(-a));
    EXPECT_EQ(hex(valueOf(square)), hex(a * a));
  }
}

TEST(QuadwordTest, Examples) {
  Quadword q = make(0xFFFFFFFF);
  q += 1u;
  EXPECT_EQ(hex(valueOf(q)), hex(u128(1) << 32));

  q = make(0);
  q -= 1;
  EXPECT_EQ(hex(valueOf(q)), hex(~u128(0)));

  q = make(0);
  // Complementing zero and adding one carries out of the top word, and that carry must be dropped.
  q.neg();
  EXPECT_EQ(hex(valueOf(q)), hex(0));
}

}  // namespace
