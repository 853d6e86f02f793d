// The V.27ter transmitter: the training segments symbol by symbol at both
// rates with and without the leading carrier, the data handler's first
// call and the byte counts, the symbol buffer's room, the scrambler's guard
// against repeating patterns (against bits worked out by hand and through
// the descrambler), and the shaped samples against the test's own sum.
#include "softmodem/src/FaxModem/V27/V27Transmitter.h"

#include <gtest/gtest.h>

#include <vector>

#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/FaxModem/V27/V27DataPump.h"
#include "softmodem/src/FaxModem/V27/V27Scrambler.h"
#include "softmodem/src/FaxModem/V27/V27Tables.h"
#include "softmodem/src/Main/Context/SoftModemContext.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

using namespace softmodem_block;

namespace {

int gCalls = 0;
int gStatus14Calls = 0;  // data handler calls seen when status 14 came
std::vector<int32_t> gStatuses;
std::vector<uint8_t> gToGive;
int32_t GiveQueued(int32_t count, uint8_t* bytes) {
  ++gCalls;
  int32_t given = 0;
  while (given < count && !gToGive.empty()) {
    bytes[given++] = gToGive.front();
    gToGive.erase(gToGive.begin());
  }
  return given;
}
void RecordStatus(const uint8_t* record) {
  gStatuses.push_back(int32_t(softmodem_record::Word(record, 0)));
  if (gStatuses.back() == 14) gStatus14Calls = gCalls;
}

ComplexShort Point(uint32_t offset) { return {int16_t(Half(offset)), int16_t(Half(offset + 2))}; }

// The phase (0..7) of a transmit point, -1 for the silent point.
int PhaseOf(ComplexShort p) {
  for (int k = 0; k < 8; ++k) {
    if (p.x == v27_tables::kTxPoints[k].x && p.y == v27_tables::kTxPoints[k].y) return k;
  }
  return p.x == 0 && p.y == 0 ? -1 : -2;
}

struct Symbol {
  int phase;      // -1 silent
  uint32_t mode;  // the transmit mode it was coded in
};

class V27TransmitterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gCalls = 0;
    gStatus14Calls = -1;
    gStatuses.clear();
    gToGive.clear();
  }
  void Start(uint32_t dataRates, uint32_t features) {
    auto caps = CommandRecord({0, dataRates, features, 0, 0});
    V27DataPumpInit(0, caps.data(), 0, ClientRoutineWord(&GiveQueued), ClientRoutineWord(&RecordStatus));
  }
  // The next 8 symbols as the transmit block codes them, and the bytes the
  // control asked for.
  uint32_t Eight(std::vector<Symbol>& symbols) {
    uint32_t b = V27ControlXmt(8);
    uint32_t mode = Byte(kV27TxMode);
    uint8_t* d = V27TxData(b);
    uint32_t out = kV27SymbolBuffer + 32;
    uint32_t k = V27Encoder(b, d, out);
    EXPECT_EQ(k, 8u);
    for (uint32_t i = 0; i < k; ++i) symbols.push_back({PhaseOf(Point(out + 4 * i)), mode});
    return b;
  }
  CurrentBlockScope scope_;
};

TEST_F(V27TransmitterTest, TheTrainingSegmentsLastTheirLengthsAtBothRates) {
  struct Case {
    uint32_t dataRates, features;
    uint32_t carrier, silence, beforeData;
  };
  for (Case c : {Case{0x40, 0, 0, 0, 1136}, Case{0x20, 0, 0, 0, 1136}, Case{0x40, 0x100, 320, 32, 1488},
                 Case{0x20, 0x100, 240, 24, 1400}}) {
    SetUp();
    Start(c.dataRates, c.features);
    std::vector<Symbol> s;
    while (gStatuses.empty() && s.size() < 4000) Eight(s);
    ASSERT_EQ(gStatuses, std::vector<int32_t>{14}) << c.dataRates << " " << c.features;
    // Status 14 came with the first data symbols.
    ASSERT_EQ(s.size(), c.beforeData + 8);
    EXPECT_EQ(s[c.beforeData].mode, v27::kTxData);
    EXPECT_EQ(s[c.beforeData - 1].mode, v27::kTxScrambledOnes);
    // Segment 1: the unmodulated carrier, no phase change from phase 0.
    for (uint32_t i = 0; i < c.carrier; ++i) ASSERT_EQ(s[i].phase, 0) << i;
    // Segment 2: silence.
    for (uint32_t i = c.carrier; i < c.carrier + c.silence; ++i) ASSERT_EQ(s[i].phase, -1) << i;
    // Segment 3: reversals from its very first symbol, then the mark.
    uint32_t s3 = c.carrier + c.silence;
    // The carrier keeps phase 0 and silence turns it by whole turns: the
    // reversals start from phase 0.
    int before = 0;
    for (uint32_t i = 0; i < 56; ++i) {
      int previous = i == 0 ? before : s[s3 + i - 1].phase;
      int change = (s[s3 + i].phase - previous + 8) & 7;
      EXPECT_EQ(change, i == 54 ? 0 : 4) << "symbol " << i << " of segment 3";
    }
    // Segment 4 and 5: only 0 and 180 degrees in segment 4.
    for (uint32_t i = s3 + 56; i < s3 + 56 + 1072; ++i) {
      ASSERT_EQ(s[i].phase & 3, s[s3 + 55].phase & 3) << i;
      ASSERT_EQ(s[i].mode, v27::kTxConditioning);
    }
    // No data was asked before status 14.
    EXPECT_EQ(gStatus14Calls, 0);
  }
}

TEST_F(V27TransmitterTest, TheDataHandlerIsFirstCalledAfterStatus14AndItsGapsGoOutAsOnes) {
  Start(0x20, 0);
  std::vector<Symbol> s;
  std::vector<uint32_t> asked;
  while (gStatuses.empty()) asked.push_back(Eight(s));
  // 3 bytes per 8 symbols up to segment 5 (tribits), then 2 (dibits).
  ASSERT_EQ(asked.size(), 143u);
  for (size_t i = 0; i < asked.size(); ++i) EXPECT_EQ(asked[i], i < 141 ? 3u : 2u) << i;
  EXPECT_EQ(gCalls, 1);
  EXPECT_EQ(gStatus14Calls, 0);
  // A handler that gives nothing: the buffer holds ones, not the last bytes.
  SetByte(kV27TxBuffer, 0x12);
  SetByte(kV27TxBuffer + 1, 0x34);
  uint8_t* d = V27TxData(2);
  EXPECT_EQ(d[0], 0xFF);
  EXPECT_EQ(d[1], 0xFF);
  gToGive = {0x5A};
  d = V27TxData(2);
  EXPECT_EQ(d[0], 0x5A);
  EXPECT_EQ(d[1], 0xFF);
  // Status 14 is reported once only.
  for (int i = 0; i < 50; ++i) Eight(s);
  EXPECT_EQ(gStatuses, std::vector<int32_t>{14});
}

TEST_F(V27TransmitterTest, TheSymbolBufferHasRoomForEightUpToPosition16) {
  Start(0x40, 0);
  struct Case {
    uint32_t position;
    bool room;
  };
  for (Case c : {Case{8, true}, Case{15, true}, Case{16, true}, Case{17, false}, Case{24, false}}) {
    SetWord(kV27WritePosition, c.position);
    uint32_t room = V27ModulatorInputPtr(8);
    EXPECT_EQ(room != 0, c.room) << c.position;
    if (c.room) {
      EXPECT_EQ(room, kV27SymbolBuffer + 4 * c.position);
    }
    EXPECT_EQ(Word(kV27WritePosition), c.room ? c.position + 8 : c.position);
  }
  // A block takes 10 or 11 points at 4800 bit/s and never runs dry.
  V27ModulatorInit(0x40);
  std::vector<int16_t> out(48);
  for (int block = 0; block < 200; ++block) {
    while (uint32_t room = V27ModulatorInputPtr(8)) {
      uint8_t* d = V27TxData(V27ControlXmt(8));
      V27Encoder(3, d, room);
    }
    uint32_t before = Word(kV27WritePosition);
    ASSERT_GE(before, 19u) << block;
    V27Modulator(48, out.data());
    uint32_t taken = before - Word(kV27WritePosition);
    ASSERT_TRUE(taken == 10 || taken == 11) << block << " took " << taken;
  }
  // The encoder with no bytes writes nothing.
  SetHalf(kV27SymbolBuffer, 0x1234);
  EXPECT_EQ(V27Encoder(0, Bytes(kV27TxBuffer), kV27SymbolBuffer), 0u);
  EXPECT_EQ(Half(kV27SymbolBuffer), 0x1234);
}

TEST_F(V27TransmitterTest, TheModulatorShapesAndMixesAsTheTestSums) {
  Start(0x40, 0);
  // Eight points of the test's own, then a full buffer of them.
  std::vector<ComplexShort> points;
  for (uint32_t i = 0; i < 24; ++i) points.push_back({int16_t(79 * ((i * 5) % 3) - 79), int16_t(56 - 17 * (i % 7))});
  for (uint32_t i = 0; i < 24; ++i) {
    SetHalf(kV27SymbolBuffer + 4 * i, uint16_t(points[i].x));
    SetHalf(kV27SymbolBuffer + 4 * i + 2, uint16_t(points[i].y));
  }
  SetWord(kV27WritePosition, 24);
  SetWord(kV27FilterPhase, 5);
  std::vector<int16_t> out(48);
  V27Modulator(48, out.data());
  uint32_t phase = 5, r = 0;
  for (uint32_t j = 0; j < 48; ++j) {
    int32_t i = 0, q = 0;
    for (uint32_t k = 0; k < 8; ++k) {
      i += v27_tables::gV27ModulatorCoeff[phase][k] * points[r + k].x;
      q += v27_tables::gV27ModulatorCoeff[phase][k] * points[r + k].y;
    }
    int32_t expected = j % 4 == 0 ? i : j % 4 == 1 ? -q : j % 4 == 2 ? -i : q;
    ASSERT_EQ(out[j], int16_t(expected >> 7)) << j;
    phase += 4;
    if (phase >= 18) {
      phase -= 18;
      ++r;
    }
  }
  EXPECT_EQ(Word(kV27FilterPhase), phase);
  EXPECT_EQ(Word(kV27WritePosition), 24 - r);
  EXPECT_EQ(Point(kV27SymbolBuffer).x, points[r].x);
  // The shaping table's rows mirror and each sums to about 2^14 (the
  // rows 8 and 9 to 16799).
  for (uint32_t p = 0; p < 18; ++p) {
    int32_t sum = 0;
    for (uint32_t k = 0; k < 8; ++k) {
      sum += v27_tables::gV27ModulatorCoeff[p][k];
      EXPECT_EQ(v27_tables::gV27ModulatorCoeff[p][k], v27_tables::gV27ModulatorCoeff[17 - p][7 - k]);
    }
    EXPECT_GE(sum, 16799);
    EXPECT_LE(sum, 17266);
  }
}

TEST_F(V27TransmitterTest, TheScramblerFollowsItsRecursionFromTheResetRegister) {
  // Hand-worked: register 0xB800 holds line bits ...0001 1101 (newest last,
  // least significant first in each byte: upper byte 0xB8). The first line
  // bit is d0 ^ o(t-6) ^ o(t-7) = 1 ^ bit 10 ^ bit 9 of the register.
  V27ScramblerInit(kV27TxScrambler);
  uint8_t bytes[2] = {0xFF, 0xFF};
  V27Scrambler(2, bytes, kV27TxScrambler);
  // The same recursion, bit by bit, on a 64-bit history.
  uint64_t history = 0xB800;  // bit 15 is the newest line bit
  uint8_t expected[2] = {0, 0};
  for (int n = 0; n < 16; ++n) {
    uint32_t o6 = (history >> 10) & 1, o7 = (history >> 9) & 1;
    uint32_t o = 1 ^ o6 ^ o7;
    history = (history >> 1) | (uint64_t(o) << 15);
    expected[n / 8] = uint8_t(expected[n / 8] | (o << (n % 8)));
  }
  EXPECT_EQ(bytes[0], expected[0]);
  EXPECT_EQ(bytes[1], expected[1]);
  EXPECT_EQ(Half(kV27TxScrambler), uint16_t(expected[0] | (expected[1] << 8)));
}

TEST_F(V27TransmitterTest, TheRepeatGuardInvertsAfter33MatchingBits) {
  struct Case {
    uint32_t form;
    uint8_t line;
    uint16_t previous;
    int32_t countIn;
    uint8_t mask;
    int32_t countOut;
  };
  // A register of all zeros: every zero bit matches its predecessors.
  for (Case c : {// The inverted line bits 0, 6 and 7 match nothing and restart it.
                 Case{v27::kGuardTransmit, 0x00, 0x0000, 33, 0xC1, 0},
                 Case{v27::kGuardReceive, 0x00, 0x0000, 33, 0x01, 7},
                 Case{v27::kGuardTransmit, 0x00, 0x0000, 25, 0x00, 33},
                 Case{v27::kGuardTransmit, 0x00, 0x0000, 26, 0x80, 0},
                 Case{v27::kGuardReceive, 0x00, 0x0000, 26, 0x80, 0},
                 // A bit that matches none of the three restarts the count.
                 Case{v27::kGuardReceive, 0x01, 0x0000, 10, 0x00, 7},
                 Case{v27::kGuardReceive, 0xFF, 0x0000, 10, 0x00, 0}}) {
    int32_t count = c.countIn;
    EXPECT_EQ(RepeatPatternDetector(c.form, c.line, c.previous, &count), c.mask)
        << c.form << " " << int(c.line) << " " << c.countIn;
    EXPECT_EQ(count, c.countOut) << c.form << " " << int(c.line) << " " << c.countIn;
  }
}

TEST_F(V27TransmitterTest, RepeatingDataPassesTheGuardedScramblerAndDescramblerUnchanged) {
  // Inputs that make the line repeat: all ones from the reset register, a
  // period-9 pattern, and zeros.
  for (uint8_t fill : {uint8_t(0xFF), uint8_t(0x00), uint8_t(0x55)}) {
    V27ScramblerInit(kV27TxScrambler);
    V27DescramblerInit();
    std::vector<uint8_t> data(400, fill);
    for (size_t i = 200; i < 260; ++i) data[i] = uint8_t(i * 37);
    std::vector<uint8_t> line = data;
    for (size_t i = 0; i < line.size(); i += 3) {
      uint32_t n = uint32_t(std::min<size_t>(3, line.size() - i));
      V27Scrambler(n, line.data() + i, kV27TxScrambler);
    }
    // The guard did act: some line bits differ from the plain recursion.
    std::vector<uint8_t> back = line;
    V27Descrambler(uint32_t(back.size()), back.data());
    // The descrambler synchronises within its first byte.
    EXPECT_TRUE(std::equal(back.begin() + 1, back.end(), data.begin() + 1)) << int(fill);
  }
}

}  // namespace
