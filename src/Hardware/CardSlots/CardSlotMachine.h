// The card slots' state machine at work: a step of one slot (from its
// event interrupt, or from the periodic timer during a freeze), the state
// change with its interrupt set-up, message and freeze, and what follows a
// step (the lock switch's events, the emergency shutdown of a freeze that
// lasts too long, the completion routine run soon).
//
// The hardware and the system are reached through CardSlotEnvironment, so
// the slot layer above gives the lines, the seating, the screen, the freeze
// and the clock.
#pragma once

#include <cstdint>

#include "Hardware/CardSlots/CardSlotStateMachine.h"

namespace CardSlots {

// After this long in a freeze the device shuts down to save the batteries.
inline constexpr uint32_t kLongestFreezeMs = 240000;
// The grace for closing the lever after inserting a card.
inline constexpr uint32_t kLeverGraceMs = 3000;

class CardSlotEnvironment {
 public:
  virtual ~CardSlotEnvironment() = default;
  // Debounced lines.
  virtual bool CardDetected(uint32_t slot) = 0;
  virtual bool SlotLocked(uint32_t slot) = 0;
  virtual bool LockswitchLevel1(uint32_t slot) = 0;
  // Raw lines.
  virtual bool RawCardDetected(uint32_t slot) = 0;
  virtual bool RawLockswitchLevel1(uint32_t slot) = 0;
  virtual bool SeatCard(uint32_t slot) = 0;
  virtual void UnseatCard(uint32_t slot) = 0;
  virtual bool CorrectCard(uint32_t slot) = 0;
  virtual bool OptionButtonDown() = 0;
  virtual uint32_t Now() = 0;
  virtual void SetupIrqsForState(uint32_t combinedState) = 0;
  virtual void SaveIrqs() = 0;
  virtual void RestoreIrqs() = 0;
  virtual void Blit(const SlotBlit& blit) = 0;
  // Freezes until no slot is frozen (the freeze runs the machine's steps).
  virtual void Freeze(uint32_t combinedState) = 0;
  virtual void EmergencyShutdown() = 0;
  virtual void RunCompletionSoon() = 0;
};

class CardSlotMachine {
 public:
  explicit CardSlotMachine(CardSlotEnvironment& environment) : environment_(environment) {}

  CardSlotWords& Words() { return words_; }
  uint32_t FreezeForCardTime() const { return freezeForCardTime_; }
  uint8_t TimerSemaphore() const { return timerSemaphore_; }

  // One step of the slot's machine and what follows it.
  void Step(uint32_t slot);
  // Changes the slot's state (the caller has interrupts masked).
  void SetStateMachine(uint32_t state, uint32_t slot);

  // Whether the slot's allowed bits permit the switch level.
  bool LevelAllowed(uint32_t slot, bool level1) const;

 private:
  CardSlotEnvironment& environment_;
  CardSlotWords words_;
  uint32_t freezeForCardTime_ = 0;
  uint8_t timerSemaphore_ = 0;
};

}  // namespace CardSlots
