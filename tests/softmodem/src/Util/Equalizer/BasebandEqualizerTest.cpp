// The fractionally spaced equalizer: one output per two inputs, each the
// complex correlation sum over its window; any count (the fast-path counts
// included) gives the sum; the update adds the conjugate correlation.
#include "softmodem/src/Util/Equalizer/BasebandEqualizer.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Compares the equalizer and its tap update with plain 64-bit evaluations of the same sums over
// random full-range samples. Complexes draws the data from a seeded generator, the kernel runs,
// and each expected sum goes through Wrapped, which keeps the low 32 bits, shifts arithmetically
// and keeps the low 16. Wrapping once at the end equals wrapping at every addition, so the
// reference matches a 32-bit accumulator without overflowing itself. For example, a sum of 40000 *
// 32768 shifted by 15 is 40000, which becomes -25536.
int16_t Wrapped(int64_t sum, uint32_t s) { return int16_t(uint16_t(uint32_t(int32_t(uint32_t(uint64_t(sum))) >> s))); }

std::vector<ComplexShort> Complexes(std::mt19937& random, size_t n) {
  std::vector<ComplexShort> v(n);
  for (ComplexShort& x : v) x = {int16_t(random()), int16_t(random())};
  return v;
}

TEST(BasebandEqualizerTest, OutputsAreTheWindowSumsAtEveryCount) {
  std::mt19937 random(6);
  struct Size {
    uint32_t n, nTaps;
  };
  for (const Size& size : {Size{16, 16}, Size{10, 7}, Size{2, 1}, Size{48, 24}}) {
    // The last window starts at n - 2 and reads nTaps samples, so n + nTaps inputs cover every
    // read.
    const std::vector<ComplexShort> x = Complexes(random, size.n + size.nTaps), c = Complexes(random, size.nTaps);
    std::vector<ComplexShort> y(size.n / 2);
    EXPECT_EQ(BasebandEqualizer(size.n, size.nTaps, 15, x.data(), c.data(), y.data()), size.n / 2);
    for (uint32_t k = 0; k < size.n / 2; ++k) {
      // The starting value is half of 2^15, which makes the final shift by 15 round to nearest.
      int64_t re = 1 << 14, im = 1 << 14;
      for (uint32_t j = 0; j < size.nTaps; ++j) {
        re += int64_t(x[2 * k + j].x) * c[j].x - int64_t(x[2 * k + j].y) * c[j].y;
        im += int64_t(x[2 * k + j].x) * c[j].y + int64_t(x[2 * k + j].y) * c[j].x;
      }
      EXPECT_EQ(y[k].x, Wrapped(re, 15)) << size.n << "/" << size.nTaps << " at " << k;
      EXPECT_EQ(y[k].y, Wrapped(im, 15)) << size.n << "/" << size.nTaps << " at " << k;
    }
  }
}

TEST(BasebandEqualizerTest, AnIdentityTapPassesEveryOtherSample) {
  std::mt19937 random(7);
  const std::vector<ComplexShort> x = Complexes(random, 32);
  std::vector<ComplexShort> c(4, ComplexShort{0, 0}), y(14);
  // With a shift of 14, a tap of 16384 is exactly 1. Being at index 1, it makes output k equal to
  // input 2k + 1, so the last output, 13, is input 27. The rounding term is too small to change
  // any sample.
  c[1] = {16384, 0};
  BasebandEqualizer(28, 4, 14, x.data(), c.data(), y.data());
  for (uint32_t k = 0; k < 14; ++k) {
    EXPECT_EQ(y[k].x, x[2 * k + 1].x) << k;
    EXPECT_EQ(y[k].y, x[2 * k + 1].y) << k;
  }
}

TEST(BasebandEqualizerTest, TheUpdateAddsTheConjugateCorrelation) {
  std::mt19937 random(8);
  const uint32_t nErr = 4, nTaps = 8;
  const std::vector<ComplexShort> x = Complexes(random, 2 * nErr + nTaps), c = Complexes(random, nTaps),
                                  e = Complexes(random, nErr);
  // The update works in place, so the original taps stay in c for the expected values.
  std::vector<ComplexShort> updated = c;
  BasebandEqualizerUpdate(nErr, nTaps, 17, x.data(), updated.data(), e.data());
  for (uint32_t i = 0; i < nTaps; ++i) {
    int64_t re = 1 << 16, im = 1 << 16;
    for (uint32_t j = 0; j < nErr; ++j) {
      // This is the conjugate of the sample times the error. Error j meets the window starting at
      // 2j, the same one that produces output j in the filter.
      re += int64_t(x[2 * j + i].x) * e[j].x + int64_t(x[2 * j + i].y) * e[j].y;
      im += int64_t(x[2 * j + i].x) * e[j].y - int64_t(x[2 * j + i].y) * e[j].x;
    }
    // The correction is cut to 16 bits first and then added to the old tap, where the sum wraps
    // again instead of saturating.
    EXPECT_EQ(updated[i].x, int16_t(uint16_t(c[i].x + Wrapped(re, 17)))) << i;
    EXPECT_EQ(updated[i].y, int16_t(uint16_t(c[i].y + Wrapped(im, 17)))) << i;
  }
}

}  // namespace
