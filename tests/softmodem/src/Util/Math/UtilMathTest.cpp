// The soft modem's scalar routines: exact values where the fixed-point
// algorithm pins them, and agreement with double-precision oracles (the
// tests may use floating point; the library may not) over random inputs.
#include "softmodem/src/Util/Math/UtilMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

namespace {

// Tests the scalar routines in two ways: fixed inputs with exact answers at corners and limits,
// and thousands of seeded random inputs against double-precision or 64-bit integer results.
// ValueOf and VeryLongOf convert between the four-word form and int64_t, so that native arithmetic
// can judge the VL routines. Angles count 4096 to the turn and are compared modulo a turn. Tests
// of routines that call others through slots create a CurrentBlockScope first.
int64_t ValueOf(VeryLong v) {
  return int64_t((uint64_t(uint16_t(v.x3)) << 48) | (uint64_t(v.x2) << 32) | (uint64_t(v.x1) << 16) | v.x0);
}
// Splits from the lowest word up, the inverse of ValueOf. Only the top word is signed, so -1
// becomes three words of 0xFFFF and a top word of -1.
VeryLong VeryLongOf(int64_t value) {
  const uint64_t u = uint64_t(value);
  return {uint16_t(u), uint16_t(u >> 16), uint16_t(u >> 32), int16_t(uint16_t(u >> 48))};
}

TEST(UtilMathTest, TheTablesHoldTheRoundedCosinesAndFlooredArctangents) {
  for (int i = 0; i <= 64; ++i) {
    // The table spans a quarter turn in 64 steps, with both ends included, falling from 4096 to 0.
    EXPECT_EQ(util_math::kCosineTable[i], std::lround(4096 * std::cos(i * std::numbers::pi / 128))) << i;
    EXPECT_EQ(util_math::kArctangentTable[i], uint16_t(std::floor(std::atan(i / 64.0) * 4096 / (2 * std::numbers::pi))))
        << i;
  }
}

TEST(UtilMathTest, ExactValues) {
  struct CosSin {
    uint16_t angle;
    int16_t c, s;
  };
  // A quarter turn is 1024. Angles are taken modulo 4096: 0xF000 is fifteen whole turns and must
  // equal angle 0.
  for (const CosSin& row : {CosSin{0, 4096, 0}, CosSin{1024, 0, 4096}, CosSin{2048, -4096, 0}, CosSin{3072, 0, -4096},
                            CosSin{4096, 4096, 0}, CosSin{0xF000, 4096, 0}}) {
    const ComplexShort v = UtilCosSin(row.angle);
    EXPECT_EQ(v.x, row.c) << row.angle;
    EXPECT_EQ(v.y, row.s) << row.angle;
  }
  struct Angle {
    int16_t x, y;
    uint16_t angle;
  };
  // Results lie in one positive turn, so straight down is 3072 and not -1024. The zero vector has
  // no direction and is defined to give 0.
  for (const Angle& row : {Angle{1000, 0, 0}, Angle{0, 1000, 1024}, Angle{700, 700, 512}, Angle{-1000, 0, 2048},
                           Angle{0, -1000, 3072}, Angle{0, 0, 0}})
    EXPECT_EQ(UtilAtan2({row.x, row.y}), row.angle) << row.x << "," << row.y;
  // The true root is about 65535; the result saturates at the largest int16_t.
  EXPECT_EQ(UtilSqrt(0xFFFFFFFF), 32767);
  EXPECT_EQ(UtilSqrt(0), 0);
  struct Decibels {
    uint32_t p;
    int16_t q4dB;
  };
  // The unit is a sixteenth of a decibel, so the value is near 160 * log10(p): 10 gives 160 and
  // 1000 gives 480. Zero has no logarithm and yields 0, the same as 1.
  for (const Decibels& row : {Decibels{0, 0}, Decibels{1, 0}, Decibels{2, 49}, Decibels{10, 160}, Decibels{1000, 480},
                              Decibels{0xFFFFFFFF, 1541}})
    EXPECT_EQ(UtilQ0LinearToQ4dB(row.p), row.q4dB) << row.p;
  EXPECT_EQ(UtilQ4dBToQ12Linear(0), 4096u);
  // 915 is the last input whose result fits: about 2143 million against a limit of about 2147
  // million. One step more, 916, saturates.
  EXPECT_LT(UtilQ4dBToQ12Linear(915), 0x7FFFFFFFu);
  EXPECT_GT(UtilQ4dBToQ12Linear(915), 0x70000000u);
  EXPECT_EQ(UtilQ4dBToQ12Linear(916), 0x7FFFFFFFu);
  EXPECT_EQ(UtilQ4dBToQ12Linear(-32768), 0u);
  const VeryLong minusOne = VLAddLong({0, 0, 0, 0}, -1);
  EXPECT_EQ(minusOne.x0, 0xFFFF);
  EXPECT_EQ(minusOne.x1, 0xFFFF);
  EXPECT_EQ(minusOne.x2, 0xFFFF);
  EXPECT_EQ(minusOne.x3, -1);
}

TEST(UtilMathTest, PhasorsAndAnglesFollowTheTrigonometryOfTheirUnits) {
  for (uint32_t angle = 0; angle < 4096; ++angle) {
    const ComplexShort v = UtilCosSin(uint16_t(angle));
    const double radians = angle * 2 * std::numbers::pi / 4096;
    EXPECT_NEAR(v.x, 4096 * std::cos(radians), 4) << angle;
    EXPECT_NEAR(v.y, 4096 * std::sin(radians), 4) << angle;
    // The angle of the phasor comes back within a unit or two.
    const int32_t back = UtilAtan2(v);
    // Brings the difference into -2048..2047, so that crossing the end of the turn counts as a
    // small error: 4095 against 0 gives -1. The added 4096 is needed because % keeps the sign of a
    // negative difference.
    const int32_t error = ((back - int32_t(angle)) % 4096 + 4096 + 2048) % 4096 - 2048;
    EXPECT_LE(std::abs(error), 2) << angle;
  }
}

TEST(UtilMathTest, RandomInputsAgreeWithTheOracles) {
  CurrentBlockScope block;  // the 32-bit arctangent calls the 16-bit one through its slot
  std::mt19937 random(7);
  for (int k = 0; k < 20000; ++k) {
    const uint32_t v = random();
    EXPECT_EQ(UtilSqrt(v), std::min<uint32_t>(uint32_t(std::floor(std::sqrt(double(v)))), 32767)) << v;

    const int16_t x = int16_t(random()), y = int16_t(random());
    // The tolerance is claimed for vectors with at least one component beyond 64 in size and none
    // equal to -32768.
    if (x != -32768 && y != -32768 && (std::abs(x) > 64 || std::abs(y) > 64)) {
      double expected = std::atan2(y, x) * 4096 / (2 * std::numbers::pi);
      if (expected < 0) expected += 4096;
      const int32_t error = int32_t(std::lround(UtilAtan2({x, y}) - expected)) % 4096;
      EXPECT_LE(std::abs(error == 4096 ? 0 : error), 2) << x << "," << y;
      // The 32-bit form scales the same direction into the 16-bit range.
      const int32_t longError = (int32_t(UtilLongAtan2(x * 30000, y * 30000)) - UtilAtan2({x, y}) + 6144) % 4096 - 2048;
      EXPECT_LE(std::abs(longError), 2) << x << "," << y;
    }

    // The random shift spreads p over small and large magnitudes alike, and the set bit keeps it
    // at 2 or more.
    const uint32_t p = (random() >> (random() % 31)) | 2;
    EXPECT_NEAR(UtilQ0LinearToQ4dB(p), 160 * std::log10(double(p)), 2) << p;
    const int16_t d = int16_t(int32_t(random() % 1800) - 900);
    const double linear = 4096 * std::pow(10.0, d / 160.0);
    // The relative part covers large results. The added 1 is for small ones: at -900 the true
    // value is about 0.01, which an integer result cannot follow.
    EXPECT_NEAR(double(UtilQ4dBToQ12Linear(d)), linear, linear * 0.002 + 1) << d;
  }
}

TEST(UtilMathTest, VeryLongArithmeticIsSixtyFourBitArithmetic) {
  std::mt19937_64 random(11);
  for (int k = 0; k < 20000; ++k) {
    const int64_t a = int64_t(random()), b = int64_t(random());
    const int32_t l = int32_t(random());
    const int16_t s = int16_t(random());
    // The reference adds as unsigned, which wraps modulo 2^64 by definition, whereas overflow of
    // int64_t would be undefined.
    EXPECT_EQ(ValueOf(VLAddVL(VeryLongOf(a), VeryLongOf(b))), int64_t(uint64_t(a) + uint64_t(b)));
    EXPECT_EQ(ValueOf(VLSubVL(VeryLongOf(a), VeryLongOf(b))), int64_t(uint64_t(a) - uint64_t(b)));
    // The 32-bit operand is sign-extended before it becomes unsigned, so a negative one borrows
    // through all four words.
    EXPECT_EQ(ValueOf(VLAddLong(VeryLongOf(a), l)), int64_t(uint64_t(a) + uint64_t(int64_t(l))));
    EXPECT_EQ(ValueOf(VLSubLong(VeryLongOf(a), l)), int64_t(uint64_t(a) - uint64_t(int64_t(l))));
    EXPECT_EQ(ValueOf(VLMultShort(VeryLongOf(a), s)), int64_t(uint64_t(a) * uint64_t(int64_t(s))));
  }
}

TEST(UtilMathTest, DivisionOfVeryLongsApproximatesTheScaledQuotient) {
  struct Row {
    int64_t a, b;
    int n;
  };
  // The last field scales the quotient by 2^n: -1000000 / 1000 with n = 4 is expected near -16000.
  // The rows cover both signs and operands beyond 32 bits.
  for (const Row& row : {Row{1000000, 1000, 0}, Row{-1000000, 1000, 4}, Row{int64_t(1) << 50, int64_t(3) << 40, 10},
                         Row{123456789, -98765, 8}}) {
    const double expected = double(row.a) / double(row.b) * std::ldexp(1.0, row.n);
    EXPECT_NEAR(VLDivVL(VeryLongOf(row.a), VeryLongOf(row.b), row.n), expected, std::abs(expected) * 0.001 + 1)
        << row.a << "/" << row.b;
  }
  // Operands whose low half is all ones become zero once the added 1 wraps:
  // the normalising loops still end, and nothing divides by zero.
  const VeryLong allOnesLow = VeryLongOf(0xFFFFFFFF);
  EXPECT_EQ(VLDivVL(VeryLongOf(1000), allOnesLow, 0), 0);
  (void)VLDivVL(allOnesLow, VeryLongOf(1000), 0);
  (void)VLDivVL(VeryLongOf(-1), VeryLongOf(-1), 0);
  // Comparing the call with itself pins no value for 0 / 0; it shows that the call returns and
  // gives the same answer twice.
  EXPECT_EQ(VLDivVL(VeryLongOf(0), VeryLongOf(0), 0), VLDivVL(VeryLongOf(0), VeryLongOf(0), 0));
}

TEST(UtilMathTest, TheLargestMagnitudeOfABlock) {
  CurrentBlockScope current;
  // The magnitudes are 5, 500, 499 and about 46341. The close pair tests the choice of the
  // maximum, and the last point enters only when the count is 4.
  const ComplexShort block[] = {{3, 4}, {-300, 400}, {0, -499}, {-32768, -32768}};
  EXPECT_EQ(UtilMaxMagnitude(3, block), 500);
  EXPECT_EQ(UtilMaxMagnitude(4, block), 32767);  // 2^31 saturates the root's 15 bits
  EXPECT_EQ(UtilMaxMagnitude(1, block), 5);
  // The root is taken through its slot: Idle there answers 0.
  SetSlotWord(Slot::UtilSqrt, InitialRoutineWord(Slot::Idle));
  EXPECT_EQ(UtilMaxMagnitude(3, block), 0);
}

}  // namespace
