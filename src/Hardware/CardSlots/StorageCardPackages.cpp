/*
 * Opens a card's packages in repeated passes and decides whether a card can take more bytes.
 */
#include "Hardware/CardSlots/StorageCardPackages.h"

#include <vector>

namespace CardSlots {

bool ActivatePackagesOnCard(CardPackages& packages) {
  std::vector<uint32_t> closed;
  const uint32_t count = packages.Count();
  for (uint32_t i = 0; i < count; ++i) {
    if (packages.Skipped(i)) continue;
    if (!packages.TryToActivate(i)) closed.push_back(i);
  }
  while (!closed.empty()) {
    std::vector<uint32_t> still;
    for (uint32_t index : closed) {
      if (!packages.TryToActivate(index)) still.push_back(index);
    }
    // No package opened in this pass, so another would change nothing; otherwise the list has
    // shrunk, which bounds the loop.
    if (still.size() == closed.size()) return true;
    closed = std::move(still);
  }
  return false;
}

PreflightRefusal StorageCardPreflight(bool writeProtected, bool inSlot, bool lowOnMemory, uint32_t freeBytes,
                                      uint32_t bytesNeeded) {
  if (writeProtected) return inSlot ? PreflightRefusal::kWriteProtected : PreflightRefusal::kCantChangeROMShelf;
  // In 64 bits: a need near the top of the range still asks for the reserve.
  const uint64_t wanted = uint64_t{bytesNeeded} + kCardPreflightReserve;
  // A need of 30000 bytes asks for 50480 free; exactly that many is enough.
  if (lowOnMemory || freeBytes < wanted) return PreflightRefusal::kOutOfMemory;
  return PreflightRefusal::kNone;
}

}  // namespace CardSlots
