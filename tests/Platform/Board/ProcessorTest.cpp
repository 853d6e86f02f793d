// The processor model: the mode word and its bracket, the trap that takes
// user-mode code into supervisor mode, the exception entry and return, and
// the Cause register's lines.
#include "Platform/Board/Processor.h"

#include <gtest/gtest.h>

#include <string>

#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/StoreHook.h"
#include "Platform/Board/SystemControllerClock.h"

namespace {

using namespace Board;

Address At(uint32_t offset) { return kSystemControllerRegisterBlock + offset; }

class ProcessorTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    ResetDeviceRegisters();
    ResetProcessorRegisters();
    SetExceptionVector(nullptr);
    ResetProcessorMode();
  }
};

TEST_F(ProcessorTest, SetSupervisorModeFromSupervisorModeOnlyReadsStatus) {
  WriteStatus(0x80105301);
  EXPECT_EQ(SetSupervisorMode(), 0x80105301u & 0xFF03);
  EXPECT_EQ(ReadStatus(), 0x80105301u);
  EXPECT_EQ(ReadExceptionProgramCounter(), 0u) << "no exception was taken";
}

TEST_F(ProcessorTest, SetSupervisorModeFromUserModeTrapsAndComesBackInSupervisorMode) {
  struct Case {
    uint32_t status;
    uint32_t mode;   // the word the caller gets
    uint32_t after;  // Status after the return
  };
  const Case cases[] = {
      {0x80105303, 0x5303, 0x80105301},  // interrupts enabled
      {0x80105302, 0x5302, 0x80105300},  // interrupts off
      {0x0000FF3E, 0xFF02, 0x0000FF3C},  // the old pairs are kept as they were
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    WriteStatus(c.status);
    EXPECT_EQ(SetSupervisorMode(), c.mode);
    EXPECT_EQ(ReadStatus(), c.after);
    EXPECT_FALSE(InUserMode());
    EXPECT_EQ(ReadExceptionProgramCounter(), kSetSupervisorModeEntry);
    EXPECT_EQ((ReadCause() & kCauseExceptionCodeMask) >> kCauseExceptionCodeShift, kExceptionCoprocessorUnusable);
    RestoreMode(c.mode);
    EXPECT_EQ(ReadStatus(), c.status) << "RestoreMode takes the caller back";
  }
}

TEST_F(ProcessorTest, RestoreModeMaskInterruptsAndMaskAllInterruptsChangeOnlyTheirBits) {
  WriteStatus(0x80105301);
  RestoreMode(0x5301 | kModeUserMode);
  EXPECT_EQ(ReadStatus(), 0x80105303u) << "the scheduler's hand-over goes on in user mode";
  RestoreMode(0x0000);
  EXPECT_EQ(ReadStatus(), 0x80100000u) << "bits outside 0xFF03 stay";
  WriteStatus(0xFFFFFFFF);
  MaskInterrupts();
  EXPECT_EQ(ReadStatus(), 0xFFFFFFFFu & ~0x1301u);
  WriteStatus(0xFFFFFFFF);
  MaskAllInterrupts();
  EXPECT_EQ(ReadStatus(), 0xFFFFFFFEu);
  EXPECT_TRUE(InterruptsMasked());
}

uint32_t gSeenStatus = 0;
uint32_t gSeenCause = 0;
uint32_t gSeenPc = 0;

void RecordingVector() {
  gSeenStatus = ReadStatus();
  gSeenCause = ReadCause();
  gSeenPc = ReadExceptionProgramCounter();
  if (!TakeModeSwitchTrap()) SetExceptionResult(0xABCD);
}

TEST_F(ProcessorTest, AnInstalledVectorSeesTheExceptionInSupervisorModeWithInterruptsOff) {
  SetExceptionVector(&RecordingVector);
  WriteStatus(0x0000FF0F);  // user, enabled; previous pair user, enabled
  EXPECT_EQ(TakeException(kExceptionBreakpoint, 0x80001234), 0xABCDu);
  EXPECT_EQ(gSeenStatus, 0x0000FF3Cu) << "the pairs were pushed";
  EXPECT_EQ((gSeenCause & kCauseExceptionCodeMask) >> kCauseExceptionCodeShift, kExceptionBreakpoint);
  EXPECT_EQ(gSeenPc, 0x80001234u);
  EXPECT_EQ(ReadStatus(), 0x0000FF3Fu) << "the return pops the current pair back; the old one stays";
  WriteStatus(0x80105303);
  EXPECT_EQ(SetSupervisorMode(), 0x5303u) << "the installed vector serves the mode switch too";
}

// A vector that reads the code from Cause once and hands it on, as the
// system's exception entry does, and one that leaves the reading to the trap.
void CodeReadingVector() {
  const uint32_t code = (ReadCause() & kCauseExceptionCodeMask) >> kCauseExceptionCodeShift;
  if (!TakeModeSwitchTrap(code)) SetExceptionResult(0xABCD);
}

void TrapReadingVector() {
  if (!TakeModeSwitchTrap()) SetExceptionResult(0xABCD);
}

TEST_F(ProcessorTest, TheModeSwitchTrapGivenItsCodeServesOnlySetSupervisorModesEntry) {
  struct Case {
    uint32_t code;
    uint32_t programCounter;
    bool served;
  };
  const Case cases[] = {
      {kExceptionCoprocessorUnusable, kSetSupervisorModeEntry, true},
      {kExceptionCoprocessorUnusable, kSetSupervisorModeEntry + 4, false},
      {kExceptionBreakpoint, kSetSupervisorModeEntry, false},
      {kExceptionInterrupt, kSetSupervisorModeEntry, false},
  };
  for (const Case& c : cases) {
    uint32_t results[2], statuses[2];
    int side = 0;
    for (ExceptionVector vector : {&TrapReadingVector, &CodeReadingVector}) {
      SetExceptionVector(vector);
      WriteStatus(0x80105303);  // user, enabled
      results[side] = TakeException(c.code, c.programCounter);
      statuses[side++] = ReadStatus();
    }
    EXPECT_EQ(results[1] != 0xABCDu, c.served) << "code " << c.code << " at 0x" << std::hex << c.programCounter;
    EXPECT_EQ(results[1], results[0]) << "code " << c.code;
    EXPECT_EQ(statuses[1], statuses[0]) << "code " << c.code;
  }
  EXPECT_EQ(SetSupervisorMode(), 0x5303u) << "the mode word of the last status, through the code-reading vector";
  EXPECT_FALSE(InUserMode());
}

// Supervisor mode answers at once; user mode traps, through the board's own
// vector or one that reads Cause first as the system's entry does. Either
// way the caller sees the same word and Status, and only the trap leaves
// its code and EPC.
TEST_F(ProcessorTest, SetSupervisorModeEndsAlikeOnTheDirectPathAndThroughEitherVector) {
  struct Case {
    uint32_t status;
    uint32_t mode;
    uint32_t after;
    bool traps;
  };
  const Case cases[] = {
      {0x80105301, 0x5301, 0x80105301, false}, {0x80105300, 0x5300, 0x80105300, false},
      {0x0000FF3C, 0xFF00, 0x0000FF3C, false}, {0x80105303, 0x5303, 0x80105301, true},
      {0x80105302, 0x5302, 0x80105300, true},  {0x0000FF3E, 0xFF02, 0x0000FF3C, true},
  };
  for (ExceptionVector vector : {ExceptionVector(nullptr), &CodeReadingVector}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (vector == nullptr ? "own vector, " : "code-reading vector, ") << std::hex
                                      << c.status);
      Reset();
      SetExceptionVector(vector);
      WriteStatus(c.status);
      EXPECT_EQ(SetSupervisorMode(), c.mode);
      EXPECT_EQ(ReadStatus(), c.after);
      EXPECT_EQ(ReadExceptionProgramCounter(), c.traps ? kSetSupervisorModeEntry : 0u);
      EXPECT_EQ(ReadCauseExceptionCode(), c.traps ? kExceptionCoprocessorUnusable : 0u);
      RestoreMode(c.mode);
      EXPECT_EQ(ReadStatus(), c.status) << "RestoreMode takes the caller back";
    }
  }
}

// The registers and the summary a mode switch can leave, and how often a
// vector ran.
struct SwitchTraces {
  uint32_t mode, status, cause, pc, result;
  bool linesKnownLow;
  uint32_t vectorCalls;
  bool operator==(const SwitchTraces&) const = default;
};
uint32_t gVectorCalls = 0;
void CountingCodeReadingVector() {
  ++gVectorCalls;
  CodeReadingVector();
}
void CountingRecordingVector() {
  ++gVectorCalls;
  RecordingVector();
}

// From user mode SetSupervisorMode takes the trap in place where the vector
// would do nothing but serve it; each starting state is run through the
// full trap too, and both must leave the same registers and summary.
TEST_F(ProcessorTest, TheModeSwitchIsTakenInPlaceOnlyWhereTheVectorWouldDoNothingElseAndLeavesWhatTheTrapLeaves) {
  struct Case {
    const char* what;
    ExceptionVector vector;
    ModeSwitchService service;
    bool linesKnownLow;
    bool inPlace;
  };
  const Case cases[] = {
      {"the board's own vector, lines known low", nullptr, ModeSwitchService::kByTheRoutine, true, true},
      {"a vector serving it plainly, lines known low", &CountingCodeReadingVector, ModeSwitchService::kPlain, true,
       true},
      {"a vector serving it plainly, lines not known low", &CountingCodeReadingVector, ModeSwitchService::kPlain,
       false, false},
      {"the board's own vector, lines not known low", nullptr, ModeSwitchService::kByTheRoutine, false, false},
      {"a vector doing more, lines known low", &CountingRecordingVector, ModeSwitchService::kByTheRoutine, true,
       false},
  };
  const uint32_t statuses[] = {0x80105303, 0x80105302, 0x0000FF3E, 0x0000FF0F, 0x12345632};
  for (const Case& c : cases) {
    for (uint32_t status : statuses) {
      SCOPED_TRACE(testing::Message() << c.what << ", status " << std::hex << status);
      auto run = [&](uint32_t (*switchMode)()) -> SwitchTraces {
        Reset();
        SetExceptionVector(c.vector, c.service);
        WriteCause(kCauseExceptionCodeMask);  // a code no trap leaves
        detail::gExceptionProgramCounter = 0x00C0FFEE;
        SetExceptionResult(0x5A5A);
        if (c.linesKnownLow) (void)ReadCause();
        EXPECT_EQ(InterruptLinesKnownLow(), c.linesKnownLow);
        WriteStatus(status);
        gVectorCalls = 0;
        uint32_t mode = switchMode();
        return SwitchTraces{mode, ReadStatus(), detail::gCauseStored, ReadExceptionProgramCounter(), detail::gResult,
                            InterruptLinesKnownLow(), gVectorCalls};
      };
      const SwitchTraces viaSwitch = run([] { return SetSupervisorMode(); });
      const SwitchTraces viaTrap = run([] { return detail::TakeModeSwitchException(); });
      SwitchTraces expected = viaTrap;
      if (c.inPlace) expected.vectorCalls = 0;
      EXPECT_EQ(viaSwitch, expected) << "mode " << viaSwitch.mode << "/" << viaTrap.mode << ", status "
                                     << viaSwitch.status << "/" << viaTrap.status << ", cause " << viaSwitch.cause
                                     << "/" << viaTrap.cause << ", vector calls " << viaSwitch.vectorCalls << "/"
                                     << viaTrap.vectorCalls;
      EXPECT_EQ(viaTrap.vectorCalls, c.vector == nullptr ? 0u : 1u) << "the full trap runs the vector";
      EXPECT_NE(viaTrap.status, status) << "the trap changes Status: the comparison compares something";
    }
  }
}

// The end of a section: a held-back power loss first, then the admitted
// interrupts, then the unmasked hook, and the hook only where interrupts
// come back on.
std::string gEnded;
void RecordUnmasked() { gEnded += "hook;"; }
void RecordingInterruptVector() {
  if (TakeModeSwitchTrap()) return;
  WriteCause(ReadCause() & ~kCauseSoftwareLow);
  gEnded += "interrupt;";
}

class UnmaskedHookTest : public ProcessorTest {
 protected:
  void SetUp() override {
    ProcessorTest::SetUp();
    gEnded.clear();
    SetInterruptsUnmaskedHook(&RecordUnmasked);
  }
  void TearDown() override {
    SetInterruptsUnmaskedHook(nullptr);
    SetClockInterruptLatchedHook(nullptr);
    DisarmPowerLoss();
    ProcessorTest::TearDown();
  }
};

TEST_F(UnmaskedHookTest, RunsOnceWhereASectionEnablesInterruptsAgainAfterWhatTheSectionHeldBack) {
  struct Case {
    const char* name;
    uint32_t status;
    bool nested, request, loss;
    const char* ended;  // what the outer section's end did
  };
  const Case cases[] = {
      {"user mode, enabled", 0x80105303, false, false, false, "hook;"},
      {"supervisor mode, enabled", 0x80105301, false, false, false, "hook;"},
      {"user mode, masked", 0x80105302, false, false, false, ""},
      {"supervisor mode, masked", 0x80105300, false, false, false, ""},
      {"nested in an enabled section", 0x80105303, true, false, false, "hook;"},
      {"a request raised inside", 0x80105303, false, true, false, "interrupt;hook;"},
      {"nested, a request raised inside", 0x80105301, true, true, false, "interrupt;hook;"},
      {"a loss held back", 0x80105303, false, true, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    SetExceptionVector(&RecordingInterruptVector);
    WriteStatus(c.status);
    gEnded.clear();
    if (c.loss) ArmPowerLoss(0);
    const ProcessorModeBits outer = SetSupervisorMode();
    MaskAllInterrupts();
    if (c.nested) {
      const ProcessorModeBits inner = SetSupervisorMode();
      MaskAllInterrupts();
      RestoreMode(inner);
      EXPECT_EQ(gEnded, "") << "an inner section ends still masked";
    }
    if (c.request) WriteCause(kCauseSoftwareLow);
    if (c.loss) {
      Store32(kMainRAM.base, 1);  // the loss comes due here and is held back
      EXPECT_THROW(RestoreMode(outer), PowerLoss);
      DisarmPowerLoss();
    } else {
      RestoreMode(outer);
    }
    EXPECT_EQ(gEnded, c.ended);
    EXPECT_EQ(ReadStatus(), c.status);
  }
}

// Inside the clock's latch hook the processor is in a register access: a
// section ending there is no safe point for the hook.
void SectionInsideTheLatchHook() {
  const ProcessorModeBits previous = SetSupervisorMode();
  MaskAllInterrupts();
  RestoreMode(previous);
  gEnded += "latched;";
}

TEST_F(UnmaskedHookTest, DoesNotRunForASectionEndingInsideTheClocksLatchHook) {
  SetClockInterruptLatchedHook(&SectionInsideTheLatchHook);
  StoreRegister(At(kInterrupt5StatusRegister + kInterruptEnableDistance), kClockAlarmBit);
  LatchInterrupt(kInterrupt5StatusRegister, kClockAlarmBit);
  EXPECT_EQ(gEnded, "latched;");
  SectionInsideTheLatchHook();
  EXPECT_EQ(gEnded, "latched;hook;latched;") << "outside the latch hook it runs again";
}

TEST_F(ProcessorTest, CauseReportsTheSoftwareRequestsAndTheControllersLines) {
  WriteCause(0xFFFFFFFF);
  EXPECT_EQ(ReadCause(), kCauseSoftwareRequests | kCauseExceptionCodeMask) << "the hardware lines are not written";
  WriteCause(0);
  EXPECT_EQ(ReadCause(), 0u);

  LatchInterrupt(kInterrupt1Register + 8, 1u << 2);
  EXPECT_EQ(ReadCause(), 0u) << "latched but not enabled";
  StoreRegister(At(kInterrupt1Register + 8 + kInterruptEnableDistance), 1u << 2);
  EXPECT_EQ(ReadCause(), kCauseIoControllerLine);
  StoreRegister(At(kInterrupt1Register + 8), 1u << 2);
  EXPECT_EQ(ReadCause(), 0u) << "cleared by writing the bit";

  LatchInterrupt(kInterrupt5StatusRegister, kHighPrioritySourceBit);
  EXPECT_EQ(ReadCause(), 0u);
  StoreRegister(At(kInterrupt6Register + kInterruptEnableDistance), kHighPriorityRouteBit);
  EXPECT_EQ(ReadCause(), kCauseHighPriorityLine);
}

// Each of the five status registers raises the controller's line only
// with its own enable bit; interrupt 5's pair is the clock's.
TEST_F(ProcessorTest, EveryStatusRegisterRaisesTheLineWithItsOwnEnable) {
  for (uint32_t k = 0; k < kInterruptStatusRegisterCount; ++k) {
    SCOPED_TRACE(k + 1);
    Reset();
    const uint32_t status = kInterrupt1Register + 4 * k;
    const uint32_t bit = k + 1 == kInterruptStatusRegisterCount ? kClockAlarmBit : 1u << 5;
    LatchInterrupt(status, bit);
    const uint32_t other = kInterrupt1Register + 4 * ((k + 1) % kInterruptStatusRegisterCount);
    StoreRegister(At(other + kInterruptEnableDistance), bit);
    EXPECT_EQ(ReadCause(), 0u) << "another register's enable";
    StoreRegister(At(status + kInterruptEnableDistance), bit);
    EXPECT_EQ(ReadCause(), kCauseIoControllerLine);
    EXPECT_EQ(LoadRegister(At(status)) & bit, bit) << "reading the lines clears nothing";
  }
}

// Both lines at once, the I/O line raised by a plain register (found
// before the clock is read) or by the clock's own enabled alarm: Cause
// answers as the two tests of the lines do.
TEST_F(ProcessorTest, CauseReportsBothLinesWhicheverRegisterRaisesTheControllersLine) {
  const struct {
    const char* name;
    bool plain, clock, highPriority;
  } cases[] = {
      {"plain and high-priority", true, false, true}, {"clock and high-priority", false, true, true},
      {"clock only", false, true, false},             {"plain only", true, false, false},
      {"high-priority only", false, false, true},     {"all three", true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    if (c.plain) {
      LatchInterrupt(kInterrupt1Register + 4, 1u << 3);
      StoreRegister(At(kInterrupt1Register + 4 + kInterruptEnableDistance), 1u << 3);
    }
    if (c.clock) {
      LatchInterrupt(kInterrupt5StatusRegister, kClockAlarmBit);
      StoreRegister(At(kInterrupt5StatusRegister + kInterruptEnableDistance), kClockAlarmBit);
    }
    if (c.highPriority) {
      LatchInterrupt(kInterrupt5StatusRegister, kHighPrioritySourceBit);
      StoreRegister(At(kInterrupt6Register + kInterruptEnableDistance), kHighPriorityRouteBit);
    }
    const bool io = c.plain || c.clock;
    EXPECT_EQ(ReadCause(), (io ? kCauseIoControllerLine : 0) | (c.highPriority ? kCauseHighPriorityLine : 0));
    EXPECT_EQ(IoControllerLineRaised(), io);
    EXPECT_EQ(HighPriorityLineRaised(), c.highPriority);
  }
}

// The exception code read alone is Cause's code field, whichever lines
// stand and whichever requests are stored; reading it leaves an interrupt
// that is pending to the next interrupt point.
uint32_t gCodeSeen = 0, gCauseCodeSeen = 0;
void CodeComparingVector() {
  gCodeSeen = ReadCauseExceptionCode();
  gCauseCodeSeen = (ReadCause() & kCauseExceptionCodeMask) >> kCauseExceptionCodeShift;
}

TEST_F(ProcessorTest, TheExceptionCodeReadAloneIsCausesCodeField) {
  const struct {
    uint32_t code;
    bool lines;
    uint32_t requests;
  } cases[] = {
      {kExceptionCoprocessorUnusable, false, 0},
      {kExceptionCoprocessorUnusable, true, kCauseSoftwareLow},
      {kExceptionBreakpoint, true, kCauseSoftwareHigh | kCauseSoftwareLow},
      {kExceptionInterrupt, true, 0},
      {0x1F, false, kCauseSoftwareHigh},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Reset();
    WriteCause(c.requests);
    if (c.lines) {
      LatchInterrupt(kInterrupt5StatusRegister, kHighPrioritySourceBit | kClockAlarmBit);
      StoreRegister(At(kInterrupt6Register + kInterruptEnableDistance), kHighPriorityRouteBit);
      StoreRegister(At(kInterrupt5StatusRegister + kInterruptEnableDistance), kClockAlarmBit);
    }
    SetExceptionVector(&CodeComparingVector);
    gCodeSeen = gCauseCodeSeen = 0xFF;
    TakeException(c.code, 0x80001000);
    EXPECT_EQ(gCodeSeen, c.code);
    EXPECT_EQ(gCodeSeen, gCauseCodeSeen);
    EXPECT_EQ(ReadCauseExceptionCode(), c.code) << "kept after the return";
    const uint32_t lines = c.lines ? kCauseIoControllerLine | kCauseHighPriorityLine : 0;
    EXPECT_EQ(ReadCause() & ~kCauseExceptionCodeMask, c.requests | lines);
  }
}

TEST_F(ProcessorTest, AnInterruptIsAdmittedOnlyWithItsMaskBitAndTheGlobalEnable) {
  WriteCause(kCauseSoftwareLow);
  const struct {
    uint32_t status;
    bool admitted;
  } cases[] = {{0x0101, true}, {0x0100, false}, {0x0201, false}, {0xFE01, false}};
  for (const auto& c : cases) {
    WriteStatus(c.status);
    EXPECT_EQ(InterruptAdmitted(), c.admitted) << std::hex << c.status;
  }
}

TEST_F(ProcessorTest, WhichCoreAnswersTheRevisionIdentifier) {
  EXPECT_EQ(WhichCore(), kToshibaCoreRevision);
  SetProcessorRevision(kConfiguredCacheCoreRevision);
  EXPECT_EQ(WhichCore(), 0xFFFFFDCFu);
  SetProcessorRevision(kToshibaCoreRevision);
}

using ProcessorDeathTest = ProcessorTest;

TEST_F(ProcessorDeathTest, AnExceptionWithNoVectorStopsTheRunWithItsAddress) {
  EXPECT_DEATH(TakeException(kExceptionBreakpoint, 0x80004000), "exception 9 at 0x80004000");
}

}  // namespace
