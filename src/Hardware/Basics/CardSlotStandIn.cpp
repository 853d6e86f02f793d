/*
 * Keeps an in-memory model of the two card slots and answers the start-up code's questions from
 * it. Offering a card replaces the slot's record and copies the card's bytes into the slot's
 * window; removing it undoes both. Nearly all later queries go through Slot, which turns the slot
 * number into a record or null, so a bad number gets a harmless answer. Card detection and the
 * window base are asked of the installed CardSlotHardware first, when there is one. Early check
 * states are not held here but written through SetCardCheckState.
 */
#include "Hardware/Basics/CardSlotStandIn.h"

#include <array>
#include <cstring>

#include "Hardware/Basics/CardSlotState.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"

namespace {

// The card field has meaning only while hasCard is true, so queries test hasCard before reading
// it.
struct SlotState {
  bool hasCard = false;
  OfferedCard card;
  bool failedToIntegrate = false;
  bool loadedEarly = false;
  bool seated = false;
};

// Cleared as a whole by ResetCardSlotStandIn; the installed hardware and the insertion record are
// held apart and survive that reset.
struct Globals {
  uint16_t statusFlags = 0;
  bool cardsChanged = false;
  CardCompletionFunction completion = nullptr;
  uint32_t completionRuns = 0;
};

std::array<SlotState, kCardSlotCount>& Slots() {
  static std::array<SlotState, kCardSlotCount> slots;
  return slots;
}

Globals& State() {
  static Globals globals;
  return globals;
}

// Installed by the simulator once at start-up, kept across restarts.
const CardSlotHardware*& Hardware() {
  static const CardSlotHardware* hardware = nullptr;
  return hardware;
}

struct InsertionRecord {
  uint32_t count = 0;
  uint32_t lastSlot = 0;
};
InsertionRecord& Insertions() {
  static InsertionRecord record;
  return record;
}

// The slot's state, or null for a number that names no slot.
SlotState* Slot(uint32_t slot) {
  if (slot < 1 || slot > kCardSlotCount) return nullptr;
  return &Slots()[slot - 1];
}

// Every number other than 1 gets slot 2's window, so the slot number has to be checked before this
// is called.
const Board::Window& WindowOf(uint32_t slot) { return slot == 1 ? Board::kCardSlot1 : Board::kCardSlot2; }

// The card's bytes go into (or out of) the window as the hardware shows
// them: no store of the system is involved.
void FillWindow(uint32_t slot, const std::vector<uint8_t>& bytes, bool zero) {
  if (bytes.empty()) return;
  // Bytes beyond the window's size are dropped, so a card's memory cannot spill past its own
  // window.
  const uint32_t count = bytes.size() < WindowOf(slot).size ? uint32_t(bytes.size()) : WindowOf(slot).size;
  std::byte* into = Board::HostPointer(WindowOf(slot).base);
  if (zero)
    std::memset(into, 0, count);
  else
    std::memcpy(into, bytes.data(), count);
}

}  // namespace

void OfferCardInSlot(uint32_t slot, const OfferedCard& card) {
  SlotState* state = Slot(slot);
  if (!state) return;
  // The old card's bytes are zeroed while its record still tells how many there were. If an 8-byte
  // card gives way to a 3-byte one, bytes 3 to 7 then read as 0 instead of the old contents.
  if (state->hasCard) FillWindow(slot, state->card.commonMemory, true);
  *state = SlotState{true, card, false, true, false};
  FillWindow(slot, card.commonMemory, false);
}

void RemoveCardFromSlot(uint32_t slot) {
  SlotState* state = Slot(slot);
  if (!state) return;
  // Has to come before the record is cleared, as the length to zero is taken from it.
  if (state->hasCard) FillWindow(slot, state->card.commonMemory, true);
  *state = SlotState{};
}

void ResetCardSlotStandIn() {
  for (uint32_t slot = 1; slot <= kCardSlotCount; ++slot) RemoveCardFromSlot(slot);
  State() = {};
}

void ResetCardCheckState() {
  for (SlotState& state : Slots()) state.seated = false;
  // The check states lie in the board's memory, not in SlotState, so they need a loop of their own
  // by slot number.
  for (uint32_t slot = 1; slot <= kCardSlotCount; ++slot) SetCardCheckState(slot, EarlyCardCheckState::kSlotNotChecked);
}

bool CardsHaveChanged() { return State().cardsChanged; }
void SetCardsChangedSinceShutdown(bool changed) { State().cardsChanged = changed; }

bool CardSlotFailedToIntegrate(uint32_t slot) {
  SlotState* state = Slot(slot);
  return state && state->failedToIntegrate;
}

bool CardLoadedEarly(uint32_t slot) {
  SlotState* state = Slot(slot);
  return state && state->loadedEarly;
}

uint32_t CardSlotStatusFlags() { return State().statusFlags; }
// The cast drops the high half: 0x18001 is kept as 0x8001.
void SetCardSlotStatusFlags(uint32_t flags) { State().statusFlags = uint16_t(flags); }

Address CardVolumeHeaderBase(uint32_t slot) {
  SlotState* state = Slot(slot);
  return state && state->hasCard ? state->card.volumeBase : kNilAddress;
}

bool CardVolumeHeaderBaseIfMatching(Address* base, uint32_t slot) {
  SlotState* state = Slot(slot);
  // A card that failed to integrate is refused even if it matches, which keeps the boot from
  // taking up the same volume again.
  if (!state || !state->hasCard || !state->card.matching || state->failedToIntegrate) return false;
  *base = state->card.volumeBase;
  return true;
}

bool ShouldAttemptReintegrationOnCardFlag(uint32_t slot) {
  SlotState* state = Slot(slot);
  return state && state->hasCard && state->card.attemptReintegration && !state->failedToIntegrate;
}

// The card itself stays in the slot, so CardVolumeHeaderBase still answers its base. The failure
// mark lasts until a card is offered or the slot is emptied.
void SetFailedToIntegrateCardSlot(uint32_t slot) {
  SlotState* state = Slot(slot);
  if (!state) return;
  state->failedToIntegrate = true;
  state->loadedEarly = false;
  state->seated = false;
  SetCardCheckState(slot, EarlyCardCheckState::kCardNotIntegratable);
}

bool CardDetectHardwareLevel(uint32_t slot) {
  // The installed hardware gets the slot number unchecked; the range check below covers just the
  // offers.
  if (Hardware() != nullptr) return Hardware()->cardDetect(slot);
  SlotState* state = Slot(slot);
  return state && state->hasCard;
}

bool SlotLockedHardwareLevel(uint32_t slot) {
  SlotState* state = Slot(slot);
  return state && state->hasCard && state->card.slotLocked;
}

bool CardWriteProtectedHardwareLevel(uint32_t slot) {
  SlotState* state = Slot(slot);
  return state && state->hasCard && state->card.writeProtected;
}

bool SeatCard(uint32_t slot) {
  SlotState* state = Slot(slot);
  if (!state) return false;
  // The result is stored afresh on each call, so a try that fails also unseats a card seated
  // earlier.
  state->seated = state->hasCard && state->card.seats;
  return state->seated;
}

void UnseatCard(uint32_t slot) {
  if (SlotState* state = Slot(slot)) state->seated = false;
}

bool CardSeated(uint32_t slot) {
  SlotState* state = Slot(slot);
  return state && state->seated;
}

Address CardBaseInSlot(uint32_t slot) {
  if (Hardware() != nullptr) return Hardware()->cardBase(slot);
  // An empty slot still has a window, so its base is given with or without a card; kNilAddress
  // means a bad slot number.
  return Slot(slot) ? WindowOf(slot).base : kNilAddress;
}

void UseCardSlotHardware(const CardSlotHardware* hardware) { Hardware() = hardware; }

void RecordCardInsertion(uint32_t slot) {
  ++Insertions().count;
  Insertions().lastSlot = slot;
}
uint32_t CardInsertionsRecorded() { return Insertions().count; }
uint32_t LastCardInsertionSlot() { return Insertions().lastSlot; }
void ResetCardInsertionRecord() { Insertions() = {}; }
uint32_t CardWindowSize(uint32_t slot) { return Slot(slot) ? WindowOf(slot).size : 0; }

CardCompletionFunction CardSlotCompletionFunction() { return State().completion; }
void SetCardSlotCompletionFunction(CardCompletionFunction function) { State().completion = function; }
void CardSlotCompletionProc() { ++State().completionRuns; }
uint32_t CardSlotCompletionRuns() { return State().completionRuns; }
