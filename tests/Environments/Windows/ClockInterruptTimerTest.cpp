// The host timer behind the clock's interrupts on the booted simulator, and
// the host locks that the kernel's masked sections take once the simulator
// has made them.
#include "Environments/Windows/ClockInterruptTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Platform/Board/HostSections.h"
#include "SimulatorWorld.h"
#include "Underpinnings/Kernel/Timer.h"

namespace {

class ClockInterruptTimerTest : public ::testing::Test {
 protected:
  ClockInterruptTimerTest() {
    // The loop's own timer stands in for the timer thread, so that the test
    // decides when the host timer ticks.
    SetHostTimerThreadRefused(true);
    SetHostTimerLoop(&loop);
    InstallClockInterruptTimer(&loop);
  }
  ~ClockInterruptTimerTest() override {
    RemoveClockInterruptTimer();
    SetHostTimerLoop(nullptr);
  }
  // The alarm set as the kernel sets it, a few ticks ahead.
  static void ArmAlarmSoon() {
    const uint64_t at = Board::ClockTicks() + 64;
    Board::WriteClockRegister(Board::kClockAlarmHighRegister, uint32_t(at >> 32));
    Board::WriteClockRegister(Board::kClockAlarmLowRegister, uint32_t(at));
  }
  // A clock the host drives latches the alarm inside a register access,
  // which is no interrupt point (an advance of the clock by hand would be).
  static void LatchAlarmAsTheHostClockDoes() {
    Board::SetClockTicks(Board::ClockTicks() + Board::TicksUntilClockAlarm());
    Board::LatchInterrupt5(Board::kClockAlarmBit);
  }
  // The wake-ups waiting in the loop (the fallback timer's messages aside).
  int WakesWaiting() {
    int wakes = 0;
    Host::Message message;
    while (loop.Peek(message))
      if (message.kind == Host::MessageKind::kUser && message.code == kClockWakeMessage) ++wakes;
    return wakes;
  }

  Host::EventLoop loop;
  SimulatorWorld world;
};

// The boot enables the clock's interrupts (the timer class's reset), and
// that adds the host timer.
TEST_F(ClockInterruptTimerTest, TheBootsEnablingAddsOneHostTimerAndPowerOffRemovesIt) {
  EXPECT_FALSE(ClockInterruptTimerAdded());
  EXPECT_EQ(HostTimerFallbackId(), 0u);
  PowerOnSimulatedDevice();
  EXPECT_TRUE(ClockInterruptTimerAdded());
  EXPECT_NE(HostTimerFallbackId(), 0u) << "the host timer runs";
  const uint32_t enabled = Board::ReadClockRegister(Board::kInterrupt5EnableRegister);
  EXPECT_EQ(enabled & (Board::kClockRolloverBit | Board::kClockAlarmBit), Board::kClockRolloverBit | Board::kClockAlarmBit);
  Board::WriteClockRegister(Board::kInterrupt5EnableRegister, 0);
  Board::WriteClockRegister(Board::kInterrupt5EnableRegister, enabled);
  HostTimerTick();
  EXPECT_EQ(WakesWaiting(), 1) << "enabling again adds no second entry";

  PowerOffSimulatedDevice();
  EXPECT_FALSE(ClockInterruptTimerAdded());
  EXPECT_EQ(HostTimerFallbackId(), 0u);
  PowerOnSimulatedDevice();
  EXPECT_TRUE(ClockInterruptTimerAdded()) << "the next boot adds it again";
}

TEST_F(ClockInterruptTimerTest, TicksPostOneWakeUntilItIsServedAndServingDeliversWhatCameDue) {
  PowerOnSimulatedDevice();
  ASSERT_TRUE(SimulatorWorld::UserActorWaitsForInput());
  for (int i = 0; i < 3; ++i) HostTimerTick();
  EXPECT_EQ(WakesWaiting(), 1);
  HostTimerTick();
  EXPECT_EQ(WakesWaiting(), 0) << "one wake-up waits until the loop serves it";

  // The alarm comes due while nobody reads the clock; the served wake-up
  // latches it and lets the system take it.
  ArmAlarmSoon();
  LatchAlarmAsTheHostClockDoes();
  ASSERT_TRUE(Board::ClockInterruptPending());
  ServeClockWake();
  EXPECT_FALSE(Board::ClockInterruptPending());
  EXPECT_TRUE(SimulatorWorld::UserActorWaitsForInput());
  HostTimerTick();
  EXPECT_EQ(WakesWaiting(), 1) << "after serving, the next tick posts again";
}

TEST_F(ClockInterruptTimerTest, AServedWakeWithThePowerOffRunsNothing) {
  PowerOnSimulatedDevice();
  ArmAlarmSoon();
  LatchAlarmAsTheHostClockDoes();
  SetSimulatorPowerOn(false);
  ServeClockWake();
  EXPECT_TRUE(Board::ClockInterruptPending());
  SetSimulatorPowerOn(true);
}

TEST(HostCriticalSectionsTest, TheKernelsSectionsExcludeAnotherThreadOnlyWhileTheSimulatorHasThem) {
  for (const Board::HostSection section : {Board::HostSection::kRunQueue, Board::HostSection::kPendingSemaphores}) {
    InitHostCriticalSections();
    Board::EnterHostSection(section);
    std::atomic<bool> entered = false;
    std::thread other([&] {
      Board::EnterHostSection(section);
      entered = true;
      Board::LeaveHostSection(section);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(entered) << int(section);
    Board::EnterHostSection(section);  // nested on its own thread
    Board::LeaveHostSection(section);
    Board::LeaveHostSection(section);
    other.join();
    EXPECT_TRUE(entered);

    CloseHostCriticalSections();
    Board::EnterHostSection(section);
    std::thread free([&] { Board::EnterHostSection(section); });
    free.join();  // no lock without the simulator
    Board::LeaveHostSection(section);
  }
}

}  // namespace
