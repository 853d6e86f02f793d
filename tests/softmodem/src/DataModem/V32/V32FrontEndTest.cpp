// The V.32 receive front end: the hybrid delay's split, the pointers into
// the transmit history, the carrier's hysteresis, the gain for a power,
// the window comparison and the start-up detector on made-up tones, the
// notches, the time-domain canceller and its freeze, and the
// interpolator's consumption at the timing phase's wrap.
#include "softmodem/src/DataModem/V32/V32FrontEnd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

using namespace softmodem_block;

namespace {

// A tone of the given period in samples, amplitude a, from sample 0.
std::vector<int16_t> Tone(uint32_t n, double period, double a, double phase = 0) {
  std::vector<int16_t> out(n);
  for (uint32_t i = 0; i < n; ++i) out[i] = int16_t(std::lround(a * std::cos(2 * std::numbers::pi * i / period + phase)));
  return out;
}

// The answering modem's AC: 600 and 3000 Hz, period 12 samples.
std::vector<int16_t> Ac(uint32_t n) {
  std::vector<int16_t> a = Tone(n, 12, 3000), b = Tone(n, 12.0 / 5, 3000, 1.0);
  for (uint32_t i = 0; i < n; ++i) a[i] = int16_t(a[i] + b[i]);
  return a;
}

class V32FrontEndTest : public ::testing::Test {
 protected:
  void ClearFlags() {
    for (uint32_t f : {kV32ReversalFlag, kV32PowerRiseFlag, kV32PowerDropFlag, kV32PeriodicFlag}) SetByte(f, 0);
  }
  CurrentBlockScope scope_;
};

TEST_F(V32FrontEndTest, TheHybridDelaySplitsAtSixtySamples) {
  struct Case {
    uint32_t d, d1, d2;
  };
  const Case cases[] = {{0, 0, 0}, {100, 60, 40}, {60, 60, 0}, {30, 30, 0}, {61, 60, 1}};
  for (const Case& c : cases) {
    V32FrontEndInit(1, c.d);
    EXPECT_EQ(Word(kV32HybridD1), c.d1) << c.d;
    EXPECT_EQ(Word(kV32HybridD2), c.d2) << c.d;
    // The pointers trail the write pointer (0 after init) by their delays.
    EXPECT_EQ(Word(kV32HistoryRead), kV32HistorySamples - (140 - c.d1)) << c.d;
    EXPECT_EQ(Word(kV32NeecReference), kV32HistorySamples - (c.d2 + 200)) << c.d;
    EXPECT_EQ(Word(kV32NearStream), kV32HistorySamples - (c.d2 + 216)) << c.d;
    EXPECT_EQ(Word(kV32FarStream), kV32HistorySamples - (192 + 8)) << c.d;
    EXPECT_EQ(SignedWord(kV32RcvPosition), 20);
  }
}

TEST_F(V32FrontEndTest, TheReceiveDelayMovesThePositionAndBothStreams) {
  V32FrontEndInit(0, 100);
  V32FrontEndSetFeecDelay(300);
  V32FrontEndSetRcvDelay(9);
  EXPECT_EQ(SignedWord(kV32RcvPosition), 29);
  EXPECT_EQ(Word(kV32NearStream), kV32HistorySamples - (40 + 216 - 9));
  EXPECT_EQ(Word(kV32FarStream), kV32HistorySamples - (300 + 8 - 9));
  V32FrontEndAdjustRcvDelay(-3);
  EXPECT_EQ(SignedWord(kV32RcvPosition), 26);
  EXPECT_EQ(SignedWord(kV32RcvDelay), 6);
  EXPECT_EQ(Word(kV32NearStream), kV32HistorySamples - (40 + 216 - 6));
  EXPECT_EQ(Word(kV32FarStream), kV32HistorySamples - (300 + 8 - 6));
  // A far echo beyond what the history holds is limited to it.
  V32FrontEndSetFeecDelay(7392);
  EXPECT_LT(Word(kV32FeecDelay), kV32HistorySamples - 64);
}

TEST_F(V32FrontEndTest, TheCarrierSwitchesWithHysteresis) {
  struct Case {
    uint8_t before;
    uint32_t power;  // before a silent block, which takes a quarter off
    uint8_t after;
  };
  const Case cases[] = {{0, 200, 0}, {0, 201, 1}, {1, 100, 1}, {1, 98, 0}, {0, 100, 0}, {1, 1000, 1}};
  V32FrontEndInit(0, 0);
  const std::vector<int16_t> silence(48, 0);
  for (const Case& c : cases) {
    SetByte(kV32FeCarrier, c.before);
    SetWord(kV32RcvPower, c.power);
    V32FrontEndRcv(48, silence.data());
    EXPECT_EQ(Byte(kV32FeCarrier), c.after) << c.power;
    EXPECT_EQ(Byte(kV32CarrierFlag), c.after) << c.power;
  }
  // Silence alone never brings the carrier.
  V32FrontEndInit(0, 0);
  for (int i = 0; i < 20; ++i) V32FrontEndRcv(48, silence.data());
  EXPECT_EQ(Byte(kV32CarrierFlag), 0);
}

TEST_F(V32FrontEndTest, TheGainForAPower) {
  struct Case {
    uint32_t power, gain;
  };
  const Case cases[] = {{0, 0x7FFF}, {0x7F, 0x7FFF}, {0x4800 * 256 - 0x80, 0x100}, {0x4800 * 1024 - 0x80, 0x80}};
  for (const Case& c : cases) {
    SetWord(kV32RcvPower, c.power);
    EXPECT_EQ(V32FrontEndGetMagnitudeScaleFactor(), c.gain) << c.power;
  }
}

TEST_F(V32FrontEndTest, WindowsCompareByPowerAndSign) {
  std::vector<int16_t> x = Tone(100, 12, 4000);
  struct Case {
    const char* what;
    double gain;  // of the second window against the first
    uint32_t result;
  };
  const Case cases[] = {{"same", 1, 1}, {"negated", -1, 4}, {"rising", 3, 2}, {"falling", 0.3, 3}, {"quiet", 0.0, 3}};
  for (const Case& c : cases) {
    std::vector<int16_t> y = x;
    for (uint32_t i = 48; i < 100; ++i) y[i] = int16_t(std::lround(x[i] * c.gain));
    EXPECT_EQ(Correlate(48, y.data()), c.result) << c.what;
  }
  // Quiet on both sides, and a quarter period apart: nothing.
  std::vector<int16_t> quiet = Tone(100, 12, 20);
  EXPECT_EQ(Correlate(48, quiet.data()), 0u);
  std::vector<int16_t> shifted = x;
  for (uint32_t i = 48; i < 100; ++i) shifted[i] = x[i - 3];
  EXPECT_EQ(Correlate(48, shifted.data()), 0u);
  // Full-scale windows do not wrap the comparison.
  std::vector<int16_t> loud(100);
  for (uint32_t i = 0; i < 100; ++i) loud[i] = i % 2 == 0 ? 32767 : -32768;
  EXPECT_EQ(Correlate(48, loud.data()), 1u);
  for (uint32_t i = 48; i < 100; ++i) loud[i] = int16_t(i % 2 == 0 ? -32768 : 32767);
  EXPECT_EQ(Correlate(48, loud.data()), 4u);
}

// The start-up detector: a tone whose period divides 12 is periodic; the
// same tone turned over at sample rho is a phase reversal whose position
// moves with it; a step of power is a rise or a drop.
TEST_F(V32FrontEndTest, TheDetectorFindsPeriodsReversalsAndSteps) {
  std::vector<int16_t> ac = Ac(120);
  ClearFlags();
  V32Correlator(48, ac.data());
  EXPECT_EQ(Byte(kV32PeriodicFlag), 1);
  EXPECT_EQ(Byte(kV32ReversalFlag), 0);

  // The reversal is placed at the window start hi where the 18 samples
  // before lie on one side and those 48 and 54 later on the other: 48 to
  // 54 samples before it, moving with it.
  int32_t lastHi = 0;
  for (uint32_t rho = 64; rho < 97; ++rho) {
    std::vector<int16_t> reversed = ac;
    for (uint32_t i = rho; i < 120; ++i) reversed[i] = int16_t(-reversed[i]);
    ClearFlags();
    V32Correlator(48, reversed.data());
    ASSERT_EQ(Byte(kV32ReversalFlag), 1) << rho;
    // The position counts back from the end of the block (n = 48 after
    // the window starts).
    int32_t hi = 48 - int32_t(Word(kV32ReversalPosition));
    EXPECT_GE(int32_t(rho) - hi, 48) << rho;
    EXPECT_LE(int32_t(rho) - hi, 54) << rho;
    EXPECT_GE(hi, lastHi) << rho;
    lastHi = hi;
  }

  std::vector<int16_t> step(120, 0);
  for (uint32_t i = 0; i < 120; ++i) step[i] = int16_t(i < 70 ? ac[i] / 8 : ac[i]);
  ClearFlags();
  V32Correlator(48, step.data());
  EXPECT_EQ(Byte(kV32PowerRiseFlag), 1);
  for (uint32_t i = 0; i < 120; ++i) step[i] = int16_t(i < 70 ? ac[i] : ac[i] / 8);
  ClearFlags();
  V32Correlator(48, step.data());
  EXPECT_EQ(Byte(kV32PowerDropFlag), 1);
}

TEST_F(V32FrontEndTest, TheNotchesTakeOutTheOwnStartUpTones) {
  // The calling modem's AA at 1800 Hz, the answering modem's AC.
  std::vector<int16_t> aa = Tone(96, 4, 8000), ac = Ac(96);
  std::vector<int16_t> out(48);
  V32SupressorInit();
  V32SupressAA(48, aa.data(), out.data());
  V32SupressAA(48, aa.data() + 48, out.data());
  for (int16_t v : out) EXPECT_LE(std::abs(v), 1);
  V32SupressorInit();
  V32SupressAC(48, ac.data(), out.data());
  V32SupressAC(48, ac.data() + 48, out.data());
  for (int16_t v : out) EXPECT_LE(std::abs(v), 2);
  // A third of x[k] + x[k-4] - x[k-2], truncated toward zero.
  const int16_t in[8] = {0, 0, 0, 0, -5, 5, -7, 32767};
  V32SupressorInit();
  V32SupressAC(8, in, out.data());
  const int16_t want[8] = {0, 0, 0, 0, -1, 1, 0, 10920};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], want[i]) << i;
}

// An echo made from the canceller's own coefficients over the history is
// removed exactly, with all 48 taps and after the freeze to 24 of them.
TEST_F(V32FrontEndTest, TheCancellerRemovesItsEchoBeforeAndAfterTheFreeze) {
  V32FrontEndInit(1, 100);
  std::vector<int16_t> c(48, 0);
  c[30] = 12000;
  c[33] = -5000;
  c[44] = 100;
  StoreShorts(kV32NeecCoefficients, 48, c.data());
  V32FrontEndNeecActivate(1);
  SetByte(kV32NeecAdapting, 0);
  uint32_t seed = 1;
  auto noise = [&]() {
    seed = seed * 1103515245 + 12345;
    return int16_t(int32_t(seed >> 16) % 4000 - 2000);
  };
  for (int block = 0; block < 8; ++block) {
    if (block == 4) {
      V32FrontEndNeecFreeze();
      EXPECT_EQ(Byte(kV32NeecStart), 21);  // the first window holding all three
      EXPECT_EQ(Byte(kV32NeecTaps), 24);
    }
    // The modulator's block into the history.
    uint32_t at = V32FrontEndXmtBufferPtr();
    for (uint32_t i = 0; i < 48; ++i) SetHalf(at + 2 * i, uint16_t(noise()));
    int16_t line[48];
    V32FrontEndXmt(48, line);
    // The echo: the history at the reference, through the coefficients.
    uint32_t ref = Word(kV32NeecReference);
    std::vector<int16_t> echo(48);
    uint32_t start = Byte(kV32NeecStart), taps = Byte(kV32NeecTaps);
    for (uint32_t k = 0; k < 48; ++k) {
      int64_t sum = 1 << 14;
      for (uint32_t j = 0; j < taps; ++j) {
        sum += int64_t(int16_t(Half(kV32History + 2 * ((ref + k + j) % kV32HistorySamples)))) * c[start + j];
      }
      echo[k] = int16_t(sum >> 15);
    }
    SetWord(kV32RcvPower, 0);
    V32FrontEndRcv(48, echo.data());
    std::vector<int16_t> residual(48);
    LoadShorts(kV32RcvBuffer + 2 * 72, 48, residual.data());
    for (uint32_t k = 0; k < 48; ++k) ASSERT_EQ(residual[k], 0) << block << " " << k;
  }
}

TEST_F(V32FrontEndTest, TheCancellerLearnsAnEcho) {
  V32FrontEndInit(1, 0);
  V32FrontEndNeecActivate(1);
  uint32_t seed = 7;
  auto noise = [&]() {
    seed = seed * 1103515245 + 12345;
    return int16_t(int32_t(seed >> 16) % 6000 - 3000);
  };
  int64_t first = 0, last = 0;
  for (int block = 0; block < 300; ++block) {
    uint32_t at = V32FrontEndXmtBufferPtr();
    for (uint32_t i = 0; i < 48; ++i) SetHalf(at + 2 * i, uint16_t(noise()));
    int16_t line[48];
    V32FrontEndXmt(48, line);
    // The echo: the sample 210 behind the write pointer, halved.
    uint32_t ref = Word(kV32NeecReference);
    std::vector<int16_t> echo(48);
    for (uint32_t k = 0; k < 48; ++k) echo[k] = int16_t(int16_t(Half(kV32History + 2 * ((ref + k + 10) % kV32HistorySamples))) / 2);
    V32FrontEndRcv(48, echo.data());
    std::vector<int16_t> residual(48);
    LoadShorts(kV32RcvBuffer + 2 * 72, 48, residual.data());
    int64_t power = 0;
    for (int16_t v : residual) power += int64_t(v) * v;
    if (block == 6) first = power;  // the history holds the echo's source from block 5
    if (block == 299) last = power;
  }
  EXPECT_GT(first, 0);
  EXPECT_LT(last * 100, first);  // 20 dB down
  EXPECT_GT(SignedWord(kV32NearEchoPower), 0);
}

TEST_F(V32FrontEndTest, TheInterpolatorConsumesOneMoreOrLessAtThePhaseWrap) {
  struct Case {
    int32_t phase, frequency;
    uint32_t used;
  };
  const Case cases[] = {{(1 << 24) - 10, 100 << 10, 49}, {5, -(100 << 10), 47}, {1 << 23, 100 << 10, 48},
                        {(1 << 24) - 200, 100 << 10, 48}, {0, 0, 48}};
  std::vector<int16_t> zeros(64, 0), a(48), b(48), c(48);
  for (const Case& k : cases) {
    V32InterpolatorInit();
    SetWord(kV32TimingPhase, uint32_t(k.phase));
    SetWord(kV32TimingFrequency, uint32_t(k.frequency));
    EXPECT_EQ(V32Interpolator(48, zeros.data(), zeros.data(), zeros.data(), a.data(), b.data(), c.data()), k.used)
        << k.phase;
    EXPECT_LT(Word(kV32TimingPhase), 1u << 24);
  }
  // At phase 0 the taps are row 0: an impulse comes out as row 0.
  V32InterpolatorInit();
  std::vector<int16_t> impulse(64, 0);
  impulse[7] = 32767;
  V32Interpolator(48, impulse.data(), impulse.data(), impulse.data(), a.data(), b.data(), c.data());
  const int16_t row0[8] = {480, -356, 244, 7414, 1179, -717, 602, 0};
  for (int j = 0; j < 8; ++j) EXPECT_EQ(a[7 - j], int16_t((int32_t(row0[j]) * 32767 + (1 << 14)) >> 15)) << j;
  // Through the front end: nothing until the read position lies 12 samples
  // before the newest block, then one block that moves it on.
  V32FrontEndInit(0, 0);
  EXPECT_EQ(V32FrontEndInterpolator(48, a.data(), b.data(), c.data()), 0u);
  std::vector<int16_t> silence(48, 0);
  V32FrontEndRcv(48, silence.data());
  EXPECT_EQ(SignedWord(kV32RcvPosition), -28);
  EXPECT_EQ(V32FrontEndInterpolator(48, a.data(), b.data(), c.data()), 1u);
  EXPECT_EQ(SignedWord(kV32RcvPosition), 20);
  EXPECT_EQ(V32FrontEndInterpolator(48, a.data(), b.data(), c.data()), 0u);
}

}  // namespace
