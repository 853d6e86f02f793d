/*
 * Decides a slot's next state and keeps the words both slots share. NextSlotState changes no words
 * itself: it takes the missing card first, then the open lever, then the closed lever, and returns
 * a state or kNoStateChange. RecordStateChange then writes the state with its flags and events and
 * reports the start of a freeze.
 */
#include "Hardware/CardSlots/CardSlotStateMachine.h"

#include <initializer_list>

namespace CardSlots {

namespace {

// The state after a needed or unneeded card is gone.
uint32_t Gone(SlotConditions &c) { return c.CardNeeded() ? 3 : 0; }

// A card back where a needed one was: the wrong one, or seated with its
// switch allowed or not.
uint32_t Returned(SlotConditions &c) {
  // Both callers come here after SeatCard has succeeded, so the card is powered when it is
  // compared.
  if (!c.CorrectCard()) return 4;
  return c.LockswitchAllowed() ? 1 : 2;
}

}  // namespace

uint32_t NextSlotState(uint32_t state, SlotConditions &c) {
  if (state >= 10) return kNoStateChange;
  // A wrong card is unseated at each step and leaves this state by being taken out, which leads to
  // 3 without asking CardNeeded.
  if (state == 4) {
    c.UnseatCard();
    return c.CardDetected() ? kNoStateChange : 3;
  }
  if (!c.CardDetected()) {
    switch (state) {
      case 0:
      case 3:
        return kNoStateChange;
      case 1:
      case 2:
      case 7:
        c.UnseatCard();
        return Gone(c);
      case 8:
        c.UnseatCard();
        return 0;
      // No unseating here: state 9 is entered from 3, before the returned card has been seated.
      case 9:
        return Gone(c);
      default:  // 5, 6
        return 0;
    }
  }
  if (state == 0) c.NoteOptionIfHeld();
  if (!c.SlotLocked()) {
    switch (state) {
      case 0:
        return 5;
      case 1:
        return c.CardNeeded() ? 7 : 8;
      case 2:
        return 7;
      case 3:
        return 9;
      case 5:
        return c.GraceTimeOver() ? 6 : kNoStateChange;
      default:  // 6, 7, 8, 9
        return kNoStateChange;
    }
  }
  switch (state) {
    case 0:
      // A failed seating keeps the slot in 0, so the next step tries again; from 5, 6 and 9 a
      // failure leads back to 0.
      return c.SeatCard() ? 1 : kNoStateChange;
    case 1:
      return c.LockswitchAllowed() ? kNoStateChange : 2;
    case 2:
      return c.LockswitchAllowed() ? 1 : kNoStateChange;
    case 3:
      return c.SeatCard() ? Returned(c) : kNoStateChange;
    case 5:
    case 6:
      return c.SeatCard() ? 1 : 0;
    case 7:
    case 8:
      // The card stayed seated while the lever was open, so closing it asks about the switch
      // alone.
      return c.LockswitchAllowed() ? 1 : 2;
    default:  // 9
      return c.SeatCard() ? Returned(c) : 0;
  }
}

// States 5 and 8 freeze too, though they show no message: 0x0101 does not freeze, 0x0500 does.
bool FrozenForCard(uint32_t combinedState) { return (combinedState & 0xFF) > 1 || ((combinedState >> 8) & 0xFF) > 1; }

SlotMessage MessageForState(uint32_t state) {
  switch (state) {
    case 2:
      return SlotMessage::kWriteProtected;
    case 3:
      return SlotMessage::kReinsert;
    case 4:
      return SlotMessage::kWrongCard;
    case 6:
      return SlotMessage::kLockSlot;
    case 7:
    case 9:
      return SlotMessage::kRelockSlot;
    default:
      return SlotMessage::kNone;
  }
}

SlotBlit BlitForState(uint32_t combinedState, uint32_t slot) {
  const uint32_t other = slot == 1 ? 2 : 1;
  // With 0x0300 and slot 1, the slot's own state 0 has no message, so slot 2's state 3 gives
  // kReinsert with frame 2.
  for (uint32_t s : {slot, other}) {
    const SlotMessage message = MessageForState((combinedState >> (8 * (s - 1))) & 0xFF);
    if (message != SlotMessage::kNone) return {message, s};
  }
  return {};
}

void SetCarefreeFlags(CardSlotWords &words, uint32_t slot) {
  const uint32_t allowed = SlotStatusBit(kStatusLevel1Allowed, slot) | SlotStatusBit(kStatusLevel0Allowed, slot);
  const uint32_t cleared = SlotStatusBit(kStatusCardNeeded, slot) | SlotStatusBit(kStatusReintegrate, slot);
  words.status = static_cast<uint16_t>((words.status | allowed) & ~cleared);
}

bool RecordStateChange(CardSlotWords &words, uint32_t slot, uint32_t state) {
  const uint32_t shift = 8 * (slot - 1);
  const uint32_t previous = (words.state >> shift) & 0xFF;
  const uint32_t oldCombined = words.state;
  // Replaces one byte and keeps the other: slot 2 going to 1 turns 0x0301 into 0x0101.
  words.state = static_cast<uint16_t>((oldCombined & ~(0xFFu << shift)) | (state & 0xFF) << shift);
  if (previous == 0) SetCarefreeFlags(words, slot);
  if (state == 0) {
    words.status = static_cast<uint16_t>(words.status | SlotStatusBit(kStatusLevel1Allowed, slot) |
                                         SlotStatusBit(kStatusLevel0Allowed, slot));
    words.status = static_cast<uint16_t>(words.status & ~SlotStatusBit(kStatusCardNeeded, slot));
    // Seated and removed clear each other, so the later of the two is what stays pending.
    words.events = (words.events | SlotEventBit(kEventRemoved, slot)) & ~SlotEventBit(kEventSeated, slot);
  } else if (state == 1) {
    words.events = (words.events | SlotEventBit(kEventSeated, slot)) & ~SlotEventBit(kEventRemoved, slot);
  }
  // True just for the first slot to freeze, so a change made during a freeze does not start a
  // second one.
  return !FrozenForCard(oldCombined) && FrozenForCard(words.state);
}

void NoteLockswitchLevel(CardSlotWords &words, uint32_t slot, bool level1, bool allowed) {
  const uint32_t bit = SlotStatusBit(kStatusLockswitchLevel, slot);
  // A level is remembered even when it is not allowed, so allowing it later raises no event by
  // itself.
  if (((words.status & bit) != 0) == level1) return;
  words.status = static_cast<uint16_t>(level1 ? words.status | bit : words.status & ~bit);
  if (allowed) words.events |= SlotEventBit(level1 ? kEventLevel1 : kEventLevel0, slot);
}

}  // namespace CardSlots
