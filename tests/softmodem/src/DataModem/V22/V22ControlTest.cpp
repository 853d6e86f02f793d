// The V.22/V.22bis control's data-mode rules driven pass by pass through
// its flags: the bytes asked of the link layer per block, the noise flag
// ignored for 300 passes after entering 2400 bit/s data, and a single pass
// with S1 in data that starts no retrain.
#include "softmodem/src/DataModem/V22/V22Control.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/DataModem/V22/V22Transmitter.h"
#include "softmodem/src/Main/Context/SoftModemContext.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

namespace {
using namespace softmodem_block;

class V22ControlTest : public ::testing::Test {
 protected:
  // A pump in 2400 bit/s data mode, as the handshake leaves it.
  void SetUp() override {
    client.Start();
    client.Select();
    entry.emplace();
    uint8_t capabilities[20] = {};
    softmodem_record::SetWord(capabilities, 1, 0x30);
    softmodem_record::SetWord(capabilities, 2, 0x10);
    softmodem_record::SetWord(capabilities, 3, 0x300);
    V22DataPumpInit(0, capabilities, 0, 0, RecordingClient::StatusHandlerWord());
    V22ControlSetTxRate(v22::kRateData2400);
    V22ControlSetRxRate(v22::kRateData2400);
    SetByte(kV22Mode2400, 1);
    SetWord(kV22BitsPerSymbol, 4);
    SetWord(kV22RxState, SlotWord(Slot::V22RxDataState));
    SetWord(kV22RxSymbolCount, 0);
    SetWord(kV22DataGuardCount, 300);
    client.TakeOwnStatuses();
  }
  // One receive pass of 4 symbols with these flags.
  void Pass(bool noisy, bool s1) {
    SetByte(kV22CarrierOn, 1);
    SetByte(kV22Noisy, noisy ? 1 : 0);
    SetByte(kV22S1Seen, s1 ? 1 : 0);
    V22ControlRcv(4);
  }
  uint32_t State() { return Word(kV22RxState); }
  RecordingClient client;
  std::optional<SoftModemEntry> entry;
};

TEST_F(V22ControlTest, TheTransmitterAsksOneByteABlockAtTwoBitsASymbolAndTwoAtFour) {
  struct Case {
    uint32_t bits, samples, bytes;
  };
  const Case cases[] = {{2, 48, 1}, {4, 48, 2}, {2, 0, 0}, {4, 24, 1}};
  for (const Case& c : cases) {
    SetWord(kV22BitsPerSymbol, c.bits);
    EXPECT_EQ(V22ControlXmtBytesNeeded(c.samples), c.bytes) << c.bits << " bits, " << c.samples << " samples";
  }
  // Training sends two bits a symbol until SB1 at 2400 bit/s begins.
  V22ControlInit(0, std::vector<uint8_t>(20, 0).data());
  EXPECT_EQ(V22ControlXmtBytesNeeded(48), 1u);
}

TEST_F(V22ControlTest, TheNoiseFlagIsIgnoredForThreeHundredPassesAfterEnteringData) {
  for (int pass = 0; pass < 300; ++pass) {
    Pass(true, false);
    ASSERT_EQ(State(), InitialRoutineWord(Slot::V22RxDataState)) << pass;
  }
  Pass(true, false);
  EXPECT_EQ(State(), InitialRoutineWord(Slot::V22RxFallBackState));
}

TEST_F(V22ControlTest, OnePassWithS1InDataStartsNoRetrain) {
  SetWord(kV22DataGuardCount, 0);
  Pass(false, true);
  EXPECT_EQ(State(), InitialRoutineWord(Slot::V22RxConfirmRetrainS1State));
  // 27 symbols without a second S1 pass: a false alarm.
  for (int pass = 0; pass < 6; ++pass) Pass(false, false);
  EXPECT_EQ(State(), InitialRoutineWord(Slot::V22RxConfirmRetrainS1State));
  Pass(false, false);
  EXPECT_EQ(State(), InitialRoutineWord(Slot::V22RxDataState));
  EXPECT_EQ(Word(kV22TxRate), v22::kRateData2400) << "the transmitter stays in data";
  EXPECT_TRUE(client.TakeOwnStatuses().empty());
  // S1 in the pass that leaves data and in the two passes that confirm it
  // is the remote's retrain: this modem falls silent.
  Pass(false, true);
  Pass(false, true);
  EXPECT_EQ(State(), InitialRoutineWord(Slot::V22RxConfirmRetrainS1State));
  Pass(false, true);
  EXPECT_EQ(State(), InitialRoutineWord(Slot::V22RxWaitForRetrainS1EndState));
  EXPECT_EQ(Word(kV22TxRate), v22::kRateSilence);
  EXPECT_EQ(client.TakeOwnStatuses(), (std::vector<StatusRecord>{{64, 0, 0}}));
}

}  // namespace
