// The FIR kernels against a direct evaluation of their correlation sums with
// 32-bit wrapping, and the cases their callers rely on: an impulse passes
// the input, the rounding term is shifted away, decimation takes every D-th
// window, and the convolution is the linear one.
#include "softmodem/src/Util/FIR/FIR.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "softmodem/Support/RecordingClient.h"

namespace {

// Rebuilds each FIR kernel's sum in 64 bits and demands exact equality with the kernel's output.
// Shorts and Complexes draw inputs from a seeded generator, the kernel runs, and the expected sum
// starts from that kernel's own rounding term before Wrapped cuts it to 32 bits, shifts it and
// cuts it to 16. The rounding term differs between kernels, so it cannot be shared among the
// references. Update kernels change their taps in place and are therefore run on a copy. The
// convolution needs a current block, because it reaches the complex filter through a slot.
int16_t Wrapped(int64_t sum, uint32_t s) { return int16_t(uint16_t(uint32_t(int32_t(uint32_t(uint64_t(sum))) >> s))); }

// Values run from -range to range - 1, so the default covers all of 16 bits and 2000 gives -2000
// to 1999. The generator is passed by reference, so successive calls continue one sequence and
// yield different data.
std::vector<int16_t> Shorts(std::mt19937& random, size_t n, int range = 32768) {
  std::vector<int16_t> v(n);
  for (int16_t& x : v) x = int16_t(int32_t(random() % (2 * range)) - range);
  return v;
}
// The braces fix the order of the two draws, real part first, so a seed gives the same data with
// every compiler.
std::vector<ComplexShort> Complexes(std::mt19937& random, size_t n, int range = 32768) {
  std::vector<ComplexShort> v(n);
  for (ComplexShort& x : v) x = {int16_t(int32_t(random() % (2 * range)) - range), int16_t(int32_t(random() % (2 * range)) - range)};
  return v;
}

TEST(FIRTest, AnImpulseInQ14PassesTheInputAndRoundingOfZeroIsZero) {
  std::mt19937 random(1);
  // Sixteen outputs over eight taps need at least 23 samples; the buffer has 24.
  const std::vector<int16_t> x = Shorts(random, 24);
  std::vector<int16_t> c(8, 0), y(16);
  c[0] = 16384;
  BlockFIR(16, 8, 14, x.data(), c.data(), y.data());
  EXPECT_EQ(y, std::vector<int16_t>(x.begin(), x.begin() + 16));
  const std::vector<int16_t> zeros(24, 0);
  // With a shift of 1 the rounding term is 1, and 1 >> 1 is 0, so silence stays silent even at
  // this small shift.
  BlockFIR(16, 8, 1, zeros.data(), c.data(), y.data());
  EXPECT_EQ(y, std::vector<int16_t>(16, 0));
}

TEST(FIRTest, RealKernelsAreTheirCorrelationSums) {
  std::mt19937 random(2);
  const std::vector<int16_t> x = Shorts(random, 64), c = Shorts(random, 16), e = Shorts(random, 16);
  std::vector<int16_t> y(48);
  BlockFIR(48, 16, 13, x.data(), c.data(), y.data());
  for (uint32_t k = 0; k < 48; ++k) {
    // Half of 2^13, for rounding to nearest. Full-range data makes the sum exceed 32 bits at
    // times, which exercises the wrapping too.
    int64_t sum = 1 << 12;
    for (uint32_t j = 0; j < 16; ++j) sum += int64_t(x[k + j]) * c[j];
    EXPECT_EQ(y[k], Wrapped(sum, 13)) << k;
  }
  std::vector<int16_t> updated = c;
  BlockFIRUpdate(16, 16, 15, x.data(), updated.data(), e.data());
  for (uint32_t k = 0; k < 16; ++k) {
    int64_t sum = 1 << 14;
    // Tap k is corrected by each error times the sample that tap had multiplied for the same
    // output, x[k + j] for output j.
    for (uint32_t j = 0; j < 16; ++j) sum += int64_t(x[k + j]) * e[j];
    EXPECT_EQ(updated[k], int16_t(uint16_t(c[k] + Wrapped(sum, 15)))) << k;
  }
}

TEST(FIRTest, ComplexAndDecimatingKernelsAreTheirSums) {
  std::mt19937 random(3);
  const uint32_t D = 3, nTaps = 12, nIn = 24;
  const std::vector<ComplexShort> x = Complexes(random, nIn + nTaps), c = Complexes(random, nTaps);
  std::vector<ComplexShort> y(nIn / D);
  EXPECT_EQ(BlockCplxFIR(nIn, nTaps, D, 14, x.data(), c.data(), y.data()), nIn / D);
  for (uint32_t k = 0; k < nIn / D; ++k) {
    // One less than half, unlike the real filter: a sum of exactly 8192 gives 16383 >> 14 = 0,
    // where a full half would round it up to 1.
    int64_t re = (1 << 13) - 1, im = (1 << 13) - 1;
    for (uint32_t j = 0; j < nTaps; ++j) {
      const ComplexShort v = x[k * D + j], w = c[j];
      re += int64_t(v.x) * w.x - int64_t(v.y) * w.y;
      im += int64_t(v.x) * w.y + int64_t(v.y) * w.x;
    }
    EXPECT_EQ(y[k].x, Wrapped(re, 14)) << k;
    EXPECT_EQ(y[k].y, Wrapped(im, 14)) << k;
  }

  const std::vector<int16_t> real = Shorts(random, nTaps);
  // The outputs go to every second entry; the 77 in the entries between shows whether the kernel
  // writes there.
  std::vector<ComplexShort> strided(2 * nIn / D, ComplexShort{77, 77});
  EXPECT_EQ(BlockCplxInRealCoefFIR(nIn, nTaps, D, 2, 15, x.data(), real.data(), strided.data()), nIn / D);
  for (uint32_t k = 0; k < nIn / D; ++k) {
    // No rounding term in this kernel: the shift alone rounds toward minus infinity, so a sum of
    // -1 yields -1.
    int64_t re = 0, im = 0;
    for (uint32_t j = 0; j < nTaps; ++j) {
      re += int64_t(x[k * D + j].x) * real[j];
      im += int64_t(x[k * D + j].y) * real[j];
    }
    EXPECT_EQ(strided[2 * k].x, Wrapped(re, 15)) << k;
    EXPECT_EQ(strided[2 * k].y, Wrapped(im, 15)) << k;
    EXPECT_EQ(strided[2 * k + 1].x, 77) << "between the strided outputs";
  }

  // The decimation is 2 here, so twice nIn real samples give nIn complex outputs. The nTaps extra
  // samples cover the last window.
  const std::vector<int16_t> samples = Shorts(random, nIn * 2 + nTaps);
  std::vector<ComplexShort> fromReal(nIn);
  EXPECT_EQ(BlockRealInCplxCoefFIR(nIn * 2, nTaps, 2, 12, samples.data(), c.data(), fromReal.data()), nIn);
  for (uint32_t k = 0; k < nIn; ++k) {
    int64_t re = 1 << 11, im = 1 << 11;
    for (uint32_t j = 0; j < nTaps; ++j) {
      re += int64_t(samples[2 * k + j]) * c[j].x;
      im += int64_t(samples[2 * k + j]) * c[j].y;
    }
    EXPECT_EQ(fromReal[k].x, Wrapped(re, 12)) << k;
    EXPECT_EQ(fromReal[k].y, Wrapped(im, 12)) << k;
  }
}

TEST(FIRTest, ComplexUpdatesAddTheConjugateCorrelationOfTheErrors) {
  std::mt19937 random(4);
  const uint32_t D = 2, nTaps = 8, nErr = 8;
  const std::vector<ComplexShort> x = Complexes(random, nTaps + nErr * D), c = Complexes(random, nTaps),
                                  e = Complexes(random, nErr, 2000);
  std::vector<ComplexShort> updated = c;
  BlockCplxFIRUpdate(nErr, nTaps, D, 16, x.data(), updated.data(), e.data());
  for (uint32_t k = 0; k < nTaps; ++k) {
    int64_t re = 1 << 15, im = 1 << 15;
    for (uint32_t j = 0; j < nErr; ++j) {
      const ComplexShort v = x[k + j * D], w = e[j];
      // Conjugate of the sample times the error. The window moves D samples per error, matching
      // the decimation of the filter being adapted.
      re += int64_t(v.x) * w.x + int64_t(v.y) * w.y;
      im += int64_t(v.x) * w.y - int64_t(v.y) * w.x;
    }
    EXPECT_EQ(updated[k].x, int16_t(uint16_t(c[k].x + Wrapped(re, 16)))) << k;
    EXPECT_EQ(updated[k].y, int16_t(uint16_t(c[k].y + Wrapped(im, 16)))) << k;
  }

  const std::vector<int16_t> samples = Shorts(random, nTaps + nErr * 3);
  for (uint32_t spacing : {3u, 1u}) {
    std::vector<ComplexShort> realUpdated = c;
    // The argument and the spacing differ in the second round: passing 3 advances three samples
    // per error, while passing 2 advances one. The expected sums below use the spacing.
    BlockRealInCplxCoefFIRUpdate(nErr, nTaps, spacing == 3 ? 3 : 2, 14, samples.data(), realUpdated.data(), e.data());
    for (uint32_t k = 0; k < nTaps; ++k) {
      int64_t re = 1 << 13, im = 1 << 13;
      for (uint32_t j = 0; j < nErr; ++j) {
        re += int64_t(samples[j * spacing + k]) * e[j].x;
        im += int64_t(samples[j * spacing + k]) * e[j].y;
      }
      EXPECT_EQ(realUpdated[k].x, int16_t(uint16_t(c[k].x + Wrapped(re, 14)))) << spacing << " " << k;
      EXPECT_EQ(realUpdated[k].y, int16_t(uint16_t(c[k].y + Wrapped(im, 14)))) << spacing << " " << k;
    }
  }
}

TEST(FIRTest, ConvolutionIsTheLinearOneBehindItsLead) {
  CurrentBlockScope block;  // the convolution runs the complex filter through its slot
  std::mt19937 random(5);
  const uint32_t nX = 20, nH = 6, lead = 3, nOut = 24;
  const std::vector<ComplexShort> x = Complexes(random, nX, 4000), h = Complexes(random, nH, 4000);
  std::vector<ComplexShort> y(nOut);
  BlockCplxConvolve(nX, nH, nOut, lead, 12, x.data(), h.data(), y.data());
  // Output k of the filter over the shifted, zero-led input is the linear
  // convolution at k - (lead - 1) + (nH - 1).
  for (uint32_t k = 0; k < nOut; ++k) {
    // The same one-below-half rounding as the complex filter, which does the summing for the
    // convolution.
    int64_t re = (1 << 11) - 1, im = (1 << 11) - 1;
    for (uint32_t j = 0; j < nH; ++j) {
      const int64_t t = int64_t(k) + j - (lead - 1);
      // Positions before and after the input count as zero. With a lead of 3, output 0 starts at t
      // = -2, so its first two terms drop out.
      if (t < 0 || t >= int64_t(nX)) continue;
      // The filter correlates, so the response is read backwards to make it a convolution: output
      // 0 pairs x[0] with h[3] and x[3] with h[0].
      const ComplexShort v = x[size_t(t)], w = h[nH - 1 - j];
      re += int64_t(v.x) * w.x - int64_t(v.y) * w.y;
      im += int64_t(v.x) * w.y + int64_t(v.y) * w.x;
    }
    EXPECT_EQ(y[k].x, Wrapped(re, 12)) << k;
    EXPECT_EQ(y[k].y, Wrapped(im, 12)) << k;
  }
  // Asked for more than the work block holds, it writes no further.
  std::vector<ComplexShort> many(200, ComplexShort{5, 5});
  BlockCplxConvolve(nX, nH, 200, lead, 12, x.data(), h.data(), many.data());
  // A 6-tap window fits into 192 entries at 187 positions, so outputs 0 to 186 may be written and
  // entry 187 must keep its 5.
  EXPECT_EQ(many[192 + 1 - nH].x, 5);
  EXPECT_EQ(many[199].y, 5);
}

}  // namespace
