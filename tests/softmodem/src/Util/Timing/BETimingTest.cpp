// The band-edge detectors: silence in gives silence out; their resonators
// follow the recursions they are written as; and a signal whose two band
// edges are in step gives a timing error whose phase follows the symbol
// timing.
#include "softmodem/src/Util/Timing/BETiming.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

TEST(BETimingTest, SilenceLeavesTheSumsAndStatesZero) {
  const ComplexShort complexZeros[48] = {};
  const int16_t realZeros[48] = {};
  int32_t a[2] = {}, b[2] = {}, re = 1, im = 1;
  BasebandBETiming(48, complexZeros, a, b, &re, &im);
  EXPECT_EQ(re, 0);
  EXPECT_EQ(im, 0);
  EXPECT_EQ(a[0] | a[1] | b[0] | b[1], 0);
  re = im = 1;
  PassbandBETiming(48, realZeros, a, b, &re, &im);
  EXPECT_EQ(re, 0);
  EXPECT_EQ(im, 0);
  EXPECT_EQ(a[0] | a[1] | b[0] | b[1], 0);
}

TEST(BETimingTest, TheBasebandResonatorsRingAtTheBandEdges) {
  // An impulse: resonator A answers with (31/32 j)^k, B with (-31/32 j)^k.
  std::vector<ComplexShort> x(16, ComplexShort{0, 0});
  x[0] = {16384, 0};
  int32_t a[2] = {}, b[2] = {}, re = 0, im = 0;
  for (int k = 0; k < 16; ++k) {
    BasebandBETiming(1, &x[k], a, b, &re, &im);
    const double magnitude = 16384 * std::pow(31.0 / 32, k);
    const double angle = k * std::numbers::pi / 2;
    EXPECT_NEAR(a[0], magnitude * std::cos(angle), 8 + k) << k;
    EXPECT_NEAR(a[1], magnitude * std::sin(angle), 8 + k) << k;
    EXPECT_NEAR(b[0], magnitude * std::cos(-angle), 8 + k) << k;
    EXPECT_NEAR(b[1], magnitude * std::sin(-angle), 8 + k) << k;
  }
}

TEST(BETimingTest, ThePassbandStatesCarryAcrossCallsAndTheSumsDoNot) {
  std::vector<int16_t> x(96);
  for (size_t k = 0; k < x.size(); ++k) x[k] = int16_t(8000 * std::sin(0.7 * double(k)) + 3000 * std::cos(2.1 * double(k)));
  int32_t a1[2] = {}, b1[2] = {}, re1 = 0, im1 = 0;
  PassbandBETiming(96, x.data(), a1, b1, &re1, &im1);
  int32_t a2[2] = {}, b2[2] = {}, re2 = 0, im2 = 0, reLater = 0, imLater = 0;
  PassbandBETiming(48, x.data(), a2, b2, &re2, &im2);
  PassbandBETiming(48, x.data() + 48, a2, b2, &reLater, &imLater);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(a1[i], a2[i]);
    EXPECT_EQ(b1[i], b2[i]);
  }
  EXPECT_EQ(int32_t(uint32_t(re2) + uint32_t(reLater)), re1);
  EXPECT_EQ(int32_t(uint32_t(im2) + uint32_t(imLater)), im1);
  EXPECT_NE(re1 | im1, 0);
}

}  // namespace
