// The summary that lets an interrupt point see at once that no line is
// raised: set by a quiet point, cleared by every writer of what the lines
// depend on, never set while working the lines out has effects of its own.
#include "Platform/Board/InterruptLineSummary.h"

#include <gtest/gtest.h>

#include <functional>

#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/InterruptPoints.h"
#include "Platform/Board/Processor.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SerialInterfaceBus.h"
#include "Platform/Board/SerialLines.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/SystemControllerPower.h"

namespace {

using namespace Board;

Address At(uint32_t offset) { return kSystemControllerRegisterBlock + offset; }
uint32_t EnableOf(uint32_t status) { return status + kInterruptEnableDistance; }
constexpr uint32_t kInterrupt2 = kInterrupt1Register + 4;
constexpr uint32_t kInterrupt4 = kInterrupt1Register + 12;
constexpr uint32_t kSomeBit = 1u << 5;

uint32_t gTaken = 0;
void CountingVector() { ++gTaken; }

class InterruptLineSummaryTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override {
    SetInterruptPointObserver(nullptr);
    Reset();
    SetExceptionVector(nullptr);
    ResetProcessorMode();
  }
  void Reset() {
    AttachSerialLine(0, nullptr);
    AttachSerialLine(1, nullptr);
    DriveClockFromHost(false);
    ResetDeviceRegisters();
    ResetProcessorRegisters();
    SetExceptionVector(&CountingVector);
    WriteStatus(kStatusInterruptEnable | kStatusInterruptMask);
    gTaken = 0;
  }
  QueuedSerialLine line_;
};

// Each writer raises a line (or stores a request) after a quiet point has
// set the summary: the next point must take the interrupt, which it does
// only when the writer cleared the summary.
TEST_F(InterruptLineSummaryTest, EveryWriterOfTheLinesInputsClearsTheSummary) {
  const struct {
    const char* writer;
    std::function<void()> prepare, raise;
  } cases[] = {
      {"a plain status latched", [] { StoreRegister(At(EnableOf(kInterrupt2)), kSomeBit); },
       [] { LatchInterrupt(kInterrupt2, kSomeBit); }},
      {"a plain enable stored", [] { LatchInterrupt(kInterrupt4, kSomeBit); },
       [] { StoreRegister(At(EnableOf(kInterrupt4)), kSomeBit); }},
      {"a narrow enable store", [] { LatchInterrupt(kInterrupt4, kSomeBit); },
       [] { StoreRegister8(At(EnableOf(kInterrupt4) + 3), uint8_t(kSomeBit)); }},
      {"UART A's receive routed", [] { LatchInterrupt(kInterrupt2, kUartReceiveReady[0]); },
       [] { StoreRegister(At(EnableOf(kInterrupt6Register)), kUartABreakRouteBit); }},
      {"the high-priority route stored", [] { LatchInterrupt(kInterrupt5StatusRegister, kHighPrioritySourceBit); },
       [] { StoreRegister(At(EnableOf(kInterrupt6Register)), kHighPriorityRouteBit); }},
      {"the high-priority source latched",
       [] { StoreRegister(At(EnableOf(kInterrupt6Register)), kHighPriorityRouteBit); },
       [] { LatchInterrupt(kInterrupt5StatusRegister, kHighPrioritySourceBit); }},
      {"the clock's alarm reached",
       [] {
         StoreRegister(At(kInterrupt5EnableRegister), kClockAlarmBit);
         StoreRegister(At(kClockAlarmHighRegister), 0);
         StoreRegister(At(kClockAlarmLowRegister), 100);
       },
       [] { AdvanceClock(100); }},
      {"the clock's enable stored", [] { LatchInterrupt(kInterrupt5StatusRegister, kClockAlarmBit); },
       [] { StoreRegister(At(kInterrupt5EnableRegister), kClockAlarmBit); }},
      {"a wake source latched", [] { StoreRegister(At(kInterrupt5EnableRegister), kWakeSourceBits); },
       [] { LatchWakeSources(kWakeSourceBits); }},
      {"UART A's hold register stored", [] { StoreRegister(At(EnableOf(kInterrupt2)), kUartATransmittedBit); },
       [] { StoreRegister(At(kUartAHoldRegister), 'x'); }},
      {"a card-slot pin latched",
       [] {
         StoreRegister(At(EnableOf(kInterrupt3Register)), kCardSlotModulesBit);
         StoreRegister16(kCardSlotModule1 + kCardSlotIoPosInterruptEnable, 1);
       },
       [] { LatchCardSlotInterrupt(kCardSlotModule1, kCardSlotIoPosInterrupt, 1); }},
      {"a card-slot enable stored",
       [] {
         StoreRegister(At(EnableOf(kInterrupt3Register)), kCardSlotModulesBit);
         LatchCardSlotInterrupt(kCardSlotModule2, kCardSlotMfioNegInterrupt, 4);
       },
       [] { StoreRegister16(kCardSlotModule2 + kCardSlotMfioNegInterruptEnable, 4); }},
      {"a serial interface frame read",
       [] {
         StoreRegister(At(OstraRegister::kMasterClock), kSibClockBit);
         StoreRegister(At(kSibControlRegister), kSibEnableBit);
         // The frame event alone: with the subframe-0 event enabled the
         // bus frames on its own (SerialInterfaceBus.h).
         StoreRegister(At(EnableOf(kInterrupt1Register)), kSibFrameBits & ~kSibSubFrame0Bit);
       },
       [] { LoadRegister(At(kInterrupt1Register)); }},
      {"the I/O controller's reset", [] { StoreRegister(At(kInterrupt5EnableRegister), kIoControllerResetEvent); },
       [] { StoreRegister(At(kPowerControlRegister), kIoControllerResetBit); }},
      {"a software request written", [] {}, [] { WriteCause(kCauseSoftwareHigh); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.writer);
    Reset();
    c.prepare();
    TakeAdmittedInterrupts();
    ASSERT_EQ(gTaken, 0u) << "nothing raised yet";
    ASSERT_TRUE(InterruptLinesKnownLow()) << "a quiet point sets the summary";
    c.raise();
    TakeAdmittedInterrupts();
    EXPECT_GT(gTaken, 0u);
    EXPECT_FALSE(InterruptLinesKnownLow());
  }
}

// A line attached, or a clock the host drives, makes working the lines out
// an event of its own (a received byte taken in, host time caught up): the
// summary is then never set, so every point works them out.
TEST_F(InterruptLineSummaryTest, WhileWorkingTheLinesOutHasEffectsEveryPointWorksThemOut) {
  const struct {
    const char* what;
    std::function<void(QueuedSerialLine&)> make;
  } cases[] = {
      {"a line on port A", [](QueuedSerialLine& line) { AttachSerialLine(0, &line); }},
      {"a line on port B", [](QueuedSerialLine& line) { AttachSerialLine(1, &line); }},
      {"the clock driven from the host", [](QueuedSerialLine&) { DriveClockFromHost(true); }},
      {"an observer of the points", [](QueuedSerialLine&) { SetInterruptPointObserver([] {}); }},
      {"a software request standing, masked",
       [](QueuedSerialLine&) {
         WriteStatus(kStatusInterruptEnable);
         WriteCause(kCauseSoftwareLow);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    TakeAdmittedInterrupts();
    ASSERT_TRUE(InterruptLinesKnownLow());
    c.make(line_);
    EXPECT_FALSE(InterruptLinesKnownLow()) << "no longer trusted";
    TakeAdmittedInterrupts();
    EXPECT_EQ(gTaken, 0u);
    EXPECT_FALSE(InterruptLinesKnownLow());
    SetInterruptPointObserver(nullptr);
  }
}

// An observer sees each kind of point though every line is low, and a
// request it raises at a point is taken at that point when Status admits
// it, else at the first admitted point after.
uint32_t gObserved = 0;
uint32_t gRaiseAt = 0;
void RaisingObserver() {
  if (++gObserved == gRaiseAt) WriteCause(kCauseSoftwareLow);
}

TEST_F(InterruptLineSummaryTest, AnObserverSeesEveryPointAndAnInterruptItRaisesIsTakenAtTheFirstAdmittedOne) {
  const std::function<void()> points[] = {
      [] { RestoreMode(kStatusInterruptEnable | kStatusInterruptMask); },
      [] { StoreRegister(At(EnableOf(kInterrupt2)), 0); },
      [] { Doze(); },
      [] { AdvanceClock(1); },
  };
  TakeAdmittedInterrupts();
  ASSERT_TRUE(InterruptLinesKnownLow());
  gObserved = 0;
  gRaiseAt = 0;
  SetInterruptPointObserver(&RaisingObserver);
  for (const auto& point : points) point();
  EXPECT_EQ(gObserved, 4u) << "one look per point";
  EXPECT_EQ(gTaken, 0u);
  for (bool masked : {false, true}) {
    SCOPED_TRACE(masked);
    WriteCause(0);
    gTaken = 0;
    gObserved = 0;
    gRaiseAt = 2;
    WriteStatus(masked ? kStatusInterruptEnable : kStatusInterruptEnable | kStatusInterruptMask);
    for (uint32_t at = 1; at <= 3; ++at) {
      TakeAdmittedInterrupts();
      if (at == 2 && masked) WriteStatus(kStatusInterruptEnable | kStatusInterruptMask);
      EXPECT_EQ(gTaken != 0, at >= (masked ? 3u : 2u)) << "after point " << at;
      if (gTaken != 0) WriteCause(0);
    }
  }
}

// A byte arriving on an attached line after a quiet point reaches the
// processor at the next point, as it did before there was a summary.
TEST_F(InterruptLineSummaryTest, ABytePassedOnAnAttachedLineIsTakenAtTheNextPoint) {
  StoreRegister(At(EnableOf(kInterrupt2)), kUartReceiveReady[1]);
  TakeAdmittedInterrupts();
  ASSERT_TRUE(InterruptLinesKnownLow());
  AttachSerialLine(1, &line_);
  TakeAdmittedInterrupts();
  EXPECT_EQ(gTaken, 0u) << "nothing typed yet";
  line_.Type("k");
  TakeAdmittedInterrupts();
  EXPECT_GT(gTaken, 0u);
  EXPECT_EQ(line_.Waiting(), 0u);
}

}  // namespace
