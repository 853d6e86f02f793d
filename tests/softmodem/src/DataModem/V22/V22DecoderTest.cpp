// The V.22/V.22bis decoder: the three slicers' decisions and edges, the
// descrambler against the transmitter's scrambler (the 64-ones rule
// included), scrambled ones after the register fills, and delivery in data
// mode only. The transmitter's points, scaled by 16, are the received ones.
#include "softmodem/src/DataModem/V22/V22Decoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/DataModem/V22/V22Transmitter.h"
#include "softmodem/src/Main/Context/SoftModemContext.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Util/Math/UtilMath.h"

namespace {
using namespace softmodem_block;

// The handlers are plain functions handed over as routine words, so what they collect and supply
// lives in globals; SetUp empties both for each test.
std::vector<uint8_t> gDelivered;
int32_t Take(int32_t count, uint8_t* bytes) {
  gDelivered.insert(gDelivered.end(), bytes, bytes + count);
  return count;
}
std::vector<uint8_t> gToGive;
// Once gToGive is used up the block is filled with 0xFF, so the transmitter gets the count it
// asked for and never runs short.
int32_t Give(int32_t count, uint8_t* bytes) {
  for (int32_t i = 0; i < count; ++i) {
    bytes[i] = gToGive.empty() ? 0xFF : gToGive.front();
    if (!gToGive.empty()) gToGive.erase(gToGive.begin());
  }
  return count;
}

// Scratch buffers of the test, in a free part of the block.
constexpr uint32_t kReceived = kDataModem - 64;
// Each scratch buffer has 32 bytes, room for eight points of 4 bytes; a ninth point in kReceived
// would land here.
constexpr uint32_t kIdeal = kDataModem - 32;

ComplexShort Point(uint32_t offset) { return {int16_t(Half(offset)), int16_t(Half(offset + 2))}; }
void SetPoint(uint32_t offset, ComplexShort p) {
  SetHalf(offset, uint16_t(p.x));
  SetHalf(offset + 2, uint16_t(p.y));
}

// The fixture joins transmitter and receiver without a line signal: the encoder's points go
// straight to the decoder and the modulator only lends its input buffer.
class V22DecoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gDelivered.clear();
    gToGive.clear();
    V22DecoderInit();
    V22RxDataInit();
    V22RxDataSetExternalHandler(ClientRoutineWord(&Take));
    V22TxDataInit();
    V22TxDataSetExternalHandler(ClientRoutineWord(&Give));
    V22EncoderInit();
    V22ModulatorInit(0);
  }
  // Both halves of each side take the same code: the data source with the encoder, the data sink
  // with the decoder. In these tests 1 is unscrambled ones, 3 scrambled ones, and 5 and 6 data.
  void SetRates(uint32_t tx, uint32_t rx) {
    V22TxDataSetRate(tx);
    V22EncoderSetRate(tx);
    V22RxDataSetRate(rx);
    V22DecoderSetRate(rx);
  }
  // One transmitted block of m bytes received as sent, times 16.
  std::vector<uint8_t> Pass(uint32_t m) {
    uint32_t in = V22ModulatorInputPtr();
    uint32_t n = V22Encoder(m, V22TxData(m), in);
    for (uint32_t i = 0; i < n; ++i) {
      ComplexShort p = Point(in + 4 * i);
      SetPoint(kReceived + 4 * i, {int16_t(16 * p.x), int16_t(16 * p.y)});
    }
    // Cleared before each block, so a 1 afterwards was set during this pass.
    SetByte(kV22Sb1Seen, 0);
    uint8_t* out = V22RxDataInputPtr();
    uint32_t nb = V22Decoder(n, kReceived, kIdeal, out);
    V22RxData(nb);
    // The decoded bytes are returned whether or not V22RxData delivered them, which lets the
    // training tests look at bytes that never reach Take.
    return std::vector<uint8_t>(out, out + nb);
  }
  // Slices one symbol with the slicer chosen by slot: 4, 16, or 0 for the phase change. The
  // quadrant and last angle persist in the block between calls, so callers preset them.
  uint32_t Decide(uint32_t slot, ComplexShort p, ComplexShort* ideal = nullptr) {
    SetPoint(kReceived, p);
    uint16_t value = 0;
    if (slot == 4) V22bis4PointSlicer(1, kReceived, kIdeal, &value);
    if (slot == 16) V22bis16PointSlicer(1, kReceived, kIdeal, &value);
    if (slot == 0) V22bisPhaseChangeSlicer(1, kReceived, kIdeal, &value);
    if (ideal != nullptr) *ideal = Point(kIdeal);
    return value;
  }
  CurrentBlockScope scope_;
};

TEST_F(V22DecoderTest, ThePhaseChangeSlicerRoundsTheStepToTheNearestQuarterTurn) {
  struct Case {
    int step;         // 4096 a turn
    uint32_t dibit;   // 01 no turn (2), 00 a quarter (0), 10 half (1), 11 three quarters (3)
    uint8_t quadrant;
  };
  // A quarter turn is 1024, and the cases fit floor((step + 512) / 1024) modulo 4: 511 gives 0,
  // 512 gives 1, 1535 still gives 1, and -513 gives -1, which is quadrant 3. A tie goes to the
  // higher step, hence -512 stays at 0.
  const Case cases[] = {{0, 2, 0}, {511, 2, 0}, {512, 0, 1}, {-512, 2, 0}, {-513, 3, 3}, {2048, 1, 2}, {1535, 0, 1}};
  const ComplexShort p = {9000, 5000};
  int a = UtilAtan2(p);
  for (const Case& c : cases) {
    SetByte(kV22RxQuadrant, 0);
    SetHalf(kV22RxLastAngle, uint16_t(int16_t(a - c.step)));
    EXPECT_EQ(Decide(0, p), c.dibit) << "step " << c.step;
    EXPECT_EQ(Byte(kV22RxQuadrant), c.quadrant) << "step " << c.step;
    EXPECT_EQ(int16_t(Half(kV22RxLastAngle)), a) << "the measured angle is kept, not the ideal one";
  }
}

TEST_F(V22DecoderTest, TheFourPointSlicerPartsTheQuadrantsOnItsTwoLines) {
  struct Case {
    ComplexShort p;
    uint8_t quadrant;
  };
  // The lines lie 45 degrees either side of the reference point (12288, 4096). Points on a line
  // count as y >= 2x and 2y >= -x, so the origin satisfies both and falls in quadrant 1.
  const Case cases[] = {
      {{12288, 4096}, 0}, {{-4096, 12288}, 1}, {{-12288, -4096}, 2}, {{4096, -12288}, 3},
      // On y = 2x: quadrant 1 or 2, never 0.
      {{100, 200}, 1},     {{-100, -200}, 2},  {{101, 200}, 0},
      // On y = -x/2.
      {{200, -100}, 0},    {{200, -101}, 3},   {{-200, 100}, 1}, {{-200, 99}, 2}, {{0, 0}, 1},
  };
  for (const Case& c : cases) {
    SetByte(kV22RxQuadrant, 0);
    ComplexShort ideal;
    Decide(4, c.p, &ideal);
    EXPECT_EQ(Byte(kV22RxQuadrant), c.quadrant) << c.p.x << "," << c.p.y;
    const ComplexShort reference[4] = {{12288, 4096}, {-4096, 12288}, {-12288, -4096}, {4096, -12288}};
    EXPECT_EQ(ideal.x, reference[c.quadrant].x);
    EXPECT_EQ(ideal.y, reference[c.quadrant].y);
  }
}

TEST_F(V22DecoderTest, TheSixteenPointSlicerTakesOuterLevelsBeyondTheGridAndZeroAsTheInnerPoint) {
  struct Case {
    ComplexShort p, ideal;
    uint8_t quadrant;
  };
  // Each axis is decided by itself, with the levels parting halfway between 4096 and 12288, at
  // 8192. In the last case x = -1 gives -4096, while y = -8193 is just past the edge and gives
  // -12288.
  const Case cases[] = {{{0, 0}, {4096, 4096}, 0},
                        {{32767, -32768}, {12288, -12288}, 3},
                        {{-20000, 20000}, {-12288, 12288}, 1},
                        {{-1, -8193}, {-4096, -12288}, 2}};
  for (const Case& c : cases) {
    SetByte(kV22RxQuadrant, 0);
    ComplexShort ideal;
    Decide(16, c.p, &ideal);
    EXPECT_EQ(ideal.x, c.ideal.x) << c.p.x << "," << c.p.y;
    EXPECT_EQ(ideal.y, c.ideal.y) << c.p.x << "," << c.p.y;
    EXPECT_EQ(Byte(kV22RxQuadrant), c.quadrant);
  }
}

TEST_F(V22DecoderTest, DataAtBothRatesComesBackThroughTheTransmittersPoints) {
  for (uint32_t rate : {5u, 6u}) {
    // The second rate must start from fresh coder state and empty queues, not from what the first
    // one left.
    SetUp();
    SetRates(3, 3);
    for (int i = 0; i < 4; ++i) Pass(1);
    SetRates(rate, rate);
    uint32_t m = rate == 6 ? 2 : 1;
    std::vector<uint8_t> sent;
    uint32_t lfsr = 0x1F;
    for (int i = 0; i < 400; ++i) {
      uint8_t b = 0;
      for (int bit = 0; bit < 8; ++bit) {
        b = uint8_t(b | ((lfsr & 1) << bit));
        // A nine-bit shift register supplies the test data, low bit first; the seed must not be
        // zero or it would stay zero. The first byte is the seed's low eight bits, 0x1F.
        lfsr = (lfsr >> 1) | ((((lfsr >> 0) ^ (lfsr >> 4)) & 1) << 8);
      }
      // Long runs of ones too, for the 64-ones rule on both sides.
      if (i >= 100 && i < 130) b = 0xFF;
      sent.push_back(b);
    }
    // Filled only after the four training blocks, so none of the bytes to be compared can be taken
    // during training.
    gToGive = sent;
    for (size_t i = 0; i < sent.size(); i += m) Pass(m);
    EXPECT_EQ(gDelivered, sent) << "rate " << rate;
  }
}

TEST_F(V22DecoderTest, TheDescramblerUndoesTheScramblerThroughLineRunsOfOnes) {
  // Inputs that make the line all ones for 200 bits invert three of its
  // bits; the descrambler must take them out again.
  std::vector<uint8_t> input(64, 0), line(64), back(64);
  std::vector<int> y(input.size() * 8, 0);
  int ones = 0;
  for (size_t i = 0; i < y.size(); ++i) {
    int wanted = i >= 20 && i < 220 ? 1 : 0;
    // Solves the scrambler's rule backwards: the input bit is the wanted line bit combined with
    // the line bits 14 and 17 earlier, which count as zero before the start.
    int b = wanted ^ (i >= 14 ? y[i - 14] : 0) ^ (i >= 17 ? y[i - 17] : 0);
    y[i] = wanted;
    // After 64 ones the next line bit is inverted and the count restarts. With ones wanted from
    // bit 20, the inverted bits are 84, 149 and 214. The inverted bit is what goes into y, since
    // later bits are formed from the real line.
    if (ones == 64) {
      y[i] ^= 1;
      ones = 0;
    } else {
      ones = y[i] != 0 ? ones + 1 : 0;
    }
    input[i / 8] = uint8_t(input[i / 8] | (b << (i % 8)));
  }
  SetRates(3, 3);
  V22bisScrambler(uint32_t(input.size()), input.data(), line.data());
  back = line;
  V22bisDescrambleData(uint32_t(back.size()), back.data());
  EXPECT_EQ(back, input);
}

TEST_F(V22DecoderTest, ScrambledOnesDecodeAsOnesOnceTheRegisterHasFilledAndRaiseTheFlag) {
  // A register full of other data first.
  SetRates(5, 5);
  gToGive = {0x12, 0x9A, 0x55, 0xC3};
  for (int i = 0; i < 4; ++i) Pass(1);
  gDelivered.clear();
  V22DecoderSetRate(3);
  V22RxDataSetRate(3);
  V22TxDataSetRate(3);
  V22EncoderSetRate(3);
  std::vector<uint8_t> bytes;
  std::vector<int> flags;
  for (int i = 0; i < 20; ++i) {
    std::vector<uint8_t> b = Pass(1);
    ASSERT_EQ(b.size(), 1u);
    bytes.push_back(b[0]);
    flags.push_back(Byte(kV22Sb1Seen));
  }
  // The descrambler looks back 17 bits and a pass brings 8, so two passes (16 bits) are not enough
  // to flush the old data and three (24 bits) are.
  for (size_t i = 3; i < bytes.size(); ++i) {
    EXPECT_EQ(bytes[i], 0xFF) << i;
    EXPECT_EQ(flags[i], 1) << i;
  }
  EXPECT_TRUE(gDelivered.empty()) << "training bytes are not delivered";
}

TEST_F(V22DecoderTest, RawDibitsOfUnscrambledOnesAreThreeEverySymbol) {
  SetRates(1, 1);
  for (int i = 0; i < 3; ++i) {
    std::vector<uint8_t> b = Pass(1);
    ASSERT_EQ(b.size(), 1u);
    // The first block is not checked because its first phase step is measured from an angle that
    // belongs to no received symbol. After that, four dibits of 3 make 0xFF.
    if (i > 0) {
      EXPECT_EQ(b[0], 0xFF);
    }
  }
  EXPECT_TRUE(gDelivered.empty());
}

}  // namespace
