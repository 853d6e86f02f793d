// The card slots' state that their interrupt-level code keeps in the
// system's data, where the boot can reach it before objects are usable: the
// early card check's state, one byte per slot, and the combined slot state,
// slot 1 in the low byte and slot 2 in the high byte. The device-dependent
// boot keeps both through its re-initialisation of the system's data (the
// check state always, a slot's state byte only for a matching card).
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Platform/Board/AddressSpaceLayout.h"

enum class EarlyCardCheckState : uint8_t {
  kSlotNotChecked = 0,
  kSlotEmpty = 1,
  kCardPresent = 2,
  kMatchingCardWrongLockswitchState = 3,
  kMatchingCard = 4,
  kCardNotIntegratable = 5,
};

// Their place in the system globals block, in a slot no other record uses
// (after the boot pictures' records, before the blitter's scratch area).
inline constexpr Address gCardCheckState = Board::kSystemGlobals.base + 0x1C00;  // one byte per slot
inline constexpr Address cardSlotState = gCardCheckState + 2;                    // 16 bits
inline constexpr uint32_t kCardSlotStateBytes = 4;
static_assert(Board::kBootImagesAddress + Board::kBootImagesSize <= gCardCheckState);
static_assert(gCardCheckState + kCardSlotStateBytes <= Board::kBlitScratchAddress);

// The early check's state of slot 1 or 2 (another number reads
// kSlotNotChecked and is not written).
EarlyCardCheckState CardCheckState(uint32_t slot);
void SetCardCheckState(uint32_t slot, EarlyCardCheckState state);

// The combined state, and the address of one slot's byte of it (the word is
// stored with its high byte first, so slot 2's byte comes first).
uint16_t CardSlotState();
void SetCardSlotState(uint16_t state);
Address CardSlotStateByte(uint32_t slot);
