#include "Utilities/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(RandomTest, SeedsRunTheMinimalStandardSequenceAndZeroStays) {
  std::vector<uint32_t> seeds;
  uint32_t seed = 1;
  for (int i = 0; i < 5; ++i) seeds.push_back(seed = PumpRandom(seed));
  EXPECT_EQ(seeds, (std::vector<uint32_t>{16807, 282475249, 1767524203, 1544546619, 1204869647}));
  EXPECT_EQ(PumpRandom(0), 0u);
  // The generator stays below the modulus for seeds near its top.
  for (uint32_t s : {0x7FFFFFFEu, 0x7FFFFFFDu, 0x40000000u, 0xFFFFFFFFu}) EXPECT_LE(PumpRandom(s), 0x7FFFFFFEu) << s;
}

TEST(RandomTest, ShortRandomNeverAnswersTheMostNegativeValue) {
  // 32768 pumps to 0x20D38000, whose low 16 bits are 0x8000: read as 0.
  ReseedRandom(32768);
  EXPECT_EQ(ShortRandom(), 0);
  EXPECT_EQ(gRandSeed, 0x20D38000u);
  ReseedRandom(12345);
  for (int i = 0; i < 100000; ++i) ASSERT_NE(ShortRandom(), INT16_MIN);
}

TEST(RandomTest, RangesAnswerTheirBoundsAndDrawOnlyWhatTheyNeed) {
  struct Case {
    int32_t low, high;
    bool draws;  // whether the seed moves
    int32_t expected;  // for the cases that do not draw
  };
  for (Case c : {Case{5, 5, false, 5}, Case{7, 3, false, 7}, Case{0, 65535, false, 0}, Case{INT32_MIN, INT32_MAX, false, INT32_MIN},
                 Case{-3, -3, false, -3}}) {
    SCOPED_TRACE(testing::Message() << c.low << ".." << c.high);
    ReseedRandom(99);
    EXPECT_EQ(InclusiveRandomBetween(c.low, c.high), c.expected);
    EXPECT_EQ(gRandSeed, 99u);
  }
  // 256 divides 65536: exactly one draw, the low 16 bits mod 256.
  ReseedRandom(1);
  EXPECT_EQ(InclusiveRandomBetween(0, 255), int32_t(16807 & 0xFF));
  EXPECT_EQ(gRandSeed, 16807u);
  for (int32_t n : {0, 1, -5}) {
    ReseedRandom(42);
    EXPECT_EQ(RandomBelow(n), 0) << n;
    EXPECT_EQ(gRandSeed, 42u);
  }
}

TEST(RandomTest, RangeDrawsRejectTheUnevenTopAndStayInside) {
  // Evenly over a range that does not divide 65536.
  ReseedRandom(7);
  std::vector<int> counts(10, 0);
  for (int i = 0; i < 30000; ++i) {
    const int32_t r = InclusiveRandomBetween(-4, 5);
    ASSERT_GE(r, -4);
    ASSERT_LE(r, 5);
    ++counts[size_t(r + 4)];
  }
  for (int count : counts) EXPECT_NEAR(count, 3000, 300);
  // Replaying the seeds by hand: every value is the first accepted draw.
  ReseedRandom(3);
  uint32_t seed = 3;
  for (int i = 0; i < 1000; ++i) {
    const int32_t r = InclusiveRandomBetween(10, 16);  // range 7, limit 65534
    uint32_t bits;
    do {
      seed = PumpRandom(seed);
      bits = uint16_t(seed) == 0x8000 ? 0 : uint16_t(seed);
    } while (bits >= 65534);
    ASSERT_EQ(r, int32_t(bits % 7) + 10);
  }
}

}  // namespace
