// The phasor recursion against the rotation it stands for, and the phase
// detector's sum.
#include "softmodem/src/Util/Pll/Pll.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

TEST(PllTest, AZeroStepRepeatsThePhasor) {
  // At -45 degrees and about full scale (23170 is 32767/√2), so any rounding loss per step would
  // show up in the exact comparisons.
  ComplexShort phasor{23170, -23170};
  ComplexShort out[48];
  PllGeneratePhaseAngles(48, &phasor, 0, out);
  for (const ComplexShort& v : out) {
    EXPECT_EQ(v.x, 23170);
    EXPECT_EQ(v.y, -23170);
  }
  EXPECT_EQ(phasor.x, 23170);
  EXPECT_EQ(phasor.y, -23170);
}

TEST(PllTest, APhasorTurnsByTheStepWhoseSineItIsGiven) {
  struct Row {
    int16_t s;
    uint32_t n;
  };
  for (const Row& row : {Row{1000, 48}, Row{-3000, 48}, Row{8192, 24}}) {
    ComplexShort phasor{32767, 0};
    ComplexShort out[48];
    PllGeneratePhaseAngles(row.n, &phasor, row.s, out);
    // The step argument is a sine scaled by 65536: 8192 means 0.125, about 0.1253 radians, so 24
    // steps turn nearly half a circle.
    const double step = std::asin(row.s / 65536.0);
    for (uint32_t i = 0; i < row.n; ++i) {
      EXPECT_NEAR(out[i].x, 32767 * std::cos(step * i), 40) << row.s << " at " << i;
      EXPECT_NEAR(out[i].y, 32767 * std::sin(step * i), 40) << row.s << " at " << i;
    }
    // out[0] is the phasor before any turn, so the one handed back is n steps on, ready to start
    // the next block.
    EXPECT_NEAR(phasor.x, 32767 * std::cos(step * row.n), 40) << row.s;
    EXPECT_NEAR(phasor.y, 32767 * std::sin(step * row.n), 40) << row.s;
  }
}

TEST(PllTest, ThePhaseErrorIsTheSumOfTheCrossProducts) {
  const ComplexShort a[] = {{100, 200}, {-300, 400}, {32767, -32768}};
  const ComplexShort b[] = {{5, 6}, {7, -8}, {32767, 32767}};
  int64_t expected = 0;
  // Im(a·conj(b)), positive when a leads b. The pairs give 400, 400 and -2147385345, a total just
  // inside int32_t's negative limit.
  for (int i = 0; i < 3; ++i) expected += int64_t(a[i].y) * b[i].x - int64_t(a[i].x) * b[i].y;
  EXPECT_EQ(PllGetPhaseError(3, a, b), int32_t(uint32_t(uint64_t(expected))));
  EXPECT_EQ(PllGetPhaseError(0, a, b), 0);
}

}  // namespace
