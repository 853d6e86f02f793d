// The common memory of the cards in the two slots, as the processor's bus
// shows it: slot 1's card answers in 0x24000000..0x27FFFFFF, slot 2's in
// 0x28000000..0x2BFFFFFF. A card is smaller than its 64 MB window, and its
// address lines repeat it through the whole window: a card of 1 MB is seen
// 64 times. An empty slot answers nothing.
//
// The bytes live at the start of the slot's window of the simulated space
// (kCardSlot1, kCardSlot2), which a power-on leaves alone, as a card keeps
// its contents; inserting and removing cards is the host's doing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Board/Address.h"

namespace Board {

inline constexpr uint32_t kCardCount = 2;
inline constexpr uint32_t kCardBusWindowSize = 0x04000000;
// The smallest card, and the step the monitor sizes cards in.
inline constexpr uint32_t kSmallestCardSize = 0x100000;

// Where slot 1's and slot 2's cards answer on the bus; 0 for another slot.
uint32_t CardBusWindowStart(uint32_t slot);

// The size of a card holding `imageBytes` bytes: the next power of two, at
// least kSmallestCardSize; 0 when that is larger than the window.
uint32_t CardSizeForImage(uint64_t imageBytes);

// Puts a card in slot 1 or 2 holding `image` from its first byte, the rest
// of its size zero. False, with the reason, for another slot or an image
// larger than the window; the slot is then as it was.
bool InsertCard(uint32_t slot, const std::vector<uint8_t>& image, std::string& error);
void RemoveCard(uint32_t slot);
void RemoveAllCards();
// The card's size in bytes, 0 for an empty slot or another number.
uint32_t CardSize(uint32_t slot);
// The card's first `length` bytes (at most its size).
std::vector<uint8_t> CardContents(uint32_t slot, uint32_t length);

// The simulated address behind a bus access of `bytes` bytes at `address`
// when it falls in a card window: the card's byte, or nil for an empty slot
// or an access that runs off the card's end. Nothing for an address outside
// both windows.
std::optional<Address> DecodeCardAddress(uint32_t address, uint32_t bytes);

}  // namespace Board
