#include "Hardware/Basics/CardSlotStandIn.h"

#include <array>

namespace {

struct SlotState {
  bool hasCard = false;
  OfferedCard card;
  bool failedToIntegrate = false;
  bool loadedEarly = false;
};

std::array<SlotState, kCardSlotCount>& Slots() {
  static std::array<SlotState, kCardSlotCount> slots;
  return slots;
}

uint32_t& StatusFlags() {
  static uint32_t flags = 0;
  return flags;
}

bool& CardsChanged() {
  static bool changed = false;
  return changed;
}

// The slot's state, or null for a number that names no slot.
SlotState* Slot(uint32_t slot) {
  if (slot < 1 || slot > kCardSlotCount) return nullptr;
  return &Slots()[slot - 1];
}

}  // namespace

void OfferCardInSlot(uint32_t slot, const OfferedCard& card) {
  if (SlotState* state = Slot(slot)) *state = SlotState{true, card, false, true};
}

void RemoveCardFromSlot(uint32_t slot) {
  if (SlotState* state = Slot(slot)) *state = SlotState{};
}

void ResetCardSlotStandIn() {
  Slots() = {};
  StatusFlags() = 0;
  CardsChanged() = false;
}

bool CardsHaveChanged() { return CardsChanged(); }
void SetCardsChangedSinceShutdown(bool changed) { CardsChanged() = changed; }

bool CardSlotFailedToIntegrate(uint32_t slot) {
  SlotState* state = Slot(slot);
  return state && state->failedToIntegrate;
}

bool CardLoadedEarly(uint32_t slot) {
  SlotState* state = Slot(slot);
  return state && state->loadedEarly;
}

uint32_t CardSlotStatusFlags() { return StatusFlags(); }
void SetCardSlotStatusFlags(uint32_t flags) { StatusFlags() = flags; }

Address CardVolumeHeaderBase(uint32_t slot) {
  SlotState* state = Slot(slot);
  return state && state->hasCard ? state->card.volumeBase : kNilAddress;
}

bool CardVolumeHeaderBaseIfMatching(Address* base, uint32_t slot) {
  SlotState* state = Slot(slot);
  if (!state || !state->hasCard || !state->card.matching || state->failedToIntegrate) return false;
  *base = state->card.volumeBase;
  return true;
}

bool ShouldAttemptReintegrationOnCardFlag(uint32_t slot) {
  SlotState* state = Slot(slot);
  return state && state->hasCard && state->card.attemptReintegration && !state->failedToIntegrate;
}

void SetFailedToIntegrateCardSlot(uint32_t slot) {
  SlotState* state = Slot(slot);
  if (!state) return;
  state->failedToIntegrate = true;
  state->loadedEarly = false;
}
