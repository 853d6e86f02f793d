// The V.22/V.22bis demodulator: the unit equalizer after initialisation,
// the rates' noise thresholds, the noise calibration, the nominal taps
// (silence included), the initial frequency estimate and the carrier loop
// taking a phase ramp off, and the training-pattern detector.
#include "softmodem/src/DataModem/V22/V22Demodulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/Main/Context/SoftModemContext.h"

namespace {
using namespace softmodem_block;

ComplexShort Point(uint32_t offset) { return {int16_t(Half(offset)), int16_t(Half(offset + 2))}; }
void SetPoint(uint32_t offset, ComplexShort p) {
  SetHalf(offset, uint16_t(p.x));
  SetHalf(offset + 2, uint16_t(p.y));
}
ComplexShort Of(std::complex<double> z) { return {int16_t(std::lround(z.real())), int16_t(std::lround(z.imag()))}; }
std::complex<double> Of(ComplexShort p) { return {double(p.x), double(p.y)}; }

class V22DemodulatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    V22DemodulatorInit();
    SetByte(kV22Noisy, 0);
    SetByte(kV22S1Seen, 0);
    SetByte(kV22Usb1Seen, 0);
  }
  CurrentBlockScope scope_;
};

TEST_F(V22DemodulatorTest, AfterInitialisationTheEqualizerPassesItsCentreSampleAndNoiseCannotRise) {
  for (uint32_t t = 0; t < 16; ++t) {
    ComplexShort c = Point(kV22EqCoefficients + 4 * t);
    EXPECT_EQ(c.x, t == 8 ? 4096 : 0) << t;
    EXPECT_EQ(c.y, 0) << t;
  }
  // A whole delay line of distinct samples: symbol i is sample 2i + 8.
  for (uint32_t i = 0; i < 24; ++i) SetPoint(kV22EqDelayLine + 4 * i, {int16_t(100 * i + 7), int16_t(-50 * int(i))});
  EXPECT_EQ(V22Demodulator(8), 4u);
  for (uint32_t i = 0; i < 4; ++i) {
    ComplexShort r = Point(V22DemodulatorRcvSymbolPtr() + 4 * i);
    EXPECT_EQ(r.x, int16_t(100 * (2 * i + 8) + 7)) << i;
    EXPECT_EQ(r.y, int16_t(-50 * int(2 * i + 8))) << i;
  }
  for (int pass = 0; pass < 100; ++pass) UpdateNoisePower(0x7FFFFFFF);
  EXPECT_EQ(Byte(kV22Noisy), 0);
}

TEST_F(V22DemodulatorTest, EachRateSetsItsNoiseThresholdAndStartingPower) {
  struct Case {
    uint32_t code, power, threshold, shift;
  };
  SetWord(kV22NoisePower, 1234);
  const Case cases[] = {{3, 500000, 500000, 22}, {7, 500000, 750000, 22}, {4, 125000, 125000, 22},
                        {6, 125000, 187500, 23}, {5, 125000, 750000, 23}, {0, 125000, 750000, 22}};
  for (const Case& c : cases) {
    V22DemodulatorSetRate(c.code);
    EXPECT_EQ(Word(kV22NoisePower), c.power) << c.code;
    EXPECT_EQ(Word(kV22NoiseThreshold), c.threshold) << c.code;
    EXPECT_EQ(Word(kV22EqUpdateShift), c.shift) << c.code;
  }
}

TEST_F(V22DemodulatorTest, TheNoiseCalibrationAveragesAndAnEmptyOneLeavesZero) {
  V22DemodulatorSetRate(6);
  V22DemodulatorNoisePowerCalibrationEnable(1);
  V22DemodulatorNoisePowerCalibrationEnable(0);
  EXPECT_EQ(Word(kV22NoisePower), 0u);
  EXPECT_EQ(Byte(kV22Noisy), 0);
  V22DemodulatorNoisePowerCalibrationEnable(1);
  for (int32_t p : {100000, 200000, 300000, 400000}) AddNoisePower(p);
  V22DemodulatorNoisePowerCalibrationEnable(0);
  EXPECT_EQ(Word(kV22NoisePower), 250000u);
  EXPECT_EQ(Byte(kV22Noisy), 1) << "above the 2400 bit/s data threshold";
}

TEST_F(V22DemodulatorTest, TheNominalCentreTapIsTheReferencePowerOverTheReceivedPowerAndSilenceKeepsUnity) {
  for (uint32_t i = 0; i < 24; ++i) SetPoint(kV22EqDelayLine + 4 * i, {0, 0});
  SetPoint(kV22EqCoefficients, {55, 66});
  V22DemodulatorSetNominalEqCoef();
  EXPECT_EQ(Point(kV22EqCoefficients + 32).x, 4096);
  EXPECT_EQ(Point(kV22EqCoefficients).x, 0);
  // Eight even samples of power 2 x 8192^2: P = 8 x 32768.
  for (uint32_t i = 0; i < 24; ++i) SetPoint(kV22EqDelayLine + 4 * i, {8192, int16_t(i % 2 == 0 ? 8192 : 0)});
  V22DemodulatorSetNominalEqCoef();
  EXPECT_EQ(Point(kV22EqCoefficients + 32).x, (167772160 / (8 * 32768)) << 3);
  EXPECT_EQ(Point(kV22EqCoefficients + 32).y, 0);
}

TEST_F(V22DemodulatorTest, TheFrequencyEstimateFindsThePhaseRampAndTheLoopTakesItOff) {
  const std::complex<double> refs[4] = {{12288, 4096}, {-4096, 12288}, {-12288, -4096}, {4096, -12288}};
  const double slope = 2 * std::numbers::pi * 7.0 / 600.0;  // 7 Hz at 600 symbols a second
  auto pair = [&](int i, std::vector<ComplexShort>& ideal, std::vector<ComplexShort>& received) {
    std::complex<double> z = refs[(i * 7) % 4];
    ideal.push_back(Of(z));
    received.push_back(Of(z * std::polar(0.9, -(0.3 + slope * i))));
  };
  // Too few symbols for a slope: no offset, and no division by zero.
  V22PllStartInitFreqOffsetCalculation();
  std::vector<ComplexShort> ideal, received;
  pair(0, ideal, received);
  UpdateFreqOffsetCalculationVars(1, ideal.data(), received.data());
  V22PllStopInitFreqOffsetCalculation();
  EXPECT_EQ(SignedWord(kV22LoopFrequency), 0);

  V22PllStartInitFreqOffsetCalculation();
  ideal.clear();
  received.clear();
  for (int i = 0; i < 60; ++i) pair(i, ideal, received);
  for (int i = 0; i < 60; i += 4) UpdateFreqOffsetCalculationVars(4, &ideal[size_t(i)], &received[size_t(i)]);
  V22PllStopInitFreqOffsetCalculation();
  EXPECT_EQ(Byte(kV22Estimating), 0);
  // The fit's integer divisions (the mean index rounded down) leave it a
  // few per cent low.
  double expected = 6588416.0 * slope * 4096 / (2 * std::numbers::pi);
  EXPECT_NEAR(SignedWord(kV22LoopFrequency), 0.96 * expected, 0.02 * expected);
  // The loop turns the next symbols on with the ramp: what is left of the
  // ramp is a small part of it (the phase starts one symbol behind, at the
  // last measured offset).
  std::vector<double> errors;
  for (int pass = 0; pass < 5; ++pass) {
    std::vector<ComplexShort> id, rx;
    for (int i = 0; i < 4; ++i) pair(60 + 4 * pass + i, id, rx);
    V22PllDemodulate(4, rx.data());
    for (int i = 0; i < 4; ++i) errors.push_back(std::arg(Of(rx[size_t(i)]) / Of(id[size_t(i)])));
  }
  EXPECT_NEAR(errors[0], -slope, 0.01);
  for (size_t i = 1; i < errors.size(); ++i) EXPECT_LT(std::abs(errors[i] - errors[i - 1]), 0.06 * slope) << i;
}

TEST_F(V22DemodulatorTest, TheDetectorTellsS1FromUnscrambledOnes) {
  struct Case {
    std::vector<int> steps;  // quarter turns symbol to symbol
    int s1, usb1;
  };
  const Case cases[] = {{{3, 1}, 1, 0}, {{3}, 0, 1}, {{1, 2, 0, 3, 3, 0, 1, 1, 2}, 0, 0}};
  for (const Case& c : cases) {
    SetUp();
    V22CorrelatorInstallUsb1AndS1Detector();
    // T/2 samples: the symbol, then halfway to the next one.
    std::vector<ComplexShort> x;
    std::complex<double> p(6000, 2000);
    for (int i = 0; i < 12; ++i) {
      std::complex<double> next = p * std::pow(std::complex<double>(0, 1), c.steps[size_t(i) % c.steps.size()]);
      x.push_back(Of(p));
      x.push_back(Of((p + next) / 2.0));
      p = next;
    }
    V22Correlator(8, x.data());
    EXPECT_EQ(Byte(kV22S1Seen), c.s1) << c.steps.size();
    EXPECT_EQ(Byte(kV22Usb1Seen), c.usb1) << c.steps.size();
  }
  SetUp();
  std::vector<ComplexShort> x(24, ComplexShort{5000, 0});
  V22Correlator(8, x.data());
  EXPECT_EQ(Byte(kV22S1Seen), 0) << "no detector is installed after initialisation";
}

}  // namespace
