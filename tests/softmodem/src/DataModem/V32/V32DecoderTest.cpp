// The V.32 decoder: the symbol tables as inverses of the maps, the hard
// slicers, the training references against the other side's transmitter,
// the trellis decoder one block late at every coded rate and its gain over
// hard decisions in noise, index pairs outside the table, the descramblers
// against the scramblers, and the rate-word detector.
#include "softmodem/src/DataModem/V32/V32Decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/DataModem/V32/V32Rates.h"
#include "softmodem/src/DataModem/V32/V32Tables.h"
#include "softmodem/src/DataModem/V32/V32Transmitter.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

using namespace softmodem_block;

namespace {

bool operator==(ComplexShort a, ComplexShort b) { return a.x == b.x && a.y == b.y; }

// A repeatable source of test data: the same seed gives the same sequence, so a failing block can
// be reproduced.
class Lcg {
 public:
  explicit Lcg(uint32_t seed) : s_(seed) {}
  uint32_t Next() {
    s_ = s_ * 1664525u + 1013904223u;
    // The low bits of a generator modulo 2^32 repeat after very few steps, and the callers mask
    // off low bits, so the lowest eight are dropped first.
    return s_ >> 8;
  }
  // About normal, deviation sigma: a sum of twelve uniforms.
  int32_t Normal(double sigma) {
    // A uniform on 0 to 1 has mean 1/2 and variance 1/12, so twelve of them sum to mean 6 and
    // variance 1. Subtracting 6 and scaling gives deviation sigma, and no result lies beyond 6
    // sigma: at sigma 560 the noise stays within 3360.
    double sum = 0;
    for (int i = 0; i < 12; ++i) sum += double(Next() & 0xFFFF) / 65536.0;
    return int32_t(std::lround((sum - 6) * sigma));
  }

 private:
  uint32_t s_;
};

// The transmitter's point of a coded map entry, warped at 16800 and 19200.
ComplexShort TxPoint(uint32_t rate, uint32_t entry) {
  ComplexByte e = v32_tables::MapOfRate(rate)[entry];
  // Scales map units to sample units, about 146.3 to one. The arithmetic shift rounds down, so 28
  // becomes 4095 while -28 becomes -4096.
  ComplexShort p = {int16_t((e.x * 0x4924) >> 7), int16_t((e.y * 0x4924) >> 7)};
  if (rate >= v32::kRate16800) {
    // The nonlinear encoder works on block offsets rather than on a struct, so the point goes
    // through the first modulator slot and whatever was there is overwritten.
    SetHalf(kV32ModulatorSlots, uint16_t(p.x));
    SetHalf(kV32ModulatorSlots + 2, uint16_t(p.y));
    V32NonlinearEncoder(1, kV32ModulatorSlots, kV32ModulatorSlots);
    p = {int16_t(Half(kV32ModulatorSlots)), int16_t(Half(kV32ModulatorSlots + 2))};
  }
  return p;
}

// Data bits per symbol at the coded rates, whose codes rise by one per extra bit: code 6 gives 3
// bits, 9 gives 6 and 11 gives 8. The map has twice as many entries as there are data symbols, as
// the trellis bit is added.
uint32_t BitsOf(uint32_t rate) { return rate - v32::kRate7200 + 3; }

// The data symbol a decided index pair stands for at a rate.
uint32_t SymbolAt(uint32_t rate, ComplexByte index) {
  v32_tables::RateTable t = v32_tables::SymbolTableOfRate(rate);
  int32_t w = int32_t(t.width);
  // Indices are centred on zero and the cells are stored row by row from the most negative corner,
  // hence the added w / 2. With w = 12 the pair {-128, 127} is clamped to {-6, 5} and reads cell 0
  // + 11 * 12 = 132.
  int32_t x = std::clamp<int32_t>(index.x, -w / 2, w / 2 - 1), y = std::clamp<int32_t>(index.y, -w / 2, w / 2 - 1);
  return t.cells[(x + w / 2) + (y + w / 2) * w];
}

class V32DecoderTest : public ::testing::Test {
 protected:
  CurrentBlockScope scope_;
};

TEST_F(V32DecoderTest, TheSymbolTablesInvertTheMaps) {
  EXPECT_EQ(std::vector<uint8_t>(v32_tables::cUncoded4800Table.cell, v32_tables::cUncoded4800Table.cell + 4),
            (std::vector<uint8_t>{0, 2, 1, 3}));
  EXPECT_EQ(std::vector<uint8_t>(v32_tables::cUncoded9600Table.cell, v32_tables::cUncoded9600Table.cell + 16),
            (std::vector<uint8_t>{12, 4, 10, 14, 8, 0, 2, 6, 5, 1, 3, 11, 13, 9, 7, 15}));
  EXPECT_EQ(std::vector<uint8_t>(v32_tables::cCoded7200Table.cell, v32_tables::cCoded7200Table.cell + 16),
            (std::vector<uint8_t>{1, 5, 2, 0, 3, 7, 6, 4, 6, 4, 5, 1, 2, 0, 7, 3}));
  // Every point of a coded map has a cell of its own inside the table.
  struct Case {
    // g is the map's grid unit, and empty the number of cells in the square table that no point
    // uses: 128 points in a table 12 wide leave 144 - 128 = 16.
    uint32_t rate, entries, g, empty;
    bool diagonal;
  };
  const Case cases[] = {{6, 16, 28, 0, false}, {7, 32, 28, 4, true},     {8, 64, 14, 0, false},
                        {9, 128, 14, 16, true}, {10, 256, 10, 68, true}, {11, 512, 7, 164, true}};
  for (const Case& c : cases) {
    v32_tables::RateTable t = v32_tables::SymbolTableOfRate(c.rate);
    int32_t w = int32_t(t.width);
    std::set<std::pair<int, int>> cells;
    for (uint32_t i = 0; i < c.entries; ++i) {
      ComplexByte e = v32_tables::MapOfRate(c.rate)[i];
      int32_t px = e.x / int32_t(c.g), py = e.y / int32_t(c.g);
      // Diagonal maps are turned by 45 degrees so that their points fill a square grid: steps (1,
      // 0) give cell (0, 0) and (0, 1) gives (-1, 0). In the upright maps the odd steps -3, -1, 1,
      // 3 become -2, -1, 0, 1.
      int32_t x = c.diagonal ? (px - py - 1) / 2 : (px - 1) / 2, y = c.diagonal ? (px + py - 1) / 2 : (py - 1) / 2;
      // The range is asserted before the lookup below, so a bad entry ends the test instead of
      // reading outside the table.
      ASSERT_GE(x, -w / 2) << c.rate << " " << i;
      ASSERT_LT(x, w / 2) << c.rate << " " << i;
      ASSERT_GE(y, -w / 2) << c.rate << " " << i;
      ASSERT_LT(y, w / 2) << c.rate << " " << i;
      // insert reports false when an earlier entry already took the cell, which would make two
      // points indistinguishable to the decoder.
      EXPECT_TRUE(cells.insert({x, y}).second) << c.rate << " " << i;
      // The lowest bit of a map entry is the trellis bit, which the table leaves out: entries 4
      // and 5 both stand for symbol 2.
      EXPECT_EQ(t.cells[(x + w / 2) + (y + w / 2) * w], i >> 1) << c.rate << " " << i;
    }
    EXPECT_EQ(uint32_t(w * w) - cells.size(), c.empty) << c.rate;
  }
}

TEST_F(V32DecoderTest, TheHardSlicersDecideTheNearestPoint) {
  struct Case {
    ComplexShort in, decision;
    ComplexByte index;
  };
  // The decision regions are 8192 wide and include their lower edge: per axis the index is the
  // input divided by 8192, rounded down and limited to -2..1, and the decision is 8192 * index +
  // 4096. So 8191 decides 4096, 8192 decides 12288, and -8193 decides -12288.
  const Case cases9600[] = {{{0, 0}, {4096, 4096}, {0, 0}},
                            {{-20000, 20000}, {-12288, 12288}, {-2, 1}},
                            {{-1, 8191}, {-4096, 4096}, {-1, 0}},
                            {{32767, -32768}, {12288, -12288}, {1, -2}},
                            {{8192, -8193}, {12288, -12288}, {1, -2}}};
  for (const Case& c : cases9600) {
    ComplexShort d;
    ComplexByte i;
    EXPECT_EQ(V32SlicerUncoded9600(1, &c.in, &d, &i), 1u);
    EXPECT_TRUE(d == c.decision) << c.in.x << "," << c.in.y << " -> " << d.x << "," << d.y;
    EXPECT_EQ(i.x, c.index.x) << c.in.x;
    EXPECT_EQ(i.y, c.index.y) << c.in.y;
  }
  // The four points are one point turned by quarter turns, so here the index carries just the
  // signs of the decided point, not a grid position: {-4096, 12288} has index {-1, 0}.
  const Case cases4800[] = {{{12288, 4096}, {12288, 4096}, {0, 0}},   {{-12288, -4096}, {-12288, -4096}, {-1, -1}},
                            {{-4096, 12288}, {-4096, 12288}, {-1, 0}}, {{4096, -12288}, {4096, -12288}, {0, -1}},
                            {{9000, 1000}, {12288, 4096}, {0, 0}},     {{-30000, 30000}, {-4096, 12288}, {-1, 0}}};
  for (const Case& c : cases4800) {
    ComplexShort d;
    ComplexByte i;
    EXPECT_EQ(V32SlicerUncoded4800(1, &c.in, &d, &i), 1u);
    EXPECT_TRUE(d == c.decision) << c.in.x << "," << c.in.y << " -> " << d.x << "," << d.y;
    EXPECT_EQ(i.x, c.index.x) << c.in.x;
    EXPECT_EQ(i.y, c.index.y) << c.in.y;
  }
}

// The training references are what the other modem's transmitter sends.
TEST_F(V32DecoderTest, TheTrainingReferencesFollowTheRemoteScrambler) {
  for (uint32_t role : {0u, 1u}) {
    for (uint32_t rate : {v32::kRateTwoPointTraining, v32::kRateFourPointTraining}) {
      V32TxDataInit();
      V32EncoderInit(1 - role);  // the other side's transmitter
      // Both ends pass through two-point training before the rate under test, so transmitter and
      // reference start from matching stages. The inner loop then runs four blocks without a new
      // init, which also checks the state carried between blocks.
      V32EncoderSetRate(v32::kRateTwoPointTraining);
      V32EncoderSetRate(rate);
      V32TxDataSetPattern(0xFFFF);
      V32DecoderInit(role);
      V32DecoderSetRate(v32::kRateTwoPointTraining);
      V32DecoderSetRate(rate);
      for (int block = 0; block < 4; ++block) {
        uint32_t at = kV32ModulatorSlots + 12;
        // Four bytes are 32 bits, at two bits a symbol 16 symbols, for both training rates.
        ASSERT_EQ(V32Encoder(4, V32TxData(4), at), 16u);
        ComplexShort points[16], d[16];
        ComplexByte idx[16];
        // points holds no received symbols: the decisions have to come from the decoder's own
        // reference sequence, and are compared with what the transmitter coded.
        uint32_t k = rate == v32::kRateTwoPointTraining ? V32SlicerTraining2Points(16, points, d, idx)
                                                        : V32SlicerTraining4Points(16, points, d, idx);
        // Training yields no symbols to decode, so the slicer reports zero although it fills
        // sixteen decisions.
        EXPECT_EQ(k, 0u);
        for (uint32_t i = 0; i < 16; ++i) {
          EXPECT_NEAR(int16_t(Half(at + 4 * i)), d[i].x, 1) << role << " " << rate << " " << block << " " << i;
          EXPECT_NEAR(int16_t(Half(at + 4 * i + 2)), d[i].y, 1) << role << " " << rate << " " << block << " " << i;
        }
      }
    }
  }
}

// Encoded symbols at their exact points come back one block late.
TEST_F(V32DecoderTest, TheTrellisDecoderReturnsTheSymbolsOneBlockLate) {
  for (uint32_t rate = v32::kRate7200; rate <= v32::kRate19200; ++rate) {
    V32TrellisDecoderInit();
    V32TrellisDecoderSetRate(rate);
    Lcg random(rate);
    // The encoder state runs on across blocks, as the decoder's paths do; restarting it per block
    // would break the code sequence at the block edge.
    uint32_t state = 0;
    std::vector<uint16_t> previous;
    for (int block = 0; block < 12; ++block) {
      std::vector<uint16_t> data(16), coded(16);
      for (uint16_t& s : data) s = uint16_t(random.Next() & ((1u << BitsOf(rate)) - 1));
      state = V32TrellisEncodeData(16, state, data.data(), coded.data());
      ComplexShort points[16], decisions[16];
      ComplexByte indices[16];
      for (uint32_t i = 0; i < 16; ++i) points[i] = TxPoint(rate, coded[i]);
      // The two outputs belong to different blocks: indices hold the previous block's final
      // symbols, decisions the tentative points of the block just passed in.
      uint32_t k = V32TrellisDecoder(16, points, decisions, indices);
      ASSERT_EQ(k, block == 0 ? 0u : 16u) << rate;
      for (uint32_t i = 0; i < k; ++i) ASSERT_EQ(SymbolAt(rate, indices[i]), previous[i]) << rate << " " << block << " " << i;
      // The tentative decisions of this block are its points.
      for (uint32_t i = 0; i < 16; ++i) {
        // The tolerance grows with the amplitude: a coordinate of 12288 may be off by 192 + 40 =
        // 232.
        EXPECT_NEAR(decisions[i].x, points[i].x, std::abs(points[i].x) / 64 + 40) << rate << " " << i;
        EXPECT_NEAR(decisions[i].y, points[i].y, std::abs(points[i].y) / 64 + 40) << rate << " " << i;
      }
      previous = data;
    }
  }
}

TEST_F(V32DecoderTest, TheViterbiDecoderBeatsHardDecisionsInNoise) {
  const uint32_t rate = v32::kRate14400, entries = 128;
  V32TrellisDecoderInit();
  V32TrellisDecoderSetRate(rate);
  Lcg random(99);
  uint32_t state = 0, trellisErrors = 0, hardErrors = 0;
  std::vector<uint16_t> previous;
  for (int block = 0; block < 120; ++block) {
    std::vector<uint16_t> data(16), coded(16);
    for (uint16_t& s : data) s = uint16_t(random.Next() & 63);
    state = V32TrellisEncodeData(16, state, data.data(), coded.data());
    ComplexShort points[16], decisions[16];
    ComplexByte indices[16];
    for (uint32_t i = 0; i < 16; ++i) {
      ComplexShort p = TxPoint(rate, coded[i]);
      // Neighbouring points at 14400 lie about 2896 apart, so the decision edge is some 1448 away,
      // or 2.6 deviations: enough for hard decisions to fail now and then. Map bytes scale to at
      // most 18724 in size and the noise adds at most 3360, so the sum fits 16 bits.
      points[i] = {int16_t(p.x + random.Normal(560)), int16_t(p.y + random.Normal(560))};
      // The nearest point of the whole constellation.
      int64_t best = INT64_MAX;
      uint32_t nearest = 0;
      for (uint32_t e = 0; e < entries; ++e) {
        ComplexShort q = TxPoint(rate, e);
        // Two squared differences of this size can add up to more than 32 signed bits hold, hence
        // the 64-bit distance.
        int64_t d = int64_t(q.x - points[i].x) * (q.x - points[i].x) + int64_t(q.y - points[i].y) * (q.y - points[i].y);
        if (d < best) best = d, nearest = e;
      }
      // Both counts are of wrong data bits, not wrong symbols; the shift drops the trellis bit so
      // that the hard decision compares with the data.
      hardErrors += std::popcount(uint32_t((nearest >> 1) ^ data[i]));
    }
    uint32_t k = V32TrellisDecoder(16, points, decisions, indices);
    // Compared with the previous block because of the decoder's delay. The last block never comes
    // out, so this count covers 119 blocks against 120 for the hard decisions.
    for (uint32_t i = 0; i < k; ++i) trellisErrors += std::popcount(uint32_t(SymbolAt(rate, indices[i]) ^ previous[i]));
    previous = data;
  }
  // Enough hard errors must occur for the ratio to mean something; at exactly 40 the trellis
  // decoder may make at most 19.
  EXPECT_GE(hardErrors, 40u);
  EXPECT_LT(trellisErrors * 2, hardErrors) << trellisErrors << " against " << hardErrors;
}

// A slicer that decides an index pair far outside the table.
ComplexByte gIndex;
// Called through a routine word with the slicer's fixed parameters, so the pair to return has to
// come from a global. Returning n marks all symbols as decided.
uint32_t FarSlicer(uint32_t n, const ComplexShort*, ComplexShort* decisions, ComplexByte* indices) {
  for (uint32_t i = 0; i < n; ++i) {
    decisions[i] = {0, 0};
    indices[i] = gIndex;
  }
  return n;
}

TEST_F(V32DecoderTest, AnIndexPairOutsideTheTableDecodesItsNearestCell) {
  struct Case {
    uint32_t rate;
    ComplexByte far, edge;
  };
  // The edge is the far pair limited to the table's own range, -w/2 to w/2 - 1: 14400 has width
  // 12, 19200 width 26 and uncoded 4800 width 2.
  const Case cases[] = {{v32::kRate9600Uncoded, {100, -100}, {1, -2}},
                        {v32::kRate14400, {-128, 127}, {-6, 5}},
                        {v32::kRate19200, {127, 0}, {12, 0}},
                        {v32::kRate4800, {-50, 50}, {-1, 0}}};
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes[2];
    for (int pass = 0; pass < 2; ++pass) {
      // Initialised again for each pass, so that both decode from the same state and a difference
      // in bytes can come from the index pair alone.
      V32DecoderInit(1);
      V32DecoderSetRate(c.rate);
      // Put in after the rate is set, so that nothing the rate choice installs can replace it.
      SetWord(kV32Slicer, ClientRoutineWord(&FarSlicer));
      gIndex = pass == 0 ? c.far : c.edge;
      uint8_t out[16];
      uint32_t m = V32Decoder(16, kV32ModulatorSlots, kV32ModulatorSlots, out);
      EXPECT_EQ(m, 16 * uint32_t(Byte(kV32RxBitsPerSymbol)) / 8) << c.rate;
      bytes[pass].assign(out, out + m);
    }
    EXPECT_EQ(bytes[0], bytes[1]) << c.rate;
  }
  // Full-scale soft symbols at every rate decode within the tables.
  for (uint32_t rate = v32::kRate4800; rate <= v32::kRate19200; ++rate) {
    V32DecoderInit(0);
    V32DecoderSetRate(rate);
    for (uint32_t i = 0; i < 16; ++i) {
      // The first four symbols already reach all four corners of the 16-bit range.
      SetHalf(kV32ModulatorSlots + 4 * i, uint16_t(i % 2 ? 32767 : -32768));
      SetHalf(kV32ModulatorSlots + 4 * i + 2, uint16_t(i % 3 ? -32768 : 32767));
    }
    uint8_t out[16];
    // The trellis decoder returns nothing for its first block, so further blocks are needed before
    // the coded rates reach their symbol table.
    for (int block = 0; block < 3; ++block) {
      uint32_t m = V32Decoder(16, kV32ModulatorSlots, kV32ModulatorSlots + 64, out);
      // Sixteen symbols of at most 8 bits make 16 bytes, exactly the size of out.
      EXPECT_LE(m, 16u) << rate;
    }
  }
}

TEST_F(V32DecoderTest, EachDescramblerUndoesTheOtherSidesScramblerAfterThreeBytes) {
  for (uint32_t role : {0u, 1u}) {
    V32ScramblerLocalInit(1 - role);  // the other side
    // The scrambler starts from a state the descrambler does not know. V.32 descramblers recover
    // from the received bits themselves, and their 23-bit register is filled after three bytes,
    // which is why the comparison skips those.
    SetWord(kV32LocalScramblerState, 0xDEADBEEF);
    V32DescramblerInit(role);
    std::vector<uint8_t> sent(40), line;
    for (uint32_t i = 0; i < sent.size(); ++i) sent[i] = uint8_t(i * 29 + 3);
    line = sent;
    V32ScramblerLocal(uint32_t(line.size()), line.data());
    // Without this a scrambler that changed nothing would pass the round trip too.
    EXPECT_NE(line, sent);
    std::vector<uint8_t> back = line;
    CallRoutine<void(uint32_t, uint8_t*)>(Word(kV32Descrambler), uint32_t(back.size()), back.data());
    EXPECT_EQ(std::vector<uint8_t>(back.begin() + 3, back.end()), std::vector<uint8_t>(sent.begin() + 3, sent.end()))
        << role;
  }
}

TEST_F(V32DecoderTest, TheDifferentialDecoderUndoesTheEncoder) {
  for (uint32_t rate : {v32::kRate4800, v32::kRate9600Uncoded, v32::kRate7200, v32::kRate19200}) {
    V32DiffEncoderInit();
    V32DiffEncoderSetRate(rate);
    V32DiffDecoderInit();
    V32DiffDecoderSetRate(rate);
    std::vector<uint16_t> in(64), symbols;
    // The values use four bits even at rates with fewer data bits, so the pair must also hand back
    // unchanged the bits it does not code. The i / 5 term keeps the sequence from simply repeating
    // every 16 symbols.
    for (uint32_t i = 0; i < in.size(); ++i) in[i] = uint16_t((i * 7 + i / 5) & 0xF);
    symbols = in;
    V32DiffEncoder(uint32_t(symbols.size()), symbols.data());
    V32DiffDecoder(uint32_t(symbols.size()), symbols.data());
    EXPECT_EQ(symbols, in) << rate;
  }
}

// The rate words least significant bit first, as bytes.
void Feed(std::vector<uint8_t>* line, uint32_t word, int copies) {
  for (int i = 0; i < copies; ++i) {
    line->push_back(uint8_t(word));
    line->push_back(uint8_t(word >> 8));
  }
}

TEST_F(V32DecoderTest, RateWordsAreSeenOnlyBehindIdenticalCopies) {
  V32RxDataInit();
  const uint32_t a = 0x8990 | 0x0040 | 0x0020, b = 0x8990 | 0x1000;
  std::vector<uint8_t> line;
  Feed(&line, 0xFFFF, 8);  // scrambled ones before the words
  Feed(&line, a, 10);
  Feed(&line, b, 10);
  Feed(&line, 0x999F, 1);
  Feed(&line, 0x999F, 3);
  uint32_t firstA = 0, firstB = 0, e = 0;
  for (uint32_t i = 0; i < line.size(); ++i) {
    // Both flags are cleared before every byte, so a set flag means that this very byte completed
    // a word, and i + 1 is the number of bytes fed so far.
    SetByte(kV32RSeen, 0);
    SetByte(kV32ESeen, 0);
    V32RxData(1, &line[i]);
    if (Byte(kV32RSeen) != 0 && Word(kV32RWord) == a && firstA == 0) firstA = i + 1;
    if (Byte(kV32RSeen) != 0 && Word(kV32RWord) == b && firstB == 0) firstB = i + 1;
    // Neither the leading ones nor a window straddling two different words may be reported as a
    // rate word.
    if (Byte(kV32RSeen) != 0) {
      EXPECT_TRUE(Word(kV32RWord) == a || Word(kV32RWord) == b) << i;
    }
    if (Byte(kV32ESeen) != 0) {
      EXPECT_EQ(Word(kV32EWord), 0x999Fu);
      ++e;
    }
  }
  // From ones, the held windows take five copies of the word before the
  // newest one counts; a word that follows identical copies of another
  // counts at once (as E does after R).
  EXPECT_EQ(firstA, 16u + 10u);
  // The ones take 16 bytes and the ten copies of a 20, so b starts after byte 36 and is seen with
  // its first copy.
  EXPECT_EQ(firstB, 36u + 2u);
  EXPECT_EQ(e, 1u);  // E once, as it follows R
  // Reset forgets the held words.
  V32RxDataReset();
  // Clears what the loop above may have left. Had the held E words survived the reset, the first
  // copy of a would count at once; from empty windows three copies are too few.
  SetByte(kV32RSeen, 0);
  std::vector<uint8_t> few;
  Feed(&few, a, 3);
  V32RxData(uint32_t(few.size()), few.data());
  EXPECT_EQ(Byte(kV32RSeen), 0);
}

uint32_t gDelivered = 0;
int32_t Sink(int32_t count, uint8_t*) {
  gDelivered += uint32_t(count);
  return count;
}

TEST_F(V32DecoderTest, DataModeDeliversTheBytesInsteadOfDetecting) {
  V32RxDataInit();
  SetWord(kV32RxDataHandler, ClientRoutineWord(&Sink));
  V32RxDataSetDataMode(1);
  std::vector<uint8_t> line;
  // Twelve copies are 24 bytes, more than enough for the detector to report the word if it were
  // still running, so the clear flag at the end shows that data mode bypasses it.
  Feed(&line, 0x89D0, 12);
  gDelivered = 0;
  V32RxData(16, line.data());
  V32RxData(8, line.data() + 16);
  EXPECT_EQ(gDelivered, 24u);
  EXPECT_EQ(Byte(kV32RSeen), 0);
}

}  // namespace
