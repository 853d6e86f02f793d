// The ROM update from a card at start-up: a card in slot 1 that begins with
// the update signature either loads the testing RAM and lets the monitor go
// on, or has its whole image programmed into the flash, ending in the
// programmer's success or error pattern until the device is reset.
//
// The card's header, big-endian words: the signature in bytes 0-10, the
// destination at 20, the byte count at 24. The image is programmed whole,
// header included.
#pragma once

#include <cstdint>

namespace Monitor {

inline constexpr uint32_t kUpdateCardWindow = 0x24000000;
inline constexpr char kUpdateCardSignature[] = "DuruzaDeded";
inline constexpr uint32_t kUpdateCardDestination = 20;
inline constexpr uint32_t kUpdateCardCount = 24;
// The destination that makes the update a load of the testing RAM.
inline constexpr uint32_t kTestingRAM = 0x80140000;

// Whether slot 1 holds an update card: both detect lines low, then the
// slot powered and, 50 ms later, the signature read from the card. A card
// without it gets its slot's power back as it was.
bool FlashCardInSlot();
// The update; answers 1 after loading the testing RAM. A flash update does
// not return unless the programmer refused the request at once.
int32_t FlashFromCard();

}  // namespace Monitor
