// The V.22/V.22bis receiver's front end: the mixers, the designed
// interpolator's branches and response, the read position's passes, the
// carrier detector's hysteresis, the one-shot gain, the gain tracking's
// floor, the timing phase's wraps and coarse alignment, and timing
// tracking on the transmitter's own signal.
#include "softmodem/src/DataModem/V22/V22FrontEnd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/DataModem/V22/V22Tables.h"
#include "softmodem/src/DataModem/V22/V22Transmitter.h"
#include "softmodem/src/Main/Context/SoftModemContext.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

namespace {
using namespace softmodem_block;

constexpr uint32_t kOut = kDataModem - 64;  // scratch in a free part of the block

int32_t Give(int32_t count, uint8_t* bytes) {
  static uint32_t lfsr = 1;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t b = 0;
    for (int bit = 0; bit < 8; ++bit) {
      b = uint8_t(b | ((lfsr & 1) << bit));
      lfsr = (lfsr >> 1) | ((((lfsr >> 0) ^ (lfsr >> 4)) & 1) << 8);
    }
    bytes[i] = b;
  }
  return count;
}

class V22FrontEndTest : public ::testing::Test {
 protected:
  // One block of zeros through a pass with the signal power preset.
  void SilentPass(int32_t presetPower) {
    SetWord(kV22SignalPower, uint32_t(presetPower));
    std::vector<int16_t> zeros(48, 0);
    V22FrontEndRcv(48, zeros.data());
    ASSERT_EQ(V22FrontEndInterpolator(48, kOut), 8u);
  }
  CurrentBlockScope scope_;
};

TEST_F(V22FrontEndTest, TheMixersTurnTheirChannelDownToZero) {
  // 2400 Hz: a cosine of amplitude A gives (A, 0), (A/4, 0.433 A),
  // (A/4, -0.433 A) over and over.
  const int16_t a = 16384;
  std::vector<int16_t> x(48);
  for (int k = 0; k < 48; ++k) x[size_t(k)] = int16_t(std::lround(a * std::cos(2 * std::numbers::pi * k / 3)));
  std::vector<ComplexShort> y(48);
  V22PassbandToBaseband(48, 1, x.data(), y.data());
  const double expected[3][2] = {{1.0, 0}, {0.25, 0.433}, {0.25, -0.433}};
  for (int k = 0; k < 48; ++k) {
    EXPECT_NEAR(y[size_t(k)].x, a * expected[k % 3][0], 1.5) << k;
    EXPECT_NEAR(y[size_t(k)].y, a * expected[k % 3][1], 8) << k;
  }
  // 1200 Hz: x e^(-j w k) for a tone at any phase has the mean (A/2) e^(j phi).
  for (double phi : {0.0, 1.0, -2.5}) {
    for (int k = 0; k < 48; ++k) {
      x[size_t(k)] = int16_t(std::lround(a * std::cos(2 * std::numbers::pi * k / 6 + phi)));
    }
    V22PassbandToBaseband(48, 0, x.data(), y.data());
    double re = 0, im = 0;
    for (ComplexShort v : y) {
      re += v.x;
      im += v.y;
    }
    EXPECT_NEAR(re / 48, a / 2 * std::cos(phi), 20) << phi;
    EXPECT_NEAR(im / 48, a / 2 * std::sin(phi), 20) << phi;
  }
}

double ResponseDb(const int16_t* taps, double hz) {
  std::complex<double> h = 0, dc = 0;
  for (uint32_t t = 0; t < v22_tables::kInterpolatorTaps; ++t) {
    h += double(taps[t]) * std::exp(std::complex<double>(0, -2 * std::numbers::pi * hz * t / 7200.0));
    dc += taps[t];
  }
  return 20 * std::log10(std::abs(h) / std::abs(dc));
}

TEST_F(V22FrontEndTest, TheInterpolatorsBranchesAreOneLowPassAtEighthsOfASample) {
  const int16_t* c = v22_tables::gV22InterpolatorCoeff;
  const uint32_t n = v22_tables::kInterpolatorTaps;
  for (uint32_t b = 0; b < v22_tables::kInterpolatorBranches; ++b) {
    const int16_t* branch = c + b * n;
    int32_t sum = 0;
    for (uint32_t t = 0; t < n; ++t) sum += branch[t];
    EXPECT_GE(sum, 130600) << b;  // 2.0 in Q16, near enough
    EXPECT_LE(sum, 130800) << b;
    EXPECT_NEAR(ResponseDb(branch, 0), 0, 0.01);
    EXPECT_NEAR(ResponseDb(branch, 150), 3.4, 0.3) << b;
    EXPECT_NEAR(ResponseDb(branch, 300), 0, 0.5) << b;
    EXPECT_LT(ResponseDb(branch, 450), -15) << b;
    for (double hz = 600; hz <= 3600; hz += 5) ASSERT_LT(ResponseDb(branch, hz), -60) << b << " at " << hz;
  }
  // Branch 0 peaks in its middle and leaves room at its end; branch 8 is
  // branch 0 one sample later.
  int peak = 0;
  for (uint32_t t = 0; t < n; ++t) peak = c[t] > c[peak] ? int(t) : peak;
  EXPECT_GE(peak, 29);
  EXPECT_LE(peak, 32);
  for (uint32_t t = 63; t < n; ++t) EXPECT_EQ(c[t], 0) << t;
  EXPECT_EQ(c[8 * n], 0);
  for (uint32_t t = 1; t < n; ++t) EXPECT_EQ(c[8 * n + t], c[t - 1]) << t;
}

TEST_F(V22FrontEndTest, TheFirstBlockIsProcessedAndThenOnePassRunsABlock) {
  V22FrontEndInit(0);
  EXPECT_EQ(SignedWord(kV22ReadPosition), 76);
  std::vector<int16_t> zeros(48, 0);
  V22FrontEndRcv(48, zeros.data());
  EXPECT_EQ(SignedWord(kV22ReadPosition), 28);
  EXPECT_EQ(V22FrontEndInterpolator(48, kOut), 8u);
  EXPECT_EQ(V22FrontEndInterpolator(48, kOut), 0u) << "a second pass would run past the newest sample";
  EXPECT_EQ(SignedWord(kV22ReadPosition), 76);
}

TEST_F(V22FrontEndTest, TheCarrierDetectorHasItsHysteresis) {
  V22FrontEndInit(0);
  SetByte(kV22CarrierOn, 0);  // the control's initialisation clears it
  struct Step {
    int32_t preset;  // a silent pass takes the power to preset - preset/4
    int32_t power;
    int carrier;
  };
  const Step steps[] = {{134, 100, 0}, {135, 101, 1}, {67, 50, 1}, {66, 49, 0}, {134, 100, 0}};
  for (const Step& s : steps) {
    SilentPass(s.preset);
    EXPECT_EQ(V22FrontEndQuerySignalPower(), s.power);
    EXPECT_EQ(Byte(kV22CarrierDetected), s.carrier) << s.power;
    EXPECT_EQ(Byte(kV22CarrierOn), s.carrier) << "the control's flag follows";
  }
}

TEST_F(V22FrontEndTest, TheOneShotGainBringsAnyLevelToTheSameOutput) {
  struct Case {
    int32_t power;
    int gain, shift;
  };
  const Case cases[] = {{0, 32767, 6}, {224, 32767, 6}, {225, 30000, 6}, {10000, 4500, 4}, {1000000, 450, 0},
                        {100000000, 45, -3}};
  for (const Case& c : cases) {
    V22FrontEndInit(1);
    SetWord(kV22SignalPower, uint32_t(c.power));
    V22FrontEndSetAgc();
    EXPECT_EQ(Half(kV22AgcGain), c.gain) << c.power;
    EXPECT_EQ(int16_t(Half(kV22AgcShift)), c.shift) << c.power;
    EXPECT_EQ(SignedWord(kV22AgcReference), c.power);
  }
}

TEST_F(V22FrontEndTest, GainTrackingIsFrozenBelowItsFloor) {
  V22FrontEndInit(0);
  V22FrontEndAgcEnabled(1);
  SilentPass(200);  // carrier on
  SetByte(kV22CarrierDetected, 1);
  SetHalf(kV22AgcGain, 256);
  SilentPass(262);  // 196
  EXPECT_EQ(Half(kV22AgcGain), 256);
  SilentPass(263);  // 197
  EXPECT_EQ(Half(kV22AgcGain), 32767) << "a reference still below the floor gives the largest gain";
  EXPECT_EQ(int16_t(Half(kV22AgcShift)), 1) << "the shift moves one step a pass";
}

TEST_F(V22FrontEndTest, TheTimingPhaseWrapsMoveTheNextWindowBySample) {
  std::vector<ComplexShort> zeros(8, ComplexShort{0, 0});
  struct Case {
    int32_t phase, offset, after, move;
  };
  const Case cases[] = {{(1 << 24) - 1, 10240, 9, 1}, {0, -10240, (1 << 24) - 10, -1}, {5000, 0, 5000, 0}};
  for (const Case& c : cases) {
    V22InterpolatorInit();
    SetWord(kV22TimingPhase, uint32_t(c.phase));
    SetWord(kV22TimingOffset, uint32_t(c.offset));
    EXPECT_EQ(V22InterpolatorTrackTiming(8, zeros.data()), c.move);
    EXPECT_EQ(SignedWord(kV22TimingPhase), c.after);
  }
  // The coarse alignment reads the angle unsigned: a quarter turn is 9
  // samples back.
  V22InterpolatorInit();
  SetWord(kV22TimingVector, uint32_t(0));
  SetWord(kV22TimingVector + 4, uint32_t(-1000));
  EXPECT_EQ(V22InterpolatorBigTweak(), -3);
  EXPECT_EQ(SignedWord(kV22TimingPhase), 0);
  EXPECT_EQ(SignedWord(kV22TimingVector), 1000);
  EXPECT_EQ(SignedWord(kV22TimingVector + 4), 0);
}

// The samples of the T/2 pairs: the symbol-centred ones (the equalizer's
// centre tap takes the even ones) gather on the points, the others lie
// between.
struct Spread {
  double even, odd;
};
Spread TrackOwnSignal(uint32_t delay) {
  V22TxDataInit();
  V22TxDataSetExternalHandler(ClientRoutineWord(&Give));
  V22EncoderInit();
  V22ModulatorInit(1);
  for (uint32_t code : {3u, 5u}) {
    V22TxDataSetRate(code);
    V22EncoderSetRate(code);
    V22ModulatorSetRate(code);
  }
  V22FrontEndInit(0);
  std::vector<int16_t> line(delay, 0);
  double sums[2][2] = {};
  int counts[2] = {};
  for (int block = 0; block < 600; ++block) {
    std::vector<int16_t> out(48);
    uint32_t n = V22Encoder(1, V22TxData(1), V22ModulatorInputPtr());
    V22Modulator(n, out.data());
    line.insert(line.end(), out.begin(), out.end());
    std::vector<int16_t> rcv(line.begin(), line.begin() + 48);
    line.erase(line.begin(), line.begin() + 48);
    V22FrontEndRcv(48, rcv.data());
    if (block == 20) {
      V22FrontEndSetAgc();
      V22FrontEndBaudTimingAlignment();
      V22InterpolatorTimingPhaseTrackingEnable(1);
      V22InterpolatorSetFastTracking();
    }
    if (block == 200) V22InterpolatorSetSlowTracking();
    uint32_t k;
    while ((k = V22FrontEndInterpolator(48, kOut)) != 0) {
      if (block < 400) continue;
      for (uint32_t i = 0; i < k; ++i) {
        double m = std::hypot(int16_t(Half(kOut + 4 * i)), int16_t(Half(kOut + 4 * i + 2)));
        sums[i % 2][0] += m;
        sums[i % 2][1] += m * m;
        ++counts[i % 2];
      }
    }
  }
  auto relative = [&](int p) {
    double mean = sums[p][0] / counts[p];
    return std::sqrt(sums[p][1] / counts[p] - mean * mean) / mean;
  };
  return {relative(0), relative(1)};
}

TEST_F(V22FrontEndTest, TimingTrackingCentresTheEvenSamplesOnTheSymbolsWhateverTheDelay) {
  for (uint32_t delay : {0u, 3u, 7u, 11u}) {
    Spread s = TrackOwnSignal(delay);
    EXPECT_LT(s.even, 0.25) << "delay " << delay;
    EXPECT_GT(s.odd, s.even * 1.5) << "delay " << delay;
  }
}

}  // namespace
