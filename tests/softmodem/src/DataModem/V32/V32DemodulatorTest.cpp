// The V.32 demodulator: silence from zero coefficients, the phasor's
// quarter turn a symbol and its step, the update paces and the round robin
// of the three filters, the error power and the rate requests, the loops'
// updates with the far-echo frequency's saturation, the jitter canceller's
// gain from a power that wrapped, and the coefficient leak.
#include "softmodem/src/DataModem/V32/V32Demodulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/DataModem/V32/V32Tables.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

using namespace softmodem_block;

namespace {

bool operator==(ComplexShort a, ComplexShort b) { return a.x == b.x && a.y == b.y; }

std::vector<int16_t> Halves(uint32_t offset, uint32_t n) {
  std::vector<int16_t> v(n);
  LoadShorts(offset, n, v.data());
  return v;
}

class V32DemodulatorTest : public ::testing::Test {
 protected:
  void FillHistories(uint32_t seed) {
    for (uint32_t h : {kV32RxHistory, kV32NearHistory, kV32FarHistory}) {
      for (uint32_t i = 0; i < kV32DemodHistorySamples; ++i) {
        seed = seed * 1103515245 + 12345;
        SetHalf(h + 2 * i, uint16_t(int32_t(seed >> 16) % 8000 - 4000));
      }
    }
  }
  CurrentBlockScope scope_;
};

TEST_F(V32DemodulatorTest, ZeroCoefficientsGiveSilenceWhateverTheInput) {
  V32DemodulatorInit(1, 0x100);
  FillHistories(3);
  EXPECT_EQ(V32Demodulator(48), 16u);
  for (uint32_t i = 0; i < 32; ++i) EXPECT_EQ(int16_t(Half(kV32Soft + 2 * i)), 0) << i;
  // The nominal equalizer passes the input.
  V32DemodulatorLoadNominalEqCoef();
  EXPECT_EQ(int16_t(Half(kV32EqCoefficients + 4 * 29)), -11741);
  EXPECT_EQ(int16_t(Half(kV32EqCoefficients + 4 * 29 + 2)), -18490);
  V32Demodulator(48);
  bool any = false;
  for (uint32_t i = 0; i < 32; ++i) any = any || Half(kV32Soft + 2 * i) != 0;
  EXPECT_TRUE(any);
}

TEST_F(V32DemodulatorTest, ThePhasorTurnsAQuarterASymbolAndStepsOnTop) {
  const ComplexShort starts[] = {{0x4000, 0}, {11585, 11585}, {-3000, 16107}};
  for (ComplexShort start : starts) {
    SetHalf(kV32PllPhasor, uint16_t(start.x));
    SetHalf(kV32PllPhasor + 2, uint16_t(start.y));
    ComplexShort out[16];
    const int16_t none[16] = {};
    V32PllGeneratePhaseAngles(16, kV32PllPhasor, 0, out, none);
    ComplexShort p = start;
    for (uint32_t i = 0; i < 16; ++i) {
      EXPECT_TRUE(out[i] == p) << start.x << " " << i << ": " << out[i].x << "," << out[i].y;
      p = {int16_t(-p.y), p.x};
    }
  }
  // A step of 64 (units of 2^-18 rad) a symbol turns 1 rad beyond the
  // quarter turns in 4096 symbols, at the same magnitude.
  V32PllInit();
  ComplexShort out[16];
  for (int block = 0; block < 256; ++block) V32PllGeneratePhaseAngles(16, kV32PllPhasor, 64, out, nullptr);
  ComplexShort p = {int16_t(Half(kV32PllPhasor)), int16_t(Half(kV32PllPhasor + 2))};
  double angle = std::atan2(double(p.y), double(p.x));  // 4096 quarter turns are whole turns
  EXPECT_NEAR(angle, 1.0, 0.02);
  EXPECT_NEAR(std::hypot(double(p.x), double(p.y)), 16384, 164);
  // Jitter increments count eight step units each.
  V32PllInit();
  ComplexShort withJitter[16], withStep[16];
  const int16_t jitter[16] = {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
  V32PllGeneratePhaseAngles(16, kV32PllPhasor, 0, withJitter, jitter);
  V32PllInit();
  V32PllGeneratePhaseAngles(16, kV32PllPhasor, 64, withStep, nullptr);
  for (uint32_t i = 0; i < 16; ++i) EXPECT_TRUE(withJitter[i] == withStep[i]) << i;
}

TEST_F(V32DemodulatorTest, PacesSetTheShiftsAndTheRoundRobin) {
  struct Case {
    uint32_t pace;
    uint8_t eq, near, far, roundRobin;
  };
  const Case cases[] = {{4, 17, 18, 18, 0}, {3, 18, 19, 19, 0}, {2, 19, 20, 20, 1}, {7, 17, 18, 18, 0}, {0, 17, 18, 18, 0}};
  for (const Case& c : cases) {
    V32DemodulatorSetUpdatePace(c.pace);
    EXPECT_EQ(Byte(kV32EqShift), c.eq) << c.pace;
    EXPECT_EQ(Byte(kV32NearShift), c.near) << c.pace;
    EXPECT_EQ(Byte(kV32FarShift), c.far) << c.pace;
    EXPECT_EQ(Byte(kV32RoundRobin), c.roundRobin) << c.pace;
  }
}

// At pace 2 the equalizer, the near-echo and the far-echo canceller learn
// in turn, one a block; each history drops the block either way.
TEST_F(V32DemodulatorTest, TheRoundRobinUpdatesOneFilterABlock) {
  V32DemodulatorInit(0, 0x100);
  V32DemodulatorSetUpdatePace(2);
  for (uint32_t f : {kV32EqUpdate, kV32NearUpdate, kV32FarUpdate}) SetByte(f, 1);
  const uint32_t arrays[] = {kV32EqCoefficients, kV32NearCoefficients, kV32FarCoefficients};
  for (uint32_t call = 0; call < 6; ++call) {
    FillHistories(call + 10);
    std::vector<int16_t> tail = Halves(kV32RxHistory + 2 * 48, 72);
    V32Demodulator(48);
    for (uint32_t i = 0; i < 16; ++i) {
      SetHalf(kV32Decisions + 4 * i, uint16_t(4000 + 100 * i));
      SetHalf(kV32Decisions + 4 * i + 2, uint16_t(-3000));
    }
    std::vector<int16_t> before[3];
    for (uint32_t a = 0; a < 3; ++a) before[a] = Halves(arrays[a], 144);
    V32DemodulatorUpdate(16);
    for (uint32_t a = 0; a < 3; ++a) {
      EXPECT_EQ(Halves(arrays[a], 144) != before[a], a == call % 3) << call << " " << a;
    }
    EXPECT_EQ(Halves(kV32RxHistory, 72), tail) << call;
  }
}

TEST_F(V32DemodulatorTest, TheErrorPowerRaisesTheRateRequests) {
  V32DemodulatorInit(1, 0x100);
  SetHalf(kV32DemodFallForwardThreshold, 28);
  SetHalf(kV32DemodFallBackThreshold, 123);
  struct Case {
    uint32_t mse;
    int16_t error;  // of every part of every symbol
    uint8_t fallBack, fallForward;
  };
  const Case cases[] = {{0, 0, 0, 1}, {130u << 16, 0, 1, 0}, {60u << 16, 400, 0, 0}};
  for (const Case& c : cases) {
    SetByte(kV32FallBackRequest, 0);
    SetByte(kV32FallForwardRequest, 0);
    SetWord(kV32DemodMse, c.mse);
    for (uint32_t i = 0; i < 16; ++i) {
      SetHalf(kV32Soft + 4 * i, 0);
      SetHalf(kV32Soft + 4 * i + 2, 0);
      SetHalf(kV32Decisions + 4 * i, uint16_t(c.error));
      SetHalf(kV32Decisions + 4 * i + 2, uint16_t(c.error));
    }
    V32DemodulatorUpdate(16);
    uint32_t power = 32u * uint32_t((c.error >> 2) * (c.error >> 2));
    EXPECT_EQ(Word(kV32DemodMse), c.mse - (c.mse >> 5) + (power >> 1)) << c.mse;
    EXPECT_EQ(Byte(kV32FallBackRequest), c.fallBack) << c.mse;
    EXPECT_EQ(Byte(kV32FallForwardRequest), c.fallForward) << c.mse;
  }
  // The signal-to-noise ratio falls as the error power grows.
  SetWord(kV32DemodMse, 0);
  EXPECT_EQ(V32DemodulatorGetSNR(), 1459);
  int32_t last = 1459;
  for (uint32_t m = 1; m < 0x40000000; m *= 4) {
    SetWord(kV32DemodMse, m);
    EXPECT_LE(V32DemodulatorGetSNR(), last) << m;
    last = V32DemodulatorGetSNR();
  }
}

TEST_F(V32DemodulatorTest, TheLoopsFollowTheirPaceAndTheFarFrequencySaturates) {
  V32PllInit();
  SetByte(kV32PllPhaseUpdate, 1);
  SetByte(kV32PllFrequencyUpdate, 1);
  struct Case {
    uint8_t pace;
    int32_t error, frequency, proportional;
  };
  const Case cases[] = {{4, 1 << 20, 1 << 15, 1 << 19}, {3, 1 << 20, 1 << 12, 1 << 16}, {2, 1 << 20, 1 << 10, 1 << 14}};
  for (const Case& c : cases) {
    SetWord(kV32PllFrequency, 0);
    SetByte(kV32LoopPace, c.pace);
    V32PllUpdate(c.error);
    EXPECT_EQ(SignedWord(kV32PllFrequency), c.frequency) << int(c.pace);
    EXPECT_EQ(SignedWord(kV32PllProportional), c.proportional) << int(c.pace);
  }
  // Flags off: nothing moves.
  SetByte(kV32PllPhaseUpdate, 0);
  SetByte(kV32PllFrequencyUpdate, 0);
  V32PllUpdate(12345678);
  EXPECT_EQ(SignedWord(kV32PllFrequency), 1 << 10);

  SetByte(kV32FeecPhaseUpdate, 1);
  SetByte(kV32FeecFrequencyUpdate, 1);
  SetByte(kV32LoopPace, 4);
  struct FarCase {
    int32_t old, error, next;
  };
  const FarCase far[] = {{1000, 1 << 20, 1000 + (1 << 11) * 0x100},
                         {0x60000000, 0x40000000, 0x506CBDDA},    // would turn negative
                         {-0x60000000, -0x40000002, -0x506CBDDA},  // would turn positive
                         {0x10000000, 0x40000000, 0x30000000}};   // small enough to pass
  for (const FarCase& c : far) {
    SetWord(kV32FeecFrequency, uint32_t(c.old));
    V32PllFeecUpdate(c.error);
    EXPECT_EQ(SignedWord(kV32FeecFrequency), c.next) << c.old;
    EXPECT_EQ(SignedWord(kV32FeecProportional), c.error) << c.old;
  }
}

TEST_F(V32DemodulatorTest, TheJitterGainTakesAWrappedPowerAsTheLargest) {
  struct Case {
    uint32_t power;
    uint8_t shift;
  };
  const Case cases[] = {{0, 16},          {1u << 21, 17},         {3u << 21, 18},         {7u << 21, 19},
                        {15u << 21, 20},  {0x7FFFFFFF, 20},       {0x80000000, 20},       {0xFFFFFFFF, 20},
                        {(1u << 21) - 1, 16}};
  for (const Case& c : cases) {
    SetWord(kV32JitterPower, c.power);
    V32PhaseJitterSetUpdateGain();
    EXPECT_EQ(Byte(kV32JitterShift), c.shift) << std::hex << c.power;
  }
  // Phase errors near full scale wrap the measured power.
  V32PhaseJitterInit();
  SetByte(kV32JitterMeasure, 1);
  bool wrapped = false;
  for (int block = 0; block < 40 && !wrapped; ++block) {
    int16_t errors[16];
    for (int16_t& e : errors) e = 32767;
    V32PhaseJitterUpdate(16, errors);
    wrapped = SignedWord(kV32JitterPower) < 0;
  }
  ASSERT_TRUE(wrapped);
  V32PhaseJitterSetUpdateGain();
  EXPECT_EQ(Byte(kV32JitterShift), 20);
}

// Feeds the canceller a phase of the period given (in symbols) as its
// errors against its own predictions: the error power of the third block
// and of the last.
struct ErrorPowers {
  int64_t first, last;
};
ErrorPowers LearnPeriodicPhase(double period, int blocks) {
  V32PhaseJitterInit();
  SetByte(kV32JitterAdapt, 1);
  SetByte(kV32JitterShift, 16);
  ErrorPowers powers{0, 0};
  for (int block = 0; block < blocks; ++block) {
    int16_t increments[16], errors[16];
    V32PhaseJitterEstimate(16, increments);
    std::vector<int16_t> p = Halves(kV32JitterPredictions, 16);
    int64_t power = 0;
    for (uint32_t i = 0; i < 16; ++i) {
      int16_t phase = int16_t(std::lround(3000 * std::sin(2 * std::numbers::pi * (16 * block + i) / period)));
      errors[i] = int16_t(phase - p[i]);
      power += int64_t(errors[i]) * errors[i];
    }
    if (block == 2) powers.first = power;
    if (block == blocks - 1) powers.last = power;
    V32PhaseJitterUpdate(16, errors);
  }
  return powers;
}

TEST_F(V32DemodulatorTest, TheJitterPredictorLearnsAPeriodicPhase) {
  // A phase that swings with a period of 8 symbols; the predictor starts
  // from nothing, so the first errors are the phase itself.
  ErrorPowers powers = LearnPeriodicPhase(8, 300);
  EXPECT_LT(powers.last * 10, powers.first);
}

TEST_F(V32DemodulatorTest, TheJitterDelayLineHoldsThePastPhasesInTheirOrder) {
  // With no coefficients every prediction is 0, so each block's total
  // phase is its errors; the line keeps the last 40, oldest first.
  V32PhaseJitterInit();
  for (int16_t block = 0; block < 2; ++block) {
    int16_t increments[16], errors[16];
    V32PhaseJitterEstimate(16, increments);
    for (int16_t i = 0; i < 16; ++i) errors[i] = int16_t(16 * block + i + 1);
    V32PhaseJitterUpdate(16, errors);
  }
  std::vector<int16_t> want(8, 0);
  for (int16_t v = 1; v <= 32; ++v) want.push_back(v);
  EXPECT_EQ(Halves(kV32JitterLine, 40), want);
}

TEST_F(V32DemodulatorTest, TheJitterPredictorLearnsPhasesWhosePeriodIsNotTheBlock) {
  // 120 Hz jitter is a period of 20 symbols, 50 Hz one of 48: neither
  // repeats within a block of 16, so the predictor must see the phases in
  // their true order to follow them closely.
  for (double period : {20.0, 48.0, 13.0}) {
    ErrorPowers powers = LearnPeriodicPhase(period, 400);
    // Sixty decibels down: phases out of order leave three to six hundred
    // times more.
    EXPECT_LT(powers.last * 1000000, powers.first) << period;
  }
}

TEST_F(V32DemodulatorTest, TheLeakTakesOneUnitTowardZeroFromEveryArray) {
  const uint32_t arrays[] = {kV32EqCoefficients, kV32NearCoefficients, kV32FarCoefficients};
  const int16_t values[] = {5, -5, 1, -1, 0, 32767, -32768};
  for (uint32_t a : arrays) {
    for (uint32_t i = 0; i < 144; ++i) SetHalf(a + 2 * i, uint16_t(values[i % 7]));
  }
  V32DemodulatorScaleDownCoef();
  const int16_t want[] = {4, -4, 0, 0, 0, 32766, -32767};
  for (uint32_t a : arrays) {
    for (uint32_t i = 0; i < 144; ++i) ASSERT_EQ(int16_t(Half(a + 2 * i)), want[i % 7]) << a << " " << i;
  }
  V32DemodulatorResetCoef();
  for (uint32_t a : arrays) {
    for (uint32_t i = 0; i < 144; ++i) ASSERT_EQ(Half(a + 2 * i), 0) << a << " " << i;
  }
}

}  // namespace
