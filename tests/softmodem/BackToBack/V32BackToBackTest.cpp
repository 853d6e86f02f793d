// Two V.32 modems through the line harness (A answers, B calls), each
// through the data modem main: both start-ups' reports in their order at
// every rate, a noise-free line without bit errors at any delay, and the
// line conditions each rate holds below its bit-error bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "softmodem/BackToBack/BackToBackSupport.h"
#include "softmodem/LineHarness/LineHarness.h"
#include "softmodem/src/Main/Context/SoftModemContext.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

using namespace softmodem_block;
using back_to_back::ExpectClean;
using back_to_back::Line;
using back_to_back::Only;

namespace {

constexpr uint32_t kV32 = 0x80;
constexpr uint32_t kTrellis = 0x40;  // features
constexpr uint32_t kRateControl = 0x30;  // fall back and fall forward
constexpr uint32_t kTracking = 0xB00;  // timing, carrier and jitter tracking
constexpr uint32_t kUnitAdjust = 0x100;
// Blocks of 48 samples: 150 a second.
constexpr uint32_t kSecond = 150;
// The sanitizer build runs an evenly spread subset of the tables' rows, and
// each line condition's data for a sixth of the minute.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kRateStride = 4;
constexpr size_t kLineStride = 6;
constexpr uint32_t kLineDataSeconds = 10;
#else
constexpr size_t kRateStride = 1;
constexpr size_t kLineStride = 1;
constexpr uint32_t kLineDataSeconds = 60;
#endif

bool InData(RecordingClient& c) { return c.BlockWord(kV32RxState) == InitialRoutineWord(Slot::V32DataModeRxState); }

// Runs until both modems are in data mode; answers the blocks it took.
uint32_t RunToData(LineHarness& line, uint32_t limit) {
  for (uint32_t i = 1; i <= limit; ++i) {
    line.Tick();
    if (InData(line.A()) && InData(line.B()) && line.A().BlockWord(kV32TxState) == 0 &&
        line.B().BlockWord(kV32TxState) == 0) {
      return i;
    }
  }
  return limit + 1;
}

TEST(V32BackToBack, EachRateTrainsInOrderAndCarriesDataWithoutErrorsOnANoiseFreeLine) {
  struct Case {
    uint32_t dataRates, features, bit, bitsPerSecond;
    uint32_t delay;
  };
  // A caller's AA that comes later than the answerer's 384 symbols of AC
  // finds the answerer without carrier first.
  constexpr uint32_t kLateAA = 900;
  const Case cases[] = {
      {0x1FC0, kTrellis, 0x1000, 19200, 100}, {0x0FC0, kTrellis, 0x0800, 16800, 7},
      {0x07C0, kTrellis, 0x0400, 14400, 0},   {0x03C0, kTrellis, 0x0200, 12000, 1234},
      {0x01C0, kTrellis, 0x0100, 9600, 321},  {0x00C0, kTrellis, 0x0080, 7200, 50},
      {0x0040, kTrellis, 0x0040, 4800, 999},  {0x1FC0, 0, 0x0100, 9600, 100},  // uncoded
  };
  for (size_t i = 0; i < std::size(cases); i += kRateStride) {
    const Case& c = cases[i];
    std::string what = std::to_string(c.bitsPerSecond) + (c.features == 0 ? " uncoded" : "");
    LineHarness line(Line(c.delay, INFINITY, 0, 0, 1), Line(c.delay + 3, INFINITY, 0, 0, 2));
    line.StartData(kV32, c.dataRates, c.features | kRateControl, kTracking, kUnitAdjust);
    EXPECT_LT(RunToData(line, 20 * kSecond), 20 * kSecond) << what;
    const std::vector<int32_t> kept = {0x22, 0x23, 0x24, 0x25, 0x26, 0x0B, 0x0C, 0x0D, 0x0E};
    std::vector<StatusRecord> answerer = {{0x0B, c.bit, 0}, {0x0C, c.bit, 0}, {0x0D, 0, 0}, {0x0E, 0, 0}};
    if (c.delay > kLateAA) answerer.insert(answerer.begin(), {{0x25, 0, 0}, {0x24, 0, 0}});
    EXPECT_EQ(Only(line.A().TakeOwnStatuses(), kept), answerer) << what;
    EXPECT_EQ(Only(line.B().TakeOwnStatuses(), kept),
              (std::vector<StatusRecord>{
                  {0x25, 0, 0}, {0x24, 0, 0}, {0x0C, c.bit, 0}, {0x0B, c.bit, 0}, {0x0D, 0, 0}, {0x0E, 0, 0}}))
        << what;
    line.Run(6 * kSecond);
    ExpectClean(line, 5 * c.bitsPerSecond, what);
  }
}

// The rate a modem reported for its receiver.
uint32_t ReceiveRate(const std::vector<StatusRecord>& statuses) {
  uint32_t bit = 0;
  for (const StatusRecord& r : statuses) {
    if (r.code == 0x0B) bit = r.first;
  }
  return bit;
}

// The line conditions, each a test of its own: each connects in both
// roles and stays below its error bound.
struct LineConditionRow {
  const char* name;
  double snr, carrierHz, gain;
  double nearGain, farGain, farCarrierHz;
  uint32_t farDelay;  // samples: 144 is 20 ms, 288 is 40 ms
  uint32_t dataRates, bit;  // bit: the rate both directions must reach
  double errorBound;
  double ppm = 0;  // the caller's clock against the answerer's
  double jitterDegrees = 0;  // at 120 Hz, both ways
};
const LineConditionRow kLineConditionRows[] = {
    {"14400 at 35 dB, far echo at 20 ms", 35, 7, 0.5, 0.3, 0.02, 2, 144, 0x07C0, 0x400, 1e-5},
    {"14400 at 35 dB, far echo at 40 ms", 35, -7, 0.5, 0.3, 0.02, -3, 288, 0x07C0, 0x400, 1e-5},
    {"19200 with the warp on a clean line", INFINITY, 5, 0.5, 0.3, 0, 0, 0, 0x1FC0, 0x1000, 0},
    {"a far echo keeps 16800", INFINITY, 5, 0.5, 0.3, 0.02, 2, 216, 0x1FC0, 0x800, 0},
    {"16800 with the warp at low gain", INFINITY, 0, 0.25, 0.1, 0, 0, 0, 0x0FC0, 0x800, 0},
    {"a noisy line keeps a lower rate", 25, 3, 0.5, 0.3, 0, 0, 0, 0x1FC0, 0x400, 1e-4},
    {"14400 at 35 dB with 5 degrees of jitter", 35, 7, 0.5, 0.3, 0.02, 2, 144, 0x07C0, 0x400, 1e-5, 0, 5},
    {"19200 on a clean line with 2 degrees of jitter", INFINITY, -5, 0.5, 0.3, 0, 0, 0, 0x1FC0, 0x1000, 0, 0, 2},
    {"14400 at 35 dB, far echo at 30 ms, clocks 100 ppm apart", 35, 3, 0.5, 0.3, 0.02, 2, 216, 0x07C0, 0x400, 1e-5,
     100},
    {"14400 at 35 dB, far echo at 20 ms, clocks 100 ppm apart the other way", 35, -7, 0.5, 0.3, 0.02, -2, 144, 0x07C0,
     0x400, 1e-5, -100},
    {"19200 on a clean line, clocks 30 ppm apart, 5 degrees of jitter", INFINITY, 5, 0.5, 0.3, 0, 0, 0, 0x1FC0, 0x1000, 0,
     30, 5},
    {"19200 on a clean line, clocks 100 ppm apart", INFINITY, -3, 0.5, 0.3, 0, 0, 0, 0x1FC0, 0x1000, 0, -100},
    {"14400 at 35 dB, far echo at 40 ms, 100 ppm and 5 degrees of jitter", 35, 7, 0.5, 0.3, 0.02, 3, 288, 0x07C0, 0x400,
     1e-5, 100, 5},
};
// The time-domain canceller's reference must see the echo: the hybrid's
// delay, 160 samples in the harness, in 1/16 ms.
constexpr uint32_t kHybridDelay = 355;

class V32LineCondition : public ::testing::TestWithParam<size_t> {};

TEST_P(V32LineCondition, ConnectsInBothRolesAndStaysBelowItsErrorBound) {
  const LineConditionRow& r = kLineConditionRows[GetParam()];
  LineSettings ab = Line(100, r.snr, r.carrierHz, r.ppm, 1), ba = Line(103, r.snr, -r.carrierHz, -r.ppm, 2);
  ab.gain = ba.gain = r.gain;
  ab.jitterDegrees = ba.jitterDegrees = r.jitterDegrees;
  ab.jitterHz = ba.jitterHz = 120;
  HybridEcho echo{r.nearGain, 20, r.farGain, r.farDelay, r.farCarrierHz};
  LineHarness line(ab, ba, echo, echo);
  line.SetHybridDelay(kHybridDelay);
  line.StartData(kV32, r.dataRates, kTrellis | kRateControl, kTracking, kUnitAdjust);
  // Within the start-up's time-outs: 24000 symbols waiting, 19200 for a
  // rate word, 9600 elsewhere.
  EXPECT_LT(RunToData(line, 25 * kSecond), 25 * kSecond) << r.name;
  EXPECT_EQ(ReceiveRate(line.A().TakeOwnStatuses()), r.bit) << r.name;
  EXPECT_EQ(ReceiveRate(line.B().TakeOwnStatuses()), r.bit) << r.name;
  line.Run(kLineDataSeconds * kSecond);
  for (int side : {0, 1}) {
    const PrbsChecker& c = line.Checker(side);
    EXPECT_TRUE(c.Synchronised()) << r.name << " side " << side;
    EXPECT_GT(c.Bits(), (kLineDataSeconds - 2) * 2400) << r.name << " side " << side;
    EXPECT_LE(c.ErrorRate(), r.errorBound) << r.name << " side " << side;
  }
  EXPECT_TRUE(InData(line.A()) && InData(line.B())) << r.name;
}

INSTANTIATE_TEST_SUITE_P(Rows, V32LineCondition,
                         ::testing::Range(size_t(0), std::size(kLineConditionRows), kLineStride));

// A report and the block and side it came in.
struct Timed {
  uint32_t block;
  int side;
  StatusRecord record;
};

TEST(V32BackToBack, ANoiseStepFallsBackAfterTheHoldOffAndTheQuietLineFallsForwardAgain) {
  LineHarness line(Line(100, INFINITY, 0, 0, 1), Line(103, INFINITY, 0, 0, 2));
  line.StartData(kV32, 0x07C0, kTrellis | kRateControl, kTracking, kUnitAdjust);
  uint32_t dataAt = RunToData(line, 20 * kSecond);
  ASSERT_LT(dataAt, 20 * kSecond);
  line.A().TakeOwnStatuses();
  line.B().TakeOwnStatuses();
  std::vector<Timed> reports;
  auto run = [&](uint32_t blocks) {
    for (uint32_t i = 0; i < blocks; ++i) {
      line.Tick();
      ++dataAt;
      for (int side : {0, 1}) {
        for (const StatusRecord& r : (side == 0 ? line.A() : line.B()).TakeOwnStatuses()) {
          if (r.code != 0x40 && r.code != 0x41) reports.push_back({dataAt, side, r});
        }
      }
    }
  };
  // 15 dB from 2 s into the call: the hold-off of 2250 blocks, then 2048
  // symbols of fall-back requests, then the retrain.
  uint32_t start = dataAt;
  run(2 * kSecond);
  line.AToB().SetSnr(15);
  line.BToA().SetSnr(15);
  run(35 * kSecond);
  auto first = [&](int32_t code) {
    for (const Timed& t : reports) {
      if (t.record.code == code) return t;
    }
    return Timed{0, -1, {}};
  };
  Timed fallBack = first(0x26);
  ASSERT_NE(fallBack.side, -1) << "no retrain under the noise";
  // The first modem in data went there up to 16 blocks before both were.
  EXPECT_GE(fallBack.block + 16, start + 2250 + 128);
  EXPECT_EQ(first(0x28).side, -1) << "no fall forward while the line is noisy";
  uint32_t noisyRate = 0;
  for (const Timed& t : reports) {
    if (t.record.code == 0x0B && t.block > fallBack.block) noisyRate = t.record.first;
  }
  EXPECT_NE(noisyRate, 0u) << "the retrain came back to data";
  EXPECT_LT(noisyRate, 0x400u);
  // The noise goes: after the hold-off one modem starts the renegotiation
  // (0x28) and the other answers it (0x29), back at 14400 bit/s.
  reports.clear();
  line.AToB().SetSnr(INFINITY);
  line.BToA().SetSnr(INFINITY);
  run(20 * kSecond);
  Timed forward = first(0x28), answered = first(0x29);
  ASSERT_NE(forward.side, -1);
  ASSERT_NE(answered.side, -1);
  EXPECT_NE(forward.side, answered.side);
  std::vector<uint32_t> rates[2];
  for (const Timed& t : reports) {
    if (t.record.code == 0x0B || t.record.code == 0x0C) rates[t.side].push_back(t.record.first);
  }
  for (int side : {0, 1}) EXPECT_EQ(rates[side], (std::vector<uint32_t>{0x400, 0x400})) << "side " << side;
  uint64_t errors[2] = {line.Checker(0).Errors(), line.Checker(1).Errors()};
  uint64_t bits[2] = {line.Checker(0).Bits(), line.Checker(1).Bits()};
  line.Run(4 * kSecond);
  for (int side : {0, 1}) {
    EXPECT_EQ(line.Checker(side).Errors(), errors[side]) << "side " << side;
    EXPECT_GT(line.Checker(side).Bits(), bits[side] + 3 * 14400) << "side " << side;
  }
}

}  // namespace
