// The I/O controller's command engine over the board's chip: queues,
// levels, waits and macros step by step, the bus's quiet and low-power
// stop, the chip's one-shot interrupts, its reset and identification, and
// the device operations' commands.
#include "Hardware/Basics/SibServerCorra.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Hardware/Basics/ExceptionServer.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SerialInterfaceBus.h"
#include "Platform/Board/SibDmaEngines.h"
#include "Platform/Board/StoreHook.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/SystemGlobals.h"
#include "Platform/Board/TouchConverter.h"

namespace {

using namespace SibServer;

// These are byte offsets into the system controller's register block. A bit written as one to
// kInterrupt1 acknowledges that event. The bits used in these tests are 0x40 for the chip's
// interrupt, 0x100 for subframe 0, 0x400 for the empty sound hold, 19 and 20 for telecom DMA, and
// 21 and 22 for sound DMA.
constexpr uint32_t kInterrupt1 = 256;
constexpr uint32_t kInterrupt1Enable = 280;
constexpr uint32_t kSibControl = 116;
constexpr uint32_t kSibSf0Aux = 128;
constexpr uint32_t kMasterClock = 448;

// Not a passive look at the board: on a running bus, reading kInterrupt1 passes one frame, which
// carries out the word waiting in subframe 0 and latches the events. The order and number of such
// reads therefore matter in a test.
uint32_t Read(uint32_t offset) { return Board::LoadRegister(Board::kSystemControllerRegisterBlock + offset); }

// Two routines' code words, which the test's handler caller serves: each
// records its one argument (a completion's results address, a pin
// handler's parameter).
constexpr SibCompletion kRecord = (1u << 28) | 14790;
// The two code words differ in their last digit, so a stored one can be recognised in a byte dump:
// 14790 is 0x39C6, which makes kRecord 0x100039C6 and this one 0x100039C7.
constexpr uint32_t kRecordIrq = (1u << 28) | 14791;
std::vector<uint32_t> gCalls;
void TestCaller(uint32_t code, uint32_t parameter) {
  // Calls with other code words leave no entry, so gCalls holds just the completions and pin
  // handlers that a test asked for, in the order they ran.
  if (code == kRecord || code == kRecordIrq) gCalls.push_back(parameter);
}

// Scratch memory for results and macros.
constexpr Address kScratch = Board::kMainRAM.base;
// The fixture zeroes the first 256 bytes from kScratch before each test. Offsets from 0x1000 up,
// used for the DMA buffers, are not cleared there and hold whatever was stored last.
uint32_t ScratchAt(uint32_t offset) { return (kScratch + offset).Value(); }
// The index counts halfwords: index 2 reads the two bytes at address + 4.
uint16_t ResultAt(uint32_t address, uint32_t index = 0) { return Board::Load16(Address(address) + 2 * index); }
std::vector<uint16_t> ResultsAt(uint32_t address, uint32_t count) {
  std::vector<uint16_t> out;
  for (uint32_t i = 0; i < count; ++i) out.push_back(ResultAt(address, i));
  return out;
}
// A macro laid out at `address`, as a caller stores one.
template <size_t N>
uint32_t StoreMacro(uint32_t address, const MacroSubCommand (&subs)[N]) {
  // A sub-command takes 8 bytes: a halfword id, a halfword second parameter and a word parameter.
  // No terminator is added here, so the array passed in must itself end with kEndOfMacro.
  for (size_t i = 0; i < N; ++i) MacroSubCommandView(Address(address) + uint32_t(8 * i)).Store(subs[i]);
  return address;
}
// The index names a slot of the ring and not a distance from the tail. A slot can be read whether
// or not its command has run, and without changing the queue's head or tail.
SibCommand Queued(SibCommandQueueView queue, uint32_t index) { return queue.CommandAt(index).Load(); }
MacroSubCommand SubAt(Macro macro, uint32_t index) {
  return MacroSubCommandView(MacroAt(macro).GetAddress() + 8 * index).Load();
}

// The board, the engine's record and the exception server's table outlive a single test, so the
// fixture puts them into a known state before each one and removes its host hooks afterwards.
// Tests that loop over cases repeat part of this reset themselves.
class SibServerCorraTest : public ::testing::Test {
 protected:
  // The chip answers as 0x1002 unless a test changes it. The handler caller is set after
  // ExceptionServer::Reset, so that completions reach TestCaller from the first command on.
  SibServerCorraTest() {
    Board::ResetDeviceRegisters();
    Board::ResetTouchConverter();
    Board::SetIoControllerId(0x1002);
    ResetEngineState();
    ExceptionServer::Reset();
    ExceptionServer::SetHandlerCaller(&TestCaller);
    for (uint32_t offset = 0; offset < 256; offset += 4) Board::Store32(kScratch + offset, 0);
    gCalls.clear();
  }
  // Clearing the check reporter matters for lifetime: the full-queue test installs one that writes
  // through a static pointer to a vector on its own stack, and a check reported after that test
  // would reach a destroyed object.
  ~SibServerCorraTest() override {
    Board::SetSerialInterfaceFrameTime(0);
    Board::SetIoControllerId(Board::kDefaultIoControllerId);
    Board::ResetTouchConverter();
    Board::ResetDeviceRegisters();
    SetCheckReporter(nullptr);
    ExceptionServer::SetHandlerCaller(nullptr);
  }

  // One frame of the running bus and, when it latched the enabled
  // subframe-0 or chip interrupt, its handler, as the exception entries
  // would run it. Answers whether the subframe-0 handler ran.
  static bool Frame() {
    // The status read is what moves the bus on by a frame. Both decisions below use this one pair
    // of values, so an event raised or an enable changed by the first handler is not seen until
    // the next call.
    const uint32_t status = Read(kInterrupt1);
    const uint32_t enabled = Read(kInterrupt1Enable);
    if ((status & enabled & 0x40) != 0) SibExtInterruptHandler();
    if ((status & enabled & 0x100) == 0) return false;
    SibSf0InterruptHandler();
    return true;
  }
  // Answers how many of the n frames ran the subframe-0 handler. That can be fewer than n, because
  // frames in which the event is not enabled still pass.
  static uint32_t Frames(uint32_t n) {
    uint32_t steps = 0;
    for (uint32_t i = 0; i < n; ++i) steps += Frame() ? 1 : 0;
    return steps;
  }
  // Runs steps until the bus is quiet (at most `limit` frames).
  static void RunUntilQuiet(uint32_t limit = 20000) {
    // Returns at once if the engine is already quiet, and returns without complaint when the limit
    // is used up. A test that depends on the engine having finished has to check Quiet() or the
    // result itself.
    for (uint32_t i = 0; i < limit && !Globals().Quiet(); ++i) Frame();
  }
  static SibCommand Write(uint32_t reg, uint16_t value, uint16_t flags = 0, SibCompletion c = kNoCompletion) {
    // The parameter is the word for the bus: register number from bit 27 up, bit 26 for a write,
    // value in the low half. Write(5, 0x11) gives 0x28000000 | 0x04000000 | 0x11 = 0x2C000011. The
    // 0xFFFF is the field mask and covers the whole register.
    return {uint16_t(kWriteField | flags), 0xFFFF, (reg << 27) | 0x04000000 | value, c, 0};
  }
};

// --- Queues, levels, waits and macros -------------------------------------------

TEST_F(SibServerCorraTest, QueueCasesGoWhereTheyBelongAndCompleteWhenTheyShould) {
  // The smallest valid macro: its first sub-command is already the end.
  const uint32_t macro = StoreMacro(ScratchAt(0), {MacroSubCommand{kEndOfMacro, 0, 0}});
  struct Case {
    const char* what;
    SibCommand command;
    bool express;
    SibCompletion stored;
  };
  // The third column tells whether the command belongs in the express queue, the fourth which
  // completion must be found in the slot. The express bit moves a plain write but not a macro, and
  // bit 14 drops a routine but keeps the synchronous marker.
  const Case cases[] = {
      {"a write", Write(5, 1), false, kNoCompletion},
      {"an express write", Write(5, 1, kExpressBit), true, kNoCompletion},
      {"a macro with the express bit", {kMacro | kExpressBit, 0, macro, 0, 0}, false,
       kNoCompletion},
      {"bit 14 with the synchronous marker", Write(5, 1, kDiscardCompletionBit, kSyncCompletion), false, kSyncCompletion},
      {"bit 14 with a routine", Write(5, 1, kDiscardCompletionBit, kRecord), false, kNoCompletion},
      {"a routine", Write(5, 1, 0, kRecord), false, kRecord},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh engine for each case makes slot 0 the one just filled. No frame is run, so the
    // command is still there to be inspected.
    ResetEngineState();
    ASSERT_TRUE(AddCommandToQueue(c.command));
    const SibCommandQueueView queue = c.express ? Globals().ExpressQueue() : Globals().RegularQueue();
    const SibCommandQueueView other = c.express ? Globals().RegularQueue() : Globals().ExpressQueue();
    EXPECT_EQ(queue.Head(), 1u);
    EXPECT_EQ(other.Head(), 0u);
    EXPECT_EQ(Queued(queue, 0).completionFunc, c.stored);
  }
}

// Steps are counted as runs of the subframe-0 handler. One step starts the wait, and n more count
// it down when n is positive: 199 / 50 - 3 = 0 gives 1 step, 200 gives 1 + 1 = 2, and 1000 gives
// 17 + 1 = 18. For 0 µs, n would be negative and counts as none.
TEST_F(SibServerCorraTest, AWaitCompletesInTheSameStepWhenItIsShorterThanFourSubframes) {
  struct Case {
    uint32_t microseconds;
    uint32_t stepsToComplete;
  };
  // 50 µs a subframe: n = us / 50 - 3.
  const Case cases[] = {{0, 1}, {150, 1}, {199, 1}, {200, 2}, {250, 3}, {1000, 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.microseconds);
    ResetEngineState();
    Board::ResetDeviceRegisters();
    gCalls.clear();
    AddCommandToQueue({kWait, 0, c.microseconds, kRecord, 0});
    // A frame whose subframe-0 event is not enabled does not count as a step, so the result does
    // not depend on how the bus starts up.
    uint32_t steps = 0;
    while (gCalls.empty() && steps < 100) steps += Frame() ? 1 : 0;
    EXPECT_EQ(steps, c.stepsToComplete);
  }
}

// The results field of a command that returns no data is handed to its completion unchanged, so it
// can serve as a tag. The express wait carries 1 and both writes carry 0, which tells the entries
// of gCalls apart.
TEST_F(SibServerCorraTest, ExpressWorkRunsFirstAndAHighWaitDoesNotHoldTheLowLevel) {
  AddCommandToQueue(Write(5, 0x11, 0, kRecord));
  AddCommandToQueue({kWait | kExpressBit, 0, 1000, kRecord, 1});
  AddCommandToQueue(Write(6, 0x22, kExpressBit, kRecord));
  Frames(1);  // the express wait starts
  Frames(1);  // the wait counts; the regular write goes
  ASSERT_EQ(gCalls.size(), 1u) << "the low level ran while the high wait counted";
  Frames(1);
  // Sending puts the word into the subframe register, and the chip takes it when the next frame
  // passes. The completion therefore already shows in gCalls one frame before the register
  // changes.
  EXPECT_EQ(Board::IoControllerRegister(5), 0x11) << "written by the frame after it was sent";
  RunUntilQuiet();
  ASSERT_EQ(gCalls.size(), 3u);
  EXPECT_EQ(gCalls[1], 1u) << "the wait completed before the express write, which queued behind it";
  EXPECT_EQ(Board::IoControllerRegister(6), 0x22);
}

TEST_F(SibServerCorraTest, AMacroRunsItsSubCommandsOnItsLevelAndStoresItsReadsInOrder) {
  // The value differs from the other two results, so a reading stored in the wrong place would
  // show in the comparison below.
  Board::SetIoControllerAdcInput(3, 0x155);
  // The write is 0x04000000 | 7 << 27 | 0x0123 = 0x3C000123, and the read of the same register
  // leaves bit 26 clear. The write stores no result, so the three readings land in consecutive
  // halfwords at results, results + 2 and results + 4.
  const uint32_t macro = StoreMacro(ScratchAt(0), {MacroSubCommand{kWriteField, 0xFFFF, 0x04000000 | 7u << 27 | 0x0123},
                             {kReadRegister, 0, 7u << 27},
                             {kAdcReading, 0, 3},
                             {kReadRegister, 0, 12u << 27},
                             {kEndOfMacro, 0, 0}});
  // The five sub-commands take 5 × 8 = 40 bytes from offset 0, so results at 128 cannot overwrite
  // the macro while it is still being run.
  const uint32_t results = ScratchAt(128);
  AddCommandToQueue({kMacro, 0, macro, kRecord, results});
  RunUntilQuiet();
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0], results) << "the completion gets the first results";
  EXPECT_EQ(ResultsAt(results, 3), (std::vector<uint16_t>{0x0123, 0x155, 0x1002}));
}

TEST_F(SibServerCorraTest, AFullLevelRefusesTheCommandAndLosesNothingQueued) {
  std::vector<std::string> reports;
  // The reporter is a lambda without captures, so it cannot refer to the local vector. A static
  // pointer can be named without capturing it and leads there.
  static std::vector<std::string>* sink;
  sink = &reports;
  SetCheckReporter([](const char* text) { sink->push_back(text); });
  // No frame runs while the queue fills, so nothing drains. Every one of the kQueueEntries slots
  // can be used, and the tag i allows the order of completion to be checked at the end.
  for (uint32_t i = 0; i < kQueueEntries; ++i)
    ASSERT_TRUE(AddCommandToQueue({kWait, 0, 0, kRecord, i}));
  // The tag 99 must not turn up among the completions later: a refused command leaves the queue's
  // contents as they were.
  EXPECT_FALSE(AddCommandToQueue({kWait, 0, 0, kRecord, 99}));
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_TRUE(AddCommandToQueue(Write(5, 1, kExpressBit))) << "the other level still takes commands";
  RunUntilQuiet();
  ASSERT_EQ(gCalls.size(), kQueueEntries);
  for (uint32_t i = 0; i < kQueueEntries; ++i) EXPECT_EQ(gCalls[i], i);
}

// ExecuteCommand waits by letting the bus run. With the regular queue already full, its command
// cannot be queued and so would never complete, which is why it has to answer false before waiting
// for a frame.
TEST_F(SibServerCorraTest, ARefusedSynchronousCommandReleasesItsCallerAtOnce) {
  for (uint32_t i = 0; i < kQueueEntries; ++i) AddCommandToQueue({kWait, 0, 0, kNoCompletion, 0});
  const uint32_t transactions = Board::SerialInterfaceTransactions();
  EXPECT_FALSE(ExecuteCommand(Write(5, 1)));
  EXPECT_EQ(Board::SerialInterfaceTransactions(), transactions) << "no frame was waited for";
}

TEST_F(SibServerCorraTest, ASynchronousCommandToAnEngineNeverResetFailsAtOnceAndQueuesNothing) {
  // Zeroed memory, as before the engine's first reset: no bus runs.
  for (uint32_t offset = 0; offset < SibGlobalsView::size; offset += 4) Board::Store32(kSibGlobalsAddress + offset, 0);
  // The bus's transaction count shows whether the call waited: had it polled for a completion,
  // frames would have passed and the count would have risen.
  const uint32_t transactions = Board::SerialInterfaceTransactions();
  EXPECT_FALSE(ExecuteCommand(Write(5, 1))) << "reported done though nothing could carry it out";
  EXPECT_EQ(Globals().RegularQueue().Head(), Globals().RegularQueue().Tail());
  EXPECT_EQ(Globals().ExpressQueue().Head(), Globals().ExpressQueue().Tail());
  EXPECT_EQ(Board::SerialInterfaceTransactions(), transactions);
}

// --- The records in simulated memory ---------------------------------------------

std::vector<uint8_t> BytesAt(Address address, uint32_t count) {
  // Loading single bytes shows the order in which they lie in simulated memory, which a halfword
  // or word load would hide.
  std::vector<uint8_t> out;
  for (uint32_t i = 0; i < count; ++i) out.push_back(Board::Load8(address + i));
  return out;
}

TEST_F(SibServerCorraTest, AQueuedCommandIsTheDevicesSixteenBigEndianBytesInTheExpressQueue) {
  // No frame follows, so the command stays in slot 0. The bytes are the id 0x8001 (express bit and
  // write), the mask 0xFFFF, the parameter, the completion 0x100039C6 and the results address.
  ASSERT_TRUE(AddCommandToQueue({kWriteField | kExpressBit, 0xFFFF, 0x2C000028, kRecord, 0x01000040}));
  // The regular queue starts at offset 20 and takes 8 bytes for head and tail plus 32 entries of
  // 16 bytes, 520 in all, which puts the express queue at 20 + 520 = 540.
  const Address express = kSibGlobalsAddress + 540;
  EXPECT_EQ(BytesAt(express, 8), (std::vector<uint8_t>{0, 0, 0, 1, 0, 0, 0, 0})) << "head 1, tail 0";
  EXPECT_EQ(BytesAt(express + 8, 16), (std::vector<uint8_t>{0x80, 0x01, 0xFF, 0xFF, 0x2C, 0x00, 0x00, 0x28, 0x10, 0x00,
                                                            0x39, 0xC6, 0x01, 0x00, 0x00, 0x40}));
  EXPECT_EQ(BytesAt(kSibGlobalsAddress + 20, 4), (std::vector<uint8_t>{0, 0, 0, 0})) << "the regular queue is empty";
  // Bytes written by hand into the regular queue's second entry read back
  // as that command, and a stored command reads back as it was.
  const std::vector<uint8_t> hand = {0x00, 0x03, 0x00, 0x01, 0x00, 0x01, 0x23, 0x45,
                                     0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x12, 0x34};
  // Past the regular queue's offset of 20 come 8 bytes of head and tail and the 16 bytes of entry
  // 0, so entry 1 begins at offset 44. Writing it by hand leaves the head alone, so the engine
  // does not take it for a queued command.
  const Address second = kSibGlobalsAddress + 20 + 8 + 16;
  for (uint32_t i = 0; i < hand.size(); ++i) Board::Store8(second + i, hand[i]);
  const SibCommand read = Queued(Globals().RegularQueue(), 1);
  EXPECT_EQ(read.commandId, kMacro);
  EXPECT_EQ(read.parameter2, 1);
  EXPECT_EQ(read.parameter, 0x12345u);
  EXPECT_EQ(read.completionFunc, kSyncCompletion);
  EXPECT_EQ(read.results, 0x1234u);
  // Each field has a different value, so two fields exchanged in storing or loading could not go
  // unnoticed.
  const SibCommand stored{kAdcDone, 0xBEEF, 0xCAFEF00D, kRecordIrq, 0x0100FFFE};
  Globals().RegularQueue().CommandAt(33).Store(stored);
  const SibCommand back = Queued(Globals().RegularQueue(), 1);
  EXPECT_EQ(std::vector<uint32_t>({back.commandId, back.parameter2, back.parameter, back.completionFunc, back.results}),
            std::vector<uint32_t>({kAdcDone, 0xBEEF, 0xCAFEF00D, kRecordIrq, 0x0100FFFE}))
      << "entry 33 is entry 1: the queue's indices wrap";
}

TEST_F(SibServerCorraTest, TheEngineStateIsInSimulatedMemoryAndOutlivesARebuildOfTheHostGlobals) {
  // Set before the reset, because the reset measures the length of a frame and stores it in the
  // record.
  Board::SetSerialInterfaceFrameTime(40);
  ForceReset(false);
  EXPECT_EQ(BytesAt(kSibGlobalsAddress + 1296, 2), (std::vector<uint8_t>{0x10, 0x02})) << "corraID";
  EXPECT_EQ(BytesAt(kSibGlobalsAddress + 1068, 4), (std::vector<uint8_t>{0, 0, 0, 39})) << "microSecPerSubFrame";
  // The shadows are halfwords in register order from offset 1298, so register 6 lies 12 bytes in,
  // at 1310. Its 0x2000 is what the init macro wrote.
  EXPECT_EQ(BytesAt(kSibGlobalsAddress + 1298 + 2 * 6, 2), (std::vector<uint8_t>{0x20, 0x00})) << "shadow of register 6";
  EXPECT_EQ(BytesAt(kSibGlobalsAddress + 1336, 4), (std::vector<uint8_t>{0x10, 0x00, 0x39, 0x08})) << "patch slot 0";
  EXPECT_EQ(BytesAt(MacroAt(Macro::kInitCorraRegs).GetAddress(), 8),
            (std::vector<uint8_t>{0x00, 0x01, 0xFF, 0xFF, 0x04, 0x00, 0x02, 0x02}))
      << "the fixed-up first sub-command of the init macro";
  // A restart rebuilds every host global; a wait and a read queued before
  // it still run and answer after it.
  const uint32_t id = ScratchAt(0);
  // Both commands wait in the regular queue across the rebuild. The 7 is a tag for the wait, while
  // the read's last field is a real address at which the chip's id is to be stored.
  AddCommandToQueue({kWait, 0, 1000, kRecord, 7});
  AddCommandToQueue({kReadRegister, 0, 12u << 27, kRecord, id});
  Board::RebuildSystemGlobals();
  // The caller is a host-side hook and is set again after the rebuild. Completions reach gCalls
  // through it, whereas the queued commands need no such help because they live in simulated
  // memory.
  ExceptionServer::SetHandlerCaller(&TestCaller);
  RunUntilQuiet();
  EXPECT_EQ(gCalls, (std::vector<uint32_t>{7, id}));
  EXPECT_EQ(ResultAt(id), 0x1002);
  EXPECT_EQ(Globals().MicroSecPerSubFrame(), 39u);
}

// --- The bus's stop and wake-up ---------------------------------------------------

TEST_F(SibServerCorraTest, AfterTheLastCompletionTheBusGoesQuietAndWithNoCodecIntoLowPower) {
  // Bit 0 of the function state is the one a telecom start sets, so 1 stands for a running codec.
  // In both cases the engine goes quiet, but it switches the bus and its clock off just in the
  // first.
  for (const uint16_t funcState : {uint16_t(0), uint16_t(1)}) {
    SCOPED_TRACE(funcState);
    ResetEngineState();
    Board::ResetDeviceRegisters();
    Globals().SetFuncState(funcState);
    // Queueing alone turns the bus on: before any frame has passed, the subframe-0 interrupt, the
    // clock bit and the bus enable must already be set.
    AddCommandToQueue(Write(5, 1));
    EXPECT_EQ(Globals().Quiet(), 0);
    EXPECT_NE(Read(kInterrupt1Enable) & 0x100, 0u);
    EXPECT_NE(Read(kMasterClock) & 0x800, 0u);
    EXPECT_NE(Read(kSibControl) & 1, 0u);
    // The first step sends the write and completes it. The second finds nothing left to do and
    // stops the engine.
    Frames(2);
    // 0x78000000 is 15 << 27 with bit 26 clear, a read of register 15. Left in the subframe
    // register, it changes nothing in the chip however often a running bus repeats it.
    EXPECT_EQ(Read(kSibSf0Aux), 0x78000000u);
    EXPECT_EQ(Read(kInterrupt1Enable) & 0x100, 0u);
    EXPECT_EQ(Globals().Quiet(), 1);
    EXPECT_EQ(Globals().LowPower(), funcState == 0 ? 1 : 0);
    EXPECT_EQ(Read(kSibControl) & 1, funcState == 0 ? 0u : 1u);
    EXPECT_EQ(Read(kMasterClock) & 0x800, funcState == 0 ? 0u : 0x800u);
  }
}

TEST_F(SibServerCorraTest, TheNextQueuedCommandClearsTheFrameFlagAndTurnsTheBusBackOn) {
  AddCommandToQueue(Write(5, 1));
  RunUntilQuiet();
  ASSERT_EQ(Globals().LowPower(), 1);
  // Recording begins after the bus has gone quiet, so the list holds the writes made by the one
  // queueing call below.
  Board::StartRecordingRegisterWrites();
  AddCommandToQueue(Write(5, 2));
  const std::vector<Board::RegisterWrite> writes = Board::StopRecordingRegisterWrites();
  ASSERT_GE(writes.size(), 4u);
  // The old subframe-0 flag has to be cleared before its interrupt is enabled. A flag still
  // latched from before the stop would otherwise look like a new frame, and the handler would run
  // before the bus had passed one.
  EXPECT_EQ(writes[0].address, Board::kSystemControllerRegisterBlock + kInterrupt1);
  EXPECT_EQ(writes[0].value, 0x100u);
  EXPECT_NE(Read(kInterrupt1Enable) & 0x100, 0u);
  EXPECT_NE(Read(kMasterClock) & 0x800, 0u);
  EXPECT_NE(Read(kSibControl) & 1, 0u);
  EXPECT_EQ(Globals().LowPower(), 0);
  RunUntilQuiet();
  EXPECT_EQ(Board::IoControllerRegister(5), 2);
}

TEST_F(SibServerCorraTest, ARegister9WriteGoesOutSwappedOnTheNarrowGainChips) {
  struct Case {
    uint16_t id;
    uint16_t sent;
  };
  // 0x12A5: low byte 1010 0101 swapped pairwise is 0101 1010.
  const Case cases[] = {{0x1002, 0x12A5}, {0x1003, 0x125A}, {0x1004, 0x125A}, {0x1043, 0x125A}, {0x0001, 0x12A5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ResetEngineState();
    Board::ResetDeviceRegisters();
    // Just the engine's record gets the new id, while the board's chip stays 0x1002. The choice to
    // swap is thus shown to follow the recorded id.
    Globals().SetCorraID(int16_t(c.id));
    Board::StartRecordingRegisterWrites();
    AddCommandToQueue(Write(9, 0x12A5));
    RunUntilQuiet();
    // Keeps the last subframe word addressed to register 9. If none was sent it stays 0 and the
    // comparison fails, because the expected word is 9 << 27 | 0x04000000 = 0x4C000000 with the
    // value in its low half.
    uint32_t sent = 0;
    for (const Board::RegisterWrite& w : Board::StopRecordingRegisterWrites())
      if (w.address == Board::kSystemControllerRegisterBlock + kSibSf0Aux && ((w.value >> 27) & 0xF) == 9)
        sent = w.value;
    EXPECT_EQ(sent, 0x4C000000u | c.sent);
    EXPECT_EQ(Globals().CorraShadowReg(9), 0x12A5) << "the shadow keeps the value unswapped";
  }
}

// --- The chip's interrupt -----------------------------------------------------------

TEST_F(SibServerCorraTest, TheChipInterruptServesFiredPinsFromBit15DownOnceEach) {
  // The second parameter holds the pin in its low bits and the edge above them: 0x200 arms the
  // falling edge through register 3, and 0x100 the rising edge through register 2. The routine
  // goes in the parameter field, and the last field is what the routine will be handed, here 100
  // plus the pin.
  for (const uint8_t bit : {uint8_t(3), uint8_t(12), uint8_t(15)})
    AddCommandToQueue({kEnableChipInterrupt, uint16_t(0x200 | bit), kRecordIrq, 0,
                       uint32_t(100 + bit)});
  AddCommandToQueue({kEnableChipInterrupt, uint16_t(0x100 | 7), kRecordIrq, 0,
                     107});
  RunUntilQuiet();
  // 0x9008 is bits 15, 12 and 3 together, so arming one pin keeps those armed before it.
  ASSERT_EQ(Board::IoControllerRegister(3), 0x9008);
  ASSERT_EQ(Board::IoControllerRegister(2), 0x0080);
  // Stores the whole enable register, leaving the chip's interrupt as the one enabled source.
  Board::StoreRegister(Board::kSystemControllerRegisterBlock + kInterrupt1Enable, 0x40);
  for (const uint32_t bit : {3u, 12u, 15u}) Board::RaiseIoControllerEdge(bit, false);
  Board::RaiseIoControllerEdge(7, false);  // the wrong edge for pin 7
  ASSERT_NE(Read(kInterrupt1) & 0x40, 0u);
  // Called directly instead of through Frame, so a single run of the handler has to serve all
  // three pins and leave the bus switched off again.
  SibExtInterruptHandler();
  EXPECT_EQ(gCalls, (std::vector<uint32_t>{115, 112, 103}));
  EXPECT_EQ(Globals().CorraShadowReg(3), 0);
  EXPECT_EQ(Globals().CorraShadowReg(2), 0x0080) << "pin 7 did not fire";
  EXPECT_EQ(Board::IoControllerRegister(3), 0) << "one-shot: the chip's enables follow the shadows";
  EXPECT_EQ(Board::IoControllerRegister(4), 0) << "the chip's flags were cleared";
  EXPECT_EQ(Read(kInterrupt1) & 0x40, 0u);
  EXPECT_EQ(Globals().LowPower(), 1) << "the bus is off again";
  gCalls.clear();
  // The same edge as before, but serving pin 12 cleared its enable. The pin would have to be armed
  // by a new command before it could interrupt again.
  Board::RaiseIoControllerEdge(12, false);
  EXPECT_EQ(Read(kInterrupt1) & 0x40, 0u) << "a served pin no longer interrupts";
  EXPECT_TRUE(gCalls.empty());
}

// --- Reset and identification --------------------------------------------------

TEST_F(SibServerCorraTest, ForceResetFixesTheInitMacroUpMeasuresTheFrameAndReadsTheChip) {
  Board::SetSerialInterfaceFrameTime(40);
  ForceReset(false);
  // These parameters use the bus word's layout, so the register and value can be read off:
  // 0x04000202 writes 0x0202 to register 0, 0x0C008202 writes 0x8202 to register 1, 0x34002000
  // writes 0x2000 to register 6, and 0x54000002 writes 2 to register 10. The chip's registers
  // below must agree.
  EXPECT_EQ(SubAt(Macro::kInitCorraRegs, 0).parameter, 0x04000202u);
  EXPECT_EQ(SubAt(Macro::kInitCorraRegs, 1).parameter, 0x0C008202u);
  EXPECT_EQ(SubAt(Macro::kInitCorraRegs, 2).parameter, 0x04000202u);
  EXPECT_EQ(SubAt(Macro::kInitCorraRegs, 4).parameter, 0x34002000u);
  EXPECT_EQ(SubAt(Macro::kInitCorraRegs, 8).parameter, 0x54000002u) << "vendor 0x1000, chip 0x1002: bit 1 of register 10";
  // The 500000 µs wait counted at 50 µs a subframe is 9997 subframes of
  // 40 µs each (and the steps around it): 399 ms on the clock, so 39 µs.
  EXPECT_EQ(Globals().MicroSecPerSubFrame(), 39u);
  EXPECT_EQ(Globals().CorraID(), 0x1002);
  EXPECT_EQ(Board::IoControllerRegister(6), 0x2000);
  EXPECT_EQ(Board::IoControllerRegister(1), 0x8202);
  EXPECT_EQ(Board::IoControllerRegister(10), 0x0002);
  EXPECT_NE(Read(kInterrupt1Enable) & 0x40, 0u);
  EXPECT_EQ(Globals().EarlyCommandDone(), 1);
}

// What a boot leaves of the engine and the board: the engine's record, the
// chip's registers and transaction count, the clock, the bus's status and
// events as held.
struct EngineAndBoard {
  std::vector<uint8_t> record;
  std::vector<uint16_t> chip;
  uint32_t transactions;
  uint64_t ticks;
  uint32_t interrupt1, enabled, status;
  // The defaulted comparison covers each member, so a field added to the struct is compared
  // without further code.
  bool operator==(const EngineAndBoard&) const = default;
};
EngineAndBoard Snapshot() {
  // The register words are taken as held. A Read of kInterrupt1 would pass a frame and so alter
  // the state being captured. The members are initialised from left to right, so the transaction
  // count and the clock are taken before the loads below.
  EngineAndBoard s{{}, {}, Board::SerialInterfaceTransactions(), Board::ClockTicks(),
                   Board::HeldControllerWord(kInterrupt1), Board::HeldControllerWord(kInterrupt1Enable),
                   Board::HeldControllerWord(136)};
  for (uint32_t i = 0; i < SibGlobalsView::size; ++i) s.record.push_back(Board::Load8(kSibGlobalsAddress + i));
  for (uint32_t r = 0; r < 16; ++r) s.chip.push_back(Board::IoControllerRegister(r));
  return s;
}

// The reset's half-second wait passes its frames at once where no store is
// watched; watched (a count of stores, as a power-loss sweep takes), every
// step of the count is a store of its own. Both end in the same state.
TEST_F(SibServerCorraTest, TheResetsWaitEndsInTheSameStateWhetherItsStepsAreWatchedOrPassedAtOnce) {
  EngineAndBoard after[2];
  uint64_t stores = 0;
  for (const bool watched : {true, false}) {
    SCOPED_TRACE(watched ? "watched" : "unwatched");
    Board::ResetDeviceRegisters();
    Board::ResetTouchConverter();
    // Both runs start from the same tick. The measured frame time and the final tick count could
    // otherwise differ for reasons unrelated to how the wait was passed.
    Board::SetClockTicks(1000);
    Board::SetSerialInterfaceFrameTime(40);
    ResetEngineState();
    const uint32_t before = Board::SerialInterfaceTransactions();
    // Counting starts after the setup and ends before the snapshot, so the number covers the reset
    // itself.
    if (watched) Board::StartCountingStores();
    ForceReset(true);
    if (watched) {
      stores = Board::StoresCounted();
      Board::StopCountingStores();
    }
    EXPECT_NEAR(double(Globals().MicroSecPerSubFrame()), 40.0, 1.0);
    // This holds in both modes: frames passed at once are still counted as bus transactions, so
    // the total does not show which way the wait went.
    EXPECT_GT(Board::SerialInterfaceTransactions() - before, 9997u);
    after[watched ? 0 : 1] = Snapshot();
  }
  EXPECT_GT(stores, 9997u) << "each step of the wait's count is a store";
  // The comparisons after this one repeat some of the members, so that a failure also names the
  // part that differs.
  EXPECT_TRUE(after[0] == after[1]);
  EXPECT_EQ(after[0].ticks, after[1].ticks);
  EXPECT_EQ(after[0].transactions, after[1].transactions);
  EXPECT_EQ(after[0].record, after[1].record);
}

// The board passes frames at once only where nothing can tell them apart.
TEST_F(SibServerCorraTest, FramesPassAtOnceOnlyOnARunningBusWithNothingToTellThemApart) {
  struct Case {
    const char* what;
    void (*set)();
    uint32_t passed;
  };
  const Case cases[] = {
      {"an idle running bus", [] {}, 5},
      {"a stopped bus", [] { Board::StoreRegister(Board::kSystemControllerRegisterBlock + kSibControl, 0); }, 0},
      {"a write waiting for its frame",
       [] { Board::StoreRegister(Board::kSystemControllerRegisterBlock + kSibSf0Aux, 0x2C000001); }, 0},
      {"stores counted", [] { Board::StartCountingStores(); }, 0},
      {"register writes recorded", [] { Board::StartRecordingRegisterWrites(); }, 0},
      {"the clock driven from the host", [] { Board::DriveClockFromHost(true); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board::ResetDeviceRegisters();
    Board::SetSerialInterfaceFrameTime(50);
    // Clock, bus enable and a harmless read in subframe 0 together make an idle running bus. Each
    // case then changes one thing about it, and the first case none.
    Board::StoreRegister(Board::kSystemControllerRegisterBlock + kMasterClock, 0x800);
    Board::StoreRegister(Board::kSystemControllerRegisterBlock + kSibControl, 1);
    Board::StoreRegister(Board::kSystemControllerRegisterBlock + kSibSf0Aux, 0x78000000);
    Read(kInterrupt1);  // a frame: the command carried out, the events latched
    c.set();
    const uint32_t transactions = Board::SerialInterfaceTransactions();
    const uint64_t ticks = Board::ClockTicks();
    const uint32_t passed = Board::PassIdleSerialInterfaceFrames(5);
    // All three switches are turned off whichever case was set up, since a later case would
    // otherwise inherit one and pass no frames for the wrong reason.
    Board::StopCountingStores();
    Board::StopRecordingRegisterWrites();
    Board::DriveClockFromHost(false);
    EXPECT_EQ(passed, c.passed);
    EXPECT_EQ(Board::SerialInterfaceTransactions() - transactions, c.passed);
    // 5 frames of 50 µs: 8.192 ticks of 1/32768 s, with what the frame before left over.
    if (c.passed != 0) {
      // The frame before took 1.638 ticks. If it began on a whole tick, 0.638 is left over, and
      // 0.638 + 8.192 = 8.830 still yields 8 whole ticks.
      EXPECT_EQ(Board::ClockTicks() - ticks, 8u);
    }
  }
}

TEST_F(SibServerCorraTest, OnlyVendor0AfterTheSupplyWasOffCalibratesTheCrystalWithBoundedPolls) {
  struct Case {
    uint16_t id;
    bool supplyOff;
    bool calibrates;
  };
  // Each of the last two cases changes one condition of the first: the supply was not off, or the
  // chip's id has another vendor digit. Both conditions must hold for the calibration to run.
  const Case cases[] = {{0x0001, true, true}, {0x0001, false, false}, {0x1002, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Board::ResetDeviceRegisters();
    Board::SetIoControllerId(c.id);
    ResetEngineState();
    const uint32_t before = Board::SerialInterfaceTransactions();
    ForceReset(c.supplyOff);
    // The calibration is recognised by what it leaves in the chip: register 13 at zero together
    // with register 9 at 1.
    EXPECT_EQ(Board::IoControllerRegister(13) == 0 && Board::IoControllerRegister(9) == 0x0001, c.calibrates);
    EXPECT_EQ(Globals().FuncState() & 8, 0);
    if (c.calibrates) {
      // The chip never sets bits 11 and 10: each poll gives up after
      // 20000 / 50 + 1 reads.
      EXPECT_GT(Board::SerialInterfaceTransactions() - before, 2 * 401u);
      EXPECT_EQ(Board::IoControllerRegister(10), 0x5000);
    }
    if (c.id == 0x0001) {
      // Decoded as in the reset test, this writes 0x5000 to register 10, where the 0x1002 chip
      // gets 2. It is expected whether or not the supply was off.
      EXPECT_EQ(SubAt(Macro::kInitCorraRegs, 8).parameter, 0x54005000u);
    }
  }
}

TEST_F(SibServerCorraTest, ASynchronousCommandWithInterruptsMaskedRunsTheEngineItself) {
  // The previous mode is kept so that RestoreMode can undo both the switch and the masking before
  // the checks run.
  const ProcessorModeBits mode = SetSupervisorMode();
  MaskAllInterrupts();
  const uint32_t id = ScratchAt(0);
  // Nothing here calls Frame or a handler, so the call has to step the engine by itself until the
  // read of register 12 has completed. Waiting for an interrupt would never end with interrupts
  // masked.
  EXPECT_TRUE(ExecuteCommand({kReadRegister, 0, 12u << 27, kSyncCompletion, id}));
  RestoreMode(mode);
  EXPECT_EQ(ResultAt(id), 0x1002);
  EXPECT_EQ(Globals().EarlyCommandDone(), 1);
}

// --- Device operations -----------------------------------------------------------

TEST_F(SibServerCorraTest, TablesOfRatesAddressesCodesAndHook) {
  // A divisor d stands for 288000 / (d + 1) samples a second: 39 gives 7200 exactly, while 25
  // gives about 11077 for 11025. 44100 also gets 25. The rate sits in the upper half of the
  // argument, and the fraction 0x8000 below it does not change the answer.
  const std::pair<uint32_t, uint32_t> rates[] = {{7200, 39},  {8000, 35},  {9600, 29}, {11025, 25},
                                                 {19200, 14}, {22050, 12}, {24000, 11}, {44100, 25}};
  for (const auto& [rate, divisor] : rates) EXPECT_EQ(GetSampleRateDivisor(rate << 16 | 0x8000), divisor) << rate;
  // From 0x80000000 to 0xBFFFFFFC the top three bits are dropped, a low address such as 0x1000 has
  // 0x40000000 added, and 0xC0000000 comes back unchanged.
  EXPECT_EQ(DmaAddress(0x80001000), 0x1000u);
  EXPECT_EQ(DmaAddress(0xBFFFFFFC), 0x1FFFFFFCu);
  EXPECT_EQ(DmaAddress(0x1000), 0x40001000u);
  EXPECT_EQ(DmaAddress(0xC0000000), 0xC0000000u);
  // The leading hex digit of the id decides here: 0, 1 and 2 give 2, 1 and 0. The last code is
  // thus the answer for an id of neither known vendor.
  const std::pair<uint16_t, uint32_t> vendors[] = {{0x0001, 2}, {0x1002, 1}, {0x2002, 0}};
  for (const auto& [id, code] : vendors) {
    Globals().SetCorraID(int16_t(id));
    EXPECT_EQ(SibServerCorraVendor(), code) << id;
  }
  // 0x1F02 gives the same code as 0x1002, so the second hex digit has no part in the choice.
  // 0x1005 has a known vendor but no known revision and gives 0.
  const std::pair<uint16_t, uint32_t> revisions[] = {{0x1002, 1}, {0x1003, 3}, {0x1004, 5}, {0x0000, 2},
                                                     {0x0001, 4}, {0x1F02, 1}, {0x1005, 0}};
  for (const auto& [id, code] : revisions) {
    Globals().SetCorraID(int16_t(id));
    EXPECT_EQ(SibServerCorraRevision(), code) << id;
  }
  struct Hook {
    uint32_t daaType;
    bool offHook;
    uint16_t pin;
  };
  // The type decides the polarity of the line: with type 1 the pin is high when off hook, with
  // type 0 it is high when on hook. The mask is 0x200 in all four cases, so the command touches no
  // other pin.
  for (const Hook& h : {Hook{1, true, 0x200}, Hook{1, false, 0}, Hook{0, true, 0}, Hook{0, false, 0x200}}) {
    ResetEngineState();
    Globals().SetDaaType(h.daaType);
    SibServerTelecomOffHook(kNoCompletion, h.offHook);
    const SibCommand queued = Queued(Globals().ExpressQueue(), 0);
    EXPECT_EQ(queued.parameter2, 0x200);
    EXPECT_EQ(queued.parameter & 0xFFFF, h.pin) << h.daaType << h.offHook;
  }
}

TEST_F(SibServerCorraTest, TheReceiveGainAdjustmentClampsAndSendsNothingWhenUnchanged) {
  struct Case {
    uint16_t id;
    uint16_t gain;
    int32_t delta;
    int32_t sent;  // -1: nothing queued
  };
  // The gain has five bits on the 0x1002 chip and four on 0x1003 and 0x1004, so the ceilings are
  // 31 and 15. 30 + 5 = 35 is cut to 31 and sent, whereas 31 + 1 is cut back to 31, equals the old
  // gain and queues nothing.
  const Case cases[] = {{0x1002, 30, 5, 31}, {0x1002, 31, 1, -1}, {0x1002, 2, -5, 0}, {0x1002, 0, -1, -1},
                        {0x1003, 14, 3, 15}, {0x1004, 15, 2, -1}, {0x1003, 4, 1, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " " << c.gain << " " << c.delta);
    ResetEngineState();
    Globals().SetCorraID(int16_t(c.id));
    // The adjustment starts from the shadow, so setting it is enough and the chip need not be
    // written. The gain begins at bit 7.
    Globals().SetCorraShadowReg(7, uint16_t(c.gain << 7));
    SibServerSoundAdjustReceiveGain(kNoCompletion, c.delta);
    const SibCommandQueueView queue = Globals().ExpressQueue();
    if (c.sent < 0) {
      EXPECT_EQ(queue.Head(), 0u);
      continue;
    }
    ASSERT_EQ(queue.Head(), 1u);
    // The masks are the field's maximum in place: 31 << 7 = 0xF80 and 15 << 7 = 0x780. The value
    // is the new gain times 128.
    EXPECT_EQ(Queued(queue, 0).parameter2, c.id == 0x1002 ? 0xF80 : 0x780);
    EXPECT_EQ(Queued(queue, 0).parameter & 0xFFFF, uint32_t(c.sent) * 128);
  }
}

TEST_F(SibServerCorraTest, DisablingTheAdcWithNoEnablesLeftStillWritesItsBitClear) {
  // Bit 15 is the converter's enable. Setting it in the shadow alone means that the 0x0002 found
  // in the chip below can only have come from the disable's write.
  Globals().SetCorraShadowReg(10, 0x8002);
  SibServerEnableAdc(kNoCompletion, 0, false);
  EXPECT_EQ(Globals().LeaveAdcEnabled(), 0);
  RunUntilQuiet();
  EXPECT_EQ(Board::IoControllerRegister(10), 0x0002);
  // The enables are counted: two of them and one disable leave 1. The register still reads 0x0002
  // afterwards, so a nonzero count does not by itself leave bit 15 set.
  SibServerEnableAdc(kNoCompletion, 0, true);
  SibServerEnableAdc(kNoCompletion, 0, true);
  SibServerEnableAdc(kNoCompletion, 0, false);
  RunUntilQuiet();
  EXPECT_EQ(Globals().LeaveAdcEnabled(), 1);
  EXPECT_EQ(Board::IoControllerRegister(10), 0x0002);
}

TEST_F(SibServerCorraTest, AnAdcReadingWithoutTheTouchInterruptQueuesOnlyTheReadingAndItsEnd) {
  Board::SetIoControllerAdcInput(6, 0x2A5);
  const uint32_t value = ScratchAt(0);
  // The answer tells whether the touch interrupt had to be suspended for the reading. It was not
  // armed here, so no commands to disarm and rearm it are queued.
  EXPECT_FALSE(SibServerTakeAdcReading(kRecord, value, 6));
  const SibCommandQueueView queue = Globals().RegularQueue();
  ASSERT_EQ(queue.Head(), 2u);
  EXPECT_EQ(Queued(queue, 0).commandId & 0xFF, kAdcReading);
  // The caller's completion rides on the second command and not on the reading, so it runs once,
  // after the converter has been dealt with.
  EXPECT_EQ(Queued(queue, 0).completionFunc, kNoCompletion);
  EXPECT_EQ(Queued(queue, 1).commandId & 0xFF, kAdcDone);
  EXPECT_EQ(Globals().ExpressQueue().Head(), 0u);
  RunUntilQuiet();
  EXPECT_EQ(ResultAt(value), 0x2A5);
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(Board::IoControllerRegister(10) & 0x8000, 0) << "the done command switched the converter off";
}

TEST_F(SibServerCorraTest, AnAdcReadingOnAVendor1000ChipSuspendsAndRestoresTheTouchInterrupt) {
  Globals().SetCorraID(0x1003);
  // 77 is the parameter the pin handler is to receive. Routine and parameter are kept under pin
  // 12, and both must survive the suspension as well as the enable bit in the chip.
  SibServerEnableTouchInterrupt(kNoCompletion, 77, kRecordIrq);
  RunUntilQuiet();
  ASSERT_TRUE(TouchInterruptEnabled());
  EXPECT_TRUE(SibServerTakeAdcReading(kNoCompletion, ScratchAt(0), 6));
  RunUntilQuiet();
  EXPECT_TRUE(TouchInterruptEnabled());
  EXPECT_EQ(Globals().IrqCompletionFunc(12), kRecordIrq);
  EXPECT_EQ(Globals().IrqCompletionFuncParam(12), 77u);
  EXPECT_EQ(Board::IoControllerRegister(3), 0x1000) << "falling edge on this chip";
}

TEST_F(SibServerCorraTest, ATouchSampleGivesTheConvertersSixReadingsInOrder) {
  for (const uint16_t id : {uint16_t(0x1002), uint16_t(0x1003)}) {
    SCOPED_TRACE(id);
    ResetEngineState();
    Board::ResetDeviceRegisters();
    Board::SetIoControllerId(id);
    Globals().SetCorraID(int16_t(id));
    // One pen sample is scripted, six readings long. The second sample in each round finds the
    // script used up and reads zeros.
    Board::ScriptTouchReadings({{301, 302, 547, 548, 304, 303}});
    const uint32_t results = ScratchAt(0);
    SibServerSampleTouchPoint(kRecord, results);
    RunUntilQuiet();
    EXPECT_EQ(ResultsAt(results, 6), (std::vector<uint16_t>{301, 302, 547, 548, 304, 303}));
    const uint32_t again = ScratchAt(64);
    SibServerSampleTouchPoint(kNoCompletion, again);
    RunUntilQuiet();
    EXPECT_EQ(ResultsAt(again, 6), std::vector<uint16_t>(6, 0)) << "the pen is up";
  }
}

TEST_F(SibServerCorraTest, TheTouchInterruptIsArmedOnTheEdgeOfTheChipFamily) {
  for (const auto& [id, reg] : {std::pair<uint16_t, uint32_t>{0x1002, 2}, {0x1004, 3}, {0x0001, 3}}) {
    SCOPED_TRACE(id);
    ResetEngineState();
    Board::ResetDeviceRegisters();
    gCalls.clear();
    Globals().SetCorraID(int16_t(id));
    SibServerEnableTouchInterrupt(kNoCompletion, 5, kRecordIrq);
    RunUntilQuiet();
    EXPECT_EQ(Board::IoControllerRegister(reg), 0x1000);
    // 5 - reg names the other of registers 2 and 3, so this shows that the pin was not armed on
    // the opposite edge as well.
    EXPECT_EQ(Board::IoControllerRegister(5 - reg), 0);
    // With the chip's interrupt as the one enabled source, the single Frame below runs the pin's
    // handler and no engine step.
    Board::StoreRegister(Board::kSystemControllerRegisterBlock + kInterrupt1Enable, 0x40);
    Board::RaisePenDown();
    Frame();
    EXPECT_EQ(gCalls, (std::vector<uint32_t>{5}));
  }
}

TEST_F(SibServerCorraTest, TelecomStartAndStopSetAndClearTheirBits) {
  ForceReset(false);
  // Handlers have to be registered before the start, because the start enables a DMA event just
  // when its exception entry has one.
  ExceptionServer::RegisterHandler(11, kRecordIrq, 11);
  ExceptionServer::RegisterHandler(12, kRecordIrq, 12);
  SibServerStartTelecom(kNoCompletion, 7200u << 16, 0x80002000, 0x80003000, 96);
  RunUntilQuiet();
  EXPECT_EQ(Globals().FuncState() & 1, 1);
  // The telecom divisor occupies seven bits from bit 16: 7200 gives 39. The two buffer addresses
  // appear with their top bits removed, as DmaAddress converts them, and the length field holds 95
  // for a length of 96.
  EXPECT_EQ((Read(kSibControl) >> 16) & 0x7F, 39u);
  EXPECT_NE(Read(kSibControl) & 0x20, 0u);
  EXPECT_EQ(Read(108), 0x2000u);
  EXPECT_EQ(Read(112), 0x3000u);
  EXPECT_EQ((Read(96) >> 2) & 0xFFF, 95u);
  EXPECT_EQ(Read(kInterrupt1Enable) & (3u << 19), 3u << 19);
  EXPECT_EQ(Globals().LowPower(), 0) << "a running codec keeps the bus on";
  SibServerStopTelecom(kNoCompletion);
  RunUntilQuiet();
  EXPECT_EQ(Read(kSibControl) & 0x20, 0u);
  EXPECT_EQ(Read(kInterrupt1Enable) & (3u << 19), 0u);
  // The top three bits return to 0x2000, the value the reset's init macro gave register 6.
  EXPECT_EQ(Board::IoControllerRegister(6) & 0xE000, 0x2000);
}

// --- The DMA engines behind the codec commands ----------------------------------------

// Samples of a ramp, and a ramp stored as a buffer's samples.
std::vector<int16_t> Ramp(int16_t first, uint32_t count) {
  // A ramp gives each sample a value of its own, so a shifted, repeated or missing sample shows up
  // in a comparison.
  std::vector<int16_t> out;
  for (uint32_t i = 0; i < count; ++i) out.push_back(int16_t(first + int32_t(i)));
  return out;
}
void StoreRamp(uint32_t address, int16_t first, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) Board::Store16(Address(address) + 2 * i, uint16_t(first + int32_t(i)));
}
std::vector<int16_t> SamplesAt(uint32_t address, uint32_t count) {
  std::vector<int16_t> out;
  for (uint32_t i = 0; i < count; ++i) out.push_back(int16_t(ResultAt(address, i)));
  return out;
}

TEST_F(SibServerCorraTest, ACodecStartEnablesOnlyTheDmaEventsWhoseEntriesHaveHandlers) {
  struct Case {
    const char* what;
    std::vector<uint32_t> entries;  // given a handler of their own
    std::vector<uint32_t> off;      // given 0, which switches the source off
    uint32_t enabled;
  };
  // Entry 11 goes with bit 20 and entry 12 with bit 19, while entries 9 and 10 share bits 21 and
  // 22. Registering the code 0 counts as having no handler, so in the last case bit 20 stays off.
  const Case cases[] = {
      {"none", {}, {}, 0},
      {"the telecom half", {11}, {}, 1u << 20},
      {"both telecom events", {11, 12}, {}, 3u << 19},
      {"the sound events", {9, 10}, {}, 3u << 21},
      {"an entry switched off", {12}, {11}, 1u << 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board::ResetDeviceRegisters();
    ExceptionServer::Reset();
    ResetEngineState();
    ForceReset(false);
    for (uint32_t entry : c.entries) ExceptionServer::RegisterHandler(entry, kRecordIrq, entry);
    for (uint32_t entry : c.off) ExceptionServer::RegisterHandler(entry, 0, 0);
    // Both codecs are started in each case, so the enables that come out differ by the registered
    // handlers alone.
    SibServerStartSoundAndTelecom(kNoCompletion, 7200u << 16, ScratchAt(0x1000), ScratchAt(0x2000),
                                  ScratchAt(0x3000), ScratchAt(0x4000), 192);
    RunUntilQuiet();
    EXPECT_EQ(Read(kInterrupt1Enable) & (0xFu << 19), c.enabled);
  }
}

TEST_F(SibServerCorraTest, TelecomStartedByItsCommandMovesTheBuffersWithEventsEvery48SamplesUntilItsStop) {
  ForceReset(false);
  ExceptionServer::RegisterHandler(11, kRecordIrq, 11);
  ExceptionServer::RegisterHandler(12, kRecordIrq, 12);
  const uint32_t receive = ScratchAt(0x1000), transmit = ScratchAt(0x2000);
  StoreRamp(transmit, -300, 96);
  // 7200 samples are exactly one second of input at this rate. The length of 192 bytes below is 96
  // samples, so each half buffer holds 48.
  Board::SetSibDmaInput(Board::SibDmaDirection::kTelecomReceive, Ramp(2000, 7200));
  SibServerStartTelecom(kNoCompletion, 7200u << 16, receive, transmit, 192);
  RunUntilQuiet();
  ASSERT_EQ(Globals().Quiet(), 1);
  ASSERT_EQ(Globals().LowPower(), 0) << "the running codec keeps the bus on";
  // One second of the virtual clock, each event taken and acknowledged as
  // the line handler does: one half of each buffer per event.
  const uint64_t start = Board::ClockTicks();
  std::vector<uint32_t> events;
  // Jumps from event to event and stops before one that would fall beyond the second. 7200 / 48 =
  // 150 events fit, the last of them right at the end.
  while (Board::ClockTicks() + Board::TicksUntilSibDmaEvent() <= start + Board::kClockTicksPerSecond) {
    Board::AdvanceClock(Board::TicksUntilSibDmaEvent());
    const uint32_t bits = Read(kInterrupt1) & (3u << 19);
    events.push_back(bits);
    // Bit 20 reports the first half and bit 19 the second, which starts 48 samples in. Event n
    // must have delivered the input from sample 48 × (n - 1) on, so the first half is checked
    // before the DMA comes round to it again.
    const uint32_t half = bits == (1u << 20) ? 0 : 48;
    const int16_t first = int16_t(2000 + 48 * (events.size() - 1));
    ASSERT_EQ(SamplesAt(receive + 2 * half, 48), Ramp(first, 48)) << "event " << events.size();
    // Each event is acknowledged before the clock moves on. The next read then shows one bit
    // alone, and no event counts as missed.
    Board::StoreRegister(Board::kSystemControllerRegisterBlock + kInterrupt1, bits);
  }
  ASSERT_EQ(events.size(), 150u) << "7200 samples a second, 48 an event";
  for (uint32_t i = 0; i < events.size(); ++i) ASSERT_EQ(events[i], i % 2 == 0 ? 1u << 20 : 1u << 19) << i;
  // Taking the output also empties it. 7200 samples are 75 rounds of the 96-sample buffer, so the
  // last round starts at 96 × 74 = 7104.
  const std::vector<int16_t> sent = Board::TakeSibDmaOutput(Board::SibDmaDirection::kTelecomTransmit);
  ASSERT_EQ(sent.size(), 7200u);
  EXPECT_EQ(std::vector<int16_t>(sent.begin() + 96 * 74, sent.end()), Ramp(-300, 96)) << "the last round";
  EXPECT_EQ(Board::SibDmaMissedEvents(Board::SibDmaDirection::kTelecomTransmit), 0u);

  SibServerStopTelecom(kNoCompletion);
  RunUntilQuiet();
  EXPECT_EQ(Read(kSibControl) & 0x20, 0u);
  EXPECT_EQ(Read(kInterrupt1Enable) & (3u << 19), 0u);
  const uint64_t moved = Board::SibDmaSamplesMoved(Board::SibDmaDirection::kTelecomReceive);
  Board::AdvanceClock(Board::kClockTicksPerSecond);
  EXPECT_EQ(Board::SibDmaSamplesMoved(Board::SibDmaDirection::kTelecomReceive), moved) << "stopped";
  EXPECT_EQ(Read(kInterrupt1) & (3u << 19), 0u);
  // UINT64_MAX stands for no event ahead, which is the answer once the engines have stopped.
  EXPECT_EQ(Board::TicksUntilSibDmaEvent(), UINT64_MAX);
}

TEST_F(SibServerCorraTest, SoundOutAt11025PlaysItsBufferInHalvesOf1024AndTheSyncRestartsItAtTheStart) {
  ForceReset(false);
  ExceptionServer::RegisterHandler(9, kRecordIrq, 9);
  ExceptionServer::RegisterHandler(10, kRecordIrq, 10);
  const uint32_t buffer = ScratchAt(0x1000);
  StoreRamp(buffer, -1024, 2048);
  SibServerStartSoundOut(kNoCompletion, 11025u << 16, buffer, 4096);
  RunUntilQuiet();
  EXPECT_EQ((Read(kSibControl) >> 8) & 0x7F, 25u);
  const uint64_t start = Board::ClockTicks();
  // 1024 samples at 288,000 / 26 a second take 3029.3 ticks.
  Board::AdvanceClock(3029);
  EXPECT_EQ(Read(kInterrupt1) & (3u << 21), 0u);
  Board::AdvanceClock(1);
  EXPECT_EQ(Read(kInterrupt1) & (3u << 21), 1u << 22);
  Board::StoreRegister(Board::kSystemControllerRegisterBlock + kInterrupt1, 1u << 22);
  // Advances to a fixed distance from the start instead of adding a second step, so that the
  // rounding of the first half is not counted twice.
  Board::AdvanceClock(start + 6059 - Board::ClockTicks());
  EXPECT_EQ(Read(kInterrupt1) & (3u << 21), 1u << 21);
  EXPECT_EQ(Board::TakeSibDmaOutput(Board::SibDmaDirection::kSoundOut), Ramp(-1024, 2048));
  Board::AdvanceClock(100);
  ASSERT_NE(Board::SibDmaPosition(Board::SibDmaDirection::kSoundOut), 0u);
  SibServerSyncSoundOutDma();
  EXPECT_EQ(Board::SibDmaPosition(Board::SibDmaDirection::kSoundOut), 0u);
  // Discards what was played up to the restart, so the next take begins with the first sample
  // after it. 30 ticks at about 11077 samples a second are 10.1 samples, hence the ten expected.
  Board::TakeSibDmaOutput(Board::SibDmaDirection::kSoundOut);
  Board::AdvanceClock(30);
  EXPECT_EQ(Board::TakeSibDmaOutput(Board::SibDmaDirection::kSoundOut), Ramp(-1024, 10)) << "from the start again";

  SibServerStopSoundOut(kNoCompletion);
  RunUntilQuiet();
  EXPECT_EQ(Read(144) & (1u << 16), 0u);
  EXPECT_EQ(Read(kSibControl) & 0x10, 0u);
  EXPECT_EQ(Read(kInterrupt1Enable) & (3u << 21), 0u);
  Board::AdvanceClock(10000);
  EXPECT_TRUE(Board::TakeSibDmaOutput(Board::SibDmaDirection::kSoundOut).empty());
}

TEST_F(SibServerCorraTest, SoundInStartsItsDmaOnceTheSettleTimeHasPassedAndTheCodecsInputIsValid) {
  Board::SetSerialInterfaceFrameTime(40);
  ForceReset(false);
  const uint32_t buffer = ScratchAt(0x1000);
  Board::SetSibDmaInput(Board::SibDmaDirection::kSoundIn, Ramp(-50, 64));
  const uint64_t start = Board::ClockTicks();
  SibServerStartSoundIn(kNoCompletion, 11025u << 16, buffer, 64);
  RunUntilQuiet();
  // Checked explicitly because RunUntilQuiet gives up silently at its limit. 375 ms are about 9400
  // frames of 40 µs, well within its 20000.
  ASSERT_EQ(Globals().Quiet(), 1) << "the settle state ended";
  EXPECT_EQ(Globals().IrqState(), 0);
  EXPECT_NE(Read(144) & (1u << 17), 0u) << "the sound-in DMA runs";
  EXPECT_NE(Board::IoControllerRegister(8) & 0x4000, 0u);
  EXPECT_GE(Board::ClockTicks() - start, Board::ClockTicksForMilliseconds(375)) << "not before its settle time";
  Board::AdvanceClock(40);
  const uint64_t moved = Board::SibDmaSamplesMoved(Board::SibDmaDirection::kSoundIn);
  // The 64-byte buffer holds 32 samples. Fewer than that must have moved, or the DMA would have
  // wrapped and overwritten the start of the ramp that is compared next.
  ASSERT_GT(moved, 0u);
  ASSERT_LT(moved, 32u);
  EXPECT_EQ(SamplesAt(buffer, uint32_t(moved)), Ramp(-50, uint32_t(moved)));
  SibServerStopSoundIn(kNoCompletion);
  RunUntilQuiet();
  EXPECT_EQ(Read(144) & (1u << 17), 0u);
  EXPECT_EQ(Globals().LowPower(), 1) << "no codec left: the bus is off";
}

// --- The boot beep -------------------------------------------------------------------

TEST_F(SibServerCorraTest, TheBootBeepWritesOneSinePairPerHoldEmptyEventForItsDuration) {
  struct Case {
    uint32_t frequency;
    uint32_t played;  // the frequency the samples follow
    uint32_t duration;
  };
  // A frequency above 5512, which is half of 11025 rounded down, is played as 5511, while 5512
  // itself is kept. The duration is in milliseconds.
  const Case cases[] = {{6000, 5511, 3}, {5513, 5511, 1}, {5512, 5512, 1}, {440, 440, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frequency);
    Board::ResetDeviceRegisters();
    Board::StartRecordingRegisterWrites();
    SibServerBootBeep(c.frequency, c.duration);
    const std::vector<Board::RegisterWrite> writes = Board::StopRecordingRegisterWrites();
    // The words written to the sound hold, each with whether the
    // hold-empty event was cleared since the one before.
    std::vector<uint32_t> pairs;
    // Runs parallel to pairs: entry i tells whether the event was cleared between word i - 1 and
    // word i. A word written without waiting for the hold to empty would leave a false here.
    std::vector<bool> afterEvent;
    bool eventCleared = false;
    for (const Board::RegisterWrite& w : writes) {
      const uint32_t offset = w.address - Board::kSystemControllerRegisterBlock;
      if (offset == kInterrupt1 && w.value == 0x400) eventCleared = true;
      if (offset != 120) continue;
      afterEvent.push_back(eventCleared);
      eventCleared = false;
      pairs.push_back(w.value);
    }
    ASSERT_FALSE(pairs.empty());
    // The closing zero is not part of the tone, so it is taken off both lists before pairs are
    // counted and samples compared.
    EXPECT_EQ(pairs.back(), 0u) << "the hold is emptied at the end";
    pairs.pop_back();
    afterEvent.pop_back();
    EXPECT_EQ(afterEvent, std::vector<bool>(pairs.size(), true)) << "each pair follows a clear of the codec's hold-empty event";
    // Pairs while the time left (182 µs less for each) is still positive.
    EXPECT_EQ(pairs.size(), (c.duration * 1000 + 181) / 182);
    // Sample n is the sine at phase 32 + n · f · 128 / 11025 of 128, taken
    // at the middle of its step.
    for (uint32_t n = 0; n < 2 * pairs.size(); ++n) {
      // Phase 32 is a quarter of the 128 steps, so the tone starts at the crest of the sine. At
      // 440 Hz, sample 1 adds 440 × 128 / 11025 = 5 and uses phase 37. The phase is computed from
      // n each time, so rounding does not build up.
      const uint64_t phase = (32 + uint64_t(n) * c.played * 128 / 11025) % 128;
      const auto expected = int16_t(std::lround(32767 * std::sin(2 * M_PI * (double(phase) + 0.5) / 128)));
      const uint32_t word = pairs[n / 2];
      // Each word carries two samples, the earlier one in its upper half.
      const auto sample = int16_t(n % 2 == 0 ? word >> 16 : word & 0xFFFF);
      ASSERT_EQ(sample, expected) << "sample " << n;
    }
    // The beep leaves its settings in the chip's registers 7 and 8, while the bus and its clock
    // must be off again. No frames are run by the test, so the beep has done all of this before
    // returning.
    EXPECT_EQ(Board::IoControllerRegister(7), 0x1A);
    EXPECT_EQ(Board::IoControllerRegister(8), 0x2000);
    EXPECT_EQ(Read(kMasterClock) & 0x800, 0u) << "the bus clock is as it was";
    EXPECT_EQ(Read(kSibControl) & 1, 0u);
  }
}

}  // namespace
