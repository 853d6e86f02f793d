#include "Hardware/CardSlots/BoardCardSpace.h"

#include <optional>

#include "Hardware/CardSlots/CardSlotLines.h"
#include "Platform/Board/CardMemory.h"
#include "Platform/Board/SimulatedMemory.h"

namespace CardSlots {

uint32_t BoardCardSpace::CommonAddress() const { return Board::CardBusWindowStart(slot_); }

uint32_t BoardCardSpace::AttributeAddress() const {
  return slot_ == 1 ? kSlot1AttributeWindow : slot_ == 2 ? kSlot2AttributeWindow : 0;
}

uint32_t BoardCardSpace::WindowSize() const { return CommonAddress() != 0 ? Board::kCardBusWindowSize : 0; }

uint8_t BoardCardSpace::ReadByte(uint32_t address) {
  if (!InCommonWindow(address)) return 0xFF;
  const std::optional<Address> at = Board::DecodeCardAddress(address, 1);
  return at && !at->IsNil() ? Board::Load8(*at) : 0xFF;
}

void SetupSlotSpeed(uint32_t slot, CardInformation &information, bool cardOptionInserted) {
  const uint32_t speed = information.SlotSpeed(cardOptionInserted);
  SetCommonSpeed(slot, speed);
  SetAttributeIOSpeed(slot, speed);
}

}  // namespace CardSlots
