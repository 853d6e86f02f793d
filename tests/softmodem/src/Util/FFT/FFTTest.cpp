// The fixed-point FFT against a double-precision DFT with the transform's
// own scaling, at every size, and its tables against their definitions.
#include "softmodem/src/Util/FFT/FFT.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

namespace {

using Complex = std::complex<double>;

// Direct evaluation of the forward transform, with a negative exponent and no scaling; each test
// applies the scale of the transform it checks. The cost grows with the square of the size, which
// is fine for the 256 points at most used here.
std::vector<Complex> Dft(const std::vector<Complex>& x) {
  const size_t n = x.size();
  std::vector<Complex> out(n);
  for (size_t k = 0; k < n; ++k)
    for (size_t t = 0; t < n; ++t) out[k] += x[t] * std::polar(1.0, -2 * std::numbers::pi * double(k * t) / double(n));
  return out;
}

// The transforms call their stages through the current block's slots.
class FFTTest : public ::testing::Test {
  // Held as a member so that a current block exists for the whole test body. googletest builds a
  // new fixture for each test, so each one sets up its own scope.
  CurrentBlockScope block_;
};

TEST(FFTTableTest, TheTablesHoldTheTwiddlesAndTheBitReversals) {
  for (int k = 0; k < 128; ++k) {
    const double angle = 2 * std::numbers::pi * k / 256;
    // Entry k is the unit phasor at minus k/256 of a turn, in units of 1/32768. The reference is
    // clamped because 1.0 would be 32768, which does not fit in 16 bits.
    EXPECT_NEAR(gTwiddleFactorTable[k].x, std::clamp(32768 * std::cos(angle), -32767.0, 32767.0), 1) << k;
    EXPECT_NEAR(gTwiddleFactorTable[k].y, std::clamp(-32768 * std::sin(angle), -32767.0, 32767.0), 1) << k;
    int reversed = 0;
    // Reverses seven bits, the index width of 128 entries: 1 becomes 64, and 6 becomes 48.
    for (int bit = 0; bit < 7; ++bit) reversed |= ((k >> bit) & 1) << (6 - bit);
    EXPECT_EQ(gIndexBitReversalTable[k], reversed) << k;
  }
  // The tolerance of 1 above would also accept 32766 here and -32768 below, so the two clamped
  // ends are pinned exactly.
  EXPECT_EQ(gTwiddleFactorTable[0].x, 32767);
  EXPECT_EQ(gTwiddleFactorTable[64].y, -32767);
}

TEST_F(FFTTest, AConstantGoesWhollyIntoBinZero) {
  std::vector<ComplexShort> in(16, ComplexShort{1000, 0}), out(16);
  ComplexFFT(16, in.data(), out.data());
  // Sixteen samples of 1000 sum to 16000, and the 16-point transform divides by 16 / 8 = 2.
  EXPECT_EQ(out[0].x, 8000);
  EXPECT_EQ(out[0].y, 0);
  for (int k = 1; k < 16; ++k) {
    EXPECT_EQ(out[k].x, 0) << k;
    EXPECT_EQ(out[k].y, 0) << k;
  }
}

// Each stage is called through its slot: with Idle in the reordering's slot
// the bins stay in the butterflies' order.
TEST_F(FFTTest, TheStagesAreCalledThroughTheSlots) {
  std::vector<ComplexShort> in(16), ordered(16), unordered(16);
  for (int t = 0; t < 16; ++t) in[t] = {int16_t(t * 100), int16_t(-t * 50)};
  ComplexFFT(16, in.data(), ordered.data());
  // The slot is replaced after the ordered run, so the two outputs differ by the reordering stage
  // alone.
  SetSlotWord(Slot::IndexBitReversal, InitialRoutineWord(Slot::Idle));
  ComplexFFT(16, in.data(), unordered.data());
  for (int k = 0; k < 16; ++k) {
    // Four-bit reversal: bin 1 is found at position 8 and bin 3 at position 12 when the reordering
    // is left out.
    int reversed = ((k & 1) << 3) | ((k & 2) << 1) | ((k & 4) >> 1) | ((k & 8) >> 3);
    EXPECT_EQ(unordered[reversed].x, ordered[k].x) << k;
    EXPECT_EQ(unordered[reversed].y, ordered[k].y) << k;
  }
}

TEST_F(FFTTest, ComplexTransformsAreTheDftDividedByAnEighthOfTheirSize) {
  std::mt19937 random(21);
  for (uint32_t n : {16u, 32u, 64u, 128u}) {
    std::vector<ComplexShort> in(n), out(n);
    std::vector<Complex> reference(n);
    for (uint32_t t = 0; t < n; ++t) {
      // The remainder is made signed before 4000 is taken off, since an unsigned subtraction would
      // wrap. Samples lie from -4000 to 4000.
      in[t] = {int16_t(int32_t(random() % 8001) - 4000), int16_t(int32_t(random() % 8001) - 4000)};
      reference[t] = Complex(in[t].x, in[t].y);
    }
    ComplexFFT(n, in.data(), out.data());
    const std::vector<Complex> dft = Dft(reference);
    for (uint32_t k = 0; k < n; ++k) {
      // The divisor grows with the size, from 2 at 16 points to 16 at 128. The tolerance of 12
      // leaves room for the rounding of the fixed-point stages.
      const Complex expected = dft[k] / (n / 8.0);
      EXPECT_NEAR(out[k].x, expected.real(), 12) << n << " bin " << k;
      EXPECT_NEAR(out[k].y, expected.imag(), 12) << n << " bin " << k;
    }
  }
}

TEST_F(FFTTest, RealTransformsGiveTheLowerBinsScaledBySixteenOverTheirSize) {
  std::mt19937 random(22);
  for (uint32_t n : {32u, 64u, 128u, 256u}) {
    std::vector<int16_t> in(n);
    std::vector<Complex> reference(n);
    for (uint32_t t = 0; t < n; ++t) {
      in[t] = int16_t(int32_t(random() % 8001) - 4000);
      reference[t] = in[t];
    }
    // A real input's upper bins mirror the lower ones as conjugates, so n / 2 outputs are enough
    // for n samples.
    std::vector<ComplexShort> out(n / 2);
    RealFFT(n, in.data(), out.data());
    const std::vector<Complex> dft = Dft(reference);
    // The factor is 0.5 at 32 points and 1/16 at 256, twice that of a complex transform of the
    // same size.
    const double scale = 16.0 / n;
    // Bin 0 is the real sum; the Nyquist term is dropped.
    EXPECT_NEAR(out[0].x, dft[0].real() * scale, 16) << n;
    EXPECT_EQ(out[0].y, 0) << n;
    for (uint32_t k = 1; k < n / 2; ++k) {
      EXPECT_NEAR(out[k].x, dft[k].real() * scale, 16) << n << " bin " << k;
      EXPECT_NEAR(out[k].y, dft[k].imag() * scale, 16) << n << " bin " << k;
    }
  }
}

}  // namespace
