// A board can be strapped to show slot 1's card at the flash's addresses:
// while the strap is fitted and bit 0 of memoryConfiguration0 is clear (the
// card selected), the processor's accesses in 0xBF000000..0xBFFFFFFF (and
// the cached 0x9F000000..0x9FFFFFFF) reach the card, repeated through the
// 16 MB as the card window repeats it, and the flash bank is out of sight.
// Setting the bit selects the flash again. This is how a card holding a new
// image is read while the flash under it is programmed.
//
// The card answers only reads in this mapping: a store there reaches
// neither the card nor the flash (the programmer's identification cycles
// must not change the image it is about to copy). An empty slot reads 0.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"

namespace Board {

inline constexpr uint32_t kFlashSelectBit = 0x1;  // of memoryConfiguration0

// The strap; off at first, and kept by a power-on as a strap on the board
// is.
void StrapCardOverFlash(bool fitted);
bool CardOverFlashStrapped();

// Whether an access of `bytes` at the address reaches the card now.
bool CardShownOverFlash(Address address, uint32_t bytes);
// The card's bytes there, big-endian; 0 where the slot holds no card.
uint32_t LoadCardOverFlash(Address address, uint32_t bytes);

}  // namespace Board
