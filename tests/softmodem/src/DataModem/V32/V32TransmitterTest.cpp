// The V.32 transmitter: the training patterns' points, the short pattern
// sent once, the data source and its gaps, the stage selection by rate with
// the scramblers undone by their descramblers, the differential and trellis
// encoders, the constellation maps' rotation rule and energies, the warp,
// the modulator against the whole pulse and the carrier, and the line's
// delay and band-pass behind the history.
#include "softmodem/src/DataModem/V32/V32Transmitter.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/DataModem/V32/V32FrontEnd.h"
#include "softmodem/src/DataModem/V32/V32Rates.h"
#include "softmodem/src/DataModem/V32/V32Tables.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Util/Scrambler/Scrambler.h"

using namespace softmodem_block;

namespace {

std::vector<uint8_t> gToGive;
int32_t GiveQueued(int32_t count, uint8_t* bytes) {
  int32_t given = 0;
  while (given < count && !gToGive.empty()) {
    bytes[given++] = gToGive.front();
    gToGive.erase(gToGive.begin());
  }
  return given;
}

ComplexShort Point(uint32_t offset) { return {int16_t(Half(offset)), int16_t(Half(offset + 2))}; }
void SetPoint(uint32_t offset, ComplexShort p) {
  SetHalf(offset, uint16_t(p.x));
  SetHalf(offset + 2, uint16_t(p.y));
}
bool operator==(ComplexShort a, ComplexShort b) { return a.x == b.x && a.y == b.y; }

constexpr uint32_t kNewPoints = kV32ModulatorSlots + 4 * kV32ModulatorKept;

class V32TransmitterTest : public ::testing::Test {
 protected:
  void SetUp() override { gToGive.clear(); }
  void Start(uint32_t role) {
    V32TxDataInit();
    SetWord(kV32TxDataHandler, ClientRoutineWord(&GiveQueued));
    V32EncoderInit(role);
  }
  // One block of n bytes: the points it codes.
  std::vector<ComplexShort> Block(uint32_t n) {
    uint32_t k = V32Encoder(n, V32TxData(n), kNewPoints);
    std::vector<ComplexShort> points;
    for (uint32_t i = 0; i < k; ++i) points.push_back(Point(kNewPoints + 4 * i));
    return points;
  }
  std::vector<ComplexShort> Encode(const std::vector<uint8_t>& bytes) {
    uint32_t k = V32Encoder(uint32_t(bytes.size()), bytes.data(), kNewPoints);
    std::vector<ComplexShort> points;
    for (uint32_t i = 0; i < k; ++i) points.push_back(Point(kNewPoints + 4 * i));
    return points;
  }
  // The index of each point in the 4-point map, -1 for none.
  static std::vector<int> FourPointIndices(const std::vector<ComplexShort>& points) {
    std::vector<int> out;
    for (ComplexShort p : points) {
      int found = -1;
      for (int i = 0; i < 4; ++i) {
        const ComplexByte& e = v32_tables::cUncoded4800Map.p[i];
        if (p == ComplexShort{int16_t((e.x * 0x4924) >> 7), int16_t((e.y * 0x4924) >> 7)}) found = i;
      }
      out.push_back(found);
    }
    return out;
  }
  CurrentBlockScope scope_;
};

TEST_F(V32TransmitterTest, PatternsGiveTheirPointsSixteenToABlock) {
  Start(1);
  V32EncoderSetRate(v32::kRatePattern);
  V32TxDataSetPattern(0x3333);
  std::vector<ComplexShort> points = Block(4);
  ASSERT_EQ(points.size(), 16u);
  for (size_t i = 0; i < points.size(); ++i) {
    ComplexShort want = i % 2 == 0 ? ComplexShort{12287, 4095} : ComplexShort{-12288, -4096};
    EXPECT_TRUE(points[i] == want) << i << ": " << points[i].x << ", " << points[i].y;
  }
  struct Case {
    uint32_t word;
    std::vector<int> indices;  // the first four; the pattern repeats
  };
  const Case cases[] = {{0xCCCC, {0, 3, 0, 3}}, {0x0000, {0, 0, 0, 0}}, {0xFFFF, {3, 3, 3, 3}},
                        {0x1111, {1, 0, 1, 0}}, {0xEEEE, {2, 3, 2, 3}}, {0x3333, {3, 0, 3, 0}}};
  for (const Case& c : cases) {
    V32TxDataSetPattern(c.word);
    std::vector<int> got = FourPointIndices(Block(4));
    ASSERT_EQ(got.size(), 16u);
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], c.indices[i % 4]) << std::hex << c.word << " " << i;
  }
}

TEST_F(V32TransmitterTest, AShortPatternGoesOutOnceAsTheLastSixteenBits) {
  Start(0);
  V32EncoderSetRate(v32::kRatePattern);
  V32TxDataSetPattern(0x3333);
  V32TxDataSetShortPattern(0x89DF);
  const uint8_t* first = V32TxData(4);
  EXPECT_EQ(std::vector<uint8_t>(first, first + 4), (std::vector<uint8_t>{0x33, 0x33, 0xDF, 0x89}));
  const uint8_t* second = V32TxData(4);
  EXPECT_EQ(std::vector<uint8_t>(second, second + 4), (std::vector<uint8_t>{0x33, 0x33, 0x33, 0x33}));
  // A whole-buffer block sends the word last, once, too.
  V32TxDataSetShortPattern(0x1234);
  const uint8_t* whole = V32TxData(16);
  EXPECT_EQ(whole[14], 0x34);
  EXPECT_EQ(whole[15], 0x12);
  EXPECT_EQ(whole[13], 0x33);
  EXPECT_EQ(V32TxData(16)[15], 0x33);
  // More than the buffer holds is cut to it.
  EXPECT_EQ(V32TxData(40)[15], 0x33);
}

TEST_F(V32TransmitterTest, DataModeTakesTheSourcesBytesAndFillsItsGapsWithOnes) {
  Start(1);
  V32TxDataSetPattern(0x3333);
  V32TxDataSetDataMode(1);
  gToGive = {1, 2, 3};
  const uint8_t* bytes = V32TxData(6);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 6), (std::vector<uint8_t>{1, 2, 3, 0xFF, 0xFF, 0xFF}));
  bytes = V32TxData(2);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 2), (std::vector<uint8_t>{0xFF, 0xFF}));
  V32TxDataSetDataMode(0);
  EXPECT_EQ(V32TxData(2)[0], 0x33);
}

// Scrambled data rates: the points decoded back through the map, the
// differential code and the descrambler give the bytes sent.
TEST_F(V32TransmitterTest, TheScramblerOfEachRoleIsUndoneByItsDescrambler) {
  struct Case {
    uint32_t role;
    void (*descramble)(uint32_t, const uint8_t*, uint8_t*, uint32_t*);
  };
  const Case cases[] = {{1, &DescramblerX5X23}, {0, &DescramblerX18X23}};
  for (const Case& c : cases) {
    Start(c.role);
    V32EncoderSetRate(v32::kRateFourPointTraining);
    std::vector<uint8_t> sent, line;
    for (int block = 0; block < 8; ++block) {
      std::vector<uint8_t> bytes;
      for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(block * 37 + i * 101 + 5));
      std::vector<int> indices = FourPointIndices(Encode(bytes));
      ASSERT_EQ(indices.size(), 16u);
      for (int i = 0; i < 4; ++i) {
        uint8_t b = 0;
        for (int s = 0; s < 4; ++s) b = uint8_t(b | (indices[4 * i + s] << (2 * s)));
        line.push_back(b);
      }
      sent.insert(sent.end(), bytes.begin(), bytes.end());
    }
    EXPECT_NE(line, sent);
    std::vector<uint8_t> back(line.size());
    uint32_t state = 0;
    c.descramble(uint32_t(line.size()), line.data(), back.data(), &state);
    EXPECT_EQ(back, sent) << c.role;
  }
}

TEST_F(V32TransmitterTest, StagesFollowTheRate) {
  Start(1);
  struct Case {
    uint32_t rate, bits;
    bool scrambled, differential, trellis, nonlinear;
  };
  const Case cases[] = {
      {0, 2, false, false, false, false},  {1, 2, false, false, false, false}, {2, 2, true, false, false, false},
      {3, 2, true, false, false, false},   {4, 2, true, true, false, false},   {5, 4, true, true, false, false},
      {6, 3, true, true, true, false},     {7, 4, true, true, true, false},    {8, 5, true, true, true, false},
      {9, 6, true, true, true, false},     {10, 7, true, true, true, true},    {11, 8, true, true, true, true},
      {12, 2, false, false, false, false}, {0xFF, 2, false, false, false, false}};
  uint32_t idle = SlotWord(Slot::Idle);
  for (const Case& c : cases) {
    V32EncoderSetRate(c.rate);
    EXPECT_EQ(Byte(kV32TxBitsPerSymbol), c.bits) << c.rate;
    EXPECT_EQ(Word(kV32TxScrambling) != idle, c.scrambled) << c.rate;
    EXPECT_EQ(Word(kV32TxDiffEncoding) != idle, c.differential) << c.rate;
    EXPECT_EQ(Word(kV32TxTrellisEncoding) != idle, c.trellis) << c.rate;
    EXPECT_EQ(Word(kV32TxNonlinearEncoding) != idle, c.nonlinear) << c.rate;
    EXPECT_EQ(Byte(kV32TxDiffCoded), c.trellis ? 1 : 0) << c.rate;
  }
  // Silence and unknown codes send the origin.
  for (uint32_t rate : {0u, 12u}) {
    V32EncoderSetRate(rate);
    V32TxDataSetPattern(0x3333);
    for (ComplexShort p : Block(4)) EXPECT_TRUE(p == (ComplexShort{0, 0})) << rate;
  }
  // Two-point training restarts the scrambler and the differential code.
  SetWord(kV32LocalScramblerState, 0x12345678);
  SetByte(kV32TxDiffPrevious, 3);
  V32EncoderSetRate(v32::kRateTwoPointTraining);
  EXPECT_EQ(Word(kV32LocalScramblerState), 0u);
  EXPECT_EQ(Byte(kV32TxDiffPrevious), 0);
  // A block of a 9600 uncoded rate carries 16 symbols in 8 bytes, no more.
  V32EncoderSetRate(v32::kRate9600Uncoded);
  V32TxDataSetPattern(0xFFFF);
  EXPECT_EQ(Block(8).size(), 16u);
  EXPECT_EQ(Block(16).size(), 16u);
}

TEST_F(V32TransmitterTest, DifferentialCodingOfBothKinds) {
  Start(1);
  struct Case {
    uint32_t rate;
    std::vector<uint16_t> in, out;
  };
  const Case cases[] = {
      // Uncoded: T[input][previous], from previous 0.
      {v32::kRate4800, {0, 0, 1, 2, 3, 3}, {2, 3, 0, 0, 1, 3}},
      {v32::kRate9600Uncoded, {0xC, 0x5, 0xA}, {0xE, 0x5, 0x9}},
      // Coded: previous + input mod 4; the upper bits pass.
      {v32::kRate14400, {1, 1, 3, 0x26, 2}, {1, 2, 1, 0x27, 1}},
  };
  for (const Case& c : cases) {
    V32DiffEncoderInit();
    V32DiffEncoderSetRate(c.rate);
    std::vector<uint16_t> symbols = c.in;
    V32DiffEncoder(uint32_t(symbols.size()), symbols.data());
    EXPECT_EQ(symbols, c.out) << c.rate;
  }
}

TEST_F(V32TransmitterTest, TheTrellisEncoderAddsTheStatesLowBit) {
  struct Case {
    uint32_t state;
    uint16_t in;
    uint32_t next;
    uint16_t out;
  };
  const Case cases[] = {{0, 1, 2, 2}, {0, 0, 0, 0}, {0, 3, 1, 6}, {1, 1, 7, 3},
                        {3, 2, 6, 5}, {5, 3, 4, 7}, {7, 0, 5, 1}, {6, 6, 0, 12}};
  for (const Case& c : cases) {
    uint16_t out = 0xFFFF;
    EXPECT_EQ(V32TrellisEncodeData(1, c.state, &c.in, &out), c.next) << c.state << " " << c.in;
    EXPECT_EQ(out, c.out) << c.state << " " << c.in;
  }
  // Through the stage hook the state carries on from block to block.
  Start(1);
  std::vector<uint16_t> symbols = {1, 1, 1};
  V32TrellisEncoder(1, symbols.data());
  V32TrellisEncoder(2, symbols.data() + 1);
  EXPECT_EQ(symbols, (std::vector<uint16_t>{2, 2, 3}));  // states 0 -> 2 -> 3 -> 4
  EXPECT_EQ(Byte(kV32TxTrellisState), 4);
}

template <uint32_t N>
void CheckRotationMap(const v32_tables::Map<N>& map, int32_t g, bool bothOdd, const char* name) {
  std::set<std::pair<int, int>> seen;
  for (uint32_t i = 0; i < N; ++i) {
    ComplexByte p = map.p[i];
    ASSERT_EQ(p.x % g, 0) << name << " " << i;
    ASSERT_EQ(p.y % g, 0) << name << " " << i;
    int32_t gx = p.x / g, gy = p.y / g;
    if (bothOdd) {
      EXPECT_TRUE(gx % 2 != 0 && gy % 2 != 0) << name << " " << i;
    } else {
      EXPECT_NE((gx + gy) % 2, 0) << name << " " << i;
    }
    EXPECT_TRUE(seen.insert({p.x, p.y}).second) << name << " twice: " << i;
    // Turning a point 90 degrees counter-clockwise steps bits 2..1 down by
    // one and inverts bit 0.
    uint32_t turned = (i & ~7u) | ((((i >> 1) + 3) & 3) << 1) | ((i & 1) ^ 1);
    EXPECT_EQ(map.p[turned].x, -p.y) << name << " " << i;
    EXPECT_EQ(map.p[turned].y, p.x) << name << " " << i;
  }
}

int32_t Energy(v32_tables::GridPoint p) { return p.x * p.x + p.y * p.y; }

TEST_F(V32TransmitterTest, TheCodedMapsFollowTheRotationRule) {
  CheckRotationMap(v32_tables::cCoded7200Map, 28, true, "7200");
  CheckRotationMap(v32_tables::cCoded9600Map, 28, false, "9600");
  CheckRotationMap(v32_tables::cCoded12000Map, 14, true, "12000");
  CheckRotationMap(v32_tables::cCoded14400Map, 14, false, "14400");
  CheckRotationMap(v32_tables::cCoded16800Map, 10, false, "16800");
  CheckRotationMap(v32_tables::cCoded19200Map, 7, false, "19200");
  // Entries written out from the base points.
  EXPECT_EQ(v32_tables::cCoded7200Map.p[2].x, 84);   // b = (-1, 3) turned clockwise: (3, 1)
  EXPECT_EQ(v32_tables::cCoded7200Map.p[2].y, 28);
  EXPECT_EQ(v32_tables::cCoded14400Map.p[127].x, -5 * 14);  // a = (0, 5) of group 15 turned: (-5, 0)
  EXPECT_EQ(v32_tables::cCoded14400Map.p[127].y, 0);
  const v32_tables::GridPoint firstA[] = {{0, 1}, {0, -3}, {-4, 1}, {4, 1}, {0, 5}, {-4, -3}, {4, -3}};
  const v32_tables::GridPoint firstB[] = {{1, -2}, {1, 2}, {-3, -2}, {-3, 2}, {5, -2}, {5, 2}};
  for (uint32_t i = 0; i < 7; ++i) {
    EXPECT_EQ(v32_tables::kEnergyBasePoints.p[i][0].x, firstA[i].x) << i;
    EXPECT_EQ(v32_tables::kEnergyBasePoints.p[i][0].y, firstA[i].y) << i;
  }
  for (uint32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(v32_tables::kEnergyBasePoints.p[i][1].x, firstB[i].x) << i;
    EXPECT_EQ(v32_tables::kEnergyBasePoints.p[i][1].y, firstB[i].y) << i;
  }
  int32_t outer256 = 0, outer512 = 0;
  for (uint32_t k = 0; k < 64; ++k) {
    for (uint32_t j = 0; j < 2; ++j) {
      int32_t e = Energy(v32_tables::kEnergyBasePoints.p[k][j]);
      if (k < 32 && e > outer256) outer256 = e;
      if (e > outer512) outer512 = e;
      if (k > 0) {
        EXPECT_GE(e, Energy(v32_tables::kEnergyBasePoints.p[k - 1][j])) << k;
      }
    }
  }
  EXPECT_EQ(outer256, 157);
  EXPECT_EQ(outer512, 325);
  // The 256-point map is the first half of the 512-point one on its own grid.
  for (uint32_t i = 0; i < 256; ++i) {
    EXPECT_EQ(v32_tables::cCoded16800Map.p[i].x / 10, v32_tables::cCoded19200Map.p[i].x / 7) << i;
    EXPECT_EQ(v32_tables::cCoded16800Map.p[i].y / 10, v32_tables::cCoded19200Map.p[i].y / 7) << i;
  }
}

TEST_F(V32TransmitterTest, TheWarpShrinksInnerPointsAndGrowsOuterOnes) {
  struct Case {
    ComplexShort in, out;
  };
  const Case cases[] = {{{12288, 0}, {11947, 0}},       {{0, 0}, {0, 0}},
                        {{-12288, 4096}, {-12025, 4008}}, {{17408, -17408}, {19491, -19492}},
                        {{1024, 1024}, {939, 939}}};
  uint32_t in = kNewPoints, out = kNewPoints + 4 * 8;
  for (uint32_t i = 0; i < 5; ++i) SetPoint(in + 4 * i, cases[i].in);
  V32NonlinearEncoder(5, in, out);
  for (uint32_t i = 0; i < 5; ++i) {
    EXPECT_TRUE(Point(out + 4 * i) == cases[i].out) << i << ": " << Point(out + 4 * i).x << ", " << Point(out + 4 * i).y;
  }
  // In place, as the encoder runs it.
  V32NonlinearEncoder(5, in, in);
  for (uint32_t i = 0; i < 5; ++i) EXPECT_TRUE(Point(in + 4 * i) == cases[i].out) << i;
}

// The modulator against the whole 12-tap pulse at three samples a symbol
// and the carrier's quarter turns, over two blocks so that the kept
// symbols and the carrier phase carry on.
TEST_F(V32TransmitterTest, TheModulatorShapesWithTheWholePulseOnTheCarrier) {
  const int32_t h[12] = {1018, 659, -2478, -2433, 6712, 18622, 18622, 6712, -2433, -2478, 659, 1018};
  std::vector<ComplexShort> symbols = {{0, 0}, {0, 0}, {0, 0}};
  for (int i = 0; i < 32; ++i) symbols.push_back({int16_t((i * 7919) % 24000 - 12000), int16_t((i * 104729) % 20000 - 10000)});
  for (uint32_t i = 0; i < kV32ModulatorSlotCount; ++i) SetPoint(kV32ModulatorSlots + 4 * i, {0, 0});
  const uint32_t out = kNewPoints + 4 * 20;
  for (uint32_t block = 0; block < 2; ++block) {
    for (uint32_t i = 0; i < 16; ++i) SetPoint(kNewPoints + 4 * i, symbols[3 + 16 * block + i]);
    ASSERT_EQ(V32ModulatorFIR(16, kV32ModulatorSlots, out), 48u);
    for (uint32_t m = 0; m < 48; ++m) {
      // Sample t = 48 block + m of the upsampled symbols, with symbol s
      // (counted from the block's first kept one) meeting tap 3 s - m + 2.
      int64_t re = 0, im = 0;
      for (uint32_t s = 0; s < 19; ++s) {
        int32_t tap = int32_t(3 * s) - int32_t(m) + 2;
        if (tap < 0 || tap > 11) continue;
        re += int64_t(h[tap]) * symbols[16 * block + s].x;
        im += int64_t(h[tap]) * symbols[16 * block + s].y;
      }
      int64_t carrier[4] = {re, -im, -re, im};
      int16_t want = int16_t(carrier[m % 4] >> 15);
      EXPECT_EQ(int16_t(Half(out + 2 * m)), want) << block << " " << m;
    }
  }
  // Fewer than four symbols make no partial carrier period.
  EXPECT_EQ(V32ModulatorFIR(6, kV32ModulatorSlots, out), 12u);
  EXPECT_EQ(V32ModulatorFIR(40, kV32ModulatorSlots, out), 48u);
}

// The line output: an impulse written into the history comes out through
// the band-pass, as many samples later as the trail says.
TEST_F(V32TransmitterTest, TheLineTrailsTheHistoryByTheDelaysAndBandPasses) {
  struct Case {
    uint32_t d1, x, trail;
  };
  const Case cases[] = {{0, 0, 140}, {60, 0, 80}, {60, 48, 32}, {60, 100, 24}, {20, 12, 108}};
  for (uint32_t i = 0; i < kV32HistorySamples + kV32HistoryMirror; ++i) SetHalf(kV32History + 2 * i, 0);
  for (const Case& c : cases) {
    SetWord(kV32HistoryWrite, kV32HistorySamples - 100);  // the impulse crosses the wrap
    SetWord(kV32HybridD1, c.d1);
    V32FrontEndSetXmtDelay(c.x);
    std::vector<int16_t> line;
    for (uint32_t block = 0; block < 6; ++block) {
      uint32_t at = V32FrontEndXmtBufferPtr();
      for (uint32_t i = 0; i < 48; ++i) SetHalf(at + 2 * i, uint16_t(block == 1 && i == 30 ? 16384 : 0));
      int16_t out[48];
      V32FrontEndXmt(48, out);
      line.insert(line.end(), out, out + 48);
    }
    // The impulse went in at sample 78 of the run; output k meets it at
    // tap 78 + trail - k.
    for (uint32_t k = 0; k < line.size(); ++k) {
      int32_t tap = int32_t(78 + c.trail) - int32_t(k);
      int16_t want = tap >= 0 && tap < 24 ? int16_t((v32_tables::kLineFilter[tap] * 16384 + (1 << 14)) >> 15) : 0;
      ASSERT_EQ(line[k], want) << c.trail << " " << k;
    }
  }
  // The mirror behind the end holds the start of the history.
  for (uint32_t i = 0; i < kV32HistoryMirror; ++i) {
    ASSERT_EQ(Half(kV32History + 2 * (kV32HistorySamples + i)), Half(kV32History + 2 * i)) << i;
  }
}

}  // namespace
