// The card slot's state machine: one step of a slot's state from what its
// lines, the card and the system say, and the words the step keeps for both
// slots (the combined state, the status and event flags). The step runs at
// interrupt level; the questions it asks are the slot's, through
// SlotConditions, asked only when the row of the state needs the answer.
//
// States: 0 empty, 1 seated and usable, 2 write-protect switch not allowed,
// 3 needed card removed, 4 wrong card, 5 lever open (grace), 6 lever open
// too long, 7 lever opened with a needed card, 8 lever opened with a card
// not needed, 9 needed card back with the lever open. 10 and above stay.
#pragma once

#include <cstdint>

namespace CardSlots {

inline constexpr uint32_t kNoStateChange = 0xFFFFFFFF;

// What the step asks, in the order each row needs it.
class SlotConditions {
 public:
  virtual ~SlotConditions() = default;
  virtual bool CardDetected() = 0;       // D: debounced detect lines
  virtual bool SlotLocked() = 0;         // L: debounced lever closed
  virtual bool LockswitchAllowed() = 0;  // A: the debounced switch level is allowed
  virtual bool CardNeeded() = 0;         // N
  virtual bool SeatCard() = 0;           // S: powers and resets the card
  virtual bool CorrectCard() = 0;        // M: the card the system expects
  virtual bool GraceTimeOver() = 0;      // T: 3000 ms since the last change
  virtual void UnseatCard() = 0;
  // In state 0 with a card detected: the option button is held (the slot
  // notes it before the lever is looked at).
  virtual void NoteOptionIfHeld() = 0;
};

// The state the slot goes to from `state`, or kNoStateChange.
uint32_t NextSlotState(uint32_t state, SlotConditions &conditions);

// Whether a combined state (slot 1 in the low byte, slot 2 in the high)
// freezes the device: unless both slots are empty or seated.
bool FrozenForCard(uint32_t combinedState);

// The message a state shows, none for 0, 1, 5 and 8.
enum class SlotMessage : uint8_t { kNone, kWriteProtected, kReinsert, kWrongCard, kLockSlot, kRelockSlot };
SlotMessage MessageForState(uint32_t state);

// What is drawn for a change of `slot`'s state: the message of its own
// state, else that of the other slot's state with the other slot's frame.
struct SlotBlit {
  SlotMessage message = SlotMessage::kNone;
  uint32_t frameSlot = 0;  // 0: nothing drawn
};
SlotBlit BlitForState(uint32_t combinedState, uint32_t slot);

// The status flags (16 bits) and event flags (slot 2's shifted by 16).
inline constexpr uint32_t kStatusLevel1Allowed = 0x0001;  // slot 1; slot 2 0x0002
inline constexpr uint32_t kStatusLevel0Allowed = 0x0004;  // slot 2 0x0008
inline constexpr uint32_t kStatusCardNeeded = 0x0010;
inline constexpr uint32_t kStatusOptionInserted = 0x0040;
inline constexpr uint32_t kStatusLockswitchLevel = 0x0100;
inline constexpr uint32_t kStatusReintegrate = 0x0400;
inline constexpr uint32_t kStatusFrozen = 0x8000;
inline constexpr uint32_t kEventSeated = 0x0001;
inline constexpr uint32_t kEventRemoved = 0x0002;
inline constexpr uint32_t kEventLevel1 = 0x0004;
inline constexpr uint32_t kEventLevel0 = 0x0008;
inline constexpr uint32_t kEventRemovedAtPowerUp = 0x0100;
inline constexpr uint32_t kEventScreenDrawn = 0x80000000;

// A slot's bit of a per-slot status flag (slot 2's is the next bit up).
inline uint32_t SlotStatusBit(uint32_t slot1Bit, uint32_t slot) { return slot == 2 ? slot1Bit << 1 : slot1Bit; }
inline uint32_t SlotEventBit(uint32_t slot1Bit, uint32_t slot) { return slot == 2 ? slot1Bit << 16 : slot1Bit; }

struct CardSlotWords {
  uint16_t state = 0;  // combined
  uint16_t status = 0;
  uint32_t events = 0;
};

// The slot's carefree flags: both switch levels allowed, not needed, no
// reintegration.
void SetCarefreeFlags(CardSlotWords &words, uint32_t slot);

// The bookkeeping of a state change: the combined state, the carefree
// flags when the slot leaves state 0, the flags and events of entering 0 or
// 1. Answers whether the change enters a freeze (the caller then saves the
// interrupts and freezes).
bool RecordStateChange(CardSlotWords &words, uint32_t slot, uint32_t state);

// After a step, with a card detected: a raw switch level apart from the
// remembered one is remembered, and when `allowed` an event of the new
// level is recorded.
void NoteLockswitchLevel(CardSlotWords &words, uint32_t slot, bool level1, bool allowed);

}  // namespace CardSlots
