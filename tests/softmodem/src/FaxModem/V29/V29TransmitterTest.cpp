// The V.29 transmitter: the training segments block by block with and
// without the leading tone, status 14 and the data handler's first call,
// the bytes a block takes at each rate, the pattern generator, the
// differential mapping onto the rings, the carrier table and phase, and
// the shaped samples against the test's own sum.
#include "softmodem/src/FaxModem/V29/V29Transmitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/FaxModem/V29/V29DataPump.h"
#include "softmodem/src/FaxModem/V29/V29Tables.h"
#include "softmodem/src/Main/Context/SoftModemContext.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

using namespace softmodem_block;

namespace {

int gCalls = 0;
int gCallsAt14 = -1;
std::vector<int32_t> gStatuses;
std::vector<int32_t> gAsked;
int32_t GiveNothing(int32_t count, uint8_t*) {
  ++gCalls;
  gAsked.push_back(count);
  return 0;
}
void RecordStatus(const uint8_t* record) {
  gStatuses.push_back(int32_t(softmodem_record::Word(record, 0)));
  if (gStatuses.back() == 14) gCallsAt14 = gCalls;
}

ComplexShort Point(uint32_t offset) { return {int16_t(Half(offset)), int16_t(Half(offset + 2))}; }

// The index of a point in the rate's map, -1 for the silent point.
int IndexOf(uint32_t bits, ComplexShort p) {
  const ComplexByte* map = v29_tables::Points(bits);
  uint32_t n = 1u << bits;
  for (uint32_t i = 0; i < n; ++i) {
    if (map[i].x == p.x && map[i].y == p.y) return int(i);
  }
  return p.x == 0 && p.y == 0 ? -1 : -2;
}

class V29TransmitterTest : public ::testing::Test {
 protected:
  void Start(uint32_t dataRates, uint32_t features) {
    gCalls = 0;
    gCallsAt14 = -1;
    gStatuses.clear();
    gAsked.clear();
    auto caps = CommandRecord({0, dataRates, features, 0, 0});
    V29DataPumpInit(0, caps.data(), 0, ClientRoutineWord(&GiveNothing), ClientRoutineWord(&RecordStatus));
  }
  // One transmit block: its 16 points as indices into the rate's map.
  std::vector<int> Block(uint32_t bits, std::vector<int16_t>* samples = nullptr) {
    std::vector<int16_t> out(48);
    V29DataPumpXmt(48, out.data());
    if (samples != nullptr) *samples = out;
    // The block's points are now the last 8 entries of history and the 8
    // before them: read them back from the encoder's view instead.
    std::vector<int> indices;
    for (uint32_t i = 0; i < 8; ++i) indices.push_back(IndexOf(bits, Point(kV29SymbolBuffer + 4 * i)));
    return indices;
  }
  CurrentBlockScope scope_;
};

TEST_F(V29TransmitterTest, TheTrainingSegmentsComeInTheirOrderAndLengths) {
  struct Case {
    uint32_t rates, bits, features;
    uint32_t toneBlocks;
  };
  for (Case c : {Case{0x100, 4, 0, 0}, Case{0x80, 3, 0, 0}, Case{0x40, 2, 0, 0}, Case{0x1C0, 4, 0x100, 30},
                 Case{0x40, 2, 0x100, 30}}) {
    Start(c.rates, c.features);
    v29_tables::TrainingPoints t = v29_tables::Training(c.bits);
    std::vector<std::vector<int>> blocks;
    std::vector<uint32_t> codes;
    while (gStatuses.empty() && blocks.size() < 200) {
      codes.push_back(Byte(kV29TxRate));
      blocks.push_back(Block(c.bits));
    }
    ASSERT_EQ(gStatuses, std::vector<int32_t>{14});
    // 608 symbols (38 blocks), or 1088 (68) with the tone.
    ASSERT_EQ(blocks.size(), c.toneBlocks + 38) << c.rates;
    for (uint32_t b = 0; b < blocks.size(); ++b) {
      uint32_t expected = b < c.toneBlocks ? 1 : b < c.toneBlocks + 3 ? 0 : b < c.toneBlocks + 11 ? 2
                          : b < c.toneBlocks + 35 ? 3 : 4;
      ASSERT_EQ(codes[b], expected) << c.rates << " block " << b;
      if (expected == 1) {
        for (int i : blocks[b]) ASSERT_EQ(i, t.c);
      }
      if (expected == 0) {
        for (int i : blocks[b]) ASSERT_EQ(i, -1);
      }
      if (expected == 2) {
        // The last 8 of the block's 16: A, B, ... from an even symbol.
        for (uint32_t i = 0; i < 8; ++i) ASSERT_EQ(blocks[b][i], (i & 1) == 0 ? t.a : t.b);
      }
      if (expected == 3) {
        for (int i : blocks[b]) ASSERT_TRUE(i == t.c || i == t.d);
      }
    }
    // The data handler is first asked for the block after status 14.
    EXPECT_EQ(gCallsAt14, 0);
    Block(c.bits);
    EXPECT_EQ(gCalls, 1);
    EXPECT_EQ(gAsked, std::vector<int32_t>{int32_t(2 * c.bits)});
    // A handler that gives nothing: ones go out, not the buffer's last bytes.
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(Byte(kV29TxBuffer + i), 0xFF);
  }
}

TEST_F(V29TransmitterTest, APointAOpensTheFourthBlockWithoutTheTone) {
  Start(0x100, 0);
  for (int b = 0; b < 3; ++b) Block(4);
  // The fourth block's first point goes to entry 8 of the symbol buffer.
  std::vector<int16_t> out(48);
  uint32_t in = V29ModulatorInputPtr();
  uint8_t* d = V29TxData(V29ControlXmtBytesNeeded(48));
  ASSERT_EQ(V29Encoder(8, d, in), 16u);
  EXPECT_EQ(IndexOf(4, Point(in)), v29_tables::Training(4).a);
  EXPECT_EQ(IndexOf(4, Point(in + 4)), v29_tables::Training(4).b);
  EXPECT_EQ(V29ControlXmtBytesNeeded(48), 8u);
}

TEST_F(V29TransmitterTest, ThePatternGeneratorFrom0x2AStartsCDCDCDC) {
  Start(0x80, 0);
  SetXmtRate(v29::kConditioning);
  EXPECT_EQ(Byte(kV29Pattern), 0x2A);
  std::vector<uint16_t> s(16, 99);
  V29EncoderGenerateCD(16, s.data());
  v29_tables::TrainingPoints t = v29_tables::Training(3);
  std::vector<uint16_t> first(s.begin(), s.begin() + 7);
  EXPECT_EQ(first, (std::vector<uint16_t>{t.c, t.d, t.c, t.d, t.c, t.d, t.c}));
  // The sequence is 1 + x^-6 + x^-7 on the bits: period 127.
  SetByte(kV29Pattern, 0x2A);
  std::vector<uint16_t> all(127 * 2);
  for (size_t i = 0; i < all.size(); i += 2) V29EncoderGenerateCD(2, all.data() + i);
  for (size_t i = 0; i < 127; ++i) ASSERT_EQ(all[i], all[i + 127]) << i;
  EXPECT_EQ(Byte(kV29Pattern), 0x2A);
}

TEST_F(V29TransmitterTest, DataSymbolsStepThePhaseOnTheirRing) {
  struct Case {
    uint32_t bits;
    uint16_t symbol;
    uint32_t phase;  // encPhase before
    uint16_t index;
  };
  for (Case c : {Case{4, 0x0, 0, 1}, Case{4, 0x1, 0, 9}, Case{4, 0x8, 3, 3}, Case{4, 0x9, 3, 11},
                 Case{4, 0xE, 7, 3}, Case{3, 0x1, 2, 0}, Case{3, 0x4, 5, 5},
                 Case{2, 0x0, 0, 0}, Case{2, 0x1, 0, 3}, Case{2, 0x3, 1, 3}, Case{2, 0x2, 3, 0}}) {
    Start(c.bits == 4 ? 0x100 : c.bits == 3 ? 0x80 : 0x40, 0);
    SetByte(kV29EncPhase, uint8_t(c.phase));
    uint16_t s[1] = {c.symbol};
    if (c.bits == 4) Data2ConstellationFor9600(1, s);
    if (c.bits == 3) Data2ConstellationFor7200(1, s);
    if (c.bits == 2) Data2ConstellationFor4800(1, s);
    EXPECT_EQ(s[0], c.index) << c.bits << " " << c.symbol;
  }
}

TEST_F(V29TransmitterTest, TheCarrierComesFromTheTableAndItsPhaseStaysInATurn) {
  EXPECT_EQ(v29_tables::kCarrier[0], 0);
  EXPECT_EQ(v29_tables::kCarrier[18], 16384);
  EXPECT_EQ(v29_tables::kCarrier[54], -16384);
  Start(0x100, 0x100);
  std::vector<int16_t> samples;
  for (int b = 0; b < 20; ++b) {
    Block(4, &samples);
    ASSERT_LT(Word(kV29CarrierPhase), 72u + 17u);
  }
  // The unmodulated carrier of point C is a 1700 Hz tone: each sample is the
  // last turned by 85 degrees, so x[n+1] + x[n-1] = 2 cos(85) x[n], within
  // the 2 % by which the three sub-phases' tap sums differ.
  int32_t peak = 0;
  for (int16_t v : samples) peak = std::max(peak, int32_t(std::abs(v)));
  EXPECT_GT(peak, 7000);
  for (size_t n = 1; n + 1 < samples.size(); ++n) {
    double predicted = 2 * 0.0871557 * samples[n];
    EXPECT_NEAR(samples[n + 1] + samples[n - 1], predicted, 0.03 * peak) << n;
  }
  SetWord(kV29CarrierPhase, 75);
  ComplexShort cs = V29TablesCarrierValue(kV29CarrierPhase);
  EXPECT_EQ(Word(kV29CarrierPhase), 3u);
  EXPECT_EQ(cs.x, v29_tables::kCarrier[21]);
  EXPECT_EQ(cs.y, v29_tables::kCarrier[3]);
}

TEST_F(V29TransmitterTest, TheModulatorShapesAndMixesAsTheTestSums) {
  Start(0x100, 0);
  std::vector<ComplexShort> x;
  for (uint32_t i = 0; i < 24; ++i) x.push_back({int16_t(80 - 13 * (i % 11)), int16_t(-48 + 16 * (i % 7))});
  for (uint32_t i = 0; i < 24; ++i) {
    SetHalf(kV29SymbolBuffer + 4 * i, uint16_t(x[i].x));
    SetHalf(kV29SymbolBuffer + 4 * i + 2, uint16_t(x[i].y));
  }
  SetWord(kV29CarrierPhase, 70);
  std::vector<int16_t> out(48);
  ASSERT_EQ(V29Modulator(16, out.data()), 48u);
  uint32_t phase = 70;
  for (uint32_t j = 0; j < 16; ++j) {
    for (uint32_t p = 0; p < 3; ++p) {
      int32_t i = 0, q = 0;
      for (uint32_t t = 0; t < 8; ++t) {
        i += v29_tables::kShaping[p][t] * x[j + t].x;
        q += v29_tables::kShaping[p][t] * x[j + t].y;
      }
      if (phase >= 72) phase -= 72;
      int32_t c = v29_tables::kCarrier[phase + 18], s = v29_tables::kCarrier[phase];
      ASSERT_EQ(out[3 * j + p], int16_t((c * (i >> 6) - s * (q >> 6)) >> 14)) << j << " " << p;
      phase += 17;
    }
  }
  // The last 8 points are the next block's history.
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(Point(kV29SymbolBuffer + 4 * i).x, x[16 + i].x);
}

}  // namespace
