// The V.22/V.22bis transmitter: the training patterns' phase steps, the
// scrambler's rule against 64 ones, the 1200 bit/s points, the shaped and
// modulated samples against the test's own evaluation of the pulse, the
// guard tones, silence and the data stage's fill.
#include "softmodem/src/DataModem/V22/V22Transmitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/Main/Context/SoftModemContext.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Util/Math/ModemNumbers.h"

namespace {

std::vector<uint8_t> gToGive;
int gCalls = 0;
int32_t GiveQueued(int32_t count, uint8_t* bytes) {
  ++gCalls;
  int32_t given = 0;
  while (given < count && !gToGive.empty()) {
    bytes[given++] = gToGive.front();
    gToGive.erase(gToGive.begin());
  }
  return given;
}

ComplexShort Point(uint32_t offset) {
  return {int16_t(softmodem_block::Half(offset)), int16_t(softmodem_block::Half(offset + 2))};
}
void SetPoint(uint32_t offset, ComplexShort p) {
  softmodem_block::SetHalf(offset, uint16_t(p.x));
  softmodem_block::SetHalf(offset + 2, uint16_t(p.y));
}

int QuadrantOf(ComplexShort p) {
  if (p.x > 0 && p.y > 0) return 0;
  if (p.x < 0 && p.y > 0) return 1;
  if (p.x < 0 && p.y < 0) return 2;
  return 3;
}

class V22TransmitterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gToGive.clear();
    gCalls = 0;
  }
  void Start(uint32_t answering) {
    V22TxDataInit();
    V22TxDataSetExternalHandler(ClientRoutineWord(&GiveQueued));
    V22EncoderInit();
    V22ModulatorInit(answering);
  }
  void SetRate(uint32_t code) {
    V22TxDataSetRate(code);
    V22EncoderSetRate(code);
    V22ModulatorSetRate(code);
  }
  // One block of m bytes: the points it codes and its samples.
  std::vector<ComplexShort> Block(uint32_t m, std::vector<int16_t>* samples = nullptr) {
    uint32_t in = V22ModulatorInputPtr();
    uint32_t n = V22Encoder(m, V22TxData(m), in);
    std::vector<ComplexShort> points;
    for (uint32_t i = 0; i < n; ++i) points.push_back(Point(in + 4 * i));
    std::vector<int16_t> out(48, 0x5A5A);
    EXPECT_EQ(V22Modulator(n, out.data()), 12 * n);
    if (samples != nullptr) *samples = out;
    return points;
  }
  CurrentBlockScope scope_;
};

TEST_F(V22TransmitterTest, TrainingPatternsStepThePhaseAsTheirDibitsSay) {
  struct Case {
    uint32_t code;
    std::vector<int> steps;  // quarter turns from symbol to symbol
  };
  // S1: dibits 11, 00 alternately (270 and 90 degrees); USB1: 11 always.
  const Case cases[] = {{2, {3, 1, 3, 1, 3, 1, 3, 1}}, {1, {3, 3, 3, 3, 3, 3, 3, 3}}};
  for (const Case& c : cases) {
    Start(0);
    SetRate(c.code);
    int last = 0;  // the encoder starts in quadrant 0
    std::vector<int> steps;
    for (int block = 0; block < 2; ++block) {
      for (ComplexShort p : Block(1)) {
        int q = QuadrantOf(p);
        steps.push_back((q - last + 4) % 4);
        last = q;
      }
    }
    EXPECT_EQ(steps, c.steps) << "code " << c.code;
    EXPECT_EQ(gCalls, 0) << "training takes nothing from the link layer";
  }
}

// The line bits the rule should give for a wanted line: zeros, a run of
// ones, zeros; the bit after every 64 ones inverted and the count started
// again behind it.
std::vector<int> ExpectedLine(const std::vector<int>& wanted) {
  std::vector<int> line = wanted;
  int ones = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (ones == 64) {
      line[i] ^= 1;
      ones = 0;
      continue;
    }
    ones = line[i] != 0 ? ones + 1 : 0;
  }
  return line;
}

TEST_F(V22TransmitterTest, SixtyFourLineOnesInvertExactlyTheSixtyFifthBitWhereverTheRunStarts) {
  for (int start = 0; start < 8; ++start) {
    for (int length : {63, 64, 65, 72, 129, 130}) {
      std::vector<int> wanted(8 * 40, 0);
      for (int i = 0; i < length; ++i) wanted[size_t(8 * 3 + start + i)] = 1;
      std::vector<int> line = ExpectedLine(wanted);
      // The input that gives this line: b_i = y_i ^ y_(i-14) ^ y_(i-17)
      // without the inversions, which the scrambler adds itself.
      std::vector<uint8_t> input(wanted.size() / 8, 0);
      for (size_t i = 0; i < wanted.size(); ++i) {
        int b = wanted[i] ^ (i >= 14 ? line[i - 14] : 0) ^ (i >= 17 ? line[i - 17] : 0);
        input[i / 8] = uint8_t(input[i / 8] | (b << (i % 8)));
      }
      Start(0);
      SetRate(3);
      std::vector<uint8_t> out(input.size());
      // One and two bytes a call, as at 1200 and 2400 bit/s.
      size_t step = length % 2 == 0 ? 1 : 2;
      for (size_t i = 0; i < input.size(); i += step) V22bisScrambler(uint32_t(step), &input[i], &out[i]);
      std::vector<int> got;
      for (uint8_t byte : out) {
        for (int bit = 0; bit < 8; ++bit) got.push_back((byte >> bit) & 1);
      }
      EXPECT_EQ(got, line) << "start " << start << " length " << length;
      int inverted = 0;
      for (size_t i = 0; i < line.size(); ++i) inverted += line[i] != wanted[i];
      EXPECT_EQ(inverted, length >= 129 ? 2 : length >= 64 ? 1 : 0) << "start " << start << " length " << length;
    }
  }
}

TEST_F(V22TransmitterTest, AllPointsAt1200BitsASecondLieAtEighteenDegreesPlusQuarterTurns) {
  Start(1);
  SetRate(5);
  uint32_t lfsr = 1;
  const ComplexShort allowed[] = {{768, 256}, {-256, 768}, {-768, -256}, {256, -768}};
  int counts[4] = {};
  for (int block = 0; block < 200; ++block) {
    uint8_t b = 0;
    for (int bit = 0; bit < 8; ++bit) {
      b = uint8_t(b | ((lfsr & 1) << bit));
      lfsr = (lfsr >> 1) | ((((lfsr >> 0) ^ (lfsr >> 4)) & 1) << 8);
    }
    gToGive = {b};
    std::vector<ComplexShort> points = Block(1);
    ASSERT_EQ(points.size(), 4u);
    for (ComplexShort p : points) {
      int k = 0;
      while (k < 4 && !(allowed[k].x == p.x && allowed[k].y == p.y)) ++k;
      ASSERT_LT(k, 4) << p.x << "," << p.y;
      ++counts[k];
      EXPECT_EQ(int32_t(p.x) * p.x + int32_t(p.y) * p.y, 10 * 256 * 256);
    }
  }
  for (int count : counts) EXPECT_GT(count, 100);
}

TEST_F(V22TransmitterTest, TheSixteenPointsOf2400BitsASecondFollowTheQuadbits) {
  Start(0);
  SetRate(4);
  SetRate(6);
  // From a cleared register 0xD2 goes out as itself and the zero behind
  // it as 0x80: quadbits 0x2, 0xD, 0x0, 0x8, first line bit lowest. The
  // dibit Q1Q2 turns the quadrant (01: none, 10: half a turn, 00: a
  // quarter), Q3Q4 picks the point of the quadrant.
  gToGive = {0xD2, 0x00};
  std::vector<ComplexShort> points = Block(2);
  ASSERT_EQ(points.size(), 4u);
  const ComplexShort expected[] = {{256, 256}, {-768, -768}, {256, -256}, {768, 256}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(points[size_t(i)].x, expected[i].x) << i;
    EXPECT_EQ(points[size_t(i)].y, expected[i].y) << i;
  }
}

TEST_F(V22TransmitterTest, NoBytesMakeNoSymbolsAndNoSamples) {
  Start(1);
  SetRate(5);
  uint32_t in = V22ModulatorInputPtr();
  EXPECT_EQ(V22Encoder(0, V22TxData(0), in), 0u);
  std::vector<int16_t> out(48, 0x5A5A);
  EXPECT_EQ(V22Modulator(0, out.data()), 0u);
  for (int16_t s : out) EXPECT_EQ(s, 0x5A5A);
}

// The test's own reading of the shaping and the carrier.
std::vector<int16_t> ExpectedSamples(const ComplexShort (&x)[8], bool low) {
  const int h[30] = {106,   193,   337,   525,   738,   946,   1113,  1191,  1129,  884,
                     427,   -242,  -1098, -2069, -3044, -3882, -4416, -4478, -3909, -2596,
                     -480,  2423,  6019,  10130, 14503, 18842, 22825, 26139, 28515, 29755};
  auto tap = [&](int n) { return h[n < 30 ? n : 59 - n]; };
  std::vector<int16_t> out;
  for (int i = 0; i < 4; ++i) {
    for (int m = 0; m < 12; ++m) {
      int32_t re = 0, im = 0;
      for (int j = 0; j < 5; ++j) {
        re += tap(12 * (4 - j) + m) * x[i + j].x;
        im += tap(12 * (4 - j) + m) * x[i + j].y;
      }
      int k = (m * (low ? 1 : 2)) % 6;
      int cx = int(std::lround(16384 * std::cos(k * std::numbers::pi / 3)));
      int cy = int(std::lround(16384 * std::sin(k * std::numbers::pi / 3)));
      int32_t s = k == 3 ? (-re) >> 11 : (cx * (re >> 11) - cy * (im >> 11)) >> 14;
      out.push_back(int16_t(s));
    }
  }
  return out;
}

TEST_F(V22TransmitterTest, ShapedSamplesOnBothCarriersMatchThePulseWrittenOut) {
  const ComplexShort points[8] = {{768, 256},  {-256, 768}, {768, -768}, {-256, -256},
                                  {256, 768},  {-768, 256}, {768, 768},  {-768, -768}};
  for (uint32_t answering : {0u, 1u}) {
    Start(answering);
    SetRate(5);
    for (int i = 0; i < 8; ++i) SetPoint(softmodem_block::kV22TxDelayLine + 4 * uint32_t(i), points[i]);
    std::vector<int16_t> out(48);
    ASSERT_EQ(V22Modulator(4, out.data()), 48u);
    EXPECT_EQ(out, ExpectedSamples(points, answering == 0)) << "answering " << answering;
    // The newest four symbols are the next block's history.
    for (int i = 0; i < 4; ++i) {
      ComplexShort p = Point(softmodem_block::kV22TxDelayLine + 4 * uint32_t(i));
      EXPECT_EQ(p.x, points[4 + i].x);
      EXPECT_EQ(p.y, points[4 + i].y);
    }
  }
}

TEST_F(V22TransmitterTest, SilenceSendsTheLastSymbolsTailsThenZerosWithoutGuardTone) {
  Start(1);
  V22ModulatorEnableGuardTone1800Hz();
  SetRate(5);
  gToGive = {0x12, 0x34};
  Block(1);
  Block(1);
  SetRate(0);
  std::vector<int16_t> tail, after;
  std::vector<ComplexShort> silent = Block(1, &tail);
  ASSERT_EQ(silent.size(), 4u);
  for (ComplexShort p : silent) EXPECT_TRUE(p.x == 0 && p.y == 0);
  int nonzero = 0;
  for (int16_t s : tail) nonzero += s != 0;
  EXPECT_GT(nonzero, 24);
  Block(1, &after);
  EXPECT_EQ(after, std::vector<int16_t>(48, 0));
}

TEST_F(V22TransmitterTest, GuardTonesAreAddedAtTheirFrequencyAndLevel) {
  Start(1);
  SetRate(1);
  V22ModulatorEnableGuardTone1800Hz();
  // Nothing shaped yet: the delay line is empty, the tone stands alone.
  for (int i = 0; i < 4; ++i) SetPoint(V22ModulatorInputPtr() + 4 * uint32_t(i), {0, 0});
  std::vector<int16_t> out(48);
  V22Modulator(4, out.data());
  const int16_t cycle[4] = {4607, 0, -4607, 0};
  for (int k = 0; k < 48; ++k) EXPECT_EQ(out[size_t(k)], cycle[k % 4]) << k;

  Start(1);
  SetRate(1);
  V22ModulatorEnableGuardTone550Hz();
  std::vector<int16_t> tone;
  for (int block = 0; block < 50; ++block) {
    for (int i = 0; i < 4; ++i) SetPoint(V22ModulatorInputPtr() + 4 * uint32_t(i), {0, 0});
    V22Modulator(4, out.data());
    tone.insert(tone.end(), out.begin(), out.end());
  }
  double re = 0, im = 0, peak = 0;
  for (size_t i = 0; i < tone.size(); ++i) {
    double a = 2 * std::numbers::pi * 550.0 * double(i) / 7200.0;
    re += tone[i] * std::cos(a);
    im += tone[i] * std::sin(a);
    peak = std::max(peak, std::abs(double(tone[i])));
  }
  double amplitude = 2 * std::sqrt(re * re + im * im) / double(tone.size());
  EXPECT_NEAR(amplitude, 6507, 30);
  EXPECT_NEAR(peak, 6507, 30);
}

TEST_F(V22TransmitterTest, TheDataStageFillsWhatTheHandlerDoesNotGive) {
  Start(0);
  SetRate(2);
  uint8_t* s1 = V22TxData(1);
  EXPECT_EQ(s1[0], 0x33);
  EXPECT_EQ(gCalls, 0);
  SetRate(6);
  gToGive = {0x5A};
  uint8_t* d = V22TxData(2);
  EXPECT_EQ(d[0], 0x5A);
  EXPECT_EQ(d[1], 0xFF);
  d = V22TxData(2);
  EXPECT_EQ(d[0], 0xFF) << "a handler that gives nothing sends ones, not the last bytes again";
  EXPECT_EQ(d[1], 0xFF);
  EXPECT_EQ(gCalls, 2);
}

}  // namespace
