/*
 * Runs one slot's step and applies the change it asks for. Step hands the state table a Conditions
 * object, which answers from the environment and from the machine's own status word and change
 * time. SetStateMachine records the change, sets up interrupts, draws, and on entry to a freeze
 * stays in the environment's Freeze until that returns. Step then reads the words afresh, since
 * the change and the freeze may have altered both slots.
 */
#include "Hardware/CardSlots/CardSlotMachine.h"

namespace CardSlots {

namespace {

// The step's questions for one slot, over the environment and the words.
class Conditions : public SlotConditions {
 public:
  Conditions(CardSlotMachine& machine, CardSlotEnvironment& environment, uint32_t slot)
      : machine_(machine), environment_(environment), slot_(slot) {}
  bool CardDetected() override { return environment_.CardDetected(slot_); }
  bool SlotLocked() override { return environment_.SlotLocked(slot_); }
  bool LockswitchAllowed() override { return machine_.LevelAllowed(slot_, environment_.LockswitchLevel1(slot_)); }
  bool CardNeeded() override { return (machine_.Words().status & SlotStatusBit(kStatusCardNeeded, slot_)) != 0; }
  bool SeatCard() override { return environment_.SeatCard(slot_); }
  bool CorrectCard() override { return environment_.CorrectCard(slot_); }
  bool GraceTimeOver() override {
    // A clock that went back counts as no time passed.
    const int32_t passed = static_cast<int32_t>(environment_.Now() - machine_.FreezeForCardTime());
    return passed > static_cast<int32_t>(kLeverGraceMs);
  }
  void UnseatCard() override { environment_.UnseatCard(slot_); }
  void NoteOptionIfHeld() override {
    if (environment_.OptionButtonDown()) machine_.Words().status |= SlotStatusBit(kStatusOptionInserted, slot_);
  }

 private:
  CardSlotMachine& machine_;
  CardSlotEnvironment& environment_;
  uint32_t slot_;
};

}  // namespace

bool CardSlotMachine::LevelAllowed(uint32_t slot, bool level1) const {
  return (words_.status & SlotStatusBit(level1 ? kStatusLevel1Allowed : kStatusLevel0Allowed, slot)) != 0;
}

void CardSlotMachine::Step(uint32_t slot) {
  Conditions conditions(*this, environment_, slot);
  // Slots count from 1, so slot 2 is shifted down by 8: a combined state of 0x0301 gives state 3
  // for slot 2 and 1 for slot 1.
  const uint32_t next = NextSlotState((words_.state >> (8 * (slot - 1))) & 0xFF, conditions);
  if (next != kNoStateChange) SetStateMachine(next, slot);

  if (environment_.RawCardDetected(slot)) {
    const bool level1 = environment_.RawLockswitchLevel1(slot);
    NoteLockswitchLevel(words_, slot, level1, LevelAllowed(slot, level1));
  }
  const bool frozen = FrozenForCard(words_.state);
  if (frozen) {
    const int32_t passed = static_cast<int32_t>(environment_.Now() - freezeForCardTime_);
    if (passed > static_cast<int32_t>(kLongestFreezeMs)) environment_.EmergencyShutdown();
  } else if ((words_.status & kStatusFrozen) == 0 && words_.events != 0) {
    environment_.RunCompletionSoon();
  }
}

void CardSlotMachine::SetStateMachine(uint32_t state, uint32_t slot) {
  const bool entering = RecordStateChange(words_, slot, state);
  // One time serves both slots, so a change in either restarts the lever grace and the
  // longest-freeze count.
  freezeForCardTime_ = environment_.Now();
  // Saved before SetupIrqsForState replaces the set-up, so that RestoreIrqs after the freeze
  // brings back what held before it.
  if (entering) environment_.SaveIrqs();
  environment_.SetupIrqsForState(words_.state);
  const SlotBlit blit = BlitForState(words_.state, slot);
  if (blit.frameSlot != 0) {
    environment_.Blit(blit);
    words_.events |= kEventScreenDrawn;
  }
  if (entering) {
    // Bit 0x02 stands for slot 1 and 0x04 for slot 2, set just while Freeze runs.
    timerSemaphore_ |= slot == 1 ? 0x02 : 0x04;
    environment_.Freeze(words_.state);
    timerSemaphore_ = 0;
    environment_.RestoreIrqs();
  }
}

}  // namespace CardSlots
