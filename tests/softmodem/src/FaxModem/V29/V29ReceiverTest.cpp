// The V.29 receiver's stages on their own: the slicer's rings and the
// inverse of the transmitter's mapping, the alternations in consecutive
// passes, the sub-block sizes through the training, the bytes a pass
// delivers, and the control's dropout, timeouts and failures.
#include "softmodem/src/FaxModem/V29/V29Receiver.h"

#include <gtest/gtest.h>

#include <vector>

#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/FaxModem/V29/V29DataPump.h"
#include "softmodem/src/FaxModem/V29/V29Tables.h"
#include "softmodem/src/FaxModem/V29/V29Transmitter.h"
#include "softmodem/src/Main/Context/SoftModemContext.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

using namespace softmodem_block;

namespace {

std::vector<StatusRecord> gStatuses;
std::vector<int32_t> gDelivered;
void RecordStatus(const uint8_t* record) {
  gStatuses.push_back({int32_t(softmodem_record::Word(record, 0)), softmodem_record::Word(record, 1), 0});
}
int32_t Deliver(int32_t count, uint8_t*) {
  gDelivered.push_back(count);
  return count;
}

class V29ReceiverTest : public ::testing::Test {
 protected:
  void Start(uint32_t dataRates, uint32_t demod = 0x300) {
    gStatuses.clear();
    gDelivered.clear();
    auto caps = CommandRecord({0, dataRates, 0, demod, 0});
    V29DataPumpInit(1, caps.data(), ClientRoutineWord(&Deliver), 0, ClientRoutineWord(&RecordStatus));
  }
  // One sub-block of the control with the flags the stages would raise.
  void Pass(uint32_t s, bool ab, bool reversal, bool carrier = true, bool noisy = false, bool sb1 = false) {
    SetByte(kV29AbSeen, ab ? 1 : 0);
    SetByte(kV29ReversalSeen, reversal ? 1 : 0);
    SetByte(kV29CarrierOn, carrier ? 1 : 0);
    SetByte(kV29Noisy, noisy ? 1 : 0);
    SetByte(kV29Sb1Seen, sb1 ? 1 : 0);
    V29ControlRcv(s);
  }
  uint32_t State() const { return Word(kV29RxState); }
  // Through the training to the given state, in sub-blocks of the size the
  // control sets; answers the sizes seen on the way.
  std::vector<uint32_t> TrainTo(Slot state) {
    std::vector<uint32_t> sizes;
    Pass(16, true, false);
    Pass(16, true, false);
    for (int i = 0; i < 10 && State() != InitialRoutineWord(Slot::RxWaitPhaseReversalState); ++i) Pass(16, false, false);
    Pass(1, false, true);
    for (int i = 0; i < 1000 && State() != InitialRoutineWord(state); ++i) {
      uint32_t s = Word(kV29ProcessBlockSize) / 2;
      sizes.push_back(s);
      Pass(s, false, false, true, false, true);
    }
    return sizes;
  }
  CurrentBlockScope scope_;
};

TEST_F(V29ReceiverTest, TheSlicerDecidesTheRingsAt9600) {
  struct Case {
    int16_t x, y;
    uint32_t ring;
  };
  for (Case c : {Case{12288, 12288, 3}, Case{4096, 4096, 1}, Case{12288, 0, 0}, Case{20480, 0, 2},
                 Case{-12288, -12288, 3}, Case{0, -20480, 2}, Case{-4096, 4096, 1}}) {
    Start(0x100);
    SetRcvRate(5);
    ComplexShort in[1] = {{c.x, c.y}}, ideal[1];
    uint16_t symbol[1];
    V29Slicer(1, in, ideal, symbol);
    EXPECT_EQ(ideal[0].x, c.x) << c.x << " " << c.y;
    EXPECT_EQ(ideal[0].y, c.y) << c.x << " " << c.y;
    // The symbol's first bit names the outer ring (2 and 3).
    EXPECT_EQ(symbol[0] & 1, c.ring >= 2 ? 1 : 0) << c.x << " " << c.y;
  }
  // Each rate's slicer undoes its transmit mapping.
  for (uint32_t bits : {4u, 3u, 2u}) {
    Start(bits == 4 ? 0x100 : bits == 3 ? 0x80 : 0x40);
    SetRcvRate(5);
    SetByte(kV29EncPhase, 0);
    SetByte(kV29LastPhase, 0);
    const ComplexByte* map = v29_tables::Points(bits);
    for (uint16_t q = 0; q < (1u << bits); ++q) {
      uint16_t idx[1] = {q};
      if (bits == 4) Data2ConstellationFor9600(1, idx);
      if (bits == 3) Data2ConstellationFor7200(1, idx);
      if (bits == 2) Data2ConstellationFor4800(1, idx);
      ComplexByte p = map[idx[0]];
      int32_t unit = bits == 4 ? 16 : bits == 3 ? 25 : 20;
      ComplexShort in[1] = {{int16_t(p.x * 4096 / unit), int16_t(p.y * 4096 / unit)}}, ideal[1];
      uint16_t symbol[1];
      V29Slicer(1, in, ideal, symbol);
      EXPECT_EQ(symbol[0], q) << bits;
    }
  }
}

TEST_F(V29ReceiverTest, TheAlternationsMustBeSeenInTwoConsecutivePasses) {
  Start(0x100);
  Pass(16, true, false);
  Pass(16, false, false);
  Pass(16, true, false);
  EXPECT_EQ(State(), InitialRoutineWord(Slot::RxABState));
  Pass(16, true, false);
  EXPECT_EQ(State(), InitialRoutineWord(Slot::RxWaitForBigTimingTweakState));
  EXPECT_EQ(gStatuses, (std::vector<StatusRecord>{{64, 0, 0}}));
  EXPECT_EQ(Word(kV29PowerSmoothingShift), 2u);
}

TEST_F(V29ReceiverTest, TheSubBlocksNarrowThroughTheTraining) {
  struct Case {
    uint32_t rates;
    std::vector<uint32_t> sizes;  // the distinct sizes in their order
  };
  for (Case c : {Case{0x100, {1, 2, 8, 16}}, Case{0x80, {1, 2, 8, 16}}, Case{0x40, {1, 2, 16}}}) {
    Start(c.rates);
    std::vector<uint32_t> seen = TrainTo(Slot::RxDataState);
    std::vector<uint32_t> distinct;
    for (uint32_t s : seen) {
      if (distinct.empty() || distinct.back() != s) distinct.push_back(s);
    }
    EXPECT_EQ(distinct, c.sizes) << c.rates;
    EXPECT_EQ(gStatuses.back(), (StatusRecord{13, 0, 0})) << c.rates;
    EXPECT_EQ(Byte(kV29RxRate), 5);
  }
}

TEST_F(V29ReceiverTest, ADropoutReportsAtOnceAndResumesOrClearsDown) {
  struct Case {
    uint32_t passes;  // 16-symbol sub-blocks without carrier
    std::vector<StatusRecord> after;
  };
  // The 120-symbol limit is tested after the return check: a carrier back
  // in the pass that reaches 120 symbols resumes.
  for (Case c : {Case{8, {{37, 0, 0}, {36, 0, 0}}}, Case{9, {{37, 0, 0}, {34, 0, 0}}}}) {
    Start(0x100);
    TrainTo(Slot::RxDataState);
    gStatuses.clear();
    for (uint32_t i = 0; i < c.passes; ++i) {
      Pass(16, false, false, false);
      if (i == 0) {
        EXPECT_EQ(gStatuses, (std::vector<StatusRecord>{{37, 0, 0}}));
      }
    }
    Pass(16, false, false, true);
    EXPECT_EQ(gStatuses, c.after) << c.passes;
  }
  // Too much error counts as a lost carrier.
  Start(0x100);
  TrainTo(Slot::RxDataState);
  gStatuses.clear();
  Pass(16, false, false, true, true);
  EXPECT_EQ(gStatuses, (std::vector<StatusRecord>{{37, 0, 0}}));
}

TEST_F(V29ReceiverTest, TheControlFailsWithoutAlternationsSegment3OrScrambledOnes) {
  // No alternations within 1440000 symbols.
  Start(0x80);
  SetWord(kV29RxSymbolCount, 1440000 - 32);
  Pass(16, false, false);
  EXPECT_TRUE(gStatuses.empty());
  Pass(16, false, false);
  EXPECT_EQ(gStatuses, (std::vector<StatusRecord>{{32, 1, 0}, {34, 0, 0}}));
  // No change to segment 3 within 240 symbols.
  Start(0x80);
  Pass(16, true, false);
  Pass(16, true, false);
  for (int i = 0; i < 10 && State() != InitialRoutineWord(Slot::RxWaitPhaseReversalState); ++i) Pass(16, false, false);
  gStatuses.clear();
  for (int i = 0; i < 239; ++i) Pass(1, false, false);
  EXPECT_TRUE(gStatuses.empty());
  Pass(1, false, false);
  EXPECT_EQ(gStatuses, (std::vector<StatusRecord>{{32, 1, 0}, {34, 0, 0}}));
  // A change to segment 3 without carrier goes back to the alternations.
  Start(0x80);
  Pass(16, true, false);
  Pass(16, true, false);
  for (int i = 0; i < 10 && State() != InitialRoutineWord(Slot::RxWaitPhaseReversalState); ++i) Pass(16, false, false);
  Pass(1, false, true, false);
  EXPECT_EQ(State(), InitialRoutineWord(Slot::RxABState));
  // No all-ones bytes during segment 4: cleared down without data mode.
  Start(0x80);
  TrainTo(Slot::RxSb1State);
  gStatuses.clear();
  for (int i = 0; i < 3; ++i) Pass(16, false, false);
  EXPECT_EQ(gStatuses, (std::vector<StatusRecord>{{34, 0, 0}}));
  EXPECT_EQ(State(), 0u);
}

TEST_F(V29ReceiverTest, DataModeDeliversTheBytesOfAPassAndSegment4OnlyChecksThem) {
  for (uint32_t bits : {4u, 3u, 2u}) {
    Start(bits == 4 ? 0x100 : bits == 3 ? 0x80 : 0x40);
    SetRcvRate(4);
    ComplexShort received[16] = {}, ideal[16];
    uint8_t* buffer = V29RxDataInputPtr();
    uint32_t b = V29Decoder(16, received, ideal, buffer);
    EXPECT_EQ(b, 2 * bits);
    for (uint32_t i = 0; i < 8; ++i) buffer[i] = 0xFF;
    V29RxData(b);
    EXPECT_EQ(Byte(kV29Sb1Seen), 1);
    EXPECT_TRUE(gDelivered.empty());
    SetRcvRate(5);
    b = V29Decoder(16, received, ideal, buffer);
    V29RxData(b);
    EXPECT_EQ(gDelivered, std::vector<int32_t>{int32_t(2 * bits)});
  }
}

}  // namespace
