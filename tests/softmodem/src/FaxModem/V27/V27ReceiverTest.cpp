// The V.27ter receiver's stages on their own: the samples a pass needs,
// the timing phase's wrap, the coarse alignment, the interpolating
// filter's designed response, the slicers' decisions and boundaries, the
// local segment-4 copy against the transmitter, and the receive control's
// counts, timeouts, failures and dropouts.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/FaxModem/V27/V27DataPump.h"
#include "softmodem/src/FaxModem/V27/V27Decoder.h"
#include "softmodem/src/FaxModem/V27/V27FrontEnd.h"
#include "softmodem/src/FaxModem/V27/V27ReceiveControl.h"
#include "softmodem/src/FaxModem/V27/V27Scrambler.h"
#include "softmodem/src/FaxModem/V27/V27Tables.h"
#include "softmodem/src/FaxModem/V27/V27Transmitter.h"
#include "softmodem/src/Main/Context/SoftModemContext.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Util/Math/UtilMath.h"

using namespace softmodem_block;

namespace {

// Runs the receiver's stages one at a time on the current block, without a real line signal for
// most of them. Start sets up the pump in the receive direction and empties the two global logs; a
// test then writes the fields a stage reads, calls that stage, and checks the fields it leaves and
// what the callbacks logged. Because state stays in the block between calls, a case that needs a
// fresh receiver has to call Start again.
std::vector<int32_t> gStatuses;
std::vector<uint8_t> gDelivered;
// Keeps the first word of a record, the status code, and drops the rest. The callbacks are
// installed as plain function pointers, which is why they log to globals and not to the fixture.
void RecordStatus(const uint8_t* record) { gStatuses.push_back(int32_t(softmodem_record::Word(record, 0))); }
// Returning the full count tells the pump that every byte was taken.
int32_t Deliver(int32_t count, uint8_t* bytes) {
  gDelivered.insert(gDelivered.end(), bytes, bytes + count);
  return count;
}
int32_t GiveNothing(int32_t, uint8_t*) { return 0; }

class V27ReceiverTest : public ::testing::Test {
 protected:
  // A dataRates of 0x40 selects 4800 bit/s and 0x20 selects 2400.
  void Start(uint32_t dataRates, uint32_t demod = 0x300) {
    gStatuses.clear();
    gDelivered.clear();
    auto caps = CommandRecord({0, dataRates, 0, demod, 0});
    V27DataPumpInit(1, caps.data(), ClientRoutineWord(&Deliver), ClientRoutineWord(&GiveNothing),
                    ClientRoutineWord(&RecordStatus));
  }
  // A pass of the control with the flags the stages would have raised.
  void Pass(bool ab, bool cd, bool carrier = true, bool ok = true) {
    // The flags are written on every pass, cleared as well as set, so a flag from an earlier pass
    // cannot decide this one.
    SetByte(kV27AbSeen, ab ? 1 : 0);
    SetByte(kV27CdSeen, cd ? 1 : 0);
    SetByte(kV27CarrierOn, carrier ? 1 : 0);
    if (!ok) SetByte(kV27PassOk, 0);
    // Each pass counts as 8 symbols at either rate; the symbol counts in the tests below are
    // multiples of this.
    V27ControlRcv(8);
  }
  uint32_t State() const { return Word(kV27RxState); }
  CurrentBlockScope scope_;
};

TEST_F(V27ReceiverTest, APassNeedsEnoughHeldSamples) {
  struct Case {
    uint32_t rates, held, consumed;
  };
  // 36 zeros are held from the start; a pass needs 72 at 4800 bit/s and 84
  // at 2400, and takes 36 or 48 of them.
  for (Case c : {Case{0x40, 71, 0}, Case{0x40, 72, 36}, Case{0x20, 83, 0}, Case{0x20, 84, 48}}) {
    Start(c.rates);
    EXPECT_EQ(Word(kV27RxWritePosition), 36u);
    // The 36 zeros already held count towards the need: for 71 held samples 35 are sent, one short
    // of a pass at 4800 bit/s.
    std::vector<int16_t> line(c.held - 36, 0);
    V27FrontEndRcv(uint32_t(line.size()), line.data());
    uint32_t got = V27FrontEndInterpolator(16, kV27DelayLine + 4 * 48);
    // A pass is all or nothing. When it is short, no point is made and the write position keeps
    // every sample; when it runs, 72 - 36 and 84 - 48 both leave 36 held for the next.
    EXPECT_EQ(got, c.consumed == 0 ? 0u : 16u) << c.rates << " " << c.held;
    EXPECT_EQ(Word(kV27RxWritePosition), c.held - c.consumed) << c.rates << " " << c.held;
  }
}

TEST_F(V27ReceiverTest, TheTimingPhaseWrapsIntoAWholeSampleAndTheCarrierQuadrant) {
  struct Case {
    int32_t phase, offset;
    int32_t result;
    uint32_t quadrant;
  };
  // (offset + 512) >> 10 is added to the phase each pass.
  for (Case c : {Case{(1 << 24) - 10, 20 << 10, 1, 3}, Case{5, -(20 << 10), -1, 1}, Case{100, 1 << 10, 0, 2}}) {
    Start(0x40);
    SetWord(kV27TimingPhase, uint32_t(c.phase));
    SetWord(kV27TimingOffset, uint32_t(c.offset));
    SetByte(kV27CarrierQuadrant, 2);
    std::vector<ComplexShort> x(16, ComplexShort{0, 0});
    EXPECT_EQ(V27InterpolatorTrackTiming(16, x.data()), c.result) << c.phase;
    EXPECT_EQ(Byte(kV27CarrierQuadrant), c.quadrant) << c.phase;
    int32_t phase = SignedWord(kV27TimingPhase);
    EXPECT_GE(phase, 0);
    EXPECT_LT(phase, 1 << 24);
  }
}

TEST_F(V27ReceiverTest, TheCoarseAlignmentDelaysByTwoToTwiceS) {
  struct Case {
    uint32_t rates;
    int32_t x, y;  // the timing vector
    int32_t result;
    uint32_t phase;
  };
  // Angle 0 gives the phase 0 and -S; 4095 (just below a turn) gives -1.
  for (Case c : {Case{0x40, 1000, 0, -9, 0}, Case{0x20, 1000, 0, -12, 0}, Case{0x40, 1000000, -1000, -1, 0},
                 Case{0x20, 1000000, -1000, -1, 0}}) {
    Start(c.rates);
    SetWord(kV27TimingVector, uint32_t(c.x));
    SetWord(kV27TimingVector + 4, uint32_t(c.y));
    uint16_t angle = UtilLongAtan2(c.x, c.y);
    int32_t S = c.rates == 0x40 ? 9 : 12;
    EXPECT_EQ(V27InterpolatorBigTweak(), c.result) << c.x << " " << c.y;
    // A turn is 4096 angle steps, so t runs from -S * 2^24 up to just below 0; its whole part is
    // the result and its low 24 bits are the phase. For angle 4095 and S = 9, t is -36864: the
    // result is -1 and the phase 16740352.
    int32_t t = int32_t(angle) * S * 4096 - S * (1 << 24);
    EXPECT_EQ(Word(kV27TimingPhase), uint32_t(t) & 0xFFFFFF);
    EXPECT_EQ(Word(kV27TimingPhase) == 0, c.phase == 0 && angle == 0);
    // The vector is folded into its magnitude sum with a zero second word: 1000000 and -1000 leave
    // 1001000 and 0.
    EXPECT_EQ(SignedWord(kV27TimingVector), std::abs(c.x) + std::abs(c.y));
    EXPECT_EQ(SignedWord(kV27TimingVector + 4), 0);
  }
}

TEST_F(V27ReceiverTest, TheInterpolatorSetsMeetTheirDesignedResponse) {
  auto response = [](const int16_t* taps, double f) {
    std::complex<double> h = 0;
    int32_t sum = 0;
    for (uint32_t i = 0; i < 32; ++i) {
      h += double(taps[i]) * std::polar(1.0, -2 * std::numbers::pi * f * i / 7200.0);
      sum += taps[i];
    }
    // Dividing by the sum of the taps makes the response 0 dB at frequency 0, so the limits below
    // do not depend on a set's overall gain.
    return 20 * std::log10(std::abs(h) / sum);
  };
  for (uint32_t b = 0; b < 9; ++b) {
    const int16_t* set = v27_tables::gV27InterpolatorCoeff[b];
    int32_t sum = 0;
    for (uint32_t i = 0; i < 32; ++i) sum += set[i];
    // The bounds lie about half a percent apart, so moving from one set to another hardly changes
    // the signal's level.
    EXPECT_GE(sum, 153710) << b;
    EXPECT_LE(sum, 154529) << b;
    for (double f = 0; f <= 800; f += 20) EXPECT_GT(response(set, f), -4.1) << b << " " << f;
    EXPECT_LT(response(set, 1000), -12.0) << b;
    EXPECT_GT(response(set, 1000), -17.0) << b;
    for (double f = 1200; f <= 3600; f += 10) ASSERT_LT(response(set, f), -43.0) << b << " " << f;
  }
  // Set 8 is set 0 one sample later.
  for (uint32_t i = 1; i < 32; ++i) EXPECT_EQ(v27_tables::gV27InterpolatorCoeff[8][i], v27_tables::gV27InterpolatorCoeff[0][i - 1]);
  // The filter and the mixer together pass the carrier band only: a tone at
  // 1800 Hz comes out, one at 3300 Hz does not.
  for (double f : {1800.0, 3300.0}) {
    Start(0x20);
    std::vector<int16_t> line(48);
    for (uint32_t i = 0; i < 48; ++i) line[i] = int16_t(4000 * std::cos(2 * std::numbers::pi * f * i / 7200.0));
    // 48 samples on top of the 36 held zeros make 84, exactly what one pass at 2400 bit/s needs.
    V27FrontEndRcv(48, line.data());
    ASSERT_EQ(V27FrontEndInterpolator(16, kV27DelayLine + 4 * 48), 16u);
    // Position 63 is the last of the 16 points written from position 48 on, and so the one
    // furthest from the zeros held at the start; the first points are still filtered from those
    // zeros.
    int32_t last = std::abs(int16_t(Half(kV27DelayLine + 4 * 63)));
    if (f == 1800.0) {
      EXPECT_GT(last, 3000) << f;
    } else {
      EXPECT_LT(last, 100) << f;
    }
  }
}

TEST_F(V27ReceiverTest, TheSlicersDecideByTheirBoundaries) {
  struct Case {
    uint32_t rates;
    int16_t x, y;
    uint8_t point;  // decision point index, 0..7
  };
  // The 4800 bit/s cases visit all eight points, 45 degrees apart; at 2400 only the even ones can
  // be decided, a quarter turn apart.
  for (Case c : {Case{0x40, 12032, 4864, 0}, Case{0x40, 4864, 12032, 1}, Case{0x40, -4864, 12032, 2},
                 Case{0x40, -12032, 4864, 3}, Case{0x40, -12032, -4864, 4}, Case{0x40, -4864, -12032, 5},
                 Case{0x40, 4864, -12032, 6}, Case{0x40, 12032, -4864, 7}, Case{0x20, 12032, 4864, 0},
                 Case{0x20, -4864, 12032, 2}, Case{0x20, -12032, -4864, 4}, Case{0x20, 4864, -12032, 6},
                 // On y = 2x with x > 0: the point at 112.5 degrees. On
                 // y = -x/2 with x > 0: the point at 292.5 degrees.
                 Case{0x20, 1000, 2000, 2}, Case{0x20, 2000, -1000, 6}}) {
    Start(c.rates);
    V27DecoderSetMode(4);
    ComplexShort in[1] = {{c.x, c.y}};
    ComplexShort ideal[1];
    uint16_t symbol[1];
    uint32_t (*slicer)(uint32_t, const ComplexShort*, ComplexShort*, uint16_t*) =
        c.rates == 0x40 ? &Slicer4800 : &Slicer2400;
    EXPECT_EQ(slicer(1, in, ideal, symbol), 1u);
    ComplexByte p = v27_tables::kDecisionPoints[c.point];
    EXPECT_EQ(ideal[0].x, p.x * 256) << c.x << " " << c.y;
    EXPECT_EQ(ideal[0].y, p.y * 256) << c.x << " " << c.y;
  }
  // The tribits and dibits undo the transmitter's phase changes.
  Start(0x40);
  for (uint16_t v = 0; v < 8; ++v) {
    // The symbol is the change from the last point, so that point is set again for every value and
    // each one is decoded from the same start.
    SetByte(kV27LastPoint, 3);
    uint32_t point = (3 + v27_tables::kPhaseChange4800[v]) & 7;
    ComplexByte d = v27_tables::kDecisionPoints[point];
    // The factor 200 differs from the 256 of the ideal points, so the decision must hold for a
    // weaker signal too, and the products still fit 16 bits.
    ComplexShort in[1] = {{int16_t(d.x * 200), int16_t(d.y * 200)}};
    ComplexShort ideal[1];
    uint16_t symbol[1];
    Slicer4800(1, in, ideal, symbol);
    EXPECT_EQ(symbol[0], v);
  }
  Start(0x20);
  for (uint16_t v = 0; v < 4; ++v) {
    SetByte(kV27LastPoint, 1);
    // At 2400 bit/s the last point is kept as a quarter, 0 to 3, while the table counts eighths of
    // a turn. A change of 4 eighths is 2 quarters: from 1 it leads to quarter 3, which is decision
    // point 6.
    uint32_t quarter = (1 + v27_tables::kPhaseChange2400[v] / 2) & 3;
    ComplexByte d = v27_tables::kDecisionPoints[2 * quarter];
    ComplexShort in[1] = {{int16_t(d.x * 200), int16_t(d.y * 200)}};
    ComplexShort ideal[1];
    uint16_t symbol[1];
    Slicer2400(1, in, ideal, symbol);
    EXPECT_EQ(symbol[0], v);
  }
}

TEST_F(V27ReceiverTest, TheLocalSegment4CopyMatchesTheTransmitter) {
  Start(0x40);
  // The transmitter's segment 4 from its reset register: the phase changes.
  V27ScramblerInit(kV27TxScrambler);
  std::vector<bool> reversals;
  for (int pass = 0; pass < 134; ++pass) {
    uint8_t ones[3] = {0xFF, 0xFF, 0xFF};
    V27Scrambler(3, ones, kV27TxScrambler);
    for (int i = 0; i < 8; ++i) {
      // Three scrambled bits go to each symbol and the first alone decides whether the phase
      // reverses. Symbol 5 uses bit 15, the top bit of byte 1.
      uint32_t bit = 3 * i;
      reversals.push_back(((ones[bit / 8] >> (bit % 8)) & 1) != 0);
    }
  }
  // The receiver's copy, entered by mode 2.
  V27DecoderSetMode(2);
  uint32_t last = 0;
  for (int pass = 0; pass < 134; ++pass) {
    ComplexShort received[8] = {}, ideal[8];
    uint16_t symbols[8];
    // The received points are all zero, so the ideal points can come only from the local
    // scrambler. The return of 0 means that no training symbol is passed on as data.
    ASSERT_EQ(Segment4Generator(8, received, ideal, symbols), 0u);
    for (int i = 0; i < 8; ++i) {
      if (reversals[size_t(8 * pass + i)]) last = last == 4 ? 0 : 4;
      ComplexByte d = v27_tables::kDecisionPoints[last];
      ASSERT_EQ(ideal[i].x, d.x * 256) << pass << " " << i;
      ASSERT_EQ(ideal[i].y, d.y * 256) << pass << " " << i;
    }
  }
}

TEST_F(V27ReceiverTest, AfterTheMarkTheControlSpends1072SymbolsInMode2And8InMode3) {
  Start(0x40);
  // Reversals in two passes that need not follow each other.
  Pass(true, false);
  Pass(false, false);
  EXPECT_EQ(State(), InitialRoutineWord(Slot::V27RxWaitForABState));
  Pass(true, false);
  EXPECT_EQ(State(), InitialRoutineWord(Slot::V27RxWaitForCDState));
  EXPECT_EQ(gStatuses, std::vector<int32_t>{64});
  Pass(false, true);
  uint32_t mode2 = 0, mode3 = 0;
  // The bound of 2000 symbols ends the loop if the third status never comes.
  while (gStatuses.size() < 3 && mode2 + mode3 < 2000) {
    // Read before the pass, because the pass may switch the mode; its 8 symbols belong to the mode
    // it began in.
    uint32_t mode = Byte(kV27RxMode);
    mode2 += mode == 2 ? 8 : 0;
    mode3 += mode == 3 ? 8 : 0;
    SetWord(kV27NoisePower, 1000);
    Pass(false, false);
  }
  EXPECT_EQ(mode2, 1072u);
  EXPECT_EQ(mode3, 8u);
  EXPECT_EQ(gStatuses, (std::vector<int32_t>{64, 64, 13}));
  EXPECT_EQ(Byte(kV27RxMode), 4);
}

TEST_F(V27ReceiverTest, TheControlClearsDownOnTimeoutsAndOnANoisySegment5) {
  struct Case {
    const char* what;
    uint32_t noise;  // noisePower at segment 5's end, 0 for the timeouts
  };
  // The noise threshold is strict: equal to it fails.
  for (Case c : {Case{"equal", 300000}, Case{"above", 400000}}) {
    Start(0x40);
    Pass(true, false);
    Pass(true, false);
    Pass(false, true);
    // 135 passes are 1080 symbols: the 1072 of mode 2 and the 8 of mode 3, after which the noise
    // is judged.
    for (int i = 0; i < 135; ++i) {
      SetWord(kV27NoisePower, c.noise);
      Pass(false, false);
    }
    EXPECT_EQ(gStatuses, (std::vector<int32_t>{64, 64, 34})) << c.what;
    EXPECT_EQ(State(), InitialRoutineWord(Slot::Idle)) << c.what;
    EXPECT_EQ(Byte(kV27RxMode), 0) << c.what;
  }
  // No reversals within 960000 symbols.
  Start(0x20);
  // The first pass brings the count to 960000 - 8 and nothing happens; the second reaches 960000
  // exactly, which is already a timeout.
  SetWord(kV27RxSymbolCount, 960000 - 16);
  Pass(false, false);
  EXPECT_TRUE(gStatuses.empty());
  Pass(false, false);
  EXPECT_EQ(gStatuses, std::vector<int32_t>{34});
  // No mark within 6400 symbols of the reversals.
  Start(0x40);
  Pass(true, false);
  Pass(true, false);
  SetWord(kV27RxSymbolCount, 6400 - 8);
  Pass(false, false);
  EXPECT_EQ(gStatuses, (std::vector<int32_t>{64, 34}));
  // A mark without carrier goes back to the reversals.
  Start(0x40);
  Pass(true, false);
  Pass(true, false);
  // The lost carrier is not reported: the first 64 remains the only status, and the search starts
  // over instead of clearing down.
  Pass(false, true, false);
  EXPECT_EQ(State(), InitialRoutineWord(Slot::V27RxWaitForABState));
  EXPECT_EQ(gStatuses, std::vector<int32_t>{64});
}

TEST_F(V27ReceiverTest, ADropoutInDataModeResumesWithin80SymbolsAndClearsDownAfter) {
  struct Case {
    uint32_t passes;  // passes without carrier
    bool resumes;
  };
  // 9 passes are 72 symbols and still resume; 10 make 80, which is already too long. The case of
  // 30 shows that a longer loss gives the same two statuses and no repeats.
  for (Case c : {Case{9, true}, Case{10, false}, Case{30, false}}) {
    Start(0x40);
    Pass(true, false);
    Pass(true, false);
    Pass(false, true);
    for (int i = 0; i < 135; ++i) {
      SetWord(kV27NoisePower, 1000);
      Pass(false, false);
    }
    ASSERT_EQ(State(), InitialRoutineWord(Slot::V27RxDataModeState));
    gStatuses.clear();
    Pass(false, false, false);  // the pass that sees it gone
    EXPECT_EQ(State(), InitialRoutineWord(Slot::V27RxCarrierLostState));
    // The frequency loop is frozen while there is no carrier to follow, and has to be running
    // again after a resume.
    EXPECT_EQ(Byte(kV27LoopFreqUpdate), 0);
    // Starts from 1 because the pass that noticed the loss counts as the first without carrier.
    for (uint32_t i = 1; i < c.passes; ++i) Pass(false, false, false);
    Pass(false, false, true);
    Pass(false, false, true);
    if (c.resumes) {
      EXPECT_TRUE(gStatuses.empty()) << c.passes;
      EXPECT_EQ(State(), InitialRoutineWord(Slot::V27RxDataModeState)) << c.passes;
      EXPECT_EQ(Byte(kV27LoopFreqUpdate), 1);
      EXPECT_EQ(Byte(kV27TimingPhaseTracking), 1);
    } else {
      EXPECT_EQ(gStatuses, (std::vector<int32_t>{37, 34})) << c.passes;
    }
  }
}

TEST_F(V27ReceiverTest, Segment5BytesAreDescrambledButOnlyTheNextPassIsDelivered) {
  Start(0x40);
  // Mode 3 is segment 5: the bytes run through the descrambler, but Deliver must not see them.
  V27DataPumpSetRxMode(3);
  SetByte(kV27RxBuffer, 0x11);
  V27RxData(3);
  EXPECT_TRUE(gDelivered.empty());
  // The same call now reaches Deliver, so the mode alone decides whether a pass's 3 bytes, 8
  // symbols of 3 bits, are handed over.
  V27DataPumpSetRxMode(4);
  V27RxData(3);
  EXPECT_EQ(gDelivered.size(), 3u);
  EXPECT_EQ(gDelivered[0], 0x11);
}

}  // namespace
