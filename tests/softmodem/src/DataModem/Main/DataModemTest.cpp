// Command 2 and the data modem main: the rate check, the pump installed,
// the reports in order, training progress from a pump, and the V.25 tone.
#include "softmodem/src/DataModem/Main/DataModem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/DataModem/V25/V25Generator.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

using namespace softmodem_block;
using softmodem_command::kStartData;

namespace {

class DataModemTest : public ::testing::Test {
 protected:
  void SetUp() override { client.Start(); }
  // Command 2: direction, modulations, capabilities {symbol rates, data
  // rates, features}.
  uint8_t StartData(uint32_t direction, uint32_t modulations, uint32_t rates, uint32_t features = 0) {
    // Returns the command's result, 1 when a modulation was started and 0 when it was refused. The
    // symbol rates are always sent as zero.
    return client.Command({kStartData, direction, modulations, 0, rates, features});
  }
  uint32_t Field(uint32_t offset) const { return client.BlockWord(offset); }
  RecordingClient client;
};

// Each row gives the modulations and rates offered, then the result, the modulation expected in
// the block and the exact reports in order. A refused start expects only status 45, whose last
// value is the number of the refused command, here 2.
TEST_F(DataModemTest, StartsByModulationAndRates) {
  struct Case {
    uint32_t direction, modulations, rates;
    uint8_t result;
    uint32_t installed;
    std::vector<StatusRecord> statuses;
  };
  // Bits in the modulations are offers, and one whose rates are missing is passed over: 0x150 with
  // rates 0x10 lacks V.21's 0x4, so V.23 is taken. Reports 11 and 12 trade values with the
  // direction for V.23, because its two channels run at different speeds; for V.21 they are equal.
  const Case cases[] = {
      // V.32 dropped for want of its rates: the V.22 pump is installed.
      {0, 0xA0, 0x30, 1, 0x20, {{2, 0x20, 0}}},
      {0, 0x80, 0x30, 0, 0, {{45, 0, 2}}},
      {0, 0x40, 0, 1, 0x40, {{2, 0x40, 0}, {11, 0x10, 0}, {12, 0x2, 0}, {13, 0, 0}, {14, 0, 0}}},
      {1, 0x40, 0x7FFFF, 1, 0x40, {{2, 0x40, 0}, {11, 0x2, 0}, {12, 0x10, 0}, {13, 0, 0}, {14, 0, 0}}},
      {0, 0x10, 0x4, 1, 0x10, {{2, 0x10, 0}, {11, 0x4, 0}, {12, 0x4, 0}, {13, 0, 0}, {14, 0, 0}}},
      {0, 0x10, 0x30, 0, 0, {{45, 0, 2}}},
      {1, 0x1, 0, 0, 0, {{45, 0, 2}}},  // the answer tone alone is no modulation to install
      {0, 0x150, 0x10, 1, 0x40, {{2, 0x40, 0}, {11, 0x10, 0}, {12, 0x2, 0}, {13, 0, 0}, {14, 0, 0}}},
      {0, 0x100, 0x20, 1, 0x100, {{2, 0x100, 0}}},
      // V.32 first when its rates are there, in either role.
      {0, 0xA0, 0x1FF0, 1, 0x80, {{2, 0x80, 0}}},
      {1, 0x80, 0x40, 1, 0x80, {{2, 0x80, 0}}},
  };
  for (const Case& c : cases) {
    // A fresh start for each row, so that handlers and reports from the row before cannot satisfy
    // this one.
    client.Start();
    EXPECT_EQ(StartData(c.direction, c.modulations, c.rates), c.result) << c.modulations;
    EXPECT_EQ(client.TakeStatuses(), c.statuses) << c.modulations;
    if (c.result == 0) {
      // After a refusal the modem must still have its idle handlers. No pump was installed, so the
      // pump checks below are skipped.
      EXPECT_EQ(Field(kRcvHandler), InitialRoutineWord(Slot::Idle));
      EXPECT_EQ(Field(kXmtHandler), InitialRoutineWord(Slot::BlockShortClear));
      continue;
    }
    EXPECT_EQ(Field(kDmModulation), c.installed);
    // The block's own handlers belong to the data modem whichever pump was chosen; the pump's
    // routines sit one level down in kDmPumpRcv and kDmPumpXmt.
    EXPECT_EQ(Field(kRcvHandler), InitialRoutineWord(Slot::DataModemRcv));
    EXPECT_EQ(Field(kXmtHandler), InitialRoutineWord(Slot::DataModemXmt));
    EXPECT_EQ(Field(kDataPumpCommandHandler), InitialRoutineWord(Slot::DataModemCommandHandler));
    bool fsk = c.installed == 0x10 || c.installed == 0x40;
    // V.21 and V.23 share the FSK pump. A modulation with no pump in this list, such as 0x100, is
    // expected to send silence and ignore what it receives.
    Slot xmt = fsk                    ? Slot::FskXmt
               : c.installed == 0x20 ? Slot::V22DataPumpXmt
               : c.installed == 0x80 ? Slot::V32DataPumpXmt
                                     : Slot::BlockShortClear;
    Slot rcv = fsk                    ? Slot::FskRcv
               : c.installed == 0x20 ? Slot::V22DataPumpRcv
               : c.installed == 0x80 ? Slot::V32DataPumpRcv
                                     : Slot::Idle;
    EXPECT_EQ(Field(kDmPumpXmt), InitialRoutineWord(xmt)) << c.modulations;
    EXPECT_EQ(Field(kDmPumpRcv), InitialRoutineWord(rcv)) << c.modulations;
    if (c.installed == 0x80) {
      // The pump starts its sequence: the answerer sends AC, the caller
      // listens for it.
      bool answering = c.direction == 1;
      // Only one side of the pump has a state at first: the answerer's transmitter or the caller's
      // receiver. The other side's state word is zero.
      EXPECT_EQ(Field(kV32TxState), answering ? InitialRoutineWord(Slot::V32AnsTxInitState) : 0u);
      EXPECT_EQ(Field(kV32RxState), answering ? 0u : InitialRoutineWord(Slot::V32OrgRxInitState));
      // The pump reports to the data modem and not straight to the client, so the data modem can
      // act on a report before it goes further up.
      EXPECT_EQ(Field(kV32StatusHandler), InitialRoutineWord(Slot::DataModemStatusHandler));
    }
  }
}

TEST_F(DataModemTest, AutomodingStartsTheAutomoderInFrontOfTheAnswerTone) {
  // The offer is 0x40, 0x10 and the answer tone 0x1, with feature bit 0x1 turning automoding on.
  // Without that bit the answer tone cannot be installed, as the refused 0x1 row of the start
  // table shows.
  EXPECT_EQ(StartData(1, 0x51, 0x30, 0x1), 1);
  EXPECT_TRUE(client.TakeStatuses().empty()) << "no modulation is reported before the automoder settles";
  EXPECT_EQ(Field(kDmModulation), 0x1u);
  EXPECT_EQ(client.Block()[kDmAutomoding], 1);
  EXPECT_EQ(Field(kAmState), InitialRoutineWord(Slot::AnsSendAnsTone));
}

TEST_F(DataModemTest, APumpsCommandsAreNotAnsweredAfterStart) {
  EXPECT_EQ(StartData(0, 0x40, 0), 1);
  client.TakeStatuses();
  // The refusal looks the same as that of a failed start: result 0 and status 45 carrying the
  // command's number, this time 20.
  EXPECT_EQ(client.Command({20}), 0);
  EXPECT_EQ(client.TakeStatuses(), (std::vector<StatusRecord>{{45, 0, 20}}));
}

// Hands the status handler a record made by hand, as a pump would. Status 64 carries the
// modulation to go on with in its third word, and zero there means that none is left.
TEST_F(DataModemTest, TrainingProgressChangesTheModulation) {
  EXPECT_EQ(StartData(0, 0x20, 0x30), 1);
  client.TakeStatuses();
  SoftModemEntry entry;
  // Twenty bytes hold five 32-bit words; the code and two values are set and the rest stay zero.
  uint8_t record[20] = {};
  softmodem_record::SetWord(record, 0, 64);
  softmodem_record::SetWord(record, 1, 0x19);
  softmodem_record::SetWord(record, 2, 0x10);
  DataModemStatusHandler(record);
  // The record itself goes up first, then the new modulation's reports.
  EXPECT_EQ(client.TakeStatuses(), (std::vector<StatusRecord>{
                                       {64, 0x19, 0x10}, {2, 0x10, 0}, {11, 4, 0}, {12, 4, 0}, {13, 0, 0}, {14, 0, 0}}));
  EXPECT_EQ(Word(kDmModulation), 0x10u);
  // The receive routine has to change along with the modulation word; V.22 had its own receiver
  // installed until now.
  EXPECT_EQ(Word(kDmPumpRcv), InitialRoutineWord(Slot::FskRcv));
  // Only the third word changes. The record still goes up first, then the clear-down 34, and no
  // new modulation is reported.
  softmodem_record::SetWord(record, 2, 0);
  DataModemStatusHandler(record);
  EXPECT_EQ(client.TakeStatuses(), (std::vector<StatusRecord>{{64, 0x19, 0}, {34, 0, 0}}));
  // A clear-down leaves the last modulation in place.
  EXPECT_EQ(Word(kDmModulation), 0x10u);
}

TEST_F(DataModemTest, APumpsReportsTravelUpThroughTheLinkLayer) {
  // A calling V.21 modem hears channel 2: its carrier report passes the
  // data modem's and the link layer's handlers on its way to the client.
  EXPECT_EQ(StartData(0, 0x10, 0x4), 1);
  client.TakeStatuses();
  // 60 blocks are 0.4 s of steady 1650 Hz, one of channel 2's two tones. Running the whole modem,
  // and not the FSK receiver alone, takes the report through each handler on the way.
  for (int block = 0; block < 60; ++block) {
    std::vector<int16_t> rcv(48), xmt(48);
    for (int i = 0; i < 48; ++i) {
      rcv[i] = int16_t(3000 * std::cos(2 * std::numbers::pi * 1650.0 * (block * 48 + i) / 7200.0));
    }
    client.Run(rcv, xmt);
  }
  EXPECT_EQ(client.TakeStatuses(), (std::vector<StatusRecord>{{36, 0, 0}}));
}

// The generator looks at its sample count only between calls, so a reversal falls on the first
// call boundary at or after 3240 samples (450 ms). Calls of 24 hit it exactly after 135 calls;
// calls of 48 would need 67.5, so it comes after 68, at 3264.
TEST(V25Generator, ReversesEvery3240SamplesCountedPerCall) {
  RecordingClient client;
  client.Start();
  SoftModemEntry entry;
  struct Case {
    uint32_t chunk, reversalAt;
  };
  for (Case c : {Case{24, 3240}, Case{48, 3264}}) {
    // Restarts the tone and its count, so that the second chunk size is also measured from sample
    // zero.
    V25GeneratorInit();
    std::vector<int16_t> out(c.chunk);
    // Runs one call beyond the second reversal, to see the tone return to its first polarity.
    for (uint32_t sample = 0; sample < 2 * c.reversalAt + c.chunk; sample += c.chunk) {
      V25Generator(c.chunk, out.data());
      bool inverted = sample >= c.reversalAt && sample < 2 * c.reversalAt;
      for (uint32_t i = 0; i < c.chunk; ++i) {
        // The table holds 24 samples, seven cycles of 2100 Hz, and both chunk sizes are multiples
        // of 24, so each call begins again at entry 0.
        int16_t expected = v25::kAnswerToneTable[i % 24];
        ASSERT_EQ(out[i], inverted ? int16_t(-expected) : expected) << c.chunk << " " << sample;
      }
    }
  }
  std::vector<int16_t> fax(48);
  for (int i = 0; i < 100; ++i) V25FaxGenerator(48, fax.data());
  // The last of the 100 calls begins at sample 4752, inside the stretch where the other generator
  // is inverted; the positive value shows that the fax tone is not.
  EXPECT_EQ(fax[0], 9830);
}

}  // namespace
