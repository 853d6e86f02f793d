/*
 * Checks multi-word unsigned multiplication and division by a 16-bit divisor against the host's
 * 128-bit integers. Numbers are vectors of 32-bit words with the most significant word first;
 * valueOf and wordsOf carry them to and from the host type, and multiply wraps the tested product
 * with a check for writes past its end. The random tests use fixed seeds, so a failing round
 * number can be run again with the same operands. Fixed tables then cover long carries,
 * truncation, empty lengths and a zero divisor.
 */
#include "Underpinnings/Numbers/BigNumbers.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "Underpinnings/Debugging/DebugLog.h"

namespace {

using u128 = unsigned __int128;
using Words = std::vector<uint32_t>;

// The low 128 bits of a number, most significant word first.
u128 valueOf(const Words& words) {
  u128 value = 0;
  for (uint32_t w : words) value = value << 32 | w;
  return value;
}

Words wordsOf(u128 value, size_t n) {
  Words words(n);
  // Filling runs from the last word backwards. The test comes before the decrement, so the
  // unsigned index reaches 0 without wrapping and n = 0 gives an empty vector. With n below 4 the
  // high words are dropped, which is the value modulo 2^(32n) that a truncated product must equal.
  for (size_t i = n; i-- > 0; value >>= 32) words[i] = static_cast<uint32_t>(value);
  return words;
}

Words randomWords(std::mt19937& random, size_t n) {
  Words words(n);
  for (uint32_t& w : words) {
    w = random();
    // Zero digits and all-ones words exercise the skips and long carries.
    switch (random() % 6) {
      case 0: w &= 0xFFFF0000; break;
      case 1: w &= 0x0000FFFF; break;
      case 2: w = 0xFFFFFFFF; break;
      default: break;
    }
  }
  return words;
}

Words multiply(const Words& a, const Words& b, size_t n) {
  Words result(n + 1, 0xA5A5A5A5);  // one guard word after the result
  mulBigNumUnsigned(a.data(), b.data(), result.data(), int32_t(a.size()), int32_t(b.size()), int32_t(n));
  EXPECT_EQ(result[n], 0xA5A5A5A5u) << "wrote past the result";
  // The guard has to go before the comparison, since callers expect exactly n words. Because of it
  // the buffer has a word even for n = 0, so data() points at real storage there.
  result.resize(n);
  return result;
}

TEST(BigNumbersTest, ProductsMatchTheHostsUpTo128Bits) {
  std::mt19937 random(20);
  for (int round = 0; round < 2000; ++round) {
    // Operands of one or two words have a product of at most 128 bits, so the host's answer is
    // exact. The result length is drawn separately and may be shorter or longer than the product.
    const size_t aWords = 1 + random() % 2, bWords = 1 + random() % 2, n = 1 + random() % 4;
    Words a = randomWords(random, aWords), b = randomWords(random, bWords);
    const u128 expected = valueOf(a) * valueOf(b);
    EXPECT_EQ(multiply(a, b, n), wordsOf(expected, n)) << "round " << round;
  }
}

TEST(BigNumbersTest, WideProductsAreTruncatedToTheResult) {
  std::mt19937 random(1);
  for (int round = 0; round < 2000; ++round) {
    const size_t n = 1 + random() % 4;
    Words a = randomWords(random, 4), b = randomWords(random, 4);
    // The host product wraps modulo 2^128 here, but the result has at most four words, so no
    // compared bit is lost.
    EXPECT_EQ(multiply(a, b, n), wordsOf(valueOf(a) * valueOf(b), n)) << "round " << round;
  }
}

TEST(BigNumbersTest, ProductEdges) {
  struct Case {
    Words a, b;
    size_t n;
    Words expected;
  };
  const Case cases[] = {
      // (2^64 - 1)^2 = 2^128 - 2^65 + 1: carries through every digit.
      {{0xFFFFFFFF, 0xFFFFFFFF}, {0xFFFFFFFF, 0xFFFFFFFF}, 4, {0xFFFFFFFF, 0xFFFFFFFE, 0, 1}},
      {{0xFFFFFFFF}, {0xFFFFFFFF}, 1, {1}},
      {{0xFFFFFFFF}, {1}, 3, {0, 0, 0xFFFFFFFF}},
      {{0}, {0xFFFFFFFF}, 2, {0, 0}},
      {{0x00010000}, {0x00010000}, 2, {1, 0}},
      {{0x00010000}, {0x00010000}, 1, {0}},
      {{2}, {0x80000000, 0}, 2, {0, 0}},  // the carry out of the top word is dropped
      {{1, 0}, {1, 0}, 3, {1, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(multiply(c.a, c.b, c.n), c.expected);
}

TEST(BigNumbersTest, EmptyOperandsGiveZeroAndAnEmptyResultIsLeftAlone) {
  const Words a = {7, 8};
  EXPECT_EQ(multiply(a, a, 0), Words{});
  Words result = {5, 5};
  // The stale fives show that an empty operand still has the whole result cleared; a negative
  // length, below, counts as empty too.
  mulBigNumUnsigned(a.data(), a.data(), result.data(), 0, 2, 2);
  EXPECT_EQ(result, (Words{0, 0}));
  result = {5, 5};
  mulBigNumUnsigned(a.data(), a.data(), result.data(), 2, -1, 2);
  EXPECT_EQ(result, (Words{0, 0}));
}

TEST(BigNumbersTest, DivisionMatchesTheHosts) {
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    const size_t n = 1 + random() % 4;
    Words number = randomWords(random, n);
    uint16_t divisor = static_cast<uint16_t>(random());
    if (round % 5 == 0) divisor = 0xFFFF;
    // Zero has its own test, and the host's / and % are undefined for it.
    if (divisor == 0) divisor = 2;
    const u128 value = valueOf(number);
    // The quotient replaces the number in place, so the host value had to be taken beforehand.
    const uint16_t remainder = divModBigNumUnsigned(number.data(), divisor, int32_t(n));
    EXPECT_EQ(number, wordsOf(value / divisor, n)) << "round " << round;
    EXPECT_EQ(remainder, static_cast<uint16_t>(value % divisor)) << "round " << round;
  }
}

TEST(BigNumbersTest, DivisionEdges) {
  Words number = {100000};
  // 100000 = 7 x 14285 + 5.
  EXPECT_EQ(divModBigNumUnsigned(number.data(), 7, 1), 5);
  EXPECT_EQ(number, Words{14285});

  number = {0xDEADBEEF, 0x12345678};
  EXPECT_EQ(divModBigNumUnsigned(number.data(), 1, 2), 0);
  EXPECT_EQ(number, (Words{0xDEADBEEF, 0x12345678}));
  // A word count of zero or less gives remainder 0 and leaves the number as it was.
  EXPECT_EQ(divModBigNumUnsigned(number.data(), 3, 0), 0);
  EXPECT_EQ(divModBigNumUnsigned(number.data(), 3, -2), 0);
  EXPECT_EQ(number, (Words{0xDEADBEEF, 0x12345678}));
}

TEST(BigNumbersTest, ADivisorOfZeroIsRefusedInsteadOfTrapping) {
  ClearDebugLog();
  Words number = {0xDEADBEEF, 0x12345678};
  DebuggerOutputCapture quiet;  // the report is echoed to the debugger too
  EXPECT_EQ(divModBigNumUnsigned(number.data(), 0, 2), 0);
  EXPECT_EQ(number, (Words{0xDEADBEEF, 0x12345678}));
  // The refusal is the same in both builds; the log line is expected exactly when kSimulatorBuild
  // is true. The log was cleared first, so the line can come from this call alone.
  EXPECT_EQ(DebugLogContains("assertion failed: divisor != 0"), kSimulatorBuild);
}

}  // namespace
