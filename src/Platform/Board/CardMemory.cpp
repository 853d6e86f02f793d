/*
 * Keeps each card as bytes at the start of its slot's window plus a size in gCardSizes, where 0
 * marks an empty slot. InsertCard makes the size a power of two, and DecodeCardAddress relies on
 * that to fold a bus address onto the card with a mask. Removal only zeroes the size.
 */
#include "Platform/Board/CardMemory.h"

#include <algorithm>
#include <bit>

#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"

namespace Board {

namespace {

constexpr uint32_t kBusWindowStarts[kCardCount] = {0x24000000, 0x28000000};
constexpr const Window* kSpaceWindows[kCardCount] = {&kCardSlot1, &kCardSlot2};
static_assert(kCardSlot1.size == kCardBusWindowSize && kCardSlot2.size == kCardBusWindowSize);

// The size of the card in each slot, 0 while the slot is empty.
uint32_t gCardSizes[kCardCount] = {};

bool IsSlot(uint32_t slot) { return slot >= 1 && slot <= kCardCount; }

}  // namespace

uint32_t CardBusWindowStart(uint32_t slot) { return IsSlot(slot) ? kBusWindowStarts[slot - 1] : 0; }

uint32_t CardSizeForImage(uint64_t imageBytes) {
  // An empty image gives 0x100000, one of 0x100001 bytes gives 0x200000.
  const uint64_t size = std::bit_ceil(std::max<uint64_t>(imageBytes, kSmallestCardSize));
  return size > kCardBusWindowSize ? 0 : uint32_t(size);
}

bool InsertCard(uint32_t slot, const std::vector<uint8_t>& image, std::string& error) {
  if (!IsSlot(slot)) {
    error = "there is no card slot " + std::to_string(slot);
    return false;
  }
  const uint32_t size = CardSizeForImage(image.size());
  if (size == 0) {
    error = "larger than the card window of 64 MB";
    return false;
  }
  const Address base = kSpaceWindows[slot - 1]->base;
  WriteBytes(base, image.data(), uint32_t(image.size()));
  // The window may still hold an earlier card's bytes, so the tail is overwritten.
  const std::vector<uint8_t> zeros(size - image.size(), 0);
  WriteBytes(base + uint32_t(image.size()), zeros.data(), uint32_t(zeros.size()));
  gCardSizes[slot - 1] = size;
  return true;
}

void RemoveCard(uint32_t slot) {
  if (IsSlot(slot)) gCardSizes[slot - 1] = 0;
}

void RemoveAllCards() {
  for (uint32_t slot = 1; slot <= kCardCount; ++slot) RemoveCard(slot);
}

uint32_t CardSize(uint32_t slot) { return IsSlot(slot) ? gCardSizes[slot - 1] : 0; }

std::vector<uint8_t> CardContents(uint32_t slot, uint32_t length) {
  std::vector<uint8_t> bytes(std::min(length, CardSize(slot)));
  // A bad slot has size 0, so this test also keeps slot - 1 inside the table.
  if (!bytes.empty()) ReadBytes(kSpaceWindows[slot - 1]->base, bytes.data(), uint32_t(bytes.size()));
  return bytes;
}

std::optional<Address> DecodeCardAddress(uint32_t address, uint32_t bytes) {
  for (uint32_t slot = 1; slot <= kCardCount; ++slot) {
    // An address below the window wraps to a huge offset, so one comparison checks both ends.
    const uint32_t offset = address - kBusWindowStarts[slot - 1];
    if (offset >= kCardBusWindowSize) continue;
    const uint32_t size = gCardSizes[slot - 1];
    // The card's address lines end at its size: the rest of the window sees
    // it again.
    const uint32_t onCard = size == 0 ? 0 : offset & (size - 1);
    // With a 1 MB card, 0x24100004 gives onCard 4. Four bytes at onCard 0xFFFFE would end at
    // 0x100002, so they give nil instead of wrapping.
    if (size == 0 || uint64_t(onCard) + (bytes == 0 ? 1 : bytes) > size) return Address();
    return kSpaceWindows[slot - 1]->base + onCard;
  }
  return std::nullopt;
}

}  // namespace Board
