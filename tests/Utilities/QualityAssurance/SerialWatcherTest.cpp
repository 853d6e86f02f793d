// The serial watcher on real actors, timers and the input queue, talking to
// a serial server stand-in whose line is two byte queues the test's host
// actor fills and reads; the host actor also plays the user actor's part
// (taking and releasing the replayed touches).
#include "Utilities/QualityAssurance/SerialWatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>

#include "BuildingBlocks/Text/Transcoding/SystemTranscoder.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Hardware/Basics/DisplayServer.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Hardware/Basics/ExceptionServer.h"
#include "Platform/Board/InterruptPoints.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Runtime/Vault/Vault.h"
#include "TestToolWorld.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Utilities/QualityAssurance/Monkey.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

using namespace test_tool_world;
using namespace serial_services;

constexpr ClassNumber kTestSerialServerClass{1400};
constexpr uint32_t kFirstServerCode = 5340;

// The line: what the host sent and the watcher has not read, what the
// watcher wrote; and what was asked of the port.
struct Port {
  std::deque<uint8_t> input;
  std::string output;
  std::vector<std::string> calls;
  RAMReference openFailure;
};
Port port;
uint32_t honks = 0;

const Operation kServerOperations[] = {
    {0x5, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return port.input.clear(), 0; }},
    {0x272, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       auto* bytes = reinterpret_cast<uint8_t*>(a.words[0]);
       uint32_t n = 0;
       for (; n < uint32_t(a.words[1]) && !port.input.empty(); ++n) {
         bytes[n] = port.input.front();
         port.input.pop_front();
       }
       return n;
     }},
    {0x273, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       port.output.append(reinterpret_cast<const char*>(a.words[0]), size_t(a.words[1]));
       return 0;
     }},
    {0x363, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return port.input.size(); }},
    {0x465, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return port.calls.push_back("bit rate " + std::to_string(a.words[0])), 0;
     }},
    {0x1385, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return port.calls.push_back("pulsed " + std::to_string(a.words[0])), 0;
     }},
    {0x138b, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       if (!port.openFailure.IsNil()) Fail(port.openFailure);
       return port.calls.push_back("open"), 0;
     }},
    {0x138c, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return port.calls.push_back("close"), 0; }},
};

// Commands with the hashes the watcher knows (the host chooses the bytes).
const std::string kTouchCommand = ">!!! =", kQueryCommand = "># ! J", kTimeCommand = ">!   C",
                  kPowerCommand = ">    E", kFreezeCommand = "> !  I", kThawCommand = ">\"   K",
                  kTrackOnCommand = ">\"!  D", kWaitOnCommand = "> !  K";
const std::string kEnd(1, char(kEndMarker));

class SerialWatcherTest : public ::testing::Test, public WatcherWorld {
 protected:
  SerialWatcherTest() {
    std::vector<MethodEntry> operations;
    for (uint32_t i = 0; i < std::size(kServerOperations); ++i) {
      NativeCodeTable::RegisterSystemRoutine(SystemCode(kFirstServerCode + i), kServerOperations[i].routine);
      operations.push_back(NativeEntry(kServerOperations[i].number, SystemCode(kFirstServerCode + i)));
    }
    world.classes.DefineClass(kTestSerialServerClass, {.precedence = {1}, .operations = operations});
    world.SetFixedWords(kTestSerialServerClass, 0);
    NativeCodeTable::RegisterSystemRoutine(SystemCode(kFirstServerCode + 8), [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      return ++honks, 0;
    });
    IntrinsicList().SetEntry(system_services::kHonkIntrinsic.Value(), TransitionVector{SystemCode(kFirstServerCode + 8), 0});
    port = Port{};
    honks = 0;
    iSerialAServer = New(kTestSerialServerClass);
  }
  ~SerialWatcherTest() override { Board::ResetDeviceRegisters(); }

  // Sends the bytes and answers what came back within the rounds.
  static std::string Say(const std::string& bytes, uint32_t rounds = 2) {
    port.output.clear();
    port.input.insert(port.input.end(), bytes.begin(), bytes.end());
    DelayMilliseconds(rounds * kWatcherRound + 10);
    return port.output;
  }
  // The touch the user actor takes next, released at once (nil: none).
  static std::string TakeTouch() {
    const RAMReference input = InputQueue_DequeueInput(iInputQueue);
    if (input.IsNil()) return "none";
    const Address f = Locator::Of(input).BlockPointer();
    const std::string touch = std::to_string(int32_t(Board::Load32(f + 8))) + "," + std::to_string(int32_t(Board::Load32(f + 12))) +
                              ">" + std::to_string(int32_t(Board::Load32(f + 16))) + "," +
                              std::to_string(int32_t(Board::Load32(f + 20))) + " in " +
                              std::to_string(RecordedInput_RecordedInterval(input)) +
                              (RecordedInput_AnyOptionKey(input) ? " option" : "");
    InputQueue_ReleaseInput(iInputQueue, input);
    return touch;
  }
};

TEST_F(SerialWatcherTest, CommandsAreKnownByTheirHashAndAnUnknownOneIsRefused) {
  Converse([] {
    EXPECT_EQ(Say("xyzabc"), "NAK");
    EXPECT_EQ(honks, 1u);
    EXPECT_EQ(Say("?# ! J"), "ACK") << "the first byte does not count";
    EXPECT_EQ(Say("qbaabaahz" + kEnd), "none" + kEnd);
    EXPECT_EQ(Say(kQueryCommand), "ACK");
    EXPECT_EQ(Say("QDBAAAAQZZ" + kEnd), "none" + kEnd) << "no in box scene";
    EXPECT_EQ(Say(">!!! >"), "NAK") << "one byte off";
  });
  EXPECT_EQ(port.calls, (std::vector<std::string>{"open", "bit rate 9600", "close"}));
}

TEST_F(SerialWatcherTest, QueryAnswersGoThroughATranscoderToTheWatchersTarget) {
  // A transcoder of the system's kind to the watcher's target set, which
  // writes 'e' as 'E' (format 2: fallback '?', bytes 0x80-0xFF excepted,
  // one exception).
  std::vector<MethodEntry> operations;
  for (const SystemMethod& m : SystemTranscoderClassOperations()) operations.push_back(m.Entry());
  for (const SystemMethod& m : TranscoderClassOperations()) operations.push_back(m.Entry());
  std::sort(operations.begin(), operations.end(),
            [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
  world.classes.DefineClass(kSystemTranscoderClass, {.precedence = {1}, .operations = operations});
  world.SetFixedWords(kSystemTranscoderClass, kSystemTranscoderWords);
  const uint8_t table[] = {0, 2, 0, '?', 0, 0x80, 0, 0xFF, 0, 1, 0, 'e', 0, 'E'};
  const RAMReference mapping = Object_NewTransient(ClassNumber(1), 0);
  Object_AppendBytes(mapping, table, sizeof table);
  const RAMReference transcoder = Object_NewTransient(kSystemTranscoderClass, 0);
  const Address fields = Locator::Of(transcoder).BlockPointer();
  Board::Store32(fields, kWatcherSourceEncoding);
  Board::Store32(fields + 4, kWatcherTargetEncoding);
  Board::Store32(fields + 8, kWatcherTranscoderFlags);
  Board::Store32(fields + 12, mapping.Value());
  iTranscoderList = ObjectList_NewList();
  ObjectMethod(iTranscoderList.Value(), kAddLastOperation, Arguments(transcoder.Value()));
  const RAMReference keptSystemCluster = systemCluster;
  systemCluster = gCurrentCluster;  // where the watcher keeps its copy

  Converse([] {
    EXPECT_EQ(Say(kQueryCommand), "ACK");
    EXPECT_EQ(Say("qbaabaahz" + kEnd), "nonE" + kEnd);
  });
  // A target nobody converts to leaves the answers as they are.
  Board::Store32(fields + 4, kWatcherTargetEncoding + 1);
  Converse([] {
    EXPECT_EQ(Say(kQueryCommand), "ACK");
    EXPECT_EQ(Say("qbaabaahz" + kEnd), "none" + kEnd);
  });
  iTranscoderList = nilObject;
  systemCluster = keptSystemCluster;
}

TEST_F(SerialWatcherTest, ATouchLineIsAnsweredWithTheScreenBeforeItAndThenPlayed) {
  for (uint32_t i = 0; i < Board::kFrameBufferSize; ++i) Board::Store8(DisplayServer::FrameBuffer() + i, uint8_t(i * 7));
  Converse([] {
    EXPECT_EQ(Say(kTouchCommand), "ACK");
    EXPECT_EQ(Say("0|10,20|30,40|250" + kEnd), "-1381863845" + kEnd);  // the checksum, signed
    EXPECT_EQ(TakeTouch(), "10,20>30,40 in 250");
    struct Case {
      std::string line;
      std::string reply;
      std::string touch;
    };
    const Case cases[] = {
        {"1|x|5,6|7,8|1000", "-1381863845" + kEnd, "5,6>7,8 in 1000 option"},  // the bad field is skipped
        {"0|10,20|250", "NAK", "none"},                                          // three fields
        {"0|10,20|30,40", "NAK", "none"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.line);
      EXPECT_EQ(Say(kTouchCommand), "ACK");
      EXPECT_EQ(Say(c.line + kEnd), c.reply);
      EXPECT_EQ(TakeTouch(), c.touch);
    }
    EXPECT_EQ(Say(kTouchCommand), "ACK");
    EXPECT_EQ(Say(std::string(64, '1')), "NAK") << "64 bytes without an end marker";
    EXPECT_EQ(Say(kQueryCommand), "ACK") << "back in command state";
  });
}

TEST_F(SerialWatcherTest, TheTimeIsTheRealOneAlsoWhileTheClockIsFrozen) {
  const uint32_t day = kMillisecondsPerDay;
  At(2 * day + 100);  // just after midnight
  Converse([day] {
    EXPECT_EQ(Say(kTimeCommand), "12:00:00 a.m." + kEnd);
    EXPECT_EQ(Say(kFreezeCommand), "");
    EXPECT_EQ(debuggingFlags & kDebuggingClockFrozen, kDebuggingClockFrozen);
    EXPECT_EQ(LocalTime(), 0u) << "frozen";
    At(2 * day + ((13 * 60 + 5) * 60 + 9) * 1000);
    EXPECT_EQ(Say(kTimeCommand), "01:05:09 p.m." + kEnd);
    EXPECT_EQ(debuggingFlags & kDebuggingClockFrozen, kDebuggingClockFrozen) << "frozen again after the reply";
    EXPECT_EQ(Say(kThawCommand), "");
    EXPECT_EQ(debuggingFlags & kDebuggingClockFrozen, 0u);
  });
}

TEST_F(SerialWatcherTest, TimeRepliesRunOnATwelveHourClock) {
  struct Case {
    uint32_t h, m, s;
    const char* reply;
  };
  for (const Case& c : {Case{0, 0, 0, "12:00:00 a.m."}, Case{0, 59, 59, "12:59:59 a.m."}, Case{1, 2, 3, "01:02:03 a.m."},
                        Case{12, 0, 0, "12:00:00 p.m."}, Case{13, 5, 9, "01:05:09 p.m."},
                        Case{23, 59, 59, "11:59:59 p.m."}})
    EXPECT_EQ(TimeReply(((c.h * 60 + c.m) * 60 + c.s) * 1000 + 999), c.reply);
}

TEST_F(SerialWatcherTest, ThePowerCommandRefusesWhileSleepIsPreventedAndSleepsOtherwise) {
  iPower = New(kPlainViewClass);
  views[iPower.Value()].count = 2;  // its TotalSleepCount
  Converse([&] {
    EXPECT_EQ(Say(kPowerCommand), "PWR");
    EXPECT_EQ(honks, 1u);
    EXPECT_TRUE(sleepRequests.empty());
    EXPECT_EQ(TheVault().DebuggingFlags() & kDebuggingRestartWatcher, kDebuggingRestartWatcher) << "while it runs";
    views[iPower.Value()].count = 0;
    EXPECT_EQ(Say(kPowerCommand), "") << "no reply";
    EXPECT_EQ(sleepRequests, (std::vector<uint32_t>{1})) << "power off";
    EXPECT_EQ(port.calls.back(), "close");
    EXPECT_EQ(collectIntervals, (std::vector<uint32_t>{604800000})) << "a week between collections while it runs";
  });
  EXPECT_EQ(TheVault().DebuggingFlags(), 0u) << "ended by a break: it does not come back";
}

TEST_F(SerialWatcherTest, AnOrdinaryPowerDownForgetsTheWatcherAndItsOwnKeepsIt) {
  iPower = New(kPlainViewClass);
  TheVault().SetDebuggingFlags(kDebuggingRestartWatcher);
  CreateSerialWatcher();
  const RAMReference watcher = serialWatcherActor;
  EXPECT_EQ(debuggingFlags & kDebuggingWatcherExists, kDebuggingWatcherExists);
  CreateSerialWatcher();
  EXPECT_EQ(honks, 1u) << "a second one honks";
  EXPECT_EQ(serialWatcherActor, watcher);
  const Address fields = Locator::Of(watcher).BlockPointer();
  Board::Store32(fields + SerialWatcherFields::powerDownModeOffset, kPowerDownModeBit);
  const uint32_t now = Now();
  ObjectMethod(watcher.Value(), kPoweringDownOperation);
  EXPECT_EQ(wakeUpTimes, (std::vector<std::pair<uint32_t, uint32_t>>{{now + 20000, 0}}));
  EXPECT_EQ(TheVault().DebuggingFlags(), kDebuggingRestartWatcher | kDebuggingWatcherExists);
  Board::Store32(fields + SerialWatcherFields::powerDownModeOffset, 0);
  ObjectMethod(watcher.Value(), kPoweringDownOperation);
  EXPECT_EQ(TheVault().DebuggingFlags(), 0u);
  Actor_DestroyActor(watcher);
  // At the next boot the class starts one only when the vault asks.
  serialWatcherActor = nilObject;
  TheVault().SetDebuggingFlags(kDebuggingRestartWatcher | kDebuggingWatcherExists | kDebuggingCommWait);
  SerialWatcher_ResetClass();
  EXPECT_EQ(debuggingFlags, uint32_t(kDebuggingRestartWatcher | kDebuggingWatcherExists | kDebuggingCommWait));
  EXPECT_FALSE(serialWatcherActor.IsNil());
  Actor_DestroyActor(serialWatcherActor);
  serialWatcherActor = nilObject;
  TheVault().SetDebuggingFlags(kDebuggingCommWait);
  SerialWatcher_ResetClass();
  EXPECT_EQ(debuggingFlags, kDebuggingCommWait);
  EXPECT_TRUE(serialWatcherActor.IsNil());
}

TEST_F(SerialWatcherTest, APortInUseEndsTheWatcherQuietly) {
  port.openFailure = iPortIsInUse;
  Converse([] { EXPECT_EQ(Say(kQueryCommand), ""); });
  EXPECT_EQ(debuggingFlags & kDebuggingWatcherExists, 0u);
  EXPECT_TRUE(serialWatcherActor.IsNil());
  EXPECT_EQ(honks, 0u);
}

TEST_F(SerialWatcherTest, WithADebuggerOnThePortTheBreakHandlerGivesItBack) {
  auto reg = [](uint32_t offset) { return Board::LoadRegister(Board::kSystemControllerRegisterBlock + offset); };
  Board::StoreRegister(Board::kSystemControllerRegisterBlock + OstraRegister::kInterrupt6Enable, kDebuggerOwnsPort | 0x1);
  Board::LatchInterrupt(Board::kInterrupt2Register, kUartABreak | 0x1);
  Converse([&] {
    EXPECT_EQ(debuggerIsActive, 1u);
    EXPECT_EQ(reg(OstraRegister::kInterrupt6Enable), 0x1u) << "the debugger's bit taken";
    EXPECT_EQ(reg(Board::kInterrupt2Register), 0x1u) << "a break latched before is cleared, nothing else";
    Board::LatchInterrupt(Board::kInterrupt2Register, kUartABreak);
    EXPECT_EQ(reg(OstraRegister::kInterrupt2Enable) & kUartABreak, kUartABreak);
    Board::StoreRegister(Board::kSystemControllerRegisterBlock + OstraRegister::kUartAControl1, 0x4000);
    Board::StoreRegister(Board::kSystemControllerRegisterBlock + kUartAControl2, 0x77);
    // The handler sends a break byte, gives the port back to the debugger
    // and ends the watcher, which closes its side.
    EXPECT_EQ(ExceptionServer::InterruptVector(kUartABreakException).code, kUartABreakInterruptCode);
    Board::TakeAdmittedInterrupts();  // the break, through the dispatcher
    DelayMilliseconds(2 * kWatcherRound + 100);
  });
  EXPECT_TRUE(serialWatcherActor.IsNil());
  EXPECT_EQ(reg(kUartAControl2), 0u) << "the handler's break byte";
  EXPECT_EQ(reg(OstraRegister::kUartAControl1), 0x4001u) << "the break bits cleared again, then the port given back";
  EXPECT_EQ(reg(OstraRegister::kInterrupt2Enable) & kUartABreak, 0u);
  // The break byte's transmit bit (31) is acknowledged by the monitor's
  // serial fast path at the next interrupt once the debugger has the port.
  EXPECT_EQ(reg(Board::kInterrupt2Register) & ~Board::kUartATransmittedBit, 0x1u) << "the break cleared";
  EXPECT_EQ(reg(OstraRegister::kInterrupt6Enable), kDebuggerOwnsPort | 0x1);
  EXPECT_EQ(port.calls.back(), "close");
  EXPECT_EQ(ExceptionServer::InterruptVector(kUartABreakException),
            (ExceptionServer::VectorEntry{ExceptionServer::kNullHandlerCode, 0}));
}

TEST_F(SerialWatcherTest, StaleBytesOfAnUnfinishedCommandAreDroppedAfterTwoMinutes) {
  Converse([] {
    EXPECT_EQ(Say(">!!"), "");
    for (uint32_t waited = 0; waited < kQuietRounds * kWatcherRound + 500; waited += 30000) DelayMilliseconds(30000);
    EXPECT_TRUE(port.input.empty());
    EXPECT_EQ(Say(kQueryCommand), "ACK") << "the next command is read whole";
  });
}

TEST_F(SerialWatcherTest, ANewFrontWindowIsReportedInsteadOfTheTouch) {
  const RAMReference window = New(kTitledWindowClass);
  views[window.Value()].titleHeight = 16;
  NativeCodeTable::RegisterSystemRoutine(SystemCode(kFirstServerCode + 9), [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
    *reinterpret_cast<Box*>(a.words[0]) = Box{-2147483647 - 1, 20, 2147483647, -300};  // the widest numerals
    return 0;
  });
  world.classes.DefineClass(kTitledWindowClass, {.precedence = {1},
                                                 .operations = {NativeEntry(0x1, StandInCode(0x1)),
                                                                NativeEntry(0x1058, SystemCode(kFirstServerCode + 9)),
                                                                NativeEntry(0x105e, StandInCode(0x105e))}});
  iScreen = NewWithSubviews(kPlainViewClass, {window});
  Converse([&] {
    EXPECT_EQ(Say(kTrackOnCommand), "");
    EXPECT_EQ(Say(kTouchCommand), "ACK");
    EXPECT_EQ(Say("0|10,20|30,40|250" + kEnd), "-2147483648,20,2147483647,-300" + kEnd);
    EXPECT_EQ(TakeTouch(), "none") << "the line is dropped";
    EXPECT_EQ(ObjectMethod(iQuality.Value(), kLastFrontWindowOperation), window.Value());
    EXPECT_EQ(Say(kTouchCommand), "ACK");
    EXPECT_NE(Say("0|10,20|30,40|250" + kEnd), "NAK") << "the same window: the touch is played";
    EXPECT_EQ(TakeTouch(), "10,20>30,40 in 250");
  });
}

TEST_F(SerialWatcherTest, WhileTheModemIsBusyATouchWaitsForLater) {
  iModem = New(kPlainViewClass);
  NativeCodeTable::RegisterSystemRoutine(SystemCode(kFirstServerCode + 9), [](ArgumentWord, A, uint32_t) -> ArgumentWord {
    return 1;
  });
  world.classes.DefineClass(kTestExceptionClass, {.precedence = {1}, .operations = {NativeEntry(0x826, SystemCode(kFirstServerCode + 9))}});
  iModem = New(kTestExceptionClass);
  Converse([] {
    EXPECT_EQ(Say(kTouchCommand), "ACK") << "no communication wait asked for";
    EXPECT_EQ(Say("0|1,2|3,4|5" + kEnd), "0" + kEnd);  // a black screen
    EXPECT_EQ(TakeTouch(), "1,2>3,4 in 5");
    EXPECT_EQ(Say(kWaitOnCommand), "");
    EXPECT_EQ(Say(kTouchCommand + "0|1,2"), "CMW");
    DelayMilliseconds(5000);
    EXPECT_TRUE(port.input.empty()) << "what was pending is dropped";
  });
  iModem = nilObject;
}

TEST_F(SerialWatcherTest, TheMemoryCommandsTakeMemoryAwayAndGiveItBack) {
  world.SetFixedWords(kBufferClass, 0);
  const RAMReference keptSystemCluster = systemCluster;
  systemCluster = gCurrentCluster;
  const std::string kFree = ">!  !3", kBoth = ">\"!! 5", kOnly40 = "> \" !4";
  Converse([&] {
    EXPECT_EQ(Say(kBoth), "");
    EXPECT_EQ(debuggingFlags & 0x60, 0x60u);
    EXPECT_EQ(Say(kOnly40), "");
    EXPECT_EQ(debuggingFlags & 0x60, 0x40u);
    EXPECT_EQ(Say(kFree), "");
    EXPECT_EQ(debuggingFlags & 0x60, 0u);
  });
  systemCluster = keptSystemCluster;
  EXPECT_EQ(honks, 0u) << "the buffers were made";
}

}  // namespace
