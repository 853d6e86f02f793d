#include "Hardware/CardSlots/CardSlotMachine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

using namespace CardSlots;

// Slot 1's card and lines over a virtual clock; the freeze steps the slots
// the timer semaphore names every 100 ms, applying the user's script.
class Device : public CardSlotEnvironment {
 public:
  bool CardDetected(uint32_t) override { return card; }
  bool SlotLocked(uint32_t) override { return lever; }
  bool LockswitchLevel1(uint32_t) override { return level1; }
  bool RawCardDetected(uint32_t) override { return card; }
  bool RawLockswitchLevel1(uint32_t) override { return level1; }
  bool SeatCard(uint32_t) override {
    seated = card && lever;
    return seated;
  }
  void UnseatCard(uint32_t) override { seated = false; }
  bool CorrectCard(uint32_t) override { return correct; }
  bool OptionButtonDown() override { return false; }
  uint32_t Now() override { return now; }
  void SetupIrqsForState(uint32_t) override {}
  void SaveIrqs() override { ++saves; }
  void RestoreIrqs() override { ++restores; }
  void Blit(const SlotBlit& blit) override { blits.push_back({now, blit.message}); }
  void Freeze(uint32_t) override {
    machine->Words().status |= kStatusFrozen;
    while (FrozenForCard(machine->Words().state) && !shutDown) {
      now += 100;
      if (user) user(*this);
      for (uint32_t slot = 1; slot <= 2; ++slot) {
        if (machine->TimerSemaphore() & (slot == 1 ? 0x02 : 0x04)) machine->Step(slot);
      }
      ASSERT_LT(now, 1000000u);
    }
    machine->Words().status &= static_cast<uint16_t>(~kStatusFrozen);
  }
  void EmergencyShutdown() override {
    shutDown = true;
    shutDownAt = now;
  }
  void RunCompletionSoon() override { ++completions; }

  CardSlotMachine* machine = nullptr;
  bool card = false, lever = false, level1 = false, seated = false, correct = true;
  uint32_t now = 1000;
  std::function<void(Device&)> user;
  struct Shown {
    uint32_t at;
    SlotMessage message;
  };
  std::vector<Shown> blits;
  int saves = 0, restores = 0, completions = 0;
  bool shutDown = false;
  uint32_t shutDownAt = 0;
};

class CardSlotMachineTest : public ::testing::Test {
 protected:
  CardSlotMachineTest() { device.machine = &machine; }
  Device device;
  CardSlotMachine machine{device};
};

TEST_F(CardSlotMachineTest, ALeverLeftOpenShowsNothingForThreeSecondsThenClosingItSeatsTheCard) {
  device.card = true;  // inserted at 1000 with the lever open
  device.user = [](Device& d) {
    if (d.now >= 6000) d.lever = true;
  };
  machine.Step(1);
  ASSERT_EQ(device.blits.size(), 1u);
  EXPECT_EQ(device.blits[0].message, SlotMessage::kLockSlot);
  EXPECT_GT(device.blits[0].at, 1000u + kLeverGraceMs);
  EXPECT_LE(device.blits[0].at, 1000u + kLeverGraceMs + 100);
  EXPECT_EQ(machine.Words().state, 1);
  EXPECT_TRUE(device.seated);
  EXPECT_EQ(device.saves, 1);
  EXPECT_EQ(device.restores, 1);
  EXPECT_EQ(machine.TimerSemaphore(), 0);
  EXPECT_NE(machine.Words().events & kEventSeated, 0u);
  EXPECT_NE(machine.Words().events & kEventScreenDrawn, 0u);
  EXPECT_GE(device.completions, 1);
  EXPECT_FALSE(device.shutDown);
}

TEST_F(CardSlotMachineTest, ANeededCardPulledAskedBackRefusesAnotherAndTakesItBack) {
  device.card = device.lever = true;
  machine.Step(1);
  ASSERT_EQ(machine.Words().state, 1);
  machine.Words().status |= SlotStatusBit(kStatusCardNeeded, 1);
  machine.Words().events = 0;

  // Pulled; another card comes, is refused, goes; the right one comes back.
  device.card = false;
  device.user = [](Device& d) {
    if (d.now == 3000) {
      d.card = true;
      d.correct = false;
    }
    if (d.now == 4000) d.card = false;
    if (d.now == 5000) {
      d.card = true;
      d.correct = true;
    }
  };
  machine.Step(1);
  ASSERT_EQ(device.blits.size(), 3u);
  EXPECT_EQ(device.blits[0].message, SlotMessage::kReinsert);
  EXPECT_EQ(device.blits[1].message, SlotMessage::kWrongCard);
  EXPECT_EQ(device.blits[2].message, SlotMessage::kReinsert);
  EXPECT_EQ(machine.Words().state, 1);
  EXPECT_TRUE(device.seated);
  // Still the same card: it stays needed, and its return is a seating.
  EXPECT_NE(machine.Words().status & SlotStatusBit(kStatusCardNeeded, 1), 0u);
  EXPECT_EQ(machine.Words().events & kEventRemoved, 0u);
  EXPECT_EQ(device.saves, 1);
}

TEST_F(CardSlotMachineTest, AFreezeOfMoreThanFourMinutesShutsTheDeviceDown) {
  device.card = true;
  machine.Step(1);  // the lever never closes
  EXPECT_TRUE(device.shutDown);
  // The last change was to "lock slot" after the grace.
  EXPECT_GT(device.shutDownAt, 1000u + kLeverGraceMs + kLongestFreezeMs);
  EXPECT_LE(device.shutDownAt, 1000u + kLeverGraceMs + kLongestFreezeMs + 200);
}

// A clock set back before the last change counts as no time passed: the
// grace ends only 3000 ms after the change, not at once.
TEST_F(CardSlotMachineTest, AClockSetBackDoesNotEndTheGrace) {
  device.card = true;
  device.user = [setBack = false](Device& d) mutable {
    if (d.now == 1500 && !setBack) {
      d.now = 0;
      setBack = true;
    }
    if (d.now == 8000) d.lever = true;
  };
  machine.Step(1);
  ASSERT_FALSE(device.blits.empty());
  EXPECT_EQ(device.blits[0].message, SlotMessage::kLockSlot);
  EXPECT_GT(device.blits[0].at, 1000u + kLeverGraceMs);
  EXPECT_EQ(machine.Words().state, 1);
}

}  // namespace
