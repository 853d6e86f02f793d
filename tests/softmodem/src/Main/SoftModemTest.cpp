// The soft modem's entry points: the block and its slots, the command
// table, status 45, the line handler's DC removal and gain, and the nesting
// of entries.
#include "softmodem/src/Main/SoftModem.h"

#include <gtest/gtest.h>

#include <vector>

#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

using namespace softmodem_block;
using namespace softmodem_command;

namespace {

class SoftModemTest : public ::testing::Test {
 protected:
  void SetUp() override { client.Start(); }
  uint32_t Handler(uint32_t offset) const { return client.BlockWord(offset); }
  uint32_t Routine(Slot slot) const { return InitialRoutineWord(slot); }
  RecordingClient client;
};

// Test-side handlers, registered as client routines.
std::vector<int16_t> gSeen;
void SeeReceive(uint32_t n, int16_t* samples) { gSeen.assign(samples, samples + n); }
void FillTransmit(uint32_t n, int16_t* samples) {
  for (uint32_t i = 0; i < n; ++i) samples[i] = int16_t(1000 - 100 * int32_t(i));
}
std::vector<char> gOrder;
void OrderReceive(uint32_t, int16_t*) { gOrder.push_back('r'); }
void OrderTransmit(uint32_t, int16_t*) { gOrder.push_back('x'); }
void OrderTimer(uint32_t) { gOrder.push_back('t'); }

void SetField(RecordingClient& c, uint32_t offset, uint32_t word) {
  uint8_t* p = c.Block() + offset;
  p[0] = uint8_t(word >> 24);
  p[1] = uint8_t(word >> 16);
  p[2] = uint8_t(word >> 8);
  p[3] = uint8_t(word);
}

TEST_F(SoftModemTest, TheBlockStartsWithTheSlotTableAndTheMainState) {
  EXPECT_EQ(SoftModemGetMemorySize(), 59432u);
  EXPECT_EQ(SoftModemGetMemoryPtr(), client.Block());
  // Slot 0 is the first name in byte order; the last slot is empty.
  EXPECT_EQ(Handler(kSlotTable), 1u);
  EXPECT_EQ(Handler(kSlotTable + 4 * (kSlotCount - 1)), 0u);
  EXPECT_EQ(Handler(kSlotTable + 4 * uint32_t(Slot::Idle)), Routine(Slot::Idle));
  // Hand-written bytes: xmtGain 4096 big-endian at offset 4668.
  EXPECT_EQ(client.Block()[4668], 0x00);
  EXPECT_EQ(client.Block()[4669], 0x00);
  EXPECT_EQ(client.Block()[4670], 0x10);
  EXPECT_EQ(client.Block()[4671], 0x00);
  EXPECT_EQ(Handler(kRcvHandler), Routine(Slot::Idle));
  EXPECT_EQ(Handler(kXmtHandler), Routine(Slot::BlockShortClear));
  EXPECT_EQ(Handler(kAuxTxDataHandler), Routine(Slot::IdleAuxTxDataHandler));
  EXPECT_EQ(Handler(kStatusHandler), RecordingClient::StatusHandlerWord());
}

TEST_F(SoftModemTest, ThePatchTableIsTheInitialSlotImage) {
  const uint8_t* image = SoftModemPatchTable();
  for (uint32_t i = 0; i < kSlotTableBytes; ++i) ASSERT_EQ(image[i], client.Block()[i]) << i;
}

TEST_F(SoftModemTest, CommandsNoLayerAnswersReportStatus45) {
  for (uint32_t code : {7u, 8u, 14u, 15u, 16u, 20u, 21u, 22u, 23u, 24u, 25u, 28u, 29u, 30u, 31u, 34u, 35u, 1000u}) {
    std::vector<uint8_t> before(client.Block() + kMainState, client.Block() + kMainStateEnd);
    EXPECT_EQ(client.Command({code}), 0) << code;
    EXPECT_EQ(client.TakeStatuses(), (std::vector<StatusRecord>{{45, 0, code}})) << code;
    EXPECT_EQ(before, std::vector<uint8_t>(client.Block() + kMainState, client.Block() + kMainStateEnd)) << code;
  }
}

// The call-progress and caller-ID starts: which handlers each installs and
// which direction it leaves running (a tone keeps going while the monitor
// starts, and the monitor keeps listening while a tone starts).
TEST_F(SoftModemTest, CallProgressAndCallerIDStartsInstallTheirHandlers) {
  static const char kNumber[] = "5551234";
  uint64_t address = uint64_t(uintptr_t(kNumber));
  const uint32_t kept = 0x10003;  // a handler word no start installs
  struct Case {
    std::vector<uint32_t> record;
    uint8_t result;
    uint32_t rcv, xmt;  // 0: the handler set before the command is kept
  };
  const Case cases[] = {
      {{kStartCallProgressMonitor, 0, 0, 0}, 1, Routine(Slot::CallProgressMonitor), 0},
      {{kStartTone, 100, 1300, 0, 4096, 0}, 1, 0, Routine(Slot::CallProgressGenerator)},
      {{kStartCallerID, 1}, 1, Routine(Slot::FskRcv), Routine(Slot::BlockShortClear)},
      {{kStartADSI, 1}, 1, Routine(Slot::FskRcv), Routine(Slot::BlockShortClear)},
      {{kStartADSI, 0}, 1, Routine(Slot::Idle), Routine(Slot::FskXmt)},
      {{kDial, uint32_t(address >> 32), uint32_t(address)}, 1, Routine(Slot::CallProgressMonitor),
       Routine(Slot::CallProgressGenerator)},
      {{kStartCallingTone, 500, 2000, 1300}, 1, 0, Routine(Slot::CallProgressGenerator)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record[0]);
    SetField(client, kRcvHandler, kept);
    SetField(client, kXmtHandler, kept);
    EXPECT_EQ(client.Command(c.record), c.result);
    EXPECT_EQ(Handler(kRcvHandler), c.rcv != 0 ? c.rcv : kept);
    EXPECT_EQ(Handler(kXmtHandler), c.xmt != 0 ? c.xmt : kept);
    EXPECT_EQ(Handler(kDataPumpCommandHandler), Routine(Slot::Idle));
    client.Command({kStop});
    client.TakeStatuses();
  }
  // An empty dial string starts nothing and answers 0 without a status.
  static const char kEmpty[] = "";
  address = uint64_t(uintptr_t(kEmpty));
  SetField(client, kRcvHandler, kept);
  EXPECT_EQ(client.Command({kDial, uint32_t(address >> 32), uint32_t(address)}), 0);
  EXPECT_EQ(client.Command({kDial, 0, 0}), 0);
  EXPECT_EQ(Handler(kRcvHandler), Routine(Slot::Idle));
  EXPECT_TRUE(client.TakeStatuses().empty());
}

TEST_F(SoftModemTest, NullHandlersBecomeTheIdleOnes) {
  struct Case {
    uint32_t code, field;
    Slot idle;
  };
  for (Case c : {Case{kSetEyeHandler, kEyeHandler, Slot::Idle}, Case{kSetLogHandler, kLogHandler, Slot::Idle},
                 Case{kSetAuxRxDataHandler, kAuxRxDataHandler, Slot::Idle},
                 Case{kSetAuxTxDataHandler, kAuxTxDataHandler, Slot::IdleAuxTxDataHandler},
                 Case{kSetStatusHandler, kStatusHandler, Slot::Idle}}) {
    EXPECT_EQ(client.Command({c.code, 0x12345}), 1);
    EXPECT_EQ(Handler(c.field), 0x12345u);
    EXPECT_EQ(client.Command({c.code, 0}), 1);
    EXPECT_EQ(Handler(c.field), Routine(c.idle)) << c.code;
  }
  // Reports now go nowhere, and an unknown command still returns 0.
  EXPECT_EQ(client.Command({40}), 0);
  EXPECT_TRUE(client.TakeStatuses().empty());
}

TEST_F(SoftModemTest, TheIdleAuxiliaryTransmitHandlerGivesZeros) {
  SoftModemEntry entry;
  uint8_t bytes[4] = {1, 2, 3, 4};
  EXPECT_EQ(SoftModemAuxTxDataHandler(4, bytes), 4);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), std::vector<uint8_t>(4, 0));
}

TEST_F(SoftModemTest, LinkLayerCommand) {
  // Types that name no framing fail without a status and leave the queues
  // in byte mode.
  for (uint32_t type : {5u, 0xFFFFFFFFu}) {
    EXPECT_EQ(client.Command({kStartLinkLayer, type}), 0) << type;
    uint8_t byte[1] = {7};
    EXPECT_EQ(SoftModemWrite(1, byte), 1) << type;
  }
  EXPECT_TRUE(client.TakeStatuses().empty());
  // The asynchronous framer queues bytes; HDLC queues frames.
  uint8_t byte[1] = {7};
  EXPECT_EQ(client.Command({kStartLinkLayer, 2, 0x03}), 1);
  EXPECT_EQ(SoftModemWrite(1, byte), 1);
  EXPECT_EQ(client.Command({kStartLinkLayer, 3, 0x01}), 1);
  EXPECT_EQ(SoftModemWrite(1, byte), -1);
  EXPECT_EQ(SoftModemWriteFrame(1, byte), 1);
  EXPECT_EQ(client.Command({kStartLinkLayer, 3, 0x1000}), 0) << "a setup the framer does not support";
  EXPECT_TRUE(client.TakeStatuses().empty());
  // LAPM starts over the byte queues, and its timers run from the line
  // handler's timer step.
  EXPECT_EQ(client.Command({kStartLinkLayer, 4}), 1);
  EXPECT_EQ(Handler(kTimerHandler), Routine(Slot::LinkLayerTimer));
  EXPECT_EQ(SoftModemWrite(1, byte), 1);
  EXPECT_EQ(client.Command({kStartLinkLayer, 1, 0x7E}), 1);
  EXPECT_EQ(Handler(kLinkLayerCommandHandler), Routine(Slot::LinkLayerCommandHandler));
  EXPECT_EQ(Handler(kTimerHandler), Routine(Slot::Idle));
}

TEST_F(SoftModemTest, StopKeepsQueuedLinkLayerData) {
  const uint8_t data[] = {1, 2, 3};
  SoftModemEntry entry;
  {
    // The line side delivers three received bytes.
    uint8_t copy[3] = {1, 2, 3};
    CallSlot<DataHandler>(Slot::LinkLayerRxDataHandler, 3, copy);
  }
  EXPECT_EQ(SoftModemWrite(3, data), 3);
  EXPECT_EQ(client.Command({kStop}), 1);
  EXPECT_EQ(client.Command({kStopReceive}), 1);
  EXPECT_EQ(client.Command({kStopTransmit}), 1);
  uint8_t read[3] = {};
  EXPECT_EQ(SoftModemRead(3, read), 3);
  EXPECT_EQ(read[2], 3);
  EXPECT_EQ(SoftModemCountWritePending(), 3);
}

TEST_F(SoftModemTest, GainAndDcRemoval) {
  SetField(client, kXmtHandler, ClientRoutineWord(&FillTransmit));
  SetField(client, kRcvHandler, ClientRoutineWord(&SeeReceive));
  std::vector<int16_t> rcv(48, 100), xmt(48, 0);
  client.Run(rcv, xmt);
  // 4096 leaves the block as it is.
  for (uint32_t i = 0; i < 48; ++i) ASSERT_EQ(xmt[i], int16_t(1000 - 100 * int32_t(i)));
  // dcOffset moved by 1/64 of 100 65536 (1.5625); the receive handler saw
  // the input plus the 16-bit (-dcOffset) >> 16, which rounds down: 98.
  EXPECT_EQ(int32_t(Handler(kDcOffset)), (100 << 16) >> 6);
  EXPECT_EQ(gSeen, std::vector<int16_t>(48, 98));
  int32_t dc = (100 << 16) >> 6;
  for (int block = 0; block < 200; ++block) {
    rcv.assign(48, 100);
    client.Run(rcv, xmt);
    dc += ((100 << 16) - dc) >> 6;
    ASSERT_EQ(int32_t(Handler(kDcOffset)), dc);
    ASSERT_EQ(gSeen[0], int16_t(100 + ((-dc) >> 16)));
  }
  EXPECT_EQ(SoftModemGetDCOffset(), dc >> 16);
  EXPECT_EQ(client.Command({kSetXmtGain, 2048}), 1);
  client.Run(rcv, xmt);
  for (uint32_t i = 0; i < 48; ++i) ASSERT_EQ(xmt[i], int16_t((1000 - 100 * int32_t(i)) >> 1));
  // Silence from the idle transmitter.
  EXPECT_EQ(client.Command({kStop}), 1);
  client.Run(rcv, xmt);
  EXPECT_EQ(xmt, std::vector<int16_t>(48, 0));
}

TEST_F(SoftModemTest, ReceiveTransmitTimerInThatOrder) {
  SetField(client, kRcvHandler, ClientRoutineWord(&OrderReceive));
  SetField(client, kXmtHandler, ClientRoutineWord(&OrderTransmit));
  SetField(client, kTimerHandler, ClientRoutineWord(&OrderTimer));
  gOrder.clear();
  std::vector<int16_t> rcv(48, 0), xmt(48, 0);
  client.Run(rcv, xmt);
  EXPECT_EQ(gOrder, (std::vector<char>{'r', 'x', 't'}));
}

TEST_F(SoftModemTest, WritingASlotRedirectsEveryInternalCall) {
  // BlockShortClear's slot now names FillTransmit's routine: the idle
  // transmitter and every call through the slot fill instead of clearing.
  uint32_t fill = ClientRoutineWord(&FillTransmit);
  SetField(client, kSlotTable + 4 * uint32_t(Slot::BlockShortClear), fill);
  EXPECT_EQ(client.Command({kStop}), 1);
  EXPECT_EQ(Handler(kXmtHandler), fill);
  std::vector<int16_t> rcv(48, 0), xmt(48, 0);
  client.Run(rcv, xmt);
  EXPECT_EQ(xmt[0], 1000);
  // Redirecting the status handler's slot reroutes a command failure.
  SetField(client, kSlotTable + 4 * uint32_t(Slot::SoftModemStatusHandler), Routine(Slot::Idle));
  EXPECT_EQ(client.Command({99}), 0);
  EXPECT_TRUE(client.TakeStatuses().empty());
}

TEST(SoftModemBlocks, TwoBlocksUsedAlternatelyDoNotInterfere) {
  RecordingClient a, b;
  a.Start();
  b.Start();
  EXPECT_EQ(a.Command({kSetXmtGain, 1000}), 1);
  EXPECT_EQ(b.Command({kSetHybridDelay, 77}), 1);
  std::vector<int16_t> rcv(48, 300), xmt(48, 0);
  a.Run(rcv, xmt);
  EXPECT_EQ(a.BlockWord(kXmtGain), 1000u);
  EXPECT_EQ(a.BlockWord(kHybridDelayQ4ms), 0u);
  EXPECT_EQ(b.BlockWord(kXmtGain), 4096u);
  EXPECT_EQ(b.BlockWord(kHybridDelayQ4ms), 77u);
  EXPECT_EQ(b.BlockWord(kDcOffset), 0u);
  EXPECT_NE(a.BlockWord(kDcOffset), 0u);
}

// A line handler run from inside a command, as the telecom interrupt would.
RecordingClient* gInterrupted = nullptr;
void InterruptingStatusHandler(const uint8_t*) {
  std::vector<int16_t> rcv(48, 64), xmt(48, 0);
  SoftModemLineHandler(48, rcv.data(), xmt.data());
  EXPECT_EQ(CurrentSoftModemBlock(), gInterrupted->Block());
}

TEST(SoftModemBlocks, ALineHandlerNestedInACommandLeavesBothContextsIntact) {
  RecordingClient client;
  client.Start();
  gInterrupted = &client;
  EXPECT_EQ(client.Command({kSetStatusHandler, ClientRoutineWord(&InterruptingStatusHandler)}), 1);
  EXPECT_EQ(CurrentSoftModemBlock(), nullptr);
  EXPECT_EQ(client.Command({50}), 0);  // reports 45 from inside the command
  EXPECT_EQ(CurrentSoftModemBlock(), nullptr);
  EXPECT_NE(client.BlockWord(kDcOffset), 0u);
  EXPECT_EQ(client.Command({kSetXmtGain, 5}), 1);
  EXPECT_EQ(client.BlockWord(kXmtGain), 5u);
}

}  // namespace

namespace {
TEST(SoftModemUnset, EntryPointsWithoutABlockDoNothing) {
  SoftModemSetMemoryPtr(nullptr);
  SoftModemInit();
  std::vector<int16_t> rcv(48, 5), xmt(48, 7);
  SoftModemLineHandler(48, rcv.data(), xmt.data());
  EXPECT_EQ(xmt, std::vector<int16_t>(48, 7));
  auto record = CommandRecord({softmodem_command::kStop});
  EXPECT_EQ(SoftModemCommandHandler(record.data()), 0);
  uint8_t bytes[2] = {};
  EXPECT_EQ(SoftModemWrite(2, bytes), -1);
  EXPECT_EQ(SoftModemRead(2, bytes), -1);
  EXPECT_EQ(SoftModemCountReadPending(), 0);
  EXPECT_EQ(SoftModemGetDCOffset(), 0);
  // A null record is refused too.
  RecordingClient client;
  client.Start();
  EXPECT_EQ(SoftModemCommandHandler(nullptr), 0);
}
}  // namespace
