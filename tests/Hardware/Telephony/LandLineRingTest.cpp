// The land line's ring qualification: ring edges latched on the board's
// interrupt3 and interrupt4 at set times of the virtual clock, each served
// through the exception server's entry as the dispatcher would, and the
// deferred work run as the scheduler would. The circuit is a test object
// that counts the TriggerRingAction it is sent.
#include "Hardware/Telephony/LandLineRing.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Hardware/Basics/ExceptionServer.h"
#include "Hardware/Basics/SibServerCorra.h"
#include "Hardware/Telephony/HasPhoneEvents.h"
#include "Hardware/Telephony/TelephonyRoutines.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/Processor.h"
#include "Platform/Board/SerialInterfaceBus.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemControllerClock.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

namespace {

namespace R = land_line_ring;
namespace ES = ExceptionServer;

constexpr ClassNumber kCountingCircuitClass{2268};
constexpr CodeWord kCountRingCode = SystemCode(35691);
uint32_t gRingActions = 0;

void CallRoutine(uint32_t code, uint32_t parameter) { NativeCodeTable::Call(code, parameter, kNoArguments, 0); }
uint32_t Status(uint32_t k) {
  return Board::LoadRegister(Board::kSystemControllerRegisterBlock + Board::kInterrupt1Register + 4 * k);
}

class LandLineRingTest : public ::testing::Test, public semaphore_world::SemaphoreWorld {
 protected:
  LandLineRingTest() {
    InstallTelephonyRoutines();
    Board::WriteStatus(savedStatus & ~Board::kStatusInterruptEnable);
    Board::ResetDeviceRegisters();
    SibServer::ResetEngineState();
    ES::Reset();
    ES::SetHandlerCaller(&CallRoutine);
    NativeCodeTable::RegisterSystemRoutine(kCountRingCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      ++gRingActions;
      return 0;
    });
    world.classes.DefineClass(kCountingCircuitClass,
                              {.precedence = {2268, 1},
                               .operations = {NativeEntry(phone_event_operations::kTriggerRingAction.Value(),
                                                          kCountRingCode)}});
    world.SetFixedWords(kCountingCircuitClass, 0);
    gRingActions = 0;
    circuit = Object_NewTransient(kCountingCircuitClass, kNoInitParameters);
    parameters = R::NewPhoneRingParameters(circuit);
    R::RegisterRingInterrupt(parameters);
    start = Board::ClockMillisecondsOfTicks(Board::ClockTicks()) + 20000;
  }
  ~LandLineRingTest() override {
    ES::SetHandlerCaller(nullptr);
    ES::Reset();
    Board::ResetDeviceRegisters();
    Board::WriteStatus(savedStatus);
  }

  // An edge `ms` after the start, on one of the two ring latches; the
  // handler must clear it.
  void Edge(uint64_t ms, uint32_t entry = 95) {
    Board::SetClockTicks(Board::ClockTicksForMilliseconds(start + ms));
    const uint32_t k = entry == 95 ? 2 : 3;
    Board::LatchInterrupt(Board::kInterrupt1Register + 4 * k, 1);
    ES::CallHandler(ES::InterruptVector(entry));
    ASSERT_EQ(Status(k) & 1, 0u) << "the latch is cleared";
  }
  uint32_t Rings() {
    Semaphore_CheckPendingRun(false);
    return gRingActions;
  }

  const uint32_t savedStatus = Board::ReadStatus();
  RAMReference circuit;
  R::PhoneRingParametersView parameters;
  uint64_t start = 0;
};

TEST_F(LandLineRingTest, TheRecordIsLaidOutAsItsTableSays) {
  const R::PhoneRingParametersView p = parameters;
  EXPECT_EQ(p.EdgesPerCycle(), SibServer::SibServerDaaType() == 1 ? 4 : 2);
  p.SetCircuit(RAMReference(0x01234564));
  p.SetLastInterruptTime(0x11223344);
  p.SetRingStartTime(0x55667788);
  p.SetLastRingOnTime(0x99AA);
  p.SetLastRingOffTime(0xBBCC);
  p.SetRingInterruptCycleTime(0xDDEE);
  p.SetRingInterruptCount(-2);
  p.SetRingInterruptCycleCount(3);
  p.SetEdgesPerCycle(2);
  p.SetQualifiedRing(true);
  const std::array<uint8_t, 36> expected = {0x01, 0x23, 0x45, 0x64, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88,
                                            0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFE,
                                            0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x01, 0x00, 0x00, 0x00};
  std::array<uint8_t, 36> stored{};
  for (uint32_t i = 0; i < 36; ++i) stored[i] = Board::Load8(p.GetAddress() + i);
  EXPECT_EQ(stored, expected);
  for (uint32_t entry : R::kRingEntries)
    EXPECT_EQ(ES::InterruptVector(entry).parameter, p.GetAddress().Value()) << entry;
}

TEST_F(LandLineRingTest, RingsQualifyOnTheFourthGoodCycleInARow) {
  // Each case: the gaps between the edges after a first one that starts a
  // burst, written as cycles of two edges (a cycle of c ms is two gaps,
  // c / 2 and the rest) or as single gaps; the rings that qualify, and the
  // edge (counting the first as 0) at which the first one does.
  struct Step {
    bool cycle;
    uint32_t ms;
  };
  auto C = [](uint32_t ms) { return Step{true, ms}; };
  auto G = [](uint32_t ms) { return Step{false, ms}; };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    uint32_t rings;
    uint32_t at;  // the edge of the first ring (0: none)
  };
  const Case cases[] = {
      {"four cycles of 50 ms", {C(50), C(50), C(50), C(50)}, 1, 8},
      {"three are not enough", {C(50), C(50), C(50)}, 0, 0},
      {"12 and 100 ms are inside", {C(12), C(100), C(12), C(100)}, 1, 8},
      {"11 ms restarts the count", {C(50), C(50), C(50), C(11), C(50), C(50), C(50), C(50)}, 1, 16},
      {"101 ms restarts the count", {C(50), C(50), C(101), C(50), C(50), C(50)}, 0, 0},
      {"a burst qualifies once", {C(50), C(50), C(50), C(50), C(50), C(50), C(50)}, 1, 8},
      {"an edge 1 ms after another is ignored", {G(25), G(1), G(24), C(50), C(50), C(50)}, 1, 9},
      {"a pause above 1000 ms starts a new burst", {C(50), C(50), C(50), G(1001), C(50), C(50), C(50)}, 0, 0},
      {"a new burst qualifies again", {C(50), C(50), C(50), C(50), G(2000), C(50), C(50), C(50), C(50)}, 2, 8},
      {"a gap of 1000 ms stays in the burst", {C(50), C(50), C(50), G(1000), G(10), C(50), C(50), C(50), C(50)}, 1, 16},
  };
  ASSERT_EQ(parameters.EdgesPerCycle(), 2) << "the cases are written for two edges a cycle";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start += 60000;  // a long silence: every case starts afresh
    gRingActions = 0;
    const uint32_t postponed = PowerStandIn::PostponeSleepCount();
    uint64_t t = 0;
    uint32_t edge = 0, firstRing = 0;
    Edge(t);
    std::vector<uint32_t> gaps;
    for (const Step& s : c.steps) {
      if (s.cycle) {
        gaps.push_back(s.ms / 2);
        gaps.push_back(s.ms - s.ms / 2);
      } else {
        gaps.push_back(s.ms);
      }
    }
    for (uint32_t gap : gaps) {
      t += gap;
      Edge(t, edge % 2 == 0 ? 127 : 95);
      ++edge;
      if (firstRing == 0 && Rings() > 0) firstRing = edge;
    }
    EXPECT_EQ(Rings(), c.rings);
    EXPECT_EQ(firstRing, c.at);
    EXPECT_EQ(PowerStandIn::PostponeSleepCount() - postponed, c.rings) << "each ring keeps the device awake";
  }
}

TEST_F(LandLineRingTest, ABurstsOnAndOffTimesAreKeptUntilTenSecondsOfSilence) {
  Edge(0);
  for (uint64_t t = 25; t <= 200; t += 25) Edge(t);
  ASSERT_EQ(Rings(), 1u);
  Edge(200 + 3000);  // the next burst
  EXPECT_EQ(parameters.LastRingOffTime(), 3000u);
  EXPECT_EQ(parameters.LastRingOnTime(), 200u);
  EXPECT_EQ(parameters.RingStartTime(), uint32_t(start + 3200));
  Edge(3200 + 10000);  // exactly 10 s: kept
  EXPECT_EQ(parameters.LastRingOffTime(), 3000u);
  Edge(13200 + 10001);
  EXPECT_EQ(parameters.LastRingOffTime(), 0u);
  EXPECT_EQ(parameters.LastRingOnTime(), 0u);
  EXPECT_FALSE(parameters.QualifiedRing());
}

}  // namespace
