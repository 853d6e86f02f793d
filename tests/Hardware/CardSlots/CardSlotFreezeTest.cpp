#include "Hardware/CardSlots/CardSlotFreeze.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Hardware/CardSlots/CardSlotLines.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/DeviceRegisters.h"

namespace {

using namespace CardSlots;

uint32_t Controller(uint32_t offset) { return Board::LoadRegister(Board::kSystemControllerRegisterBlock + offset); }
void SetController(uint32_t offset, uint32_t value) {
  Board::StoreRegister(Board::kSystemControllerRegisterBlock + offset, value);
}
Address Module(uint32_t slot, uint32_t offset) { return SlotModule(slot) + offset; }

// The user, during a freeze: at given dozes a slot event or a timer tick
// comes; each slot event moves the combined state to the next of `states`.
struct Script {
  CardSlotWords* words;
  std::vector<uint16_t> states;
  uint32_t slotEventAt[4] = {3, 5, 0, 0};
  uint32_t tickAt = 2;
  uint32_t dozes = 0, slotEvents = 0, ticks = 0;
  bool onlyFreezeEnables = true;
};

void CheckFrozen(Script& s) {
  s.onlyFreezeEnables &= (s.words->status & kStatusFrozen) != 0;
  const uint32_t expected[5] = {0, 0, kCardSlotSummaryBit, 0, kPeriodicTimerBit};
  for (uint32_t i = 0; i < 5; ++i) s.onlyFreezeEnables &= Controller(kInterrupt1Enable + 4 * i) == expected[i];
}

void Doze(void* context) {
  Script& s = *static_cast<Script*>(context);
  ++s.dozes;
  for (uint32_t at : s.slotEventAt) {
    if (at == s.dozes) Board::LatchInterrupt(kInterrupt3, kCardSlotSummaryBit);
  }
  if (s.dozes == s.tickAt) Board::LatchInterrupt(kInterrupt5, kPeriodicTimerBit);
  ASSERT_LT(s.dozes, 100u) << "the freeze does not end";
}

void SlotEvents(void* context) {
  Script& s = *static_cast<Script*>(context);
  CheckFrozen(s);
  SetController(kInterrupt3, kCardSlotSummaryBit);
  if (s.slotEvents < s.states.size()) s.words->state = s.states[s.slotEvents];
  ++s.slotEvents;
}

void Tick(void* context) {
  Script& s = *static_cast<Script*>(context);
  CheckFrozen(s);
  SetController(kInterrupt5, kPeriodicTimerBit);
  ++s.ticks;
}

TEST(CardSlotFreeze, OnlyTheSlotsAndTheTimerWakeTheFrozenDeviceAndTheEnablesComeBack) {
  Board::PowerOnBoard();
  const uint32_t enables[5] = {0x00000011, 0x00000022, 0x0000000C, 0x00000044, 0x00000000};
  for (uint32_t i = 0; i < 5; ++i) SetController(kInterrupt1Enable + 4 * i, enables[i]);
  SetController(kPerTimer, 0x1234);
  Board::StoreRegister16(Module(1, Board::kCardSlotIoPosInterruptEnable), 0x2001);
  Board::StoreRegister16(Module(2, Board::kCardSlotMfioNegInterruptEnable), 0x0F0F);

  CardSlotWords words;
  words.state = 0x0005;  // slot 1: lever open
  uint16_t freezeReason = 0;
  const SavedInterrupts saved = SaveIrqs();
  // Slot 1 to "lever open too long", still frozen: set up again; then seated.
  Script script{&words, {0x0006, 0x0001}};
  const FreezeHandlers handlers{Doze, SlotEvents, Tick, &script};
  SetupIrqsForState(words.state);
  FreezeForCard(words, freezeReason, handlers);
  RestoreIrqs(saved);

  EXPECT_EQ(script.slotEvents, 2u);
  EXPECT_EQ(script.ticks, 1u);
  EXPECT_EQ(script.dozes, 5u);
  EXPECT_TRUE(script.onlyFreezeEnables);
  EXPECT_EQ(words.status & kStatusFrozen, 0u);
  EXPECT_EQ(freezeReason, 0u);
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(Controller(kInterrupt1Enable + 4 * i), enables[i]) << i;
  EXPECT_EQ(Controller(kPerTimer) & 0xFFFF, 0x1234u);
  EXPECT_EQ(Controller(kMasterClock) & kMasterClockTimerBit, 0u);
  EXPECT_EQ(Controller(kTimerControl) & kTimerRunningBit, 0u);
  // The module enables: saved bits outside the slot logic, the slot bits as
  // the state chose them.
  EXPECT_EQ(Board::LoadRegister16(Module(1, Board::kCardSlotIoPosInterruptEnable)),
            0x2001 | SlotInterruptEnables(5).rising);
  EXPECT_EQ(Board::LoadRegister16(Module(2, Board::kCardSlotMfioNegInterruptEnable)), 0x0F0F);
}

TEST(CardSlotFreeze, ANestedChangeStartsNoSecondFreeze) {
  Board::PowerOnBoard();
  CardSlotWords words;
  words.state = 0x0300;
  words.status = kStatusFrozen;
  uint16_t freezeReason = 0x0300;
  Script script{&words, {}};
  FreezeForCard(words, freezeReason, {Doze, SlotEvents, Tick, &script});
  EXPECT_EQ(script.dozes, 0u);
  EXPECT_EQ(words.status, kStatusFrozen);
  EXPECT_EQ(freezeReason, 0x0300);
}

}  // namespace
