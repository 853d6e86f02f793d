/*
 * Checks multiplication and division of 16.16 fixed-point numbers: rounding, saturation at the
 * 32-bit limits and division by zero. Rows give raw values or use F to scale a real number, and
 * results are compared as unsigned words so that 0x80000000 can be written directly.
 */
#include "Underpinnings/Numbers/FixedPoint.h"

#include <gtest/gtest.h>

namespace {

// Scales by 2^16, so F(1.5) is 0x18000. The conversion truncates, which is harmless for the values
// used here because they are all exact.
constexpr Fixed F(double value) { return Fixed(value * 65536.0); }

struct Case {
  const char* what;
  Fixed a, b;
  uint32_t expected;
};

TEST(FixedPointTest, FixedMulRoundsHalfAwayFromZeroAndSaturates) {
  const Case cases[] = {
      {"1.5 squared", F(1.5), F(1.5), 0x24000},
      {"by one", F(-7.25), kFixedOne, uint32_t(F(-7.25))},
      {"negative", F(-1.5), F(1.5), uint32_t(-0x24000)},
      // 3 x 0x8000 / 0x10000 = 1.5 raw units: away from zero.
      {"half up", 3, 0x8000, 2},
      {"half down", -3, 0x8000, uint32_t(-2)},
      {"below half", 1, 0x7FFF, 0},
      {"beyond 32 bits", 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},
      {"beyond 32 bits, negative", 0x7FFFFFFF, Fixed(0x80000000), 0x80000000},
  };
  for (const Case& c : cases) EXPECT_EQ(uint32_t(FixedMul(c.a, c.b)), c.expected) << c.what;
}

TEST(FixedPointTest, FixedDivRoundsSaturatesAndAnswersTheLimitOfTheSignForZero) {
  // 2/3 is 43690.67 raw units and rounds to 0xAAAB, while 1/3 is 21845.33 and stays 0x5555. A zero
  // dividend counts as positive, so 0 by 0 gives the upper limit.
  const Case cases[] = {
      {"a third", F(1.0), F(3.0), 0x5555},
      {"two thirds", F(2.0), F(3.0), 0xAAAB},
      {"minus two thirds", F(-2.0), F(3.0), uint32_t(-0xAAAB)},
      {"exact", F(3.0), F(2.0), uint32_t(F(1.5))},
      {"by 0, negative", F(-1.0), 0, 0x80000000},
      {"by 0, positive", F(1.0), 0, 0x7FFFFFFF},
      {"0 by 0", 0, 0, 0x7FFFFFFF},
      {"beyond 32 bits", F(30000.0), 1, 0x7FFFFFFF},
      {"beyond 32 bits, negative", F(-30000.0), 1, 0x80000000},
  };
  for (const Case& c : cases) EXPECT_EQ(uint32_t(FixedDiv(c.a, c.b)), c.expected) << c.what;
}

}  // namespace
