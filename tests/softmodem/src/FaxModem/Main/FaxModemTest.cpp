// The fax modem main through command 1: the rate each modulation settles
// on, refusals that leave the line quiet, the reports of a start in their
// order, and the handlers installed for each direction.
#include "softmodem/src/FaxModem/Main/FaxModem.h"

#include <gtest/gtest.h>

#include <vector>

#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

using namespace softmodem_block;
using namespace softmodem_command;

namespace {

// Sends start commands to the modem through the recording client, then compares the result, the
// reported statuses and words read straight from the modem's block. A test's cases share one
// client, so each start meets whatever the start before it left behind. Reports therefore have to
// be taken before a start whose own reports are to be compared. Some tests also run a block of 48
// samples to see what the installed handlers put on the line.
class FaxModemTest : public ::testing::Test {
 protected:
  void SetUp() override { client.Start(); }
  // Gives the command's own result: 1 for a start that was taken, 0 for a refused one. The words
  // at index 3 and 6 of the record stay zero.
  uint8_t StartFax(uint32_t direction, uint32_t modulation, uint32_t dataRates, uint32_t features = 0) {
    return client.Command({kStartFax, direction, modulation, 0, dataRates, features, 0});
  }
  uint32_t Field(uint32_t offset) const { return client.BlockWord(offset); }
  RecordingClient client;
};

// The opposite direction, receive, is passed as a plain 1 in the tests below.
constexpr uint32_t kTransmit = 0;

TEST_F(FaxModemTest, EachModulationSettlesOnOneRateOrIsRefused) {
  struct Case {
    uint32_t modulation, dataRates, rate;
  };
  // Where several rates are offered, the highest one the modulation has wins: 0x60 is 0x20 and
  // 0x40, and 0x1000 takes 0x40. Bits above its range are ignored (0x1E0 still gives 0x40), but a
  // bit below its lowest rate refuses the whole mask: 0x30 fails although it contains 0x20.
  // Modulation 0x10 gives 0x04 whatever the mask, even 0. Two modulation bits together, 0x3000,
  // are refused.
  for (Case c : {Case{0x1000, 0x60, 0x40}, Case{0x1000, 0x20, 0x20}, Case{0x1000, 0x30, 0},
                 Case{0x1000, 0x40, 0x40}, Case{0x1000, 0x1E0, 0x40}, Case{0x1000, 0, 0},
                 Case{0x2000, 0x1C0, 0x100}, Case{0x2000, 0xC0, 0x80}, Case{0x2000, 0x40, 0x40},
                 Case{0x2000, 0x60, 0}, Case{0x2000, 0x20, 0}, Case{0x10, 0, 0x04}, Case{0x10, 0x1FF, 0x04},
                 Case{1, 0x1FF, 0}, Case{0x20, 0x1FF, 0}, Case{0x3000, 0x1FF, 0}}) {
    EXPECT_EQ(fax_modem::ChosenRate(c.modulation, c.dataRates), c.rate) << c.modulation << " " << c.dataRates;
  }
}

TEST_F(FaxModemTest, ARefusedStartLeavesTheLineQuietAndReportsTheCommandFailed) {
  struct Case {
    uint32_t direction, modulation, dataRates;
  };
  for (Case c : {Case{kTransmit, 0x1000, 0x30}, Case{1, 0x1000, 0x30}, Case{kTransmit, 0x2000, 0x60},
                 Case{1, 0x2000, 0x60}, Case{kTransmit, 1, 0x1FF}, Case{1, 1, 0x1FF}, Case{kTransmit, 0x20, 0x30}}) {
    // A started phase first, so that the refusal has something to undo.
    ASSERT_EQ(StartFax(kTransmit, 0x10, 0), 1);
    // Drops the reports of the accepted start, so that the comparison below sees the refusal's
    // record alone.
    client.TakeStatuses();
    EXPECT_EQ(StartFax(c.direction, c.modulation, c.dataRates), 0) << c.modulation;
    EXPECT_EQ(client.TakeStatuses(), (std::vector<StatusRecord>{{45, 0, kStartFax}})) << c.modulation;
    // The V.21 start had put its own routines in the transmit slots, so these values show that the
    // refusal replaced them and did not merely skip the new start.
    EXPECT_EQ(Field(kRcvHandler), InitialRoutineWord(Slot::Idle));
    EXPECT_EQ(Field(kXmtHandler), InitialRoutineWord(Slot::BlockShortClear));
    EXPECT_EQ(Field(kFaxRcvHandler), InitialRoutineWord(Slot::Idle));
    EXPECT_EQ(Field(kFaxXmtHandler), InitialRoutineWord(Slot::BlockShortClear));
    // Silence goes out and nothing is reported while blocks run.
    std::vector<int16_t> rcv(48, 1000), xmt(48, 77);
    // The output is filled with 77 beforehand: zeros afterwards prove that the handler wrote
    // silence and did not just leave the buffer alone.
    client.Run(rcv, xmt);
    EXPECT_EQ(xmt, std::vector<int16_t>(48, 0));
    EXPECT_TRUE(client.TakeStatuses().empty());
  }
}

TEST_F(FaxModemTest, AV21StartReportsModulationRateAndDataModeBeforeItReturns) {
  ASSERT_EQ(StartFax(1, 0x10, 0x1FF), 1);
  // No block has run yet, so all three records come from the command itself. Receive reports its
  // rate as 11 and data mode as 13; transmit uses 12 and 14.
  EXPECT_EQ(client.TakeStatuses(), (std::vector<StatusRecord>{{2, 0x10, 0}, {11, 0x04, 0}, {13, 0, 0}}));
  EXPECT_EQ(Field(kRcvHandler), InitialRoutineWord(Slot::FaxModemRcv));
  EXPECT_EQ(Field(kFaxRcvHandler), InitialRoutineWord(Slot::FskRcv));
  EXPECT_EQ(Field(kXmtHandler), InitialRoutineWord(Slot::BlockShortClear));
  EXPECT_EQ(Field(kFaxCapabilities + 4), 0x04u);

  ASSERT_EQ(StartFax(kTransmit, 0x10, 0), 1);
  EXPECT_EQ(client.TakeStatuses(), (std::vector<StatusRecord>{{2, 0x10, 0}, {12, 0x04, 0}, {14, 0, 0}}));
  EXPECT_EQ(Field(kXmtHandler), InitialRoutineWord(Slot::FaxModemXmt));
  EXPECT_EQ(Field(kFaxXmtHandler), InitialRoutineWord(Slot::FskXmt));
  EXPECT_EQ(Field(kRcvHandler), InitialRoutineWord(Slot::Idle));
}

TEST_F(FaxModemTest, AV27terStartGivesThePumpTheNarrowedRate) {
  struct Case {
    uint32_t dataRates, rate;
  };
  for (Case c : {Case{0x60, 0x40}, Case{0x20, 0x20}, Case{0x1E0, 0x40}}) {
    ASSERT_EQ(StartFax(kTransmit, 0x1000, c.dataRates, 0x100), 1) << c.dataRates;
    // The copy in the block, by hand: dataRates narrowed, features kept,
    // big-endian.
    const uint8_t* copy = client.Block() + kFaxCapabilities;
    EXPECT_EQ(std::vector<uint8_t>(copy + 4, copy + 12),
              (std::vector<uint8_t>{0, 0, 0, uint8_t(c.rate), 0, 0, 0x01, 0x00}));
    // Unlike V.21, no 14 follows here: the V.27ter pump reports data mode itself, once its
    // training has gone out.
    EXPECT_EQ(client.TakeStatuses(), (std::vector<StatusRecord>{{2, 0x1000, 0}, {12, c.rate, 0}}));
    EXPECT_EQ(Field(kFaxCapabilities + 4), c.rate);
    EXPECT_EQ(Field(kV27TxDataRates), c.rate);
    EXPECT_EQ(Field(kXmtHandler), InitialRoutineWord(Slot::FaxModemXmt));
    EXPECT_EQ(Field(kFaxXmtHandler), InitialRoutineWord(Slot::V27DataPumpXmt));
    // The pump's samples reach the line: the reversals start at once.
    std::vector<int16_t> rcv(48, 0), xmt(48, 0);
    client.Run(rcv, xmt);
    int32_t peak = 0;
    // The negation is done in int, so a sample of -32768 becomes 32768 without overflow.
    for (int16_t s : xmt) peak = std::max(peak, int32_t(s < 0 ? -s : s));
    EXPECT_GT(peak, 1000) << c.dataRates;
  }
}

TEST_F(FaxModemTest, AV29StartGivesThePumpTheNarrowedRateInEitherDirection) {
  struct Case {
    uint32_t dataRates, rate, bits;
  };
  for (Case c : {Case{0x1C0, 0x100, 4}, Case{0xC0, 0x80, 3}, Case{0x40, 0x40, 2}}) {
    ASSERT_EQ(StartFax(kTransmit, 0x2000, c.dataRates), 1) << c.dataRates;
    EXPECT_EQ(client.TakeStatuses(), (std::vector<StatusRecord>{{2, 0x2000, 0}, {12, c.rate, 0}}));
    EXPECT_EQ(Field(kFaxCapabilities + 4), c.rate);
    EXPECT_EQ(client.Block()[kV29BitsPerSymbol], c.bits);
    EXPECT_EQ(Field(kFaxXmtHandler), InitialRoutineWord(Slot::V29DataPumpXmt));
    // Follows the transmit start with no stop between them, so the receive start must also take
    // over from a phase already set up.
    ASSERT_EQ(StartFax(1, 0x2000, c.dataRates), 1) << c.dataRates;
    EXPECT_EQ(client.TakeStatuses(), (std::vector<StatusRecord>{{2, 0x2000, 0}, {11, c.rate, 0}}));
    EXPECT_EQ(client.Block()[kV29RxBits], c.bits);
    EXPECT_EQ(Field(kRcvHandler), InitialRoutineWord(Slot::FaxModemRcv));
    EXPECT_EQ(Field(kFaxRcvHandler), InitialRoutineWord(Slot::V29DataPumpRcv));
  }
}

}  // namespace
