/*
 * Drives the exception server's handler tables and its interrupt dispatch on the simulated board.
 * A test registers handlers, latches and enables interrupt bits, then reaches an interrupt point
 * and compares which handlers ran and what the registers hold. The server runs handlers through
 * TestCaller, which passes the server's own codes back to it and records the test's code in gCalls
 * before running gHandlerBody. These globals and the board are shared by all tests, so SetUp
 * renews them, and tests that loop over cases often call it again for each one.
 */
#include "Hardware/Basics/ExceptionServerOstra.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Hardware/Basics/ExceptionServer.h"
#include "Hardware/Basics/MipsCache.h"
#include "Platform/Board/ProcessorCaches.h"
#include "Hardware/Basics/WellKnownReset.h"
#include "monitor/NormalInterrupt.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/InterruptPoints.h"
#include "Platform/Board/Processor.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SerialInterfaceBus.h"
#include "Platform/Board/SerialLines.h"
#include "Platform/Board/SibDmaEngines.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/WriteBreaks.h"
#include "TestSupport/OutputCapture.h"

namespace {

using namespace Board;
namespace ES = ExceptionServer;

// The one code TestCaller records. Tests tell their handlers apart by the parameter, which is
// mostly the entry's index.
constexpr uint32_t kRecordCode = ES::kSystemRoutineCodeBit | 8040;  // a test's handler
constexpr uint32_t kSupervisorRunning = 0x80105301;                 // enabled, mask 0x53
// The interrupt status registers lie a word apart, so interrupt3 is 8 bytes and interrupt5 16
// bytes behind interrupt1. Each one's enable register is kInterruptEnableDistance further on.
constexpr uint32_t kInterrupt3 = kInterrupt1Register + 8;
constexpr uint32_t kInterrupt5 = kInterrupt1Register + 16;

// The state of the processor and the server at the moment a handler started. It is gone once the
// dispatch has returned, so it is kept for the checks afterwards.
struct Call {
  uint32_t parameter;
  uint32_t status;
  uint32_t inExceptionHandling;
  bool atInterruptLevel;
};
std::vector<Call> gCalls;
// What a test's handler does besides recording (clearing its source).
std::function<void(uint32_t)> gHandlerBody;

uint32_t Register(uint32_t offset) { return LoadRegister(kSystemControllerRegisterBlock + offset); }
void SetRegister(uint32_t offset, uint32_t value) { StoreRegister(kSystemControllerRegisterBlock + offset, value); }

// Turns a handler code into a call. The fan-out handler and the null handler are the server's real
// ones, so tests go through them. A code that is not known fails the assertion and returns with
// nothing recorded.
void TestCaller(uint32_t code, uint32_t parameter) {
  if (code == ES::kHandleTundrelInterruptsCode) return ES::HandleTundrelInterrupts(parameter);
  if (code == ES::kNullHandlerCode) return ES::NullHandler(parameter);
  ASSERT_EQ(code, kRecordCode);
  // The call is recorded before the body runs, because a body may let in a nested interrupt, and
  // gCalls should show the outer handler first.
  gCalls.push_back({parameter, ReadStatus(), ES::InExceptionHandling(), ES::AtInterruptLevel()});
  if (gHandlerBody) gHandlerBody(parameter);
}

// The parameters of the recorded calls in the order in which the handlers started.
std::vector<uint32_t> Parameters() {
  std::vector<uint32_t> out;
  for (const Call& c : gCalls) out.push_back(c.parameter);
  return out;
}

class ExceptionServerOstraTest : public ::testing::Test {
 protected:
  // The vectors and the caller are in place before the status register enables interrupts. Tests
  // call this again inside loops to get a fresh board, so it must not rely on running once.
  void SetUp() override {
    PowerOnBoard();
    ES::Reset();
    ES::SetHandlerCaller(&TestCaller);
    ES::InstallHardwareExceptionVectors();
    WriteStatus(kSupervisorRunning);
    gCalls.clear();
    gHandlerBody = nullptr;
  }
  // The caller is detached and the board powered on again, so that no latched bit or handler
  // reaches the next test.
  void TearDown() override {
    ES::SetHandlerCaller(nullptr);
    ES::Reset();
    PowerOnBoard();
  }
};

// A fresh entry holds the null handler with its own index as the parameter. Entries 134 and 135
// start with the early power-good handler instead, and the two software entries with parameter 0.
TEST_F(ExceptionServerOstraTest, TheTablesStartWithNullHandlersAndTheirIndicesAndTakeOnlyTheirOwnIndices) {
  ES::VectorEntry entry;
  for (uint32_t index : {0u, 93u, 129u, 133u, 136u, 183u}) {
    ASSERT_TRUE(ES::RegisteredHandler(index, entry));
    EXPECT_EQ(entry, (ES::VectorEntry{ES::kNullHandlerCode, index})) << index;
  }
  for (uint32_t index : {134u, 135u}) {
    ASSERT_TRUE(ES::RegisteredHandler(index, entry));
    EXPECT_EQ(entry, (ES::VectorEntry{ES::kEarlyPwrOKTransitionCode, index})) << index;
  }
  EXPECT_EQ(ES::SoftwareInterruptHandler(0), (ES::VectorEntry{ES::kNullHandlerCode, 0}));
  EXPECT_EQ(ES::SoftwareInterruptHandler(1), (ES::VectorEntry{ES::kNullHandlerCode, 0}));

  EXPECT_TRUE(ES::RegisterHandler(183, kRecordCode, 7));
  // 183 is the last entry that can be registered. The software entries lie directly behind it in
  // memory, so an index of 184 let through would overwrite the low software entry.
  EXPECT_FALSE(ES::RegisterHandler(184, kRecordCode, 8));
  EXPECT_FALSE(ES::RegisteredHandler(184, entry));
  EXPECT_EQ(ES::SoftwareInterruptHandler(0).code, ES::kNullHandlerCode) << "184 is no software entry";
  ASSERT_TRUE(ES::RegisteredHandler(183, entry));
  EXPECT_EQ(entry, (ES::VectorEntry{kRecordCode, 7}));
  EXPECT_TRUE(ES::UnregisterHandler(183));
  ASSERT_TRUE(ES::RegisteredHandler(183, entry));
  // Unregistering leaves parameter 0, not the index 183 the entry had at the start.
  EXPECT_EQ(entry, (ES::VectorEntry{ES::kNullHandlerCode, 0}));

  // Any value but 0 selects the high software entry: 1, 2 and 0x80 all land in entry 1 and leave
  // entry 0 alone. The 9 below does the same for unregistering.
  for (uint8_t which : {uint8_t(1), uint8_t(2), uint8_t(0x80)}) {
    ES::RegisterSWIntHandler(which, kRecordCode, which);
    EXPECT_EQ(ES::SoftwareInterruptHandler(1), (ES::VectorEntry{kRecordCode, which})) << int(which);
    EXPECT_EQ(ES::SoftwareInterruptHandler(0).code, ES::kNullHandlerCode);
  }
  ES::UnregisterSWIntHandler(9);
  EXPECT_EQ(ES::SoftwareInterruptHandler(1), (ES::VectorEntry{ES::kNullHandlerCode, 0}));
}

TEST_F(ExceptionServerOstraTest, EntriesAreStoredBigEndianCodeWordFirstFromTheEndOfTheConstants) {
  ES::RegisterHandler(5, 0x10001F40, 0x11223344);
  ES::RegisterSWIntHandler(1, 0x10001F41, 0xA0B0C0D0);
  const uint8_t entry5[] = {0x10, 0x00, 0x1F, 0x40, 0x11, 0x22, 0x33, 0x44};
  const uint8_t softwareHigh[] = {0x10, 0x00, 0x1F, 0x41, 0xA0, 0xB0, 0xC0, 0xD0};
  const uint8_t entry134[] = {0x10, 0x00, 0x1F, 0x41, 0x00, 0x00, 0x00, 0x86};
  for (uint32_t i = 0; i < 8; ++i) {
    // Entries are 8 bytes each from 0x400, so entry 5 starts at 0x428, entry 134 at 0x830 and the
    // high software entry at 0x9C8. Reading byte by byte makes the check independent of how words
    // are loaded.
    EXPECT_EQ(Load8(Address(0x400 + 5 * 8 + i)), entry5[i]) << i;
    EXPECT_EQ(Load8(Address(0x400 + 184 * 8 + 8 + i)), softwareHigh[i]) << i;
    EXPECT_EQ(Load8(Address(0x400 + 134 * 8 + i)), entry134[i]) << i;
  }
}

// A source of the points table: how it becomes pending without being a
// point itself, with its own enable on or off, and what its handler clears.
struct Source {
  const char* name;
  uint32_t parameter;
  std::function<void()> setUp;
  // With true the source's own enable is set before the bit is latched. With false the bit waits
  // behind its enable, and the enable function below supplies the write that lets it in.
  std::function<void(bool enabled)> latch;
  std::function<void()> enable;
  std::function<void()> clear;
};

// 0x1000 is the bit of pin 12.
void EnableCardSlot2Pin12() {
  StoreRegister16(kCardSlotModule2 + kCardSlotIoPosInterruptEnable, 0x1000);
}

// The alarm and the card pin need their latched bit cleared by the handler. The software sources
// have no enable in interrupt1, so their enable writes 0 there just to provide an interrupt point,
// and their handlers clear nothing.
const Source kSources[] = {
    {"the alarm, entry 129", 129, [] { ES::RegisterHandler(129, kRecordCode, 129); },
     [](bool enabled) {
       if (enabled) SetRegister(kInterrupt5 + kInterruptEnableDistance, kClockAlarmBit);
       LatchInterrupt(kInterrupt5, kClockAlarmBit);
     },
     [] { SetRegister(kInterrupt5 + kInterruptEnableDistance, kClockAlarmBit); },
     [] { SetRegister(kInterrupt5, kClockAlarmBit); }},
    {"card slot 2 pin 12, entry 172", 172,
     [] {
       // Initialisation puts the fan-out handler at entry 93, which is where interrupt3 bit 2
       // leads: 64 + (31 - 2) = 93. The fan-out then calls entry 172 for this pin.
       ES::InitExceptionServer();
       ES::RegisterHandler(172, kRecordCode, 172);
       SetRegister(kInterrupt3 + kInterruptEnableDistance, 1u << 2);
     },
     [](bool enabled) {
       if (enabled) EnableCardSlot2Pin12();
       LatchCardSlotInterrupt(kCardSlotModule2, kCardSlotIoPosInterrupt, 0x1000);
     },
     &EnableCardSlot2Pin12, [] { StoreRegister16(kCardSlotModule2 + kCardSlotIoPosInterrupt, 0x1000); }},
    {"software low", 1000, [] { ES::RegisterSWIntHandler(0, kRecordCode, 1000); }, [](bool) { ES::SetSWLowInterrupt(); },
     [] { SetRegister(kInterrupt1Register + kInterruptEnableDistance, 0); }, [] {}},
    {"software high", 1001, [] { ES::RegisterSWIntHandler(1, kRecordCode, 1001); },
     [](bool) { ES::SetSWHighInterrupt(); }, [] { SetRegister(kInterrupt1Register + kInterruptEnableDistance, 0); },
     [] {}},
};

// The places where a pending interrupt can get in: a write to an enable register, restoring the
// mode, dozing, and moving the clock on.
enum class Point { kEnableWrite, kRestoreMode, kDoze, kClockAdvance };

// Combines each of the four sources with each of the four points. A handler must run exactly once
// at the chosen point, and the steps before it, masked or not at a point, must run none.
TEST_F(ExceptionServerOstraTest, EachSourceRunsItsHandlerAtEachPointAndNowhereElseAndNeverWhileMasked) {
  const struct {
    const char* name;
    Point point;
  } points[] = {{"an enable write", Point::kEnableWrite},
                {"RestoreMode", Point::kRestoreMode},
                {"Doze", Point::kDoze},
                {"a clock advance", Point::kClockAdvance}};
  for (const Source& source : kSources) {
    for (const auto& point : points) {
      SCOPED_TRACE(std::string(source.name) + " at " + point.name);
      SetUp();
      source.setUp();
      // Set after SetUp, which empties the body. Without the clearing, the alarm and the card pin
      // would stay pending after their handler.
      gHandlerBody = [&source](uint32_t) { source.clear(); };
      if (point.point == Point::kEnableWrite) {
        source.latch(false);
        // The processor already admits interrupts here, so the quiet is due to no point having
        // been reached.
        EXPECT_TRUE(gCalls.empty()) << "latching is no point";
        ReadCause();
        SetRegister(kInterrupt2Register, 0);  // a store to a status register is none either
        EXPECT_TRUE(gCalls.empty());
        source.enable();
      } else {
        const ProcessorModeBits mode = SetSupervisorMode();
        // Masked before latching, because latch(true) writes enable registers and such a write
        // would otherwise take the interrupt at once. The mode saved just before is the one
        // RestoreMode puts back.
        MaskAllInterrupts();
        source.latch(true);
        // Every point but the unmasking one, while masked: nothing.
        Doze();
        AdvanceClock(1);
        SetRegister(kInterrupt1Register + kInterruptEnableDistance, 0);
        ASSERT_TRUE(gCalls.empty()) << "nothing while masked";
        if (point.point == Point::kRestoreMode) {
          RestoreMode(mode);
        } else {
          // This sets the status without taking anything, so the doze or the clock step that
          // follows is what lets the interrupt in.
          WriteStatus(kSupervisorRunning);  // no point: the register alone
          EXPECT_TRUE(gCalls.empty());
          if (point.point == Point::kDoze) Doze();
          if (point.point == Point::kClockAdvance) AdvanceClock(1);
        }
      }
      EXPECT_EQ(Parameters(), std::vector<uint32_t>{source.parameter});
      for (const Call& c : gCalls) EXPECT_TRUE(c.atInterruptLevel);
      EXPECT_EQ(ReadStatus(), kSupervisorRunning) << "the mode comes back";
      EXPECT_EQ(ES::InExceptionHandling(), 0u);
      EXPECT_FALSE(ES::AtInterruptLevel());
    }
  }
}

TEST_F(ExceptionServerOstraTest, ABitIsServedOnceAPassHighestFirstAndOneWithoutHandlerEndsDisabled) {
  // Entries count from the top bit down, 32 to a register: interrupt1 bit 31 is entry 0 and its
  // bit 0 entry 31, and interrupt2 bit 23 is entry 32 + 8 = 40.
  ES::RegisterHandler(0, kRecordCode, 0);    // interrupt1 bit 31
  ES::RegisterHandler(31, kRecordCode, 31);  // interrupt1 bit 0
  // A code of 0 marks an entry without a handler. This differs from the null handler, which is a
  // code that gets run.
  ES::RegisterHandler(40, 0u, 0);            // interrupt2 bit 23: switched off
  gHandlerBody = [](uint32_t parameter) {
    // Bit 31's handler clears its bit and latches it again at once.
    if (parameter == 0) {
      SetRegister(kInterrupt1Register, 0x80000000);
      LatchInterrupt(kInterrupt1Register, 0x80000000);
    }
    if (parameter == 31) SetRegister(kInterrupt1Register, 1);
  };
  LatchInterrupt(kInterrupt1Register, 0x80000001);
  // Bit 22 is latched too but not enabled below, so its entry, which still has the null handler,
  // must not be reached.
  LatchInterrupt(kInterrupt2Register, 0x00800000 | 0x00400000);
  // The enable writes below are interrupt points. Masked, they take nothing, and the one
  // TakeException is the whole dispatch under test.
  MaskAllInterrupts();
  SetRegister(kInterrupt1Register + kInterruptEnableDistance, 0x80000001);
  SetRegister(kInterrupt2Register + kInterruptEnableDistance, 0x00800000 | 0x0000FF00);

  TakeException(kExceptionInterrupt, kInterruptPointAddress);  // one dispatch
  // Entry 0 runs once although its handler latches the bit again, so a pass does not return to a
  // bit it has served.
  EXPECT_EQ(Parameters(), (std::vector<uint32_t>{0, 31}));
  EXPECT_EQ(Register(kInterrupt1Register), 0x80000000u) << "re-raised, left for the next interrupt";
  // The enable register held 0x0080FF00 and loses just bit 23, whose entry has no code.
  EXPECT_EQ(Register(kInterrupt2Register + kInterruptEnableDistance), 0x0000FF00u) << "switched off, only it";
  for (const Call& c : gCalls) {
    // 0x1301 picks out the enable bit and the mask bits 8, 9 and 12. A result of 1 means that
    // interrupts are on while those three lines are shut out.
    EXPECT_EQ(c.status & 0x1301u, 1u) << "I/O handlers run enabled with the lower lines masked";
    EXPECT_EQ(c.status & kMaskHighPriority, kMaskHighPriority);
    EXPECT_EQ(c.inExceptionHandling, ES::kInterruptFrameSize);
  }
  // The line masks 0x53 are still in the saved value, and its two low bits are 0.
  EXPECT_EQ(ES::StatusRegSaveHWGeneral() & 0xFF03u, 0x5300u) << "saved after the exception's push";
}

TEST_F(ExceptionServerOstraTest, TheHighPriorityLineRunsEntry135AloneAndNestsInsideAnIoHandler) {
  ES::RegisterHandler(135, kRecordCode, 135);
  ES::RegisterHandler(0, kRecordCode, 0);
  SetRegister(kInterrupt6Register + kInterruptEnableDistance, kHighPriorityRouteBit);
  // Entry 0's handler latches the high-priority source while it runs, then masks and restores the
  // mode, which gives the nested interrupt its point. Each handler clears its own source.
  gHandlerBody = [](uint32_t parameter) {
    if (parameter == 135) SetRegister(kInterrupt5, kHighPrioritySourceBit);
    if (parameter == 0) {
      SetRegister(kInterrupt1Register, 0x80000000);
      LatchInterrupt(kInterrupt5, kHighPrioritySourceBit);
      const ProcessorModeBits mode = SetSupervisorMode();
      MaskAllInterrupts();
      RestoreMode(mode);  // the power-good transition gets in here
    }
  };
  // Cause bit 14 with the I/O line raised too: one exception serves 135 only.
  MaskAllInterrupts();
  LatchInterrupt(kInterrupt5, kHighPrioritySourceBit);
  LatchInterrupt(kInterrupt1Register, 0x80000000);
  SetRegister(kInterrupt1Register + kInterruptEnableDistance, 0x80000000);
  // Both lines are pending and just entry 135 runs. Interrupt1 bit 31 stays latched and is what
  // the second half of the test serves.
  TakeException(kExceptionInterrupt, kInterruptPointAddress);
  ASSERT_EQ(Parameters(), std::vector<uint32_t>{135});
  // Unlike the I/O handlers, this one runs with the interrupt enable bit off.
  EXPECT_EQ(gCalls[0].status & kStatusInterruptEnable, 0u) << "with interrupts still off";

  gCalls.clear();
  WriteStatus(kSupervisorRunning);
  TakeAdmittedInterrupts();
  ASSERT_EQ(Parameters(), (std::vector<uint32_t>{0, 135}));
  // Entry 0 runs one frame deep and entry 135, nested inside it, two frames deep. The stack
  // pointer must be back at the top once both have returned.
  EXPECT_EQ(gCalls[0].inExceptionHandling, ES::kInterruptFrameSize);
  EXPECT_EQ(gCalls[1].inExceptionHandling, 2 * ES::kInterruptFrameSize);
  EXPECT_EQ(ES::HardwareExceptionStackPtr(), Board::kHardwareExceptionStackTop.Value());
}

// Each way of ending up without a handler throws WarmReset and leaves the kernel register pointing
// at WellKnownReset, where the monitor goes on.
TEST_F(ExceptionServerOstraTest, WhatTheSystemDoesNotServeGoesToTheMonitorWithTheResetInTheKernelRegister) {
  const struct {
    const char* name;
    std::function<void()> raise;
  } cases[] = {
      {"the high-priority line with a zero entry 135",
       [] {
         ES::RegisterHandler(135, 0u, 0);
         LatchInterrupt(kInterrupt5, kHighPrioritySourceBit);
       }},
      {"a source firing with its NullHandler",
       [] {
         SetRegister(kInterrupt1Register + kInterruptEnableDistance, 1);
         LatchInterrupt(kInterrupt1Register, 1);
       }},
      {"a break on the monitor's serial line",
       [] {
         SetRegister(kInterrupt2Register + kInterruptEnableDistance, ES::kUartAReceiveBit);
         LatchInterrupt(kInterrupt2Register, ES::kUartAReceiveBit | ES::kUartABreakBit);
       }},
      {"an exception that is no interrupt", [] { TakeException(kExceptionBreakpoint, 0x9FC00400); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // Arms both the high-priority route and the serial fast path, so a single setup suits every
    // case.
    SetRegister(kInterrupt6Register + kInterruptEnableDistance, kHighPriorityRouteBit | ES::kMonitorSerialFastPathBit);
    // Masked, so the enable writes in the cases do not take the interrupt early. The unmasking and
    // the point follow once the source is complete. The breakpoint case throws from raise itself.
    MaskAllInterrupts();
    // Cleared first, so the pointer found afterwards was set by this case and is not left from the
    // one before.
    SetKernelRegister(nullptr);
    EXPECT_THROW(
        {
          c.raise();
          WriteStatus(kSupervisorRunning);
          TakeAdmittedInterrupts();
        },
        WarmReset);
    EXPECT_EQ(KernelRegister(), &WellKnownReset);
  }
}

// The constants' write protection as the protection server programs it:
// one triple over the constants and the tables behind them, watching
// writes. The bracket lifts it and puts it back, as the server's
// UnprotectConstants and ProtectConstants do.
constexpr uint32_t kConstantsTriple = 4;
// Writes the triple's three words: start address 0, range up to the last protected byte, and the
// condition, which is 0 when off. The condition goes last, when the range it applies to is in
// place.
void ProgramConstantsTriple(bool on) {
  const Address triple = kBreakpointModuleRegisters + kBreakModuleFirstTriple + kBreakModuleTripleSize * kConstantsTriple;
  Store32(triple, 0);
  Store32(triple + 8, ES::kProtectedConstantsSize - 1);
  Store32(triple + 4, on ? kBreakTripleEnableOn | kBreakTripleWatchesWrites | kBreakTripleRangeCondition : 0);
  // The triple is written with plain memory stores, so the simulated break module is told that its
  // registers have changed.
  BreakModuleChanged();
}
bool gConstantsProtected = false;
uint32_t gBracketCalls = 0;
// Lifts the protection and answers whether it was on before. The calls are counted to show how
// often the server opened the bracket.
bool UnprotectForTest() {
  ++gBracketCalls;
  const bool was = gConstantsProtected;
  ProgramConstantsTriple(false);
  gConstantsProtected = false;
  return was;
}
void ProtectForTest() {
  ProgramConstantsTriple(true);
  gConstantsProtected = true;
}

// With the constants protected, a table store inside the bracket lands and
// leaves them protected; the same store without it is refused by the break
// module in user mode (the entry as it was, the triple flagged, the bus
// error going to the monitor, which restarts the system); the supervisor's
// own stores pass. The first store of a boot lays the tables out, and that
// too is made inside the bracket.
TEST_F(ExceptionServerOstraTest, ATableStoreOutsideTheBracketIsRefusedInUserMode) {
  const struct {
    const char* name;
    bool bracket;
    bool user;
    bool refused;
  } cases[] = {
      {"inside the bracket, in user mode", true, true, false},
      {"outside the bracket, in user mode", false, true, true},
      {"outside the bracket, in supervisor mode", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ES::SetConstantsBracket({&UnprotectForTest, &ProtectForTest});
    // The protection is on before the tables are touched for the first time, so laying them out
    // also has to pass through the bracket.
    ProtectForTest();
    gBracketCalls = 0;
    WriteStatus(kRunningStatus);
    ES::VectorEntry entry;
    // This first lookup is what lays the tables out, in user mode. One bracket call covers the
    // whole layout.
    ASSERT_TRUE(ES::RegisteredHandler(40, entry)) << "the tables laid out with the constants protected";
    EXPECT_EQ(entry, (ES::VectorEntry{ES::kNullHandlerCode, 40}));
    EXPECT_EQ(gBracketCalls, 1u) << "the layout lifted the protection";
    EXPECT_EQ(Load32(kBreakpointModuleRegisters), 0u) << "no triple fired";
    // Removing the bracket leaves the triple programmed, so the next store meets the protection
    // directly.
    if (!c.bracket) ES::SetConstantsBracket({});
    WriteStatus(c.user ? kRunningStatus : kSupervisorRunning);
    SetKernelRegister(nullptr);
    std::string log;
    bool restarted = false;
    {
      // The capture takes in what is printed while the store is tried, and its block ends before
      // the checks, whose own messages are not swallowed.
      testsupport::OutputCapture capture;
      try {
        ES::RegisterHandler(40, kRecordCode, 5);
      } catch (const WarmReset&) {
        restarted = true;
      }
      log = capture.text();
    }
    EXPECT_EQ(restarted, c.refused);
    // Looking the entry up is possible while protected, because the triple watches writes.
    ASSERT_TRUE(ES::RegisteredHandler(40, entry));
    EXPECT_EQ(entry, c.refused ? (ES::VectorEntry{ES::kNullHandlerCode, 40}) : (ES::VectorEntry{kRecordCode, 5}));
    // The status word has one bit for each triple, so triple 4 shows as 0x10.
    EXPECT_EQ(Load32(kBreakpointModuleRegisters), c.refused ? 1u << kConstantsTriple : 0u);
    EXPECT_EQ(log.find("an exception the system does not serve") != std::string::npos, c.refused) << log;
    EXPECT_TRUE(gConstantsProtected) << "the constants are protected again";
    ES::SetConstantsBracket({});
  }
  // Switches the triple off, so later stores to the tables are not watched.
  ProgramConstantsTriple(false);
}

TEST_F(ExceptionServerOstraTest, TheMonitorsSerialFastPathOnlyAcknowledgesAReceive) {
  // Entry 32 gets a handler so that a receive passed on to the system would show up in gCalls. The
  // fast path has to finish before the tables are consulted.
  ES::RegisterHandler(32, kRecordCode, 32);
  SetRegister(kInterrupt6Register + kInterruptEnableDistance, ES::kMonitorSerialFastPathBit);
  MaskAllInterrupts();
  SetRegister(kInterrupt2Register + kInterruptEnableDistance, ES::kUartAReceiveBit);
  LatchInterrupt(kInterrupt2Register, ES::kUartAReceiveBit);
  StartRecordingRegisterWrites();
  TakeException(kExceptionInterrupt, kInterruptPointAddress);
  const std::vector<RegisterWrite> writes = StopRecordingRegisterWrites();
  EXPECT_TRUE(gCalls.empty());
  // One store is all the fast path makes: the receive bit written back to interrupt2 to
  // acknowledge it.
  EXPECT_EQ(writes, (std::vector<RegisterWrite>{
                        {kSystemControllerRegisterBlock + kInterrupt2Register, 4, ES::kUartAReceiveBit}}));
  EXPECT_EQ(ES::InExceptionHandling(), 0u);
}

// A byte on the console's line reaches the fast path at the next interrupt
// point, with interrupt2Enable left as the system keeps it: a zero byte
// (the line break) goes to the monitor, another is only taken off the line.
TEST_F(ExceptionServerOstraTest, AByteOnTheConsoleLineReachesTheFastPathAtTheNextInterruptPoint) {
  const struct {
    const char* name;
    char byte;
    bool armed;  // interrupt6Enable bit 11
    bool toMonitor;
    size_t leftOnLine;
  } cases[] = {
      {"a zero byte with the fast path armed", '\0', true, true, 0},
      {"a plain byte with it armed", 'x', true, false, 0},
      {"a zero byte without it", '\0', false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // The line is local to the loop, so it is detached below before it goes out of scope, also
    // when the point throws.
    QueuedSerialLine line;
    AttachSerialLine(0, &line);
    SetRegister(kInterrupt6Register + kInterruptEnableDistance, c.armed ? ES::kMonitorSerialFastPathBit : 0);
    SetKernelRegister(nullptr);
    // Typing only queues the byte. The line is polled at TakeAdmittedInterrupts.
    line.Type(std::string(1, c.byte));
    bool reset = false;
    try {
      TakeAdmittedInterrupts();
    } catch (const WarmReset&) {
      reset = true;
    }
    AttachSerialLine(0, nullptr);
    EXPECT_EQ(reset, c.toMonitor);
    EXPECT_EQ(line.Waiting(), c.leftOnLine) << "the point polled the line";
    EXPECT_EQ(KernelRegister() == &WellKnownReset, c.toMonitor);
    EXPECT_TRUE(gCalls.empty()) << "no handler of the system's runs";
    const uint32_t status = Register(kInterrupt2Register);
    // The receive bit is cleared in the second case alone, where the fast path is armed and the
    // byte is no break. In the first case the monitor still finds it, and in the third nobody has
    // handled it.
    EXPECT_EQ(status & ES::kUartAReceiveBit, c.armed && !c.toMonitor ? 0u : ES::kUartAReceiveBit)
        << "acknowledged by the fast path; a break is left for the monitor to find";
    EXPECT_EQ(status & ES::kUartABreakBit, c.byte == '\0' ? ES::kUartABreakBit : 0u);
  }
}

TEST_F(ExceptionServerOstraTest, InitialisationSwitchesTheBreakOffDropsTheMonitorsHookAndKeepsInterrupt6) {
  // These three lines set up what initialisation has to change or keep: no vector, a hook of the
  // monitor, and a value in interrupt6.
  SetExceptionVector(nullptr);
  install_normal_int([] {});
  SetRegister(Board::kInterrupt6Register, 0x1234);
  const uint32_t status = ReadStatus();
  // Static, so the lambda can count without a capture. It is zeroed here because a static keeps
  // its value if the test is repeated in one run.
  static uint32_t drops;
  drops = 0;
  ES::SetInputSemaphoreDrop([] { ++drops; });
  // Both caches on: the vector's installation flushes the data cache and
  // the instruction cache, and the instruction cache once more after it.
  Board::WriteConfiguration(kInstructionCacheEnableBit | kDataCacheEnableBit);
  // The expected flushes are recorded by making them here, in the same order as initialisation
  // does. Checking that the list is not empty keeps two empty recordings from passing as equal.
  Board::StartRecordingCacheOperations();
  flush_dcache();
  flush_icache();
  flush_icache();
  const std::vector<Board::CacheOperation> flushes = Board::StopRecordingCacheOperations();
  ASSERT_FALSE(flushes.empty());
  Board::StartRecordingCacheOperations();
  ES::InitExceptionServer();
  EXPECT_EQ(Board::StopRecordingCacheOperations(), flushes);
  ES::SetInputSemaphoreDrop(nullptr);
  EXPECT_EQ(drops, 1u) << "the input semaphore dropped";
  EXPECT_EQ(ES::InterruptVector(35), (ES::VectorEntry{0, 35})) << "the break's code cleared, its parameter kept";
  EXPECT_EQ(ES::InterruptVector(93), (ES::VectorEntry{ES::kHandleTundrelInterruptsCode, 93}));
  EXPECT_EQ(InstalledNormalInterrupt(), nullptr);
  EXPECT_EQ(LoadRegister(kSystemControllerRegisterBlock + Board::kInterrupt6Register), 0x1234u);
  EXPECT_EQ(ReadStatus(), status) << "the mode restored";
  // A software interrupt shows that the new vector works. It stays pending while the handler is
  // registered and is taken at the next point.
  ES::SetSWLowInterrupt();
  ES::RegisterSWIntHandler(0, kRecordCode, 7);
  TakeAdmittedInterrupts();
  EXPECT_EQ(gCalls.size(), 1u) << "the dispatcher is at the vector";
}

TEST_F(ExceptionServerOstraTest, TheCardSlotModulesInterruptFansOutToThePinEntries) {
  ES::InitExceptionServer();
  // Every third entry from 160 gets a recording handler: 160, 163, 166, 169, 172, 175, 178 and
  // 181. The pins in between serve as the ones without a handler.
  for (uint32_t entry = 160; entry < 184; entry += 3) ES::RegisterHandler(entry, kRecordCode, entry);
  ES::RegisterHandler(175, kRecordCode, 175);
  for (uint32_t entry = 160; entry < 184; ++entry) {
    ES::VectorEntry e;
    ES::RegisteredHandler(entry, e);
    // A null handler that fires hands over to the monitor and would end the test, so the remaining
    // entries get code 0.
    if (e.code == ES::kNullHandlerCode) ES::RegisterHandler(entry, 0u, 0);  // no NullHandler breaks in
  }
  SetRegister(kInterrupt3 + kInterruptEnableDistance, 1u << 2);
  struct Case {
    const char* name;
    Address module;
    uint32_t status;
    uint32_t enable;
    uint16_t latched;
    uint16_t enabled;
    std::vector<uint32_t> calls;
    // The recording handlers clear no pin, so a handled pin stays latched. In the first case
    // 0x1028 is pins 12, 5 and 3; the fan-out clears pin 5 (0x20) and 0x1008 is left.
    uint16_t left;  // handled pins clear themselves, the rest is cleared
  };
  const Case cases[] = {
      {"module 2 rising 12 and 3, 5 unhandled", kCardSlotModule2, kCardSlotIoPosInterrupt,
       kCardSlotIoPosInterruptEnable, 0x1028, 0xFFFF, {172, 175}, 0x1008},
      {"module 1 falling, a disabled pin and one without a handler", kCardSlotModule1, kCardSlotIoNegInterrupt,
       kCardSlotIoNegInterruptEnable, 0x1808, 0x0808, {169}, 0x1808},
      {"module 2 falling pin 2, no handler", kCardSlotModule2, kCardSlotIoNegInterrupt,
       kCardSlotIoNegInterruptEnable, 0x0004, 0x0004, {}, 0x0004},
      {"a multi-function pin clears all sixteen", kCardSlotModule1, kCardSlotMfioPosInterrupt,
       kCardSlotMfioPosInterruptEnable, 0x8001, 0x0001, {}, 0x0000},
  };
  const Address control1 = kCardSlotModule1 + kCardSlotControl;
  const Address control2 = kCardSlotModule2 + kCardSlotControl;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gCalls.clear();
    // Enabling and latching the pins happen while masked, so the exception taken below is the
    // first to see them.
    MaskAllInterrupts();
    // Module 1 starts with bit 2 set as well, which shows in the writes below that re-arming
    // leaves the other bits alone: 5, 4, 5, 7 for module 1 and 1, 0, 1, 3 for module 2.
    StoreRegister16(control1, 0x5);
    StoreRegister16(control2, 0x1);
    StoreRegister16(c.module + c.enable, c.enabled);
    LatchCardSlotInterrupt(c.module, c.status, c.latched);
    ASSERT_NE(Register(kInterrupt3) & 4u, 0u) << "the modules' output latched interrupt3 bit 2";
    StartRecordingRegisterWrites();
    WriteStatus(kSupervisorRunning);
    TakeException(kExceptionInterrupt, kInterruptPointAddress);
    const std::vector<RegisterWrite> writes = StopRecordingRegisterWrites();
    EXPECT_EQ(Parameters(), c.calls);
    for (const Call& call : gCalls) EXPECT_EQ(call.status & 0x1301u, 1u);
    EXPECT_EQ(LoadRegister16(c.module + c.status), c.left);
    // One acknowledgement and eight re-arming writes are the least there can be. The check also
    // keeps the range of the last eight within the vector.
    ASSERT_GE(writes.size(), 9u);
    // Acknowledging before the pins are read means that an edge arriving during the fan-out can
    // latch interrupt3 again instead of being wiped out at the end.
    EXPECT_EQ(writes.front(), (RegisterWrite{kSystemControllerRegisterBlock + kInterrupt3, 4, 4})) << "acknowledged first";
    const std::vector<RegisterWrite> rearm(writes.end() - 8, writes.end());
    EXPECT_EQ(rearm, (std::vector<RegisterWrite>{{control1, 2, 0x5}, {control2, 2, 0x1}, {control1, 2, 0x4},
                                                 {control2, 2, 0x0}, {control1, 2, 0x5}, {control2, 2, 0x1},
                                                 {control1, 2, 0x7}, {control2, 2, 0x3}}))
        << "bit 1 off, bit 0 off, bit 0 on, bit 1 on, module 1 before module 2";
    // The loop does not call SetUp again, so the module's pins, their enable and interrupt3 are
    // cleared here for the next case.
    SetRegister(kInterrupt3, 4);
    StoreRegister16(c.module + c.enable, 0);
    StoreRegister16(c.module + c.status, 0xFFFF);
  }
}

}  // namespace

namespace {

// The telecom DMA's half and full events reach entries 11 and 12 through
// the dispatcher, each at the doze that waits for it; the handlers
// acknowledge their bits as the line handler does.
TEST_F(ExceptionServerOstraTest, TheTelecomDmaEventsReachEntries11And12EachAtTheDozeThatWaitsForIt) {
  ES::RegisterHandler(11, kRecordCode, 11);
  ES::RegisterHandler(12, kRecordCode, 12);
  // Entry 11 is the half event and entry 12 the full one. Each handler clears its own bit, so the
  // next doze waits for a new event.
  gHandlerBody = [](uint32_t parameter) {
    SetRegister(kInterrupt1Register, parameter == 11 ? kSibTelecomHalfBit : kSibTelecomFullBit);
  };
  std::vector<uint64_t> ticks;  // when each handler ran
  SetRegister(kSibSizeRegister, 191u << 2);
  SetRegister(kSibTelRxStartRegister, (kMainRAM.base + 0x1000).Value() + 0x40000000);
  SetRegister(kSibTelTxStartRegister, (kMainRAM.base + 0x2000).Value() + 0x40000000);
  SetRegister(OstraRegister::kMasterClock, kSibClockBit);
  SetRegister(kSibControlRegister, kSibEnableBit | kSibTelecomChannelBit | 39u << 16);
  SetRegister(kInterrupt1Register + kInterruptEnableDistance, kSibTelecomHalfBit | kSibTelecomFullBit);
  // Starting the DMA comes last, after the buffers, the clock, the channel and the interrupt
  // enables are set, so the first event is not lost.
  SetRegister(kSibDmaRegister, kSibTelecomReceiveDmaBit | kSibTelecomTransmitDmaBit);
  const uint64_t start = ClockTicks();
  for (uint32_t n = 0; n < 150; ++n) {
    const size_t before = gCalls.size();
    Doze();
    // Each doze must end with exactly one handler run. None would mean it woke without an event,
    // and two that events had piled up.
    ASSERT_EQ(gCalls.size(), before + 1) << "one event a doze";
    ticks.push_back(ClockTicks() - start);
  }
  for (uint32_t n = 0; n < 150; ++n) ASSERT_EQ(gCalls[n].parameter, n % 2 == 0 ? 11u : 12u) << n;
  for (const Call& c : gCalls) EXPECT_TRUE(c.atInterruptLevel);
  // Event k comes when 48 · k samples at 7200 a second have passed.
  EXPECT_EQ(ticks[0], 219u);
  EXPECT_EQ(ticks[1], 437u);
  EXPECT_EQ(ticks[149], 32768u) << "the 150th a second after the start";
  EXPECT_EQ(SibDmaMissedEvents(SibDmaDirection::kTelecomTransmit), 0u);
}

}  // namespace
