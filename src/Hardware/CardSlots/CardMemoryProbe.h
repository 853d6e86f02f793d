// Looking at a card's memory without trusting it: whether a card is the
// one the system's emergency record names, how large a card is behind its
// window (its address lines repeat it through the window), and whether its
// attribute memory is only its common memory seen again.
#pragma once

#include <cstdint>

#include "Hardware/CardSlots/CardInformation.h"

namespace CardSlots {

// The vault's record of the card the system depends on in a slot: where
// the card's header lies and the header's unique ID and time modified.
struct CardEmergencyInfo {
  uint32_t emergencyAddress = 0;
  uint32_t uniqueID = 0;
  uint32_t timeModified = 0;
};

// Whether the card in the window is the recorded one: the big-endian words
// at bytes 16 (unique ID) and 24 (time modified) after the recorded address,
// read a byte at a time, equal the record. A record whose bytes 16 to 27
// do not lie in the common window (a damaged vault) matches no card.
bool EmergencyCardMatch(const CardEmergencyInfo &info, CardSpace &space);

// Word and byte access to card memory for the probes that write to it.
class CardMemoryAccess {
 public:
  virtual ~CardMemoryAccess() = default;
  virtual uint32_t Load32(uint32_t address) = 0;
  virtual void Store32(uint32_t address, uint32_t value) = 0;
  virtual uint8_t Load8(uint32_t address) = 0;
  virtual void Store8(uint32_t address, uint8_t value) = 0;
  virtual void FlushDataCache() = 0;
};

// The card's size: from the window's last word down in steps of 64 KB, the
// first location that is no image of a lower one (each lower one 64 KB × k
// below it is tried) ends the card; 0 when every one is an image. The probe
// overwrites the card: only for a card about to be initialised.
uint32_t CalculateCardSize(CardMemoryAccess &memory, uint32_t base, uint32_t windowSize);

// Whether writes to the first common byte show through the first attribute
// byte (a card without attribute memory of its own). Leaves the byte 0.
bool CardHasNoSeparateAttribute(CardMemoryAccess &memory, uint32_t attribute, uint32_t common);

}  // namespace CardSlots
