// The peripheral bus's command engine and device layer over the board's bus
// interface and a scripted chain: the frame tables, the driver record's
// bytes, the command queue, the data phases as the board sees them,
// request-line polling, the debounce of a first peripheral, and failures
// that complete every command with 0xFF.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "OrvikBusWorld.h"
#include "Hardware/OrvikBus/OrvikBusActor.h"
#include "Hardware/OrvikBus/OrvikBusExceptions.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"

namespace {

using namespace orvik_bus_world;
namespace reg = Board::obus_register;

constexpr CodeWord kIdleMainCode = SystemCode(42090);

// Joins the test fixture with OrvikBusWorld, from which the tests take the scripted chain, the
// driver's globals and the slots for status and count.
class OrvikBusProtocolTest : public ::testing::Test, public OrvikBusWorld {
 protected:
  // The words that start a phase (bit 0 set) the driver wrote to
  // obusControl1 while the body ran.
  template <class Body>
  std::vector<uint32_t> ControlWords(Body body) {
    // Recording covers the body only, and the writes keep their order, so a test can compare the
    // sequence of phases and not just the set of words.
    Board::StartRecordingRegisterWrites();
    body();
    std::vector<uint32_t> words;
    for (const Board::RegisterWrite& w : Board::StopRecordingRegisterWrites())
      if (w.address == Board::kSystemControllerRegisterBlock + reg::kControl1 && (w.value & 1) != 0)
        words.push_back(w.value);
    return words;
  }
  // Gives nil when the body completes, otherwise the exception, which the tests compare with
  // BusException.
  static RAMReference Failure(std::function<void()> body) { return Try([&] { body(); }); }
};

TEST_F(OrvikBusProtocolTest, FramesAreTheTwoTablesXored) {
  EXPECT_EQ(OrvikBusFrame(0, 2), 0xCC24);
  // The two table words XORed give 0xDEF0. The loop below decodes all 256 frames back to their own
  // pair, so no two pairs can share a frame.
  EXPECT_EQ(OrvikBusFrame(7, 31), 0x0E04 ^ 0xD0F4);
  // Every frame the driver can send is one the chain's own copy of the
  // tables decodes back to its peripheral and command.
  for (uint8_t p = 0; p < 8; ++p)
    for (uint8_t c = 1; c <= 32; ++c) EXPECT_EQ(S::DecodeFrame(OrvikBusFrame(p, c)), (S::Frame{p, c})) << int(p) << " " << int(c);
  EXPECT_EQ(kOrvikBusCommandTable[32], 0xD0F8) << "the acknowledgement";
}

// Fields are set through the views but read back with Load8, so a wrong offset, width or byte
// order shows up even where getter and setter agree with each other.
TEST_F(OrvikBusProtocolTest, TheDriverRecordIsLaidOutAsWritten) {
  const GlobalsView g = Globals();
  g.SetFlags(0x80000110);
  g.SetSemaphore(0x00112234);
  g.SetTimerID(0x00556674);
  g.SetBusDispatchProc(0x1000A3AC);
  g.SetNumPeripherals(3);
  g.SetDispatchMode(2);
  g.SetPollState(1);
  g.SetPollStartPeriph(4);
  g.SetPollNextPeriph(5);
  g.SetPollStatus(0xFF);
  g.SetPollCount(0x01020304);
  const CommandView c = g.Current();
  c.SetCommand(2);
  c.SetPeriphNumber(5);
  c.SetCmdType(1);
  c.SetBuffer(Address(0x00ABCDE0));
  c.SetTotalCount(4096);
  c.SetTimeout(1190);
  c.SetStatusPointer(Address(0x00100015));
  c.SetFinalCountPointer(Address(0x00100018));
  c.SetCompletionFunc(0x1000A3AF);
  c.SetCompletionFuncParams(7);
  c.SetCmdDelayAndRate(0x01480000);
  c.SetDataDelayAndRate(0x0A480000);
  // Offsets 22, 23 and 47 are gaps between fields and stay 0, as does latestRequest, which is
  // never set. The time-out 1190 appears as 0x04A6 at offset 56.
  const std::array<uint8_t, 84> expected = {
      0x80, 0x00, 0x01, 0x10, 0x00, 0x11, 0x22, 0x34, 0x00, 0x55, 0x66, 0x74, 0x10, 0x00, 0xA3, 0xAC,  // 0
      0x03, 0x02, 0x01, 0x04, 0x05, 0xFF, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04,                          // 16
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                                                  // 28 latestRequest
      0x02, 0x05, 0x01, 0x00, 0x00, 0xAB, 0xCD, 0xE0, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x04, 0xA6,  // 44 current
      0x00, 0x10, 0x00, 0x15, 0x00, 0x10, 0x00, 0x18, 0x10, 0x00, 0xA3, 0xAF, 0x00, 0x00, 0x00, 0x07,
      0x01, 0x48, 0x00, 0x00, 0x0A, 0x48, 0x00, 0x00};
  for (uint32_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Board::Load8(g.GetAddress() + i), expected[i]) << i;
  // Peripheral 1's record: 608 + 124; its request queue at 84 of it.
  const PInfoView p = g.PInfo(1);
  EXPECT_EQ(p.GetAddress(), g.GetAddress() + 732);
  p.SetRealtimeMode(true);
  p.SetPeripheralID(0x41544B42);
  p.Set(PInfoView::kMaxOBReqLineLatency, 0x00030D40);
  p.Set(PInfoView::kMaxRequestLength, 2);
  p.RequestQueue().Queue().SetMax(2);
  p.RequestQueue().SetRequestLength(1, 9);
  // Pairs of offset and value within the peripheral's record. The latency 0x00030D40 fills 36 to
  // 39, the low byte of the request length is at 83, and the queue starting at 84 has its maximum
  // at 87 and the length of request 1 at 89.
  const std::array<std::pair<uint32_t, uint8_t>, 9> bytes = {{{2, 1}, {4, 0x41}, {7, 0x42}, {36, 0x00}, {37, 0x03},
                                                                {39, 0x40}, {83, 2}, {87, 2}, {89, 9}}};
  for (auto [offset, value] : bytes) EXPECT_EQ(Board::Load8(p.GetAddress() + offset), value) << offset;
  // Queued command 11 is the last of twelve and must end exactly where the first peripheral record
  // begins, with neither gap nor overlap.
  EXPECT_EQ(g.QueuedCommand(11).GetAddress() + CommandView::size, g.PInfo(0).GetAddress());
}

TEST_F(OrvikBusProtocolTest, TheTwelfthCommandQueuesAndTheThirteenthFails) {
  AddressedChain(1);
  Globals().SetDispatchMode(kGetRunning);  // a transfer runs: nothing is issued
  const Slot slot = NewSlot(0);
  for (int i = 0; i < 12; ++i)
    EXPECT_TRUE(Failure([&] { QueueOrvikBusCommand(nilObject, 0, 9, Address(), Address(), slot.status, 0, 0); }).IsNil())
        << i;
  EXPECT_EQ(Globals().CommandQueue().Count(), 12);
  // The thirteenth command raises kBusDispatch and leaves the queue at twelve. Unlike a failed
  // transfer it does not set kBusError, so commands can be queued again once there is room.
  EXPECT_EQ(Failure([&] { QueueOrvikBusCommand(nilObject, 0, 9, Address(), Address(), slot.status, 0, 0); }),
            BusException(BusFailure::kBusDispatch));
  EXPECT_EQ(Globals().CommandQueue().Count(), 12);
  EXPECT_FALSE(Globals().Has(kBusError)) << "a refused command is no bus error";
}

TEST_F(OrvikBusProtocolTest, AGetDataOf4096BytesTimesOutAfter1190Milliseconds) {
  AddressedChain(1);
  // The peripheral counts as having no valid information, so the 1190 milliseconds expected below
  // do not rest on a valid record.
  Globals().PInfo(0).SetValidInfo(false);
  chain.peripherals[0].data.clear();
  InitTimerGlobals();
  const RAMReference timer(0x00200004);
  Globals().SetTimerID(timer.Value());
  const RAMReference semaphore = WithSemaphore();
  const uint64_t start = 200000;
  // Set before the command is queued, because the time-out runs from the clock at that moment:
  // 200000 + 1190 = 201190.
  Board::SetClockTicks(Board::ClockTicksForMilliseconds(start));
  const Slot slot = NewSlot(4096);
  const Address buffer = NewLockedBufferWithoutReferences(4096);
  // A peripheral that answers nothing: the receive never completes.
  chain.silentAnswers = true;
  QueueOrvikBusCommand(nilObject, 0, 2, buffer, slot.count, slot.status, 0, 0);
  EXPECT_EQ(Globals().Current().Timeout(), 1190u);
  EXPECT_EQ(Globals().DispatchMode(), kGetRunning);
  // (The timer queue fires what is due within kFireAtOnceMilliseconds.)
  Board::SetClockTicks(Board::ClockTicksForMilliseconds(start + 1189 - kFireAtOnceMilliseconds));
  // The clock stands kFireAtOnceMilliseconds before 1189, so the queue fires whatever is due up to
  // 1189, one millisecond short of the time-out, and the command must still be pending.
  FireTimers();
  EXPECT_EQ(Board::Load8(slot.status), kStatusPending);
  Board::SetClockTicks(Board::ClockTicksForMilliseconds(start + 1190));
  FireTimers();
  // The time-out completes the command as failed, raises the error flag, wakes the actor and
  // returns the driver to idle, so nobody is left waiting.
  EXPECT_EQ(Board::Load8(slot.status), kStatusFailed);
  EXPECT_TRUE(Globals().Has(kBusError));
  EXPECT_TRUE(ReleasePending(semaphore)) << "the actor is woken";
  EXPECT_EQ(Globals().DispatchMode(), kIdle);
}

TEST_F(OrvikBusProtocolTest, TransfersGoThroughTheControlWordsTheBoardSees) {
  AddressedChain(1);
  struct Case {
    const char* what;
    uint8_t command;
    std::vector<uint8_t> answer;
    uint32_t count;
    // In the order written. Each data transfer ends with 0x8A1, and the control command, which has
    // no data phase, writes that word alone.
    std::vector<uint32_t> words;  // obusControl1 writes (other than 0)
    // The count stored on completion, which can be lower than the one asked for: 22 bytes answered
    // to a request for 64 are reported as 20, a multiple of four.
    uint32_t reported;
    std::vector<uint8_t> stored;  // the buffer's first bytes afterwards
  };
  const Case cases[] = {
      {"get 4 bytes", 2, {0x11, 0x22, 0x33, 0x44}, 4, {0x8A3, 0x8AB, 0x8A1}, 4, {0x11, 0x22, 0x33, 0x44, 0xEE}},
      {"get 2 bytes", 2, {0x55, 0x66}, 2, {0x8A1, 0x8A9, 0x8A1}, 2, {0x55, 0x66, 0xEE, 0xEE}},
      {"get 64 bytes by DMA", 2, std::vector<uint8_t>(64, 0x77), 64, {0x8A3, 0x108AB, 0x8A1}, 64, {0x77, 0x77}},
      {"get 64, 22 answered", 2, std::vector<uint8_t>(22, 0x78), 64, {0x8A3, 0x108AB, 0x8A1}, 20, {0x78}},
      {"send 8 by DMA", 5, {}, 8, {0x8A1, 0xAA3, 0xAA3 | 0x8000, 0x8A1}, 8, {0xEE}},
      {"send 4 in a word", 5, {}, 4, {0x8A1, 0xAA3, 0x8A1}, 4, {0xEE}},
      {"a control command", 12, {}, 0, {0x8A1}, 0, {0xEE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Address buffer = NewLockedBufferWithoutReferences(64);
    // Fills the buffer with a known byte so that a write past the data shows: after a get of 2
    // bytes, bytes 2 and 3 must still be 0xEE.
    for (uint32_t i = 0; i < 64; ++i) Board::Store8(buffer + i, 0xEE);
    chain.peripherals[0].data = {c.answer};
    chain.peripherals[0].written.clear();
    const Slot slot = NewSlot(c.count);
    // The whole transfer runs before QueueOrvikBusCommand returns; status, count and buffer are
    // checked straight afterwards with no step between.
    const std::vector<uint32_t> words = ControlWords([&] {
      QueueOrvikBusCommand(nilObject, 0, c.command, buffer, slot.count, slot.status, 0, 0);
    });
    EXPECT_EQ(words, c.words);
    EXPECT_EQ(Board::Load8(slot.status), kStatusDone);
    EXPECT_EQ(Board::Load32(slot.count), c.reported);
    for (uint32_t i = 0; i < c.stored.size(); ++i) EXPECT_EQ(Board::Load8(buffer + i), c.stored[i]) << i;
    if (c.command == 2 && c.count == 64) {
      // The length register holds 60 for a transfer of 64 bytes, four less than the count. The
      // short answer of 22 bytes does not change it, as it is set from the request.
      EXPECT_EQ(Board::HeldControllerWord(reg::kDMALength), 60u);
      EXPECT_EQ(Board::HeldControllerWord(reg::kDMAStartAddr), buffer.Value());
    }
    if (c.command == 5) {
      ASSERT_EQ(chain.peripherals[0].written.size(), 1u);
      // One write of the full count, whether it went by DMA or in a single word.
      EXPECT_EQ(chain.peripherals[0].written[0].size(), c.count == 8 ? 8u : 4u);
    }
    EXPECT_EQ(Globals().DispatchMode(), kIdle);
    const std::vector<S::Frame> frames = chain.TakeFrames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front(), (S::Frame{0, c.command}));
    // Commands 2 and 5 move data and end with frame 32; command 12 lies above 8 and has no data
    // phase to acknowledge.
    if (c.command <= 8) {
      EXPECT_EQ(frames.back(), (S::Frame{0, 32})) << "the data phase is acknowledged";
    }
  }
}

TEST_F(OrvikBusProtocolTest, ANoResponseCommandCompletesInsideTheIssue) {
  AddressedChain(1);
  Globals().SetDispatchMode(kIdle);
  // The command is put straight into the current record and not into the queue, so the issue can
  // be tested on its own.
  const CommandView current = Globals().Current();
  current.SetCommand(28);
  current.SetPeriphNumber(7);
  const Slot slot = NewSlot(0);
  current.SetStatusPointer(slot.status);
  // Fills in type and speed from the command number and has to run before the issue, which works
  // from the current record.
  SetOBusCommandTypeAndSpeed(current);
  EXPECT_EQ(current.CmdType(), kNoResponse);
  EXPECT_EQ(current.CmdDelayAndRate(), 0x01010000u);
  Board::WriteStatus(kSupervisorRunning & ~Board::kStatusInterruptEnable);  // no interrupt could finish it
  EXPECT_TRUE(IssueOrvikBusCommand());
  EXPECT_EQ(Board::Load8(slot.status), kStatusDone);
  // The status pointer is cleared on completion, so the finished command's status byte is no
  // longer reachable through the current record.
  EXPECT_TRUE(current.StatusPointer().IsNil());
  EXPECT_EQ(chain.TakeFrames(), (std::vector<S::Frame>{{7, 28}}));
}

TEST_F(OrvikBusProtocolTest, PollingGoesRoundRobinFromTheRoundsStart) {
  AddressedChain(3, 8);
  const RAMReference semaphore = WithSemaphore();
  // Polling has to be allowed before the request line's interrupts are enabled, or a request could
  // arrive while kPollingOff still stands.
  Globals().ClearBits(kPollingOff);
  EnableOBReqLineInterrupts();
  // Peripheral 1 asks; polling starts at 0.
  chain.Request(1, {0x00, 0x0E, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06});
  Board::TakeAdmittedInterrupts();
  // Peripheral 0 is polled with 28 and does not claim the request; 1 does, so command 1 reads its
  // request and 32 acknowledges the data. The frame for 7 closes the round, and 2 is never polled.
  EXPECT_EQ(chain.TakeFrames(), (std::vector<S::Frame>{{0, 28}, {1, 28}, {1, 1}, {1, 32}, {7, 28}}));
  EXPECT_EQ(Globals().PollStartPeriph(), 2) << "the next round starts after the one served";
  EXPECT_TRUE(Globals().Has(kRequestsPending));
  EXPECT_TRUE(ReleasePending(semaphore));
  const Address request = NewLockedBufferWithoutReferences(16);
  // Gives the length of the request taken from peripheral 1's queue, here the 8 bytes the chain
  // sent.
  EXPECT_EQ(GetNextOBRequestFromQueue(request, 1), 8u);
  EXPECT_EQ(Board::Load8(request + 1), 0x0E);
  // Now peripheral 1 asks again: 2 and 0 are polled before it.
  chain.Request(1, {0x00, 0x0E, 0, 0, 0, 0, 0, 0});
  Board::TakeAdmittedInterrupts();
  // The round starts at 2, wraps to 0 and reaches 1 last. A peripheral that was just served thus
  // waits until the others have been asked.
  EXPECT_EQ(chain.TakeFrames(), (std::vector<S::Frame>{{2, 28}, {0, 28}, {1, 28}, {1, 1}, {1, 32}, {7, 28}}));
  EXPECT_EQ(Globals().PollStartPeriph(), 2);
}

TEST_F(OrvikBusProtocolTest, AnUnclaimedRequestOrAnEmptyReadEndsPolling) {
  AddressedChain(3, 8);
  const RAMReference semaphore = WithSemaphore();
  Globals().ClearBits(kPollingOff);
  EnableOBReqLineInterrupts();
  // A new peripheral on the chain keeps the line high; none of the three
  // claims it.
  chain.Plug({});
  Board::TakeAdmittedInterrupts();
  // Each of the three is polled once and the round stops there: no data read, no acknowledgement
  // and no closing frame for 7, as when a request is claimed.
  EXPECT_EQ(chain.TakeFrames(), (std::vector<S::Frame>{{0, 28}, {1, 28}, {2, 28}}));
  EXPECT_TRUE(Globals().Has(kAttachPending | kPollingOff));
  // Masks the flags and compares them with both bits, so one of the two alone is not enough.
  EXPECT_EQ(Globals().Flags() & (kAttachPending | kPollingOff), kAttachPending | kPollingOff);
  EXPECT_EQ(Globals().PollState(), 0);
  EXPECT_TRUE(ReleasePending(semaphore));
  EXPECT_EQ(Board::HeldControllerWord(OstraRegister::kInterrupt2Enable) & 0xC, 0u) << "polling stays off";
}

TEST_F(OrvikBusProtocolTest, AReadOfNoBytesIsADetach) {
  AddressedChain(2, 8);
  WithSemaphore();
  Globals().ClearBits(kPollingOff);
  EnableOBReqLineInterrupts();
  // The peripheral claims the poll but has no bytes to give, which the driver takes as its
  // removal: kDetachPending is set and nothing enters its request queue.
  chain.Request(0, {});
  Board::TakeAdmittedInterrupts();
  EXPECT_EQ(Globals().Flags() & (kDetachPending | kPollingOff), kDetachPending | kPollingOff);
  EXPECT_EQ(Globals().PInfo(0).RequestQueue().Queue().Count(), 0);
}

TEST_F(OrvikBusProtocolTest, AFirstPeripheralIsDebouncedForASecond) {
  // The bus actor's class, whose Main is never run here.
  NativeCodeTable::RegisterSystemRoutine(kIdleMainCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    return 0;
  });
  // The class must exist before the debounce ends, since a peripheral that stays makes the driver
  // create and start an actor of it.
  world.classes.DefineClass(kOrvikBusActorClass, {.precedence = {1222, 3, 1}, .operations = {NativeEntry(0x3e4, kIdleMainCode)}});
  world.SetFixedWords(kOrvikBusActorClass, Actor::fieldWords);
  InitTimerGlobals();
  Globals().SetTimerID(0x00200004);
  InstallRunSoonRoutines();
  uint64_t start = 300000;
  Board::SetClockTicks(Board::ClockTicksForMilliseconds(start));
  EnableOBReqLineInterrupts();
  // The order matters: the peripheral that goes comes first, because the one that stays leaves
  // kActorExists set, and the other round expects that flag to be clear.
  for (const bool stays : {false, true}) {
    SCOPED_TRACE(stays ? "it stays" : "it goes");
    chain.peripherals.clear();
    chain.Supply(true);
    // The chain was changed behind the board's back, so the board has to look at the line again
    // before its interrupts are enabled.
    Board::OrvikBusRequestLineMayHaveChanged();
    EnableOBReqLineInterrupts();
    chain.Plug({});  // pulls the line low
    Board::TakeAdmittedInterrupts();
    EXPECT_EQ(QueuedTimerCount(), 1u) << "the debounce waits";
    // Both request-line bits stay disabled while the debounce runs, so a bouncing contact cannot
    // start a second timer.
    EXPECT_EQ(Board::HeldControllerWord(OstraRegister::kInterrupt2Enable) & 0xC, 0u);
    if (!stays) chain.Unplug(0);
    // Moves on one second per round, to 301000 and then 302000, which is long enough for the
    // debounce to run out.
    Board::SetClockTicks(Board::ClockTicksForMilliseconds(start += 1000));
    FireTimers();
    Semaphore_CheckPendingRun(false);
    if (stays) {
      // Both flags are required: the actor has been created and its start asked for. The semaphore
      // checked next is the one the driver would wake it through.
      EXPECT_EQ(Globals().Flags() & (kActorStartRequested | kActorExists), kActorStartRequested | kActorExists);
      EXPECT_NE(Globals().Semaphore(), 0u);
    } else {
      EXPECT_EQ(Globals().Flags() & kActorExists, 0u);
      EXPECT_EQ(Board::HeldControllerWord(OstraRegister::kInterrupt2Enable) & 0xC, 0xCu) << "only re-armed";
    }
  }
}

TEST_F(OrvikBusProtocolTest, FailuresCompleteEveryCommandWithFF) {
  InitTimerGlobals();
  Globals().SetTimerID(0x00200004);
  uint64_t now = 400000;
  // Three ways for the same get data to fail: the bytes arrive with an error, they never arrive,
  // or the interface reports an error meanwhile. The outcome must be the same for each.
  enum Kind { kReceiveError, kTimeout, kErrorInterrupt };
  for (const Kind kind : {kReceiveError, kTimeout, kErrorInterrupt}) {
    const bool timeout = kind == kTimeout;
    SCOPED_TRACE(kind == kReceiveError ? "a receive error" : timeout ? "a get-data time-out" : "a transmit error interrupt");
    chain.peripherals.clear();
    AddressedChain(1);
    const RAMReference semaphore = WithSemaphore();
    // The round before left kBusError set, and with it the driver would refuse the commands queued
    // below.
    Globals().ClearBits(kBusError);
    Board::SetClockTicks(Board::ClockTicksForMilliseconds(now += 10000));
    // The get data that fails is first in the queue, two commands wait
    // behind it.
    Globals().SetDispatchMode(kGetRunning);
    // Each command has a status byte of its own, so a command that is dropped without being
    // completed can be told from one that failed.
    const Slot first = NewSlot(4), second = NewSlot(0), third = NewSlot(0);
    const Address buffer = NewLockedBufferWithoutReferences(8);
    QueueOrvikBusCommand(nilObject, 0, 2, buffer, first.count, first.status, 0, 0);
    for (const Slot* s : {&second, &third}) QueueOrvikBusCommand(nilObject, 0, 12, Address(), Address(), s->status, 0, 0);
    chain.peripherals[0].data = {{1, 2, 3, 4}};
    chain.failNextReceive = kind == kReceiveError;
    // Only the receive error lets the chain answer. In the other two cases the get data has to
    // stay pending until the time-out or the interrupt ends it.
    chain.silentAnswers = kind != kReceiveError;
    // Back to idle and dispatched by hand, now that all three commands are in the queue; otherwise
    // the first would have failed before the others were there.
    Globals().SetDispatchMode(kIdle);
    StartupBusDispatch();
    if (timeout) {
      EXPECT_EQ(Board::Load8(first.status), kStatusPending);
      // One second is enough for this read of 4 bytes, though one of 4096 would wait 1190
      // milliseconds.
      Board::SetClockTicks(Board::ClockTicksForMilliseconds(now + 1000));
      FireTimers();
    }
    if (kind == kErrorInterrupt) {
      // The interface reports a transmit error while the get data waits:
      // its entry's handler, as the dispatch would run it.
      EXPECT_EQ(Board::Load8(first.status), kStatusPending);
      Board::LatchInterrupt(Board::kInterrupt2Register, Board::obus_bits::kTransmitError);
      ExceptionServer::CallHandler(ExceptionServer::InterruptVector(kErrorEntries[0]));
    }
    // The second and third commands were still waiting behind the get data when it failed, yet
    // they are completed with the same status, so their callers do not wait for ever.
    for (const Slot* s : {&first, &second, &third}) EXPECT_EQ(Board::Load8(s->status), kStatusFailed);
    EXPECT_TRUE(Globals().Has(kBusError));
    EXPECT_EQ(Globals().DispatchMode(), kIdle);
    EXPECT_TRUE(ReleasePending(semaphore)) << "the actor is woken";
    EXPECT_EQ(Failure([&] { QueueOrvikBusCommand(nilObject, 0, 12, Address(), Address(), first.status, 0, 0); }),
              BusException(BusFailure::kCommunications))
        << "no command is taken while the error flag is set";
    // This flag belongs to the chain, not to a peripheral, so clearing the peripherals would not
    // reset it before the next round's AddressedChain.
    chain.silentAnswers = false;
  }
}

TEST_F(OrvikBusProtocolTest, AWaiterAcrossAPowerDownFails) {
  AddressedChain(1);
  // A transfer runs; a client waits behind it, and another actor powers the
  // device down meanwhile.
  Globals().SetDispatchMode(kGetRunning);
  const Address buffer = NewLockedBufferWithoutReferences(4);
  RAMReference failure;
  bool done = false;
  // The client is created first, so that it is already waiting in the queue when the second actor
  // powers the bus down. What both actors share is captured by reference and outlives them.
  NewActor([&] {
    uint32_t count = 4;
    failure = Try([&] { QueueAndWaitOrvikBusCommand(nilObject, 0, 2, buffer, count); });
    done = true;
  });
  NewActor([&] { OrvikBus_PoweringDown(nilObject); });
  RunNextFromHost();
  // Shows that the waiter was woken and ran to its end. The exception below tells it that the
  // transfer never took place.
  EXPECT_TRUE(done);
  EXPECT_EQ(failure, BusException(BusFailure::kCommunications));
  // The power-down also takes the waiting command out of the queue and ends the running mode, so
  // nothing stale is issued when the bus comes up again.
  EXPECT_EQ(Globals().CommandQueue().Count(), 0);
  EXPECT_EQ(Globals().DispatchMode(), kIdle);
}

}  // namespace
