// A slot's card as the board's bus shows it, for the walk over its
// information structure: common memory in the slot's common window (an
// empty slot, or a byte past a small card's end, reads 0xFF as an empty bus
// does). The board has no attribute memory behind the attribute window, so
// it reads 0xFF there: a card's chain then starts in common memory.
#pragma once

#include <cstdint>

#include "Hardware/CardSlots/CardInformation.h"

namespace CardSlots {

inline constexpr uint32_t kSlot1AttributeWindow = 0xA8000000;
inline constexpr uint32_t kSlot2AttributeWindow = 0xAC000000;

class BoardCardSpace : public CardSpace {
 public:
  // Slot 1 or 2.
  explicit BoardCardSpace(uint32_t slot) : slot_(slot) {}
  uint32_t CommonAddress() const override;
  uint32_t AttributeAddress() const override;
  uint32_t WindowSize() const override;
  uint8_t ReadByte(uint32_t address) override;

 private:
  uint32_t slot_;
};

// Sets the slot's common and attribute access times from the card's device
// tuple (250 ns for a card inserted with the option held or one without a
// device tuple).
void SetupSlotSpeed(uint32_t slot, CardInformation &information, bool cardOptionInserted);

}  // namespace CardSlots
