/*
 * Reads and writes the slots' check bytes and combined state word directly in board memory,
 * keeping nothing in host variables.
 */
#include "Hardware/Basics/CardSlotState.h"

#include "Platform/Board/SimulatedMemory.h"

namespace {

bool NamesASlot(uint32_t slot) { return slot == 1 || slot == 2; }

}  // namespace

EarlyCardCheckState CardCheckState(uint32_t slot) {
  if (!NamesASlot(slot)) return EarlyCardCheckState::kSlotNotChecked;
  return EarlyCardCheckState(Board::Load8(gCardCheckState + (slot - 1)));
}

void SetCardCheckState(uint32_t slot, EarlyCardCheckState state) {
  if (NamesASlot(slot)) Board::Store8(gCardCheckState + (slot - 1), uint8_t(state));
}

uint16_t CardSlotState() { return Board::Load16(cardSlotState); }

void SetCardSlotState(uint16_t state) { Board::Store16(cardSlotState, state); }

// With the state 0x0201, slot 2's 0x02 lies at offset 0 and slot 1's 0x01 at offset 1.
Address CardSlotStateByte(uint32_t slot) { return cardSlotState + (slot == 1 ? 1 : 0); }
