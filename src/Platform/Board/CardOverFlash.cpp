/*
 * Decides whether slot 1's card hides the flash, and loads from it by moving the address into the
 * card's bus window, where DecodeCardAddress does the repeating.
 */
#include "Platform/Board/CardOverFlash.h"

#include "Platform/Board/CardMemory.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/SimulatedMemory.h"

namespace Board {

namespace {

constexpr uint32_t kOverlapPhysicalStart = 0x1F000000;
constexpr uint32_t kOverlapSize = 0x01000000;

bool gStrapped = false;

bool InOverlapWindow(uint32_t address, uint32_t bytes) {
  if (address < 0x80000000u || address >= 0xC0000000u) return false;
  // 0xBFC00000 and 0x9FC00000 both give offset 0xC00000; physical addresses below the overlap wrap
  // to a large one.
  const uint32_t offset = (address & 0x1FFFFFFFu) - kOverlapPhysicalStart;
  return offset < kOverlapSize && offset + bytes <= kOverlapSize;
}

}  // namespace

void StrapCardOverFlash(bool fitted) { gStrapped = fitted; }
bool CardOverFlashStrapped() { return gStrapped; }

bool CardShownOverFlash(Address address, uint32_t bytes) {
  if (!gStrapped || !InOverlapWindow(address.Value(), bytes)) return false;
  // LoadRegister's decoding calls this function again, so the register block must lie outside the
  // overlap window, or the two would recurse without end.
  return (LoadRegister(kSystemControllerRegisterBlock) & kFlashSelectBit) == 0;
}

uint32_t LoadCardOverFlash(Address address, uint32_t bytes) {
  const uint32_t offset = (address.Value() & 0x1FFFFFFFu) - kOverlapPhysicalStart;
  const std::optional<Address> card = DecodeCardAddress(CardBusWindowStart(1) + offset, bytes);
  if (!card || card->IsNil()) return 0;
  if (bytes == 1) return Load8(*card);
  if (bytes == 2) return Load16(*card);
  return Load32(*card);
}

}  // namespace Board
