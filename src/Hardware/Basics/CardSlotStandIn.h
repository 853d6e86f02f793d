// The two card slots as the start-up code sees them, before objects are
// usable, and a stand-in for the slot hardware behind them until the slot
// driver exists: a test (or the simulator) offers a card in a slot, naming
// where its volume lies, whether the early check finds it to be the card
// the system was using, and whether the slot asks for its volume to be
// reintegrated at the next start. A card may also bring the bytes of its
// common memory, which appear at the start of the slot's window, and the slot
// may have its locking lever open or fail to seat the card. Like hardware,
// the slots' state outlives a restart of the board. Slots are numbered 1 and
// 2; any other number has no card.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Board/Address.h"

inline constexpr uint32_t kCardSlotCount = 2;

// What a slot holds.
struct OfferedCard {
  Address volumeBase;          // the card volume's header
  bool matching = true;        // the early check finds the card the system used
  bool attemptReintegration = true;
  // Written at the start of the slot's common-memory window when the card
  // is offered (and zeroed again when it is taken out); empty leaves the
  // window as it is.
  std::vector<uint8_t> commonMemory = {};
  bool slotLocked = true;  // the slot's locking lever is closed
  bool seats = true;       // powering and resetting the card succeeds
  bool writeProtected = false;  // the card's write-protect switch is on
};

// The stand-in's controls.
void OfferCardInSlot(uint32_t slot, const OfferedCard& card);
void RemoveCardFromSlot(uint32_t slot);
// Both slots empty, nothing marked.
void ResetCardSlotStandIn();
// Whether SetFailedToIntegrateCardSlot marked the slot, and whether its card
// counts as loaded early (offering a card sets it).
bool CardSlotFailedToIntegrate(uint32_t slot);
bool CardLoadedEarly(uint32_t slot);
// The slots' status flags are 16 bits; the top one says the device is
// frozen for a card (FinishHardwareInitialization clears it).
inline constexpr uint32_t kCardSlotStatusTopBit = 0x8000;
uint32_t CardSlotStatusFlags();
// Keeps the low 16 bits.
void SetCardSlotStatusFlags(uint32_t flags);
// Whether a card was inserted or taken out since the system shut down (a
// waking device then boots in full instead of resuming); the stand-in's
// control sets it.
bool CardsHaveChanged();
void SetCardsChangedSinceShutdown(bool changed);

// The start-up functions, by slot number.
// The volume header base of the slot's card, 0 when the slot holds none.
Address CardVolumeHeaderBase(uint32_t slot);
// When the early check finds the matching card in the slot: stores its
// volume header base into *base and answers true; else false, *base as it
// was.
bool CardVolumeHeaderBaseIfMatching(Address* base, uint32_t slot);
// Whether the slot asks for its card volume to be reintegrated at start.
bool ShouldAttemptReintegrationOnCardFlag(uint32_t slot);
// Marks the slot as failed to integrate: its card is unseated (no longer
// loaded early), its check state is kCardNotIntegratable, and it is not
// offered for reintegration again.
void SetFailedToIntegrateCardSlot(uint32_t slot);

// A reset of the slots' check state, as the simulated boot's global reset
// and the device-dependent boot make it: both slots' early check states are
// kSlotNotChecked (CardSlotState.h) and every card is unseated until the
// boot seats it again; what the slots hold and their marks stay.
void ResetCardCheckState();

// The slot hardware's levels and the card's seating, by slot number.
// Whether the card-detect lines show a card.
bool CardDetectHardwareLevel(uint32_t slot);
// Whether the slot's locking lever is closed (false without a card).
bool SlotLockedHardwareLevel(uint32_t slot);
// Whether the card's write-protect switch is on (false without a card).
bool CardWriteProtectedHardwareLevel(uint32_t slot);
// Powers and resets the card: true when it is seated and usable.
bool SeatCard(uint32_t slot);
void UnseatCard(uint32_t slot);
bool CardSeated(uint32_t slot);
// The start of the slot's common-memory window (where a card's memory
// begins), and its size; 0 for a number that names no slot.
Address CardBaseInSlot(uint32_t slot);
uint32_t CardWindowSize(uint32_t slot);

// The simulator's slots: once installed, whether a card is in a slot and
// where its memory begins are the simulated device's answers instead of the
// offers above (the boot tests keep using the offers). Null uninstalls.
struct CardSlotHardware {
  bool (*cardDetect)(uint32_t slot);
  Address (*cardBase)(uint32_t slot);
};
void UseCardSlotHardware(const CardSlotHardware* hardware);

// CardInsertion sent to a slot's object, recorded until the slot driver
// exists: the number of insertions since the record was reset (offering a
// card or resetting the stand-in does not reset it) and the last slot.
void RecordCardInsertion(uint32_t slot);
uint32_t CardInsertionsRecorded();
uint32_t LastCardInsertionSlot();
void ResetCardInsertionRecord();

// The routine run at ordinary level after card events, set by the hardware
// initialisation; nil until then.
using CardCompletionFunction = void (*)();
CardCompletionFunction CardSlotCompletionFunction();
void SetCardSlotCompletionFunction(CardCompletionFunction function);
// The card slots' completion routine, a stand-in until the slot driver
// exists: it counts its runs.
void CardSlotCompletionProc();
uint32_t CardSlotCompletionRuns();
